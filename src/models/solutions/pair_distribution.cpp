// Solves the pair equilibria as a small ideal mixture, by the element-potential method. In an ordered melt
// the amounts differ by many powers of ten, so the balances are first rewritten in a basis of the most
// abundant pairs; then the rare ones, which decide the potentials, are not lost in rounding.
#include "models/solutions/pair_distribution.h"

#include <cmath>
#include <numbers>

#include "base/elimination.h"
#include "base/numeric.h"
#include "base/step_control.h"
#include "base/step_limit.h"

namespace phasica {
namespace {

constexpr double leastAmount = 1e-60;
constexpr double logLeastAmount = -138.15510557964274;
constexpr double tolerance = 1e-12;
constexpr int mostExchanges = 15;
constexpr int mostPasses = 100;
constexpr int mostRevivals = 2;
constexpr double largestStepRatio = 32;

using Pair = PairDistribution::Pair;
using Vector = PerConstituent<double>;
using Basis = PerConstituent<int>;  ///< a pair for each position

/// What the solver keeps during one call; too large for the stack.
struct {
  Basis QPBASIS;
  Vector QPHALF;                          ///< amount of each basis pair, were there no others
  Vector QPU;                             ///< potential of each basis pair, ln y + E
  PerConstituent<Vector> speciesInBasis;  ///< one end of a species, as a sum of basis pairs
  List<Basis, mostExchanges + 1> QPSIG;   ///< the bases taken so far
  Array<double, maxSpeciesPairs> QPDEL;   ///< ln y of a pair, less what the potentials ask for
  Array<int, maxSpeciesPairs> QPSTAT;     ///< how often it has been brought back from 0
  LinearSystem<maxConstituents> system;
} QPWORK;

/// How much of the basis pair at a position a pair is made of.
double coefficient(const Pair& pair, int position) {
  return QPWORK.speciesInBasis[pair.a][position] + QPWORK.speciesInBasis[pair.b][position];
}

/// ln y of a pair by the present potentials.
double QPAIRROW(const Pair& pair, Range positions) {
  return sumOf(positions, [&](int q) { return QPWORK.QPU[q] * coefficient(pair, q); }) - pair.E;
}

/// The amounts of the basis pairs that have the given ends of each species.
LinearSolution<maxConstituents> inBasis(const PairDistribution& d, const Basis& basis, const Vector& ends) {
  auto& system = QPWORK.system;
  for (const int q : d.species) ARRSET(d.species, system.A[q], 0.0);
  for (const int position : d.species) {
    const Pair& pair = d.pairs[basis[position]];
    system.A[pair.a][position] += 1;
    system.A[pair.b][position] += 1;
  }
  system.b = ends;
  return GAUSSOLV(system, 1, d.species.last, d.species.last);
}

/// The amounts of the basis pairs by the species balances. An exact 0 comes back as `leastAmount`.
LinearSolution<maxConstituents> QPAIRJAC(const PairDistribution& d, const Basis& basis) {
  auto amounts = inBasis(d, basis, d.Y);
  for (const int q : d.species) {
    if (amounts.x[q] == 0) amounts.x[q] = leastAmount;
  }
  return amounts;
}

void takeBasis(const PairDistribution& d, const Basis& basis) {
  QPWORK.QPBASIS = basis;
  QPWORK.QPSIG.add(basis);
  QPWORK.QPHALF = QPAIRJAC(d, basis).x;
  for (const int q : d.species) {
    QPWORK.QPU[q] = std::log(QPWORK.QPHALF[q]) + d.pairs[basis[q]].E;
    Vector oneEnd{};
    oneEnd[q] = 1;
    QPWORK.speciesInBasis[q] = inBasis(d, basis, oneEnd).x;
  }
}

/// The pair of which the potentials ask most beyond what its species can supply; 0 if there is none.
int mostExcessivePair(const PairDistribution& d) {
  int worst = 0;
  double largest = tolerance;
  for (const int k : d.pairs.positions()) {
    if (anyOf(d.species, [&](int q) { return QPWORK.QPBASIS[q] == k; })) continue;
    const Pair& pair = d.pairs[k];
    const double supply = pair.a == pair.b ? d.Y[pair.a] / 2 : std::min(d.Y[pair.a], d.Y[pair.b]);
    const double excess = QPAIRROW(pair, d.species) - std::log(supply);
    if (excess > largest) {
      largest = excess;
      worst = k;
    }
  }
  return worst;
}

/// The position at which a pair can enter the basis with no amount turning negative; 0 if there is none.
/// One that leaves the pair itself no amount is the last resort.
int positionFor(const PairDistribution& d, int pair) {
  int fallback = 0;
  for (const int q : d.species) {
    Basis candidate = QPWORK.QPBASIS;
    candidate[q] = pair;
    if (QPWORK.QPSIG.contains(candidate)) continue;
    const auto amounts = QPAIRJAC(d, candidate);
    if (amounts.singular || anyOf(d.species, [&](int k) { return amounts.x[k] < leastAmount; })) continue;
    if (amounts.x[q] > leastAmount) return q;
    fallback = q;
  }
  return fallback;
}

void chooseBasis(const PairDistribution& d) {
  Basis basis{};
  for (const int q : d.species) basis[q] = d.likePair(q);
  QPWORK.QPSIG.clear();
  takeBasis(d, basis);
  while (!QPWORK.QPSIG.full()) {
    const int pair = mostExcessivePair(d);
    const int position = pair > 0 ? positionFor(d, pair) : 0;
    if (position == 0) return;
    basis[position] = pair;
    takeBasis(d, basis);
  }
}

double cutToZero(double y) { return y < leastAmount ? 0 : y; }

/// The other pairs start as the basis asks. When a basis pair has no amount, the melt is exactly
/// stoichiometric and its potential says nothing; then they grow from the least amount.
void estimateAmounts(PairDistribution& d) {
  const bool stoichiometric = anyOf(d.species, [](int q) { return QPWORK.QPHALF[q] == leastAmount; });
  for (Pair& pair : d.pairs) {
    pair.y = stoichiometric ? leastAmount : cutToZero(std::exp(std::min(QPAIRROW(pair, d.species), -0.5)));
  }
  for (const int q : d.species) {
    d.pairs[QPWORK.QPBASIS[q]].y = QPWORK.QPHALF[q];
    if (QPWORK.QPHALF[q] == leastAmount) QPWORK.QPHALF[q] = 0;
  }
  const double scale = 0.5 / sumOf(d.pairs, [](const Pair& pair) { return pair.y; });
  for (Pair& pair : d.pairs) pair.y *= scale;
}

/// The potentials with which the linearised amounts  y (1 - ln y + QPAIRROW)  meet the balances.
void solvePotentials(const PairDistribution& d) {
  auto& [A, b] = QPWORK.system;
  for (const int q : d.species) ARRSET(d.species, A[q], 0.0);
  b = QPWORK.QPHALF;
  for (const Pair& pair : d.pairs) {
    if (pair.y <= 0) continue;
    const double potential = std::log(pair.y) + pair.E;
    for (const int q : d.species) {
      const double share = coefficient(pair, q) * pair.y;
      if (share == 0) continue;
      b[q] += share * (potential - 1);
      for (const int other : d.species) A[q][other] += share * coefficient(pair, other);
    }
  }
  QPWORK.QPU = GAUSSOLV(QPWORK.system, 1, d.species.last, d.species.last).x;
}

/// Brings back the first pair that has fallen to 0 but is asked for again.
bool revivePair(PairDistribution& d) {
  const int k = firstOf(d.pairs.positions(), [&](int pair) {
    return d.pairs[pair].y == 0 && QPWORK.QPSTAT[pair] < mostRevivals &&
           QPAIRROW(d.pairs[pair], d.species) >= logLeastAmount;
  });
  if (k == 0) return false;
  d.pairs[k].y = leastAmount;
  ++QPWORK.QPSTAT[k];
  return true;
}

/// Takes one damped step. False once no amount has anything left to change.
bool stepAmounts(PairDistribution& d, StepControl& bounds) {
  StepLimit limit{tolerance};
  bool moving = false;
  for (const int k : d.pairs.positions()) {
    const Pair& pair = d.pairs[k];
    if (pair.y <= 0) continue;
    const double previous = QPWORK.QPDEL[k];
    QPWORK.QPDEL[k] = std::log(pair.y) - QPAIRROW(pair, d.species);
    if (std::abs(QPWORK.QPDEL[k]) <= tolerance) continue;
    moving = true;
    limit.STEPLIM(k, QPWORK.QPDEL[k], previous, bounds);
  }
  for (const int k : d.pairs.positions()) {
    d.pairs[k].y = cutToZero(d.pairs[k].y * (1 - limit.STPFAC * QPWORK.QPDEL[k]));
  }
  bounds.STEPCTL(limit.STPMAX, limit.STPMAXP, largestStepRatio);
  return moving;
}

}  // namespace

void PairDistribution::listPairs(int n) {
  species = upTo(n);
  pairs.clear();
  for (const int a : species) {
    for (const int b : Range{a + 1, n}) pairs.add({a, b, 0, 0});
  }
  for (const int q : species) pairs.add({q, q, std::numbers::ln2, 0});
}

void distributePairs(PairDistribution& d) {
  chooseBasis(d);
  estimateAmounts(d);
  ARRSET(d.pairs.positions(), QPWORK.QPDEL, 0.0);
  ARRSET(d.pairs.positions(), QPWORK.QPSTAT, 0);
  StepControl bounds{1};
  for (int pass = 1; pass <= mostPasses; ++pass) {
    solvePotentials(d);
    while (revivePair(d)) solvePotentials(d);
    if (!stepAmounts(d, bounds)) break;
  }
  for (const int q : d.species) d.logLike[q] = QPAIRROW(d.pairs[d.likePair(q)], d.species);
}

}  // namespace phasica
