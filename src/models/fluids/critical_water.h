// The scaled equation of state of water near its critical point: Levelt Sengers, Kamgar-Parsi, Balfour and
// Sengers, J. Phys. Chem. Ref. Data 12 (1983) 1. T is in K and P in MPa.
#pragma once

#include <optional>

namespace phasica {

struct CriticalState {
  double density;  ///< g/cm3
  double P;
  double gibbs;  ///< J/g, on the zero of the steam tables
};

/// The stable phase at T and P; nothing when they are too far from the critical point.
[[nodiscard]] std::optional<CriticalState> H2OCRIT(double T, double P);

/// The pressure at which the equation's liquid and vapour coexist, below the critical temperature.
[[nodiscard]] double criticalBoundaryPressure(double T);

}  // namespace phasica
