// The records of a data-file, read from a channel in any of its three forms by the same calls, so that
// a reader says once which values a record holds and in which order.
//
// Free-format: a record is a group of values on lines of text, separated by blanks or commas, read
// across as many lines as it needs; whatever follows its last value on that line is passed over.
// Unformatted: each record is framed by its length in bytes, a 4-byte integer before and after it.
// A record longer than a marker can count is split into subrecords: a negative leading marker says
// that another subrecord follows, a negative trailing one that another came before.
// Stream: the values follow one another as bytes, without framing.
// Binary values are little-endian 32-bit integers and doubles, and texts of their width in bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace phasica {

enum class RecordForm {
  freeFormat,   ///< text, on a channel opened for lines
  unformatted,  ///< framed records, on a channel opened for them
  stream,       ///< bytes, on a channel opened for raw bytes
};

/// Reads records from a channel. A record is read value by value, between `begin` and `end`:
///
///     source.begin();
///     source >> NEL >> NSOL;
///     for (...) source >> count;
///     if (!source.end()) ...
///
/// so that a value may tell how many follow. A record fails at the end of the file, at a read error, at
/// a value that does not read as its kind (a real must be finite), when it holds fewer values than are
/// asked for, or on a channel that was not opened for its form. After a failure nothing more of it is
/// read, the values still asked for keep what they held (a text may be filled in part), and `end`
/// reports it.
class RecordSource {
 public:
  /// What the texts of the binary forms stand for: any bytes, or text of lines (or parts of one), which
  /// holds no control character: neither a line break nor what the ASCII form reads as a blank.
  enum class Texts { bytes, lines };

  RecordSource(int channel, RecordForm form, Texts texts = Texts::bytes)
      : channel_{channel}, form_{form}, texts_{texts} {}

  void begin();
  RecordSource& operator>>(int32_t& value);
  RecordSource& operator>>(double& value);
  /// A text of the field's width: in free format the next value, cut or padded with blanks.
  RecordSource& operator>>(std::span<char> field);
  /// Passes over what is left of the record. Whether all its values were read.
  [[nodiscard]] bool end();

  /// One record of these values.
  template <class... Values>
  [[nodiscard]] bool record(Values&&... values) {
    begin();
    ((*this >> values), ...);
    return end();
  }

  /// A line of text into the field, cut or padded with blanks; in the binary forms a record (or
  /// stretch) of text of the field's width.
  [[nodiscard]] bool line(std::span<char> field);

 private:
  [[nodiscard]] bool readBinary(std::span<std::byte> bytes);
  [[nodiscard]] bool nextWord(std::string_view& word);
  [[nodiscard]] bool startSubrecord();
  [[nodiscard]] bool finishSubrecord();

  int channel_;
  RecordForm form_;
  Texts texts_;
  bool failed_ = false;

  // Free format: the line that the record has reached, and the column after its last value.
  std::string line_;
  std::size_t column_ = 0;
  bool lineRead_ = false;

  // Unformatted: the subrecord being read.
  int64_t subrecordLength_ = 0;
  int64_t leftInSubrecord_ = 0;
  int subrecordsBefore_ = 0;
  bool moreSubrecords_ = false;
};

}  // namespace phasica
