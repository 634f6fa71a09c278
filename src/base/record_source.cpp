// Reading records in free format, framed in unformatted records, or as a stream of bytes.
#include "base/record_source.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>

#include "base/channels.h"
#include "base/text.h"

namespace phasica {
namespace {

/// Separates free-format values. A tab counts as a blank, as in the text of most editors.
constexpr std::string_view separators = " ,\t";

/// The unsigned number that the bytes hold, the first byte the least significant.
template <std::size_t N>
uint64_t littleEndian(const std::array<std::byte, N>& bytes) {
  uint64_t value = 0;
  for (std::size_t i = N; i > 0; --i) value = value << CHAR_BIT | std::to_integer<uint64_t>(bytes[i - 1]);
  return value;
}

/// Whether the channel was opened for records of this form.
bool isOpenFor(int channel, RecordForm form) {
  switch (form) {
    case RecordForm::freeFormat:
      return isOpenAs(channel, FileAccess::text) || isOpenAs(channel, FileAccess::textOrNew);
    case RecordForm::unformatted: return isOpenAs(channel, FileAccess::unformatted);
    case RecordForm::stream: break;
  }
  return isOpenAs(channel, FileAccess::raw);
}

bool isControlCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

/// Reads and drops bytes.
bool skip(int channel, int64_t count) {
  std::array<std::byte, 512> dropped;
  while (count > 0) {
    const auto piece = static_cast<std::size_t>(std::min<int64_t>(count, dropped.size()));
    if (!readBytes(channel, std::span{dropped}.first(piece))) return false;
    count -= static_cast<int64_t>(piece);
  }
  return true;
}

/// A record marker: the length of a subrecord, negative when it has a neighbour on that side.
bool readMarker(int channel, int32_t& marker) {
  std::array<std::byte, 4> bytes;
  if (!readBytes(channel, bytes)) return false;
  marker = static_cast<int32_t>(static_cast<uint32_t>(littleEndian(bytes)));
  return true;
}

}  // namespace

void RecordSource::begin() {
  failed_ = !isOpenFor(channel_, form_);
  line_.clear();
  column_ = 0;
  lineRead_ = false;
  subrecordsBefore_ = 0;
  if (!failed_ && form_ == RecordForm::unformatted) failed_ = !startSubrecord();
}

bool RecordSource::end() {
  if (!failed_ && form_ == RecordForm::unformatted) {
    for (bool more = true; more && !failed_;) {
      more = moreSubrecords_;
      failed_ = !finishSubrecord() || (more && !startSubrecord());
    }
  }
  line_.clear();
  lineRead_ = false;
  return !failed_;
}

RecordSource& RecordSource::operator>>(int32_t& value) {
  if (failed_) return *this;
  if (form_ == RecordForm::freeFormat) {
    std::string_view word;
    const auto read = nextWord(word) ? readInteger(word) : std::nullopt;
    failed_ = !read;
    if (read) value = *read;
  } else {
    std::array<std::byte, 4> bytes;
    failed_ = !readBinary(bytes);
    if (!failed_) value = static_cast<int32_t>(static_cast<uint32_t>(littleEndian(bytes)));
  }
  return *this;
}

RecordSource& RecordSource::operator>>(double& value) {
  if (failed_) return *this;
  if (form_ == RecordForm::freeFormat) {
    std::string_view word;
    const auto read = nextWord(word) ? readReal(word) : std::nullopt;
    failed_ = !read;
    if (read) value = *read;
  } else {
    static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8);
    std::array<std::byte, 8> bytes;
    const double read = readBinary(bytes) ? std::bit_cast<double>(littleEndian(bytes)) : NAN;
    failed_ = !std::isfinite(read);  // no data-file holds an infinity or NaN
    if (!failed_) value = read;
  }
  return *this;
}

RecordSource& RecordSource::operator>>(std::span<char> field) {
  if (failed_) return *this;
  if (form_ == RecordForm::freeFormat) {
    std::string_view word;
    failed_ = !nextWord(word);
    if (!failed_) copyPadded(word, field);
  } else {
    failed_ = !readBinary(std::as_writable_bytes(field)) ||
              (texts_ == Texts::lines && std::ranges::any_of(field, isControlCharacter));
  }
  return *this;
}

bool RecordSource::line(std::span<char> field) {
  if (form_ != RecordForm::freeFormat) return record(field);
  if (!isOpenFor(channel_, form_) || !readLine(channel_, line_)) return false;
  copyPadded(line_, field);
  line_.clear();
  return true;
}

bool RecordSource::nextWord(std::string_view& word) {
  for (;;) {
    const std::string_view rest = std::string_view{line_}.substr(column_);
    const std::size_t first = lineRead_ ? rest.find_first_not_of(separators) : std::string_view::npos;
    if (first != std::string_view::npos) {
      const std::size_t length = std::min(rest.find_first_of(separators, first), rest.size()) - first;
      word = rest.substr(first, length);
      column_ += first + length;
      return true;
    }
    if (!readLine(channel_, line_)) return false;
    column_ = 0;
    lineRead_ = true;
  }
}

bool RecordSource::readBinary(std::span<std::byte> bytes) {
  if (form_ == RecordForm::stream) return readBytes(channel_, bytes);
  while (!bytes.empty()) {
    if (leftInSubrecord_ == 0) {
      // The record is shorter than its values, unless a further subrecord holds the rest.
      if (!moreSubrecords_ || !finishSubrecord() || !startSubrecord()) return false;
      continue;
    }
    const auto piece =
        static_cast<std::size_t>(std::min(leftInSubrecord_, static_cast<int64_t>(bytes.size())));
    if (!readBytes(channel_, bytes.first(piece))) return false;
    leftInSubrecord_ -= static_cast<int64_t>(piece);
    bytes = bytes.subspan(piece);
  }
  return true;
}

bool RecordSource::startSubrecord() {
  int32_t marker = 0;
  if (!readMarker(channel_, marker) || marker == std::numeric_limits<int32_t>::min()) return false;
  moreSubrecords_ = marker < 0;
  subrecordLength_ = marker < 0 ? -int64_t{marker} : marker;
  leftInSubrecord_ = subrecordLength_;
  return true;
}

bool RecordSource::finishSubrecord() {
  int32_t marker = 0;
  if (!skip(channel_, leftInSubrecord_) || !readMarker(channel_, marker)) return false;
  leftInSubrecord_ = 0;
  // A trailing marker that does not repeat the leading one means that the framing has been lost.
  const int64_t expected = subrecordsBefore_++ > 0 ? -subrecordLength_ : subrecordLength_;
  return marker == expected;
}

}  // namespace phasica
