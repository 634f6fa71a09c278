// The conversion of the conditions into the rows of the mass balance: amounts of constituents and
// components, chemical potentials and activities, checked against values worked out by hand.
#include "equilibrium/condition_conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

// c-h-o.dat: components C, H, O; the gas (phase 1) holds C2 = 2, CO2 = 13, H2 = 17, O2 = 19, H2O = 22;
// phase 2 is C(graphite), phase 3 H2O(liq).
constexpr int gas = 1, graphite = 2, water = 3;
constexpr int C2 = 2, CO2 = 13, H2 = 17, O2 = 19, H2O = 22;
constexpr int nameH2O = 22, nameCO2 = 13;

struct Entry {
  std::string_view option;
  int32_t phase;
  int32_t constituent;
  double value;
};

/// Enters the conditions, takes their values as the working ones and converts them.
bool convert(const std::vector<Entry>& entries, Start start = Start::fresh) {
  for (const Entry& e : entries) {
    int32_t numcon = 0;
    require(QXTQSETC, e.option, e.phase, e.constituent, e.value, &numcon);
  }
  for (Condition& condition : INCOND) condition.working = condition.value;
  ENGSTAT = EngineStatus::ok;
  return convertConditions(start);
}

class ConditionConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    loadSystem("data/c-h-o.dat");
    CECTRL.T = 1000;
  }
};

TEST_F(ConditionConversion, AmountsOfConstituentsAndComponentsAddTheirFormulas) {
  // 2 CO2 + 3 H2O(liq) + 0.5 O + 1.5 C(graphite): C 3.5, H 6, O 4 + 3 + 0.5.
  ASSERT_TRUE(
      convert({{"IA", gas, CO2, 2}, {"IA", water, 1, 3}, {"IA", 0, 3, 0.5}, {"IA", graphite, 1, 1.5}}));
  EXPECT_EQ(NPOTC, 0);
  EXPECT_EQ(ROWFIRST, 1);
  EXPECT_THAT((std::vector{BAMT[1], BAMT[2], BAMT[3]}), ::testing::ElementsAre(3.5, 6, 7.5));
  EXPECT_THAT((std::vector{INCOND[1].converted, INCOND[2].converted, INCOND[3].converted}),
              ::testing::ElementsAre(2, 3, 0.5));
}

TEST_F(ConditionConversion, AmountsThatCancelGiveExactlyZero) {
  // O: 2 * 0.05 + 2 * 0.1 - 0.3, which in doubles leaves 5.6e-17 of rounding noise.
  ASSERT_TRUE(
      convert({{"IA", gas, O2, 0.05}, {"IA", gas, CO2, 0.1}, {"IA", 0, 3, -0.3}, {"IA", gas, H2, 1}}));
  EXPECT_NE(2 * 0.05 + 2 * 0.1 - 0.3, 0.0);
  EXPECT_EQ(BAMT[3], 0.0);
  EXPECT_EQ(BAMT[1], 0.1);
  EXPECT_EQ(BAMT[2], 2.0);
}

TEST_F(ConditionConversion, AnAmountBelowTheNoiseOfTheCallerCountsAsNone) {
  ASSERT_TRUE(convert({{"IA", gas, CO2, 1e-62}, {"IA", gas, H2, 1}}));
  EXPECT_EQ(INCOND[1].working, 0.0);
  EXPECT_EQ(INCOND[1].converted, 0.0);
  EXPECT_EQ(BAMT[1], 0.0);
  ASSERT_TRUE(convert({{"IA", gas, CO2, 1e-60}}));
  EXPECT_EQ(INCOND[1].converted, 1e-60);
}

TEST_F(ConditionConversion, PotentialsAndActivitiesBecomeTermsOverRT) {
  // mu = -200 kJ/mol at 1000 K; a = 0.01; an activity of 1 gives the term 0.
  ASSERT_TRUE(convert({{"MU", gas, H2O, -200000}, {"AC", gas, CO2, 0.01}, {"IA", gas, H2, 1}}));
  EXPECT_EQ(NPOTC, 2);
  EXPECT_EQ(ROWFIRST, 3);
  EXPECT_NEAR(BAMT[1], -200000 / (R * 1000), 1e-12);
  EXPECT_NEAR(BAMT[2], std::log(0.01), 1e-14);
  EXPECT_EQ(BASISC[1], nameH2O);
  EXPECT_EQ(BASISC[2], nameCO2);
  EXPECT_THAT((std::vector{POTCOND[1], POTCOND[2]}), ::testing::ElementsAre(1, 2));

  loadSystem("data/c-h-o.dat");
  CECTRL.T = 1000;
  ASSERT_TRUE(convert({{"AC", gas, H2O, 1}, {"IA", gas, H2, 1}}));
  EXPECT_EQ(BAMT[1], 0.0);
}

TEST_F(ConditionConversion, AmountRowsAreTakenInTheBasisOfThePotentialConstituents) {
  // Row 1 is H2O; the rows after it are completed by C and H: CO2 = 2 H2O + C - 4 H, H2 = 2 H.
  // 1 CO2 + 1 H2 on the rows C and H: 1 and -4 + 2.
  ASSERT_TRUE(convert({{"AC", gas, H2O, 0.5}, {"IA", gas, CO2, 1}, {"IA", gas, H2, 1}}));
  EXPECT_NEAR(BAMT[2], 1, 1e-14);
  EXPECT_NEAR(BAMT[3], -2, 1e-14);
}

TEST_F(ConditionConversion, PotentialsMustLeaveAnAmountRowAndFormABasis) {
  struct Case {
    std::vector<Entry> entries;
    bool accepted;
  };
  const std::vector<Case> cases{
      {{{"MU", gas, H2O, -1e5}, {"MU", gas, CO2, -1e5}, {"MU", gas, H2, -1e4}, {"IA", gas, O2, 1}}, false},
      {{{"MU", gas, H2O, -1e5}, {"MU", gas, CO2, -1e5}, {"IA", gas, O2, 1}}, true},
      // C2 is twice C: the two cannot be the references of two rows.
      {{{"AC", gas, 1, 0.1}, {"AC", gas, C2, 0.1}, {"IA", gas, O2, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.size());
    loadSystem("data/c-h-o.dat");
    CECTRL.T = 1000;
    BAMT.fill(-7);
    const bool accepted = convert(c.entries);
    EXPECT_EQ(accepted, c.accepted);
    if (!accepted) {
      EXPECT_EQ(ENGSTAT, EngineStatus::impossibleInput);
      EXPECT_EQ(BAMT[3], -7) << "the amounts are not written";
    }
  }
}

TEST_F(ConditionConversion, ValuesThatLeaveTheDoublesOnTheWayHaveNoEquilibrium) {
  // Each is finite as stored: -1e305 kWh over RT, and 4e308 mol of O from 1e308 mol each of CO2 and O2.
  struct Case {
    std::string_view what;
    std::vector<Entry> entries;
  };
  const std::vector<Case> cases{
      {"a potential", {{"IA", gas, H2, 1}, {"MU", gas, H2O, -1e305}}},
      {"the amount of a row", {{"IA", gas, CO2, 1e308}, {"IA", gas, O2, 1e308}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadSystem("data/c-h-o.dat");
    require(QXTQCSU, "ENERGY", "kWh");
    CECTRL.T = 1000;
    EXPECT_FALSE(convert(c.entries));
    EXPECT_EQ(ENGSTAT, EngineStatus::impossibleInput);
    for (const Condition& condition : INCOND) EXPECT_TRUE(std::isfinite(condition.converted));
    for (const int k : upTo(NEL)) EXPECT_TRUE(std::isfinite(BAMT[k])) << k;
  }
}

TEST_F(ConditionConversion, ARestartGoesOnOnlyWithTheSamePotentialRows) {
  ASSERT_TRUE(convert({{"AC", gas, H2O, 0.5}, {"IA", gas, CO2, 1}}));
  Start start = Start::restart;
  ASSERT_TRUE(convertConditions(start));
  EXPECT_EQ(start, Start::restart);
  int32_t numcon = 0;
  require(QXTQSETC, "AC", gas, CO2, 0.5, &numcon);
  for (Condition& condition : INCOND) condition.working = condition.value;
  ASSERT_TRUE(convertConditions(start));
  EXPECT_EQ(start, Start::fresh);
}

TEST(ConditionConversionOfSites, APhaseCountedPerSiteTakesAmountsAndPotentialsPerMoleOfSites) {
  // fe-ni-c-sube.dat: FCC_A1 (phase 1) on 1 + 1 sites, counted per mole of sites; its first constituent
  // Fe:C holds Fe 1 and C 1 per formula unit of the file. 1 mol of it is 2 mol of sites, which bring
  // Fe 1 and C 1; its potential per mole of sites is half of that per formula unit.
  loadSystem("tests/data/files/fe-ni-c-sube.dat");
  CECTRL.T = 1000;
  ASSERT_TRUE(convert({{"IA", 1, 1, 1}}));
  EXPECT_DOUBLE_EQ(INCOND[1].converted, 2);
  EXPECT_DOUBLE_EQ(BAMT[1], 1);
  EXPECT_EQ(BAMT[2], 0.0);
  EXPECT_DOUBLE_EQ(BAMT[3], 1);

  int32_t numcon = 0;
  require(QXTQSETC, "MU", 1, 1, -1e4, &numcon);
  for (Condition& condition : INCOND) condition.working = condition.value;
  Start start = Start::fresh;
  ASSERT_TRUE(convertConditions(start));
  EXPECT_NEAR(BAMT[1], 0.5 * -1e4 / (R * 1000), 1e-12);
}

}  // namespace
}  // namespace phasica::test
