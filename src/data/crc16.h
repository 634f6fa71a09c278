// The CRC-16 that guards the header of a transparent data-file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace phasica {

/// Feeds the bytes into the register of a running CRC-16 (polynomial 0x1021, most significant bit
/// first, no reflection, no final XOR) and returns the register. The register carries over from call to
/// call, so a checksum may be taken piece by piece; its start value is the caller's.
std::uint16_t CRC16(std::uint16_t& reg, std::span<const std::byte> data);

}  // namespace phasica
