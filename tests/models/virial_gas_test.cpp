// The gas of second virial coefficients: the Tsonopoulos coefficients against published values, the
// volume of a pure real gas, the pressure that fills a volume, and a gas that is only the gas.
#include "models/solutions/virial_gas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "models/excess_work.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/engine.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/equilibrium_misses.h"
#include "support/host.h"
#include "support/listed_calculation.h"
#include "support/model_conditions.h"
#include "support/user_hooks.h"

namespace phasica::test {
namespace {

constexpr int CO = 1;
constexpr int CO2 = 2;
constexpr int H2 = 3;

/// B = b R T/P of a pair, cm3/mol (1 J/bar = 10 cm3).
double virialCoefficient(int i, int j, double T) {
  constexpr double P = 10;
  return TSONOB(i, j, P, T) * R * T / P * 10;
}

TEST(VirialGas, TheTsonopoulosTermsGiveThePublishedSecondVirialCoefficients) {
  // Tsonopoulos, AIChE J. 20 (1974) 263: check values computed with the published coefficients, in
  // cm3/mol: CO2 (304.13 K, 73.773 bar, omega 0.224) at 300 K -121.996; CH4 (190.56 K, 45.992 bar,
  // omega 0.011) at 273.15 K -53.874.
  loadSystem("tests/data/files/virial-gas.dat");
  VIRDAT[CO2] = {.Tc = 304.13, .Pc = 73.773, .Vc = 94.07, .acentric = 0.224};
  constexpr int CH4 = 5;
  VIRDAT[CH4] = {.Tc = 190.56, .Pc = 45.992, .Vc = 98.6, .acentric = 0.011};
  EXPECT_NEAR(virialCoefficient(CO2, CO2, 300), -121.996, 5e-4);
  EXPECT_NEAR(virialCoefficient(CH4, CH4, 273.15), -53.874, 5e-4);
  // b is proportional to P.
  EXPECT_NEAR(TSONOB(CO2, CO2, 100, 300), 10 * TSONOB(CO2, CO2, 10, 300), 1e-15);
}

TEST(VirialGas, PairsWithoutEnoughCriticalDataHaveTheTermsTheirDataAllow) {
  // The cross term of the combining rules: Tc_ij = sqrt(Tc_i Tc_j), Vc_ij = ((Vc_i^1/3 + Vc_j^1/3)/2)^3,
  // Zc_ij = (Zc_i + Zc_j)/2 with Zc = Pc Vc/(R Tc), omega the mean; B Pc_ij/(R Tc_ij) as for one gas,
  // Pc_ij = Zc_ij R Tc_ij/Vc_ij. A constituent without critical data (Tc = 0) takes its partner's own
  // term; where a critical pressure or both volumes are 0 the term would divide by zero, and is 0.
  loadSystem("tests/data/files/virial-gas.dat");
  const CriticalData co = VIRDAT[CO];
  const CriticalData co2 = VIRDAT[CO2];
  constexpr double T = 400;
  constexpr double P = 30;
  const double tc = std::sqrt(co.Tc * co2.Tc);
  const double vc = std::pow((std::cbrt(co.Vc) + std::cbrt(co2.Vc)) / 2, 3);
  const double zc = (co.Pc * co.Vc / co.Tc + co2.Pc * co2.Vc / co2.Tc) / 2;  // times R
  const double pc = zc * tc / vc;
  const double t = tc / T;
  const double omega = (co.acentric + co2.acentric) / 2;
  const double F = 0.1445 - 0.330 * t - 0.1385 * t * t - 0.0121 * std::pow(t, 3) - 0.000607 * std::pow(t, 8) +
                   omega * (0.0637 + 0.331 * t * t - 0.423 * std::pow(t, 3) - 0.008 * std::pow(t, 8));
  EXPECT_NEAR(TSONOB(CO, CO2, P, T), tc / pc * P / T * F, 1e-14);
  EXPECT_EQ(TSONOB(CO, CO2, P, T), TSONOB(CO2, CO, P, T));

  const double pureCO2 = TSONOB(CO2, CO2, P, T);
  ASSERT_LT(pureCO2, -0.01);
  VIRDAT[CO].Tc = 0;
  EXPECT_EQ(TSONOB(CO, CO, P, T), 0.0);
  EXPECT_EQ(TSONOB(CO, CO2, P, T), pureCO2);
  EXPECT_EQ(TSONOB(CO2, CO, P, T), pureCO2);
  VIRDAT[CO2].Tc = 0;
  EXPECT_EQ(TSONOB(CO, CO2, P, T), 0.0);

  VIRDAT[CO] = co;
  VIRDAT[CO2] = co2;
  VIRDAT[H2].Pc = 0;
  EXPECT_EQ(TSONOB(H2, H2, P, T), 0.0);
  VIRDAT[CO].Vc = 0;
  VIRDAT[CO2].Vc = 0;
  EXPECT_EQ(TSONOB(CO, CO2, P, T), 0.0);
}

/// Pure CO2 of the published critical data at 300 K, from 1 mol C and 2 mol O.
void pureCarbonDioxide(std::string_view file = "tests/data/files/virial-gas.dat") {
  loadSystem(file);
  VIRDAT[CO2] = {.Tc = 304.13, .Pc = 73.773, .Vc = 94.07, .acentric = 0.224};
  const int32_t none = 0;
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, 300.0, &numcon);
  require(QXTQSETC, "IA", none, componentIndex("C"), 1.0, &numcon);
  require(QXTQSETC, "IA", none, componentIndex("O"), 2.0, &numcon);
}

double resultOf(std::string_view option) {
  double value = 0;
  require(QXTQGETR, option, int32_t{0}, int32_t{0}, &value);
  return value;
}

/// RT/P + B of pure CO2 at 300 K, with the published B = -121.996 cm3/mol, dm3/mol.
double realGasVolume(double P) { return 0.01 * R * 300 / P - 0.121996; }

constexpr double kPressures[] = {1.0, 10.0, 40.0};  // bar

TEST(VirialGas, APureRealGasTakesTheVolumeOfItsSecondVirialCoefficient) {
  const double values[2] = {0, 0};
  const int32_t none = 0;
  int32_t numcon = 0;
  for (const double P : kPressures) {
    SCOPED_TRACE(testing::Message() << P << " bar");
    pureCarbonDioxide();
    require(QXTQSETC, "P", none, none, P, &numcon);
    ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
    double amount = 0;
    require(QXTQGETR, "A", int32_t{1}, constituentIndex(1, "CO2"), &amount);
    ASSERT_NEAR(amount, 1.0, 1e-12);
    EXPECT_NEAR(resultOf("V") / realGasVolume(P), 1, 1e-6);
  }
}

/// The gas beside graphite, and the gas alone, whose system has no assemblage to search.
constexpr std::string_view kCarbonDioxideFiles[] = {"tests/data/files/virial-gas.dat",
                                                    "tests/data/files/co2-virial-gas.dat"};

TEST(VirialGas, AtTheVolumeOfARealGasTheCalculationFindsItsPressure) {
  // Each pass makes the pressure real from the one before, which moves it by about B/V of the
  // difference: the calculation ends only when it has settled, not when the amounts have.
  const double values[2] = {0, 0};
  const int32_t none = 0;
  int32_t numcon = 0;
  for (const std::string_view file : kCarbonDioxideFiles) {
    for (const double P : kPressures) {
      SCOPED_TRACE(testing::Message() << file << " " << P << " bar");
      pureCarbonDioxide(file);
      require(QXTQSETC, "VT", none, none, realGasVolume(P), &numcon);
      ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
      EXPECT_NEAR(resultOf("P") / P, 1, 1e-6);
    }
  }
}

TEST(VirialGas, AVolumeThatThePassesCannotMakeRealIsAFailure) {
  // With less than |B| of volume for each mole of gas each pass moves the pressure further from
  // RT/(V - B) than it was: the calculation fails rather than report where it stopped.
  const double values[2] = {0, 0};
  const int32_t none = 0;
  int32_t numcon = 0;
  for (const std::string_view file : kCarbonDioxideFiles) {
    SCOPED_TRACE(file);
    pureCarbonDioxide(file);
    require(QXTQCIO, "ERROR", int32_t{0});
    require(QXTQSETC, "VT", none, none, 0.1, &numcon);
    const int32_t error = call(QXTQCE, " ", none, none, values);
    EXPECT_GT(error, 700);
    EXPECT_LE(error, 713);
  }
}

TEST(VirialGas, AtConstantVolumeTheGasIsEvaluatedAtThePressureBeforeAndMakesTheNewOneReal) {
  // PSAVE, the pressure before, gives b; CECTRL holds the ideal-gas pressure of the volume, which
  // becomes P_id (1 + b) for a pure gas. A pressure that comes out negative is turned round and marked
  // (STPFLAG 1), or marked as settled when it equals the one before (2). The hooks' B is -Vc.
  const HostModels hooks;
  loadSystem("tests/data/files/user-gas.dat");
  constexpr double T = 300;
  setConditions(T, 1);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  for (const int J : PHRANGE[gasPhase].all()) XFRAC[J] = J == CO2 ? 1 : 0;
  CECTRL.fixedVolume = 1;
  const auto b = [&](double Vc, double P) { return -Vc * 0.1 * P / (R * T); };
  const struct {
    double Vc;   ///< cm3/mol
    double Pid;  ///< bar
    double P;    ///< the pressure that follows
    int flag;
  } cases[] = {
      {100, 20, 20 * (1 + b(100, 50)), 0},
      {8000, 20, -20 * (1 + b(8000, 50)), 1},
      {8000, 50 / -(1 + b(8000, 50)), 50, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Vc);
    VIRDAT[CO2].Vc = c.Vc;
    PSAVE = 50;
    CECTRL.P = c.Pid;
    STPFLAG = 0;
    MURT[CO2] = 0;  // as GEXCESS leaves it
    GASVIRIAL(SolutionMode::refreshAmounts);
    EXPECT_NEAR(CECTRL.P, c.P, 1e-12 * c.P);
    EXPECT_EQ(PSAVE, 50.0);
    EXPECT_EQ(STPFLAG, c.flag);
    EXPECT_NEAR(MURT[CO2], b(c.Vc, 50), 1e-14);
  }
  // Other evaluations leave the pressure alone.
  CECTRL.P = 20;
  MURT[CO2] = 0;
  GASVIRIAL(SolutionMode::withPairs);
  EXPECT_EQ(CECTRL.P, 20.0);
  EXPECT_NEAR(MURT[CO2], b(8000, 20), 1e-14);
  CECTRL.fixedVolume = 0;
}

TEST(VirialGas, ACondensedPhaseOfTheCodeLeavesTheGasAlone) {
  // A liquid given the code IDVT: the virial terms are those of the gas constituents and go to the gas
  // alone, so the liquid is as with IDMX and the gas keeps its potentials.
  loadSystem("tests/data/files/fe-c-o-wagner.dat");
  setConditions(1900, 1);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int liquid = phaseNamed("LIQUID");
  ASSERT_EQ(excessModelOf(ModelCode{"IDVT"}), ExcessModel::virialGas);
  const Range gas = PHRANGE[gasPhase].all();
  const Range metal = PHRANGE[liquid].all();
  for (const int J : gas) XFRAC[J] = 1.0 / gas.size();
  for (const int J : metal) XFRAC[J] = 1.0 / metal.size();
  setModel(liquid, ModelCode{"IDMX"});
  SOLNEVAL(liquid, SolutionMode::withPairs);
  const auto ideal = MURT;  // with the liquid's fraction bound
  setModel(liquid, ModelCode{"IDVT"});
  SOLNEVAL(gasPhase, SolutionMode::withPairs);
  const auto before = MURT;
  SOLNEVAL(liquid, SolutionMode::withPairs);
  for (const int J : gas) EXPECT_EQ(MURT[J], before[J]) << SPNAME[J].name();
  for (const int J : metal) EXPECT_EQ(MURT[J], ideal[J]) << SPNAME[J].name();
}

TEST(VirialGas, TheGasReachesEquilibriumWithGraphiteAndIsListed) {
  loadSystem("tests/data/files/virial-gas.dat");
  const int32_t none = 0;
  int32_t numcon = 0;
  constexpr double T = 900;
  const std::vector<double> incoming{2, 1, 1};  // C, H, O
  require(QXTQSETC, "T", none, none, T, &numcon);
  require(QXTQSETC, "P", none, none, 50.0, &numcon);
  for (int32_t c = 1; c <= 3; ++c) require(QXTQSETC, "IA", none, c, incoming[c - 1], &numcon);
  const double values[2] = {0, 0};
  ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
  const EquilibriumMisses misses = missesOfLastEquilibrium(incoming, T);
  EXPECT_EQ(misses.phasesPresent, 2);
  EXPECT_LT(misses.balance, 1e-9);
  EXPECT_LT(misses.potential, 1e-6);

  const ListedCalculation listed = calculateListed(21);
  EXPECT_EQ(listed.error, 0);
  EXPECT_NE(listed.listing.find("C(graphite)"), std::string::npos);
}

}  // namespace
}  // namespace phasica::test
