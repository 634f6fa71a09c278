// Transparent data-files for the tests: a header laid out, scrambled and sealed with its checksum as
// the library expects it, in front of a body.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace phasica::test {

/// What a header says. Texts are cut or padded with blanks to their fields; an integer that does not
/// fit its four columns is written as asterisks.
struct TransparentHeader {
  int32_t version = 1;
  std::string_view text1;  ///< 40 characters
  std::array<int32_t, 3> integers1{};
  std::array<int32_t, 3> integers2{};
  std::array<int32_t, 6> integers3{};
  std::string_view text2;  ///< 80 characters
  std::string_view text3;  ///< 80 characters
  /// The system's sizes in the order of TQSIZE and TQUSED.
  std::array<int32_t, 11> sizes{};
};

/// Where the fields of a header begin, counted from 0, and its length.
namespace header_offsets {
inline constexpr std::size_t version = 4;
inline constexpr std::size_t filler = 8;
inline constexpr std::size_t text1 = 263;
inline constexpr std::size_t firstReserved = 315;
inline constexpr std::size_t integers3 = 367;
inline constexpr std::size_t lastReserved = 435;
inline constexpr std::size_t sizes = 850;
inline constexpr std::size_t checksum = 894;
inline constexpr std::size_t end = 896;
}  // namespace header_offsets

/// A text as a header stores it.
std::string scrambled(std::string_view text);

/// The 896 bytes of a header.
std::string transparentHeader(const TransparentHeader& header);

/// The header and the body behind it.
std::string transparentFile(const TransparentHeader& header, std::string_view body);

/// Writes the checksum of a header anew, after a test has changed some of its bytes.
void seal(std::string& file);

/// The CRC-16 of the bytes from the start value of transparent files, computed bit by bit.
std::uint16_t checksumOf(std::string_view bytes);

}  // namespace phasica::test
