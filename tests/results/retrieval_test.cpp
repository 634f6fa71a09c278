// Reading results: every quantity in the caller's units, the index forms, the component potentials from
// the constituents that have an activity, and the refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

// data/c-h-o.dat: the gas holds constituents 1 to 24 (CO 12, CO2 13, H2 16, O2 18, H2O 21), graphite is
// 25 and liquid water 26; the caller's phases are 1 GAS, 2 graphite, 3 water.
constexpr int CO = 12;
constexpr int CO2 = 13;
constexpr int H2O = 21;
constexpr int graphite = 25;
constexpr int water = 26;

/// A state as an equilibrium would leave it at 1000 K and 2 bar: graphite and gas present at the
/// component potentials pi (over RT), liquid water absent with ln a = -3.
struct HandState {
  std::array<double, 3> pi{-20.0, -12.0, -30.0};

  void fill() const {
    CECTRL.T = 1000;
    CECTRL.P = 2;
    CECTRL.RT = R * 1000;
    CECTRL.mode = ConditionMode::global;
    for (const int j : constituents()) {
      const double mu = sumOf(components(), [&](int c) { return STOICHD[j][c] * pi[c - 1]; });
      const bool gas = SPPHASE[j] == gasPhase;
      LNACT[j] = j == water ? -3 : (gas ? std::log(0.01 * j) : 0);
      ACTIV[j] = std::exp(LNACT[j]);
      GRT[j] = mu - LNACT[j];  // its standard G/RT, so that mu = G + RT ln a
      SPAMT[j] = gas ? 0.001 * j : 0;
      XFRAC[j] = gas ? 0.01 * j : 0;
    }
    SPAMT[graphite] = 2;
    PHSSUM[gasPhase] = 1;
    PHAMT[gasPhase] = sumOf(PHRANGE[gasPhase].inUse(), [](int j) { return SPAMT[j]; });
  }
};

struct Loaded {
  Loaded() {
    loadSystem("data/c-h-o.dat");
    HandState{}.fill();
  }
};

double getr(const char* option, int32_t phase, int32_t constituent, int32_t* error = nullptr) {
  double value[40] = {};
  double* out = value;
  const int32_t ierr = call(QXTQGETR, option, phase, constituent, out);
  if (error != nullptr) {
    *error = ierr;
  } else {
    EXPECT_EQ(ierr, 0) << option;
  }
  return value[0];
}

TEST(Results, ComponentPotentialsSolveTheConstituentsThatHaveAnActivity) {
  const Loaded loaded;
  const HandState state;
  for (const int c : {1, 2, 3}) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(getr("MU", 0, c), R * 1000 * state.pi[c - 1], 1e-7);
    EXPECT_NEAR(getr("AC", 0, c), std::exp(state.pi[c - 1]), 1e-18);
  }
  // With every constituent that holds C given no activity, C is undetermined and H and O still hold.
  for (const int j : constituents()) {
    if (STOICHD[j][1] != 0) ACTIV[j] = 0;
  }
  EXPECT_NEAR(getr("MU", 0, 1), R * 1000 * -172.693881974553, 1e-6);
  EXPECT_EQ(getr("AC", 0, 1), 0);
  EXPECT_NEAR(getr("MU", 0, 2), R * 1000 * state.pi[1], 1e-7);
  EXPECT_NEAR(getr("MU", 0, 3), R * 1000 * state.pi[2], 1e-7);
}

TEST(Results, ContradictoryConstituentsGiveNoComponentPotentials) {
  const Loaded loaded;
  GRT[CO2] += 1e-3;  // far beyond what a converged equilibrium leaves
  int32_t error = 0;
  getr("MU", 0, -1, &error);
  EXPECT_EQ(error, 606);
  HandState{}.fill();
  GRT[CO2] += 1e-7;  // rounding of a converged result is accepted
  EXPECT_NEAR(getr("MU", 0, 3), R * 1000 * -30.0, 1e-3);
}

TEST(Results, ConstituentValuesInTheCallersUnits) {
  const Loaded loaded;
  ASSERT_EQ(call(QXTQCSU, "PRESSURE", "atm"), 0);
  ASSERT_EQ(call(QXTQCSU, "TEMPERATURE", "C"), 0);
  ASSERT_EQ(call(QXTQCSU, "ENERGY", "cal"), 0);
  EXPECT_NEAR(getr("P", 0, 0), 2 / 1.01325, 1e-12);
  EXPECT_NEAR(getr("T", 0, 0), 1000 - 273.15, 1e-12);
  // A gas constituent's activity is its partial pressure; that of a compound is plain.
  EXPECT_NEAR(getr("AC", 1, CO), 0.12 * 2 / 1.01325, 1e-12);
  EXPECT_NEAR(getr("AC", 3, 1), std::exp(-3.0), 1e-15);
  EXPECT_NEAR(getr("MU", 3, 1), R * 1000 * -3 / 4.184, 1e-9);
  LNACT[H2O] = -172.693881974553;
  EXPECT_EQ(getr("MU", 1, H2O), 0);       // no activity: 0, not the floor
  EXPECT_NEAR(getr("AC", 1, 0), 1.0, 0);  // a present mixture's stability sum
  EXPECT_EQ(getr("MU", 1, 0), 0);
}

TEST(Results, AmountsInEveryIndexForm) {
  const Loaded loaded;
  const double gas = PHAMT[gasPhase];
  EXPECT_NEAR(getr("A", 1, 0), gas, 1e-15);
  EXPECT_NEAR(getr("A", 2, 0), 2, 0);
  EXPECT_NEAR(getr("A", 0, 0), gas + 2, 1e-15);
  double all[40] = {};
  ASSERT_EQ(call(QXTQGETR, "A", -1, 0, &all[0]), 0);
  EXPECT_THAT(std::vector<double>(all, all + 4), testing::ElementsAre(testing::DoubleEq(gas), 2.0, 0.0, 0.0));
  // Carbon in the whole system: graphite and the carbon of the gas.
  const double carbon = 2 + sumOf(upTo(24), [](int j) { return STOICHD[j][1] * SPAMT[j]; });
  EXPECT_NEAR(getr("A", 0, 1), carbon, 1e-14);
  ASSERT_EQ(call(QXTQCSU, "AMOUNT", "gram"), 0);
  EXPECT_NEAR(getr("A", 2, 0), 2 * 12.011, 1e-12);
  // Incoming amounts come from the conditions of the last calculation, summed over streams.
  INCOND.clear();
  Condition first{};
  first.name = CO2;
  first.stream = 1;
  first.converted = 0.5;
  Condition second = first;
  second.stream = 2;
  second.converted = 0.25;
  INCOND.add(first);
  INCOND.add(second);
  EXPECT_NEAR(getr("IA", 1, CO2), 0.75 * (12.011 + 2 * 15.9994), 1e-12);
}

TEST(Results, ComponentFractionsOfTheSystemAndOfAPhase) {
  const Loaded loaded;
  double x[3] = {};
  ASSERT_EQ(call(QXTQGETR, "X", 0, -1, &x[0]), 0);
  EXPECT_NEAR(x[0] + x[1] + x[2], 1, 1e-15);
  ASSERT_EQ(call(QXTQGETR, "XP", 2, -1, &x[0]), 0);
  EXPECT_THAT(x, testing::ElementsAre(1.0, 0.0, 0.0));  // graphite is carbon
  ASSERT_EQ(call(QXTQGETR, "AP", 2, 1, &x[0]), 0);
  EXPECT_EQ(x[0], 2);
  for (const int j : constituents()) SPAMT[j] = 0;
  ASSERT_EQ(call(QXTQGETR, "X", 0, 7, &x[0]), 0);  // nothing there: 0, whatever the index
  EXPECT_EQ(x[0], 0);
}

TEST(Results, MolarValuesOfNothingAreZero) {
  const Loaded loaded;
  for (const int j : constituents()) SPAMT[j] = 0;
  EXTPROP = {};
  EXPECT_EQ(getr("HM", 0, 0), 0);
}

TEST(Results, RefusalsNameWhatCannotBeGiven) {
  const Loaded loaded;
  PHRES[gasPhase].Eh = 1e75;
  struct Case {
    const char* option;
    int32_t phase;
    int32_t constituent;
    int32_t error;
  };
  const Case cases[] = {
      {"IA", 1, 0, 601}, {"IA", 0, 0, 601}, {"MU", 0, 0, 602}, {"H", 0, 1, 603},  {"XP", 0, 1, 604},
      {"AP", 1, 0, 401}, {"EH", 1, 0, 609}, {"EH", 2, 0, 402}, {"AT", 1, 1, 201}, {"XPT", 1, 1, 201},
      {"Q", 0, 0, 201},  {"A", 4, 0, 402},  {"A", 1, 25, 403}, {"MU", 0, 4, 401},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << " " << c.phase << " " << c.constituent);
    int32_t error = 0;
    getr(c.option, c.phase, c.constituent, &error);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace phasica::test
