// The dilute solution with interaction parameters: WAGN.
#pragma once

namespace phasica {

/// Adds the excess potentials of the phase to MURT.
void WAGNMOD(int phase);

}  // namespace phasica
