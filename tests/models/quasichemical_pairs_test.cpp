// The quasichemical pair models against what can be worked out by hand: the pair-exchange equilibrium of
// a binary in closed form, and of the eight species of a strongly ordered liquid whose solve has to
// exchange unlike pairs into its basis; the potentials of QSOL's attached constituents on both sides of
// the composition at which its cations change the mixing of the second sublattice; the fraction bound of
// a QUAS phase in the engine's modes; and the pairs of a QUAS species whose like pairs are absent.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/bonds.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr double ln2 = 0.693147180559945;

/// The fraction of the unlike pairs of a binary with equivalent fractions Y1, Y2 whose pair-exchange
/// reaction has the energy V (over RT): x12^2 / (x11 x22) = 4 exp(-V) with x11 = Y1 - x12/2 and
/// x22 = Y2 - x12/2 (Pelton and Blander, Metall. Trans. B 17 (1986) 805).
double unlikePairs(double Y1, double Y2, double V) {
  return 4 * Y1 * Y2 / (1 + std::sqrt(1 + 4 * Y1 * Y2 * (std::exp(V) - 1)));
}

/// Loads the file at T and gives the phase its species fractions x.
int phaseAt(std::string_view file, std::string_view phase, double T, const std::vector<double>& x) {
  loadSystem(file);
  setConditions(T, 1.0);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phaseNamed(phase);
  if (p == 0) return 0;
  for (const int J : PHRANGE[p].all()) XFRAC[J] = 0;
  for (std::size_t j = 0; j < x.size(); ++j) XFRAC[PHRANGE[p].first + static_cast<int>(j)] = x[j];
  return p;
}

TEST(PairModels, ABinaryReachesThePairExchangeEquilibrium) {
  // NaCl-KCl with its composition-independent term alone: V = L/RT of the pair. The species' potentials
  // are mu_a = G_a + ln x_a + z_a ln(x_aa / Y_a^2), Y_a = z_a x_a / sum z x.
  for (const double xNa : {0.02, 0.3, 0.5, 0.85}) {
    SCOPED_TRACE(xNa);
    const int p = phaseAt("tests/data/files/na-k-cl-quas.dat", "LIQUID", 1100, {xNa, 1 - xNa});
    ASSERT_GT(p, 0);
    const int m2 = 1 + XSTERMS[p][1].XSCOUNT;
    XSTERMS[p][m2].XSTYPE = 0;  // the list ends after the first term
    const double V = XSVAL[p][1];
    const int a = PHRANGE[p].first;
    const int b = a + 1;
    const double x[] = {xNa, 1 - xNa};
    const double za = SPWEIGHT[a];
    const double zb = SPWEIGHT[b];
    const double Ya = za * x[0] / (za * x[0] + zb * x[1]);
    const double Yb = 1 - Ya;
    const double x12 = unlikePairs(Ya, Yb, V);
    SOLNEVAL(p, SolutionMode::withIdeal);
    EXPECT_NEAR(MURT[a], GRT[a] + std::log(x[0]) + za * std::log((Ya - x12 / 2) / (Ya * Ya)), 1e-9);
    EXPECT_NEAR(MURT[b], GRT[b] + std::log(x[1]) + zb * std::log((Yb - x12 / 2) / (Yb * Yb)), 1e-9);
  }
}

// ---- Many species

/// The fraction of the pair of constituents a and b among those of the phase's last evaluation.
double storedPair(int p, int a, int b) {
  for (const Bond& bond : BONDWK.pairs[p]) {
    if ((bond.first == a && bond.second == b) || (bond.first == b && bond.second == a)) return bond.fraction;
  }
  return 0;
}

/// The pair distribution of a Q phase whose terms are constant binary ones, as the phase's last evaluation
/// left it at the fractions x of its species, is their equilibrium: the pairs of each species hold its
/// equivalent fraction, x_aa + sum_b x_ab / 2 = Y_a = z_a x_a / sum z x; every unlike pair obeys the
/// pair-exchange reaction x_ab^2 / (x_aa x_bb) = 4 exp(-V_ab), V_ab = L/RT of its term; and each species
/// has mu_a = G_a + ln x_a + z_a ln(x_aa / Y_a^2).
void expectPairEquilibrium(int p, const std::vector<double>& x) {
  const int first = PHRANGE[p].first;
  const int n = static_cast<int>(x.size());
  const auto at = [first](int k) { return first + k; };
  std::vector<std::vector<double>> V(x.size(), std::vector<double>(x.size(), 0.0));
  for (const int m : firstSlots(XSTERMS[p])) {
    const ExcessSlot& term = XSTERMS[p][m];
    ASSERT_EQ(term.order(), 2);
    ASSERT_EQ(term.XSIDX[3], 0);
    ASSERT_EQ(term.XSIDX[4], 0);
    const auto a = static_cast<std::size_t>(term.XSIDX[1] - 1);
    const auto b = static_cast<std::size_t>(term.XSIDX[2] - 1);
    V[a][b] = V[b][a] = XSVAL[p][m];
  }
  double sum = 0;
  for (int k = 0; k < n; ++k) sum += SPWEIGHT[at(k)] * x[static_cast<std::size_t>(k)];
  for (int a = 0; a < n; ++a) {
    SCOPED_TRACE(SPNAME[at(a)].name());
    const auto i = static_cast<std::size_t>(a);
    const double Y = SPWEIGHT[at(a)] * x[i] / sum;
    const double like = storedPair(p, at(a), at(a));
    double held = like;
    for (int b = 0; b < n; ++b) {
      if (b == a) continue;
      const double unlike = storedPair(p, at(a), at(b));
      held += unlike / 2;
      if (b < a) continue;
      const double lnK = std::log(unlike * unlike / (like * storedPair(p, at(b), at(b))));
      EXPECT_NEAR(lnK, std::log(4.0) - V[i][static_cast<std::size_t>(b)], 1e-9) << SPNAME[at(b)].name();
    }
    EXPECT_NEAR(held, Y, 1e-12 * Y);
    EXPECT_NEAR(MURT[at(a)], GRT[at(a)] + std::log(x[i]) + SPWEIGHT[at(a)] * std::log(like / (Y * Y)), 1e-9);
  }
}

/// The ordered liquid: species A1, B1, ..., A4, B4 of one weight, whose pairs across the groups A and B
/// have the energy -665 kJ/mol and those within a group +166 kJ/mol (at 1000 K about -80 RT and +20 RT).
constexpr std::string_view orderedLiquid = "tests/data/files/ab-pairs-qmix.dat";

std::vector<double> normalised(std::vector<double> n) {
  double N = 0;
  for (const double v : n) N += v;
  for (double& v : n) v /= N;
  return n;
}

TEST(PairModels, ABasisOfUnlikePairsGivesPotentialsFromWhichThePairsReachTheirEquilibrium) {
  // Starting from the like pairs, the solve takes unlike pairs into its basis; the potentials of a basis
  // come from its own pairs, ln y = sum_q c_q u_q - E, a row for each basis pair (not a column: the
  // species of an unlike pair are two). From the potentials of the transposed system the amounts do not
  // reach their equilibrium in the passes there are.
  const std::vector<double> x = normalised({0.1, 0.1, 0.5, 0.5, 0.002, 0.02, 2, 0.05});
  const int p = phaseAt(orderedLiquid, "LIQUID", 1000, x);
  ASSERT_GT(p, 0);
  SOLNEVAL(p, SolutionMode::withPairs);
  expectPairEquilibrium(p, x);
}

TEST(PairModels, AfterItsLastExchangeTheBasisGivesTheStartingAmounts) {
  // Here the basis search ends on its limit of 15 exchanges; the amounts start from the basis it ended
  // with, not from those of the evaluation before, which was at another composition.
  const std::vector<double> x = normalised({5, 1, 0.001, 1, 2, 1, 0.05, 0.5});
  const int p = phaseAt(orderedLiquid, "LIQUID", 1000, std::vector<double>(8, 0.125));
  ASSERT_GT(p, 0);
  SOLNEVAL(p, SolutionMode::withPairs);
  for (std::size_t k = 0; k < x.size(); ++k) XFRAC[PHRANGE[p].first + static_cast<int>(k)] = x[k];
  SOLNEVAL(p, SolutionMode::withPairs);
  expectPairEquilibrium(p, x);
}

// ---- QUAS in the engine's modes

TEST(PairModels, AnUnlikePairKeepsTheEnergySlopesOfASpeciesWithoutLikePairs) {
  // The unlike pair ab takes the mean of the potentials of aa and bb, the slopes of the pair energies
  // included; when x_aa is 0 the potentials of the other constituents are their limits as x_aa goes to 0.
  constexpr double T = 1400;
  std::vector<std::vector<double>> potentials;
  for (const double xCu : {1e-14, 0.0}) {
    const int p =
        phaseAt("tests/data/files/cu-ag-au-quas.dat", "LIQUID", T, {xCu, 0.25, 0.15, 0.2, 0.1, 0.1});
    ASSERT_GT(p, 0);
    SOLNEVAL(p, SolutionMode::withPairs);
    potentials.emplace_back();
    for (const int J : PHRANGE[p].all()) potentials.back().push_back(MURT[J]);
  }
  for (std::size_t j = 1; j < potentials[0].size(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(potentials[1][j], potentials[0][j], 1e-9);
  }
}

}  // namespace
}  // namespace phasica::test
