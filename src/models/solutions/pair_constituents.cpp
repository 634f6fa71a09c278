// From the pair fractions of a QUAS phase back to the amounts of its species.
#include "models/solutions/pair_constituents.h"

#include "base/numeric.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {

PerConstituent<double> equivalentsInPairs(int phase) {
  PerConstituent<double> Y{};
  ARRCPY(PHRANGE[phase].unmarked(), Y, XFRAC);
  forEachUnlikePair(phase, [&](int pair, int a, int b) {
    if (XFRAC[pair] <= 0) return;
    Y[a] += XFRAC[pair] / 2;
    Y[b] += XFRAC[pair] / 2;
  });
  return Y;
}

PerConstituent<double> PAIRCOMP(int phase) {
  PerConstituent<double> amounts = equivalentsInPairs(phase);
  for (const int c : PHRANGE[phase].unmarked()) amounts[c] /= SPWEIGHT[c];
  ARRCPY(PHRANGE[phase].marked(), amounts, XFRAC);
  return amounts;
}

}  // namespace phasica
