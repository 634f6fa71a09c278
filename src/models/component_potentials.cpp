// The assembly and the pivoted solution of the small systems of the element-potential method.
#include "models/component_potentials.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/numeric.h"
#include "frame/units.h"
#include "models/magnetic.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// A term of the back substitution that cancels to within this ratio of its size is rounding noise.
constexpr double substitutionCut = 1e13;

auto& A = BASMAT6.A;
auto& c = BASMAT6.b;

/// Zeroes the right-hand side of the rows and the block that they make with the columns of the same
/// numbers.
void clearBlock(Range rows) {
  for (const int i : rows) {
    c[i] = 0;
    for (const int j : rows) A[i][j] = 0;
  }
}

void symmetrise(int last) {
  for (const int i : upTo(last)) {
    for (const int j : Range{i + 1, last}) A[j][i] = A[i][j];
  }
}

/// The potential over RT of a row whose condition fixes it: ln a + G/RT of the row's reference
/// constituent, and for a gas the activity is a pressure in the caller's unit. The formula unit of a
/// vacancy end-member of an ionic liquid holds PHWORK sites of the second sublattice.
double fixedPotential(int k) {
  const int c0 = BASISC[k];
  if (c0 <= 0) return BAMT[k];
  const double G = activityReference(c0);
  double pi = BAMT[k] + G;
  if (isVacancyMember(c0) && STOICH[c0][k] != 0) {
    pi = (BAMT[k] * PHWORK[SPPHASE[c0]].stoichiometry + G) / STOICH[c0][k];
  }
  if (SPPHASE[c0] == gasPhase) {
    pi -= SAFELOG(CECTRL.P * UFACTOR(Dimension::pressure, Direction::toCaller), 0);
  }
  return pi;
}

/// Whether the records describe an assemblage system that BASMAT6 can hold.
bool assemblageFits(int last) {
  const Assemblage& assemblage = ASMWORK;
  const int mixtures = NPI - assemblage.ASMRANK;
  return 0 <= assemblage.ASMRANK && assemblage.ASMRANK <= maxComponents && 0 <= NPOTC &&
         NPOTC <= assemblage.ASMRANK && 0 <= mixtures && mixtures <= assemblage.ASMPHL.size() &&
         NPI + assemblage.ASMSPL.size() <= smallSystemSize && last <= smallSystemSize;
}

/// The sums of the assemblage system over the constituents with an amount, gathered in storage of their
/// own that no record can share; each entry takes its terms in the order of the constituents.
struct AssemblageSums {
  Matrix<double, maxComponents, maxComponents> products{};  ///< sum_j a_jk a_jl n_j, l >= k
  PerComponent<double> potentials{};                        ///< sum_j a_jk n_j mu_j
};

/// Adds the constituents of mixture p, whose row is r, to the sums and lists them in PHCL2.
template <int rank>
void addMixture(int p, int r, AssemblageSums& sums) {
  PerComponent<double> amounts{};  // sum_(j in p) a_jk n_j
  double energy = 0;               // sum_(j in p) n_j mu_j
  for (const int j : PHRANGE[p].all()) {
    const double n = SPAMT[j];
    if (!(n > 0)) continue;
    PHCL2.add({j, r});
    const double mu = MURT[j];
    const Formula& a = STOICH[j];
    energy += mu * n;
    for (int k = 1; k <= rank; ++k) {
      if (a[k] == 0) continue;
      const double t = a[k] * n;
      amounts[k] += t;
      sums.potentials[k] += t * mu;
      for (int l = k; l <= rank; ++l) sums.products[k][l] += t * a[l];
    }
  }
  c[r] = energy;
  for (const int k : upTo(rank)) A[k][r] = amounts[k];
}

/// The rank is a constant, so that the loops over the rows unroll.
template <int rank>
void assembleAssemblage(int first, int last) {
  // Every entry on or above the diagonal is written below, but those between two mixtures or compounds.
  clearBlock({rank + 1, last});
  PHCL2.clear();
  AssemblageSums sums;
  const int mixtures = NPI - rank;
  for (const int i : upTo(mixtures)) addMixture<rank>(ASMWORK.ASMPHL[i], rank + i, sums);
  for (const int k : upTo(rank)) {
    c[k] = sums.potentials[k];
    for (const int l : Range{k, rank}) A[k][l] = sums.products[k][l];
  }
  for (const int k : Range{first, rank}) {
    // -sum_j a_jk n_j of the mixtures: the "-1" of the right-hand side
    for (const int r : Range{rank + 1, NPI}) c[k] -= A[k][r];
    c[k] += BAMT[k];
  }
  for (const int i : ASMWORK.ASMSPL.positions()) {
    const int s = ASMWORK.ASMSPL[i];
    const int r = NPI + i;
    c[r] = GRT[s];
    for (const int k : upTo(rank)) A[k][r] = STOICH[s][k];
  }
  symmetrise(last);
  for (const int k : upTo(NPOTC)) {
    const double pi = PHCSOL[k] = fixedPotential(k);
    for (const int i : Range{first, last}) c[i] -= pi * A[i][k];
  }
}

/// The Newton system of a mixture's internal equilibrium over the rows 1 to last, the potentials of
/// rows 1 to ASMRANK given by PIVEC.
void assembleMixture(int p, int first, int last) {
  clearBlock(upTo(last));
  const double lnAmount = SAFELOG(PHAMT[p], logFloor);
  for (const int j : PHRANGE[p].all()) {
    const double n = SPAMT[j];
    if (!(n > 0)) continue;
    const double mu = MURT[j] += lnAmount;
    for (const int k : upTo(last)) {
      if (STOICH[j][k] == 0) continue;
      const double t = STOICH[j][k] * n;
      c[k] += t * mu - t;
      for (const int l : Range{k, last}) A[k][l] += t * STOICH[j][l];
    }
  }
  symmetrise(last);
  for (const int i : Range{first, last}) {
    for (const int k : upTo(ASMWORK.ASMRANK)) c[i] -= PIVEC[k] * A[i][k];
  }
}

struct Pivot {
  int row;
  int column;
  explicit operator bool() const { return row != 0; }
};

/// A row that holds a single entry fixes its unknown at once; else the largest entry of the block. The
/// first such row is taken, else the first largest entry, rows before columns, in one sweep.
template <int last>
Pivot choosePivot(int k) {
  Pivot pivot{};
  double largest = 0;
  for (const int i : Range{k, last}) {
    int entries = 0;
    int entry = 0;
    for (const int j : Range{k, last}) {
      const double size = std::abs(A[i][j]);
      if (size == 0) continue;
      ++entries;
      entry = j;
      if (size > largest) {
        largest = size;
        pivot = {i, j};
      }
    }
    if (entries == 1) return {i, entry};
  }
  return pivot;
}

/// Solves for the unknowns first to last. The size is a constant, so that the loops unroll.
template <int last>
int solve(int mode, int first) {
  Array<int, smallSystemSize> unknownAt;  // the unknown that each column stands for, first to last
  for (const int i : Range{first, last}) unknownAt[i] = i;
  for (const int k : Range{first, last - 1}) {
    const Pivot pivot = choosePivot<last>(k);
    if (!pivot) continue;
    if (pivot.row != k) {
      for (const int j : Range{k, last}) std::swap(A[k][j], A[pivot.row][j]);
      std::swap(c[k], c[pivot.row]);
    }
    if (pivot.column != k) {
      for (const int i : Range{first, last}) std::swap(A[i][k], A[i][pivot.column]);
      std::swap(unknownAt[k], unknownAt[pivot.column]);
    }
    for (const int r : Range{k + 1, last}) {
      const double t = -A[r][k] / A[k][k];
      if (t == 0) continue;
      for (const int j : Range{k + 1, last}) A[r][j] += t * A[k][j];
      c[r] += t * c[k];
    }
  }
  for (const int k : Range{first, last}.descending()) {
    const int v = unknownAt[k];
    const double pivot = std::abs(A[k][k]);
    if (tiny < pivot && pivot < notAvailable) {
      const double x = PHCSOL[v] = c[k] / A[k][k];
      for (const int l : Range{first, k - 1}) c[l] = SUBCUT(c[l], x * A[l][k], substitutionCut);
    } else if (mode == assemblageSystem) {
      if (c[k] != 0 || v > ASMWORK.ASMRANK) return v;
      PHCSOL[v] = absentPotential;
    } else {
      PHCSOL[v] = 0;
    }
  }
  return 0;
}

/// Solves for the unknowns first to last, 1 <= last <= smallSystemSize.
int solve(int mode, int first, int last) {
  static_assert(smallSystemSize == 6, "a size of the system without its case below");
  switch (last) {
    case 1: return solve<1>(mode, first);
    case 2: return solve<2>(mode, first);
    case 3: return solve<3>(mode, first);
    case 4: return solve<4>(mode, first);
    case 5: return solve<5>(mode, first);
    default: return solve<6>(mode, first);
  }
}

}  // namespace

int PHCOMPOT(int mode, int first, int last) {
  if (last < first) return 0;
  if (first < 1 || last > smallSystemSize) return last;
  if (mode >= 0) {
    // The fixed unknowns keep the potentials that they have.
    for (const int k : upTo(std::min(first - 1, maxComponents))) PHCSOL[k] = PIVEC[k];
  }
  if (mode == assemblageSystem) {
    if (!assemblageFits(last)) return last;
    withConstantRows(ASMWORK.ASMRANK, [&](auto rank) { assembleAssemblage<rank>(first, last); });
  } else if (mode > 0) {
    if (!isMixture(mode) || last > maxComponents || ASMWORK.ASMRANK > maxComponents) return last;
    assembleMixture(mode, first, last);
  }
  const int failed = solve(mode, first, last);
  if (failed != 0) return failed;
  if (mode == assemblageSystem) {
    for (const int k : upTo(ASMWORK.ASMRANK)) PIVEC[k] = PHCSOL[k];
  } else if (mode > 0) {
    for (const int k : Range{first, last}) PIVEC[k] = PHCSOL[k];
  }
  return 0;
}

}  // namespace phasica
