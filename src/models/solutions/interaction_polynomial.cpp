// Wagner's interaction parameters made consistent with the Gibbs-Duhem relation, as in the unified
// formalism of Pelton and Bale, Metall. Trans. A 17 (1986) 1211. Each term t of n members m_1 .. m_n
// (constituents, equal ones allowed) and value v over RT adds to the excess energy per mole
//   G_t = (v/n) W x_m1 x_m2 ... x_mn,
// W the number of orderings of its member list, in which equal members count as one only where they
// stand next to each other: n! over the factorials of the lengths of the runs of equal neighbours
// (i, i, k gives v x_i^2 x_k; i, k, i gives 2 v x_i^2 x_k). A term of one member is the linear term
// v x_i, v = ln gamma_i at infinite dilution; from n = 5 on a term is the power v x^n / n of its first
// member. With G = sum_t G_t, homogeneous of degree n in each term, the potentials are
//   mu_k = dG/dx_k - S,   S = sum_j x_j dG/dx_j - G = sum_t (n - 1) G_t,
// the solvent getting -S alone. Marked constituents take their slopes but not the correction.
#include "models/solutions/interaction_polynomial.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The orders of the product terms; above them the power terms.
constexpr int largestProduct = 4;

/// n! over the factorials of the lengths of the runs of equal neighbours in members 1 .. n.
int orderings(const Array<int, largestProduct>& member, int n) {
  int W = 1;
  int run = 1;
  for (int k = 2; k <= n; ++k) {
    W *= k;
    run = member[k] == member[k - 1] ? run + 1 : 1;
    W /= run;
  }
  return W;
}

/// A product term of 2 to 4 members, skipped when a member is absent: each member takes G_t over its
/// fraction, so that a constituent that stands twice in the list takes both.
void productTerm(const Array<int, largestProduct>& member, int n, double v, double& S) {
  Array<double, largestProduct> x{};
  for (int k = 1; k <= n; ++k) {
    x[k] = XFRAC[member[k]];
    if (!(x[k] > 0)) return;
  }
  const double factor = v / n * orderings(member, n);
  double G = factor;
  for (int k = 1; k <= n; ++k) G *= x[k];
  for (int k = 1; k <= n; ++k) {
    double others = factor;
    for (int l = 1; l <= n; ++l) {
      if (l != k) others *= x[l];
    }
    MURT[member[k]] += others;
  }
  S += (n - 1) * G;
}

/// v x^n / n: the slope v x^(n-1), skipped where it falls below the floor.
void powerTerm(int J, int n, double v, double& S) {
  const double x = XFRAC[J];
  if (!(x > 0)) return;
  const double lnPower = (n - 1) * std::log(x);
  if (lnPower <= logFloor) return;
  const double slope = v * std::exp(lnPower);
  MURT[J] += slope;
  S += slope * (n - 1) * x / n;
}

}  // namespace

void WAGNMOD(int p) {
  const PhaseRange& range = PHRANGE[p];
  const int offset = range.offset();
  const auto& terms = XSTERMS[p];
  double S = 0;
  for (int m = 1; m < maxExcessSlots && terms[m].XSTYPE > 0; m += std::max(1, terms[m].XSCOUNT)) {
    const ExcessSlot& term = terms[m];
    const int n = term.order();
    const double v = XSVAL[p][m];
    if (n == 1) {
      MURT[offset + term.XSIDX[1]] += v;
    } else if (n > largestProduct) {
      powerTerm(offset + term.XSIDX[1], n, v, S);
    } else if (n >= 2) {
      Array<int, largestProduct> member{};
      for (int k = 1; k <= n; ++k) member[k] = offset + term.XSIDX[k];
      productTerm(member, n, v, S);
    }  // a code of 100, 200, ... names no member
  }
  for (const int J : range.unmarked()) MURT[J] -= S;
}

}  // namespace phasica
