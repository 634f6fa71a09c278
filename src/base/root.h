// The root of a function of one variable between two bounds.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace phasica {

/// The x between a and b where the continuous function f is 0, to the precision of a double; nothing when
/// f has the same sign at both. Regula falsi after Anderson and Bjoerck, BIT 13 (1973) 253.
template <class Function>
[[nodiscard]] std::optional<double> findRoot(Function f, double a, double b) {
  constexpr int maxPasses = 100;
  constexpr double resolution = 4 * std::numeric_limits<double>::epsilon();
  double fa = f(a);
  double fb = f(b);
  if (fa == 0) return a;
  if (fb != 0 && (fa > 0) == (fb > 0)) return std::nullopt;

  for (int pass = 0; pass < maxPasses && fb != 0 && std::abs(b - a) > resolution * std::abs(b); ++pass) {
    const double x = (a * fb - b * fa) / (fb - fa);
    if (x == b) break;
    const double fx = f(x);
    if ((fx > 0) != (fb > 0)) {
      a = b;
      fa = fb;
    } else {  // a stays for another pass: lower its weight, or the iterates would creep up from one side
      const double progress = 1 - fx / fb;
      fa *= progress > 0 ? progress : 0.5;
    }
    b = x;
    fb = fx;
  }
  return b;
}

}  // namespace phasica
