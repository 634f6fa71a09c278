// The quasichemical pair models: the codes that begin with Q other than QKTO, QUSL and QGTS, among them
// QUAS, whose constituents in the engine's modes are the pairs themselves, and QSOL, whose cations may
// carry attached constituents.
#pragma once

#include "models/excess_work.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {

/// Sets MURT of the phase's constituents to their potentials over RT less the standard part: the pair
/// model's excess and ideal terms. A QSOL phase in the engine's modes may rewrite the fractions (and in
/// refreshAmounts the amounts) of the constituents that share a cation.
void QPAIRMOD(int phase, SolutionMode mode);

/// What PAIRCOMP counts the constituents of a pair phase in.
enum class PairCount {
  species = 0,      ///< moles of each species, the ends of its pairs over its weight z
  equivalents = 1,  ///< the ends of its pairs: x_aa + sum_b x_ab / 2
};

/// PAIRCOMP: adds half of the fraction of every unlike pair of a QUAS phase to each of its two members
/// in `amounts`, and for `PairCount::species` divides the values of the species by their weights. The
/// pairs (a, b), a < b, follow the phase's constituents with records in the order (1, 2), (1, 3), ...
template <class Values>
void PAIRCOMP(PairCount count, int phase, Values& amounts) {
  const PhaseRange& range = PHRANGE[phase];
  const Range species = range.unmarked();
  if (species.size() >= 2) {
    int pair = range.lastInUse;
    for (const int a : species) {
      for (const int b : Range{a + 1, species.last}) {
        if (pair == range.last) break;
        const double x = XFRAC[++pair];
        if (!(x > 0)) continue;
        amounts[a] += x / 2;
        amounts[b] += x / 2;
      }
    }
  }
  if (count == PairCount::equivalents) return;
  for (const int c : species) amounts[c] /= SPWEIGHT[c];
}

}  // namespace phasica
