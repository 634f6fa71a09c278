// A dilute solution in a solvent, the phase's first constituent, whose excess energy is a polynomial of
// interaction parameters in the mole fractions (WAGN).
#pragma once

namespace phasica {

/// MURT of the phase's constituents: the slopes of its interaction terms, less the common correction
/// that makes them the potentials of one Gibbs energy. The caller adds G/RT and ln x.
void WAGNMOD(int phase);

}  // namespace phasica
