// The cell model of slags (GAYE): the phase is a population of cells, each an anion between two cations,
// whose distribution follows from the balances of the cations and the anions.
#pragma once

namespace phasica {

/// Sets MURT of the unmarked constituents of a GAYE phase to their potentials over RT without the
/// standard part, the configurational terms included. False when the phase cannot be taken as cells or
/// the cell balances could not be solved (a singular Jacobian): the phase then mixes ideally, ln x.
bool GAYECELL(int phase);

}  // namespace phasica
