// The equilibrium distribution of nearest-neighbour pairs among the species of a quasichemical phase.
#pragma once

#include <algorithm>

#include "base/array.h"
#include "records/constants.h"

namespace phasica {

inline constexpr int maxSpeciesPairs = maxConstituents * (maxConstituents + 1) / 2;

/// The amounts y of the pairs that minimise  sum y (ln y + E)  while the ends of species q add up to Y_q.
/// The Y sum to 1, so the amounts sum to 1/2.
struct PairDistribution {
  struct Pair {
    int a, b;  ///< its species, a <= b
    double E;  ///< energy over RT; that of a like pair is ln 2, for it can be laid one way only
    double y;  ///< result
  };

  Range species;
  PerConstituent<double> Y;           ///< by species, all positive
  List<Pair, maxSpeciesPairs> pairs;  ///< 1-2, 1-3, ... 2-3, ... and then the like pairs
  PerConstituent<double> logLike;     ///< result: ln y of each like pair, even where y itself is cut to 0

  /// Lists the pairs of n species, with the energies of a random mixture.
  void listPairs(int n);

  int likePair(int q) const { return pairs.size() - species.last + q; }
  int unlikePair(int one, int other) const {
    const int a = std::min(one, other);
    return (2 * species.last - a) * (a - 1) / 2 + std::max(one, other) - a;
  }
};

/// Finds the amounts. Should the iteration not settle, its last state stands.
void distributePairs(PairDistribution& distribution);

}  // namespace phasica
