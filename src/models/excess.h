// The part of the chemical potentials that is particular to the model of a mixture.
#pragma once

#include "models/evaluation.h"

namespace phasica {

/// Sets XSVAL at the T and P of TPTERMS, and turns the standard Gibbs energies that STDGIBBS has just
/// set into those of the units that the phase's model counts in.
void XPAREVAL(int phase, Evaluation mode);

/// Sets MURT of the phase's constituents to their excess potentials at the present XFRAC and SITEFR.
/// The cell and pair models include their ideal mixing.
void GEXCESS(int phase, Evaluation mode);

}  // namespace phasica
