// The solution models that a host supplies through the user hooks (include/phasica.h).
#pragma once

namespace phasica {

/// USX.: each excess term gives the host's USERGX an integral excess energy and its slopes by the mole
/// fractions; their sums become the excess potentials in MURT. Without terms the phase is ideal.
void userExcessModel(int phase);

/// USP.: each excess term gives the host's USERGP contributions to ln(gamma), which are added to MURT as
/// they are; the osmotic coefficient of the phase starts from 1 and takes the terms' contributions.
void userSolutionModel(int phase);

/// US.Z (but USP.): an aqueous phase of the host's. The aqueous model counts the solutes by molality;
/// USERGP gives, once for the phase, the standard states it wants, the coefficient of z^2 in ln(gamma)
/// and its own ln(gamma), then the terms' contributions; the osmotic coefficient starts from 1 and gives
/// the solvent its potential.
void userAqueousModel(int phase);

}  // namespace phasica
