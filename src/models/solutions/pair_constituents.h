// The constituents of a QUAS phase. While an equilibrium is sought they are nearest-neighbour pairs: each
// unmarked constituent stands for its like pair, and the unlike pairs are generated behind those in use.
#pragma once

#include "base/array.h"
#include "records/constants.h"
#include "records/system.h"

namespace phasica {

/// Calls visit(pair, a, b) for each generated pair and its members a < b, all three as constituents, in
/// the order 1-2, 1-3, ... 2-3, ...
template <class Visit>
void forEachUnlikePair(int phase, Visit visit) {
  const PhaseRange& range = PHRANGE[phase];
  int pair = range.lastInUse;
  for (const int a : range.unmarked()) {
    for (const int b : Range{a + 1, range.lastUnmarked}) {
      if (++pair <= range.last) visit(pair, a, b);
    }
  }
}

/// Y_a = X_aa + sum_b X_ab / 2 of each unmarked constituent, from the pair fractions in XFRAC.
[[nodiscard]] PerConstituent<double> equivalentsInPairs(int phase);

/// Moles of each constituent in use that one mole of the phase holds at the pair fractions in XFRAC:
/// Y_a / SPWEIGHT_a for an unmarked one, its mole fraction for a marked one. All other entries are 0.
[[nodiscard]] PerConstituent<double> PAIRCOMP(int phase);

}  // namespace phasica
