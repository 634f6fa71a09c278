// What all listings share: the channel that they print on, and the fixed fields of names and numbers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/formatter.h"
#include "frame/units.h"
#include "records/system.h"

namespace phasica {

/// Prints records on a channel: `print("1X A", title)`. A listing tests its channel once, with the blank
/// line that opens it; a later failure to write is no error.
struct Printer {
  int channel;

  template <class... Values>
  void operator()(const Layout& layout, const Values&... values) const {
    writeRecord(channel, layout, values...);
  }
};

/// The text, cut or padded with blanks to the width.
inline std::string field(std::string_view text, std::size_t width) {
  std::string result{text};
  result.resize(width, ' ');
  return result;
}

/// A blank and the name; unless it is cut, in the columns of the longest one.
template <int N>
std::string field(const StoredName<N>& name, std::size_t width = N + 1) {
  return field(name.spaced(), width);
}

/// A value of some Dimension or Property, converted from the internal unit.
template <class Quantity>
double inCallerUnit(Quantity quantity, double value) {
  return value * UFACTOR(quantity, Direction::toCaller);
}

/// Cp, H, S, G and V, converted likewise.
inline Items inCallerUnits(const Properties& values) {
  Items items;
  for (const Property k : allProperties) items.add(inCallerUnit(k, values[k]));
  return items;
}

/// The text of the caller's unit for a property.
inline std::string unitText(Property property) {
  if (property == Property::V) return std::string{UNITCODE.volume->text()};
  if (property == Property::H || property == Property::G) return std::string{UNITCODE.energy->text()};
  return std::string{trim(perDegreeField())};
}

/// A property and its unit: "Cp/J.K-1".
inline std::string symbolWithUnit(Property property) {
  constexpr const char* symbols[] = {"Cp/", "H/", "S/", "G/", "V/"};
  return symbols[static_cast<int>(property)] + unitText(property);
}

/// A temperature with two decimals behind one blank, in 5 to 9 columns.
inline std::string FMTFIX2(double x) {
  constexpr double roundsToAnotherDigit[] = {9.995, 99.995, 999.995, 9999.995};
  const int digits =
      1 + countOf(roundsToAnotherDigit, [x](double limit) { return x >= limit || x < -limit; });
  const int width = x < 0 ? 5 + std::min(digits, 3) : 4 + digits;
  return formatted(Layout{"F" + std::to_string(width) + ".2"}, x);
}

}  // namespace phasica
