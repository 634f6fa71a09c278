// The calculation routines as a host calls them: their options, the checks of the conditions in their
// order, and when a restart has to calculate afresh; and the comparison of two assemblages.
#include "equilibrium/calculation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "equilibrium/driver.h"
#include "frame/settings.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// c-h-o.dat: the gas (phase 1) holds CO2 = 13, H2 = 17, O2 = 19, H2O = 22; components C, H, O.
constexpr int gas = 1;
constexpr int CO2 = 13, H2 = 17, O2 = 19, H2O = 22;

int32_t ce(std::string_view option, int32_t phase = 0, int32_t constituent = 0, double first = 0,
           double second = 0) {
  const double values[2] = {first, second};
  return call(QXTQCE, option, phase, constituent, values);
}

int32_t cen(std::string_view option = " ") {
  const double values[2] = {0, 0};
  return call(QXTQCEN, option, 0, 0, values);
}

class Calculation : public ::testing::Test {
 protected:
  void SetUp() override { loadQuietly(); }
};

TEST_F(Calculation, OptionsAndConditionsAreCheckedInTheirOrder) {
  struct Case {
    std::string_view what;
    std::function<void()> before;
    std::function<int32_t()> calculate;
    int32_t error;
  };
  const auto amounts = [] {
    setc("IA", gas, H2, 2);
    setc("IA", gas, O2, 1);
  };
  const std::vector<Case> cases{
      {"no calculation since the read", amounts, [] { return cen(); }, 516},
      {"an unknown option", amounts, [] { return ce("X"); }, 201},
      {"I could be IA or IA0", amounts, [] { return ce("I", gas, H2, 1, 2); }, 201},
      {"a range of equal ends", amounts, [] { return ce("IA0", gas, H2, 1, 1); }, 506},
      {"the same for a potential", amounts, [] { return ce("MU0", gas, H2, -5, -5); }, 506},
      {"an amount that ends below 0", amounts, [] { return ce("IA0", gas, H2, 1, -1); }, 507},
      {"a range that is not finite", amounts, [] { return ce("IA0", gas, H2, 1, inf); }, 201},
      {"a potential of a component", amounts, [] { return ce("MU0", 0, 2, -5, 5); }, 502},
      {"a pressure that is not finite", amounts, [] { return ce("P", 0, 0, nan); }, 509},
      {"a temperature that is not finite", amounts, [] { return ce("T", 0, 0, inf); }, 510},
      {"a volume that is not finite", amounts, [] { return ce("V", 0, 0, nan); }, 201},
      {"the pressure comes first",
       [] {
         require(QXTQSTEC, "P", 0, -1.0);
         require(QXTQSTEC, "T", 0, -1.0);
       },
       [] { return ce(" "); }, 509},
      {"then the temperature", [] { require(QXTQSTEC, "T", 0, -1.0); }, [] { return ce(" "); }, 510},
      {"then the conditions", [] {}, [] { return ce(" "); }, 508},
      {"a target variable without a target", amounts, [] { return ce("IA", gas, H2, 1, 3); }, 511},
      {"no incoming amount", [] { setc("MU", gas, H2, -1e5); }, [] { return ce(" "); }, 513},
      {"a negative volume", [=] { amounts(), setc("VT", 0, 0, -1); }, [] { return ce(" "); }, 706},
      {"a potential that no double holds over RT",
       [=] {
         amounts();
         require(QXTQCSU, "ENERGY", "kWh");
         setc("MU", gas, H2O, -1e305);
       },
       [] { return ce(" "); }, 703},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadQuietly();
    c.before();
    EXPECT_EQ(c.calculate(), c.error);
  }
}

TEST(CalculationChecks, StatusesThatContradictAModelAreRefusedWithThePhaseNamed) {
  // al-cr-ni-subl.dat: B2_SUBL (phase 1) holds every pair of its species on two sublattices. Without
  // Al:Al, the species Al occurs in fewer end members than the others.
  loadQuietly("tests/data/files/al-cr-ni-subl.dat");
  require(QXTQCSPC, int32_t{1}, int32_t{1}, "ELIMINATED");
  setc("IA", 0, 1, 1);
  EXPECT_EQ(ce(" "), 310);
  EXPECT_THAT(errorMessage(78), ::testing::HasSubstr("B2_SUBL"));
}

TEST_F(Calculation, AListingThatCannotBeWrittenIsRefusedBeforeTheCalculation) {
  setc("IA", gas, H2, 1);
  IOUNITS.list = 33;  // no file is open on it
  ENGSTAT = EngineStatus::impossibleInput;
  int32_t continuation = -5;
  const double values[2] = {0, 0};
  EXPECT_TRUE(failed(CEDRIVER(CalculationMode::listed, " ", 0, 0, values, continuation)));
  EXPECT_EQ(APISTATE.LASTERR, 102);
  EXPECT_EQ(continuation, -5);
  EXPECT_FALSE(PREVCALC) << "nothing was calculated";
}

TEST_F(Calculation, AValueIsRefusedBeforeItIsStoredButAValidOneStaysAfterALaterCheck) {
  setc("P", 0, 0, 3);
  EXPECT_EQ(ce("P", 0, 0, nan), 509);
  EXPECT_EQ(CECTRL.P, 3);
  EXPECT_EQ(ce("P", 0, 0, 5), 508);
  EXPECT_EQ(CECTRL.P, 5);
}

TEST_F(Calculation, AVariedRangeThatNoDoubleHoldsLeavesTheTableAsItWas) {
  // Finite ends whose difference, or whose amount in mol, is not finite.
  struct Case {
    std::string_view what;
    std::string_view option;
    int32_t constituent;
    double first, second;
  };
  const std::vector<Case> cases{
      {"a new potential", "MU0", H2O, -1e308, 1e308},
      {"an amount already entered", "IA0", O2, 1, 1e306},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadQuietly();
    require(QXTQCSU, "AMOUNT", "tonne");
    setc("IA", gas, O2, 1);
    const Condition entered = INCOND[1];
    EXPECT_EQ(ce(c.option, gas, c.constituent, c.first, c.second), 201);
    ASSERT_EQ(INCOND.size(), 1);
    EXPECT_EQ(INCOND[1].value, entered.value);
    EXPECT_EQ(INCOND[1].kind, entered.kind);
    EXPECT_EQ(INCOND[1].start, 0.0);
    EXPECT_EQ(INCOND[1].range, 0.0);
  }
}

TEST_F(Calculation, VariedConditionsShareTheMixingFractionAndTurnPlainAgain) {
  setc("IA", gas, O2, 1);
  EXPECT_EQ(ce("IA0", gas, H2, 1, 3), 0);
  EXPECT_EQ(ce("MU0", gas, H2O, -3e5, -2e5), 0);
  ASSERT_EQ(INCOND.size(), 3);
  EXPECT_EQ(INCOND[2].value, 0.0);
  EXPECT_EQ(INCOND[2].start, 1.0);
  EXPECT_EQ(INCOND[2].range, 2.0);
  EXPECT_EQ(INCOND[3].kind, ConditionKind::potential);
  EXPECT_EQ(INCOND[3].start, -3e5);
  EXPECT_EQ(INCOND[3].range, 1e5);
  EXPECT_EQ(CECTRL.target.variable, Variable::none) << "IA0 and MU0 only set up";

  require(QXTQREMC, H2O);  // the potential goes; the varied amount stays
  EXPECT_EQ(ce(" "), 0);
  EXPECT_EQ(INCOND[2].value, 1.0);
  EXPECT_EQ(INCOND[2].start, 0.0);
  EXPECT_EQ(INCOND[2].range, 0.0);
}

TEST_F(Calculation, TQCENNeedsACalculationSinceTheReadButNotASuccessfulOne) {
  setc("IA", gas, H2, 2);
  setc("VT", 0, 0, -1);
  EXPECT_EQ(cen(), 516);
  EXPECT_EQ(ce(" "), 706);
  EXPECT_EQ(cen(), 706);
}

/// As an equilibrium of 1 CO2 and 2 H2O would leave its amounts.
void equilibriumOfCO2AndWater() {
  SPAMT.fill(0);
  SPAMT[CO2] = 1;
  SPAMT[H2O] = 2;
}

void takeWorkingValues() {
  for (Condition& condition : INCOND) condition.working = condition.value;
}

TEST_F(Calculation, ARestartCalculatesAfreshWhenThePreparationWouldDiffer) {
  setc("IA", gas, CO2, 1);
  setc("IA", gas, H2O, 2);
  ASSERT_EQ(ce(" "), 0);
  equilibriumOfCO2AndWater();
  takeWorkingValues();
  EXPECT_FALSE(restartMustBeFresh()) << "the same conditions";

  CECTRL.T += 100;
  EXPECT_FALSE(restartMustBeFresh()) << "another temperature, without polymorphs or aqueous phases";

  INCOND[1].working = 0;
  EXPECT_TRUE(restartMustBeFresh()) << "carbon is no longer there";
  INCOND[1].working = 1;
  SPAMT[CO2] = 0;
  EXPECT_TRUE(restartMustBeFresh()) << "carbon was not there";

  setc("VT", 0, 0, -1);
  ASSERT_EQ(ce(" "), 706);
  equilibriumOfCO2AndWater();
  setc("P", 0, 0, 1);
  takeWorkingValues();
  EXPECT_TRUE(restartMustBeFresh()) << "after a failure";
}

TEST_F(Calculation, ARestartIsNotRefusedForTheRoundingOfAnEquilibrium) {
  // Methane with just the oxygen that burns it: one working row then holds exactly 0 mol, which the
  // amounts of the equilibrium meet only to rounding.
  setc("T", 0, 0, 1500);
  setc("IA", 0, 1, 1);
  setc("IA", 0, 2, 4);
  setc("IA", 0, 3, 4);
  ASSERT_EQ(ce(" "), 0);
  EXPECT_FALSE(restartMustBeFresh()) << "the same conditions";
  setc("T", 0, 0, 1500.5);
  EXPECT_FALSE(restartMustBeFresh()) << "half a kelvin higher";
}

/// What a host reads of an equilibrium: the Gibbs energy, the amount of every phase and of every gas
/// constituent.
std::vector<double> readEquilibrium() {
  std::vector<double> read(1 + 3 + 24);
  require(QXTQGETR, "G", int32_t{0}, int32_t{0}, read.data());
  require(QXTQGETR, "A", int32_t{-1}, int32_t{0}, read.data() + 1);
  require(QXTQGETR, "A", int32_t{gas}, int32_t{-1}, read.data() + 4);
  return read;
}

TEST_F(Calculation, TQCENGivesTheEquilibriumThatTQCEGives) {
  struct Step {
    std::string_view what;
    std::function<void()> change;
  };
  const std::vector<Step> steps{
      {"half a kelvin up", [] { setc("T", 0, 0, 1000.5); }},
      {"a kelvin down", [] { setc("T", 0, 0, 999.5); }},
      {"another temperature", [] { setc("T", 0, 0, 1500); }},
      {"carbon comes in", [] { setc("IA", gas, CO2, 1); }},
      {"water condenses", [] { setc("T", 0, 0, 400); }},
      {"carbon goes", [] { setc("IA", gas, CO2, 0); }},
      {"after a failure",
       [] {
         setc("VT", 0, 0, -1);
         EXPECT_EQ(ce(" "), 706);
         setc("P", 0, 0, 1);
       }},
      {"just above the boiling point of water", [] { setc("T", 0, 0, 373.5); }},
      {"half a kelvin down, where it condenses", [] { setc("T", 0, 0, 373); }},
  };
  setc("T", 0, 0, 1000);
  setc("IA", gas, H2, 2);
  setc("IA", gas, O2, 1);
  ASSERT_EQ(ce(" "), 0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ASSERT_EQ(cen(), 0);
    const std::vector<double> restarted = readEquilibrium();
    ASSERT_EQ(ce(" "), 0);
    const std::vector<double> fresh = readEquilibrium();
    EXPECT_NEAR(restarted[0], fresh[0], 1e-9 * std::abs(fresh[0]));
    for (std::size_t i = 1; i < fresh.size(); ++i) EXPECT_NEAR(restarted[i], fresh[i], 1e-9) << i;
  }
}

TEST_F(Calculation, ASmallStepOfTemperatureInAnIdealGasIsConfirmedByOnePass) {
  // Methane burnt with twice its oxygen, as a simulator steps its cells. The passes converge
  // quadratically, a start off by e in ln n changing the amounts by about e, e^2/2, e^4/8, ..., and from
  // the third pass on each tests whether the last change was below 1e-8: the last equilibrium's amounts,
  // up to a few per cent off after a kelvin, pass the test on the fifth pass. A gas alone starts from
  // its equilibrium at the new temperature, which one pass confirms by moving no amount.
  constexpr int CH4 = 7;
  constexpr int fewestPasses = 1;
  setc("IA", gas, CH4, 1);
  setc("IA", gas, O2, 2);
  for (const double P : {1.0, 10.0}) {
    for (const double T : {1500.0, 2500.0, 3500.0}) {
      for (const double step : {0.5, -0.5, 1.0}) {
        SCOPED_TRACE(testing::Message() << P << " bar, " << T << " K, step " << step);
        setc("P", 0, 0, P);
        setc("T", 0, 0, T);
        ASSERT_EQ(ce(" "), 0);
        setc("T", 0, 0, T + step);
        ASSERT_EQ(cen(), 0);
        EXPECT_EQ(GMITER, fewestPasses);
      }
    }
  }
}

TEST_F(Calculation, TQCENFollowsNewAmountsOfAGasAloneToTheEquilibriumThatTQCEGives) {
  // Methane and oxygen, as the cells of a simulator give them: each step brings in other amounts of C,
  // H and O, and may move T and P, from the equilibrium before. From a gas alone the restart follows the
  // new amounts; from one with graphite, or where a component comes or goes, it calculates afresh.
  struct Step {
    std::string_view what;
    double T, P;              ///< K, bar
    std::array<double, 3> n;  ///< mol of C, H and O
    bool follows;
  };
  const std::vector<Step> steps{
      {"more oxygen", 1500, 1, {1, 4, 5}, true},
      {"just the oxygen that burns it", 1500, 1, {1, 4, 4}, true},
      {"half that oxygen, 250 K higher", 1750, 1, {1, 4, 2}, true},
      {"a trace of carbon", 1750, 1, {1e-12, 4, 2}, true},
      {"much carbon, at 10 bar", 1750, 10, {1, 4, 3}, true},
      {"graphite forms", 1000, 1, {1, 1, 0.5}, true},
      {"graphite goes", 2000, 1, {1, 4, 6}, false},
      {"carbon goes", 2000, 1, {0, 4, 6}, false},
  };
  const auto setAmounts = [](const Step& step) {
    setc("T", 0, 0, step.T);
    setc("P", 0, 0, step.P);
    for (const int32_t c : {1, 2, 3}) setc("IA", 0, c, step.n[c - 1]);
  };
  setAmounts({"methane with twice the oxygen that burns it", 1500, 1, {1, 4, 8}, false});
  ASSERT_EQ(ce(" "), 0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    setAmounts(step);
    takeWorkingValues();
    EXPECT_EQ(restartMustBeFresh(), !step.follows);
    ASSERT_EQ(cen(), 0);
    const std::vector<double> restarted = readEquilibrium();
    double carbon = 0;
    require(QXTQGETR, "AP", int32_t{gas}, int32_t{1}, &carbon);
    ASSERT_EQ(ce(" "), 0);
    const std::vector<double> fresh = readEquilibrium();
    double freshCarbon = 0;
    require(QXTQGETR, "AP", int32_t{gas}, int32_t{1}, &freshCarbon);
    EXPECT_NEAR(restarted[0], fresh[0], 1e-9 * std::abs(fresh[0]));
    for (std::size_t i = 1; i < fresh.size(); ++i) EXPECT_NEAR(restarted[i], fresh[i], 1e-9) << i;
    // A trace of carbon is held to its own share, not to that of the whole.
    EXPECT_NEAR(carbon, freshCarbon, 1e-9 * freshCarbon);
  }
}

TEST(Polymorphs, ARestartAtAnotherTemperatureCalculatesAfreshWhenPolymorphsCompete) {
  // pb-sn.dat: LIQUID, FCC_A1 and BCT_A5 of Pb and Sn. With Sn eliminated each is pure Pb, and which of
  // them takes part depends on T.
  for (const bool onlyLead : {false, true}) {
    SCOPED_TRACE(onlyLead);
    loadQuietly("data/pb-sn.dat");
    if (onlyLead) {
      for (const int32_t phase : {1, 2, 3}) require(QXTQCSPC, phase, int32_t{2}, "ELIMINATED");
    }
    setc("IA", 1, 1, 1);
    setc("T", 0, 0, 500);
    ASSERT_EQ(ce(" "), 0);
    SPAMT.fill(0);
    SPAMT[1] = 1;
    takeWorkingValues();
    EXPECT_FALSE(restartMustBeFresh());
    CECTRL.T += 1;
    EXPECT_EQ(restartMustBeFresh(), onlyLead);
  }
}

TEST(Polymorphs, TQCENMeltsWhatTQCEMelts) {
  // Pure Pb melts at 600.6 K: solid at 500 K, liquid at 700 K.
  loadQuietly("data/pb-sn.dat");
  for (const int32_t phase : {1, 2, 3}) require(QXTQCSPC, phase, int32_t{2}, "ELIMINATED");
  setc("IA", 1, 1, 1);
  setc("T", 0, 0, 500);
  ASSERT_EQ(ce(" "), 0);
  setc("T", 0, 0, 700);
  ASSERT_EQ(cen(), 0);
  std::vector<double> restarted(3), fresh(3);
  require(QXTQGETR, "A", int32_t{-1}, int32_t{0}, restarted.data());
  ASSERT_EQ(ce(" "), 0);
  require(QXTQGETR, "A", int32_t{-1}, int32_t{0}, fresh.data());
  EXPECT_THAT(fresh, ::testing::ElementsAre(1, 0, 0)) << "liquid";
  EXPECT_EQ(restarted, fresh);
}

TEST(Restarts, TQCENFromAnotherAlloyFindsThePhasesThatTQCEFinds) {
  // At 401.54 K Pb with 16.5 % Sn holds 1 % of BCT_A5 beside FCC_A1 (the reference table of pb-sn);
  // started from an alloy with more tin, a restart lost the BCT_A5.
  loadQuietly("data/pb-sn.dat");
  setc("T", 0, 0, 401.54);
  setc("IA", 0, 1, 0.4644);
  setc("IA", 0, 2, 0.5356);
  ASSERT_EQ(ce(" "), 0);
  setc("IA", 0, 1, 0.83504);
  setc("IA", 0, 2, 0.16496);
  ASSERT_EQ(cen(), 0);
  std::vector<double> restarted(3), fresh(3);
  require(QXTQGETR, "A", int32_t{-1}, int32_t{0}, restarted.data());
  ASSERT_EQ(ce(" "), 0);
  require(QXTQGETR, "A", int32_t{-1}, int32_t{0}, fresh.data());
  EXPECT_NEAR(fresh[2], 0.01134022164, 1e-8) << "BCT_A5";
  for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_NEAR(restarted[i], fresh[i], 1e-12) << i;
}

// The aqueous phases keep their statuses on a restart within their range of T and P; across its edge
// (1273.15 K) they leave the calculation, and a restart fails as the fresh calculation does.
TEST(Restarts, TQCENInAnAqueousSystemGivesWhatTQCEGives) {
  loadQuietly("tests/data/files/nacl-aq-ideal.dat");
  setc("T", 0, 0, 298.15);
  setc("IA", 0, 1, 55.508);  // H2O, Na, Cl
  setc("IA", 0, 2, 1);
  setc("IA", 0, 3, 1);
  ASSERT_EQ(ce(" "), 0);
  int32_t count = 0;
  require(QXTQNOP, &count);
  for (const double T : {320.0, 1300.0, 350.0}) {
    SCOPED_TRACE(T);
    setc("T", 0, 0, T);
    const int32_t restartError = cen();
    std::vector<double> restarted(static_cast<std::size_t>(count)), fresh(restarted.size());
    if (restartError == 0) require(QXTQGETR, "A", int32_t{-1}, int32_t{0}, restarted.data());
    EXPECT_EQ(restartError, ce(" "));
    if (restartError != 0) continue;
    require(QXTQGETR, "A", int32_t{-1}, int32_t{0}, fresh.data());
    for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_NEAR(restarted[i], fresh[i], 1e-9) << i;
  }
}

TEST(Assemblages, TwoSidesOfABoundaryDifferByOnePhaseOrExchangeLikePhases) {
  loadQuietly();
  ROWFIRST = 1;  // the rows C, H and O as they stand
  NROW = 3;
  for (const int name : allNames()) STOICH[name] = STOICH0[name];
  PHSOLE.fill(0);
  PHSOLE[2] = 25;  // C(graphite)
  PHSOLE[3] = 26;  // H2O(liq)
  const auto set = [](const std::vector<int>& present) {
    PhaseSet phases{};
    for (const int p : present) phases[p] = true;
    return phases;
  };
  struct Case {
    std::vector<int> first, second;
    int phaseRule;
    int differing;
    bool neighbours;
  };
  const std::vector<Case> cases{
      {{1, 2}, {1, 2}, 3, 0, true},  {{1, 2}, {1}, 3, 1, true},
      {{1, 2}, {1, 3}, 2, 2, true},   // as many phases as the phase rule allows
      {{1, 2}, {1, 3}, 3, 2, false},  // graphite and water involve different components
      {{2}, {1}, 3, 2, false},        // the gas has more than one constituent
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ASMDIFF(set(c.first), set(c.second)), c.differing);
    EXPECT_EQ(ASMOK(set(c.first), set(c.second), c.phaseRule), c.neighbours);
  }
}

// A calculation whose equilibrium converges but whose properties no double holds fails with 701, and a
// plain one as a listed one does, whether the caller then reads the properties or not. 7 mol of gas at
// 1500 K and 1e-306 bar fill nRT/P = 7 x 0.0831451 x 1500 / 1e-306 = 8.7e308 dm3, beyond the largest
// double (1.8e308); at 0.05 K the entropy would be taken from the Gibbs energy at 0.05 - 0.1 K.
TEST(CalculationResults, AnEquilibriumWhosePropertiesAreNotFiniteIsNoSuccess) {
  struct Case {
    double T, P;
  };
  loadSystem("data/c-h-o.dat");
  const double values[2] = {0, 0};
  for (const Case& state : {Case{1500, 1e-306}, Case{0.05, 1}}) {
    SCOPED_TRACE(testing::Message() << state.T << " K, " << state.P << " bar");
    require(QXTQREMC, int32_t{0});
    ASSERT_EQ(setc("T", 0, 0, state.T), 0);
    ASSERT_EQ(setc("P", 0, 0, state.P), 0);
    for (const int32_t c : {1, 2, 3}) ASSERT_EQ(setc("IA", 0, c, c == 2 ? 4.0 : c), 0);
    for (const auto routine : {QXTQCEL, QXTQCE, QXTQCEN}) {
      EXPECT_EQ(call(routine, " ", int32_t{0}, int32_t{0}, values), 701);
      double volume = -1;
      require(QXTQGETR, "VT", int32_t{0}, int32_t{0}, &volume);
      EXPECT_EQ(volume, 0);
    }
  }
}

// G is RT times the sum of the amounts times their potentials: where that sum is finite, G itself can
// still overflow. With the H298 of graphite set to -1e306 J, 1000 mol of it hold about -1e309 J, beyond
// the largest double: a plain calculation fails as a listed one does.
TEST(CalculationResults, AnEquilibriumWhoseGibbsEnergyOverflowsIsNoSuccess) {
  loadSystem("data/c-h-o.dat");
  int32_t graphite = 0;
  require(QXTQINP, "C(graphite)", &graphite);
  require(QXTQCDAT, int32_t{1}, int32_t{0}, int32_t{0}, int32_t{1}, graphite, -1e306);
  ASSERT_EQ(setc("T", 0, 0, 1000.0), 0);
  ASSERT_EQ(setc("P", 0, 0, 1.0), 0);
  for (const int32_t c : {1, 2, 3}) ASSERT_EQ(setc("IA", 0, c, c == 1 ? 1000.0 : 1.0), 0);
  const double values[2] = {0, 0};
  for (const auto routine : {QXTQCE, QXTQCEL})
    EXPECT_EQ(call(routine, " ", int32_t{0}, int32_t{0}, values), 701);
}

// Where the Gibbs energy is finite the properties of a plain calculation are worked out when first read;
// data far beyond the ordinary can still give properties that no double holds. A(s) has the extra term
// T^4000: at 1 K its G holds 1 J of it, but at the temperatures 1.1 and 1.2 K of the numerical
// derivatives 1.1^4000 > 1e165 and 1.2^4000 > 1e316 J. The calculation has its amounts; its properties are
// not available (608), and never read as values that are not finite.
TEST(CalculationResults, PropertiesThatOverflowWhereTheGibbsEnergyDoesNotAreNotAvailable) {
  const TemporaryFile file{
      " A liquid and a compound of extreme data\n  1  2  0  1  1\n A\n  10.0\n"
      "  6  1  2  3  4  5  6\n  6  1  2  3  4  5  6\n LIQUID\n RKMP\n A\n  1  1  1.0\n"
      "  3000.0  -2000.0  10.0  0.0  0.0  0.0  0.0\n A(s)\n  4  1  1.0\n"
      "  3000.0  -9000.0  20.0  0.0  0.0  0.0  0.0\n  1  1.0  4000.0\n"};
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, file.path()), 0);
  const double values[2] = {0, 0};
  ASSERT_EQ(setc("T", 0, 0, 1.0), 0);
  ASSERT_EQ(setc("IA", 0, 1, 2.0), 0);
  const int32_t compound = 2;
  for (const char* option : {"H", "S", "CP", "V", "VT", "HM"}) {
    SCOPED_TRACE(option);
    ASSERT_EQ(call(QXTQCE, " ", int32_t{0}, int32_t{0}, values), 0);
    double amount = 0;
    require(QXTQGETR, "A", compound, int32_t{1}, &amount);
    EXPECT_NEAR(amount, 2.0, 1e-9);  // the compound, below the liquid by 7 kJ/mol
    double value = 0;
    const int32_t phase = std::string_view{option} == "HM" ? compound : 0;
    EXPECT_EQ(call(QXTQGETR, option, phase, int32_t{0}, &value), PHASICA_STREAM_CONSTITUENT_ELIMINATED)
        << "read as " << value;
  }
}

// The properties of a success are finite as the calculation holds them, but the caller's unit can take
// one beyond the largest double. At 1500 K and 1e-304 bar, 1 C + 4 H + 3 O is a gas of 8 mol of atoms
// whose volume nRT/P = 8 x 0.0831451 x 1500 / 1e-304 = 9.98e306 dm3 fits a double, and in cm3 does not:
// there each volume is not available (608), and the caller's values stay as they were.
TEST(CalculationResults, AVolumeThatNoDoubleHoldsInTheCallersUnitIsNotAvailable) {
  loadSystem("data/c-h-o.dat");
  ASSERT_EQ(setc("T", 0, 0, 1500.0), 0);
  ASSERT_EQ(setc("P", 0, 0, 1e-304), 0);
  const double amounts[3] = {1, 4, 3};
  for (const int32_t c : {1, 2, 3}) ASSERT_EQ(setc("IA", 0, c, amounts[c - 1]), 0);
  const double values[2] = {0, 0};
  ASSERT_EQ(call(QXTQCE, " ", int32_t{0}, int32_t{0}, values), 0);
  double volume = 0;
  require(QXTQGETR, "VT", int32_t{0}, int32_t{0}, &volume);
  EXPECT_NEAR(volume, 8 * 0.0831451 * 1500 / 1e-304, 1e-9 * volume);
  require(QXTQCSU, "VOLUME", "cm3");
  struct Read {
    const char* option;
    int32_t phase;
  };
  for (const Read read : {Read{"VT", 0}, Read{"V", 0}, Read{"VM", 1}, Read{"V", -1}}) {
    SCOPED_TRACE(testing::Message() << read.option << " of phase " << read.phase);
    std::array<double, 3> given{-1, -1, -1};
    EXPECT_EQ(call(QXTQGETR, read.option, read.phase, int32_t{0}, given.data()),
              PHASICA_STREAM_CONSTITUENT_ELIMINATED);
    EXPECT_THAT(given, testing::Each(-1.0));
  }
}

// So can the pressure itself: 1e304 bar is a double, 1e309 Pa is not. P in Pa is then not available.
TEST(CalculationResults, APressureThatNoDoubleHoldsInTheCallersUnitIsNotAvailable) {
  loadSystem("data/c-h-o.dat");
  ASSERT_EQ(setc("T", 0, 0, 2000.0), 0);
  ASSERT_EQ(setc("P", 0, 0, 1e304), 0);
  const double amounts[3] = {1, 4, 4};
  for (const int32_t c : {1, 2, 3}) ASSERT_EQ(setc("IA", 0, c, amounts[c - 1]), 0);
  const double values[2] = {0, 0};
  ASSERT_EQ(call(QXTQCE, " ", int32_t{0}, int32_t{0}, values), 0);
  double P = 0;
  require(QXTQGETR, "P", int32_t{0}, int32_t{0}, &P);
  EXPECT_EQ(P, 1e304);
  require(QXTQCSU, "PRESSURE", "Pa");
  P = -1;
  EXPECT_EQ(call(QXTQGETR, "P", int32_t{0}, int32_t{0}, &P), PHASICA_STREAM_CONSTITUENT_ELIMINATED);
  EXPECT_EQ(P, -1);
}

}  // namespace
}  // namespace phasica::test
