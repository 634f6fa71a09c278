// Standard Gibbs energies of constituents.
#pragma once

#include "base/array.h"
#include "models/evaluation.h"

namespace phasica {

/// Sets GRT of the constituents at the T and P of CECTRL, with the branches that TPREF picks, and RT.
/// Unless only standard states are wanted, it also prepares their mixtures for SOLNEVAL.
void STDGIBBS(Evaluation mode, Range range);

}  // namespace phasica
