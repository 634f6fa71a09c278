// The transparent data-file: a header of fixed layout, whose texts are scrambled and whose bytes are
// covered by a CRC-16, in front of the records of a system as one stream of bytes.
//
// Everything that a writer of such files must agree on with this library is in this header. A file
// written with other scrambling constants or another start of the CRC does not load here: its texts
// restore to other characters and its checksum fails (error 155).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace phasica::transparent {

inline constexpr std::string_view magic = "SVTR";  ///< the first four bytes, stored as they are
inline constexpr int highestVersion = 1;           ///< a file of a later format version is refused

/// What a header field holds, and what the reader does with it.
enum class FieldUse {
  magic,      ///< must be "SVTR"
  version,    ///< one integer
  filler,     ///< bytes that are not scrambled; only the checksum covers them
  text1,      ///< descriptive texts, handed to the caller by TQGTRH as they are stored
  integers1,  ///< descriptive integers, likewise
  integers2,
  integers3,
  text2,
  text3,
  sizes,     ///< the eleven sizes of the system, in the order of TQSIZE
  reserved,  ///< covered by the checksum, and not looked at otherwise
  checksum,  ///< the CRC of every byte before it, low byte first
};

struct HeaderField {
  FieldUse use;
  int bytes;
};

/// An integer is stored as a scrambled text of this many characters: right-aligned decimal digits with
/// an optional sign. Blanks are ignored, so a field of blanks is 0.
inline constexpr int integerWidth = 4;

/// The header, field after field without gaps.
inline constexpr std::array<HeaderField, 19> headerLayout{{
    {FieldUse::magic, 4},
    {FieldUse::version, integerWidth},
    {FieldUse::filler, 255},
    {FieldUse::text1, 40},
    {FieldUse::integers1, 3 * integerWidth},
    {FieldUse::reserved, 40},
    {FieldUse::integers2, 3 * integerWidth},
    {FieldUse::integers3, 6 * integerWidth},
    {FieldUse::reserved, 6 * 4},
    {FieldUse::reserved, 4},
    {FieldUse::reserved, 4},
    {FieldUse::reserved, 4},
    {FieldUse::reserved, 4},
    {FieldUse::reserved, 4},
    {FieldUse::reserved, 255},
    {FieldUse::text2, 80},
    {FieldUse::text3, 80},
    {FieldUse::sizes, 11 * integerWidth},
    {FieldUse::checksum, 2},
}};

inline constexpr int headerBytes = [] {
  int sum = 0;
  for (const HeaderField& field : headerLayout) sum += field.bytes;
  return sum;
}();
static_assert(headerBytes == 896);

inline constexpr int longestField = 255;

// ---- Scrambling of texts
//
// A character c of the printable range [firstPrintable, lastPrintable] is stored as c + shift, wrapped
// into that range. The one character that this would turn into a double quote is stored as the byte
// `quoteStandIn` instead, so that no scrambled field holds a quote and a header can be shown between
// quotes. Restoring a stored byte b: the stand-in becomes the double quote; then b - shift, raised by
// the width of the range when it falls below its first code. Any other byte restores by the same rule,
// so a text that was not written by this scheme restores to some characters rather than failing.
//
// For instance the version field "   1" is stored as the four bytes 0x3D 0x3D 0x3D 0x4E.

inline constexpr int firstPrintable = 0x20;  ///< the blank
inline constexpr int lastPrintable = 0x7E;   ///< the tilde
inline constexpr int printableCodes = lastPrintable - firstPrintable + 1;
inline constexpr int shift = 29;
inline constexpr unsigned char quoteStandIn = 0x7F;
inline constexpr unsigned char quote = '"';

// ---- The checksum
//
// CRC-16 with the polynomial x^16 + x^12 + x^5 + 1 (0x1021), most significant bit first, no reflection
// and no final XOR, started at crcStart. From this start the nine bytes "123456789" give 0x29B1.

inline constexpr std::uint16_t crcStart = 0xFFFF;

}  // namespace phasica::transparent
