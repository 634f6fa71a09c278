// The chemical potentials of a solution phase from its mole fractions: standard part, ideal mixing by
// model family, and the excess part.
#pragma once

#include "models/excess_work.h"

namespace phasica {

/// MURT over RT of every constituent of the mixture phase at T, P and XFRAC.
void SOLNEVAL(int phase, SolutionMode mode);

/// Whether SOLNEVAL, as PHUPDT calls it, gives the mixture nothing but MURT = G°/RT + ln x of each
/// constituent: an ideal mixture with no excess, magnetic or charge term and no marked constituent.
[[nodiscard]] bool givesOnlyPotentials(int phase);

/// Whether two phases (a phase and its gap copy) have the same composition: every fraction of the
/// second differs from the first's by less than the tolerance, and both or neither are 0.
bool SAMECOMP(int phase, int other, double tolerance);

}  // namespace phasica
