// The component basis of an assemblage.
//
// The minimiser writes the mass balance of an assemblage in rows whose reference substances are
// members of the assemblage itself. The columns are the substances that the assemblage can hold: the
// reference substances of the potential rows, the entered constituents of its mixtures and its
// compounds. Their rank is the number of rows whose potentials the assemblage fixes (ASMRANK); the
// other rows are free, their potentials only bounded by what lies outside.
//
// A change of basis replaces the reference substances R_i of rows 1..N1: every name j, with the formula
// a_j over the rows, is written as a_j = sum_i y_i a(R_i), so that its new coefficients y solve
// T^T y = a_j, T(i, k) = a(R_i, k). Rows that get no substance of their own keep a unit vector. The
// amounts of the rows follow from the amounts BASAMT of the rows' first reference substances BASISC,
// which stay fixed while the basis changes: b(k) = sum_l BASAMT(l) a(BASISC(l), k).
#include "equilibrium/minimiser/basis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/array.h"
#include "base/elimination.h"
#include "base/numeric.h"
#include "equilibrium/minimiser/compositions.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// Coefficients that the change of basis leaves below it are rounding noise, unless they carry an
/// incoming amount.
constexpr double coefficientCut = 1e-7;
/// Cancelling terms of the amounts of the rows are cut to 0 at this ratio.
constexpr double amountCut = 1e13;
/// The threshold of the minimiser's passes while it searches (the floor of AMINTHR), mol.
constexpr double searchFloor = 1e-61;
/// A zero amount revived in a mixture gets at least this mole fraction's share, at most.
constexpr double largestRevivedFraction = 1e-10;
/// Relative size of the negligible amount against the smallest amount that carries a row.
constexpr double negligibleShare = 1e-7;

/// The substances that may form the basis of the assemblage, in the order of preference: the potential
/// rows' references, the entered constituents of its mixtures, its compounds.
List<int, eliminationSize> COLLIST;

/// Scratch of the rank tests; the elimination overwrites it.
BASMTX RANKMTX;

/// A constituent that may hold an amount in the assemblage: entered, and on rows that it carries.
bool enteredOnCarriedRows(int j) { return SPWST[j] == WorkingStatus::entered && !SPFREE[j]; }

/// A constituent that takes part in some way (dormant, active or entered) and is not yet marked free
/// is marked: it involves a row that the assemblage leaves free.
void markFree(int j) {
  if (SPWST[j] != WorkingStatus::excluded) SPFREE[j] = true;
}

bool listed(int phase) { return ASMWORK.ASMPHL.contains(phase); }

/// The rank of the coefficients of the names in `columns` (the first `count`) over the rows `rows`.
template <class Rows>
int rankOf(const Rows& rows, int rowCount, const List<int, eliminationSize>& columns, int count) {
  for (const int i : upTo(rowCount)) {
    for (const int c : upTo(count)) RANKMTX.A[i][c] = STOICH[columns[c]][rows[i]];
  }
  return GAUSRANK(RANKMTX.A, rowCount, count);
}

/// The rows 1..n in order.
PerComponent<int> firstRows(int n) {
  PerComponent<int> rows{};
  for (const int i : upTo(n)) rows[i] = i;
  return rows;
}

// ---- Which rows the assemblage carries

/// Some member of the assemblage forms the row's amount with the right sign.
bool rowCarried(int k) {
  const double b = BAMT[k];
  const auto carries = [&](int j) { return STOICH[j][k] * b > 0; };
  for (const int p : ASMWORK.ASMPHL) {
    for (const int j : PHRANGE[p].all()) {
      if (enteredOnCarriedRows(j) && carries(j)) return true;
    }
  }
  return anyOf(ASMWORK.ASMSPL, carries);
}

/// The mixture of a formation target, whose constituents may yet carry a row; 0 when there is none.
int formingMixture() {
  const Target& target = CECTRL.target;
  return target.goal == Goal::formation && target.phase >= 1 && isMixture(target.phase) ? target.phase : 0;
}

/// A row of zero amount that nothing of the assemblage involves leaves the basis. The phase rule
/// counts one phase fewer for a row that only one mixture involves.
enum class ZeroRow { kept, removable };
ZeroRow classifyZeroRow(int k) {
  int s = 0, t = 0, u = 0;
  int first = 0, tth = 0;
  const auto collect = [&](int j) {
    if (first == 0) first = j;
    tth = j;
  };
  for (const int p : ASMWORK.ASMPHL) {
    for (const int j : PHRANGE[p].all()) {
      if (enteredOnCarriedRows(j) && STOICH[j][k] != 0) ++s, collect(j);
    }
  }
  t = s;
  if (const int target = formingMixture(); target != 0) {
    // Its active constituents count, on a free row or not.
    for (const int j : PHRANGE[target].all()) {
      if (SPWST[j] == WorkingStatus::active && STOICH[j][k] != 0) ++t, collect(j);
    }
  }
  u = t + countOf(ASMWORK.ASMSPL, [&](int j) { return STOICH[j][k] != 0; });
  if (t == 0 && u > 0) return ZeroRow::kept;
  if (s != 0 || t != u) {
    if (u <= t && SPPHASE[first] == SPPHASE[tth]) ++PHRULE;
    return ZeroRow::kept;
  }
  return ZeroRow::removable;
}

/// Checks the amount rows, moving the removable ones behind the others (nr counts those left);
/// false when a row with an amount cannot be formed.
bool checkRows(int& nr) {
  // Every removal shortens the rows and starts the check again, so the loop ends.
  for (bool restart = true; restart;) {
    restart = false;
    PHRULE = NPOTC;
    for (const int k : Range{NPOTC + 1, nr}) {
      if (BAMT[k] != 0) {
        if (!rowCarried(k)) return false;
        continue;
      }
      if (classifyZeroRow(k) == ZeroRow::kept) continue;
      for (const int j : constituents()) {
        if (STOICH[j][k] != 0) markFree(j);
      }
      if (k < nr) ROWSWAP(k, nr);
      --nr;
      restart = true;
      break;
    }
  }
  return true;
}

// ---- The columns and the phase rule

void collectColumns() {
  COLLIST.clear();
  for (const int k : potentialRows()) COLLIST.add(BASISC[k]);
  for (const int p : ASMWORK.ASMPHL) {
    for (const int j : PHRANGE[p].all()) {
      if (enteredOnCarriedRows(j)) COLLIST.add(j);
    }
  }
  for (const int j : ASMWORK.ASMSPL) COLLIST.add(j);
}

/// All the non-zero coefficients of the row over the columns have one sign (and there is one): the row
/// of zero amount can only be met with every such column at zero.
bool oneSigned(int k) {
  int positive = 0, negative = 0;
  for (const int j : COLLIST) {
    if (STOICH[j][k] > 0) ++positive;
    if (STOICH[j][k] < 0) ++negative;
  }
  return (positive == 0) != (negative == 0);
}

/// The most phases that the basis allows; false when the assemblage has more, or when a row of zero
/// amount cannot be met.
bool applyPhaseRule(int nr) {
  const int columns = COLLIST.size();
  PerComponent<int> zeroRows{};
  int m = 0;
  for (const int k : Range{ROWFIRST, nr}) {
    if (BAMT[k] == 0) zeroRows[++m] = k;
  }
  if (GMRESTART < 2 && ASMWORK.ASMRANK < columns - NPOTC) {
    for (const int i : upTo(m)) {
      if (oneSigned(zeroRows[i])) return false;
    }
  }
  if (m > 1) {
    const int d = m - rankOf(zeroRows, m, COLLIST, columns);
    if (d < nr - PHRULE) PHRULE += d;
  }
  PHRULE = nr - PHRULE;
  return PHRULE >= ASMWORK.size();
}

// ---- The independent columns and rows, and the change of basis

/// Drops dependent columns from the end, each time letting the last column take the place of an
/// earlier one that it can stand for: the compounds, last in the list, are preferred in the basis.
void keepIndependentColumns(int nr) {
  const PerComponent<int> rows = firstRows(nr);
  const int rank = ASMWORK.ASMRANK;
  while (COLLIST.size() > rank) {
    const int last = COLLIST.size();
    for (const int c : Range{ROWFIRST, last - 1}) {
      std::swap(COLLIST[c], COLLIST[last]);
      if (rankOf(rows, nr, COLLIST, last - 1) == rank) break;
      std::swap(COLLIST[c], COLLIST[last]);
    }
    COLLIST.removeLast();
  }
}

/// Drops rows from the end until the columns form a regular square, each time letting the last row
/// take the place of an earlier one where the columns keep their rank.
void keepIndependentRows(int nr) {
  const int rank = ASMWORK.ASMRANK;
  while (nr > rank) {
    for (const int r : Range{ROWFIRST, nr - 1}) {
      PerComponent<int> rows = firstRows(nr - 1);
      rows[r] = nr;
      if (rankOf(rows, nr - 1, COLLIST, rank) == rank) {
        ROWSWAP(r, nr);
        break;
      }
    }
    --nr;
  }
}

/// The rank of the columns over the rows 1..nr. A set-up that goes on from an equilibrium mostly has the
/// same assemblage in the same rows, whose coefficients have the rank that the last one found.
int rankOfColumns(int nr) {
  static KnownRank<maxComponents, eliminationSize> known;
  return known.of(nr, COLLIST.size(), [](int i, int c) { return STOICH[COLLIST[c]][i]; });
}

/// Sets up the rank, the phase rule and the basis; false when the assemblage cannot be set up.
bool formBasis(int nr) {
  ASMWORK.ASMRANK = rankOfColumns(nr);
  if (!applyPhaseRule(nr)) return false;
  if (ASMWORK.ASMRANK >= nr) return true;
  keepIndependentColumns(nr);
  keepIndependentRows(nr);
  BASCHG();
  if (ASMWORK.ASMRANK == 0) return false;
  for (const int j : constituents()) {
    if (anyOf(Range{ASMWORK.ASMRANK + 1, NROW}, [&](int k) { return STOICH[j][k] != 0; })) markFree(j);
  }
  return true;
}

/// The names whose coefficients carry an incoming amount: they are kept however small.
PerName<bool> amountCarriers() {
  PerName<bool> carriesAmount{};
  for (const Condition& condition : INCOND) {
    if (condition.isAmount() && condition.name >= 1 && condition.name <= NSPEC + NEL) {
      carriesAmount[condition.name] = true;
    }
  }
  return carriesAmount;
}

/// Re-expresses every name in the reference substances of rows 1..N1, over the rows 1..N.
void solveBasisChange(const PerComponent<int>& references, int N1, int N,
                      const PerName<bool>& carriesAmount) {
  LinearSystem<maxComponents> T{};
  for (const int i : upTo(N1)) {
    for (const int k : upTo(N))
      T.A[i][k] = references[i] > 0 ? STOICH[references[i]][k] : (i == k ? 1.0 : 0.0);
  }
  // The rows without a substance of their own get the unit vector of an old row: the first that keeps
  // the leading block regular.
  const auto leadingRank = [&](int i) {
    LinearSystem<maxComponents> copy = T;
    return GAUSRANK(copy.A, i, i);
  };
  for (const int i : Range{N1 + 1, N}) {
    for (const int k : upTo(N)) T.A[i][k] = 0;
    if (!anyOf(upTo(N1), [&](int l) { return T.A[l][i] != 0; })) {
      T.A[i][i] = 1;
      continue;
    }
    int best = 1, bestRank = -1;
    for (const int r : upTo(i)) {
      T.A[i][r] = 1;
      const int rank = leadingRank(i);
      T.A[i][r] = 0;
      if (rank > bestRank) best = r, bestRank = rank;
      if (rank == i) break;
    }
    T.A[i][best] = 1;
  }

  // Every name solves T^T y = a_j: the elimination of T^T is made once, for all of them.
  Matrix<double, maxComponents, maxComponents> transposed{};
  for (const int k : upTo(N)) {
    for (const int i : upTo(N)) transposed[k][i] = T.A[i][k];
  }
  const Elimination<maxComponents, maxComponents> eliminated = GAUSELIM(transposed, 1, N, N);
  for (const int j : allNames()) {
    PerComponent<double> a{};
    for (const int k : upTo(N)) a[k] = STOICH[j][k];
    const LinearSolution<maxComponents> y = GAUSBACK(transposed, eliminated, a);
    for (const int k : upTo(N)) {
      const bool noise = y.x[k] != 0 && std::abs(y.x[k]) <= coefficientCut && !carriesAmount[j];
      STOICH[j][k] = noise ? 0 : y.x[k];
    }
  }
}

/// A change of basis: what it was asked and what it gave.
struct BasisChange {
  PerComponent<int> references;
  int N1 = -1;
  int N = -1;
  int names = 0;
  PerName<bool> carriesAmount;
  PerName<Formula> before;
  PerName<Formula> after;
};

/// The last changes of basis. The calculations of a host mostly ask for one of a few changes again, the
/// same formulas in the same references, which then need no solving.
constexpr int keptChanges = 4;
Array<BasisChange, keptChanges> LASTCHANGES;
int NEXTCHANGE = 1;  ///< the one that the next new change replaces

/// Whether the change asked is the one kept: the same references, and the formulas of every name the
/// same to the last bit.
bool repeats(const BasisChange& kept, const PerComponent<int>& references, int N1, int N,
             const PerName<bool>& carriesAmount) {
  const bool sameReferences = kept.N1 == N1 && kept.N == N && kept.names == allNames().size() &&
                              allOf(upTo(N1), [&](int i) { return kept.references[i] == references[i]; });
  if (!sameReferences || kept.carriesAmount != carriesAmount) return false;
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): to the bit on purpose, -0 apart from 0
  return std::memcmp(&kept.before, &STOICH, sizeof STOICH) == 0;
}

/// Re-expresses every name in the reference substances of rows 1..N1, over the rows 1..N, or repeats
/// a change kept when it is asked again.
void transformBasis(const PerComponent<int>& references, int N1, int N) {
  const PerName<bool> carriesAmount = amountCarriers();
  for (const BasisChange& kept : LASTCHANGES) {
    if (repeats(kept, references, N1, N, carriesAmount)) {
      STOICH = kept.after;
      return;
    }
  }
  BasisChange& change = LASTCHANGES[NEXTCHANGE];
  NEXTCHANGE = NEXTCHANGE % keptChanges + 1;
  change.references = references;
  change.N1 = N1;
  change.N = N;
  change.names = allNames().size();
  change.carriesAmount = carriesAmount;
  change.before = STOICH;
  solveBasisChange(references, N1, N, carriesAmount);
  change.after = STOICH;
}

// ---- Candidates, threshold and start amounts

/// The solution phases outside the assemblage that the stability test will look at, in their groups.
void formCandidateGroups() {
  int position = ASMWORK.ASMPHL.size();
  const auto onFreeRow = [](int p) { return anyOf(PHRANGE[p].all(), [](int j) { return SPFREE[j]; }); };
  const auto place = [&](auto belongs) {
    for (const int p : mixturePhases()) {
      if (belongs(p)) ASMPHLAT(++position) = p;
    }
  };
  const auto enteredOutside = [](int p) {
    return PHWST[p] == WorkingStatus::entered && PHAMT[p] == 0 && !listed(p);
  };
  place([&](int p) { return enteredOutside(p) && !onFreeRow(p); });
  CAND.CANDA = position;
  place([&](int p) { return enteredOutside(p) && onFreeRow(p); });
  CAND.CANDB = position;
  for (const int at : Range{ASMWORK.ASMPHL.size() + 1, CAND.CANDB}) {
    const int p = ASMPHLAT(at);
    for (const int j : PHRANGE[p].all()) SPAMT[j] = XFRAC[j] = 0;
    PHAMT[p] = 0;
  }
  const auto dormantOrActive = [](int p) {
    return PHWST[p] == WorkingStatus::dormant || PHWST[p] == WorkingStatus::active;
  };
  if (CAND.CANDB < NSOL - callerPhaseOffset()) {
    place([&](int p) { return dormantOrActive(p) && onFreeRow(p); });
    CAND.CANDC = position;
    place([&](int p) { return dormantOrActive(p) && !onFreeRow(p); });
  } else {
    CAND.CANDC = position;
  }
  CAND.CANDD = position;
  for (const int p : mixturePhases()) PHSSUM[p] = 0;
}

/// The model class of a mixture: 0 for most models; the threshold of the others takes every small
/// amount into account.
bool specialModelClass(int p) {
  const ModelCode code = MODELCD[p];
  const bool manySecondSpecies = code.hasSublattices() && NSUBL[p] >= 2 && NSLCON[p][2] > 2;
  return PHEXCESS[p] == ExcessModel::binaryDefect || PHEXCESS[p] == ExcessModel::wagner || code.aqueous() ||
         manySecondSpecies;
}

/// A mixture of the assemblage with a zero amount of an entered constituent gets a trace of it, so that
/// the passes can follow it.
void reviveZeroAmounts() {
  for (const int p : ASMWORK.ASMPHL) {
    const double total = PHAMT[p];
    if (!(total > 0)) continue;
    double smallest = largestRevivedFraction;
    for (const int j : PHRANGE[p].all()) {
      const double x = SPAMT[j] / total;
      if (x > 0) smallest = std::min(smallest, x);
    }
    for (const int j : PHRANGE[p].all()) {
      if (enteredOnCarriedRows(j) && SPAMT[j] == 0) SPAMT[j] = smallest * total;
    }
  }
}

void setThreshold(BasisAmounts amounts) {
  if (fineAmounts() || amounts == BasisAmounts::lastEquilibrium) {
    AMINTH = fineThreshold;
  } else if (amounts != BasisAmounts::runningSearch) {
    AMINTH = std::min(AMINTHR(BAMTMIN), BAMTMIN);
  } else {
    reviveZeroAmounts();
    AMINTH = AMINTHR(searchFloor);
  }
}

/// An amount between the negligible threshold and, at a fresh start, the largest that the rows allow.
double boundedAmount(int j, bool amountsOfSearch) {
  double amount = std::max(SPAMT[j], AMINTH);
  if (!amountsOfSearch) amount = std::min(amount, SPAMAX[j]);
  return amount;
}

void setStartAmounts(BasisAmounts amounts) {
  const bool amountsOfSearch =
      amounts == BasisAmounts::runningSearch || amounts == BasisAmounts::lastEquilibrium;
  NPI = ASMWORK.ASMPHL.size() + ASMWORK.ASMRANK;
  for (const int p : ASMWORK.ASMPHL) {
    const PhaseRange& range = PHRANGE[p];
    for (const int j : range.all()) {
      SPREVIV[j] = 0;
      // What an equilibrium left without an amount is left to the revivals.
      const bool takesAmount =
          enteredOnCarriedRows(j) && (SPAMT[j] > 0 || amounts != BasisAmounts::lastEquilibrium);
      SPAMT[j] = takesAmount ? boundedAmount(j, amountsOfSearch) : 0;
    }
    // The defect compound starts a calculation at its ideal composition: n2 / n1 = r / (1 - r). Later
    // it keeps the composition that the passes or a stability test gave it: its defects can take it far
    // from r, and moved back to r it holds amounts that the balance cannot keep, so that the passes
    // drive it out again.
    const double r = BDEFHDR[p].idealFraction;
    if (amounts == BasisAmounts::calculationStart && PHEXCESS[p] == ExcessModel::binaryDefect &&
        range.all().size() >= 2 && r >= 0 && r < 1) {
      SPAMT[range.first + 1] = SPAMT[range.first] * r / (1 - r);
    }
    PHUPDT(p);
  }
  for (const int j : ASMWORK.ASMSPL) {
    if (SPAMT[j] == tiny) SPAMT[j] = BAMTMIN;
    SPAMT[j] = boundedAmount(j, amountsOfSearch);
  }
}

/// The smallest over the rows 1 to `rank` of the largest amount, at least `floor`, that carries the row
/// in the assemblage. The rank is a constant, so that the loop over the rows of a formula unrolls.
template <int rank>
double smallestCarrier(double floor) {
  PerComponent<double> largest{};
  for (int k = 1; k <= rank; ++k) largest[k] = floor;
  const auto consider = [&](int j) {
    if (!(SPAMT[j] > floor)) return;  // no amount above the floor: it raises none of the largest
    for (int k = 1; k <= rank; ++k) {
      if (STOICH[j][k] > 0) largest[k] = std::max(largest[k], SPAMT[j]);
    }
  };
  for (const int p : ASMWORK.ASMPHL) {
    for (const int j : PHRANGE[p].all()) consider(j);
  }
  for (const int j : ASMWORK.ASMSPL) consider(j);
  double smallest = BAMTMAX;
  for (int k = 1; k <= rank; ++k) smallest = std::min(smallest, largest[k]);
  return smallest;
}

}  // namespace

bool BASRED(BasisAmounts amounts) {
  SPFREE.fill(false);
  for (const int j : constituents()) SPDELTA[j] = LNACT[j] = 0;
  int nr = NROW;
  if (!checkRows(nr)) return false;
  collectColumns();
  if (!formBasis(nr)) return false;
  formCandidateGroups();
  setThreshold(amounts);
  setStartAmounts(amounts);
  return true;
}

void BASCHG() {
  const int rank = ASMWORK.ASMRANK;
  STOICHSV.STOICH = STOICH;
  STOICHSV.BAMT = BAMT;
  PerComponent<int> references = BASISC;
  for (const int k : Range{ROWFIRST, rank}) references[k] = COLLIST[k];
  transformBasis(references, rank, NROW);

  const Range amountRows{ROWFIRST, NROW};
  for (const int k : amountRows) {
    double b = 0;
    for (const int l : amountRows) {
      if (BASISC[l] > 0) b = SUBCUT(b, -BASAMT[l] * STOICH[BASISC[l]][k], amountCut);
    }
    BAMT[k] = b;
  }
  // A free row that keeps an amount cannot be carried: the basis stays as it was.
  if (anyOf(Range{rank + 1, NROW}, [](int k) { return BAMT[k] != 0; })) {
    STOICH = STOICHSV.STOICH;
    BAMT = STOICHSV.BAMT;
    ASMWORK.ASMRANK = 0;
  }
}

void STOITRF(int referenceRows, int rows) { transformBasis(BASISC, referenceRows, rows); }

void ROWSWAP(int row, int other) {
  if (row == other) return;
  std::swap(BAMT[row], BAMT[other]);
  std::swap(STOICHSV.BAMT[row], STOICHSV.BAMT[other]);
  for (const int j : allNames()) {
    std::swap(STOICH[j][row], STOICH[j][other]);
    std::swap(STOICHSV.STOICH[j][row], STOICHSV.STOICH[j][other]);
  }
}

double AMINTHR(double floor) {
  // The smallest of the largest amounts that carry each fixed row, and a small share of it.
  double threshold = negligibleShare * withConstantRows(ASMWORK.ASMRANK, [floor](auto rank) {
                       return smallestCarrier<rank>(floor);
                     });

  // Models that hold constituents at very small amounts on purpose, and a gap whose other copy is
  // present, need the threshold below those amounts.
  const auto refine = [](int p) {
    return specialModelClass(p) || (NGAPCPY(p) > 0 && PHAMT[GAPCOPY1(p)] > 0);
  };
  if (!anyOf(ASMWORK.ASMPHL, refine)) return threshold;
  for (const int p : ASMWORK.ASMPHL) {
    const Range all = PHRANGE[p].all();
    if (!anyOf(all, [&](int j) { return SPAMT[j] >= 1e-3 * threshold; })) continue;
    const bool special = specialModelClass(p);
    for (const int j : all) {
      const double n = SPAMT[j];
      const double low = special ? 0 : 1e-12 * threshold;
      if (n > low && n < threshold) threshold = std::max(negligibleShare * floor, n);
    }
  }
  return threshold;
}

}  // namespace phasica
