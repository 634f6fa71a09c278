// The fractions of the nearest-neighbour pairs and quadruplets of the quasichemical phases.
#pragma once

#include "base/array.h"
#include "records/constants.h"

namespace phasica {

/// Two neighbouring species of a pair phase, as constituents.
struct Bond {
  int first;
  int second;
  double fraction;  ///< among all pairs of the phase
};
/// A phase of a Q code may have as many species as constituents.
using BondTable = List<Bond, maxConstituents*(maxConstituents + 1) / 2>;

struct BondFractions {
  PerConstituent<double> fraction;  ///< SUBG and QUAS: of the quadruplet or pair that the constituent is
  PerMixture<BondTable> pairs;      ///< QSOL: the unlike pairs, then the like ones
};
inline BondFractions BONDWK;

}  // namespace phasica
