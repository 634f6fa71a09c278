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

}  // namespace phasica
