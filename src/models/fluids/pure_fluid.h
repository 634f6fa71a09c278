// Fugacity and volume of each species of the fluid model on its own.
#pragma once

#include "models/fluids/fluid_species.h"
#include "models/fluids/state_point.h"

namespace phasica {

struct PureFluid {
  double logFugacity;  ///< ln(f/bar)
  double Z;            ///< compressibility factor PV/RT
};

/// The pure fluid at any T and P > 0. `idealGas` is G/RT of the data-file's ideal gas at 1 bar. Only water
/// needs it: its equation of state gives G itself, and the fugacity is what lies between the two.
[[nodiscard]] PureFluid pureFluid(Fluid fluid, const StatePoint& state, double idealGas);

}  // namespace phasica
