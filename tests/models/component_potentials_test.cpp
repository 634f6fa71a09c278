// The small systems of the element-potential method against systems solved by hand, and the step
// controller against its sequence of states.
#include "models/component_potentials.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "base/step_control.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

// The constituents of the system below.
constexpr int gasA = 1;
constexpr int liquidA = 2;
constexpr int liquidB = 3;
constexpr int solidA = 4;
constexpr int solidAB = 5;
constexpr int solidBA = 6;  // the same formula as AB(s)
constexpr int liquid = 2;

/// Components A, B and C, which nothing contains; a gas and an ideal liquid, and three compounds.
SmallSystem abSystem() {
  return {.components = {"A", "B", "C"},
          .masses = {10, 20, 30},
          .mixtures = {{"GAS", "IDMX", {{"A(g)", {1, 0, 0}}}, {}},
                       {"LIQUID", "IDMX", {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}}, {}}},
          .compounds = {{"A(s)", {1, 0, 0}}, {"AB(s)", {1, 1, 0}}, {"BA(s)", {1, 1, 0}}}};
}

/// The system loaded, the engine's stoichiometry that of the data, no assemblage and no potential row.
void loadAb() {
  startLibrary();
  load(abSystem());
  STOICH = STOICH0;
  ASMWORK = {};
  NPI = NPOTC = 0;
  BAMT = {};
  PIVEC = {};
  BASISC = {};
}

/// An assemblage of compounds only, on the rows 1 to rank.
void compoundsOnly(std::initializer_list<int> compounds, int rank) {
  for (const int s : compounds) ASMWORK.ASMSPL.add(s);
  ASMWORK.ASMRANK = NPI = rank;
}

TEST(ComponentPotentials, TwoCompoundsGiveThePotentialsOfTheirFormulasAndTheAmountsOfTheBalance) {
  // A(s): pi_A = G_A; AB(s): pi_A + pi_B = G_AB. n_A + n_AB = b_A, n_AB = b_B.
  loadAb();
  compoundsOnly({solidA, solidAB}, 2);
  GRT[solidA] = -3.2;
  GRT[solidAB] = -7.9;
  BAMT = {1.5, 0.4, 0};
  ASSERT_EQ(PHCOMPOT(assemblageSystem, 1, 4), 0);
  EXPECT_NEAR(PIVEC[1], -3.2, 1e-14);
  EXPECT_NEAR(PIVEC[2], -4.7, 1e-14);
  EXPECT_NEAR(PHCSOL[3], 1.1, 1e-14);
  EXPECT_NEAR(PHCSOL[4], 0.4, 1e-14);
}

TEST(ComponentPotentials, OneNewtonStepTakesAnIdealMixtureOfTheComponentsToTheirAmounts) {
  // With a_jk the unit matrix the step n_j (1 + psi + pi_j - mu_j) gives n_j = b_j at once.
  loadAb();
  ASMWORK.ASMPHL.add(liquid);
  ASMWORK.ASMRANK = 2;
  NPI = 3;
  SPAMT[liquidA] = 0.3;
  SPAMT[liquidB] = 0.5;
  MURT[liquidA] = -2.0 + std::log(0.3 / 0.8);
  MURT[liquidB] = -1.0 + std::log(0.5 / 0.8);
  BAMT = {0.6, 0.2, 0};
  ASSERT_EQ(PHCOMPOT(assemblageSystem, 1, 3), 0);
  const double psi = PHCSOL[3];
  EXPECT_NEAR(psi, (0.6 + 0.2 - 0.8) / 0.8, 1e-14);
  EXPECT_NEAR(SPAMT[liquidA] * (1 + psi + PIVEC[1] - MURT[liquidA]), 0.6, 1e-14);
  EXPECT_NEAR(SPAMT[liquidB] * (1 + psi + PIVEC[2] - MURT[liquidB]), 0.2, 1e-14);
  ASSERT_EQ(NPHCL2(), 2);
  EXPECT_EQ(PHCL2[1].constituent, liquidA);
  EXPECT_EQ(PHCL2[2].constituent, liquidB);
  EXPECT_EQ(PHCL2[1].row, 3);
  EXPECT_EQ(PHCL2[2].row, 3);
}

TEST(ComponentPotentials, AComponentThatNothingHoldsIsAbsentUnlessItHasAnAmount) {
  struct Case {
    double amountOfC;
    int expected;  ///< the unknown reported
  };
  for (const auto& [amountOfC, expected] : {Case{0, 0}, Case{0.2, 3}}) {
    SCOPED_TRACE(amountOfC);
    loadAb();
    compoundsOnly({solidA, solidAB}, 3);
    GRT[solidA] = -3.2;
    GRT[solidAB] = -7.9;
    BAMT = {1.5, 0.4, amountOfC};
    ASSERT_EQ(PHCOMPOT(assemblageSystem, 1, 5), expected);
    if (expected != 0) continue;
    EXPECT_EQ(PIVEC[3], absentPotential);
    EXPECT_NEAR(PIVEC[1], -3.2, 1e-14);
    EXPECT_NEAR(PIVEC[2], -4.7, 1e-14);
    EXPECT_NEAR(PHCSOL[4], 1.1, 1e-14);
    EXPECT_NEAR(PHCSOL[5], 0.4, 1e-14);
  }
}

TEST(ComponentPotentials, TwoCompoundsOfOneFormulaAreReportedAsSingular) {
  loadAb();
  compoundsOnly({solidA, solidAB, solidBA}, 2);
  GRT[solidA] = -3.2;
  GRT[solidAB] = GRT[solidBA] = -7.9;
  BAMT = {1.5, 0.4, 0};
  PIVEC = {5, 6, 7};
  // Either of the two can go.
  EXPECT_THAT(PHCOMPOT(assemblageSystem, 1, 5), testing::AnyOf(4, 5));
  EXPECT_EQ(PIVEC, (PerComponent<double>{5, 6, 7}));
}

TEST(ComponentPotentials, AFixedPotentialIsTheConditionPlusTheEnergyOfTheReferenceConstituent) {
  constexpr double condition = -0.7;  // ln a of A
  struct Case {
    const char* what;
    int reference;
    double expected;
  };
  const double lnAtmospheres = std::log(2 / 1.01325);  // P = 2 bar in atm
  const Case cases[] = {
      {"compound", solidA, condition - 3.2},
      {"gas, in the caller's pressure unit", gasA, condition - 2.5 - lnAtmospheres},
      // A2 on two sites of the second sublattice: (ln a * 2 + G/RT)/2
      {"vacancy end-member of an ionic liquid", liquidA, (condition * 2 - 1.5) / 2},
  };
  for (const auto& [what, reference, expected] : cases) {
    SCOPED_TRACE(what);
    loadAb();
    GRT[solidA] = -3.2;
    GRT[gasA] = -2.5;
    GRT[liquidA] = -1.5;
    GRT[solidAB] = -7.9;
    CECTRL.P = 2;
    UNITCODE.pressure = &pressureUnits[1];
    setModel(liquid, ModelCode{"SUBI"});
    VACIDX[liquid] = 2;
    SLSPEC[liquidA][2] = 2;
    STOICH[liquidA][1] = 2;
    PHWORK[liquid].stoichiometry = 2;
    compoundsOnly({solidAB}, 2);
    NPOTC = 1;
    BASISC[1] = reference;
    BAMT = {condition, 0.4, 0};
    ASSERT_EQ(PHCOMPOT(assemblageSystem, 2, 3), 0);
    EXPECT_NEAR(PIVEC[1], expected, 1e-14);
    EXPECT_NEAR(PIVEC[2], -7.9 - expected, 1e-14);
    EXPECT_NEAR(PHCSOL[3], 0.4, 1e-14);
  }
}

TEST(ComponentPotentials, TheSystemOfAMixtureGivesThePotentialsOfItsAmountsAndLeavesAnAbsentOneAt0) {
  // A(k, k) = n_k and c(k) = n_k (mu_k + ln n - 1) with n the phase amount: pi_k = mu_k + ln n - 1.
  loadAb();
  SPAMT[liquidA] = 0.3;
  SPAMT[liquidB] = 0.5;
  PHAMT[liquid] = 2;
  MURT[liquidA] = -2.0;
  MURT[liquidB] = -1.0;
  PIVEC = {5, 6, 7};
  ASSERT_EQ(PHCOMPOT(liquid, 1, 3), 0);
  const double ln2 = std::log(2.0);
  EXPECT_NEAR(MURT[liquidA], -2.0 + ln2, 1e-15);
  EXPECT_NEAR(MURT[liquidB], -1.0 + ln2, 1e-15);
  EXPECT_NEAR(PIVEC[1], -3.0 + ln2, 1e-14);
  EXPECT_NEAR(PIVEC[2], -2.0 + ln2, 1e-14);
  EXPECT_EQ(PIVEC[3], 0);
}

TEST(ComponentPotentials, AGivenSystemIsSolvedWhateverItsDiagonal) {
  // x = (1, 2, 3); the second row has a single entry, the first a zero diagonal.
  BASMAT6 = {};
  BASMAT6.A[1][2] = 2;
  BASMAT6.A[1][3] = 1;
  BASMAT6.A[2][3] = 3;
  BASMAT6.A[3][1] = 4;
  BASMAT6.A[3][2] = 1;
  BASMAT6.b[1] = 7;
  BASMAT6.b[2] = 9;
  BASMAT6.b[3] = 6;
  ASSERT_EQ(PHCOMPOT(givenSystem, 1, 3), 0);
  EXPECT_NEAR(PHCSOL[1], 1, 1e-15);
  EXPECT_NEAR(PHCSOL[2], 2, 1e-15);
  EXPECT_NEAR(PHCSOL[3], 3, 1e-15);
}

TEST(StepControl, TheRatioGrowsWhileStepsAgreeHalvesWhenTheyAlternateAndIsHeldAtItsLargest) {
  using State = StepControl::State;
  struct Case {
    const char* what;
    State state;
    double R;
    double current;
    double previous;
    double largest;
    State expectedState;
    double expectedR;
    bool ratioSet;  ///< and with it OUT = R/(R + 1)
  };
  const Case cases[] = {
      {"a first agreement", State::noHistory, 0.125, 1, 1, 1024, State::agreed, 0.125, false},
      {"doubled", State::agreed, 0.125, 1, 1, 1024, State::doubled, 0.25, true},
      {"doubled with 10 % more", State::doubled, 0.25, 1, 1, 1024, State::doubledTwice, 0.55, true},
      {"agreed again", State::doubledTwice, 0.55, -1, -1, 1024, State::agreed, 0.55, false},
      {"held at the largest", State::agreed, 2, 1, 1, 2, State::cappedOnce, 2, true},
      {"held after a doubling", State::doubled, 3, 1, 1, 2, State::cappedAgain, 2, true},
      {"held once more", State::cappedOnce, 2, 1, 1, 2, State::cappedAgain, 2, false},
      {"brought down to the largest", State::halved, 3, 1, 1, 2, State::agreed, 2, true},
      {"halved", State::agreed, 0.5, -1, 1, 32, State::halved, 0.25, true},
      {"halved with 5 % more after a doubling", State::doubled, 0.5, 1, -1, 32, State::halved, 0.2625, true},
      {"halved by a step of 0", State::agreed, 0.5, 0, 1, 32, State::halved, 0.25, true},
      {"no previous step", State::doubled, 0.5, 1, 0, 32, State::noHistory, 0.5, false},
  };
  for (const auto& [what, state, R, current, previous, largest, expectedState, expectedR, ratioSet] : cases) {
    SCOPED_TRACE(what);
    StepControl control{R};
    control.OUT = 0.123;
    control.state = state;
    control.STEPCTL(current, previous, largest);
    EXPECT_EQ(control.state, expectedState);
    EXPECT_DOUBLE_EQ(control.R, expectedR);
    EXPECT_DOUBLE_EQ(control.OUT, ratioSet ? expectedR / (expectedR + 1) : 0.123);
  }
  EXPECT_EQ(StepControl{1}.OUT, 0.5);
}

}  // namespace
}  // namespace phasica::test
