// The state of the library itself: how far it has been started, its channels and its language.
#pragma once

#include <cstdint>

namespace phasica {

enum class LibraryState { unstarted, started, loaded };

struct ApiState {
  LibraryState APISTAT;
  int32_t LASTERR;          ///< number of the last error, which a success leaves alone; -1 after TQCPRT
  const char* RTNAME = "";  ///< name of the exported routine that runs, or ran last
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
/// temperature and pressure, the mapping range, the target limits and the units.
void APIRESET(Reset extent);

}  // namespace phasica
