// The layout of a printed record, in Fortran's notation of edit descriptors:
//
//   Iw  Fw.d  Ew.d  Gw.d   an integer, or a real in fixed, exponent or general form, in w columns
//   A  Aw                  a whole text, or one cut or right-aligned to w columns
//   nX  Tn                 n columns further; to column n
//   kP                     from here on E shows k digits before the point, and F 10^k times the value
//   'text'  "text"         written as it stands
//   /  :                   a new line; the end of the record if no item is left
//   n(...)  nFw.d          a group or a field, n times
//
// Commas or blanks separate the descriptors, and parentheses around the whole are optional.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace phasica {

struct Descriptor {
  enum class Kind : std::uint8_t {
    integer,
    fixed,
    exponent,
    general,
    text,
    skip,
    tab,
    scale,
    literal,
    newLine,
    colon,
    group,
  };

  Kind kind = Kind::colon;
  int repeat = 1;  ///< the number in front: a repeat count, the n of nX, the k of kP
  int width = 0;   ///< of a field; the column of a tab; how many descriptors a group holds
  int decimals = 0;
  std::string_view literal;
};

/// A parsed layout. A string literal becomes one while compiling, so a slip in it does not compile.
class Layout {
 public:
  static constexpr int mostDecimals = 40;

  consteval Layout(const char* notation) : Layout{std::string_view{notation}} {}

  /// For a notation put together at run time, which must outlive the layout if it holds literals.
  constexpr explicit Layout(std::string_view notation) {
    if (notation.starts_with('(') && notation.ends_with(')')) {
      notation = notation.substr(1, notation.size() - 2);
    }
    parseList(notation, /*outermost=*/true);
    require(notation.empty());
  }

  /// In the order written: a group is followed by its members.
  constexpr std::span<const Descriptor> descriptors() const { return {descriptors_.data(), size_}; }

  /// What serves each further line when items are left over: from the last outermost group on, or all.
  constexpr std::span<const Descriptor> reused() const { return descriptors().subspan(lastGroup_); }

 private:
  using Kind = Descriptor::Kind;

  static constexpr void require(bool wellFormed) {
    if (!wellFormed) throw std::invalid_argument{"malformed layout"};
  }

  static constexpr char take(std::string_view& rest) {
    require(!rest.empty());
    const char first = rest.front();
    rest.remove_prefix(1);
    return first;
  }

  static constexpr int takeNumber(std::string_view& rest, int absent) {
    const auto atDigit = [&] { return !rest.empty() && '0' <= rest.front() && rest.front() <= '9'; };
    if (!atDigit()) return absent;
    int number = 0;
    while (atDigit()) number = 10 * number + (take(rest) - '0');
    return number;
  }

  static constexpr Descriptor takeField(Kind kind, int repeat, std::string_view& rest) {
    Descriptor field{kind, repeat, takeNumber(rest, 0), 0, {}};
    require(field.width > 0 || kind == Kind::text);
    if (kind == Kind::fixed || kind == Kind::exponent || kind == Kind::general) {
      require(take(rest) == '.');
      field.decimals = takeNumber(rest, -1);
      require(field.decimals >= (kind == Kind::fixed ? 0 : 1) && field.decimals <= mostDecimals);
    }
    return field;
  }

  static constexpr Descriptor takeLiteral(char quote, std::string_view& rest) {
    const std::string_view literal = rest.substr(0, rest.find(quote));
    rest.remove_prefix(literal.size());
    take(rest);
    return {Kind::literal, 1, 0, 0, literal};
  }

  static constexpr Descriptor takeDescriptor(std::string_view& rest) {
    const int n = takeNumber(rest, 1);
    switch (const char letter = take(rest)) {
      case 'I': return takeField(Kind::integer, n, rest);
      case 'F': return takeField(Kind::fixed, n, rest);
      case 'E': return takeField(Kind::exponent, n, rest);
      case 'G': return takeField(Kind::general, n, rest);
      case 'A': return takeField(Kind::text, n, rest);
      case 'T': return takeField(Kind::tab, n, rest);
      case 'X': return {Kind::skip, n, 0, 0, {}};
      case 'P': require(n <= mostDecimals); return {Kind::scale, n, 0, 0, {}};
      case '/': return {Kind::newLine, n, 0, 0, {}};
      case ':': return {Kind::colon, n, 0, 0, {}};
      case '(': return {Kind::group, n, 0, 0, {}};
      default: require(letter == '\'' || letter == '"'); return takeLiteral(letter, rest);
    }
  }

  /// Up to the end of the notation or of the group. It runs at compile time, and a group takes a
  /// descriptor, so that groups nest no deeper than the descriptors are many.
  constexpr void parseList(std::string_view& rest, bool outermost) {  // NOLINT(misc-no-recursion)
    while (!rest.empty() && rest.front() != ')') {
      if (rest.front() == ' ' || rest.front() == ',') {
        take(rest);
        continue;
      }
      const std::size_t position = size_++;
      require(position < descriptors_.size());
      descriptors_[position] = takeDescriptor(rest);
      if (descriptors_[position].kind != Kind::group) continue;
      parseList(rest, /*outermost=*/false);
      take(rest);
      descriptors_[position].width = static_cast<int>(size_ - position - 1);
      if (outermost) lastGroup_ = position;
    }
  }

  std::array<Descriptor, 24> descriptors_{};
  std::size_t size_ = 0;
  std::size_t lastGroup_ = 0;
};

}  // namespace phasica
