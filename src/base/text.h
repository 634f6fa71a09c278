// Texts in fixed storage. The interface pads its texts with blanks; inside, a text knows its length.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

namespace phasica {

// ---- Blank-padded texts, with columns counted from 1

/// The column of the last non-blank character, or 1 when none follows the first: never 0, so that a
/// blank text still counts as one blank. The first character itself is not looked at.
constexpr int LENTRIM(std::string_view text) {
  int column = static_cast<int>(text.size());
  while (column > 1 && text[static_cast<std::size_t>(column) - 1] == ' ') --column;
  return std::max(column, 1);
}

/// The text up to its last non-blank character, and at least its first character.
constexpr std::string_view significant(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(LENTRIM(text)));
}

/// The column in `set` of the character, or 0. The set ends at its last non-blank character, so a
/// set of blanks holds the blank.
constexpr int INSET(std::string_view set, char character) {
  const std::string_view members = significant(set);
  const std::size_t found = members.find(character);
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

/// The two sets that words and numbers end at.
inline constexpr std::string_view blankSet = "  ";
inline constexpr std::string_view blankOrCommaSet = " ,";

namespace detail {
/// The first column from `start` on whose character is, or is not, in the first two of `set`;
/// past the text, the larger of `start` and the column behind its end.
constexpr int scan(std::string_view text, int start, std::string_view set, bool wanted) {
  const int end = static_cast<int>(text.size());
  for (int column = std::max(start, 1); column <= end; ++column) {
    if ((INSET(set.substr(0, 2), text[static_cast<std::size_t>(column) - 1]) != 0) == wanted) return column;
  }
  return std::max(start, end + 1);
}
}  // namespace detail

/// The first column at or after `start` whose character is in the set (at most two characters).
constexpr int FINDSET(std::string_view text, int start, std::string_view set) {
  return detail::scan(text, start, set, true);
}

/// The first column at or after `start` whose character is not in the set.
constexpr int SKIPSET(std::string_view text, int start, std::string_view set) {
  return detail::scan(text, start, set, false);
}

// ---- Numbers in texts, the same whatever the host's locale

/// A 32-bit integer written as an optional sign and digits, blanks around it ignored; a text of blanks
/// reads as 0. Nothing for any other text, or a value beyond 32 bits.
constexpr std::optional<int32_t> readInteger(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  std::string_view digits = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  const bool negative = digits.front() == '-';
  if (negative || digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return '0' <= c && c <= '9'; })) {
    return std::nullopt;
  }
  int64_t value = 0;
  for (const char digit : digits) {
    value = 10 * value + (digit - '0');
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  value = negative ? -value : value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

/// A finite real in fixed or exponent form. The exponent may be marked E or D, or by its sign alone
/// (1.5-3 is 1.5e-3), as Fortran writes and reads it. Nothing for any other text, for an infinity or
/// NaN, and for a value beyond the range of a double. A finite double in fixed form may take some 330
/// characters, as the writer's fields widen to hold it; any of them fits.
inline std::optional<double> readReal(std::string_view text) {
  std::array<char, 2 * std::numeric_limits<double>::max_exponent10 + 64> copy{};
  if (text.empty() || text.size() >= copy.size()) return std::nullopt;
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  char* end = copy.data();
  bool exponent = false;
  for (const char c : text) {
    const bool letter = c == 'D' || c == 'd' || c == 'E' || c == 'e';
    if ((c == '+' || c == '-') && !exponent) *end++ = 'e';  // a sign within the number opens the exponent
    exponent = exponent || letter || c == '+' || c == '-';
    *end++ = letter ? 'e' : c;
  }
  double value = 0;
  const auto [stop, error] = std::from_chars(copy.data(), end, value);
  if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

/// The integer that begins in `column` of the reader's input line and ends before the next blank or
/// comma (or at the end of the line); 0 when it does not read as one, or the column lies outside.
constexpr int32_t RDINTCOL(std::string_view line, int column) {
  if (column < 1 || column > static_cast<int>(line.size())) return 0;
  const int end = FINDSET(line, column + 1, blankOrCommaSet);  // the column behind the field
  const auto field =
      line.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(end - column));
  return readInteger(field).value_or(0);
}

/// The text without its trailing blanks.
constexpr std::string_view trimRight(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

/// The text from its first non-blank character on.
constexpr std::string_view trimLeft(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

constexpr std::string_view trim(std::string_view text) { return trimRight(trimLeft(text)); }

/// Fills a field with the text, cut or padded with blanks.
constexpr void copyPadded(std::string_view text, std::span<char> field) {
  const std::size_t length = std::min(text.size(), field.size());
  std::fill(std::copy_n(text.begin(), length, field.begin()), field.end(), ' ');
}

/// Up to N characters; what is appended beyond them is lost.
template <int N>
class Text {
 public:
  constexpr Text() = default;

  /// The pieces, one after the other.
  template <class... Pieces>
  constexpr explicit Text(std::string_view first, const Pieces&... more) {
    append(first);
    (append(more), ...);
  }

  constexpr Text& append(std::string_view piece) {
    for (const char c : piece.substr(0, N - length_)) characters_[length_++] = c;
    return *this;
  }

  /// Appends blanks up to the given length.
  constexpr Text& padTo(int length) {
    while (size() < std::min(length, N)) characters_[length_++] = ' ';
    return *this;
  }

  constexpr std::string_view view() const { return {characters_.data(), length_}; }
  constexpr operator std::string_view() const { return view(); }
  constexpr int size() const { return static_cast<int>(length_); }
  constexpr bool empty() const { return length_ == 0; }
  constexpr bool operator==(const Text& other) const { return view() == other.view(); }

 private:
  std::array<char, N> characters_{};
  std::size_t length_ = 0;
};

}  // namespace phasica
