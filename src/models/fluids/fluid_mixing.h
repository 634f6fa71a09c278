// The mixing of the species of an IDBS fluid: pair parameters from molecular constants of the species
// and their molar volumes at T and P, and from them the potentials of the species in the mixture.
#pragma once

namespace phasica {

/// FLPAIR of every pair of the thirteen species from FLVRT and the T and RT of CECTRL. The last step
/// of FLUIDSTD.
void FLUIDPAIRS();

/// MURT of each species present (mapped, with a mole fraction above 0): its mixing term from FLPAIR and
/// FLVRT at the mole fractions XFRAC, plus FLLNF. The phase's other constituents keep their MURT.
void FLUIDMIX();

}  // namespace phasica
