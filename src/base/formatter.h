// The record formatter: items laid out as a Fortran WRITE would, whatever the host's locale.
//
//   formatted("1X A ' =' 1P E12.5", "P", 1.5)  gives  " P = 1.50000E+00"
//
// A record ends at the first field for which no item is left. Items that outlast the layout go on in a
// new line, with its last outermost group. Formatting allocates, so a calculation does none.
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/channels.h"
#include "base/layout.h"

namespace phasica {

/// The values of one record, in order.
class Items {
 public:
  using Item = std::variant<int, double, std::string>;

  Items() = default;

  /// Appends integers, reals, texts, other Items, and the elements of anything that a `for` can walk.
  template <class... Values>
  Items& add(const Values&... values) {
    (addOne(values), ...);
    return *this;
  }

  std::span<const Item> all() const { return items_; }

 private:
  template <class Value>
  void addOne(const Value& value) {
    if constexpr (std::is_same_v<Value, Items>) {
      items_.insert(items_.end(), value.items_.begin(), value.items_.end());
    } else if constexpr (std::is_same_v<Value, char>) {
      items_.emplace_back(std::string(1, value));
    } else if constexpr (std::integral<Value>) {
      items_.emplace_back(static_cast<int>(value));
    } else if constexpr (std::floating_point<Value>) {
      items_.emplace_back(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const Value&, std::string_view>) {
      items_.emplace_back(std::string{std::string_view{value}});
    } else {
      for (const auto& element : value) addOne(element);
    }
  }

  std::vector<Item> items_;
};

/// What becomes of a number for which its field is too narrow.
enum class Fit {
  columns,     ///< the field is filled with asterisks
  freeFormat,  ///< the field is widened, also where the number would touch what stands before it
};

/// The record as a text. A line feed parts its lines; none follows the last.
std::string formatRecord(const Layout& layout, const Items& items, Fit fit);

template <class... Values>
std::string formatted(const Layout& layout, const Values&... values) {
  return formatRecord(layout, Items{}.add(values...), Fit::columns);
}

/// The same for a record that will be read back in free format.
template <class... Values>
std::string freeFormatted(const Layout& layout, const Values&... values) {
  return formatRecord(layout, Items{}.add(values...), Fit::freeFormat);
}

/// Writes the record on a channel, and tells whether that succeeded.
template <class... Values>
bool writeRecord(int channel, const Layout& layout, const Values&... values) {
  return writeLine(channel, formatted(layout, values...));
}

}  // namespace phasica
