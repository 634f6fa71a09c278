// The compound with a narrow range of composition: BDEF. Its first two constituents are the ends of the
// composition axis; the third carries the Gibbs energy of the compound.
#pragma once

namespace phasica {

/// Gives the first two constituents the GRT of the third.
void shareCompoundEnergy(int phase);

/// Sets MURT of the first two constituents to their chemical potentials less GRT and ln x.
void BDEFMOD(int phase);

}  // namespace phasica
