// Wagner's interaction parameters, in the form that obeys the Gibbs-Duhem relation at every composition.
// Pelton and Bale, Metall. Trans. A 17 (1986) 1211; Bale and Pelton, Metall. Trans. A 21 (1990) 1997.
//
// A term of order n is  G = (v / n) W x_1 ... x_n,  where W counts the orderings of its members. Being
// homogeneous, it gives  dG/dx_k - (n - 1) G  to the potential of every constituent k.
#include "models/solutions/wagner.h"

#include <cmath>

#include "base/numeric.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

/// A term of a higher order names one constituent, and is a power of its fraction.
constexpr int mostMembers = 4;

/// n! over the factorials of the runs of equal members. Only neighbours count as equal.
double orderings(const TermShape& term) {
  double count = 1;
  int run = 1;
  for (const int r : Range{2, term.order()}) {
    run = term.XSIDX[r] == term.XSIDX[r - 1] ? run + 1 : 1;
    count = count * r / run;
  }
  return count;
}

/// Adds the slopes of a product of two to four fractions to MURT, and returns its value.
double addProduct(const TermShape& term, int offset, double v) {
  const Range members = upTo(term.order());
  const auto x = [&](int r) { return XFRAC[offset + term.XSIDX[r]]; };
  if (anyOf(members, [&](int r) { return x(r) <= 0; })) return 0;
  const double factor = v / term.order() * orderings(term);
  double G = factor;
  for (const int r : members) {
    double slope = factor;
    for (const int other : members) slope *= other == r ? 1 : x(other);
    MURT[offset + term.XSIDX[r]] += slope;
    G *= x(r);
  }
  return G;
}

/// The same for  G = v x^n / n.
double addPower(int constituent, int n, double v) {
  const double x = XFRAC[constituent];
  const double logPower = (n - 1) * SAFELOG(x, logFloor);
  if (logPower <= logFloor) return 0;
  const double slope = v * std::exp(logPower);
  MURT[constituent] += slope;
  return slope * x / n;
}

}  // namespace

void WAGNMOD(int phase) {
  const int offset = PHRANGE[phase].offset();
  double correction = 0;
  for (const int m : firstSlots(XSTERMS[phase])) {
    const TermShape& term = XSTERMS[phase][m];
    const int n = term.order();
    const double v = XSVAL[phase][m];
    if (n == 1) {
      MURT[offset + term.XSIDX[1]] += v;  // ln of the activity coefficient at infinite dilution
    } else if (n > mostMembers) {
      correction += (n - 1) * addPower(offset + term.XSIDX[1], n, v);
    } else if (n > 1) {
      correction += (n - 1) * addProduct(term, offset, v);
    }
  }
  for (const int i : PHRANGE[phase].unmarked()) MURT[i] -= correction;
}

}  // namespace phasica
