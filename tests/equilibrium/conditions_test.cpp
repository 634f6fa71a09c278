// Conditions, streams, targets and limits as a host enters them, read back through the records that the
// calculation starts from.
#include "records/conditions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/settings.h"
#include "frame/units.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

using ::testing::HasSubstr;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// c-h-o.dat: the gas (phase 1) of 24 constituents, C(graphite) (phase 2), H2O(liq) (phase 3); components
// C, H, O. The molar masses are those of its header.
constexpr int gas = 1, graphite = 2, water = 3;
constexpr int CO2 = 13, H2O = 22;  // in the gas
constexpr int constituentCount = 26;
constexpr double massC = 12.011, massH = 1.00794, massO = 15.9994;

struct Entered {
  int32_t error;
  int32_t numcon;
};

Entered setc(std::string_view option, int32_t phase, int32_t constituent, double value) {
  Entered result{0, -99};
  result.error = call(QXTQSETC, option, phase, constituent, value, &result.numcon);
  return result;
}

int32_t sttp(std::string_view stream, double T, double P) {
  const double values[2] = {T, P};
  return call(QXTQSTTP, stream, values);
}

int32_t stca(std::string_view stream, int32_t phase, int32_t constituent, double value) {
  return call(QXTQSTCA, stream, phase, constituent, value);
}

int32_t stec(std::string_view option, int32_t phase, double value) {
  return call(QXTQSTEC, option, phase, value);
}
int32_t remc(int32_t numcon) { return call(QXTQREMC, numcon); }
int32_t strm(std::string_view stream) { return call(QXTQSTRM, stream); }
int32_t clim(std::string_view option, double value) { return call(QXTQCLIM, option, value); }

/// Everything that these routines store, in one text, so that a test sees any change.
std::string storedState() {
  std::ostringstream text;
  text.precision(17);
  text << "mode " << static_cast<int>(CECTRL.mode) << " T " << CECTRL.T << " P " << CECTRL.P << " V "
       << CECTRL.fixedVolume << " map " << static_cast<int>(MAPRANGE.variable) << "\n";
  const Target& t = CECTRL.target;
  text << "target " << static_cast<int>(t.goal) << " " << static_cast<int>(t.variable) << " "
       << static_cast<int>(t.property) << " " << t.phase << " " << t.constituent << " " << t.component << " "
       << t.value << "\n";
  for (const Condition& c : INCOND) {
    text << "condition " << c.name << " " << static_cast<int>(c.kind) << " " << c.stream << " " << c.value
         << " " << c.span << " " << c.start << " " << c.range << "\n";
  }
  for (const Stream& s : STREAMS) text << "stream '" << s.name.view() << "' " << s.T << " " << s.P << "\n";
  text << "limits " << TGLIM.P.low << " " << TGLIM.P.high << " " << TGLIM.V.low << " " << TGLIM.V.high << " "
       << TGLIM.T.low << " " << TGLIM.T.high << "\n";
  return text.str();
}

class Conditions : public testing::Test {
 protected:
  void SetUp() override { load("data/c-h-o.dat"); }

  static void load(std::string_view path) {
    loadSystem(path);
    require(QXTQCIO, "ERROR", 0);
  }
};

// ---- TQSETC: conditions of the whole system

struct GlobalCase {
  std::string_view amountUnit;
  std::string_view option;
  int32_t phase;
  int32_t constituent;
  double value;
  int name;  ///< name index: constituents 1 to 26, then the components
  ConditionKind kind;
  double stored;
};

TEST_F(Conditions, TqsetcStoresAmountsInMolAndPotentialsAsGiven) {
  const GlobalCase cases[] = {
      {"mol", "IA", gas, CO2, 2.5, CO2, ConditionKind::amount, 2.5},
      {"mol", "ia", 0, 2, -0.5, constituentCount + 2, ConditionKind::amount, -0.5},  // negative amounts stay
      {"gram", "IA", 0, 1, 24.022, constituentCount + 1, ConditionKind::amount, 24.022 / massC},
      {"kg", "IA", gas, CO2, 0.0440098, CO2, ConditionKind::amount, 0.0440098 * 1000 / (massC + 2 * massO)},
      {"gram", "IA", water, 1, 18.01528, 26, ConditionKind::amount, 18.01528 / (2 * massH + massO)},
      {"gram", "MU", gas, H2O, -2e5, H2O, ConditionKind::potential, -2e5},
      {"kg", "AC", graphite, 0, 0.25, 25, ConditionKind::activity, 0.25},
  };
  for (const auto& [unit, option, phase, constituent, value, name, kind, stored] : cases) {
    SCOPED_TRACE(testing::Message() << unit << " " << option << " " << phase << " " << constituent);
    require(QXTQREMC, int32_t{0});
    require(QXTQCSU, "AMOUNT", unit);
    const Entered entered = setc(option, phase, constituent, value);
    ASSERT_EQ(entered.error, 0);
    EXPECT_EQ(entered.numcon, name);
    ASSERT_EQ(INCOND.size(), 1);
    EXPECT_EQ(INCOND[1].name, name);
    EXPECT_EQ(INCOND[1].kind, kind);
    EXPECT_EQ(INCOND[1].stream, 1);
    EXPECT_NEAR(INCOND[1].value, stored, 1e-12 * std::abs(stored));
    EXPECT_EQ(CECTRL.mode, ConditionMode::global);
    EXPECT_EQ(STREAMS.size(), 1);
    EXPECT_EQ(CURSTREAM, 1);
  }
}

TEST_F(Conditions, EnteringAConditionAgainReplacesItAndTqremcRemovesIt) {
  const Entered first = setc("IA", gas, CO2, 1);
  ASSERT_EQ(setc("IA", 0, 3, 4).error, 0);
  // A mapped or varied entry is a plain one again when it is entered anew.
  INCOND[1].span = INCOND[1].start = INCOND[1].range = 7;
  const Entered again = setc("MU", gas, CO2, -1e4);
  ASSERT_EQ(again.error, 0);
  EXPECT_EQ(again.numcon, first.numcon);
  ASSERT_EQ(INCOND.size(), 2);
  EXPECT_EQ(INCOND[1].kind, ConditionKind::potential);
  EXPECT_EQ(INCOND[1].value, -1e4);
  EXPECT_EQ(INCOND[1].span, 0);
  EXPECT_EQ(INCOND[1].start, 0);
  EXPECT_EQ(INCOND[1].range, 0);

  // The last entry moves into the place of the removed one, with all its fields.
  INCOND[2].working = 5;
  EXPECT_EQ(remc(first.numcon), 0);
  ASSERT_EQ(INCOND.size(), 1);
  EXPECT_EQ(INCOND[1].name, constituentCount + 3);
  EXPECT_EQ(INCOND[1].value, 4);
  EXPECT_EQ(INCOND[1].working, 5);
  EXPECT_EQ(remc(first.numcon), 404);
  EXPECT_EQ(remc(35), 404);
  EXPECT_EQ(INCOND.size(), 1);
}

struct Refusal {
  std::string_view option;
  int32_t phase;
  int32_t constituent;
  double value;
  int32_t error;
};

/// Every refusal leaves every condition, the target, the global conditions and the streams as they were.
TEST_F(Conditions, TqsetcRefusesWithoutChangingAnything) {
  const Refusal refusals[] = {
      {"Q", gas, 1, 1, 201},         {"C", gas, 1, 1, 201},  // CP or CPM
      {"CPM", 0, 0, 1, 201},         {"gm", 1, 0, 1, 201},
      {"PH", 0, 0, 7, 201},          {"IA", 0, 0, 1, 401},
      {"IA", 0, 4, 1, 401},          {"IA", 4, 1, 1, 402},
      {"IA", gas, 25, 1, 403},       {"IA", graphite, 2, 1, 403},
      {"MU", 0, 1, -1e4, 502},       {"AC", 0, 2, 0.5, 502},
      {"AC", gas, CO2, 0, 201},      {"AC", gas, CO2, -0.5, 201},
      {"AC", gas, CO2, nan, 201},    {"IA", gas, CO2, nan, 201},
      {"IA", 0, 1, -inf, 201},       {"MU", gas, CO2, inf, 201},
      {"P", 0, 0, nan, 509},         {"T", 0, 0, inf, 510},
      {"VT", 0, 0, nan, 201},        {"A", 0, 0, 1, 402},
      {"A", graphite, 0, -1, 402},  // precipitation needs a mixture
      {"A", gas, 0, nan, 201},       {"H", 4, 0, 1, 402},
      {"G", 0, 0, inf, 201},         {"AT", gas, 0, 0.5, 201},
      {"AT", gas, 25, 0.5, 403},     {"AT", gas, CO2, 0, 201},
      {"XT", graphite, 1, 0.5, 402}, {"XT", gas, CO2, -0.1, 201},
      {"XT", gas, CO2, nan, 201},    {"XPT", gas, 0, 0.5, 201},
      {"XPT", water, 1, 0.5, 402},   {"XPT", gas, 4, 0.5, 401},
      {"XPT", gas, 2, 0, 201},
  };
  for (const auto& [option, phase, constituent, value, error] : refusals) {
    SCOPED_TRACE(testing::Message() << option << " " << phase << " " << constituent << " " << value);
    require(QXTQREMC, int32_t{0});
    ASSERT_EQ(setc("IA", gas, CO2, 1).error, 0);
    ASSERT_EQ(setc("AT", gas, H2O, 0.5).error, 0);
    CECTRL.target.variable = Variable::temperature;
    MAPRANGE = {Variable::pressure, 1, 10};
    const std::string before = storedState();
    const Entered refused = setc(option, phase, constituent, value);
    EXPECT_EQ(refused.error, error);
    EXPECT_EQ(refused.numcon, -99);
    EXPECT_EQ(storedState(), before);
  }
}

TEST_F(Conditions, ConstituentsWithoutIncomingAmountsAndSubsTargetsAreRefused) {
  // The constituents of a SUBS phase are its species, which take no amounts.
  load("tests/data/files/na-k-cl-subs.dat");
  EXPECT_EQ(setc("IA", 1, 1, 1).error, 514);
  EXPECT_THAT(firstMessageLine(78), HasSubstr("Na/ROCKSALT/"));
  EXPECT_EQ(setc("AC", 1, 2, 0.5).error, 514);
  EXPECT_EQ(setc("XT", 1, 1, 0.5).error, 203);
  EXPECT_THAT(firstMessageLine(78), HasSubstr("<XT for a SUBS constituent>"));
  EXPECT_EQ(setc("at", 1, 1, 0.5).error, 203);
  EXPECT_THAT(firstMessageLine(78), HasSubstr("<at for a SUBS constituent>"));
  require(QXTQSTTP, "s", std::vector<double>{1000, 1}.data());
  EXPECT_EQ(stca("s", 1, 1, 1), 514);
  EXPECT_TRUE(INCOND.empty());
  EXPECT_EQ(CECTRL.target.goal, Goal::none);
}

// ---- Global conditions and targets

struct GlobalConditionCase {
  std::string_view category;
  std::string_view unit;
  std::string_view option;
  double value;
  double T;  ///< K
  double P;  ///< bar
  double V;  ///< dm3
};

TEST_F(Conditions, GlobalConditionsAreStoredInKelvinBarAndCubicDecimetres) {
  const GlobalConditionCase cases[] = {
      {"PRESSURE", "atm", "P", 2, 1000, 2.02650, 0},
      {"PRESSURE", "kPa", "p", 250, 1000, 2.5, 0},
      {"PRESSURE", "psi", "P", 14.503774, 1000, 1.0, 0},
      {"VOLUME", "cm3", "VT", 500, 1000, 1, 0.5},
      {"VOLUME", "m3", "vt", 0.002, 1000, 1, 2},
      {"TEMPERATURE", "C", "T", 100, 373.15, 3, 0},
      {"TEMPERATURE", "F", "T", 212, 373.15, 3, 0},
      {"TEMPERATURE", "K", "T", -5, -5, 3, 0},  // refused by the calculation, not here
  };
  for (const auto& [category, unit, option, value, T, P, V] : cases) {
    SCOPED_TRACE(testing::Message() << unit << " " << option);
    load("data/c-h-o.dat");
    CECTRL.P = 3;
    CECTRL.fixedVolume = 4;
    MAPRANGE = {Variable::temperature, 300, 400};
    require(QXTQCSU, category, unit);
    const Entered entered = setc(option, 0, 0, value);
    ASSERT_EQ(entered.error, 0);
    EXPECT_EQ(entered.numcon, 34);
    EXPECT_NEAR(CECTRL.T, T, 1e-9);
    EXPECT_NEAR(CECTRL.P, P, 1e-6);
    EXPECT_NEAR(CECTRL.fixedVolume, option == "T" ? 4 : V, 1e-12);
    EXPECT_EQ(MAPRANGE.variable, Variable::none);
    EXPECT_TRUE(INCOND.empty());
  }
  // A pressure drops the volume condition; the volume sets the pressure to 1 bar until it is found.
  require(QXTQCSU, "PRESSURE", "bar");
  require(QXTQCSU, "VOLUME", "dm3");
  ASSERT_EQ(stec("VT", 0, 3), 0);
  ASSERT_EQ(stec("P", 0, 5), 0);
  EXPECT_EQ(CECTRL.fixedVolume, 0);
  EXPECT_EQ(CECTRL.P, 5);
  ASSERT_EQ(stec("VT", 0, 3), 0);
  EXPECT_EQ(CECTRL.P, 1);
  EXPECT_EQ(CECTRL.fixedVolume, 3);
}

struct TargetCase {
  std::string_view option;
  int32_t phase;
  int32_t constituent;
  double value;
  Goal goal;
  int targetPhase;
  int targetConstituent;
  int targetComponent;
  Property property;
  double targetValue;
};

TEST_F(Conditions, ATargetReplacesTheOneBeforeAndKeepsTheTargetVariable) {
  using enum Goal;
  const TargetCase cases[] = {
      {"A", gas, 0, -1, precipitation, gas, 0, 0, Property::Cp, 0},
      {"A", graphite, 0, 0.5, formation, graphite, 0, 0, Property::Cp, 0.5},
      {"A", water, 0, 0, formation, water, 0, 0, Property::Cp, 0},
      {"H", 0, 0, -1000, systemProperty, 0, 0, 0, Property::H, -1000 * 4.184},
      {"CP", water, 0, 75, phaseProperty, water, 0, 0, Property::Cp, 75 * 4.184},
      {"S", -1, 0, 2, systemProperty, 0, 0, 0, Property::S, 2 * 4.184},
      {"G", gas, 0, -3e5, phaseProperty, gas, 0, 0, Property::G, -3e5 * 4.184},
      {"V", 0, 0, 7, systemProperty, 0, 0, 0, Property::V, 7},
      {"AT", gas, H2O, 0.1, activity, 0, H2O, 0, Property::Cp, 0.1},
      {"AT", graphite, 1, 0.9, activity, 0, 25, 0, Property::Cp, 0.9},
      {"XT", gas, CO2, 0.3, moleFraction, 0, CO2, 0, Property::Cp, 0.3},
      {"XPT", gas, 3, 0.4, componentFraction, gas, 0, 3, Property::Cp, 0.4},
  };
  require(QXTQCSU, "ENERGY", "cal");
  for (const auto& [option, phase, constituent, value, goal, targetPhase, targetConstituent, component,
                    property, targetValue] : cases) {
    SCOPED_TRACE(testing::Message() << option << " " << phase << " " << constituent);
    ASSERT_EQ(setc("XT", gas, 3, 0.7).error, 0);  // a target with fields to replace
    CECTRL.target.variable = Variable::mixingFraction;
    const double T = CECTRL.T;
    const Entered entered = setc(option, phase, constituent, value);
    ASSERT_EQ(entered.error, 0);
    EXPECT_EQ(entered.numcon, 34);
    const Target& target = CECTRL.target;
    EXPECT_EQ(target.goal, goal);
    EXPECT_EQ(target.variable, Variable::mixingFraction);
    EXPECT_EQ(target.phase, targetPhase);
    EXPECT_EQ(target.constituent, targetConstituent);
    EXPECT_EQ(target.component, component);
    if (goal == systemProperty || goal == phaseProperty) {
      EXPECT_EQ(target.property, property);
    }
    EXPECT_DOUBLE_EQ(target.value, targetValue);
    EXPECT_EQ(CECTRL.T, T);
    EXPECT_TRUE(INCOND.empty());
  }
}

TEST_F(Conditions, TqstecSetsGlobalConditionsInEitherModeButNoIncomingConditions) {
  require(QXTQSTTP, "feed", std::vector<double>{500, 2}.data());
  ASSERT_EQ(stca("feed", gas, CO2, 1), 0);
  EXPECT_EQ(stec("T", 0, 1500), 0);
  EXPECT_EQ(CECTRL.T, 1500);
  EXPECT_EQ(stec("A", graphite, 0), 0);
  EXPECT_EQ(CECTRL.target.goal, Goal::formation);
  require(QXTQREMC, int32_t{0});
  ASSERT_EQ(setc("IA", gas, CO2, 1).error, 0);
  EXPECT_EQ(stec("p", 0, 4), 0);
  EXPECT_EQ(CECTRL.P, 4);

  const std::string before = storedState();
  const Refusal refusals[] = {
      {"IA", gas, 0, 1, 504}, {"mu", gas, 0, 1, 504},  {"AC", gas, 0, 1, 504}, {"AT", gas, 0, 1, 201},
      {"XT", gas, 0, 1, 201}, {"XPT", gas, 0, 1, 201}, {"HM", 0, 0, 1, 201},   {"A", 5, 0, 1, 402},
      {"P", 0, 0, nan, 509},  {"T", 0, 0, -inf, 510},  {"VT", 0, 0, inf, 201}, {"X", gas, 0, 1, 201},
  };
  for (const auto& [option, phase, constituent, value, error] : refusals) {
    SCOPED_TRACE(option);
    EXPECT_EQ(stec(option, phase, value), error);
  }
  EXPECT_EQ(storedState(), before);
  ASSERT_EQ(stec("Mu", 0, 1), 504);
  EXPECT_THAT(firstMessageLine(78), HasSubstr("<Mu>"));
}

// ---- The two modes

TEST_F(Conditions, GlobalAndStreamConditionsExcludeEachOtherWhileAnyIsSet) {
  ASSERT_EQ(setc("IA", gas, CO2, 1).error, 0);
  EXPECT_EQ(sttp("feed", 300, 1), 0);  // a stream may be defined, but takes nothing
  EXPECT_EQ(stca("feed", gas, CO2, 1), 501);
  EXPECT_EQ(INCOND.size(), 1);

  require(QXTQREMC, int32_t{0});
  ASSERT_EQ(sttp("feed", 300, 1), 0);
  ASSERT_EQ(stca("feed", gas, H2O, 2), 0);
  EXPECT_EQ(CECTRL.mode, ConditionMode::streams);
  const std::string before = storedState();
  EXPECT_EQ(setc("IA", gas, CO2, 1).error, 501);
  EXPECT_EQ(setc("P", 0, 0, 3).error, 501);  // even a global option
  EXPECT_EQ(setc("AT", gas, CO2, 0.5).error, 501);
  EXPECT_EQ(storedState(), before);

  // Once the table is empty either mode may start.
  require(QXTQSTRM, " ");
  EXPECT_EQ(CECTRL.mode, ConditionMode::streams);
  EXPECT_EQ(setc("IA", gas, CO2, 1).error, 0);
  EXPECT_EQ(CECTRL.mode, ConditionMode::global);
  require(QXTQREMC, int32_t{0});
  ASSERT_EQ(sttp("feed", 300, 1), 0);
  EXPECT_EQ(stca("feed", gas, CO2, 1), 0);
}

TEST_F(Conditions, GlobalConditionsKeepOnlyTheFirstStream) {
  ASSERT_EQ(sttp("first", 300, 1), 0);
  ASSERT_EQ(sttp("second", 400, 2), 0);
  ASSERT_EQ(stca("second", gas, CO2, 1), 0);
  require(QXTQREMC, int32_t{0});
  ASSERT_EQ(setc("IA", gas, CO2, 1).error, 0);
  ASSERT_EQ(STREAMS.size(), 1);
  EXPECT_EQ(STREAMS[1].name.view(), "first");
  EXPECT_EQ(INCOND[1].stream, 1);
  require(QXTQREMC, int32_t{0});
  EXPECT_EQ(stca("second", gas, CO2, 1), 202);
  EXPECT_EQ(stca("first", gas, CO2, 1), 0);
}

// ---- Streams

TEST_F(Conditions, StreamsKeepTheirTemperaturePressureAndAmounts) {
  require(QXTQCSU, "TEMPERATURE", "C");
  require(QXTQCSU, "PRESSURE", "atm");
  require(QXTQCSU, "AMOUNT", "gram");
  ASSERT_EQ(sttp("air", 25, 1), 0);
  ASSERT_EQ(sttp("fuel  ", 100, 2), 0);
  ASSERT_EQ(STREAMS.size(), 2);
  EXPECT_EQ(STREAMS[1].name.view(), "air");
  EXPECT_NEAR(STREAMS[1].T, 298.15, 1e-12);
  EXPECT_NEAR(STREAMS[1].P, 1.01325, 1e-12);
  EXPECT_NEAR(STREAMS[2].T, 373.15, 1e-12);
  EXPECT_NEAR(STREAMS[2].P, 2.0265, 1e-12);
  ASSERT_EQ(sttp("air", 50, 3), 0);  // defined again: the same slot
  ASSERT_EQ(STREAMS.size(), 2);
  EXPECT_NEAR(STREAMS[1].T, 323.15, 1e-12);

  const double massCO2 = massC + 2 * massO;
  ASSERT_EQ(stca("fuel", gas, CO2, 2 * massCO2), 0);  // trailing blanks do not count
  ASSERT_EQ(stca("air", gas, CO2, massCO2), 0);
  ASSERT_EQ(stca("air", graphite, 0, 0), 0);
  ASSERT_EQ(stca("fuel", gas, CO2, 3 * massCO2), 0);  // replaces the first
  ASSERT_EQ(INCOND.size(), 3);
  const struct {
    int name;
    int stream;
    double mol;
  } expected[] = {{CO2, 2, 3}, {CO2, 1, 1}, {25, 1, 0}};
  for (const int i : upTo(3)) {
    SCOPED_TRACE(i);
    EXPECT_EQ(INCOND[i].name, expected[i - 1].name);
    EXPECT_EQ(INCOND[i].stream, expected[i - 1].stream);
    EXPECT_EQ(INCOND[i].kind, ConditionKind::amount);
    EXPECT_NEAR(INCOND[i].value, expected[i - 1].mol, 1e-12);
  }
  EXPECT_EQ(CECTRL.mode, ConditionMode::streams);
  EXPECT_EQ(CURSTREAM, 2);

  const std::string before = storedState();
  const struct {
    std::string_view stream;
    int32_t phase;
    int32_t constituent;
    double value;
    int32_t error;
  } refusals[] = {
      {"air", gas, CO2, -1e-3, 503}, {"air", gas, CO2, nan, 503},  {"air", gas, CO2, inf, 503},
      {"Air", gas, CO2, 1, 202},     {" air", gas, CO2, 1, 202},   {"water", gas, CO2, 1, 202},
      {"air", 0, 1, 1, 402},  // stream conditions name phase constituents only
      {"air", gas, 0, 1, 403},       {"air", graphite, 2, 1, 403},
  };
  for (const auto& [stream, phase, constituent, value, error] : refusals) {
    SCOPED_TRACE(testing::Message() << stream << " " << phase << " " << constituent << " " << value);
    EXPECT_EQ(stca(stream, phase, constituent, value), error);
  }
  EXPECT_EQ(storedState(), before);
  ASSERT_EQ(stca("water vapour", gas, CO2, 1), 202);
  EXPECT_THAT(firstMessageLine(78), HasSubstr("<water>"));
}

TEST_F(Conditions, ARefusedStreamDefinitionStoresNothingAndTheStreamTakesNoAmounts) {
  ASSERT_EQ(sttp("hot", 800, 5), 0);
  const struct {
    std::string_view stream;
    double T;
    double P;
    int32_t error;
  } refusals[] = {
      {"hot", 0, 1, 510},   {"hot", -10, 1, 510},  {"hot", nan, 1, 510},
      {"hot", 700, 0, 509}, {"hot", 700, -1, 509}, {"hot", 700, inf, 509},
  };
  for (const auto& [stream, T, P, error] : refusals) {
    SCOPED_TRACE(testing::Message() << T << " " << P);
    EXPECT_EQ(sttp(stream, T, P), error);
    EXPECT_EQ(STREAMS[1].P, 5);
  }
  EXPECT_EQ(STREAMS[1].T, 700);  // the temperature passed its check before the pressure failed
  EXPECT_EQ(stca("hot", gas, CO2, 1), 0);

  // A new stream is kept, without the value that was refused.
  EXPECT_EQ(sttp("cold", -1, 1), 510);
  ASSERT_EQ(STREAMS.size(), 2);
  EXPECT_EQ(STREAMS[2].T, 0);
  EXPECT_EQ(STREAMS[2].P, 0);
  EXPECT_EQ(stca("cold", gas, CO2, 1), 510);
  EXPECT_EQ(sttp("cold", 250, -1), 509);
  EXPECT_EQ(stca("cold", gas, CO2, 1), 509);
  EXPECT_EQ(INCOND.size(), 1);
  EXPECT_EQ(sttp("cold", 250, 1), 0);
  EXPECT_EQ(stca("cold", gas, CO2, 1), 0);
}

TEST_F(Conditions, ARemovedStreamTakesItsConditionsAndKeepsItsSlot) {
  for (const std::string_view name : {"a", "b", "c"}) ASSERT_EQ(sttp(name, 300, 1), 0);
  // a: CO2, H2O; b: CO2, graphite; c: water. Removing b packs the table from its end.
  ASSERT_EQ(stca("a", gas, CO2, 1), 0);
  ASSERT_EQ(stca("b", gas, CO2, 2), 0);
  ASSERT_EQ(stca("b", graphite, 1, 3), 0);
  ASSERT_EQ(stca("a", gas, H2O, 4), 0);
  ASSERT_EQ(stca("c", water, 1, 5), 0);
  EXPECT_EQ(strm("b  "), 0);
  std::vector<double> values;
  for (const Condition& c : INCOND) values.push_back(c.value);
  EXPECT_EQ(values, (std::vector<double>{1, 5, 4}));
  ASSERT_EQ(STREAMS.size(), 3);
  EXPECT_EQ(STREAMS[2].name.view(), "000000000000000000000000");
  EXPECT_EQ(strm("b"), 202);
  EXPECT_EQ(stca("b", gas, CO2, 1), 202);
  EXPECT_EQ(sttp("b", 300, 1), 0);  // a new slot
  EXPECT_EQ(STREAMS.size(), 4);
  EXPECT_EQ(strm("nothing"), 202);
  EXPECT_EQ(INCOND.size(), 3);

  // TQREMC removes the first condition of a name, whichever stream holds it.
  require(QXTQREMC, int32_t{CO2});
  ASSERT_EQ(INCOND.size(), 2);
  EXPECT_EQ(INCOND[1].value, 4);

  EXPECT_EQ(strm(""), 0);
  EXPECT_TRUE(INCOND.empty());
  EXPECT_TRUE(STREAMS.empty());
}

TEST_F(Conditions, ThereAreThirtyStreamSlotsAndThirtyConditions) {
  for (const int s : upTo(maxStreams)) ASSERT_EQ(sttp("s" + std::to_string(s), 300, 1), 0) << s;
  EXPECT_EQ(sttp("s31", 300, 1), 405);
  EXPECT_EQ(sttp("s7", 500, 1), 0);  // a stream that exists is only changed
  EXPECT_EQ(strm("s30"), 0);
  EXPECT_EQ(sttp("s31", 300, 1), 405);  // the removed stream still holds its slot
  EXPECT_EQ(STREAMS.size(), maxStreams);

  // 30 conditions in two streams; a 31st is refused, one entered again replaces its entry.
  for (const int s : upTo(15)) {
    ASSERT_EQ(stca("s1", gas, s, 1), 0);
    ASSERT_EQ(stca("s2", gas, s, 1), 0);
  }
  ASSERT_EQ(INCOND.size(), maxConditions);
  const std::string before = storedState();
  EXPECT_EQ(stca("s1", gas, 16, 1), 405);
  EXPECT_EQ(stca("s3", gas, 1, 1), 405);
  EXPECT_EQ(storedState(), before);
  EXPECT_EQ(stca("s2", gas, 15, 9), 0);
  EXPECT_EQ(INCOND.size(), maxConditions);
  EXPECT_EQ(INCOND.back().value, 9);

  require(QXTQSTRM, " ");
  EXPECT_EQ(sttp("s31", 300, 1), 0);
}

// ---- TQREMC and the state of the library

TEST_F(Conditions, TqremcWithoutANumberResetsAsMuchAsAsked) {
  const auto enterEverything = [] {
    require(QXTQREMC, int32_t{0});
    ASSERT_EQ(setc("IA", gas, CO2, 1).error, 0);
    ASSERT_EQ(setc("AT", gas, CO2, 0.5).error, 0);
    ASSERT_EQ(setc("T", 0, 0, 500).error, 0);
    ASSERT_EQ(setc("P", 0, 0, 2).error, 0);
    ASSERT_EQ(clim("TLOW", 400), 0);
    require(QXTQCSU, "PRESSURE", "atm");
  };
  enterEverything();
  std::string before = storedState();
  EXPECT_EQ(remc(34), 0);
  EXPECT_EQ(storedState(), before);

  EXPECT_EQ(remc(0), 0);
  EXPECT_TRUE(INCOND.empty());
  EXPECT_EQ(CECTRL.target.goal, Goal::activity);

  enterEverything();
  EXPECT_EQ(remc(-2), 0);
  EXPECT_TRUE(INCOND.empty());
  EXPECT_EQ(CECTRL.target.goal, Goal::none);
  EXPECT_EQ(CECTRL.T, 500);
  EXPECT_EQ(TGLIM.T.low, 400);
  EXPECT_EQ(UNITCODE.pressure->text(), "atm");

  enterEverything();
  EXPECT_EQ(remc(-1), 0);
  EXPECT_TRUE(INCOND.empty());
  EXPECT_EQ(CECTRL.target.goal, Goal::none);
  EXPECT_EQ(CECTRL.T, 1000);
  EXPECT_EQ(CECTRL.P, 1);
  EXPECT_EQ(TGLIM, defaultTargetLimits);
  EXPECT_EQ(UNITCODE, UnitChoice{});
  EXPECT_EQ(IOUNITS.error, 6);
  require(QXTQCIO, "ERROR", 0);
}

TEST_F(Conditions, OnlyTheRoutinesThatCanFailNeedTheLibrary) {
  const LibraryState state = APISTATE.APISTAT;
  APISTATE.APISTAT = LibraryState::unstarted;
  IOUNITS.error = 0;
  APISTATE.RTNAME = "TQXXXX";
  EXPECT_EQ(remc(34), 0);
  EXPECT_EQ(remc(0), 0);
  EXPECT_EQ(remc(-2), 0);
  EXPECT_STREQ(APISTATE.RTNAME, "TQXXXX");
  IOUNITS.error = 0;
  EXPECT_EQ(remc(3), 101);
  IOUNITS.error = 0;
  EXPECT_EQ(setc("IA", gas, CO2, 1).error, 101);
  APISTATE.APISTAT = LibraryState::started;
  IOUNITS.error = 0;
  EXPECT_EQ(stca("a", gas, CO2, 1), 104);
  EXPECT_EQ(stec("T", 0, 500), 104);
  EXPECT_EQ(strm(" "), 104);
  APISTATE.APISTAT = state;
}

TEST_F(Conditions, AReadDropsConditionsStreamsAndTargetButKeepsTheGlobalConditions) {
  ASSERT_EQ(sttp("feed", 300, 1), 0);
  ASSERT_EQ(stca("feed", gas, CO2, 1), 0);
  ASSERT_EQ(stec("A", graphite, 0), 0);
  ASSERT_EQ(stec("T", 0, 700), 0);
  ASSERT_EQ(clim("PHIGH", 100), 0);
  ASSERT_EQ(loadDataFile(DataForm::ascii, repositoryFile("data/c-h-o.dat")), 0);
  EXPECT_TRUE(INCOND.empty());
  EXPECT_TRUE(STREAMS.empty());
  EXPECT_EQ(CECTRL.target.goal, Goal::none);
  EXPECT_EQ(CECTRL.T, 700);
  EXPECT_EQ(TGLIM.P.high, 100);
}

// ---- Limits of the target variable

TEST_F(Conditions, EachLimitStaysStrictlyOnItsSideOfItsPartner) {
  const struct {
    std::string_view option;
    double value;
    int32_t error;
    TargetLimits after;
  } cases[] = {
      {"PHIGH", 1e-60, 505, defaultTargetLimits},
      {"PHIGH", 1e-50, 505, defaultTargetLimits},
      {"PLOW", 1e7, 505, defaultTargetLimits},
      {"PLOW", 0.5, 0, {{0.5, 1e7}, {1e-7, 1e50}, {298.15, 6000}}},
      {"plow", -1, 0, {{-1, 1e7}, {1e-7, 1e50}, {298.15, 6000}}},
      {"PH", 20, 0, {{1e-50, 20}, {1e-7, 1e50}, {298.15, 6000}}},
      {"VLOW", 1e50, 505, defaultTargetLimits},
      {"VHIGH", 1, 0, {{1e-50, 1e7}, {1e-7, 1}, {298.15, 6000}}},
      {"VHIGH", inf, 505, defaultTargetLimits},
      {"TLOW", 6000, 505, defaultTargetLimits},
      {"TLOW", nan, 505, defaultTargetLimits},
      {"TLOW", -inf, 505, defaultTargetLimits},
      {"THIGH", 298.15, 505, defaultTargetLimits},
      {"THIGH", 300, 0, {{1e-50, 1e7}, {1e-7, 1e50}, {298.15, 300}}},
      {"P", 1, 201, defaultTargetLimits},
      {"T", 1, 201, defaultTargetLimits},
      {"TMAX", 1, 201, defaultTargetLimits},
  };
  for (const auto& [option, value, error, after] : cases) {
    SCOPED_TRACE(testing::Message() << option << " " << value);
    TGLIM = defaultTargetLimits;
    EXPECT_EQ(clim(option, value), error);
    EXPECT_EQ(TGLIM, after);
  }
  // The limits are in bar, dm3 and K whatever the caller's units.
  require(QXTQCSU, "PRESSURE", "atm");
  require(QXTQCSU, "VOLUME", "cm3");
  require(QXTQCSU, "TEMPERATURE", "C");
  TGLIM = defaultTargetLimits;
  ASSERT_EQ(clim("PLOW", 2), 0);
  ASSERT_EQ(clim("VHIGH", 3), 0);
  ASSERT_EQ(clim("TLOW", 400), 0);
  EXPECT_EQ(TGLIM, (TargetLimits{{2, 1e7}, {1e-7, 3}, {400, 6000}}));
}

}  // namespace
}  // namespace phasica::test
