// The state of the library itself: how far it has been started, its channels and its language.
#pragma once

#include <cstdint>

namespace phasica {

/// How far the library has got. Nothing returns it to `unstarted`.
enum class LibraryState {
  unstarted,  ///< before the first TQINI: every routine with a state check refuses with error 101
  started,    ///< after TQINI: routines that need a system refuse with error 104
  loaded,     ///< a data-file has been read successfully
};

/// The form of the data-file that the reader reads next.
enum class DataFileKind { ascii, unformatted, transparent };

/// The state record that every exported routine consults first.
struct ApiState {
  DataFileKind DFKIND;  ///< set by TQINI and by each read; the reader chooses its record form by it
  LibraryState APISTAT;
  int32_t LASTERR;          ///< number of the last error, which a success leaves alone; -1 after TQCPRT
  const char* RTNAME = "";  ///< name of the exported routine that runs, or ran last; at most 6 characters
};
inline ApiState APISTATE;

enum class Language { english = 1, german, french, swedish, finnish };

/// Where the library reads and writes. Nothing is written on a channel of 0 or less.
struct IoUnits {
  int file = 10;  ///< channel of the data-file
  int error = 6;  ///< channel of error messages
  int list = 6;   ///< channel of listings
  Language language = Language::english;
};
inline IoUnits IOUNITS;

enum class Reset { target, everything };

/// Drops the target. A reset of everything also restores the defaults of the channels, the language,
/// temperature and pressure, the mapping range, the target limits and the units; it leaves the state of
/// the library and the data-file kind alone.
void APIRESET(Reset extent);

}  // namespace phasica
