// The small steps of the equilibrium routine: what cannot be balanced, statuses, the start estimate,
// clearing the results, and the order of gap copies in them.
#pragma once

#include "base/array.h"
#include "records/constants.h"
#include "records/upcalls.h"  // clearResults, which a failed calculation runs as well as a read

namespace phasica {

/// Excludes the constituents of components that cannot be balanced (first use), or asks for a
/// restart of the preparation after a change of basis (second use); true: the caller starts again.
enum class Reduction { excludeUnbalanced = 1, afterBasisChange = 2 };
[[nodiscard]] bool EQREDUC(Reduction use);

/// Turns the entered constituents first..last into dormant or active by their statuses.
void SPSTATUS(int first, int last);

/// Clears the results of the constituents and mixtures before a minimisation: activities, fractions,
/// amounts, properties, stability sums and site fractions. The phase amounts, the system's properties,
/// the phases' compositions and properties and the volume stay, since a target search reuses them;
/// clearResults (records/upcalls.h) clears those too.
void EQCLEAR();

/// The amounts of the rows' reference constituents, rows ROWFIRST to NROW, into PIVEC; false when the
/// reference constituents are not independent (an undetermined amount is then 0).
bool BASMAT();

/// Start amounts, fractions and potentials from the amounts of the rows' reference constituents.
void EQSTART(const PerComponent<double>& amounts);

/// Puts the copies of each miscibility gap in the order in which the results show them.
void GAPORD();

}  // namespace phasica
