// Heat capacity, enthalpy, entropy, Gibbs energy and volume of the state that the minimiser has reached,
// and of what the streams bring in. These routines change no amount, potential or result.
#pragma once

#include "base/array.h"
#include "records/properties.h"

namespace phasica {

/// One property, in J/K, J or dm3, of the present phases among `summedPhases` at the T and P of CECTRL.
/// It takes the state in the models' own units, as it is before EQRESULT.
[[nodiscard]] double EQEXTPR(Range summedPhases, Property property);

/// The volume, dm3, of the present phases other than the gas. The minimiser may go on afterwards.
[[nodiscard]] double condensedVolume();

/// The properties of the conditions' converted amounts, each stream at its own T and P.
[[nodiscard]] Properties STRMPROP();

}  // namespace phasica
