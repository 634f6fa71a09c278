// A penalty that keeps the mole fraction of a constituent within the bound of its name line, and the
// equivalent fractions of the pairs of a quadruplet phase.
//
// Beyond its bound a constituent's fraction raises the phase's energy by W (2 u ln u - u^2 + 1), where u
// runs from 1 at the bound to 0 at the far end of the range: for an upper bound b, u = (1 - x_j)/(1 - b);
// for a lower bound b, u = x_j/b. The term and its slope vanish at the bound, and it grows to W.
#include "models/fraction_bounds.h"

#include <cmath>

#include "base/numeric.h"
#include "models/partials.h"
#include "models/solutions/quasichemical_pairs.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The term W (2 u ln u - u^2 + 1), and its slope by u.
struct Penalty {
  double value;
  double slope;
};

Penalty penalty(double u, double W) {
  const double l = u > 0 ? std::log(u) : 0.0;
  return {.value = W * ((2 * l - u) * u + 1), .slope = 2 * W * (l - u + 1)};
}

/// The ionic liquid: the slopes of the penalty by the site fractions y, from its slopes D by the
/// working fractions x'_J = u_J / s, u_J = w_J y_1(J) y_2(J), s = sum_J u_J, where w_J is the mean cation
/// charge Q = sum_i z_i y_1i for a vacancy end-member and 1 for the others:
///   dG/dy = (1/s) sum_J (D_J - sum_K D_K x'_K) du_J/dy.
/// An energy of the site fractions gives potentials that the liquid's compositions, the products of its
/// site fractions, can satisfy; the slopes by x' taken as the potentials of the end-members could not.
PerSpecies<double> ionicSiteSlopes(int p, const PerConstituent<double>& D, const PerConstituent<double>& x,
                                   double s) {
  const Range group = PHRANGE[p].unmarked();
  const double Q = SITENUM[p][2];
  double mean = 0;
  for (const int J : group) mean += D[J] * x[J];
  PerSpecies<double> slopes{};
  for (const int J : group) {
    const int cation = SLSPEC[J][1];
    const int anion = SLSPEC[J][2];
    const bool vacancy = anion == VACIDX[p];
    const double w = vacancy ? Q : 1;
    const double d = (D[J] - mean) / s;
    slopes[1][cation] += d * w * SITEFR[p][2][anion];
    slopes[2][anion] += d * w * SITEFR[p][1][cation];
    if (!vacancy) continue;
    const double product = SITEFR[p][1][cation] * SITEFR[p][2][anion];
    for (const int i : speciesOn(p, 1)) slopes[1][i] += d * product * VALENCE[p][1][i];
  }
  return slopes;
}

}  // namespace

void FRACBND(int phase, SolutionMode mode) {
  if (PHEXCESS[phase] == ExcessModel::quadruplet) return;
  const Range group = PHRANGE[phase].unmarked();

  // The working fractions. An ionic liquid counts its vacancy's end-members by the mean cation charge
  // that scales them, and a QUAS phase in the pair modes its species by the pairs that hold them.
  PerConstituent<double> x{};
  double scale = 1;
  for (const int j : group) x[j] = XFRAC[j];
  const bool pairConstituents = mode >= SolutionMode::withPairs && MODELCD[phase].is("QUAS");
  if (pairConstituents) {
    PAIRCOMP(PairCount::species, phase, x);
    scale = ARRSUM(group, x);
    if (scale == 0) return;
    for (const int j : group) x[j] /= scale;
  } else if (PHEXCESS[phase] == ExcessModel::ionicLiquid && VACIDX[phase] > 0) {
    for (const int j : group) {
      if (XFRAC[j] > 0 && SLSPEC[j][2] == VACIDX[phase]) {
        x[j] = PHWORK[phase].stoichiometry * XFRAC[j];
        scale += x[j] - XFRAC[j];
      }
    }
    for (const int j : group) x[j] /= scale;
  }

  // The penalties of the bounds that are passed, and their slopes by the working fractions.
  PerConstituent<double> slope{};
  double Gb = 0;
  for (const int j : group) {
    const double b = NLVAL[j].bound;
    const double W = NLBOUND[j];
    if (b > 0 && b < 1 && x[j] > b) {
      const double f = 1 / (1 - b);
      double others = 0;
      for (const int i : group) {
        if (i != j) others += x[i];
      }
      const Penalty term = penalty(f * others, W);
      for (const int i : group) {
        if (i != j && x[i] > 0) slope[i] += f * term.slope;
      }
      Gb += term.value;
    } else if (b < 0 && x[j] > 0 && x[j] < -b) {
      const double f = -1 / b;
      const Penalty term = penalty(f * x[j], W);
      slope[j] += f * term.slope;
      Gb += term.value;
    }
  }
  if (Gb == 0) return;
  if (PHEXCESS[phase] == ExcessModel::ionicLiquid) {
    addIonicPotentials(phase, Gb, ionicSiteSlopes(phase, slope, x, scale));
    return;
  }

  double q = Gb;
  for (const int i : group) q -= slope[i] * x[i];
  PerConstituent<double> E{};
  for (const int j : group) E[j] = q + slope[j];
  if (pairConstituents) {
    // A species' term counts per equivalent; a pair takes the mean of its two members'.
    for (const int j : group) E[j] /= SPWEIGHT[j];
    const PhaseRange& range = PHRANGE[phase];
    int pair = range.lastInUse;
    for (const int a : group) {
      for (const int b : Range{a + 1, group.last}) {
        if (pair < range.last) E[++pair] = (E[a] + E[b]) / 2;
      }
    }
  }
  for (const int j : PHRANGE[phase].all()) {
    if (SPFLAG[j]) MURT[j] += E[j] / scale;
  }
}

double EQVFRAC(int phase, PerConstituent<double>& W, const PerName<double>& Y) {
  const PhaseRange& range = PHRANGE[phase];
  const Range pairs = range.unmarked();
  double sum = 0;
  for (const int c : pairs) {
    const int a = SLSPEC[c][1];
    const int x = SLSPEC[c][2];
    W[c] = VALENCE[phase][2][x] * SITEFR[phase][1][a] * SITEFR[phase][2][x] / SLCOEF[c][1];
    sum += W[c];
  }
  if (sum == 0) return 0;
  for (const int c : pairs) W[c] /= sum;

  // The first species, counted over both sublattices, that the pairs hold. Species numbers that match
  // none of the phase's species give no ratio.
  const int species = NSLCON[phase][1] + NSLCON[phase][2];
  int m = 0;
  double held = 0;
  while (held == 0 && m < species) {
    ++m;
    for (const int c : pairs) {
      if (QUADNUM[c][1] == m) {
        held += W[c] * SLCOEF[c][1];
      } else if (QUADNUM[c][3] == m) {
        held += W[c] * SLCOEF[c][2];
      }
    }
  }
  if (held == 0) return 0;

  // The same species in the values Y of all the quadruplets, each position counting 1/Z.
  double total = 0;
  for (const int c : range.all()) {
    if (!SPFLAG[c]) continue;
    for (const int k : upTo(4)) {
      if (QUADNUM[c][k] == m) total += Y[c] / QUADZ[c][k];
    }
  }
  return total / held;
}

}  // namespace phasica
