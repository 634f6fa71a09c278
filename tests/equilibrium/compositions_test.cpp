// The totals of a mixture from its amounts, the pressure at a given volume, and the composition of a
// mixture at given component potentials: against the closed form of an ideal mixture, and against the
// tangent-plane condition mu_i/RT - sum_j pi_j a_ij = -ln S of a Redlich-Kister liquid.
#include "equilibrium/minimiser/compositions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "engine_fixture.h"
#include "equilibrium/minimiser/stability.h"
#include "models/component_potentials.h"
#include "models/property_driver.h"
#include "support/host.h"

namespace phasica::test {
namespace {

/// Potentials at which an ideal gas of c-h-o would hold a mol of H2, b of H2O and c of CO.
std::array<double, 3> potentialsFor(double a, double b, double c) {
  const double pH = (GRT[cho::H2] + std::log(a)) / 2;
  const double pO = GRT[cho::H2O] + std::log(b) - 2 * pH;
  const double pC = GRT[cho::CO] + std::log(c) - pO;
  return {pC, pH, pO};
}

struct IdealCase {
  double T;
  double a, b, c;
  bool hydrogenAbsent;
};

TEST(Compositions, IdealMixtureTakesTheClosedFormAtGivenPotentials) {
  const IdealCase cases[] = {
      {1500, 0.5, 0.4, 0.3, false},  // supersaturated
      {1500, 0.2, 0.1, 0.2, false},  // undersaturated
      {1000, 0.5, 0.4, 0.3, false},
      {1500, 0.5, 0.4, 0.9, true},  // the constituents of hydrogen take no part
  };
  for (const auto& [T, a, b, c, hydrogenAbsent] : cases) {
    SCOPED_TRACE(testing::Message() << "T " << T << ", " << a << " " << b << " " << c);
    prepareEngine("data/c-h-o.dat", T, 1);
    const std::array<double, 3> pi = potentialsFor(a, b, c);
    for (const int j : upTo(3)) PIVEC[j] = pi[j - 1];
    if (hydrogenAbsent) PIVEC[2] = absentPotential;
    ASMPHLAT(1) = cho::gas;

    SOLCOMP(1, 1, CompositionUse::allRowCandidates, 3);

    // n_i = exp(sum_j pi_j a_ij - G_i/RT), x_i = n_i / S
    std::vector<double> n(25, 0.0);
    double S = 0;
    for (const int i : upTo(24)) {
      if (hydrogenAbsent && cho::formula[i][1] != 0) continue;
      n[i] = std::exp(cho::potentialSum(i, pi) - GRT[i]);
      S += n[i];
    }
    EXPECT_NEAR(PHSSUM[cho::gas], S, 1e-8 * S);
    EXPECT_NEAR(PHDRIVE[cho::gas], S > 1 ? std::log(S) : 0.0, 1e-8);
    for (const int i : upTo(24)) EXPECT_NEAR(XFRAC[i], n[i] / S, 1e-7 * n[i] / S + 1e-15) << i;
  }
}

TEST(Compositions, RedlichKisterLiquidMeetsTheTangentPlane) {
  // pb-sn.dat: LIQUID of Pb and Sn with L0 = 5125 + 1.46424 T and L1 = 293.82 J/mol in
  // G_ex = x1 x2 (L0 + L1 (x1 - x2)), so that
  //   mu1_ex = x2^2 (L0 + L1 (3 x1 - x2)),  mu2_ex = x1^2 (L0 - L1 (3 x2 - x1)).
  const double T = 600;
  struct Activities {
    double Pb, Sn;
  };
  for (const auto [aPb, aSn] : {Activities{0.7, 0.7}, Activities{0.3, 0.4}, Activities{0.95, 0.05}}) {
    SCOPED_TRACE(testing::Message() << aPb << " " << aSn);
    prepareEngine("data/pb-sn.dat", T, 1);
    const int liquid = phaseNamed("LIQUID");
    const int Pb = PHRANGE[liquid].first, Sn = Pb + 1;
    PIVEC[1] = GRT[Pb] + std::log(aPb);
    PIVEC[2] = GRT[Sn] + std::log(aSn);
    ASMPHLAT(1) = liquid;

    SOLCOMP(1, 1, CompositionUse::allRowCandidates, 2);

    const double RT = R * T, L0 = 5125 + 1.46424 * T, L1 = 293.82;
    const double x1 = XFRAC[Pb], x2 = XFRAC[Sn], S = PHSSUM[liquid];
    EXPECT_NEAR(x1 + x2, 1, 1e-12);
    const double mu1 = GRT[Pb] + std::log(x1) + x2 * x2 * (L0 + L1 * (3 * x1 - x2)) / RT;
    const double mu2 = GRT[Sn] + std::log(x2) + x1 * x1 * (L0 - L1 * (3 * x2 - x1)) / RT;
    EXPECT_NEAR(mu1 - PIVEC[1], -std::log(S), 1e-7);
    EXPECT_NEAR(mu2 - PIVEC[2], -std::log(S), 1e-7);
    EXPECT_NEAR(PHDRIVE[liquid], S > 1 ? std::log(S) : 0.0, 1e-12);
  }
}

/// pb-sn.dat with L0 = 15132.41 + 1.56312 T J/mol in its fcc, G_ex = L0 x1 x2: two wells below 789 K.
std::string withTwoWellFcc() {
  std::string contents = contentsOf(repositoryFile("data/pb-sn.dat"));
  const std::size_t at = contents.find("  5132.41  1.56312");
  EXPECT_NE(at, std::string::npos);
  contents.insert(at + 2, "1");
  return contents;
}

TEST(Compositions, ACandidateWithTwoWellsIsFoundSupersaturatedInEither) {
  const double T = 400;
  const TemporaryFile file{withTwoWellFcc()};
  struct Case {
    double aPb, aSn;  ///< activities against the fcc of the pure metals
    double startSn;   ///< x(Sn) of the trial composition left by an earlier test; 0: none
    double wellSn;    ///< the side of the supersaturated well
  };
  const Case cases[] = {
      {1.05, 0.9, 0.99, 0.01},  // a start in the unsaturated well on the Sn side
      {0.9, 1.05, 0.01, 0.99},
      {1.05, 0.9, 0, 0.01},  // the ideal start
      {0.9, 1.05, 0, 0.99},
      {0.95, 0.9, 0.99, 0.01},  // unsaturated everywhere: the higher of the two local sums
  };
  for (const auto [aPb, aSn, startSn, wellSn] : cases) {
    SCOPED_TRACE(testing::Message() << aPb << " " << aSn << " from " << startSn);
    prepareEngine(file.path(), T, 1);
    const int fcc = phaseNamed("FCC_A1");
    const int Pb = PHRANGE[fcc].first, Sn = Pb + 1;
    PIVEC[1] = GRT[Pb] + std::log(aPb);
    PIVEC[2] = GRT[Sn] + std::log(aSn);
    SPTRIAL[Pb] = 1 - startSn, SPTRIAL[Sn] = startSn;
    ASMPHLAT(1) = fcc;

    SOLCOMP(1, 1, CompositionUse::fixedRowCandidates, 2);

    // The distance of the regular solution from the tangent plane, d(x) = sum_i x_i (mu_i/RT - pi_i);
    // at its lowest point, where mu_i/RT - pi_i = d for both, the trial sum is exp(-d).
    const double W = (15132.41 + 1.56312 * T) / (R * T);
    const auto distance = [&, aPb = aPb, aSn = aSn](double x) {
      return (1 - x) * (std::log((1 - x) / aPb) + W * x * x) +
             x * (std::log(x / aSn) + W * (1 - x) * (1 - x));
    };
    double lo = wellSn < 0.5 ? 1e-9 : 0.5, hi = wellSn < 0.5 ? 0.5 : 1 - 1e-9;
    for (int k = 0; k < 200; ++k) {  // golden section over the half that holds the well
      const double a = hi - 0.618033988749895 * (hi - lo), b = lo + 0.618033988749895 * (hi - lo);
      if (distance(a) < distance(b)) {
        hi = b;
      } else {
        lo = a;
      }
    }
    const double dmin = distance(0.5 * (lo + hi));
    EXPECT_NEAR(XFRAC[Sn], 0.5 * (lo + hi), 1e-6);
    EXPECT_NEAR(PHSSUM[fcc], std::exp(-dmin), 1e-7);
    EXPECT_NEAR(PHDRIVE[fcc], dmin < 0 ? -dmin : 0.0, 1e-7);
  }
}

TEST(Compositions, AnEquilibriumLeavesNeitherWellOfTheFccBelowItsPotentials) {
  // At 350 K and x(Sn) = 0.8 the Pb-rich well of the two-well fcc lies 0.6 RT below the potentials of
  // liquid and bct, whose equilibrium a descent into its Sn-rich well accepted.
  const double T = 350, xSn = 0.8;
  const TemporaryFile file{withTwoWellFcc()};
  prepareEngine(file.path(), T, 1);
  const int fcc = phaseNamed("FCC_A1");
  const double GPb = GRT[PHRANGE[fcc].first], GSn = GRT[PHRANGE[fcc].first + 1];
  int32_t numcon = 0;
  const int32_t none = 0, Pb = 1, Sn = 2;
  require(QXTQSETC, "T", none, none, T, &numcon);
  require(QXTQSETC, "P", none, none, 1.0, &numcon);
  require(QXTQSETC, "IA", none, Pb, 1 - xSn, &numcon);
  require(QXTQSETC, "IA", none, Sn, xSn, &numcon);
  const double values[2] = {0, 0};
  require(QXTQCE, " ", none, none, values);
  double muPb = 0, muSn = 0;
  require(QXTQGETR, "MU", none, Pb, &muPb);
  require(QXTQGETR, "MU", none, Sn, &muSn);

  const double W = (15132.41 + 1.56312 * T) / (R * T), RT = R * T;
  double lowest = 1e300;
  for (int k = 1; k < 100000; ++k) {
    const double x = k / 100000.0;
    const double g = (1 - x) * GPb + x * GSn + (1 - x) * std::log(1 - x) + x * std::log(x) + W * x * (1 - x);
    lowest = std::min(lowest, g - (1 - x) * muPb / RT - x * muSn / RT);
  }
  EXPECT_GT(lowest, -1e-6);
}

TEST(Compositions, PhaseTotalsFollowTheAmounts) {
  prepareEngine("data/c-h-o.dat", 1200, 2);
  SPAMT[cho::CO] = 0.75, SPAMT[cho::CO2] = 0.25, SPAMT[cho::H2O] = 1.5;
  PHUPDT(cho::gas);
  EXPECT_DOUBLE_EQ(PHAMT[cho::gas], 2.5);
  const double x[] = {0.3, 0.1, 0.6};
  const int species[] = {cho::CO, cho::CO2, cho::H2O};
  for (const int k : {0, 1, 2}) {
    EXPECT_DOUBLE_EQ(XFRAC[species[k]], x[k]);
    EXPECT_NEAR(MURT[species[k]], GRT[species[k]] + std::log(x[k]), 1e-12);  // ideal gas
  }
  EXPECT_EQ(XFRAC[cho::H2], 0);
  EXPECT_EQ(CECTRL.P, 2);  // no volume condition
}

/// c-h-o.dat with a molar volume of 5.298 cm3/mol for graphite (type code 5: volume class 2).
std::string withGraphiteVolume() {
  std::string contents = contentsOf(repositoryFile("data/c-h-o.dat"));
  const std::size_t at = contents.find(" C(graphite)\n  4 ");
  const std::size_t water = contents.find(" H2O(liq)");
  EXPECT_NE(at, std::string::npos);
  contents.replace(at + 15, 1, "5");
  contents.insert(water, "  5.298\n");
  return contents;
}

TEST(Compositions, PressureAtAGivenVolumeFillsTheRoomThatTheCondensedPhasesLeave) {
  const double T = 1000, P0 = 1, gasAmount = 2, graphiteAmount = 100;
  const TemporaryFile file{withGraphiteVolume()};
  struct Case {
    double room;  ///< dm3 beside the graphite
    bool flagged;
  };
  for (const auto [room, flagged] : {Case{50, false}, Case{0, true}, Case{-0.2, true}}) {
    SCOPED_TRACE(room);
    prepareEngine(file.path(), T, P0);
    ASSERT_TRUE(PROPDRV(PropertyMode::all, cho::graphite, cho::graphite, PhaseEvaluation::standardStates));
    // The volume of the phases other than the gas, as the property totals form it.
    const double condensed = CECTRL.RT * graphiteAmount * PROPVEC[cho::graphite].V;
    ASSERT_NEAR(condensed, graphiteAmount * 5.298e-3, 1e-9);
    CECTRL.resultVolume = condensed;
    CECTRL.fixedVolume = condensed + room;
    SPAMT[cho::graphite] = graphiteAmount;
    SPAMT[cho::CO] = SPAMT[cho::CO2] = gasAmount / 2;
    // The state of a pass of the minimiser, which the pressure update leaves alone.
    NPOTC = 1, PIVEC[1] = -11, PIVEC[2] = -12, PIVEC[3] = -13;
    PHCL2.clear();
    PHCL2.add({cho::CO, 1});
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    const PerName<double> standardStates = GRT;

    PHUPDT(cho::gas);

    // P = 0.01 RT n_gas / (V - V_other), bar; a room that is not positive is flagged and made positive.
    const double expected = room == 0 ? P0 : std::abs(0.01 * CECTRL.RT * gasAmount / room);
    EXPECT_NEAR(CECTRL.P, expected, 1e-12 * expected);
    EXPECT_EQ(STPFLAG, flagged ? 1 : 0);
    EXPECT_EQ(PSAVE, P0);
    EXPECT_EQ(TPREF.P, P0);
    for (const int i : upTo(NSPEC)) EXPECT_EQ(GRT[i], standardStates[i]) << i;  // at the pressure in use
    EXPECT_EQ(NPOTC, 1);
    EXPECT_EQ(PIVEC[1], -11);
    EXPECT_EQ(PIVEC[3], -13);
    ASSERT_EQ(PHCL2.size(), 1);
    EXPECT_EQ(PHCL2[1].constituent, cho::CO);
    EXPECT_EQ(SPAMT[cho::graphite], graphiteAmount);
    EXPECT_DOUBLE_EQ(XFRAC[cho::CO], 0.5);
  }
}

}  // namespace
}  // namespace phasica::test
