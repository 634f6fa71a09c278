// The real gas of second virial coefficients: the excess potentials of the gas constituents, and the
// pressure of a gas that fills a given volume.
#pragma once

#include "models/excess_work.h"

namespace phasica {

/// Adds the second virial terms of the gas constituents present to their MURT, from the Tsonopoulos
/// correlation (IDVT) or from the host's USERGG (codes beginning USG). In a calculation at constant
/// volume, with `mode` refreshAmounts, it works at the previous pressure PSAVE and leaves the real-gas
/// pressure in CECTRL, with STPFLAG 1 where that came out not positive (2 where it no longer moves
/// either).
void GASVIRIAL(SolutionMode mode);

/// b_ij = B_ij P/(R T) of gas constituents i and j by the Tsonopoulos correlation, at P (bar) and T (K).
double TSONOB(int i, int j, double P, double T);

}  // namespace phasica
