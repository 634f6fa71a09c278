// The magnetic contribution to the Gibbs energy.
#pragma once

#include "records/properties.h"

namespace phasica {

/// The magnetic Cp, H, S and G, over RT, of one constituent on its own at the T of CECTRL.
[[nodiscard]] Properties MAGNET(int constituent);

// The next two take a mixture with the flag M at its present XFRAC and SITEFR, and leave its Tc and
// beta in MAGRES.

/// Adds the magnetic part of the chemical potentials to MURT.
void addMagneticPotentials(int phase);

/// Adds the magnetic Cp, H, S and G to PROPVEC of the constituents and to PHMOLAR of the phase.
void addMagneticProperties(int phase);

}  // namespace phasica
