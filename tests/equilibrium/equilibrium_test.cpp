// The preparation of a minimisation, stage by stage, on c-h-o.dat: who takes part, the rows, the start
// basis and its exchange, the pressure of a constant volume, the clean-up of the basis amounts, the bounds
// of the amounts and what the potential conditions took in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>

#include "equilibrium/condition_conversion.h"
#include "equilibrium/equilibrium_stages.h"
#include "equilibrium/support.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

// c-h-o.dat: the gas (phase 1) of 24 constituents, C(graphite) (phase 2), H2O(liq) (phase 3); components
// C, H, O as names 27 to 29.
constexpr int gas = 1, graphite = 25, water = 26;
constexpr int C = 1, CH4 = 7, CO = 12, CO2 = 13, H2 = 17, O2 = 19, H2O = 22;
constexpr int componentC = 27;

class Preparing : public testing::Test {
 protected:
  void SetUp() override {
    loadSystem("data/c-h-o.dat");
    require(QXTQCIO, "ERROR", 0);
    run.start = &start;
  }

  /// An incoming amount (mol), or a potential-type condition, of a constituent of the caller's phase.
  static void condition(std::string_view option, int32_t phase, int32_t constituent, double value) {
    int32_t numcon = 0;
    require(QXTQSETC, option, phase, constituent, value, &numcon);
  }

  /// The conversion of the conditions and the fresh set-up at T (K) and P (bar).
  bool prepare(double T = 1000, double P = 1) {
    setConditions(T, P);
    start = Start::fresh;
    for (Condition& entry : INCOND) entry.working = entry.value;  // as the calculation control sets them
    if (!convertConditions(start)) {
      ADD_FAILURE() << "the conversion failed with " << static_cast<int>(ENGSTAT);
      return false;
    }
    run = Preparation{};
    run.start = &start;
    setUp(run);
    return decideStatuses(run) == Stage::clearResults;
  }

  Start start = Start::fresh;
  Preparation run{};
};

// ---- Who takes part, and in which rows

TEST_F(Preparing, AComponentWithoutAmountExcludesWhatContainsIt) {
  condition("IA", 1, H2, 1);
  condition("IA", 1, O2, 0.25);
  ASSERT_TRUE(prepare());
  for (const int j : {C, CH4, CO, CO2, graphite}) EXPECT_EQ(SPWST[j], WorkingStatus::excluded) << j;
  for (const int j : {H2, O2, H2O, water}) EXPECT_EQ(SPWST[j], WorkingStatus::entered) << j;
  // Two independent amount rows remain, H and O; the empty C row goes behind them.
  EXPECT_EQ(NROW, 2);
  EXPECT_EQ(MAXPHASES, 2);
  EXPECT_EQ(STOICH[componentC][3], 1);
  EXPECT_EQ(BAMT[3], 0);
  EXPECT_DOUBLE_EQ(BAMT[1] + BAMT[2], 2 + 0.5);  // H 2 mol, O 0.5 mol, in either order
  EXPECT_EQ(PHWST[gasPhase], WorkingStatus::entered);
}

TEST_F(Preparing, NoAmountAtAllLeavesNoIndependentRow) {
  condition("IA", 1, H2O, 0);
  EXPECT_FALSE(prepare());
  EXPECT_EQ(ENGSTAT, EngineStatus::noIndependentAmount);
}

TEST_F(Preparing, GasFixedByPotentialsMustNotExceedThePressure) {
  // Activities of gas constituents are their partial pressures over P in the caller's unit, here bar:
  // H2O and CO2 at 0.6 bar each would fill more than 1 bar.
  struct Case {
    double activity;
    double P;
    bool impossible;
  };
  for (const auto& [activity, P, impossible] :
       {Case{0.6, 1, true}, Case{0.6, 2, false}, Case{0.3, 1, false}}) {
    SCOPED_TRACE(testing::Message() << activity << " at " << P << " bar");
    require(QXTQREMC, int32_t{0});
    condition("AC", 1, H2O, activity);
    condition("AC", 1, CO2, activity);
    condition("IA", 2, 1, 1);  // graphite
    ENGSTAT = EngineStatus::ok;
    EXPECT_EQ(prepare(1000, P), !impossible);
    EXPECT_EQ(ENGSTAT, impossible ? EngineStatus::impossibleInput : EngineStatus::ok);
  }
}

TEST_F(Preparing, ARestartWhoseStatusesWouldDifferIsCalculatedFresh) {
  condition("IA", 1, CO2, 1);
  condition("IA", 1, H2, 2);
  ASSERT_TRUE(prepare());
  noteOutcome(true);
  const PerName<WorkingStatus> statuses = SPWST;
  const PerComponent<int> references = BASISC;

  // Nothing changed: the restart goes on with the records as they were.
  Start again = Start::restart;
  ASSERT_TRUE(convertConditions(again));
  Preparation restart{};
  restart.start = &again;
  EXPECT_EQ(decideStatuses(restart), Stage::clearResults);
  EXPECT_EQ(again, Start::restart);
  EXPECT_EQ(SPWST, statuses);
  EXPECT_EQ(BASISC, references);

  // Graphite eliminated since: a fresh set-up excludes it, so the restart becomes a fresh calculation.
  SPCHAR[graphite] = EntryStatus::eliminated;
  again = Start::restart;
  ASSERT_TRUE(convertConditions(again));
  restart = Preparation{};
  restart.start = &again;
  EXPECT_EQ(decideStatuses(restart), Stage::clearResults);
  EXPECT_EQ(again, Start::fresh);
  EXPECT_EQ(SPWST[graphite], WorkingStatus::excluded);

  // After a failure nothing is restarted from.
  noteOutcome(false);
  SPCHAR[graphite] = EntryStatus::entered;
  again = Start::restart;
  ASSERT_TRUE(convertConditions(again));
  restart = Preparation{};
  restart.start = &again;
  static_cast<void>(decideStatuses(restart));
  EXPECT_EQ(again, Start::fresh);
}

// ---- The start basis

TEST_F(Preparing, TheFirstBasisIsTheComponentsWithTheAmountsOfTheRows) {
  condition("IA", 1, CO2, 1);
  condition("IA", 1, H2, 2);
  ASSERT_TRUE(prepare());
  EXPECT_EQ(firstBasis(run), Stage::estimatePressure);
  // Only the components lie on one row alone; each stands for the amount of its row.
  for (const int i : amountRows()) {
    EXPECT_GT(BASISC[i], NSPEC);
    EXPECT_DOUBLE_EQ(BASAMT[i] * STOICH[BASISC[i]][i], BAMT[i]);
  }
}

TEST_F(Preparing, AConstantVolumeStartsAtTheIdealGasPressure) {
  condition("IA", 1, H2, 2);
  condition("IA", 1, O2, 1);
  ASSERT_TRUE(prepare(1000, 1));
  CECTRL.fixedVolume = 10;  // dm3
  // Two rows on gas constituents, 2 mol of H2 and 1 mol of O2: P V = n R T, R = 0.0831451 dm3 bar/(mol K).
  for (const int i : amountRows()) {
    const int reference = STOICH[H2][i] != 0 ? H2 : O2;
    BASISC[i] = reference;
    BASAMT[i] = BAMT[i] / STOICH[reference][i];
  }
  EXPECT_EQ(estimatePressure(run), Stage::exchangeBasis);
  EXPECT_NEAR(CECTRL.P, 3 * 0.0831451 * 1000 / 10, 1e-12);
  EXPECT_EQ(TPREF.P, CECTRL.P);
}

TEST_F(Preparing, WithoutGasInTheBasisTheConstantVolumePressureIsThePotentialsOwn) {
  condition("AC", 1, H2O, 0.2);
  condition("IA", 2, 1, 1);  // graphite
  condition("IA", 1, H2, 1);
  ASSERT_TRUE(prepare(1000, 1));
  CECTRL.fixedVolume = 10;
  ASSERT_EQ(firstBasis(run), Stage::estimatePressure);  // components: no gas among the amount rows
  static_cast<void>(estimatePressure(run));
  EXPECT_NEAR(CECTRL.P, 0.2, 1e-12);  // the partial pressure that the activity fixes, bar
}

TEST(TriedBases, ABasisTriedTwoExchangesAgoOrEarlierRepeats) {
  NPOTC = 0;
  NROW = 3;
  TriedBases tried;
  const TriedBases::Key first{{27, 28, 29}}, second{{13, 28, 29}}, third{{13, 17, 29}};
  tried.add(first);
  tried.add(second);
  EXPECT_FALSE(tried.repeats(first));  // the two newest do not count
  tried.add(third);
  EXPECT_TRUE(tried.repeats(first));
  EXPECT_TRUE(tried.repeats(TriedBases::Key{{29, 27, 28}}));  // a set: the order of the rows does not matter
  EXPECT_FALSE(tried.repeats(second));
  // The oldest gives way once the store is full.
  for (int k = 0; k < TriedBases::capacity; ++k) tried.add(TriedBases::Key{{1 + k, 2 + k, 30}});
  EXPECT_FALSE(tried.repeats(first));
}

TEST_F(Preparing, TheExchangeEndsInABasisOfNonNegativeAmountsThatCarriesTheRows) {
  condition("IA", 1, CO2, 1);
  condition("IA", 1, H2, 2);
  ASSERT_TRUE(prepare());
  EQCLEAR();
  ASSERT_EQ(firstBasis(run), Stage::estimatePressure);
  ASSERT_EQ(estimatePressure(run), Stage::exchangeBasis);
  Stage stage = Stage::exchangeBasis;
  while (stage == Stage::exchangeBasis) stage = exchangeBasis(run);
  ASSERT_EQ(stage, Stage::cleanAmounts);
  for (const int i : amountRows()) {
    EXPECT_LE(BASISC[i], NSPEC) << "a component is left in row " << i;
    EXPECT_GE(BASAMT[i], 0);
  }
  for (const int k : amountRows()) {
    double sum = 0;
    for (const int i : amountRows()) sum += BASAMT[i] * STOICH[BASISC[i]][k];
    EXPECT_NEAR(sum, BAMT[k], 1e-12);
  }
}

// ---- Clean-up of the basis amounts

TEST(BasisAmounts, RoundingNoiseIsCleanedUp) {
  // One amount row of b = 1 with a reference of coefficient 1; a second row holds the largest amount.
  struct Case {
    double amount;
    double b;
    double cleaned;
  };
  const Case cases[] = {
      {-1e-15, 1, 0},                   // rounding noise below 0
      {3e-16, 1, 0},                    // not above 1e-15
      {2.00000000000001e-5, 1, 2e-5},   // a multiple of 1e-10 up to a relative 1e-10
      {2.0000001e-5, 1, 2.0000001e-5},  // not such a multiple
      {5e-13, 1e-3, 0},                 // below |b| 1e-9, b within the small amounts
      {5e-13, 1, 5e-13},                // a row above them: only below |b| 1e-15
      {5e-10, 1e-3, 5e-10},             // above |b| 1e-9
      {-0.25, -0.5, -0.25},             // a negative amount of a negative row stays
  };
  NPOTC = 0;
  NROW = 2;
  for (const auto& [amount, b, cleaned] : cases) {
    SCOPED_TRACE(testing::Message() << amount << " of a row of " << b);
    STOICH[1] = {1, 0, 0};
    STOICH[2] = {0, 1, 0};
    SPWST[1] = SPWST[2] = WorkingStatus::active;
    BASISC[1] = 1;
    BASISC[2] = 2;
    BAMT[1] = b;
    BAMT[2] = 100;
    BASAMT[1] = amount;
    BASAMT[2] = 100;
    cleanBasisAmounts();
    EXPECT_EQ(BASAMT[1], cleaned);
    EXPECT_EQ(BASAMT[2], 100);
  }
}

// ---- Bounds of the amounts, and the amounts of potential conditions

TEST_F(Preparing, EachAmountIsBoundedByTheRowsThatCarryItWithOneSign) {
  condition("IA", 1, CO2, 1);
  condition("IA", 1, H2, 2);
  ASSERT_TRUE(prepare());
  BAMTMAX = 3;
  boundAmounts();
  // C 1, H 4, O 2 mol: CO2 at most 1 (C), H2 2 (H), H2O 1 (O), CH4 1 (C and H), O2 1 (O): every row with
  // coefficients of one sign, and no division by the coefficient 0 of a row that the name lacks.
  EXPECT_DOUBLE_EQ(SPAMAX[CO2], 1);
  EXPECT_DOUBLE_EQ(SPAMAX[H2], 2);
  EXPECT_DOUBLE_EQ(SPAMAX[H2O], 2);
  EXPECT_DOUBLE_EQ(SPAMAX[CH4], 1);
  EXPECT_DOUBLE_EQ(SPAMAX[O2], 1);
  EXPECT_DOUBLE_EQ(SPAMAX[graphite], 1);
  for (const int j : constituents()) EXPECT_TRUE(std::isfinite(SPAMAX[j])) << j;
}

TEST_F(Preparing, APotentialConditionTakesInWhatTheEquilibriumHoldsBeyondTheIncomingAmounts) {
  // Graphite at unit activity, 1 mol O2 in: an equilibrium of 1 mol CO2 took 1 mol C from the graphite.
  condition("AC", 2, 1, 1);
  condition("IA", 1, O2, 1);
  ASSERT_TRUE(prepare());
  for (const int j : constituents()) SPAMT[j] = 0;
  SPAMT[CO2] = 1;
  amountsOfPotentialConditions();
  EXPECT_DOUBLE_EQ(INCOND[POTCOND[1]].converted, 1);
  // With 0.5 mol CO2 and 0.5 mol O2 left, half of it.
  SPAMT[CO2] = 0.5;
  SPAMT[O2] = 0.5;
  amountsOfPotentialConditions();
  EXPECT_DOUBLE_EQ(INCOND[POTCOND[1]].converted, 0.5);
}

}  // namespace
}  // namespace phasica::test

namespace phasica::test {
namespace {

double result(std::string_view option, int32_t phase, int32_t constituent) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
}

TEST(Equilibrium, HydrogenBurnsToWaterVapour) {
  loadSystem("data/c-h-o.dat");
  require(QXTQCIO, "ERROR", 0);
  int32_t numcon = 0;
  require(QXTQSETC, "IA", 1, 17, 2.0, &numcon);
  require(QXTQSETC, "IA", 1, 19, 1.0, &numcon);
  require(QXTQSETC, "T", 0, 0, 1000.0, &numcon);
  require(QXTQSETC, "P", 0, 0, 1.0, &numcon);
  const double none[2] = {0, 0};
  const int32_t zero = 0;
  EXPECT_EQ(call(QXTQCE, " ", zero, zero, none), 0);
  EXPECT_NEAR(result("A", 1, 22), 2, 1e-5);
  const int32_t again = call(QXTQCEN, " ", zero, zero, none);
  EXPECT_EQ(again, 0);
  EXPECT_NEAR(result("A", 1, 22), 2, 1e-5);
}

}  // namespace
}  // namespace phasica::test
