// Chemical potentials of a mixture phase at its present composition.
#pragma once

#include "models/evaluation.h"

namespace phasica {

/// Sets MURT of the phase's constituents from XFRAC. STDGIBBS must have prepared the phase.
void SOLNEVAL(int phase, Evaluation mode);

/// Whether two phases, usually copies or an ordered phase and its partner, have the same composition.
[[nodiscard]] bool SAMECOMP(int phase, int other, double tolerance);

}  // namespace phasica
