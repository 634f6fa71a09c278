// The molality scale of an aqueous phase. Its first constituent is the solvent, the other unmarked ones
// are the solutes.
#pragma once

#include "records/constants.h"
#include "records/system.h"

namespace phasica {

/// Moles per kilogram of solvent, by constituent; 0 for all but the solutes of one phase.
using Molalities = PerConstituent<double>;

inline int solventOf(int phase) { return PHRANGE[phase].first; }
inline Range solutesOf(int phase) { return {solventOf(phase) + 1, PHRANGE[phase].lastUnmarked}; }

/// The molalities at the present XFRAC. Changes nothing.
[[nodiscard]] Molalities molalitiesOf(int phase);

/// The same, and sets the molality factor, the ionic strength and the total molality in AQPHASE.
/// It is the first step of every aqueous model, and all that the library does for a user's one.
[[nodiscard]] Molalities convertToMolalities(int phase);

/// The constituent that an excess term names by its number in the phase, or 0 unless it is a solute that
/// is present.
inline int presentSolute(int phase, int member, const Molalities& m) {
  if (member < 2 || member > PHRANGE[phase].unmarked().size()) return 0;
  const int solute = PHRANGE[phase].offset() + member;
  return m[solute] > 0 ? solute : 0;
}

/// The last step: MURT = ln(a/x) of the solvent, when there is any, from the osmotic coefficient in AQPHASE.
void setSolventPotential(int phase);

}  // namespace phasica
