// The aqueous model HELZ: HKF standard states, and the extended Debye-Hueckel equation of Helgeson, Kirkham
// and Flowers, Am. J. Sci. 281 (1981) 1249.
#pragma once

#include "base/array.h"

namespace phasica {

/// Sets GRT of some unmarked constituents of the phase, and prepares it for HELZACT at the same T and P.
/// The solvent is the water of H2OPROPS, whatever its data; a solute starts from the line A + B T of its
/// last temperature interval.
void HKFHELZ(int phase, Range range);

/// Does for a HELZ phase what AQACTIV does for the others.
void HELZACT(int phase);

}  // namespace phasica
