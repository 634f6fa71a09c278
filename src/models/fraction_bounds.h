// A penalty that keeps the mole fraction of a constituent within the bounds that the data give.
#pragma once

#include "models/excess_work.h"

namespace phasica {

/// Adds the penalty of the phase's bounds to MURT of its unmarked constituents.
void FRACBND(int phase, SolutionMode mode);

/// SUBG: the equivalent fractions W of the pairs from the site fractions, and the ratio that relates
/// them to the values Y of the constituents (XFRAC or SPAMT); 0 when none is found.
double EQVFRAC(int phase, PerConstituent<double>& W, const PerName<double>& Y);

}  // namespace phasica
