// The numbered channels through which the library reads and writes. The host binds a number to a file;
// channel 6 is standard output unless a file is open on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace phasica {

inline constexpr int standardOutput = 6;

/// How a file is opened. Only a text can be written.
enum class FileAccess {
  textOrNew,    ///< lines; a missing file is created
  text,         ///< lines of an existing file
  unformatted,  ///< an existing file of records, each framed by its length
  raw,          ///< an existing file of bytes without structure
};

/// Binds the channel to a file and closes its earlier one. A failure changes nothing.
[[nodiscard]] bool openChannel(int channel, std::string_view fileName, FileAccess access);

/// Closes the channel, keeping the file. Closing one that is not open succeeds.
[[nodiscard]] bool closeChannel(int channel);

/// Whether a file is open on the channel with this access.
[[nodiscard]] bool isOpenAs(int channel, FileAccess access);

/// Tells one opening of a file from every other, of any file on any channel.
enum class Opening : std::uint64_t { none };

/// The opening that the channel holds now.
[[nodiscard]] Opening openingOf(int channel);

/// Writes a line. The first one cuts the file off where reading has got to: as a rule, at its start.
[[nodiscard]] bool writeLine(int channel, std::string_view line);

/// Reads the next line, without its LF or CR LF. Fails at the end of the file.
[[nodiscard]] bool readLine(int channel, std::string& line);

/// Reads exactly as many bytes as there is room for.
[[nodiscard]] bool readBytes(int channel, std::span<std::byte> bytes);

namespace channels {
inline bool outputPending = false;  ///< standard output was written since its last flush
void flushPendingOutput();
}  // namespace channels

/// Ends every call, so that the library's lines and the host's own come out in the order written.
inline void flushStandardOutput() {
  if (channels::outputPending) channels::flushPendingOutput();
}

}  // namespace phasica
