// Solves an equation of state for the molar volume.
#pragma once

#include <cmath>
#include <optional>

#include "base/step_control.h"
#include "models/fluids/state_point.h"

namespace phasica {

/// P/RT in mol/cm3: the density that the ideal gas would have.
inline double idealDensity(const StatePoint& state) { return state.P / (10 * state.RT()); }

/// The volume, in cm3/mol, at which `pressure(V)`, that is P/RT, meets the target; nothing when the search
/// does not settle. Newton's method, with relative steps of at most `firstStep` to begin with.
template <class Pressure>
[[nodiscard]] std::optional<double> solveForVolume(Pressure pressure, double target, double V,
                                                   double firstStep) {
  constexpr int maxPasses = 100;
  constexpr double tolerance = 1e-12;
  constexpr double largestStep = 8;
  constexpr double h = 1e-4;

  StepControl control{firstStep};
  double previous = 0;
  for (int pass = 0; pass < maxPasses; ++pass) {
    // By its magnitude, so that the search runs on through a van der Waals loop.
    const double stiffness = std::abs(pressure(V * (1 + h)) - pressure(V * (1 - h))) / (2 * h);
    const double newton = (pressure(V) - target) / stiffness;
    const double step = control.limit(newton);
    V *= 1 + step;
    if (std::abs(newton) <= tolerance) return V;
    control.STEPCTL(step, previous, largestStep);
    previous = step;
  }
  return std::nullopt;
}

}  // namespace phasica
