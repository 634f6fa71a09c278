// Heat capacity, enthalpy, entropy, Gibbs energy and volume of phases, of the system and of streams.
#pragma once

#include "base/array.h"

namespace phasica {

/// Evaluates PROPVEC and PHMOLAR, and sums the given phases into EXTPROP.equilibrium and the result volume.
/// The minimiser's state (amounts, GRT, MURT, PIVEC, the basis) is as before when it returns.
void EQEXTPR(Range summedPhases);

/// Sums what the streams bring in, each at its own T and P, into EXTPROP.streams.
void STRMPROP();

/// The volume, dm3, of the present phases other than the gas. Changes no record.
[[nodiscard]] double condensedVolume();

}  // namespace phasica
