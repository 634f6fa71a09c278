// The activity models of an aqueous phase: its first constituent is the solvent, the others of its
// first group are the solutes, counted by molality. The code of the phase chooses an ideal solution, the
// Debye-Hueckel model with the ion-size term 1 + 1.5 sqrt(I) and pair terms, the Davies model, or
// Pitzer's equations.
#pragma once

namespace phasica {

/// Puts the molalities of the phase's solutes into GEXWORK and the molality factor, ionic strength and
/// total molality into AQPHASE. Unless the code is a host's own (US.Z), it also adds the non-ideal part
/// of the solutes' potentials over RT to MURT, with the change to the molality scale (ln of the molality
/// factor), replaces the solvent's entry by -(ln x + phi M / N), and leaves the osmotic coefficient phi
/// in AQPHASE. The caller clears MURT of the phase before and adds the standard and ideal-mixing parts
/// after. The Debye-Hueckel constant DHSLOPE must be that of the present T and P.
void AQACTIV(int phase);

}  // namespace phasica
