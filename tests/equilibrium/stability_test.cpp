// The measures of stability (driving force, residual, atoms per formula unit) and the proposal of the
// phase that should enter a settled assemblage, on c-h-o.dat with potentials set by hand.
#include "equilibrium/minimiser/stability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/numeric.h"
#include "engine_fixture.h"

namespace phasica::test {
namespace {

constexpr std::array<double, 3> somePotentials{-20.5, -12.25, -30.125};

TEST(Stability, DrivingForceAndResidualAreTheDistanceFromTheTangentPlane) {
  prepareEngine("data/c-h-o.dat", 1500, 1);
  for (const int i : upTo(NSPEC)) MURT[i] = GRT[i] + 0.001 * i;
  struct Case {
    int constituent;
    int rows;  ///< of the residual
    bool oxygenAbsent;
    bool check;
  };
  const Case cases[] = {
      {cho::CO2, 3, false, true}, {cho::H2O, 3, false, true},
      {7, 3, false, true},  // 7: CH4
      {cho::CO2, 2, false, true}, {cho::water, 3, false, false},
      {cho::CO2, 3, true, false},  // without the scan an absent component counts as a potential of 1e-75
      {7, 3, true, true},          // CH4 has no oxygen: the scan passes it
      {cho::CO2, 2, true, true},   // the residual scans only its rows
  };
  for (const auto [i, rows, oxygenAbsent, check] : cases) {
    SCOPED_TRACE(testing::Message() << i << " rows " << rows << (oxygenAbsent ? " O absent" : ""));
    std::array<double, 3> pi = somePotentials;
    if (oxygenAbsent) pi[2] = absentPotential;
    for (const int j : upTo(3)) PIVEC[j] = pi[j - 1];
    std::array<double, 3> upToRows = pi;
    for (int j = rows; j < 3; ++j) upToRows[j] = 0;
    const bool hasOxygen = cho::formula[i][2] != 0;
    const double force = check && oxygenAbsent && hasOxygen ? logFloor : cho::potentialSum(i, pi) - GRT[i];
    const double residual =
        check && oxygenAbsent && hasOxygen && rows == 3 ? logFloor : cho::potentialSum(i, upToRows) - MURT[i];
    EXPECT_NEAR(DRIVFRC(check, i), force, 1e-12 * std::abs(GRT[i]));
    EXPECT_NEAR(EQRESID(check, rows, i), residual, 1e-12 * std::abs(GRT[i]));
  }
  // With the scan, a constituent of an absent component has no driving force at all.
  PIVEC[3] = absentPotential;
  EXPECT_EQ(DRIVFRC(true, cho::CO2), logFloor);
  EXPECT_EQ(DRIVFRC(true, cho::water), logFloor);
  EXPECT_EQ(EQRESID(true, 3, cho::H2O), logFloor);
  PIVEC[2] = absentPotential;
  EXPECT_EQ(DRIVFRC(true, 7), logFloor);
}

TEST(Stability, StabilitySumIsTheMeanNumberOfAtoms) {
  prepareEngine("data/c-h-o.dat", 1500, 1);
  XFRAC[cho::CO] = 0.5, XFRAC[cho::CO2] = 0.25, XFRAC[7] = 0.25;  // CH4
  EXPECT_NEAR(STABSUM(cho::gas), 0.5 * 2 + 0.25 * 3 + 0.25 * 5, 1e-14);
  prepareEngine("data/pb-sn.dat", 600, 1);
  const int liquid = phaseNamed("LIQUID");
  XFRAC[PHRANGE[liquid].first] = 0.3, XFRAC[PHRANGE[liquid].first + 1] = 0.7;
  EXPECT_NEAR(STABSUM(liquid), 1, 1e-14);
}

// ---- The proposal of a phase to enter

/// Potentials at which an ideal gas would hold a mol of H2, b of H2O and c of CO.
std::array<double, 3> potentialsFor(double a, double b, double c) {
  const double pH = (GRT[cho::H2] + std::log(a)) / 2;
  const double pO = GRT[cho::H2O] + std::log(b) - 2 * pH;
  const double pC = GRT[cho::CO] + std::log(c) - pO;
  return {pC, pH, pO};
}

/// Every row fixed by the assemblage (as by potential conditions), no phase in it, the gas the one
/// candidate mixture.
void settledAssemblage(const std::array<double, 3>& pi) {
  for (const int j : upTo(3)) PIVEC[j] = pi[j - 1];
  ASMWORK.ASMRANK = NROW;
  ROWFIRST = NROW + 1;
  ASMPHLAT(1) = cho::gas;
  CAND = {.CANDA = 1, .CANDB = 1, .CANDC = 1, .CANDD = 1};
}

struct Measures {
  double gas, graphite, water;
};

/// The closed forms: ln S per atom of the ideal gas, S = sum_i exp(s_i - G_i/RT), and the driving
/// forces per atom of the compounds.
Measures measuresAt(const std::array<double, 3>& pi) {
  double S = 0, atoms = 0;
  for (const int i : upTo(24)) {
    const double n = std::exp(cho::potentialSum(i, pi) - GRT[i]);
    S += n;
    atoms += n * cho::atoms(i);
  }
  return {.gas = std::log(S) / (atoms / S),
          .graphite = cho::potentialSum(cho::graphite, pi) - GRT[cho::graphite],
          .water = (cho::potentialSum(cho::water, pi) - GRT[cho::water]) / 3};
}

TEST(Stability, TheMostSupersaturatedPhasePerAtomIsProposed) {
  struct Case {
    double T;
    double a, b, c;  ///< of the potentials
    std::string_view winner;
  };
  const Case cases[] = {
      {1500, 0.6, 0.5, 0.3, "gas"},
      {1500, 0.3, 1e-4, 0.4, "graphite"},
      {350, 1e-3, 1.0, 1e-12, "water"},
      {1500, 0.2, 0.2, 0.05, "none"},
  };
  for (const auto& [T, a, b, c, winner] : cases) {
    SCOPED_TRACE(winner);
    prepareEngine("data/c-h-o.dat", T, 1);
    const std::array<double, 3> pi = potentialsFor(a, b, c);
    const Measures m = measuresAt(pi);
    const double best = std::max({m.gas, m.graphite, m.water});
    // The case is what it says.
    const std::string_view largest = best <= 1e-7         ? "none"
                                     : best == m.gas      ? "gas"
                                     : best == m.graphite ? "graphite"
                                                          : "water";
    ASSERT_EQ(largest, winner) << m.gas << " " << m.graphite << " " << m.water;
    settledAssemblage(pi);

    const IterationResult result = ASMITER();

    if (winner == "none") {
      EXPECT_EQ(result, IterationResult::goOn);
      EXPECT_EQ(GMMODE, 0);
      EXPECT_EQ(STEPREC.STPIDX, 0);
      for (const int j : upTo(3)) EXPECT_EQ(PIBOUND[j], pi[j - 1]);
      continue;
    }
    ASSERT_EQ(result, IterationResult::addPhase);
    const int expectedPhase = winner == "gas"        ? cho::gas
                              : winner == "graphite" ? phaseOfCompound(cho::graphite)
                                                     : phaseOfCompound(cho::water);
    EXPECT_EQ(STEPREC.STPIDX, expectedPhase);
    EXPECT_NEAR(STEPREC.STPMAX, best, 1e-7 * best);
    EXPECT_NEAR(SPTRIAL[cho::graphite], m.graphite, 1e-9 * std::abs(m.graphite));  // by position
    EXPECT_NEAR(SPTRIAL[cho::water], 3 * m.water, 1e-9 * std::abs(m.water));
  }
}

TEST(Stability, AnAssemblageWhoseAmountsStillMoveProposesNothing) {
  prepareEngine("data/c-h-o.dat", 1500, 1);
  settledAssemblage(potentialsFor(0.6, 0.5, 0.3));  // the gas would enter
  ASMWORK.ASMPHL.add(cho::gas);
  CAND = {.CANDA = 1, .CANDB = 1, .CANDC = 1, .CANDD = 1};  // no candidate beside it
  SPAMT[cho::CO] = 1;
  SPDELTA[cho::CO] = 2e-8;  // above GMTOL = 1e-8 of the amount
  STEPREC.STPIDX = -5;
  EXPECT_EQ(ASMITER(), IterationResult::goOn);
  EXPECT_EQ(STEPREC.STPIDX, -5);
  EXPECT_EQ(GMMODE, -1);

  GMITER = 600;  // from 500 passes on the tolerance is 1e-6
  SPDELTA[cho::CO] = 0.9e-6;
  static_cast<void>(ASMITER());
  EXPECT_NE(STEPREC.STPIDX, -5);  // settled: the phases outside were looked at
}

TEST(Stability, AfterLongPassesUnmovedPotentialsStallOnlyAmountsThatDoNotApproachALimit) {
  prepareEngine("data/c-h-o.dat", 1500, 1);
  settledAssemblage(potentialsFor(0.6, 0.5, 0.3));
  ROWFIRST = 1;  // the potentials of the gas and graphite, unmoved since the last pass
  ASMWORK.ASMPHL.add(cho::gas);
  ASMWORK.ASMSPL.add(cho::graphite);
  for (const int j : upTo(3)) PIPREV[j] = PIVEC[j];
  SPAMT[cho::CO] = 1;
  // Every change lies above the tolerance of its pass count, so that only the stall decides.
  struct Step {
    int pass;
    double change;  ///< of the amount of CO, relative to it
    IterationResult result;
  };
  const Step steps[] = {
      {1499, 3e-4, IterationResult::goOn},     // before the stall is looked for
      {1500, 2e-4, IterationResult::goOn},     // falling: the amounts approach their limit
      {1501, 2e-4, IterationResult::stalled},  // standing
      {1502, 1.5e-4, IterationResult::goOn},   // falling again
      {1503, 3e-4, IterationResult::stalled},  // rising
      {1505, 2e-4, IterationResult::stalled},  // no check on the pass before to compare with
  };
  for (const auto& [pass, change, result] : steps) {
    SCOPED_TRACE(pass);
    GMITER = pass;
    SPDELTA[cho::CO] = change;
    EXPECT_EQ(ASMITER(), result);
  }
}

TEST(Stability, ACandidateWhoseMembersMissTheFreeRowsMeetsTheFixedPotentials) {
  // The assemblage fixes C and H; O is free, and the gas holds it only in dormant constituents, so
  // the test leaves no free potential to the gas: it is the plain test at the fixed potentials, and
  // the trial amounts of the ideal gas are n_i = exp(s_i - G_i/RT) for the species of C and H.
  prepareEngine("data/c-h-o.dat", 1500, 1);
  const double pH = (GRT[cho::H2] + std::log(0.8)) / 2;
  const double pC = GRT[7] + std::log(0.5) - 4 * pH;  // 7: CH4
  const std::array<double, 3> pi{pC, pH, -30};
  for (const int j : upTo(3)) PIVEC[j] = pi[j - 1];
  ASMWORK.ASMRANK = 2;
  CAND = {.CANDA = 0, .CANDB = 1, .CANDC = 1, .CANDD = 1};
  ASMPHLAT(1) = cho::gas;
  double S = 0;
  for (const int i : upTo(24)) {
    SPSTART[i] = 1;
    if (cho::formula[i][2] == 0) {
      S += std::exp(cho::potentialSum(i, pi) - GRT[i]);
    } else {
      SPWST[i] = WorkingStatus::dormant;
      SPFREE[i] = true;
    }
  }
  ASSERT_GT(S, 1.3);

  static_cast<void>(ASMITER());

  EXPECT_NEAR(PHSSUM[cho::gas], S, 1e-6 * S);
  EXPECT_NEAR(PHDRIVE[cho::gas], std::log(S), 1e-6);
}

TEST(Stability, ACandidateThatCannotFixAFreeRowIsMarkedOnTheRowsThatExist) {
  // Every gas species holds O with a positive coefficient, so the gas cannot fix the free O row. Its
  // test fails before it has rows of its own, and the minimiser's NROWX, the last unknown of an
  // assemblage of two compounds, lies past the last row.
  prepareEngine("data/c-h-o.dat", 1500, 1);
  const std::array<double, 3> pi = potentialsFor(0.6, 0.5, 0.3);
  for (const int j : upTo(3)) PIVEC[j] = pi[j - 1];
  ASMWORK.ASMRANK = 2;
  NROWX = 4;
  CAND = {.CANDA = 0, .CANDB = 1, .CANDC = 1, .CANDD = 1};
  ASMPHLAT(1) = cho::gas;
  for (const int i : upTo(24)) {
    if (cho::formula[i][2] == 0) SPWST[i] = WorkingStatus::dormant;
    SPFREE[i] = cho::formula[i][2] != 0;
  }

  static_cast<void>(ASMITER());

  EXPECT_EQ(NROWX, 4);
  EXPECT_EQ(PIVEC[1], pi[0]);
  EXPECT_EQ(PIVEC[2], pi[1]);
}

// ---- Through TQCE: a bulk on the tie line of two compounds

/// C:H:O = 2:2:1 lies on the tie line of graphite and water, which leave the potential of one row
/// free. Graphite + H2O(liq) gives way to graphite + gas at 365.9517 K (the landmarks of c-h-o), and
/// the gas is found there only if its test on the free row runs: the calculation starts afresh, with
/// no composition of an earlier one to offer it. Below the boundary the test runs and nothing enters,
/// and the passes must go on with the assemblage's own solution (with the gas's they ended in 701).
/// Whatever is found must be the lower of the two assemblages, each calculated with the other's phase
/// dormant.
TEST(Stability, OnATieLineTheGasIsTestedOnTheFreeRowAndEntersWhereItIsLower) {
  constexpr int32_t gas = 1, graphite = 2, water = 3;
  const auto calculate = [](double T, int32_t dormant) {
    loadSystem("data/c-h-o.dat");
    require(QXTQCIO, "ERROR", 0);
    if (dormant != 0) require(QXTQCSP, dormant, "DORMANT");
    int32_t numcon = 0;
    const double amounts[] = {2, 2, 1};  // mol of C, H and O
    for (const int32_t component : {1, 2, 3}) {
      require(QXTQSETC, "IA", 0, component, amounts[component - 1], &numcon);
    }
    require(QXTQSETC, "T", 0, 0, T, &numcon);
    require(QXTQSETC, "P", 0, 0, 1.0, &numcon);
    const double none[2] = {0, 0};
    const int32_t zero = 0;
    EXPECT_EQ(call(QXTQCE, " ", zero, zero, none), 0);
    std::array<double, 4> result{};  // G, then the amounts of the gas, graphite and water
    require(QXTQGETR, "G", 0, 0, result.data());
    for (const int32_t phase : {gas, graphite, water}) require(QXTQGETR, "A", phase, 0, &result[phase]);
    return result;
  };
  for (const double T : {360.0, 366.0}) {
    SCOPED_TRACE(testing::Message() << T << " K");
    const bool gasStable = T > 365.9517;
    const auto found = calculate(T, 0);
    EXPECT_GT(found[graphite], 1);
    EXPECT_EQ(found[gas] > 0, gasStable);
    EXPECT_EQ(found[water] > 0, !gasStable);
    const double withGas = calculate(T, water)[0], withWater = calculate(T, gas)[0];
    EXPECT_NEAR(found[0], std::min(withGas, withWater), 1e-9 * std::abs(found[0]));
  }
}

}  // namespace
}  // namespace phasica::test
