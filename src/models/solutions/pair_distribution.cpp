// The pair distribution of the quasichemical model (Pelton and Blander, Metall. Trans. B 17 (1986) 805;
// Pelton, Degterov, Eriksson, Robelin and Dessureault, Metall. Mater. Trans. B 31 (2000) 651). Species
// q with equivalent fractions X_q form pairs; at equilibrium every pair amount y satisfies
//   ln y_PI = sum_q c_PI,q u_q - E_PI
// with c the species in the pair, E its reduced energy (ln 2 for a like pair, the excess terms for an
// unlike one) and u a potential per species, under the balances sum_PI c_PI,q y_PI = X_q. For a binary
// this is the pair-exchange reaction x_ab^2 / (x_aa x_bb) = 4 exp(-2 E_ab), x = 2 y the pair fractions.
//
// The solve first finds a basis, a pair for each species whose amounts the balances fix while every
// other pair stays below what the species allow: it starts from the like pairs and brings in the pair
// that violates its bound most, as long as that helps and for at most 15 exchanges. The pairs are then
// expressed in the basis and their amounts are found by the element-potential method (W. B. White,
// S. M. Johnson and G. B. Dantzig, J. Chem. Phys. 28 (1958) 751) with a step that keeps each amount
// within the bounds of a step controller.
//
// A solve costs up to a hundred passes over n(n + 1)/2 pairs, and the minimiser may evaluate a phase
// many thousands of times. So every solve adds its cost to the minimiser's count of work, whose bound
// then holds the time of a calculation whatever its pair phases.
#include "models/solutions/pair_distribution.h"

#include <algorithm>
#include <cmath>

#include "base/elimination.h"
#include "base/numeric.h"
#include "base/step_control.h"
#include "models/solutions/extrapolation.h"
#include "records/bonds.h"
#include "records/engine.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

constexpr double ln2 = 0.693147180559945;
constexpr double smallestAmount = 1e-60;  ///< a pair amount below it is 0
constexpr double lnSmallestAmount = -138.15510557964274;
constexpr double violationTolerance = 1e-12;  ///< of the bound of a pair outside the basis
constexpr double residualTolerance = 1e-12;   ///< of ln y
constexpr int maxExchanges = 15;
constexpr int maxPasses = 100;
constexpr int maxReturns = 2;  ///< a vanished pair comes back at most this often
constexpr double largestStepRatio = 32;
constexpr double highestStartingLog = -0.5;  ///< a starting estimate of a pair outside the basis
/// The cost of a solve in multiply-adds, a logarithm counted as this many of them.
constexpr double logarithmCost = 20;
/// Multiply-adds to a unit of the minimiser's count of work (GMWORK): about the cost of one of its own
/// passes, so that the count stays a measure of time.
constexpr double operationsPerWorkUnit = 1000;

PairWork& W() { return QPWORK; }
PairNumbering numbering() { return {QPWORK.NQP}; }

/// The species balances and the potentials of a basis, in storage of their own: as many species as a
/// phase may have.
LinearSystem<maxPairSpecies> speciesSystem;
/// The Newton system: a potential per species and the change of the total.
LinearSystem<maxPairSpecies + 1> newtonSystem;

using Basis = Array<int, maxPairSpecies>;

/// What the running solve has done, to give its cost.
struct SolveCount {
  long linearSolves = 0;      ///< systems of the n species' balances or potentials
  long substitutions = 0;     ///< right-hand sides solved in an elimination made once
  long newtonSystems = 0;     ///< Newton systems built and solved
  long pairScans = 0;         ///< other passes over the pairs: residuals, violations, set-up, potentials
  double newtonSystemCost{};  ///< multiply-adds of one Newton system at the pairs' basis coefficients

  /// Its cost in units of the minimiser's work, for n species and `pairs` pairs, rounded up.
  long workUnits(int n, int pairs) const {
    const double cubic = n * n * n / 3.0;
    const double operations = static_cast<double>(linearSolves) * cubic +
                              static_cast<double>(substitutions) * n * n +
                              static_cast<double>(newtonSystems) * newtonSystemCost +
                              static_cast<double>(pairScans) * pairs * (n + logarithmCost);
    return static_cast<long>(std::ceil(operations / operationsPerWorkUnit));
  }
};
SolveCount solveCount;

/// ln of the pair amount that the present potentials give: sum_q c u_q - E.
double QPAIRROW(int PI) {
  const PairWork& w = W();
  double row = -w.QPE[PI];
  for (const int q : upTo(w.NQP)) row += w.QPU[q] * w.QPCOMP[PI][q];
  return row;
}

bool inBasis(int PI) {
  const PairWork& w = W();
  return anyOf(upTo(w.NQP), [&](int q) { return w.QPBASIS[q] == PI; });
}

/// QPAIRJAC: the amounts of the basis pairs from the species balances, sum_q c(basis q, r) h_q = X_r.
/// An amount that comes out exactly 0 is the smallest amount. False when the basis is singular.
bool solveBasisAmounts() {
  PairWork& w = W();
  const int n = w.NQP;
  for (const int r : upTo(n)) {
    speciesSystem.b[r] = w.X[r];
    for (const int q : upTo(n)) speciesSystem.A[r][q] = w.QPCOMP[w.QPBASIS[q]][r];
  }
  const auto solution = GAUSSOLV(speciesSystem, 1, n, n);
  ++solveCount.linearSolves;
  for (const int q : upTo(n)) w.QPHALF[q] = solution.x[q] == 0 ? smallestAmount : solution.x[q];
  return !solution.singular;
}

/// The potentials at which the basis pairs have their amounts: sum_q' c(basis q, q') u_q' =
/// ln h_q + E(basis q), each basis pair a row.
void solveBasisPotentials() {
  PairWork& w = W();
  const int n = w.NQP;
  for (const int q : upTo(n)) {
    const int PI = w.QPBASIS[q];
    speciesSystem.b[q] = std::log(w.QPHALF[q]) + w.QPE[PI];
    for (const int r : upTo(n)) speciesSystem.A[q][r] = w.QPCOMP[PI][r];
  }
  const auto solution = GAUSSOLV(speciesSystem, 1, n, n);
  ++solveCount.linearSolves;
  for (const int q : upTo(n)) w.QPU[q] = solution.x[q];
}

/// The pair outside the basis whose amount at the present potentials lies furthest above its bound;
/// 0 when none lies above it.
int mostViolatingPair() {
  const PairWork& w = W();
  ++solveCount.pairScans;
  int worst = 0;
  double largest = violationTolerance;
  for (const int PI : upTo(numbering().all())) {
    if (inBasis(PI)) continue;
    const double v = QPAIRROW(PI) - w.QPLIM[PI];
    if (v > largest) {
      largest = v;
      worst = PI;
    }
  }
  return worst;
}

/// Whether the basis with `PI` at position q gives the amounts of a basis: regular, and no amount below
/// the smallest. Leaves those amounts in QPHALF.
bool admits(int q, int PI, int& fallback) {
  PairWork& w = W();
  const int out = w.QPBASIS[q];
  w.QPBASIS[q] = PI;
  const bool regular = solveBasisAmounts();
  const bool positive = allOf(upTo(w.NQP), [&](int r) { return w.QPHALF[r] >= smallestAmount; });
  w.QPBASIS[q] = out;
  if (!regular || !positive) return false;
  if (w.QPHALF[q] > smallestAmount) return true;
  if (fallback == 0) fallback = q;
  return false;
}

bool sameBasis(const Basis& a, const Basis& b, int n) {
  return allOf(upTo(n), [&](int q) { return a[q] == b[q]; });
}

/// Exchanges pairs into the basis while one violates its bound, and leaves QPU (from the last basis)
/// and QPHALF of the basis that it ends with.
void chooseBasis() {
  PairWork& w = W();
  const int n = w.NQP;
  List<Basis, maxExchanges + 1> tried;
  tried.add(w.QPBASIS);
  for (int exchanges = 0;;) {
    solveBasisPotentials();
    const int PI = mostViolatingPair();
    // After the last exchange the amounts are those of the basis just solved.
    if (PI == 0 || exchanges == maxExchanges) return;
    ++exchanges;
    int accepted = 0;
    int fallback = 0;
    for (const int q : upTo(n)) {
      Basis candidate = w.QPBASIS;
      candidate[q] = PI;
      // From the third exchange on, a basis that was there before would start a cycle.
      const bool repeats =
          exchanges >= 3 && anyOf(tried, [&](const Basis& b) { return sameBasis(b, candidate, n); });
      if (!repeats && admits(q, PI, fallback)) {
        accepted = q;
        break;
      }
    }
    if (accepted == 0) accepted = fallback;
    if (accepted == 0) {
      static_cast<void>(solveBasisAmounts());
      return;
    }
    w.QPBASIS[accepted] = PI;
    static_cast<void>(solveBasisAmounts());
    tried.add(w.QPBASIS);
  }
}

/// The pair table as the species and their equivalent fractions give it, before any term.
void setUpPairs(int n) {
  PairWork& w = W();
  const PairNumbering pairs{n};
  for (const int q : upTo(n)) {
    w.QPLNX[q] = std::log(w.X[q]);
    w.equivalent[w.QPMEM[q]] = w.X[q];
    w.QPHALF[q] = w.X[q] / 2;
    w.QPBASIS[q] = pairs.like(q);
  }
  for (const int PI : upTo(pairs.all())) {
    for (const int q : upTo(n)) {
      w.QPCOMP[PI][q] = 0;
      w.QPDE[PI][q] = 0;
    }
  }
  for (const int a : upTo(n)) {
    for (const int b : Range{a + 1, n}) {
      const int PI = pairs.of(a, b);
      w.QPCOMP[PI][a] = w.QPCOMP[PI][b] = 1;
      w.QPE[PI] = 0;
      w.QPLIM[PI] = std::min(w.QPLNX[a], w.QPLNX[b]);
    }
    const int like = pairs.like(a);
    w.QPCOMP[like][a] = 2;
    w.QPE[like] = ln2;
    w.QPLIM[like] = w.QPLNX[a] - ln2;
  }
}

/// The excess terms of two or three members that are all species, each on the pair of its first two.
void addTerms(int p) {
  const PairWork& w = W();
  const int offset = PHRANGE[p].offset();
  forEachPairTerm(p, [&](int m) {
    const ExcessSlot& term = XSTERMS[p][m];
    const int n = term.order();
    if (n < 2 || n > maxTermIntegers) return;
    const bool allSpecies = allOf(upTo(n), [&](int k) {
      const int c = offset + term.XSIDX[k];
      return PHRANGE[p].unmarked().contains(c) && w.QPPOS[c] != 0;
    });
    if (allSpecies) QPAIRTRM(p, m, 0);
  });
}

/// Starting amounts: the basis pairs at theirs, the others at what the potentials of the basis give
/// them, below the largest estimate. False when a basis amount is too small for the estimates.
bool estimateAmounts(const Array<double, maxPairSpecies + 1>& potentials) {
  PairWork& w = W();
  const int n = w.NQP;
  const PairNumbering pairs{n};
  for (const int PI : upTo(pairs.all())) w.QPY[PI] = smallestAmount;
  for (const int q : upTo(n)) {
    w.QPY[w.QPBASIS[q]] = w.QPHALF[q];
    if (w.QPHALF[q] == smallestAmount) w.QPHALF[q] = 0;
  }
  if (anyOf(upTo(n), [&](int q) { return w.QPHALF[q] < smallestAmount; })) return false;
  w.QPU = potentials;
  for (const int PI : upTo(pairs.all())) {
    if (w.QPY[PI] == smallestAmount)
      w.QPY[PI] = std::exp(std::clamp(QPAIRROW(PI), logFloor, highestStartingLog));
  }
  for (const int PI : upTo(pairs.all())) {
    if (w.QPY[PI] < smallestAmount) w.QPY[PI] = 0;
  }
  return true;
}

/// The amounts to the sum 1/2, and every pair in the coefficients of the basis pairs.
void toBasisCoordinates() {
  PairWork& w = W();
  const int n = w.NQP;
  const PairNumbering pairs{n};
  const Range all = upTo(pairs.all());
  const double total = ARRSUM(all, w.QPY);
  if (total > 0) {
    for (const int PI : all) w.QPY[PI] *= 0.5 / total;
  }
  // Column q: the species of basis pair q. One elimination serves the right-hand side of every pair.
  auto& basis = speciesSystem.A;
  for (const int r : upTo(n)) {
    for (const int q : upTo(n)) basis[r][q] = w.QPCOMP[w.QPBASIS[q]][r];
  }
  const auto eliminated = GAUSELIM(basis, 1, n, n);
  ++solveCount.linearSolves;
  auto& b = speciesSystem.b;
  solveCount.newtonSystemCost = cube(n + 1) / 3.0;
  for (const int PI : all) {
    w.QPSTAT[PI] = 0;
    w.QPDEL[PI] = 0;
    for (const int r : upTo(n)) b[r] = w.QPCOMP[PI][r];
    const auto solution = GAUSBACK(basis, eliminated, b);
    ++solveCount.substitutions;
    double row = logarithmCost;
    for (const int q : upTo(n)) {
      w.QPCOMP[PI][q] = solution.x[q];
      if (solution.x[q] != 0) row += n - q + 2;
    }
    solveCount.newtonSystemCost += row;
  }
}

/// The Newton system of the present amounts, solved into QPU.
void solveNewtonSystem() {
  PairWork& w = W();
  const int n = w.NQP;
  const int total = n + 1;
  auto& A = newtonSystem.A;
  auto& b = newtonSystem.b;
  for (const int i : upTo(total)) {
    b[i] = 0;
    for (const int j : upTo(total)) A[i][j] = 0;
  }
  for (const int PI : upTo(numbering().all())) {
    const double y = w.QPY[PI];
    if (!(y > 0)) continue;
    const double g = std::log(y) + w.QPE[PI];
    b[total] += g * y;
    for (const int q : upTo(n)) {
      const double c = w.QPCOMP[PI][q];
      if (c == 0) continue;
      const double t = c * y;
      A[q][total] += t;
      b[q] += g * t;
      for (const int r : Range{q, n}) A[q][r] += t * w.QPCOMP[PI][r];
    }
  }
  for (const int q : upTo(n)) b[q] += w.QPHALF[q] - A[q][total];
  for (const int i : upTo(total)) {
    for (const int j : Range{i + 1, total}) A[j][i] = A[i][j];
  }
  const auto solution = GAUSSOLV(newtonSystem, 1, total, total);
  ++solveCount.newtonSystems;
  for (const int i : upTo(total)) w.QPU[i] = solution.x[i];
}

/// The first vanished pair that the potentials would give an amount again, and that has not come back
/// too often: it returns at the smallest amount. False when there is none.
bool bringBackVanishedPair() {
  PairWork& w = W();
  const int PI = firstOf(upTo(numbering().all()), [&](int k) {
    return w.QPY[k] == 0 && w.QPSTAT[k] != maxReturns && QPAIRROW(k) >= lnSmallestAmount;
  });
  if (PI == 0) return false;
  w.QPY[PI] = smallestAmount;
  ++w.QPSTAT[PI];
  return true;
}

/// Newton passes on the amounts until every residual of ln y is within the tolerance.
void iterateAmounts() {
  PairWork& w = W();
  const int n = w.NQP;
  const Range all = upTo(numbering().all());
  StepControl bounds{1.0};
  for (int pass = 1;; ++pass) {
    do {
      solveNewtonSystem();
    } while (bringBackVanishedPair());
    ++solveCount.pairScans;
    double step = 1;
    double largest = residualTolerance;
    double before = 0;  // the residual of the largest one in the pass before
    for (const int PI : all) {
      if (!(w.QPY[PI] > 0)) continue;
      const double previous = w.QPDEL[PI];
      const double residual = std::log(w.QPY[PI]) - QPAIRROW(PI) - w.QPU[n + 1];
      w.QPDEL[PI] = residual;
      if (std::abs(residual) > residualTolerance) {
        step = std::min(step, residual <= 0 ? bounds.R / -residual : bounds.OUT / residual);
      }
      if (std::abs(residual) >= std::abs(largest) && !(residual == largest && largest * previous <= 0)) {
        largest = residual;
        before = previous;
      }
    }
    for (const int PI : all) {
      w.QPY[PI] -= step * w.QPDEL[PI] * w.QPY[PI];
      if (w.QPY[PI] < smallestAmount) w.QPY[PI] = 0;
    }
    // The largest residual is the current step's, and the ratio the bound of its change.
    bounds.STEPCTL(largest, before, largestStepRatio);  // NOLINT(readability-suspicious-call-argument)
    if (pass > 1 && (pass >= maxPasses || before == 0)) return;
  }
}

/// z mu_q of every species: mu_q = ln(x_qq / X_q^2) + sum over the unlike pairs of x_PI dE_PI/dX_q.
void speciesPotentials() {
  const PairWork& w = W();
  const PairNumbering pairs = numbering();
  for (const int q : upTo(w.NQP)) {
    double mu = QPAIRROW(pairs.like(q)) - 2 * w.QPLNX[q] + ln2;
    for (const int PI : upTo(pairs.unlike())) mu += 2 * w.QPY[PI] * w.QPDE[PI][q];
    const int c = w.QPMEM[q];
    MURT[c] = SPWEIGHT[c] * mu;
  }
}

void storePairTable(int p) {
  const PairWork& w = W();
  const PairNumbering pairs = numbering();
  BondTable& table = BONDWK.pairs[p];
  table.clear();
  for (const int a : upTo(w.NQP)) {
    for (const int b : Range{a + 1, w.NQP}) table.add({w.QPMEM[a], w.QPMEM[b], 2 * w.QPY[pairs.of(a, b)]});
  }
  for (const int q : upTo(w.NQP)) table.add({w.QPMEM[q], w.QPMEM[q], 2 * w.QPY[pairs.like(q)]});
}

}  // namespace

void clearPairSpecies(int phase) {
  PairWork& w = W();
  w.NQP = 0;
  for (const int c : PHRANGE[phase].all()) {
    w.QPPOS[c] = 0;
    w.equivalent[c] = 0;
  }
}

bool QPAIRADD(int c, double weight) {
  PairWork& w = W();
  if (w.NQP == maxPairSpecies) return false;
  ++w.NQP;
  w.QPMEM[w.NQP] = c;
  w.QPPOS[c] = w.NQP;
  w.X[w.NQP] = SPWEIGHT[c] * weight;
  return true;
}

void QPAIRTRM(int p, int m, int offset) {
  PairWork& w = W();
  const ExcessSlot& term = XSTERMS[p][m];
  const int n = term.order();
  if (n < 2 || n > 3) return;  // the pair terms are binary or ternary
  const PhaseRange& range = PHRANGE[p];
  const Range ordinary = range.unmarked();
  for (const int k : upTo(n)) {
    const int c = range.offset() + term.XSIDX[k];
    if (!ordinary.contains(c) || w.equivalent[c] == 0) return;
    TRMMEM[k] = c;
  }
  const int a = w.QPPOS[TRMMEM[1]];
  const int b = w.QPPOS[TRMMEM[2]];
  if (a == 0 || b == 0 || a == b) return;

  // The kernel takes its fractions from GEXWORK: it sees the equivalent fractions of the species, 0 for
  // the other constituents.
  PerConstituent<double> kept{};
  for (const int c : ordinary) {
    kept[c] = GEXWORK[c];
    GEXWORK[c] = w.equivalent[c];
    XSGRP[c] = SLIDX[c][1];
    XSDX[c] = 0;
  }
  XSGINT = 0;
  for (const int k : upTo(n)) XSEFF[TRMMEM[k]] = GEXWORK[TRMMEM[k]];
  XSTERM(p, m, range.lastUnmarked, n, TermUse::pairs);
  for (const int c : ordinary) GEXWORK[c] = kept[c];

  const int PI = offset + PairNumbering{w.NQP}.of(a, b);
  for (const int q : upTo(w.NQP)) w.QPDE[PI][q] += XSDX[w.QPMEM[q]];
  w.QPE[PI] += XSGINT;
}

void QPAIRSOL(int p, SolutionMode mode, PairTable table) {
  PairWork& w = W();
  const int n = w.NQP;
  if (n > 1) {
    solveCount = {.pairScans = 3};  // setting up the pairs, their estimates and the potentials
    normalise(upTo(n), w.X);
    setUpPairs(n);
    addTerms(p);
    chooseBasis();
    const Array<double, maxPairSpecies + 1> potentials = w.QPU;
    static_cast<void>(estimateAmounts(potentials));
    toBasisCoordinates();
    iterateAmounts();
    speciesPotentials();
    GMWORK += solveCount.workUnits(n, numbering().all());
  } else if (n == 1) {
    // A lone species forms its like pairs only, and its potential has no pair term. Its table says so, in
    // place of the pairs of an earlier composition.
    w.QPY[PairNumbering{1}.like(1)] = 0.5;
  }
  if (mode >= SolutionMode::withPairs && table == PairTable::stored) storePairTable(p);
}

}  // namespace phasica
