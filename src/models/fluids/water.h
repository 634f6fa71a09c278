// Pure water as the thermochemical data need it: density, Gibbs energy and the saturation curve.
#pragma once

#include "models/fluids/hgk.h"
#include "models/fluids/state_point.h"

namespace phasica {

inline constexpr double waterCriticalPressure = 220.64;  ///< bar

struct WaterState {
  double density;  ///< g/cm3
  double GRT;      ///< G/RT
};

/// Water with G = H - T S and H counted from the elements, as in a data-file. In a band around the critical
/// point it follows the scaled equation, which knows the stable phase only; elsewhere the HGK equation.
[[nodiscard]] WaterState H2OPROPS(const StatePoint& state, WaterBranch preferred);

/// Water by the HGK equation alone, with G and S counted from the liquid at 298.15 K and 1 bar.
[[nodiscard]] WaterState waterFromStandardLiquid(const StatePoint& state, WaterBranch preferred);

/// The saturation pressure, in MPa, at theta = T/Tc; the critical pressure from theta = 1 on.
[[nodiscard]] double H2OPSAT(double theta);

/// Its inverse: K at P in bar; the critical temperature from the critical pressure on.
[[nodiscard]] double boilingTemperature(double P);

}  // namespace phasica
