// The penalty of the fraction bounds against its closed form W (2 u ln u - u^2 + 1), whose potentials
// are the slopes of n G_b by the amounts; and the equivalent fractions of a quadruplet phase, whose
// ratio carries the pairs' share of every species over to the quadruplets' values.
#include "models/fraction_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "models/solution_phase.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

constexpr int p = 2;  ///< the one mixture, behind an empty gas slot
using Values = std::vector<double>;

Range group() { return PHRANGE[p].unmarked(); }
int position(int J) { return J - PHRANGE[p].offset(); }

/// The bound energy of fractions x: W (2 u ln u - u^2 + 1) for every bound that x passes, with
/// u = (1 - x_j)/(1 - b) above an upper bound b and u = x_j/b below a lower bound b.
double boundEnergy(const Values& x, const Values& bounds, double W) {
  double G = 0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double b = bounds[j];
    double u = 1;
    if (b > 0 && x[j] > b) u = (1 - x[j]) / (1 - b);
    if (b < 0 && x[j] < -b) u = x[j] / -b;
    G += W * (2 * u * std::log(u) - u * u + 1);
  }
  return G;
}

/// d(N G_b(n/N))/dn_j by central differences, with each amount counted `weights[j]` times.
Values slopesOfBoundEnergy(const Values& n, const Values& bounds, double W, const Values& weights) {
  const auto whole = [&](const Values& amounts) {
    double N = 0;
    for (std::size_t j = 0; j < amounts.size(); ++j) N += weights[j] * amounts[j];
    Values x(amounts.size());
    for (std::size_t j = 0; j < amounts.size(); ++j) x[j] = weights[j] * amounts[j] / N;
    return N * boundEnergy(x, bounds, W);
  };
  constexpr double h = 1e-6;
  Values slopes(n.size());
  for (std::size_t k = 0; k < n.size(); ++k) {
    Values up = n, down = n;
    up[k] += h;
    down[k] -= h;
    slopes[k] = (whole(up) - whole(down)) / (2 * h);
  }
  return slopes;
}

/// Gives the phase its bounds and fractions, and MURT values that the penalty must add to.
void setBounds(const Values& bounds, double W, const Values& x) {
  for (const int J : group()) {
    NLVAL[J] = {.bound = bounds[position(J) - 1], .energy = 0};
    NLBOUND[J] = W;
    XFRAC[J] = x[position(J) - 1];
    MURT[J] = 0.25 * position(J);
  }
  NLFLAG[p] = true;
}

TEST(FractionBounds, PenaltyPotentialsAreTheSlopesOfTheBoundEnergy) {
  constexpr double W = 2.5;
  const struct {
    std::string what;
    Values bounds;  ///< positive: upper; negative: minus a lower one; 0: none
    Values x;
  } cases[] = {
      {"inside both bounds", {0.6, -0.1, 0}, {0.3, 0.5, 0.2}},
      {"exactly at an upper bound", {0.3, 0, 0}, {0.3, 0.5, 0.2}},
      {"above an upper bound", {0.3, 0, 0}, {0.5, 0.3, 0.2}},
      {"far above an upper bound", {0.3, 0, 0}, {0.98, 0.01, 0.01}},
      {"below a lower bound", {0, -0.4, 0}, {0.6, 0.2, 0.2}},
      {"beyond two bounds at once", {0.2, -0.4, 0}, {0.45, 0.15, 0.4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startLibrary();
    load(oneMixture({"LIQUID", "RKMP", {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}, {"C", {0, 0, 1}}}, {}}));
    setBounds(c.bounds, W, c.x);
    FRACBND(p, SolutionMode::withIdeal);
    const Values slopes = slopesOfBoundEnergy(c.x, c.bounds, W, {1, 1, 1});
    for (const int J : group()) {
      EXPECT_NEAR(MURT[J] - 0.25 * position(J), slopes[position(J) - 1], 1e-7) << SPNAME[J].name();
    }
  }
}

TEST(FractionBounds, IonicLiquidCountsItsVacancyMembersByTheMeanCationCharge) {
  // (C1+,C2+2)(A-,Va): C1:Va and C2:Va count Q = sum_i z_i y_1i = 1.6 times. The penalty is that of the
  // working fractions x' = c x / s, s = sum c x, and an energy of the site fractions per formula unit,
  // the end-members' fractions being their products: the potentials that it adds sum to it,
  // sum_J x_J dmu_J = G_b(x'). Their slopes: tests/models/potentials_test.cpp.
  startLibrary();
  load(oneMixture({"IONIC_LIQ",
                   "SUBI",
                   {{"C1:A", {1, 1, 0}, ' ', {1, 1}},
                    {"C2:A", {0, 1, 1}, ' ', {2, 1}},
                    {"C1:Va", {1, 0, 0}, ' ', {1, 2}},
                    {"C2:Va", {0, 0, 1}, ' ', {2, 2}}},
                   {{"C1", "C2"}, {"A", "Va"}}}));
  VACIDX[p] = 2;
  VALENCE[p][1][1] = 1;
  VALENCE[p][1][2] = 2;
  VALENCE[p][2][1] = 1;
  const Values y1{0.4, 0.6};
  const Values y2{0.45, 0.55};
  const Values x{y1[0] * y2[0], y1[1] * y2[0], y1[0] * y2[1], y1[1] * y2[1]};
  constexpr double Q = 1.6;
  const Values bounds{0, 0, 0, 0.3};
  constexpr double W = 1.5;
  const auto potentials = [&](bool bounded) {
    setBounds(bounds, W, x);
    NLFLAG[p] = bounded;
    SOLNEVAL(p, SolutionMode::withPairs);
    Values mu;
    for (const int J : group()) mu.push_back(MURT[J]);
    return mu;
  };
  const Values free = potentials(false);
  const Values withBound = potentials(true);
  EXPECT_NEAR(SITENUM[p][2], Q, 1e-15);

  const Values counts{1, 1, Q, Q};
  double s = 0;
  for (std::size_t j = 0; j < x.size(); ++j) s += counts[j] * x[j];
  Values working(x.size());
  for (std::size_t j = 0; j < x.size(); ++j) working[j] = counts[j] * x[j] / s;
  ASSERT_GT(working[3], bounds[3]);
  double sum = 0;
  for (std::size_t j = 0; j < x.size(); ++j) sum += x[j] * (withBound[j] - free[j]);
  const double Gb = boundEnergy(working, bounds, W);
  EXPECT_NEAR(sum, Gb, 1e-12);  // a difference of potentials of order 1
}

// ---- Equivalent fractions

/// The matte of the test data: Cu2S and FeS, and the quadruplet CuFe/S2 behind them.
int loadMatte() {
  loadSystem("tests/data/files/cu-fe-s-subg.dat");
  return firstOf(mixturePhases(), [](int q) { return PHEXCESS[q] == ExcessModel::quadruplet; });
}

/// The site fractions of a quadruplet phase: each species counted 1/Z at every position that holds it.
void quadrupletSiteFractions(int q) {
  for (const int L : upTo(2)) {
    double sum = 0;
    for (const int s : speciesOn(q, L)) SITEFR[q][L][s] = 0;
    for (const int J : PHRANGE[q].all()) {
      for (const int m : {2 * L - 1, 2 * L}) {
        SITEFR[q][L][QUADSP[J][m]] += XFRAC[J] / QUADZ[J][m];
        sum += XFRAC[J] / QUADZ[J][m];
      }
    }
    for (const int s : speciesOn(q, L)) SITEFR[q][L][s] /= sum;
  }
}

TEST(EquivalentFractions, RatioCarriesThePairsShareOfEverySpeciesToTheQuadruplets) {
  // The ratio is found on the first species that the pairs hold; it must hold for every species:
  // rho sum_c W_c q_c(m) = sum_J x_J sum_k [species k of J is m]/Z_k(J).
  const Values compositions[] = {{0.5, 0.3, 0.2}, {0.1, 0.6, 0.3}, {0, 1, 0}};
  for (const Values& x : compositions) {
    SCOPED_TRACE(x[0]);
    const int q = loadMatte();
    ASSERT_EQ(NCONST(q), 3);
    for (const int J : PHRANGE[q].all()) XFRAC[J] = x[J - PHRANGE[q].first];
    quadrupletSiteFractions(q);
    PerConstituent<double> W{};
    const double rho = EQVFRAC(q, W, XFRAC);

    double sum = 0;
    for (const int c : PHRANGE[q].unmarked()) sum += W[c];
    EXPECT_NEAR(sum, 1, 1e-14);
    for (const int m : upTo(NSLCON[q][1] + NSLCON[q][2])) {
      double pairs = 0;
      for (const int c : PHRANGE[q].unmarked()) {
        if (QUADNUM[c][1] == m) pairs += W[c] * SLCOEF[c][1];
        if (QUADNUM[c][3] == m) pairs += W[c] * SLCOEF[c][2];
      }
      double quadruplets = 0;
      for (const int J : PHRANGE[q].all()) {
        for (const int k : upTo(4)) {
          if (QUADNUM[J][k] == m) quadruplets += XFRAC[J] / QUADZ[J][k];
        }
      }
      EXPECT_NEAR(rho * pairs, quadruplets, 1e-12) << "species " << m;
    }
  }
}

TEST(EquivalentFractions, PairsThatHoldNoSpeciesGiveNoRatio) {
  const struct {
    std::string what;
    void (*spoil)(int q);
    bool noFractions;  ///< and no equivalent fractions either
  } cases[] = {
      {"no site fractions", [](int q) { SITEFR[q] = {}; }, true},
      // The search for a species ends with the species of the phase.
      {"species numbers outside the phase",
       [](int q) {
         for (const int c : PHRANGE[q].unmarked()) QUADNUM[c] = {0, 0, 0, 0};
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int q = loadMatte();
    for (const int J : PHRANGE[q].all()) XFRAC[J] = 1.0 / 3;
    quadrupletSiteFractions(q);
    c.spoil(q);
    PerConstituent<double> W{};
    EXPECT_EQ(EQVFRAC(q, W, XFRAC), 0);
    if (c.noFractions) {
      for (const int J : PHRANGE[q].unmarked()) EXPECT_EQ(W[J], 0);
    }
  }
}

}  // namespace
}  // namespace phasica::test
