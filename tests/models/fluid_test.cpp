// The pure fluids of the IDBS model against the check values of their published equations (Kerrick and
// Jacobs 1981, Saxena and Fei 1987, Shi and Saxena 1992, this library's fits of water to IAPWS-95), the
// exp-6 fluid against its own volumes, and the mixing against its pair parameters at given volumes. The
// check values were computed from the equations by a separate program; their digits are reproduced.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "models/fluids/exp6_fluid.h"
#include "models/fluids/fluid_mixing.h"
#include "models/fluids/fluid_species.h"
#include "models/fluids/fluid_standard_states.h"
#include "models/property_driver.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

using enum FluidSpecies;

constexpr std::string_view fluidFile = "tests/data/files/fluid.dat";
/// Half a unit in the last digit of the check values.
constexpr double checkDigits = 5e-6;

/// The fluid phase of fluid.dat with its first group renamed: the species given, then names that are no
/// species. A system holds three elements at most, so no file can hold every species; the pure fluids'
/// values do not depend on the elements.
int fluidOf(std::initializer_list<std::string_view> names) {
  loadSystem(fluidFile);
  const int p = phaseNamed("FLUID");
  const Range first = PHRANGE[p].unmarked();
  const auto* name = names.begin();
  for (const int J : first) {
    SPNAME[J] = Name{name != names.end() ? *name++ : std::string_view{"C2H6"}};
  }
  return p;
}

struct PureValues {
  double lnf;
  double Z;  ///< P V/RT
};

PureValues pureFluidAt(FluidSpecies s, double T, double P) {
  fluidOf({fluidSpeciesNames[indexOf(s) - 1]});
  setConditions(T, P);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  EXPECT_NE(FLMAP[indexOf(s)], 0);
  return {FLLNF[indexOf(s)], 100 * P * FLVRT[indexOf(s)]};
}

struct Check {
  FluidSpecies species;
  double T;  ///< K
  double P;  ///< bar
  double lnf;
  double Z;  ///< 0: no check value
};

// Three of them show faults that were mended: CO2 at 4500 bar, whose Redlich-Kwong volume started
// beyond the pole at b/4 (ln f = -45.7); CO2, H2O and N2 at 10 kbar, whose rise from 5000 bar was added
// to ln f at P (CO2: 15.06) or came from the row of another species (N2); the check values of CO2 and N2
// at 10 kbar are their values at 5000 bar plus the exp-6 rise, 10.19717 + 2.41341 and 10.26745 + 2.28557.
const Check kCheckValues[] = {
    {CO2, 673.15, 1000, 7.07970, 1.36027},  // Kerrick and Jacobs
    {CO2, 673.15, 4500, 10.23557, 3.26010}, {CO2, 1000, 10000, 12.61059, 4.43946},
    {CH4, 600, 1000, 7.27589, 1.49336},     {CO, 1000, 500, 6.38760, 1.16869},  // corresponding states
    {CO, 1000, 3000, 8.99983, 1.97128},                                         // from the substitute G1000
    {H2, 1000, 3000, 8.55993, 1.46971},  // Shi and Saxena, from the substitute G1000
    {SO2, 1500, 1000, 7.11653, 1.23444},    {H2S, 1000, 2000, 7.99096, 1.62604},
    {H2O, 1500, 500, 6.21374, 1.00184},  // the fits of water
    {H2O, 1500, 3000, 7.98687, 1.16879},    {H2O, 1000, 10000, 9.59000, 2.38637},
    {N2, 1000, 10000, 12.55302, 0},
};

TEST(FluidStandardStates, PureFluidsMeetTheirCheckValues) {
  for (const Check& c : kCheckValues) {
    SCOPED_TRACE(testing::Message() << fluidSpeciesNames[indexOf(c.species) - 1] << " " << c.T << " K " << c.P
                                    << " bar");
    const PureValues at = pureFluidAt(c.species, c.T, c.P);
    EXPECT_NEAR(at.lnf, c.lnf, checkDigits);
    if (c.Z != 0) {
      EXPECT_NEAR(at.Z, c.Z, checkDigits);
    }
  }
}

TEST(FluidStandardStates, TheExp6FluidMeetsItsCheckValues) {
  setConditions(1000, 10000);
  CECTRL.RT = R * 1000;
  // Volumes of CO2 at 1000 K, cm3/mol.
  EXPECT_NEAR(FLUIDVOL(CO2, 5000, 20).value(), 47.0638, 5e-5);
  EXPECT_NEAR(FLUIDVOL(CO2, 10000, 20.8).value(), 35.7328, 5e-5);
  // The rises of ln f from 5000 to 10000 bar at 1000 K in the check values of the pure fluids.
  EXPECT_NEAR(FLUIDHP(CO2).value(), 2.41341, checkDigits);
  EXPECT_NEAR(FLUIDHP(H2O).value(), 1.28711, checkDigits);
  EXPECT_NEAR(FLUIDHP(N2).value(), 2.28557, checkDigits);
  // dG = V dP: the slope of the rise is the exp-6 volume, V/(10 RT) per bar. The pressure and the
  // Helmholtz-type function are fits of their own, which keep dPsi/dV = Pi to about 0.1 % here.
  const double V = FLUIDVOL(CO2, 10000, 20.8).value();
  const double h = 1;
  CECTRL.P = 10000 + h;
  const double above = FLUIDHP(CO2).value();
  CECTRL.P = 10000 - h;
  const double below = FLUIDHP(CO2).value();
  const double volume = V / (10 * CECTRL.RT);
  EXPECT_NEAR((above - below) / (2 * h), volume, 2e-3 * volume);
}

TEST(FluidStandardStates, AtFiveThousandBarTheRiseIsZero) {
  setConditions(400, 5000);
  CECTRL.RT = R * 400;
  for (int s = 1; s <= fluidSpeciesCount; ++s) {
    EXPECT_NEAR(FLUIDHP(static_cast<FluidSpecies>(s)).value(), 0, 1e-10) << fluidSpeciesNames[s - 1];
  }
}

TEST(FluidStandardStates, CarbonDioxideBeyondTheEndOfItsGasBranchIsTheLiquid) {
  // At 298.15 K the Redlich-Kwong equation of CO2 has a gas's volume up to some 65 bar; at 100 bar the
  // solution from the gas's side comes to rest at the end of that branch, which is no root. The liquid
  // is: there d ln f/dP = V/RT.
  const double P = 100;
  const double h = 0.5;
  const PureValues at = pureFluidAt(CO2, 298.15, P);
  EXPECT_NEAR(at.Z * 10 * R * 298.15 / P, 60.6127, 5e-4);  // cm3/mol
  const double slope = (pureFluidAt(CO2, 298.15, P + h).lnf - pureFluidAt(CO2, 298.15, P - h).lnf) / (2 * h);
  EXPECT_NEAR(slope, at.Z / P, 1e-6);
}

TEST(FluidStandardStates, WhereTheExp6FluidHasNoVolumeTheFluidIsRefused) {
  // At 3000 K the pressure function of H2 has a minimum of some 6900 bar: below it there is no volume,
  // and its solution comes to rest at the minimum. Neither that volume nor a rise from it is a result.
  setConditions(3000, 10000);
  CECTRL.RT = R * 3000;
  EXPECT_FALSE(FLUIDVOL(H2, 5000, 20).has_value());
  EXPECT_FALSE(FLUIDVOL(H2, 6000, 8.8).has_value());
  const double V = FLUIDVOL(H2, 10000, 8.8).value();  // above the minimum there is one
  EXPECT_NEAR(10 * CECTRL.RT * FLUIDEOS(Exp6Function::pressure, H2, V), 10000, 1e-6);
  EXPECT_FALSE(FLUIDHP(H2).has_value());
  const int fluid = fluidOf({"H2"});
  setConditions(3000, 10000);
  EXPECT_FALSE(STDGIBBS(3, 1, NSPEC));
  // Its species have no value there, which refuses a calculation as a temperature of 0 K does.
  for (const int J : PHRANGE[fluid].unmarked()) EXPECT_TRUE(std::isnan(GRT[J])) << J;
  // At 2500 K the minimum lies below 5000 bar, and the rise is the integral of the volume.
  setConditions(2500, 10000);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
}

TEST(FluidStandardStates, NitrogenAmmoniaAndArgonAreIdealBelowFiveThousandBar) {
  for (const FluidSpecies s : {N2, NH3, Ar}) {
    for (const double P : {1.0, 300.0, 4999.0}) {
      const PureValues at = pureFluidAt(s, 900, P);
      EXPECT_DOUBLE_EQ(at.lnf, std::log(P));
      EXPECT_DOUBLE_EQ(at.Z, 1);
    }
  }
}

TEST(FluidStandardStates, AFitOutsideItsRangeGivesNoNegativeVolume) {
  // Shi and Saxena's Z of SO2 is negative at 1 bar and 340 K, and that of H2 at 300 K and 50 kbar:
  // both take the ideal gas's volume.
  EXPECT_DOUBLE_EQ(pureFluidAt(SO2, 340, 1).Z, 1);
  EXPECT_DOUBLE_EQ(pureFluidAt(H2, 300, 50000).Z, 1);
  // From 400 K on, beyond 10 kbar, the exp-6 fluid gives the volume of SO2, H2S and H2, beyond
  // 100 kbar that of water.
  for (const auto& [s, P] :
       {std::pair{SO2, 20000.0}, std::pair{H2S, 20000.0}, std::pair{H2, 50000.0}, std::pair{H2O, 150000.0}}) {
    SCOPED_TRACE(fluidSpeciesNames[indexOf(s) - 1]);
    const double Z = pureFluidAt(s, 1000, P).Z;
    const double V = FLUIDVOL(s, P, exp6StartVolume(s, P)).value();
    EXPECT_NEAR(Z, P * V / (10 * CECTRL.RT), 1e-9);
  }
  // Everywhere else on a grid of T and P, every species has a positive volume.
  for (int s = 1; s <= fluidSpeciesCount; ++s) {
    if (s == indexOf(H2O)) continue;  // the water equation has its own tests
    for (const double T : {300.0, 500.0, 1000.0, 2000.0}) {
      for (const double P : {1.0, 100.0, 2000.0, 8000.0, 30000.0, 100000.0}) {
        const PureValues at = pureFluidAt(static_cast<FluidSpecies>(s), T, P);
        EXPECT_GT(at.Z, 0) << fluidSpeciesNames[s - 1] << " " << T << " K " << P << " bar";
        EXPECT_TRUE(std::isfinite(at.lnf));
      }
    }
  }
}

TEST(FluidStandardStates, OnlyAConstituentOfASpeciesNameIsASpecies) {
  // H2O(g) and h2o are no species: they keep the data-file's G/RT, without ln P, and no volume.
  const int p = fluidOf({"CO2", "H2O(g)", "h2o"});
  setConditions(1500, 2000);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int first = PHRANGE[p].first;
  EXPECT_EQ(FLMAP[indexOf(CO2)], first);
  EXPECT_EQ(FLMAP[indexOf(H2O)], 0);
  EXPECT_GT(PVWORK[first], 0);
  const std::vector<double> x{0.2, 0.3, 0.1, 0.1, 0.1, 0.1, 0.1};
  for (const int J : PHRANGE[p].unmarked()) XFRAC[J] = x[static_cast<std::size_t>(J - first)];
  SOLNEVAL(p, SolutionMode::withIdeal);
  for (const int J : {first + 1, first + 2}) {
    EXPECT_EQ(PVWORK[J], 0);
    EXPECT_NEAR(MURT[J], GRT[J] + std::log(XFRAC[J]), 1e-12);
  }
  // A pure fluid's potential is its fugacity: CO2 alone among constituents that are no species.
  EXPECT_NEAR(MURT[first], GRT[first] + std::log(0.2) + FLLNF[indexOf(CO2)], 1e-12);
}

TEST(FluidStandardStates, WaterFromItsEquationIsAnIdealGasAtLowPressure) {
  // Within what the data-file's ideal gas and that of the equation of Haar, Gallagher and Kell differ
  // by; the second virial coefficient of water, about -0.03 dm3/mol at 1000 K, adds only -0.0004.
  const PureValues at = pureFluidAt(H2O, 1000, 1);
  EXPECT_NEAR(at.lnf, 0, 0.005);
  EXPECT_NEAR(at.Z, 1, 0.001);
}

TEST(FluidStandardStates, WaterOnTheLiquidSideIsTheVapourExtendedBelowSaturation) {
  // At 400 K the saturation pressure is 2.4577 bar and the saturated vapour's Z = 0.9716 (IAPWS-95
  // steam tables), so that ln f = ln 2.4577 + (Z - 1) to the second virial coefficient; at 100 bar
  // ln f grows by ln(100/2.4577), scaled by (220.64 - 100)/(221.64 - 100), and the volume is ideal.
  const PureValues at = pureFluidAt(H2O, 400, 100);
  const double saturated = std::log(2.4577) + (0.9716 - 1);
  EXPECT_NEAR(at.lnf, saturated + 120.64 / 121.64 * std::log(100 / 2.4577), 0.01);
  EXPECT_DOUBLE_EQ(at.Z, 1);
}

TEST(FluidStandardStates, WaterSaturatesAtTheCriticalPressureFromTheCriticalPointOn) {
  EXPECT_EQ(H2OPSAT(1), 22.064);
  EXPECT_EQ(H2OPSAT(1.3), 22.064);
  EXPECT_NEAR(H2OPSAT(1 - 1e-12), 22.064, 1e-9);
  // 100 degrees C: 0.101418 MPa by IAPWS-95, of which the equation with Tc = 647.073 K keeps 0.5 %.
  EXPECT_NEAR(H2OPSAT(373.124 / 647.073), 0.101418, 0.0005);
}

// ---- Mixing

/// The fluid species H2O, CO2 and CH4 as constituents 1 to 3, at 1073.15 K with the given volumes
/// (dm3/mol) and mole fractions.
void threeSpeciesAt(const double (&V)[3], const double (&x)[3]) {
  CECTRL.T = 1073.15;
  CECTRL.RT = R * CECTRL.T;
  FLMAP.fill(0);
  for (int s = 1; s <= 3; ++s) {
    FLMAP[s] = s;
    FLVRT[s] = V[s - 1] / CECTRL.RT;
    FLLNF[s] = 0;
    XFRAC[s] = x[s - 1];
  }
  FLUIDPAIRS();
  FLUIDMIX();
}

TEST(FluidMixing, PairParametersAndPotentialsMeetTheirCheckValues) {
  threeSpeciesAt({0.040, 0.075, 0.072}, {0.5, 0.3, 0.2});
  EXPECT_NEAR(FLPAIR[1][2], 0.897189, 5e-7);
  EXPECT_NEAR(FLPAIR[1][3], 0.907294, 5e-7);
  EXPECT_NEAR(FLPAIR[2][3], -0.001353, 5e-7);
  for (int i = 1; i <= 3; ++i) {
    for (int j = i + 1; j <= 3; ++j) EXPECT_EQ(FLPAIR[i][j], FLPAIR[j][i]);
  }
  EXPECT_NEAR(MURT[1], 0.146626, 5e-7);
  EXPECT_NEAR(MURT[2], 0.072615, 5e-7);
  EXPECT_NEAR(MURT[3], 0.092106, 5e-7);
}

TEST(FluidMixing, TwoSpeciesMixAsTheirPairAndOneAsItsPureFluid) {
  // Of two species, S_i = (psi z - c X + c) z X W_ij with X = 1; of one, S = 0.
  threeSpeciesAt({0.040, 0.075, 0.072}, {0.4, 0.6, 0});
  const double psi = 0.040 / 0.115;
  const double c = 0.4 * psi;
  const double a = 0.6 * (1 - psi);
  const double z = a / (a + c);
  EXPECT_NEAR(MURT[1], (psi * z - c + c) * z * FLPAIR[1][2], 1e-14);
  threeSpeciesAt({0.040, 0.075, 0.072}, {0, 1, 0});
  EXPECT_EQ(MURT[2], 0);
}

}  // namespace
}  // namespace phasica::test
