// CO2 and CH4 by the hard-sphere Redlich-Kwong equation. Kerrick and Jacobs, Am. J. Sci. 281 (1981) 735;
// Jacobs and Kerrick, Geochim. Cosmochim. Acta 45 (1981) 607.
#pragma once

#include "models/fluids/pure_fluid.h"

namespace phasica {

/// The fluid is CO2 or CH4.
[[nodiscard]] PureFluid kerrickJacobs(Fluid fluid, const StatePoint& state);

}  // namespace phasica
