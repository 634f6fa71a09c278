// Z = (1 + y + y^2 - y^3)/(1 - y)^3 - a(V)/(V + b),  y = b/4V,  a(V) = c + d/V + e/V^2,  V in cm3/mol.
#include "models/fluids/kerrick_jacobs.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "models/fluids/molar_volume.h"

namespace phasica {
namespace {

/// The equation at one temperature; c, d and e are divided by R T^1.5.
struct HardSphereEquation {
  double b, c, d, e;

  double attraction(double V) const { return (c + (d + e / V) / V) / (V + b); }

  double Z(double V) const {
    const double y = b / (4 * V);
    return polynomial(y, {1, 1, 1, -1}) / cube(1 - y) - attraction(V);
  }

  /// ln(f/P)
  double logFugacityCoefficient(double V) const {
    const double y = b / (4 * V);
    const double D1 = e / b;
    const double D2 = (D1 - d) / b;
    const double D3 = (D2 + c) / b;
    const double repulsion = polynomial(y, {0, 8, -9, 3}) / cube(1 - y);
    return repulsion - attraction(V) - SAFELOG(Z(V), 0) - D3 * std::log1p(b / V) + (D2 - D1 / (2 * V)) / V;
  }
};

HardSphereEquation equationOf(Fluid fluid, double T) {
  const double scale = 0.1 / (gasConstant * T * std::sqrt(T));
  if (fluid == Fluid::CO2) {
    return {.b = 58,
            .c = scale * polynomial(T, {28.31e6, 107210, -8.81}),
            .d = scale * polynomial(T, {9380e6, -8.53e6, 1189}),
            .e = scale * polynomial(T, {-368654e6, 715.9e6, 153400})};
  }
  return {.b = 60,
          .c = scale * polynomial(T, {13.403e6, 92800, 2.7}),
          .d = scale * polynomial(T, {5216e6, -6.8e6, 3280}),
          .e = scale * polynomial(T, {-233220e6, 673.8e6, 317900})};
}

}  // namespace

PureFluid kerrickJacobs(Fluid fluid, const StatePoint& state) {
  const HardSphereEquation equation = equationOf(fluid, state.T);
  const double target = idealDensity(state);
  // The search runs over the free volume, so that no step can land beyond the pole at y = 1.
  const double core = equation.b / 4;
  const auto pressure = [&](double free) { return equation.Z(core + free) / (core + free); };
  const double start = std::max(1 / target, equation.b / 2) - core;
  const double V = core + solveForVolume(pressure, target, start, 0.1).value_or(start);
  return {std::log(state.P) + equation.logFugacityCoefficient(V), target * V};
}

}  // namespace phasica
