// Pure water: the HGK equation, the critical region, and its properties as a solvent.
#include "models/fluids/water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/aqueous/solvent.h"
#include "models/fluids/critical_water.h"

namespace phasica {
namespace {

using enum WaterBranch;

TEST(Water, HasTheTabulatedDensityEnergiesAndDielectricConstant) {
  const struct {
    double T, MPa;
    WaterBranch branch;
    double density, g, GRT, fromLiquid, epsilon;
  } cases[] = {
      {298.15, 0.1, liquid, 0.997061359, -2.4656684, -123.7137856, 0.0000036, 78.245145},
      {273.16, 100, liquid, 1.04530385, -3.3350670, -133.5237197, 0.7386337, 91.720099},
      {473.15, 0.1, vapour, 4.60350717e-4, 0.9816233, -84.5605922, -3.4933037, 1.004276},
      {573.15, 50, vapour, 0.776641863, 5.4050854, -69.7504490, -1.3600257, 23.187492},
      {640, 21, liquid, 0.505240936, 5.8969969, -64.1923855, -2.0671220, 10.705846},
      {773.15, 100, vapour, 0.528211167, 7.1151409, -55.6101457, -2.7356216, 9.248334},
      {1073.15, 500, liquid, 0.701747611, 9.4000014, -43.7766895, -3.3323070, 10.105588},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.T);
    const StatePoint state{c.T, 10 * c.MPa};
    const WaterState water = H2OPROPS(state, c.branch);
    EXPECT_NEAR(water.density / c.density, 1, 5e-9);
    EXPECT_NEAR(water.GRT, c.GRT, 5e-8);
    EXPECT_NEAR(HGKHELM(c.T, c.MPa, c.branch).g, c.g, 5e-8);
    EXPECT_NEAR(waterFromStandardLiquid(state, c.branch).GRT, c.fromLiquid, 5e-8);
    EXPECT_NEAR(dielectricConstant(c.T, water.density), c.epsilon, 5e-7);
  }
}

TEST(Water, LocalTermsActNearTheCriticalPointAndInTheCompressedLiquid) {
  const struct {
    double T, density, MPa, lastDigit, g;
  } cases[] = {{641, 0.4, 20.242712, 1e-6, 5.8990987}, {300, 1.3, 1927.97988, 1e-5, 9.2635651}};
  for (const auto& c : cases) {
    const HgkState water = hgkState(c.T, c.density);
    EXPECT_NEAR(water.P, c.MPa, c.lastDigit / 2);
    EXPECT_NEAR(water.g, c.g, 5e-8);
    const double rise = hgkState(c.T, c.density + 1e-5).P - hgkState(c.T, c.density - 1e-5).P;
    EXPECT_NEAR(rise / 2e-5 / water.slope, 1, 1e-6);
  }
}

TEST(Water, BothBranchesMeetAtSaturation) {
  const HgkState water = HGKHELM(573.15, 8.584, liquid);
  const HgkState steam = HGKHELM(573.15, 8.584, vapour);
  EXPECT_NEAR(water.density, 0.7124, 5e-5);
  EXPECT_NEAR(steam.density, 0.04615, 1e-5);
  EXPECT_NEAR(water.g, steam.g, 4e-5);  // what the last digit of the pressure is worth

  EXPECT_NEAR(H2OPSAT(573.15 / waterCriticalTemperature), 8.588, 0.005);  // IAPWS-95
  EXPECT_EQ(H2OPSAT(1.5), 22.064);
  for (const double T : {50.0, 273.16, 373.15, 600.0, 647.07}) {
    EXPECT_NEAR(boilingTemperature(10 * H2OPSAT(T / waterCriticalTemperature)), T, 1e-10);
  }
}

TEST(Water, FollowsTheScaledEquationInTheCriticalBand) {
  const struct {
    double T, MPa, density, GRT;
  } cases[] = {{646, 21.7, 0.2211549, -63.744290},
               {646, 21.8, 0.4163935, -63.743072},
               {660, 25, 0.2585280, -62.725019},
               {694, 38, 0.3858816, -60.387808}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.MPa);
    const WaterState water = H2OPROPS({c.T, 10 * c.MPa}, liquid);
    EXPECT_NEAR(water.density, c.density, 5e-8);
    EXPECT_NEAR(water.GRT, c.GRT, 5e-7);
  }
  const double boundary = criticalBoundaryPressure(646);
  EXPECT_NEAR(boundary, 21.762485, 5e-7);
  EXPECT_NEAR(H2OCRIT(646, boundary + 1e-9).value().density, 0.404795, 5e-7);
  EXPECT_NEAR(H2OCRIT(646, boundary - 1e-9).value().density, 0.242972, 5e-7);

  // A shifted state stays with the equation of its reference.
  EXPECT_EQ(H2OPROPS({695.1, 380, {694.9, 380}}, liquid).density, H2OCRIT(695.1, 38).value().density);
  EXPECT_EQ(H2OPROPS({694.9, 380, {695, 380}}, liquid).density, HGKHELM(694.9, 38, liquid).density);
}

/// Along an isotherm of the stable phase the density rises, and G rises by a volume between those of the
/// two ends. A false root, or a wrong unit, breaks one or the other.
void expectSoundIsotherm(double T, double lowest, double highest, int steps) {
  constexpr double betweenEquations = 4e-4;  // of G/RT, at the edge of the critical band
  WaterState before{};
  double pressureBefore = 0;
  for (const int step : Range{0, steps}) {
    const double P = lowest * std::pow(highest / lowest, static_cast<double>(step) / steps);
    SCOPED_TRACE(testing::Message() << T << " K, " << P << " bar");
    const WaterState dense = H2OPROPS({T, P}, liquid);
    const WaterState thin = H2OPROPS({T, P}, vapour);
    const WaterState water = dense.GRT < thin.GRT ? dense : thin;
    ASSERT_TRUE(std::isfinite(dense.GRT + thin.GRT));
    ASSERT_GE(dense.density, thin.density * (1 - 1e-8));
    ASSERT_GE(dielectricConstant(T, water.density), 1);
    if (T < 645 && std::abs(P / (10 * H2OPSAT(T / waterCriticalTemperature)) - 1) > 0.003) {
      ASSERT_EQ(water.density > 0.322, P > 10 * H2OPSAT(T / waterCriticalTemperature));
    }
    if (step > 0) {
      const double work = 0.1 * (P - pressureBefore) / specificRT(T);
      ASSERT_GT(water.density, before.density * 0.98);
      ASSERT_GE(water.GRT - before.GRT, work / water.density - betweenEquations);
      ASSERT_LE(water.GRT - before.GRT, work / before.density + betweenEquations);
    }
    before = water;
    pressureBefore = P;
  }
}

TEST(Water, StaysOnTheRightBranchEverywhere) {
  for (double T = 273; T <= 1273; T += 12.5) expectSoundIsotherm(T, 1, 5000, 100);
  for (double T = 642; T <= 696; T += T < 649 ? 0.1 : 2) expectSoundIsotherm(T, 200, 420, 200);
  expectSoundIsotherm(waterCriticalTemperature, 220.4, 220.5, 200);
  expectSoundIsotherm(645.3, 215.7, 215.9, 200);
  EXPECT_NEAR(H2OPROPS({298.15, 250}, vapour).density, 1.008, 5e-4);
}

TEST(Water, IsFiniteWhereItHasNoLiquid) {
  for (const double T : {50.0, 200.0, 228.0, 230.0, 237.0, 6000.0}) {
    for (const double P : {0.0, 1e-50, 1.0, 1e4, 1e7}) {
      const WaterState water = H2OPROPS({T, P}, liquid);
      EXPECT_TRUE(std::isfinite(water.GRT) && water.density > 0) << T << " K, " << P << " bar";
    }
  }
}

TEST(Solvent, GFunctionIsThatOfShockAndOthers) {
  const struct {
    double celsius, P, density, g;
  } cases[] = {{300, 85.84, 0.712409, -35.230},
               {350, 500, 0.693390, -56.779},
               {400, 500, 0.577991, -287.161},
               {450, 500, 0.402279, -1079.748},
               {800, 4000, 0.637269, -54.280}};
  for (const auto& c : cases) {
    const StatePoint state{c.celsius + 273.15, c.P};
    const double density = H2OPROPS(state, liquid).density;
    EXPECT_NEAR(density, c.density, 5e-7);
    EXPECT_NEAR(1e4 * (gFunction(state.T, density) + gFunctionCorrection(state)), c.g, 5e-4);
  }
  EXPECT_EQ(gFunctionCorrection({428.05, 100, {428.15, 100}}), 0);
}

TEST(Solvent, DebyeHueckelSlopeAlongTheSaturationCurve) {
  EXPECT_NEAR(WATERDH(1, 298.15), 0.3915, 5e-5);
  EXPECT_NEAR(WATERDH(1.0133, 373.15), 0.4605, 5e-5);
  EXPECT_NEAR(WATERDH(15.537, 473.15), 0.6227, 5e-5);
  EXPECT_NEAR(WATERDH(85.84, 573.15), 0.9590, 5e-5);
}

}  // namespace
}  // namespace phasica
