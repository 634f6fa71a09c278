// The excess part of the chemical potentials of a solution phase, chosen by its model.
#pragma once

#include "models/excess_work.h"
#include "records/model_code.h"

namespace phasica {

/// Sets MURT of the phase's constituents to their excess potentials over RT, then adds the magnetic
/// term, the charged-gas term and the fraction bounds.
void GEXCESS(int phase, SolutionMode mode);

/// Whether GEXCESS gives the phase any term in this mode: false for an ideal mixture (IDMX and the
/// unknown codes, without magnetism, charged gas or bounds), whose excess potentials are all 0.
[[nodiscard]] bool HASEXCESS(int phase, SolutionMode mode);

}  // namespace phasica
