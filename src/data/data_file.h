// The data-file that a read goes through: its records, in whichever of its forms the read has chosen.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "base/record_source.h"

namespace phasica {

/// The file being read. The ASCII form is read as lines and free-format records. The unformatted form
/// and the body of a transparent file hold the same items in the same order, as framed binary records
/// or as a byte stream; `records` hides that difference, `DFASCII` tells a reader which twin to take
/// where the two forms lay an item out differently (name lines, fixed columns).
struct DataFile {
  RecordSource records;
  bool DFASCII;  ///< the ASCII form
};

/// A line of text into `line`, blank beyond what was read, whatever it held before: in the ASCII form
/// the whole line, where a tab counts as a blank; in the binary forms a text of `width` characters.
[[nodiscard]] inline bool readTextLine(DataFile& file, std::span<char> line, std::size_t width) {
  std::fill(line.begin(), line.end(), ' ');
  if (!file.DFASCII) return file.records.line(line.first(std::min(width, line.size())));
  if (!file.records.line(line)) return false;
  std::replace(line.begin(), line.end(), '\t', ' ');
  return true;
}

}  // namespace phasica
