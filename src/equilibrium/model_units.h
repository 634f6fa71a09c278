// From the units that a solution model counts in to the formula units that the caller sees.
//
// A sublattice phase counts moles of sites, an ionic liquid scales its vacancy end-members by the mean
// cation charge, the quasichemical models count pairs and quadruplets, and a SUBS phase counts the
// combinations of its species.
#pragma once

#include "records/constants.h"
#include "records/equilibrium_state.h"

namespace phasica {

/// The factor that takes ln a, and every partial property, of a constituent from the model's unit to its
/// formula unit.
[[nodiscard]] double modelUnitsPerFormula(int constituent);

/// The formula units of each constituent in one mole of a mixture as its model counts it, at the present
/// XFRAC. It is 0 for generated constituents and outside the phase.
[[nodiscard]] PerConstituent<double> formulaAmounts(int phase);

/// Converts SPAMT, XFRAC, PHAMT, PHSSUM and LNACT of a mixture in place, and notes its BONDWK fractions.
void MODELAUX(int phase);

/// Converts PROPVEC and PHMOLAR of a mixture in place. XFRAC must still be in the model's units.
void convertProperties(int phase);

/// SPWST as it applies to the results: a species of a SUBS phase has the highest status of its combinations.
[[nodiscard]] WorkingStatus reportedStatus(int constituent);

}  // namespace phasica
