// Fluids at high pressure, by one reduced equation of state for molecules with an exp-6 potential.
#pragma once

#include <optional>

#include "models/fluids/fluid_species.h"
#include "models/fluids/state_point.h"

namespace phasica {

inline constexpr double exp6Pressure = 5000;  ///< bar: where the equation takes over

struct Compression {
  double logFugacity;  ///< the rise of ln f from `exp6Pressure` to P
  double volume;       ///< at P, cm3/mol
};

/// Nothing where the equation has no volume, from T = 100 epsilon/k or so: for H2, above 2500 K.
[[nodiscard]] std::optional<Compression> FLUIDHP(Fluid fluid, const StatePoint& state);

}  // namespace phasica
