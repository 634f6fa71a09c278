// The modified quasichemical model in the quadruplet approximation: SUBG.
//
// Two sublattices hold the species A, B, ... and X, Y, ... The constituents are quadruplets AB/XY. Those
// that the data-file lists, A2/X2, are the pure salts; they also stand for the first-neighbour pairs A/X.
#pragma once

#include "base/array.h"
#include "records/constants.h"
#include "records/solution_data.h"

namespace phasica {

inline constexpr Range quadrupletPositions = upTo(4);

constexpr int sublatticeOfPosition(int position) { return position <= 2 ? 1 : 2; }

/// AB/X2 and A2/XY.
inline Range mixedQuadruplets(int phase) { return {PHRANGE[phase].lastInUse + 1, NQUADX[phase]}; }
/// AB/XY.
inline Range reciprocalQuadruplets(int phase) { return {NQUADX[phase] + 1, PHRANGE[phase].last}; }

/// Completes XSVAL with the second set of each term, and sets GRT per mole of each quadruplet.
void setQuadrupletEnergies(int phase);

/// Sets SITEFR and SITEEQF, which must be 0, from the fractions of the quadruplets.
void setQuadrupletSites(int phase);

/// The fraction of each first-neighbour pair, at its salt: a quadruplet holds four.
[[nodiscard]] PerConstituent<double> PAIRFR(int phase);

/// Adds the excess potentials to MURT.
void SUBGEX(int phase);

/// Adds the potentials of the configurational entropy to MURT.
void addQuadrupletMixing(int phase);

/// The formula units of salts that a quadruplet is made of.
[[nodiscard]] double saltsInQuadruplet(int quadruplet);

}  // namespace phasica
