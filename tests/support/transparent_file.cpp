// Writing the header of a transparent data-file with the format's constants: the scrambling, the CRC
// start. The layout is written out here field by field, apart from the reader's table of it.
#include "support/transparent_file.h"

#include <cstdio>

#include "data/transparent_format.h"

namespace phasica::test {
namespace {

namespace format = phasica::transparent;

char scrambledCharacter(char c) {
  int code = static_cast<unsigned char>(c);
  if (format::firstPrintable <= code && code <= format::lastPrintable) {
    code += format::shift;
    if (code > format::lastPrintable) code -= format::printableCodes;
  }
  return static_cast<char>(code == format::quote ? format::quoteStandIn : code);
}

/// The text padded with blanks, or cut, to the width.
std::string field(std::string_view text, std::size_t width) {
  std::string padded{text.substr(0, std::min(text.size(), width))};
  padded.resize(width, ' ');
  return padded;
}

/// An integer in four columns, right-aligned, as Fortran's I4 writes it.
std::string integer(int32_t value) {
  std::array<char, 16> digits;
  const int length = std::snprintf(digits.data(), digits.size(), "%4d", value);
  return length == 4 ? std::string{digits.data(), 4} : std::string(4, '*');
}

template <std::size_t N>
std::string integers(const std::array<int32_t, N>& values) {
  std::string all;
  for (const int32_t value : values) all += scrambled(integer(value));
  return all;
}

}  // namespace

std::string scrambled(std::string_view text) {
  std::string stored{text};
  for (char& c : stored) c = scrambledCharacter(c);
  return stored;
}

std::string transparentHeader(const TransparentHeader& header) {
  std::string bytes = "SVTR";
  bytes += scrambled(integer(header.version));
  for (int i = 0; i < 255; ++i) bytes += static_cast<char>(i);  // filler
  bytes += scrambled(field(header.text1, 40));
  bytes += integers(header.integers1);
  bytes += scrambled(field("reserved", 40));
  bytes += integers(header.integers2);
  bytes += integers(header.integers3);
  bytes += std::string(6 * 4 + 5 * 4, '\0');  // reserved
  bytes += std::string(255, '\x55');          // reserved
  bytes += scrambled(field(header.text2, 80));
  bytes += scrambled(field(header.text3, 80));
  bytes += integers(header.sizes);
  bytes += "??";
  seal(bytes);
  return bytes;
}

std::string transparentFile(const TransparentHeader& header, std::string_view body) {
  return transparentHeader(header).append(body);
}

void seal(std::string& file) {
  const std::uint16_t crc = checksumOf(std::string_view{file}.substr(0, header_offsets::checksum));
  file[header_offsets::checksum] = static_cast<char>(crc & 0xFF);
  file[header_offsets::checksum + 1] = static_cast<char>(crc >> 8);
}

std::uint16_t checksumOf(std::string_view bytes) {
  unsigned crc = format::crcStart;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(byte)) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000U) != 0 ? (crc << 1) ^ 0x1021U : crc << 1;
    crc &= 0xFFFFU;
  }
  return static_cast<std::uint16_t>(crc);
}

}  // namespace phasica::test
