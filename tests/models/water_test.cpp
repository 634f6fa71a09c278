// Pure water against the check values computed from the published equations of Haar, Gallagher and
// Kell (1984), Levelt Sengers et al. (1983) and Johnson and Norton (1991), and against its own
// identities: P(rho) at the root, V = dG/dP, and the branch of each root beside the saturation curve.
#include "models/aqueous/water.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "records/model_state.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

/// Solves at T and P and takes T and P (bar) as the reference state too.
bool water(WaterBranch branch, double P, double T) {
  TPREF = {T, 10 * P};
  return H2OPROPS(branch, P, T);
}

/// G/RT on the other zero point: G and S of the liquid zero at 298.15 K and 1 bar.
double gw() {
  const double T = H2OSTATE.at.T;
  return H2OSTATE.g + hgkIdealGas() + 8.4131172 + 4101.288442 / T;
}

struct HgkCase {
  double T, P;  // K, MPa
  WaterBranch branch;
  double rho, g, GRT, gw, eps;
};
// rho in g/cm3. The vapour at 473.15 K lies beside a metastable liquid root.
constexpr std::array<HgkCase, 7> hgkCases{{
    {298.15, 0.1, WaterBranch::liquid, 0.997061359, -2.4656684, -123.7137856, 0.0000036, 78.245145},
    {273.16, 100, WaterBranch::liquid, 1.04530385, -3.3350670, -133.5237197, 0.7386337, 91.720099},
    {473.15, 0.1, WaterBranch::vapour, 4.60350717e-4, 0.9816233, -84.5605922, -3.4933037, 1.004276},
    {573.15, 50, WaterBranch::liquid, 0.776641863, 5.4050854, -69.7504491, -1.3600257, 23.187492},
    {640, 21, WaterBranch::liquid, 0.505240936, 5.8969969, -64.1923855, -2.0671220, 10.705846},
    {773.15, 100, WaterBranch::liquid, 0.528211167, 7.1151409, -55.6101457, -2.7356216, 9.248334},
    {1073.15, 500, WaterBranch::liquid, 0.701747611, 9.4000014, -43.7766895, -3.3323070, 10.105588},
}};

TEST(Water, TheEquationOfHaarGallagherAndKellGivesItsCheckValues) {
  for (const HgkCase& c : hgkCases) {
    SCOPED_TRACE(c.T);
    ASSERT_TRUE(water(c.branch, c.P, c.T));
    EXPECT_FALSE(H2OSTATE.critical);
    EXPECT_NEAR(H2OSTATE.rho / c.rho - 1, 0, 1e-8);
    EXPECT_NEAR(H2OSTATE.g, c.g, 1e-7);
    EXPECT_NEAR(H2OSTATE.GRT, c.GRT, 1e-7);
    EXPECT_NEAR(gw(), c.gw, 1e-7);
    EXPECT_NEAR(dielectricConstant(c.T, H2OSTATE.rho), c.eps, 1e-6);
    EXPECT_NEAR(H2OSTATE.VRT, waterMolarMass * 0.001 / (c.rho * R * c.T), 1e-8 * H2OSTATE.VRT);
  }
}

TEST(Water, TheAdditionalTermsGiveTheirCheckValuesAtAGivenDensity) {
  // The three terms of the critical region at 641 K, and the term of the dense liquid at 300 K.
  struct AtDensity {
    double T, rho, P, g;
  };
  for (const AtDensity& c :
       {AtDensity{641, 0.4, 20.242712, 5.8990987}, AtDensity{300, 1.3, 1927.97988, 9.2635651}}) {
    SCOPED_TRACE(c.T);
    setWaterTemperature(c.T);
    const std::optional<HgkPoint> at = hgkAt(c.rho);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->P / c.P - 1, 0, 1e-7);
    EXPECT_NEAR(at->g, c.g, 1e-7);
  }
}

TEST(Water, TheAdditionalTermsAreSmoothAtTheirReferenceDensity) {
  // There dd = 0: each term keeps its value, as on either side, rather than being left out.
  for (const auto& [T, rho] : {std::array{640.0, 0.319}, std::array{270.0, 1.55}}) {
    SCOPED_TRACE(T);
    setWaterTemperature(T);
    const HgkPoint at = *hgkAt(rho);
    const HgkPoint below = *hgkAt(rho * (1 - 1e-7));
    const HgkPoint above = *hgkAt(rho * (1 + 1e-7));
    EXPECT_NEAR(at.g, (below.g + above.g) / 2, 1e-10);
    EXPECT_NEAR(at.P / (below.P + above.P) * 2, 1, 1e-10);
    EXPECT_NEAR(at.dPdrho / (below.dPdrho + above.dPdrho) * 2, 1, 1e-8);
  }
}

TEST(Water, TheDensityIsFoundOnTheBranchOfEachStart) {
  // 1.008 g/cm3 at 298.15 K and 25 MPa, where a false root lies at 0.234 g/cm3; either branch finds the
  // liquid, as there is no vapour at this pressure.
  for (const WaterBranch branch : {WaterBranch::vapour, WaterBranch::liquid}) {
    ASSERT_TRUE(water(branch, 25, 298.15));
    EXPECT_NEAR(H2OSTATE.rho, 1.008, 0.001);
  }
  // Both roots at 473.15 K and 0.1 MPa: the superheated liquid and the vapour.
  ASSERT_TRUE(water(WaterBranch::liquid, 0.1, 473.15));
  EXPECT_GT(H2OSTATE.rho, 0.8);
  ASSERT_TRUE(water(WaterBranch::vapour, 0.1, 473.15));
  EXPECT_LT(H2OSTATE.rho, 0.001);
}

TEST(Water, TheSaturationDensitiesMeetInGibbsEnergy) {
  // At 573.15 K: 8.584 MPa, 0.7124 and 0.04615 g/cm3 (IAPWS-95: 8.588, 0.7121, 0.04617).
  setWaterTemperature(573.15);
  TPREF = {573.15, 1};
  const std::optional<SaturationDensities> saturated = H2ODENS();
  ASSERT_TRUE(saturated);
  EXPECT_NEAR(saturated->P, 8.584, 0.0005);
  EXPECT_NEAR(saturated->liquid, 0.7124, 0.00005);
  EXPECT_NEAR(saturated->vapour, 0.04615, 0.000005);
}

TEST(Water, TheSaturationIterationEndsWhereTheLiquidHasNoRoot) {
  // At 0.1 MPa the liquid branch has no root at 237 K and below; at the saturation pressure neither.
  for (const double T : {230.0, 200.0}) {
    SCOPED_TRACE(T);
    setWaterTemperature(T);
    TPREF = {T, 1};
    EXPECT_FALSE(H2ODENS());
  }
  // Near the critical point the scaling law, at the current temperature.
  setWaterTemperature(646.5);
  TPREF = {646.5, 1};
  const std::optional<SaturationDensities> near = H2ODENS();
  ASSERT_TRUE(near);
  const double spread = 0.657128 * std::pow(1 - 646.5 / 647.073, 0.325);
  EXPECT_DOUBLE_EQ(near->liquid, 0.32189 + spread);
  EXPECT_DOUBLE_EQ(near->vapour, 0.32189 - spread);
}

struct CriticalCase {
  double T, P, rho, A, GRT;  // K, MPa, kg/m3
};
constexpr std::array<CriticalCase, 4> criticalCases{{
    {646, 21.7, 221.1549, -0.00398516, -63.744290},
    {646, 21.8, 416.3935, 0.00133789, -63.743072},
    {660, 25, 258.5280, -0.02745190, -62.725019},
    {694, 38, 385.8816, 0.12491200, -60.387808},
}};

TEST(Water, TheCriticalRegionEquationGivesItsCheckValues) {
  for (const CriticalCase& c : criticalCases) {
    SCOPED_TRACE(c.P);
    ASSERT_TRUE(water(WaterBranch::vapour, c.P, c.T));
    EXPECT_TRUE(H2OSTATE.critical);
    EXPECT_NEAR(1000 * H2OSTATE.rho, c.rho, 0.00005);  // the density is stored in g/cm3
    EXPECT_NEAR(H2OSTATE.crit.A, c.A, 5e-9);
    EXPECT_NEAR(H2OSTATE.GRT, c.GRT, 5e-7);
    EXPECT_NEAR(dielectricConstant(c.T, H2OSTATE.rho), dielectricConstant(c.T, 0.001 * c.rho), 1e-5);
  }
}

TEST(Water, TheCriticalRegionEquationHasItsPhaseBoundary) {
  // At 646 K: 21.762485 MPa, 404.795 and 242.972 kg/m3.
  const CriticalBoundary at646 = criticalBoundary(646);
  EXPECT_NEAR(at646.P, 21.762485, 5e-7);
  EXPECT_NEAR(at646.liquid, 404.795, 0.0005);
  EXPECT_NEAR(at646.vapour, 242.972, 0.0005);
  // With the paper's Tc = 647.067 K, the pressures through which the edges of the band are drawn.
  EXPECT_NEAR(criticalBoundary(643, 647.067).P, 20.994569113594, 1e-11);
  EXPECT_NEAR(criticalBoundary(645.3, 647.067).P, 21.581405787526, 1e-11);
}

TEST(Water, TheCriticalBandHasItsEdges) {
  struct Edge {
    double T, P;  // K, MPa
    bool critical;
  };
  // Below 645.3 K the band ends at the phase boundary of the critical-region equation, 21.2461 MPa at
  // 644 K; with this library's Tc that lies a little below the lower edge at 643 K.
  for (const Edge& e : {Edge{642.99, 21, false}, Edge{643, 20.9946, false}, Edge{643.5, 21.1, true},
                        Edge{644, 21.2, true}, Edge{644, 21.3, false}, Edge{660, 25, true},
                        Edge{694.9, 38, true}, Edge{694.9, 41, false}, Edge{695, 30, false}}) {
    SCOPED_TRACE(e.T);
    SCOPED_TRACE(e.P);
    EXPECT_EQ(inCriticalBand(e.T, e.P), e.critical);
    ASSERT_TRUE(water(WaterBranch::liquid, e.P, e.T));
    EXPECT_EQ(H2OSTATE.critical, e.critical);
  }
}

/// Saturation pressure of water, MPa, after Wagner and Pruss, J. Phys. Chem. Ref. Data 22 (1993) 783.
double saturationPressure(double T) {
  const double theta = T / 647.096, t = 1 - theta;
  return 22.064 * std::exp((-7.85951783 * t + 1.84408259 * std::pow(t, 1.5) - 11.7866497 * std::pow(t, 3) +
                            22.6807411 * std::pow(t, 3.5) - 15.9618719 * std::pow(t, 4) +
                            1.80122502 * std::pow(t, 7.5)) /
                           theta);
}

TEST(Water, TheStateIsFiniteAndOnItsBranchOverTheRangeOfTheAqueousModels) {
  std::vector<double> temperatures;
  for (double T = 273.0; T <= 1273.0; T += 25) temperatures.push_back(T);
  for (const double T :
       {643.0, 645.0, 645.3, 646.0, 647.0, 647.073, 647.2, 648.0, 650.0, 660.0, 680.0, 694.9})
    temperatures.push_back(T);
  const std::vector<double> pressures{0.1,    0.2,  0.5,  1,  2,  5,  10, 15, 18,  20,  21,  21.5, 22,
                                      22.064, 22.1, 22.5, 23, 25, 30, 40, 50, 100, 200, 300, 500};  // MPa
  for (const double T : temperatures) {
    for (const double P : pressures) {
      SCOPED_TRACE(T);
      SCOPED_TRACE(P);
      std::array<double, 2> densities{};
      for (const WaterBranch branch : {WaterBranch::vapour, WaterBranch::liquid}) {
        ASSERT_TRUE(water(branch, P, T));
        const WaterState state = H2OSTATE;
        EXPECT_TRUE(std::isfinite(state.GRT) && std::isfinite(state.VRT) && state.rho > 0 && state.VRT > 0);
        densities[branch == WaterBranch::liquid ? 1 : 0] = state.rho;
        // V/RT = d(G/RT)/dP, in dm3/J with P in MPa = J/cm3, by central differences over dP and dP/2
        // combined to leave an error of order dP^4; not across the phase boundary of the critical-region
        // equation, where the volume jumps, nor at its critical point (22.046 MPa), where it diverges.
        // The rounding of the residual sum leaves some 3e-9 in G/RT of the cold liquid.
        const double dP = 1e-3 * P;
        const auto slope = [&](double h) {
          TPREF = {T, 10 * P};
          EXPECT_TRUE(H2OPROPS(branch, P + h, T));
          const double above = H2OSTATE.GRT;
          EXPECT_TRUE(H2OPROPS(branch, P - h, T));
          return 0.001 * (above - H2OSTATE.GRT) / (2 * h);
        };
        const bool besideBoundary =
            state.critical && T < waterCriticalTemperature && std::abs(P - criticalBoundary(T).P) < 2 * dP;
        const bool atCriticalPoint = std::abs(T - waterCriticalTemperature) < 1 && std::abs(P - 22.046) < 0.2;
        if (!besideBoundary && !atCriticalPoint) {
          EXPECT_NEAR((4 * slope(dP / 2) - slope(dP)) / 3 / state.VRT, 1, 2e-5);
        }
        // P(rho) at the root of the equation of Haar, Gallagher and Kell.
        if (!state.critical) {
          setWaterTemperature(T);
          const HgkPoint at = *hgkAt(state.rho);
          EXPECT_LE(std::abs(at.P - P), 1e-12 * state.rho * at.dPdrho);
        }
      }
      // Beside the saturation curve, well outside the critical band, each branch where it is stable.
      if (T < 640 && P > 1.05 * saturationPressure(T)) {
        EXPECT_GT(densities[1], 0.45);
      }
      if (T < 640 && P < 0.95 * saturationPressure(T)) {
        EXPECT_LT(densities[0], 0.2);
      }
      if (T > 700 || P > 50) {
        EXPECT_NEAR(densities[0] / densities[1], 1, 1e-9);
      }
    }
  }
}

TEST(Water, TheCriticalRegionEquationStaysCloseToTheMainOne) {
  // Over the band, G/RT of the two equations within 3.1e-4.
  for (double T = 643; T < 695; T += 4) {
    for (double P = 20; P <= 40; P += 0.5) {
      if (!inCriticalBand(T, P)) continue;
      SCOPED_TRACE(T);
      SCOPED_TRACE(P);
      ASSERT_TRUE(water(WaterBranch::vapour, P, T));
      const double critical = H2OSTATE.GRT;
      // The same root of the main equation: the side of the density of the critical-region one.
      const WaterBranch side = H2OSTATE.rho > 0.322778 ? WaterBranch::liquid : WaterBranch::vapour;
      TPREF = {T, 1};  // outside the band
      ASSERT_TRUE(H2OPROPS(side, P, T));
      EXPECT_NEAR(critical, H2OSTATE.GRT, 3.1e-4);
    }
  }
}

}  // namespace
}  // namespace phasica::test
