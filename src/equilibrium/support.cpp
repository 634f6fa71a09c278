// The small steps around a minimisation: which components cannot be balanced, which constituents start
// dormant, clearing the results, the amounts and potentials of a basis, and the order of gap copies.
//
// A basis is one reference constituent c(i) per amount row i. Its amounts n solve the mass balance
//   sum_i a(c(i), k) n_i = b_k          for every amount row k,
// and the component potentials pi (over RT) make each reference constituent lie on the tangent plane,
//   sum_k a(c(i), k) pi_k = mu(c(i))/RT  for every amount row i,
// with the potentials of the rows fixed by a condition known beforehand.
#include "equilibrium/support.h"

#include <cmath>

#include "base/elimination.h"
#include "base/numeric.h"
#include "equilibrium/preparation.h"
#include "equilibrium/results.h"
#include "frame/call.h"
#include "frame/units.h"
#include "models/magnetic.h"
#include "models/site_fractions.h"
#include "models/solution_phase.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

void setStatus(int name, WorkingStatus status) {
  SPWST[name] = status;
  SPFREE[name] = false;
}

bool takesPart(int name) { return SPWST[name] != WorkingStatus::excluded; }

// ---- Rows that cannot be balanced

/// A row without amount whose reference constituent is chosen or still to be chosen.
bool emptyRow(int k) { return BASISC[k] != 0 && BAMT[k] == 0; }

/// Whether the constituents that the predicate selects have coefficients of one sign on row k (true
/// when none has a coefficient there).
template <class Selected>
bool oneSign(int k, Selected selected) {
  bool positive = false;
  bool negative = false;
  for (const int j : constituents()) {
    if (!selected(j) || STOICH[j][k] == 0) continue;
    (STOICH[j][k] > 0 ? positive : negative) = true;
  }
  return !(positive && negative);
}

/// The taking-part constituents with a coefficient on row k all lie in one phase (the compounds counting
/// as one): a phase of both signs can balance the row by itself.
bool carriedByOnePhase(int k) {
  int phase = 0;
  for (const int j : constituents()) {
    if (!takesPart(j) || STOICH[j][k] == 0) continue;
    if (phase != 0 && SPPHASE[j] != phase) return false;
    phase = SPPHASE[j];
  }
  return true;
}

/// The first row of zero amount that no positive amounts can leave at zero: either all its
/// constituents have one sign, or its entered ones, spread over several phases, do; 0 when none is.
int unbalancedRow() {
  const Range rows{ROWFIRST, NROW};
  for (const int k : rows) {
    if (emptyRow(k) && oneSign(k, takesPart)) return k;
  }
  for (const int k : rows.descending()) {
    if (!emptyRow(k) || carriedByOnePhase(k)) continue;
    if (oneSign(k, [](int j) { return takesPart(j) && isEntered(j); })) return k;
  }
  return 0;
}

// ---- Statuses

/// Whether a constituent touches an amount row whose reference constituent satisfies the predicate.
template <class RowWanted>
bool touchesAmountRow(int j, RowWanted wanted) {
  return anyOf(amountRows(), [&](int k) { return STOICH[j][k] != 0 && wanted(BASISC[k]); });
}

// ---- The start estimate

/// Sums of phase amounts cancel to exactly 0 within this ratio.
constexpr double amountCancellation = 1e10;

bool isGasConstituent(int c) { return hasGas() && c >= 1 && c <= NSPEC && SPPHASE[c] == gasPhase; }

bool isMixtureConstituent(int c) { return c >= 1 && mixtureConstituents().contains(c); }

/// The reference constituents' amounts give the start amounts of their mixtures, and their fractions
/// in them; a mixture of two or more reference constituents, or with fraction bounds, is evaluated there.
void startMixtures(const PerComponent<double>& amounts) {
  for (const int j : constituents()) XFRAC[j] = 0;
  PerMixture<int> references{};
  for (const int p : mixturePhases()) PHAMT[p] = 0;
  for (const int i : amountRows()) {
    const int c = BASISC[i];
    if (isMixtureConstituent(c) && amounts[i] > 0) {
      PHAMT[SPPHASE[c]] = SUBCUT(PHAMT[SPPHASE[c]], -amounts[i], amountCancellation);
    }
  }
  for (const int i : amountRows()) {
    const int c = BASISC[i];
    if (isMixtureConstituent(c) && amounts[i] > 0) {
      ++references[SPPHASE[c]];
      XFRAC[c] = amounts[i] / PHAMT[SPPHASE[c]];
    }
    if (c >= 1) MURT[c] = GRT[c];
  }
  for (const int p : mixturePhases()) {
    if (references[p] > 1 || (references[p] == 1 && NLFLAG[p])) SOLNEVAL(p, SolutionMode::withPairs);
  }
}

/// mu/RT of the reference constituent of a potential row: its G/RT and the condition's term; for a gas
/// the condition's activity is a partial pressure in the caller's unit.
double fixedPotential(int k) {
  const int c = BASISC[k];
  double pi = activityReference(c) + BAMT[k];
  if (isGasConstituent(c)) pi -= std::log(CECTRL.P * UFACTOR(Dimension::pressure, Direction::toCaller));
  return pi;
}

/// The linear system of the basis amounts or of the potentials: a row and a column per component.
LinearSystem<maxComponents> BASISSYS;

// ---- Order of gap copies

/// Stability values of absent copies within this of 0 are alike: both copies sit on the tangent plane.
constexpr double marginalStability = 1e-7;

bool marginal(double stability) { return -marginalStability <= stability && stability < marginalStability; }

/// Two absent copies that are both on the tangent plane: the one richer in p's first constituent of
/// non-zero fraction comes first.
bool richerLater(int p, int q) {
  const int J = firstOf(PHRANGE[p].all(), [](int j) { return XFRAC[j] != 0; });
  return J != 0 && XFRAC[J] > XFRAC[counterpart(J, q)];
}

/// Whether the later copy p should stand before the earlier copy q.
bool laterComesFirst(int p, int q) {
  if (PHAMT[q] > PHAMT[p]) return false;
  if (PHAMT[q] == 0 && PHAMT[p] == 0 && marginal(PHSTAB[p]) && marginal(PHSTAB[q]) && PHWST[p] == PHWST[q]) {
    return richerLater(p, q);
  }
  return PHSSUM[q] < PHSSUM[p] || PHAMT[q] < PHAMT[p];
}

}  // namespace

bool EQREDUC(Reduction use) {
  // Each row found loses its reference constituent and is not found again.
  for (int round = 0; round < maxComponents + 1; ++round) {
    const int k = unbalancedRow();
    if (k == 0) return false;
    if (use != Reduction::excludeUnbalanced) {
      for (const int name : allNames()) {
        if (takesPart(name)) setStatus(name, WorkingStatus::entered);
      }
      return true;
    }
    BASISC[k] = 0;
    for (const int name : allNames()) {
      if (STOICH[name][k] != 0) setStatus(name, WorkingStatus::excluded);
    }
    PHNOTES(false);
  }
  return false;
}

void SPSTATUS(int first, int last) {
  const Range range{first, last};
  for (const int j : range) {
    if (!takesPart(j)) continue;
    setStatus(j, SPCHAR[j] == EntryStatus::dormant ? WorkingStatus::dormant : WorkingStatus::active);
  }
  const auto active = [](int j) { return SPWST[j] >= WorkingStatus::active; };
  if (!isCompound(first)) {
    // A mixture none of whose active constituents carries an amount can only be tested, not formed.
    const bool carriesAmount = anyOf(range, [&](int j) {
      return active(j) && touchesAmountRow(j, [](int reference) { return reference != 0; });
    });
    if (carriesAmount) return;
    for (const int j : range) {
      if (active(j)) setStatus(j, WorkingStatus::dormant);
    }
    return;
  }
  for (const int j : range) {
    if (active(j) && !touchesAmountRow(j, [](int reference) { return reference == -1; })) {
      setStatus(j, WorkingStatus::dormant);
    }
  }
}

void EQCLEAR() {
  for (const int j : constituents()) {
    ACTIV[j] = LNACT[j] = XFRAC[j] = SPAMT[j] = 0;
    PROPVEC[j] = {};
  }
  if (mixtureConstituents().empty()) return;
  for (const int p : mixturePhases()) {
    PHSSUM[p] = 0;
    if (MODELCD[p].startsWith("QUSL") || MODELCD[p].startsWith("SUB")) SITEFRY(p, SiteFractionStep::clear);
    PHMOLAR[p] = {};
  }
}

void clearResults() {
  // Whole records: a read calls this while the dimensions are those of the system it replaces.
  clear(ACTIV, LNACT, XFRAC, SPAMT, PROPVEC, PHSSUM, SITEFR, SITEEQF, PHMOLAR, PHAMT, EXTPROP);
  for (MixtureResults& results : PHRES) results = {.composition = {}, .Eh = notAvailable, .pH = notAvailable};
  PHPROPS.fill({.density = notAvailable, .expansivity = 0, .bulkModulus = 0, .Cv = 0, .grueneisen = 0});
  condensedDensity = notAvailable;
  CECTRL.resultVolume = 0;
  PENDINGWORK = nullptr;
  PROPLOST = false;
}

bool BASMAT() {
  LinearSystem<maxComponents>& system = BASISSYS;
  const Range rows{ROWFIRST, NROW};
  for (const int i : rows) {
    const int c = BASISC[i];
    system.b[i] = BAMT[i];
    for (const int k : rows) system.A[k][i] = c >= 1 ? STOICH[c][k] : 0;
  }
  const LinearSolution<maxComponents> solution = GAUSSOLV(system, ROWFIRST, NROW, NROW);
  for (const int i : rows) PIVEC[i] = solution.x[i];
  return !solution.singular;
}

void EQSTART(const PerComponent<double>& amounts) {
  if (mixtureConstituents().empty()) {
    for (const int j : constituents()) MURT[j] = GRT[j];
  } else {
    startMixtures(amounts);
  }
  LinearSystem<maxComponents>& system = BASISSYS;
  for (const int k : potentialRows()) PIVEC[k] = fixedPotential(k);
  for (const int i : amountRows()) {
    const int c = BASISC[i];
    double rightHandSide = c >= 1 ? MURT[c] : 0;
    for (const int k : potentialRows()) rightHandSide -= (c >= 1 ? STOICH[c][k] : 0) * PIVEC[k];
    system.b[i] = rightHandSide;
    for (const int k : amountRows()) system.A[i][k] = c >= 1 ? STOICH[c][k] : 0;
  }
  const LinearSolution<maxComponents> solution = GAUSSOLV(system, NPOTC + 1, NROW, NROW);
  for (const int k : amountRows()) PIVEC[k] = solution.x[k];
}

void GAPORD() {
  for (const int p : mixturePhases()) {
    PHSSUMSV[p] = PHSSUM[p];
    // A copy that is mostly vacancies is ordered as if it had no stability of its own.
    if (NGAPCPY(p) > 0 && MODELCD[p].startsWith("SUB") && VACPHASE(p)) PHSSUM[p] = 0;
  }
  for (const int p : mixturePhases()) {
    for (const int q : GAPCOPY[p]) {
      // The exchange carries the stability values with the rest of the copies' data.
      if (q < p && laterComesFirst(p, q)) PHSWAP(p, q);
    }
  }
  for (const int p : mixturePhases()) PHSSUM[p] = PHSSUMSV[p];
}

}  // namespace phasica
