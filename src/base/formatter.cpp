// The forms of a number, and the walk through a layout.
#include "base/formatter.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace phasica {
namespace {

using Kind = Descriptor::Kind;

/// |x| correctly rounded to so many decimals.
std::string rounded(double x, std::chars_format form, int decimals) {
  std::array<char, std::numeric_limits<double>::max_exponent10 + 2 * Layout::mostDecimals + 8> buffer;
  char* const first = buffer.data();
  return {first, std::to_chars(first, first + buffer.size(), std::abs(x), form, decimals).ptr};
}

/// |x| = 0.digits * 10^exponent. Zero has the exponent 1, as if its first 0 were significant.
struct Significand {
  std::string digits;
  int exponent;
};

Significand significand(double x, int digitCount) {
  std::string text = rounded(x, std::chars_format::scientific, digitCount - 1);
  std::erase(text, '.');
  const std::size_t e = text.find('e');
  return {text.substr(0, e), std::stoi(text.substr(e + 1)) + 1};
}

/// A number at its natural width.
struct Number {
  std::string text;
  bool zeroIsOptional = false;  ///< a 0 before the point may go when the field is tight
  int blanksAfter = 0;
};

std::string signOf(double x) { return std::signbit(x) ? "-" : ""; }

Number fixedForm(double x, int decimals, int scale) {
  std::string digits = rounded(x, std::chars_format::fixed, decimals + scale);
  std::erase(digits, '.');
  const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
  digits.insert(point, 1, '.');
  return {signOf(x) + digits.substr(std::min(digits.find_first_not_of('0'), point - 1)), decimals > 0};
}

Number exponentForm(double x, int decimals, int scale) {
  auto [digits, exponent] = significand(x, scale > 0 ? std::max(decimals + 1, scale) : decimals);
  digits.insert(static_cast<std::size_t>(scale), scale > 0 ? "." : "0.");
  exponent = x == 0 ? 0 : exponent - scale;
  // The exponent has four columns: a third digit takes the place of the E.
  const int size = std::abs(exponent);
  return {signOf(x) + digits + (size < 100 ? "E" : "") + (exponent < 0 ? "-" : "+") + (size < 10 ? "0" : "") +
              std::to_string(size),
          scale == 0};
}

/// Fixed form from 0.1 up to 10^digits, with blanks where the exponent would stand.
Number generalForm(double x, int digits, int scale) {
  const int exponent = significand(x, digits).exponent;
  if (exponent < 0 || exponent > digits) return exponentForm(x, digits, scale);
  Number number = fixedForm(x, digits - exponent, 0);
  number.blanksAfter = 4;
  return number;
}

Number nonFiniteForm(double x, int width) {
  if (std::isnan(x)) return {"NaN"};
  return {signOf(x) + (width > (x < 0 ? 8 : 7) ? "Infinity" : "Inf")};
}

Number realForm(double x, const Descriptor& field, int scale) {
  if (!std::isfinite(x)) return nonFiniteForm(x, field.width);
  if (field.kind == Kind::fixed) return fixedForm(x, field.decimals, scale);
  if (field.kind == Kind::exponent) return exponentForm(x, field.decimals, scale);
  return generalForm(x, field.decimals, scale);
}

/// "-0.5" becomes "-.5".
void dropLeadingZero(std::string& number) {
  const std::size_t first = number.starts_with('-') ? 1 : 0;
  if (number.compare(first, 2, "0.") == 0) number.erase(first, 1);
}

std::string rightAligned(std::string_view text, std::size_t width) {
  return std::string(width - std::min(width, text.size()), ' ').append(text);
}

/// One record in the making.
class Record {
 public:
  Record(const Items& items, Fit fit) : items_{items.all()}, fit_{fit} {}

  std::string layOut(const Layout& layout) && {
    bool goesOn = follow(layout.descriptors());
    while (goesOn && !items_.empty()) {
      const std::size_t itemsLeft = items_.size();
      newLine();
      goesOn = follow(layout.reused()) && items_.size() < itemsLeft;
    }
    return std::move(text_);
  }

 private:
  /// Returns false when the record has ended. A group is followed by a call of its own: groups nest no
  /// deeper than a layout has descriptors.
  bool follow(std::span<const Descriptor> list) {  // NOLINT(misc-no-recursion)
    while (!list.empty()) {
      const Descriptor& next = list.front();
      const auto members = list.subspan(1, next.kind == Kind::group ? next.width : 0);
      list = list.subspan(1 + members.size());
      if (next.kind == Kind::scale) scale_ = next.repeat;
      for (int count = 0; count < next.repeat; ++count) {
        if (!(next.kind == Kind::group ? follow(members) : apply(next))) return false;
      }
    }
    return true;
  }

  bool apply(const Descriptor& descriptor) {
    switch (descriptor.kind) {
      case Kind::skip: ++position_; return true;
      case Kind::tab: position_ = lineStart_ + descriptor.width - 1; return true;
      case Kind::literal: put(descriptor.literal); return true;
      case Kind::newLine: newLine(); return true;
      case Kind::scale: return true;
      case Kind::colon: return !items_.empty();
      default:
        if (items_.empty()) return false;
        putItem(items_.front(), descriptor);
        items_ = items_.subspan(1);
        return true;
    }
  }

  void putItem(const Items::Item& item, const Descriptor& field) {
    const auto width = static_cast<std::size_t>(field.width);
    if (const auto* text = std::get_if<std::string>(&item)) {
      assert(field.kind == Kind::text);
      put(width == 0 ? *text : rightAligned(text->substr(0, width), width));
    } else if (const int* integer = std::get_if<int>(&item)) {
      assert(field.kind != Kind::text);
      putNumber(
          field.kind == Kind::integer ? Number{std::to_string(*integer)} : realForm(*integer, field, scale_),
          width);
    } else {
      assert(field.kind != Kind::text && field.kind != Kind::integer);
      putNumber(realForm(std::get<double>(item), field, scale_), width);
    }
  }

  void putNumber(Number number, std::size_t width) {
    const auto blanks = static_cast<std::size_t>(number.blanksAfter);
    if (number.zeroIsOptional && number.text.size() + blanks > width) dropLeadingZero(number.text);
    const std::string field = rightAligned(number.text.append(blanks, ' '), width);
    if (fit_ == Fit::columns) return put(field.size() > width ? std::string(width, '*') : field);
    if (field.front() != ' ' && followsText()) ++position_;
    put(field);
  }

  bool followsText() const {
    return position_ > lineStart_ && position_ <= text_.size() && text_[position_ - 1] != ' ';
  }

  /// Columns that were passed over become blanks only when something is written behind them.
  void put(std::string_view piece) {
    if (text_.size() < position_) text_.resize(position_, ' ');
    text_.replace(position_, piece.size(), piece);
    position_ += piece.size();
  }

  void newLine() {
    text_ += '\n';
    position_ = lineStart_ = text_.size();
  }

  std::span<const Items::Item> items_;  ///< those still to be written
  Fit fit_;
  int scale_ = 0;
  std::string text_;
  std::size_t lineStart_ = 0;
  std::size_t position_ = 0;
};

}  // namespace

std::string formatRecord(const Layout& layout, const Items& items, Fit fit) {
  return Record{items, fit}.layOut(layout);
}

}  // namespace phasica
