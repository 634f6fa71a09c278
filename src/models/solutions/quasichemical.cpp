// The modified quasichemical model. Pelton and Blander, Metall. Trans. B 17 (1986) 805.
//
//   G/RT = sum_i n_i ln x_i + sum_i n_ii ln(X_ii / Y_i^2) + sum_i<j n_ij (ln(X_ij / 2 Y_i Y_j) + E_ij(Y))
//
// A mole of species i forms z_i moles of pairs (SPWEIGHT), Y are the equivalent fractions, and 2 E_ij is the
// energy of the exchange i-i + j-j = 2 i-j. The pair fractions X are either unknowns of the equilibrium
// calculation, as constituents of a QUAS phase, or found here for a given composition.
#include "models/solutions/quasichemical.h"

#include <cmath>
#include <numbers>

#include "base/numeric.h"
#include "models/solutions/extrapolation.h"
#include "models/solutions/minor_anions.h"
#include "models/solutions/pair_constituents.h"
#include "models/solutions/pair_distribution.h"
#include "records/bonds.h"
#include "records/model_state.h"

namespace phasica {
namespace {

PairDistribution distribution;  // too large for the stack; nothing in it outlives a call

Blend blendOf(int phase, const PerConstituent<double>& equivalents) {
  Blend blend{PHRANGE[phase].unmarked(), {}, {}};
  for (const int c : blend.ingredients) {
    blend.X[c] = equivalents[c];
    blend.group[c] = SLIDX[c][1];
  }
  normalise(blend.ingredients, blend.X);
  return blend;
}

/// Calls visit(a, b, E) for each term that adds E, with its slopes in Y, to the pair of the constituents a
/// and b, both present.
template <class Visit>
void QPAIRTRM(int phase, const Blend& blend, Visit visit) {
  for (const int m : firstSlots(XSTERMS[phase])) {
    if (XSTERMS[phase][m].order() < 2) continue;
    const Members members = membersOf(phase, m);
    if (members[1] == members[2] || anyOf(members, [&](int c) { return !(blend.X[c] > 0); })) continue;
    FractionSlopes E;
    XSTERM(phase, m, members, blend, TermForm::pairExchange, E);
    visit(members[1], members[2], E);
  }
}

/// The constituent of a QUAS phase that is the pair of two others.
int pairConstituent(int phase, int one, int other) {
  int found = 0;
  forEachUnlikePair(phase, [&](int pair, int a, int b) {
    if ((a == one && b == other) || (a == other && b == one)) found = pair;
  });
  return found;
}

/// The potentials per mole of pairs, at the pair fractions in XFRAC.
void potentialsOfPairs(int phase) {
  const Range species = PHRANGE[phase].unmarked();
  const Blend blend = blendOf(phase, equivalentsInPairs(phase));
  PerConstituent<double> x = PAIRCOMP(phase);
  normalise(species, x);

  // First what a pair owes to its two ends, then what is its own.
  for (const int c : species) {
    if (x[c] > 0) MURT[c] = std::log(x[c]) / SPWEIGHT[c] - 2 * std::log(blend.X[c]);
  }
  PerConstituent<double> energy{};
  QPAIRTRM(phase, blend, [&](int a, int b, const FractionSlopes& E) {
    const int pair = pairConstituent(phase, a, b);
    if (pair == 0) return;
    energy[pair] += E.value;
    for (const int c : species) MURT[c] += blend.X[c] > 0 ? XFRAC[pair] * E.by[c] : 0;
  });
  forEachUnlikePair(phase, [&](int pair, int a, int b) {
    if (XFRAC[pair] > 0) MURT[pair] = (MURT[a] + MURT[b]) / 2 + std::log(XFRAC[pair] / 2) + energy[pair];
  });
  for (const int c : species) MURT[c] += SAFELOG(XFRAC[c], 0);
}

void reportPairs(int phase, const PairSpecies& species) {
  auto& table = BONDWK.pairs[phase];
  table.clear();
  for (const auto& [a, b, E, y] : distribution.pairs) table.add({species.QPMEM[a], species.QPMEM[b], 2 * y});
}

}  // namespace

void setPairEnergies(int phase) {
  for (const int c : PHRANGE[phase].unmarked()) GRT[c] /= SPWEIGHT[c];
  forEachUnlikePair(phase, [](int pair, int a, int b) { GRT[pair] = (GRT[a] + GRT[b]) / 2; });
}

void PairSpecies::QPAIRADD(int constituent, double amount) {
  if (!(amount > traceInPairs && SPWEIGHT[constituent] > 0)) return;
  QPMEM.add(constituent);
  equivalents[constituent] = SPWEIGHT[constituent] * amount;
}

PerConstituent<double> QPAIRSOL(int phase, const PairSpecies& species, bool reported) {
  const Blend blend = blendOf(phase, species.equivalents);
  PerConstituent<int> QPPOS{};  // the number of a constituent among the species
  distribution.listPairs(species.QPMEM.size());
  for (const int q : distribution.species) {
    QPPOS[species.QPMEM[q]] = q;
    distribution.Y[q] = blend.X[species.QPMEM[q]];
  }
  const auto pairOf = [&](int a, int b) -> auto& {
    return distribution.pairs[distribution.unlikePair(QPPOS[a], QPPOS[b])];
  };
  QPAIRTRM(phase, blend, [&](int a, int b, const FractionSlopes& E) { pairOf(a, b).E += E.value; });
  distributePairs(distribution);
  if (reported) reportPairs(phase, species);

  // mu_i / z_i = ln(X_ii / Y_i^2) + sum X_jk dE_jk/dY_i
  PerConstituent<double> mu{};
  QPAIRTRM(phase, blend, [&](int a, int b, const FractionSlopes& E) {
    for (const int c : species.QPMEM) mu[c] += 2 * pairOf(a, b).y * E.by[c];
  });
  for (const int c : species.QPMEM) {
    const double logLikeFraction = distribution.logLike[QPPOS[c]] + std::numbers::ln2;
    mu[c] = SPWEIGHT[c] * (mu[c] + logLikeFraction - 2 * std::log(blend.X[c]));
  }
  return mu;
}

void QPAIRMOD(int phase, Evaluation mode) {
  if (evaluatedInPairs(phase, mode)) return potentialsOfPairs(phase);
  if (MODELCD[phase].is("QSOL")) return potentialsWithMinorAnions(phase, mode);

  const Range constituents = PHRANGE[phase].unmarked();
  PairSpecies species;
  for (const int c : constituents) species.QPAIRADD(c, XFRAC[c]);
  const PerConstituent<double> excess = QPAIRSOL(phase, species, false);
  for (const int c : constituents) MURT[c] = excess[c] + SAFELOG(XFRAC[c], 0);
}

}  // namespace phasica
