// The interaction parameters of a real liquid against a + b T, and the Debye-Hueckel constant of water.
#include "models/interaction_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

void loadLeadTin() { loadSystem("data/pb-sn.dat"); }

TEST(InteractionParameters, RedlichKisterCoefficientsAreLinearInTemperature) {
  loadLeadTin();
  for (const double T : {500.0, 800.0}) {
    SCOPED_TRACE(T);
    setConditions(T, 1.0);
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    EXPECT_NEAR(XSVAL[2][1], (5125.0 + 1.46424 * T) / (R * T), 1e-13);
    EXPECT_NEAR(XSVAL[2][2], 293.82 / (R * T), 1e-13);
  }
}

TEST(InteractionParameters, WaterAtRoomConditionsHasThePublishedDebyeHueckelConstant) {
  EXPECT_NEAR(WATERDH(1.0, 298.15), 0.3915, 0.5e-4);
}

TEST(InteractionParameters, SecondCoefficientSetIsTakenTimesPFromCode101On) {
  // code, and whether its second set (10 + 0.5 T J/mol per bar) counts
  constexpr std::pair<int, bool> kCodes[] = {{2, false}, {100, false}, {101, true}, {102, true}};
  loadLeadTin();
  const double T = 800.0;
  const double P = 40.0;
  for (const auto& [code, pressurePart] : kCodes) {
    SCOPED_TRACE(code);
    XSTERMS[2][1].XSTYPE = code;
    XSTERMS[2][1].XSCOEF2 = {};
    XSTERMS[2][1].XSCOEF2[1] = 10.0;
    XSTERMS[2][1].XSCOEF2[2] = 0.5;
    setConditions(T, P);
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    const double second = pressurePart ? P * (10.0 + 0.5 * T) : 0.0;
    EXPECT_NEAR(XSVAL[2][1], (5125.0 + 1.46424 * T + second) / (R * T), 1e-13);
  }
}

/// A change of the liquid's model, the mode of the evaluation, and what its two constituents Pb and
/// Sn and the slot behind them then hold, from the values of the unchanged liquid.
struct AdjustmentCase {
  const char* what;
  void (*change)(int phase);
  int mode;
  double (*pb)(double gPb, double gSn);
  double (*sn)(double gPb, double gSn);
  double (*behind)(double gPb, double gSn);  ///< nullptr: left alone
  double termFactor;                         ///< on every XSVAL of the phase
};

/// Gives the liquid the code, with the constituent factors 2 for Pb and 4 for Sn.
void withFactors(int phase, const char* code) {
  setModel(phase, ModelCode{code});
  SPWEIGHT[PHRANGE[phase].first] = 2;
  SPWEIGHT[PHRANGE[phase].first + 1] = 4;
}

const AdjustmentCase kAdjustments[] = {
    {"per site",
     [](int p) {
       setModel(p, ModelCode{"SUBL"});
       SITEFAC[p] = 0.25;
     },
     3, [](double a, double) { return 0.25 * a; }, [](double, double b) { return 0.25 * b; }, nullptr, 0.25},
    {"QUSL", [](int p) { withFactors(p, "QUSL"); }, 2, [](double a, double) { return a / 2; },
     [](double, double b) { return b / 4; }, nullptr, 1},
    {"QUAS, mode 3", [](int p) { withFactors(p, "QUAS"); }, 3, [](double a, double) { return a / 2; },
     [](double, double b) { return b / 4; }, [](double a, double b) { return (a / 2 + b / 4) / 2; }, 1},
    {"QUAS, mode 2", [](int p) { withFactors(p, "QUAS"); }, 2, [](double a, double) { return a; },
     [](double, double b) { return b; }, nullptr, 1},
};

TEST(InteractionParameters, StandardEnergiesAreAdjustedAsTheModelExpects) {
  const double T = 700.0;
  for (const AdjustmentCase& c : kAdjustments) {
    SCOPED_TRACE(c.what);
    loadLeadTin();
    const int liquid = 2;
    const int F = PHRANGE[liquid].first;
    ASSERT_EQ(PHRANGE[liquid].lastInUse, F + 1);
    setConditions(T, 1.0);
    ASSERT_TRUE(STDGIBBS(3, F, F + 1));
    const double gPb = GRT[F];
    const double gSn = GRT[F + 1];
    const double L0 = XSVAL[liquid][1];
    constexpr double untouched = 12345.0;
    c.change(liquid);
    GRT[F + 2] = untouched;
    ASSERT_TRUE(STDGIBBS(c.mode, F, F + 1));
    EXPECT_NEAR(GRT[F], c.pb(gPb, gSn), 1e-12 * std::abs(gPb));
    EXPECT_NEAR(GRT[F + 1], c.sn(gPb, gSn), 1e-12 * std::abs(gSn));
    EXPECT_NEAR(GRT[F + 2], c.behind ? c.behind(gPb, gSn) : untouched, 1e-12 * std::abs(gPb));
    EXPECT_NEAR(XSVAL[liquid][1], c.termFactor * L0, 1e-15);
  }
}

TEST(InteractionParameters, AqueousPhasesGetTheDebyeHueckelConstantUnlessTheirModelLacksIt) {
  // model code, and whether the phase's evaluation sets the constant
  constexpr std::pair<const char*, bool> kCodes[] = {{"IDDZ", true},  {"PIMZ", true},  {"IDWZ", false},
                                                     {"HELZ", false}, {"HTSZ", false}, {"RKMP", false}};
  for (const auto& [code, sets] : kCodes) {
    SCOPED_TRACE(code);
    loadLeadTin();
    setModel(2, ModelCode{code});
    setConditions(350.0, 20.0);
    DHSLOPE = -1;
    std::ignore = STDGIBBS(3, PHRANGE[2].first, PHRANGE[2].lastInUse);
    EXPECT_EQ(DHSLOPE, sets ? WATERDH(20.0, 350.0) : -1);
  }
}

}  // namespace
}  // namespace phasica::test
