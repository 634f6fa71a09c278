// The fractions of the nearest-neighbour pairs and quadruplets of the quasichemical phases.
#pragma once

#include "base/array.h"
#include "records/constants.h"

namespace phasica {

/// Two neighbouring constituents of a QSOL phase.
struct Bond {
  int first;
  int second;
  double fraction;  ///< among all pairs of the phase
};
using BondTable = List<Bond, maxCells*(maxCells + 1) / 2>;

struct BondFractions {
  PerConstituent<double> fraction;  ///< SUBG and QUAS: of the quadruplet or pair that the constituent is
  PerMixture<BondTable> pairs;      ///< QSOL: the unlike pairs, then the like ones
};
inline BondFractions BONDWK;

}  // namespace phasica
