// The CRC-16 of transparent data-files, a byte at a time from a table.
#include "data/crc16.h"

#include <array>

namespace phasica {
namespace {

constexpr std::uint16_t polynomial = 0x1021;

/// Entry n is the register that n * 256 leaves after eight steps of the bitwise division.
constexpr std::array<std::uint16_t, 256> CRCTAB = [] {
  std::array<std::uint16_t, 256> table{};
  for (unsigned n = 0; n < table.size(); ++n) {
    unsigned reg = n << 8;
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 0x8000U) != 0 ? (reg << 1) ^ polynomial : reg << 1;
    table[n] = static_cast<std::uint16_t>(reg);
  }
  return table;
}();

}  // namespace

std::uint16_t CRC16(std::uint16_t& reg, std::span<const std::byte> data) {
  for (const std::byte c : data) {
    const unsigned high = reg >> 8;
    reg = static_cast<std::uint16_t>((reg << 8) ^ CRCTAB[(high ^ std::to_integer<unsigned>(c)) & 0xFFU]);
  }
  return reg;
}

}  // namespace phasica
