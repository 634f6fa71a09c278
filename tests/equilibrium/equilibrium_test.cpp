// The preparation of a minimisation, stage by stage, on c-h-o.dat: who takes part, the rows, the start
// basis and its exchange, the pressure of a constant volume, the clean-up of the basis amounts, the bounds
// of the amounts and what the potential conditions took in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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
#include "support/small_system.h"

namespace phasica::test {
namespace {

// c-h-o.dat: the gas (phase 1) of 24 constituents, C(graphite) (phase 2), H2O(liq) (phase 3); components
// C, H, O as names 27 to 29.
constexpr int graphite = 25, water = 26;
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

// The stability tests of a calculation leave trial amounts, driving forces, bounds of the free
// potentials, the phases that fixed them and the restarts of a gap copy, which the tests of the next one
// would take up as their starts. A fresh set-up forgets them, so that equal conditions give equal
// results whatever came before (which the determinism tests show through the exported routines).
TEST_F(Preparing, AFreshSetUpForgetsWhatTheStabilityTestsOfAnotherCalculationLeft) {
  condition("IA", 1, CH4, 1);
  condition("IA", 1, O2, 2);
  for (const int j : PHRANGE[gasPhase].all()) SPTRIAL[j] = 0.01 * j;
  PHDRIVE[gasPhase] = 0.5;
  PIBOUND.fill(-3);
  FIXPH.clear();
  FIXPH.add(CO2);
  GSSTATE = {.GSRESTART = 2, .GSNEXT = 1, .GSFIRST = true};
  ASSERT_TRUE(prepare());
  for (const int j : PHRANGE[gasPhase].all()) EXPECT_EQ(SPTRIAL[j], 0) << j;
  EXPECT_EQ(PHDRIVE[gasPhase], 0);
  for (const int k : upTo(NEL)) EXPECT_EQ(PIBOUND[k], notAvailable) << k;
  EXPECT_TRUE(FIXPH.empty());
  EXPECT_EQ(GSSTATE.GSRESTART, 0);
  EXPECT_EQ(GSSTATE.GSNEXT, 0);
}

TEST_F(Preparing, NoAmountAtAllLeavesNoIndependentRow) {
  condition("IA", 1, H2O, 0);
  EXPECT_FALSE(prepare());
  EXPECT_EQ(ENGSTAT, EngineStatus::noIndependentAmount);
}

TEST_F(Preparing, GasFixedByPotentialsMustNotExceedThePressure) {
  // The activity of a gas constituent is its partial pressure in the caller's unit, here bar: H2O and
  // CO2 at 0.6 bar each would fill more than 1 bar. That of graphite is no pressure: at unit activity
  // beside CO2 it fixes CO by C + CO2 = 2 CO, whose K = 1.75 bar at 1000 K follows from the Gibbs
  // energies of formation in the JANAF tables (CO -200.28, CO2 -395.89 kJ/mol): p(CO) = (K p(CO2))^(1/2),
  // 0.042 bar beside 1e-3 bar of CO2, which fits into 0.1 bar, and 0.13 bar beside 1e-2, which does not.
  struct Case {
    int32_t phase, constituent;  // fixed by an activity, beside CO2
    double activity, ofCO2, P;
    int32_t amountPhase, amountConstituent;  // 1 mol of it comes in
    bool impossible;
  };
  const Case cases[] = {
      {1, H2O, 0.6, 0.6, 1, 2, 1, true},  {1, H2O, 0.6, 0.6, 2, 2, 1, false},
      {1, H2O, 0.3, 0.3, 1, 2, 1, false}, {2, 1, 1, 1e-3, 0.1, 1, H2, false},
      {2, 1, 1, 1e-2, 0.1, 1, H2, true},
  };
  for (const auto& [phase, constituent, activity, ofCO2, P, amountPhase, amountConstituent, impossible] :
       cases) {
    SCOPED_TRACE(testing::Message() << "activity " << activity << " of " << phase << "/" << constituent
                                    << ", CO2 at " << ofCO2 << ", " << P << " bar");
    require(QXTQREMC, int32_t{0});
    condition("AC", phase, constituent, activity);
    condition("AC", 1, CO2, ofCO2);
    condition("IA", amountPhase, amountConstituent, 1);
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

  // Nothing changed: the restart goes on with the records as they were, from the equilibrium itself.
  Start again = Start::restart;
  ASSERT_TRUE(convertConditions(again));
  Preparation restart{};
  restart.start = &again;
  EXPECT_EQ(decideStatuses(restart), Stage::keepEquilibrium);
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

TEST_F(Preparing, ARestartAtAnotherTemperatureCalculatesFreshWhereIdenticalPhasesCompete) {
  // pb-sn.dat with Sn eliminated: LIQUID, FCC_A1 and BCT_A5 are each pure Pb, and the set-up lets the one
  // of lowest energy take part, FCC_A1 below the melting point of lead, 600.6 K, and LIQUID above it.
  // The same conditions at another temperature would give other statuses: the restart goes fresh.
  loadSystem("data/pb-sn.dat");
  for (const int32_t phase : {1, 2, 3}) require(QXTQCSPC, phase, int32_t{2}, "ELIMINATED");
  condition("IA", 1, 1, 1);
  for (const auto& [T, keeps] : {std::pair{550.0, true}, std::pair{650.0, false}}) {
    SCOPED_TRACE(T);
    ASSERT_TRUE(prepare(500));
    noteOutcome(true);
    const PerName<WorkingStatus> statuses = SPWST;
    setConditions(T, 1);
    Start again = Start::restart;
    ASSERT_TRUE(convertConditions(again));
    Preparation restart{};
    restart.start = &again;
    ASSERT_EQ(setUp(restart), Stage::decideStatuses);
    EXPECT_EQ(decideStatuses(restart), keeps ? Stage::keepEquilibrium : Stage::clearResults);
    EXPECT_EQ(again, keeps ? Start::restart : Start::fresh);
    EXPECT_EQ(SPWST == statuses, keeps);
  }
}

TEST_F(Preparing, ATargetOnTheHigherCopyOfAGapMovesToTheLowerOneAConstituentToItsCounterpart) {
  // Two copies of a liquid of A and B: LIQ#1 (phase 2, constituents 1 and 2), LIQ#2 (phase 3, 3 and 4).
  const SmallPhase liquid{"LIQ", "IDMX", {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}}, {}};
  struct Case {
    std::string_view claim;
    Goal goal;
    int phase, constituent;
    bool lowerCopyDormant;  // so that the statuses of the copies are exchanged
    int movedPhase, movedConstituent;
  };
  const Case cases[] = {
      {"the formation of LIQ#2", Goal::formation, 3, 0, true, 2, 0},
      {"the formation of LIQ#2, statuses kept", Goal::formation, 3, 0, false, 2, 0},
      {"the activity of A in LIQ#2, numbered like LIQ#2 itself", Goal::activity, 0, 3, true, 0, 1},
      {"the mole fraction of B in LIQ#2", Goal::moleFraction, 0, 4, true, 0, 2},
      {"the activity of A in LIQ#1", Goal::activity, 0, 1, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claim);
    load(SmallSystem{.components = {"A", "B", "C"},
                     .masses = {10, 20, 30},
                     .mixtures = {{"GAS", "IDMX", {}, {}}, liquid, liquid},
                     .compounds = {}});
    condition("IA", 1, 1, 1);
    condition("IA", 1, 2, 1);
    if (c.lowerCopyDormant) SPCHAR[1] = SPCHAR[2] = EntryStatus::dormant;
    CECTRL.target = Target{};
    CECTRL.target.goal = c.goal;
    CECTRL.target.phase = c.phase;
    CECTRL.target.constituent = c.constituent;
    CECTRL.target.value = 1;
    ASSERT_TRUE(prepare());
    EXPECT_EQ(CECTRL.target.phase, c.movedPhase);
    EXPECT_EQ(CECTRL.target.constituent, c.movedConstituent);
    EXPECT_EQ(SPCHAR[3] == EntryStatus::dormant, c.lowerCopyDormant);
  }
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

TEST_F(Preparing, TheExchangeGivesUpAfterItsLastRoundAndGivesBackWhatItHeldOut) {
  condition("IA", 1, CO2, 1);
  condition("IA", 1, H2, 2);
  ASSERT_TRUE(prepare());
  EQCLEAR();
  ASSERT_EQ(firstBasis(run), Stage::estimatePressure);
  ASSERT_EQ(estimatePressure(run), Stage::exchangeBasis);
  // CO held out as a winner that would only cycle, and every round but one used.
  run.heldOut.add(CO);
  run.heldStatus[CO] = SPWST[CO];
  SPWST[CO] = WorkingStatus::excluded;
  run.exchanges = maxRounds - 1;
  EXPECT_EQ(exchangeBasis(run), Stage::exchangeBasis);
  EXPECT_EQ(exchangeBasis(run), Stage::done);
  EXPECT_EQ(ENGSTAT, EngineStatus::massBalanceUnsolvable);
  EXPECT_EQ(SPWST[CO], WorkingStatus::entered);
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

  // A row of the opposite sign says the same, and bounds the same; b / 0 would be -infinity now for
  // the names that it does not carry (its zeros stay +0).
  const PerName<double> bounds = SPAMAX;
  const RowBackup rows = STOICHSV;
  for (const int k : amountRows()) {
    SCOPED_TRACE(testing::Message() << "row " << k << " negated");
    STOICHSV = rows;
    STOICHSV.BAMT[k] = -rows.BAMT[k];
    for (const int j : allNames()) STOICHSV.STOICH[j][k] = 0 - rows.STOICH[j][k];
    boundAmounts();
    for (const int j : allNames()) EXPECT_EQ(SPAMAX[j], bounds[j]) << j;
  }
}

// ---- The start estimate

TEST_F(Preparing, AGasThatOnlyTheBasisGivesAnAmountStartsAsAnIdealGasAtTheStartPotentials) {
  // Methane and oxygen: every reference constituent of the basis is a gas constituent, so the gas has
  // its amount from the basis alone. At 1 bar an ideal gas in equilibrium with the potentials pi holds
  // n_j = N exp(sum_k a_jk pi_k - G_j/RT) / sum_i exp(sum_k a_ik pi_k - G_i/RT), N its amount.
  condition("IA", 1, CH4, 1);
  condition("IA", 1, O2, 2);
  ASSERT_TRUE(prepare(1500, 1));
  EQCLEAR();
  Stage stage = firstBasis(run);
  while (stage != Stage::trialCompositions) {
    switch (stage) {
      case Stage::estimatePressure: stage = estimatePressure(run); break;
      case Stage::exchangeBasis: stage = exchangeBasis(run); break;
      case Stage::cleanAmounts: stage = cleanAmounts(run); break;
      case Stage::checkFirstPass: stage = checkFirstPass(run); break;
      case Stage::finalBasis: stage = finalBasis(run); break;
      default: FAIL() << "the preparation left for stage " << static_cast<int>(stage);
    }
  }
  ASSERT_EQ(trialCompositions(run), Stage::minimise);

  const Range gas = PHRANGE[1].all();
  const auto drive = [](int j) {
    double s = -GRT[j];
    for (const int k : amountRows()) s += STOICH[j][k] * PIVEC[k];
    return s;
  };
  double sum = 0;
  for (const int j : gas) sum += std::exp(drive(j));
  ASSERT_GT(PHAMT[1], 0);
  for (const int j : gas) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(SPAMT[j], PHAMT[1] * std::exp(drive(j)) / sum, 1e-9 * PHAMT[1]);
  }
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

/// A condition on a constituent, in the caller's numbering.
struct Given {
  int32_t phase, constituent;
  double value;
};

int32_t calculate() {
  const double none[2] = {0, 0};
  const int32_t zero = 0;
  return call(QXTQCE, " ", zero, zero, none);
}

TEST(Equilibrium, APreparationThatWouldGoRoundForEverEndsWith705AndLeavesNothingBehind) {
  loadSystem("data/c-h-o.dat");
  require(QXTQCIO, "ERROR", 0);
  int32_t numcon = 0;
  require(QXTQSETC, "IA", 1, CO2, 1.0, &numcon);
  require(QXTQSETC, "IA", 1, H2, 2.0, &numcon);
  require(QXTQSETC, "T", 0, 0, 1000.0, &numcon);
  const auto amounts = [] {
    std::vector<double> values;
    for (const int32_t j : Range{1, 24}) values.push_back(result("A", 1, j));
    values.push_back(result("A", 2, 1));
    values.push_back(result("G", 0, 0));
    return values;
  };
  ASSERT_EQ(calculate(), 0);
  const std::vector<double> before = amounts();

  // Every name with carbon dormant, the component C too, which no caller can mark: only active names
  // could carry carbon, and each start over would come back to them.
  const PerName<EntryStatus> statuses = SPCHAR;
  for (const int j : allNames()) {
    if (STOICH0[j][1] != 0) SPCHAR[j] = EntryStatus::dormant;
  }
  EXPECT_EQ(calculate(), 705);
  SPCHAR = statuses;
  ASSERT_EQ(calculate(), 0);
  EXPECT_EQ(amounts(), before);
}

TEST(Equilibrium, WhatAPotentialConditionTookInMakesTheSameEquilibriumAsAnIncomingAmount) {
  struct Case {
    std::string_view file;
    double T;  ///< K
    double P;  ///< bar
    Given activity;
    std::vector<Given> amounts;  ///< mol
  };
  const Case cases[] = {
      // Graphite at activity 0.1 beside 1 mol O2: the C of the CO and CO2 came in through it.
      {"data/c-h-o.dat", 1000, 1, {2, 1, 0.1}, {{1, O2, 1}}},
      // Water vapour at 0.3 bar gasifies 1 mol graphite: its H and O came in through it.
      {"data/c-h-o.dat", 1200, 2, {1, H2O, 0.3}, {{2, 1, 1}}},
      // The end-member Ca+2:Va of an ionic liquid, whose formula unit follows the charge of the cations.
      {"tests/data/files/ca-si-o-subi.dat", 2300, 1, {1, 3, 1e-6}, {{2, 1, 1}, {3, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    loadSystem(c.file);
    require(QXTQCIO, "ERROR", 0);
    const Given& fixed = c.activity;
    // The conditions of the case, with the fixed constituent's activity or else that incoming amount.
    const auto calculateWith = [&](std::string_view option, double value) {
      require(QXTQREMC, int32_t{0});
      int32_t numcon = 0;
      require(QXTQSETC, "T", 0, 0, c.T, &numcon);
      require(QXTQSETC, "P", 0, 0, c.P, &numcon);
      for (const Given& amount : c.amounts) {
        require(QXTQSETC, "IA", amount.phase, amount.constituent, amount.value, &numcon);
      }
      require(QXTQSETC, option, fixed.phase, fixed.constituent, value, &numcon);
      return calculate();
    };
    ASSERT_EQ(calculateWith("AC", fixed.value), 0);
    int32_t phases = 0;
    require(QXTQNOP, &phases);
    std::vector<double> amounts;
    for (const int32_t ph : Range{1, phases}) amounts.push_back(result("A", ph, 0));
    const double tookIn = result("IA", fixed.phase, fixed.constituent);
    EXPECT_GT(tookIn, 0);

    ASSERT_EQ(calculateWith("IA", tookIn), 0);
    EXPECT_NEAR(result("AC", fixed.phase, fixed.constituent) / fixed.value, 1, 1e-6);
    for (const int32_t ph : Range{1, phases}) EXPECT_NEAR(result("A", ph, 0), amounts[ph - 1], 1e-7) << ph;
  }
}

// A system component brought in as a trace, below 1e-15 of the others: the start basis gave its
// reference constituent no amount, the equilibrium held none of it and the balance of the component
// failed (701). A trace leaves the species without it as they are without it, and in the dilute limit
// a species with k of its atoms scales as the k-th power of the trace amount: the amounts follow from
// those at a reference trace where the calculation resolved the trace, and where the species with two
// atoms of it hold only a few parts in 1e8 of it. In 1 C + 2 O the start basis carries the trace of H on
// the reference of another row (H2O at the row of O, CO2 at that of H), whose own row brings in 2 mol;
// there the trace takes its share of the little O2 that CO2 leaves, and the amounts leave the dilute limit
// by about 1e9 times the trace in mol (1e-5 at 1e-14 mol): its traces lie at 1e-17 mol and below.
TEST(Equilibrium, AComponentBroughtInAsATraceIsHeldAndItsSpeciesScaleWithItsPowers) {
  struct Case {
    std::array<double, 3> n;  ///< mol of C, H and O, the trace component at its reference trace
    int trace;                ///< the trace component
    std::vector<double> traces;
  };
  const std::vector<Case> cases = {
      {{1, 1e-14, 8}, 2, {1e-15, 1e-16, 1e-20, 1e-30, 1e-50}},
      {{1, 1e-18, 2}, 2, {1e-17, 1e-20, 1e-30, 1e-50}},
      {{1, 4, 1e-14}, 3, {1e-15, 1e-20, 1e-40, 1e-50, 2e-61}},
  };
  loadSystem("data/c-h-o.dat");
  require(QXTQCIO, "ERROR", 0);
  for (const std::string_view phase : {"H2O(liq)", "C(graphite)"})
    require(QXTQCSP, phaseIndex(phase), "ELIMINATED");
  const auto gasAmounts = [](const std::array<double, 3>& n) {
    int32_t numcon = 0;
    require(QXTQREMC, int32_t{0});
    require(QXTQSETC, "T", 0, 0, 1500.0, &numcon);
    require(QXTQSETC, "P", 0, 0, 1.0, &numcon);
    for (const int32_t c : {1, 2, 3}) require(QXTQSETC, "IA", 0, c, n[c - 1], &numcon);
    std::vector<double> amounts;
    if (calculate() != 0) return amounts;
    for (const int32_t j : Range{1, 24}) amounts.push_back(result("A", 1, j));
    return amounts;
  };
  for (const Case& c : cases) {
    const double reference = c.n[c.trace - 1];
    const std::vector<double> atReference = gasAmounts(c.n);
    std::array<double, 3> none = c.n;
    none[c.trace - 1] = 0;
    const std::vector<double> withoutTrace = gasAmounts(none);
    ASSERT_EQ(atReference.size(), 24U);
    ASSERT_EQ(withoutTrace.size(), 24U);
    for (const double trace : c.traces) {
      SCOPED_TRACE(testing::Message() << "component " << c.trace << " at " << trace << " mol");
      std::array<double, 3> n = c.n;
      n[c.trace - 1] = trace;
      const std::vector<double> amounts = gasAmounts(n);
      ASSERT_EQ(amounts.size(), 24U);
      double held = 0;
      for (const int j : Range{1, 24}) {
        const double k = STOICH0[j][c.trace];
        held += k * amounts[j - 1];
        const double expected =
            k == 0 ? withoutTrace[j - 1] : atReference[j - 1] * std::pow(trace / reference, k);
        // Species that hold less than 1e-9 of the trace lie below what the amounts resolve.
        if (k > 0 && k * expected < 1e-9 * trace) continue;
        EXPECT_NEAR(amounts[j - 1], expected, 1e-6 * expected) << "gas constituent " << j;
      }
      EXPECT_NEAR(held, trace, 1e-6 * trace);
    }
  }
}

}  // namespace
}  // namespace phasica::test
