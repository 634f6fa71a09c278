// Texts in fixed storage. The interface pads its texts with blanks; inside, a text knows its length.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace phasica {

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
