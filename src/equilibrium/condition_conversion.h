// The unit in which the calculation takes a condition: the one that the phase's model counts in.
#pragma once

#include "equilibrium/preparation.h"
#include "records/system.h"

namespace phasica {

/// How many of the data-file's formula units of a name one unit of its phase's model holds: the site
/// factor of a SUBL, SUBE or SUBO phase, 1 / the weight of a constituent of the quadruplet and pair
/// models, else 1. An amount in the model's unit is the caller's divided by it, a potential the caller's
/// multiplied by it.
[[nodiscard]] double formulaUnitsPerModelUnit(int name);

/// The conversion that EQPREP makes before it calls EQUIL: the converted amounts of the conditions, the
/// potential rows and the amounts of the rows. A restart whose potential rows would differ becomes a
/// fresh start. False with ENGSTAT set when the conditions cannot be converted.
[[nodiscard]] bool convertConditions(Start& start);

/// The amount that the converted incoming amounts bring into row k of `formulas` (the working rows, or
/// the system components in STOICH0), its cancelling terms cut to 0.
[[nodiscard]] double incomingAmount(int k, const PerName<Formula>& formulas);

}  // namespace phasica
