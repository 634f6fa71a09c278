// A Gibbs energy of the usual polynomial form and its properties in closed form, for the tests that
// check properties found by differences.
#pragma once

#include <cmath>

#include "records/properties.h"
#include "support/model_conditions.h"

namespace phasica::test {

/// G = a + b T + c T ln T + d T^2 + e/T, J/mol: S = -dG/dT, H = G + T S, Cp = dH/dT.
struct Polynomial {
  double a, b, c, d, e;

  double G(double T) const { return a + b * T + c * T * std::log(T) + d * T * T + e / T; }
  double H(double T) const { return a - c * T - d * T * T + 2 * e / T; }
  double S(double T) const { return -(b + c * (std::log(T) + 1) + 2 * d * T - e / (T * T)); }
  double Cp(double T) const { return -c - 2 * d * T - 2 * e / (T * T); }
  /// Divided by RT, as the property driver gives them.
  Properties overRT(double T) const {
    const double RT = R * T;
    return {.Cp = Cp(T) / RT, .H = H(T) / RT, .S = S(T) / RT, .G = G(T) / RT, .V = 0};
  }
};

}  // namespace phasica::test
