// From the state that the minimiser leaves to the results that the caller reads.
//
// Many hosts read only amounts, and the properties cost more than the equilibrium itself. So the results
// come in two stages:
//   EQRESULT()         SPAMT, XFRAC, PHAMT, PHSSUM, LNACT, SITEFR, BONDWK, pH and Eh
//   completeResults()  ACTIV, PROPVEC, PHMOLAR, EXTPROP, PHRES, PHPROPS, MAGRES, the result volume and the
//                      condensed density, for the conditions that held at EQRESULT
// Whoever reads the second kind calls completeResults() first; a repeated call costs nothing.
#pragma once

#include "records/conditions.h"
#include "records/constants.h"
#include "records/properties.h"
#include "records/upcalls.h"

namespace phasica {

/// CECTRL as it was when the present results were made; the caller may have changed CECTRL since.
inline CalculationControl resultConditions;

/// Turns the state left by EQPREP into results. It converts in place, so it runs once per state.
/// It takes the conditions' converted amounts as what the streams bring in.
void EQRESULT();

/// Clears every result, as after a failure.
void EQCLEAR();

/// The activity of a constituent, within 1e-75 to 1e75; exactly 0 when it has none.
[[nodiscard]] double activityOf(int constituent);

/// The mole fractions of the system components in a mixture; all 0 when one of them would be negative.
[[nodiscard]] PerComponent<double> PHCOMPC(int phase);

/// The extensive properties of one phase, mixture or compound, in the completed results.
[[nodiscard]] Properties extensivePropertiesOf(int phase);

}  // namespace phasica
