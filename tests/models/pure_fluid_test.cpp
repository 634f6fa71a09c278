// The species of the fluid model, each on its own and in pairs.
#include "models/fluids/pure_fluid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "models/fluids/exp6.h"
#include "models/fluids/fluid_pairs.h"
#include "models/fluids/water.h"

namespace phasica {
namespace {

using enum Fluid;

TEST(PureFluid, HasTheTabulatedFugacityAndVolume) {
  const struct {
    Fluid fluid;
    double T, P, logFugacity, Z;
  } cases[] = {
      {CO2, 673.15, 1000, 7.07970, 1.36027}, {CO2, 673.15, 4500, 10.23557, 3.26010},
      {CO2, 1000, 10000, 12.61059, 4.43946}, {CH4, 600, 1000, 7.27589, 1.49336},
      {CO, 1000, 500, 6.38760, 1.16869},     {CO, 1000, 3000, 8.99983, 1.97128},
      {H2, 1000, 3000, 8.55993, 1.46971},    {SO2, 1500, 1000, 7.11653, 1.23444},
      {H2S, 1000, 2000, 7.99096, 1.62604},   {H2O, 1500, 500, 6.21374, 1.00184},
      {H2O, 1500, 3000, 7.98687, 1.16879},   {H2O, 1000, 10000, 9.59000, 2.38637},
      {N2, 1000, 10000, 12.55302, 1},        {Ar, 1000, 4999, std::log(4999), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << speciesOf(c.fluid).name << ", " << c.P << " bar");
    const PureFluid pure = pureFluid(c.fluid, {c.T, c.P}, 0);
    EXPECT_NEAR(pure.logFugacity, c.logFugacity, 5e-6);
    EXPECT_NEAR(pure.Z, c.Z, 5e-6);
  }
  EXPECT_NEAR(FLUIDHP(CO2, {1000, 5000}).value().volume, 47.0638, 5e-5);
  EXPECT_NEAR(FLUIDHP(CO2, {1000, 5000}).value().logFugacity, 0, 1e-12);
  EXPECT_NEAR(FLUIDHP(CO2, {1000, 10000}).value().volume, 35.7328, 5e-5);
}

TEST(PureFluid, VolumeIsThePressureSlopeOfTheFugacity) {
  const struct {
    Fluid fluid;
    double T, P;
  } cases[] = {{H2O, 900, 2000},  {H2O, 660, 250},  {CO2, 280, 100}, {CO2, 500, 1e-3},
               {CO2, 1500, 2000}, {CH4, 300, 4000}, {H2S, 700, 100}, {COS, 700, 999.99}};
  for (const auto& [fluid, T, P] : cases) {
    SCOPED_TRACE(testing::Message() << speciesOf(fluid).name << ", " << P << " bar");
    const auto at = [fluid = fluid, T = T, P = P](double shift) {
      return pureFluid(fluid, {T, P * std::exp(shift), {T, P}}, 0);
    };
    EXPECT_NEAR((at(1e-4).logFugacity - at(-1e-4).logFugacity) / 2e-4, at(0).Z, 1e-5);
  }
}

TEST(PureFluid, WaterGoesOnAsAVapourPastSaturation) {
  const double T = 473.15;
  const double saturation = 10 * H2OPSAT(T / waterCriticalTemperature);
  const double steam = H2OPROPS({T, saturation}, WaterBranch::vapour).GRT;
  EXPECT_NEAR(pureFluid(H2O, {T, saturation * (1 - 1e-9)}, -80).logFugacity, steam + 80, 1e-7);

  const PureFluid compressed = pureFluid(H2O, {T, 100}, -80);
  EXPECT_NEAR(compressed.logFugacity, steam + 80 + std::log(100 / saturation) * 120.64 / 121.64, 1e-9);
  EXPECT_EQ(compressed.Z, 1);
}

TEST(PureFluid, EverySpeciesHasAFugacityAndAVolumeEverywhere) {
  for (const int s : upTo(fluidCount)) {
    const auto fluid = static_cast<Fluid>(s);
    for (const double T : {200, 300, 340, 400, 600, 1000, 1273, 1500, 2000, 3000, 6000}) {
      double before = -HUGE_VAL;
      for (const double P : {1e-50, 1.0, 100.0, 999.0, 4999.0, 5e3, 1e4, 5e4, 2e5, 1e6}) {
        SCOPED_TRACE(testing::Message() << speciesOf(fluid).name << ", " << T << " K, " << P << " bar");
        const PureFluid pure = pureFluid(fluid, {T, P}, 0);
        EXPECT_TRUE(std::isfinite(pure.logFugacity) && std::isfinite(pure.Z) && pure.Z > 0);
        if (P > exp6Pressure && T >= 400) {
          EXPECT_GT(pure.logFugacity, before);
        }
        before = pure.logFugacity;
      }
    }
  }
  const StatePoint deep{1000, 50000};
  EXPECT_NEAR(pureFluid(SO2, deep, 0).Z * 10 * deep.RT() / deep.P, FLUIDHP(SO2, deep).value().volume, 1e-9);
}

TEST(FluidPairs, ParametersFollowFromTheVolumes) {
  const SpacedMolecule water = spacedMolecule(H2O, 0.040);
  const SpacedMolecule dioxide = spacedMolecule(CO2, 0.075);
  const SpacedMolecule methane = spacedMolecule(CH4, 0.072);
  EXPECT_NEAR(pairParameter(water, dioxide, 1073.15), 0.897189, 5e-7);
  EXPECT_NEAR(pairParameter(methane, water, 1073.15), 0.907294, 5e-7);
  EXPECT_NEAR(pairParameter(dioxide, methane, 1073.15), -0.001353, 5e-7);
}

}  // namespace
}  // namespace phasica
