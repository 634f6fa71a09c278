// The magnetic contribution of a constituent against the published polynomial of the tau function.
#include "models/magnetic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/derived_data.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica::test {
namespace {

/// f(tau) as Hillert and Jarl give it, with D = 518/1125 + 11692/15975 (1/p - 1).
double publishedF(double tau, double p, bool below) {
  const double D = 518.0 / 1125 + 11692.0 / 15975 * (1 / p - 1);
  if (below) {
    return 1 - (79 / (140 * p * tau) +
                474.0 / 497 * (1 / p - 1) *
                    (std::pow(tau, 3) / 6 + std::pow(tau, 9) / 135 + std::pow(tau, 15) / 600)) /
                   D;
  }
  return -(std::pow(tau, -5) / 10 + std::pow(tau, -15) / 315 + std::pow(tau, -25) / 1500) / D;
}

/// -tau f'(tau) of the same polynomial.
double publishedMinusTauSlope(double tau, double p, bool below) {
  const double D = 518.0 / 1125 + 11692.0 / 15975 * (1 / p - 1);
  if (below) {
    return (-79 / (140 * p * tau) +
            474.0 / 497 * (1 / p - 1) *
                (std::pow(tau, 3) / 2 + std::pow(tau, 9) / 15 + std::pow(tau, 15) / 40)) /
           D;
  }
  return -(std::pow(tau, -5) / 2 + std::pow(tau, -15) / 21 + std::pow(tau, -25) / 60) / D;
}

constexpr int phaseOfTheCompound = 2;  // after the gas slot

/// A system of one magnetic compound, constituent 1, with the data given.
void setCompound(double Tc, double beta, double p, double antiferromagneticFactor = 0.0) {
  clearSystem();
  clearConstituentData();
  NSPEC = 1;
  NSOL = 1;
  SYSDIM.firstCompound = 1;
  SPMAG[1] = {.Tc = Tc, .beta = beta};
  MAGAFM[1] = antiferromagneticFactor;
  MAGSTRF[1] = p;
  MAGCONST(1);
}

void setTemperatures(double T, double reference) {
  CECTRL.T = T;
  TPREF.T = reference;
}

TEST(Magnetism, BothBranchesMeetThePublishedValueAtTheCriticalTemperature) {
  // beta = e - 1 makes ln(beta + 1) = 1, so G/RT = f(1).
  struct Case {
    double p;
    double f1;
  };
  for (const auto& [p, f1] : {Case{0.28, -0.0443300736}, Case{0.4, -0.0666381835}}) {
    setCompound(1000, std::exp(1.0) - 1, p);
    for (const double reference : {999.0, 1000.0, 1001.0}) {  // below, below, above
      SCOPED_TRACE(testing::Message() << "p " << p << ", reference T " << reference);
      setTemperatures(1000, reference);
      EXPECT_NEAR(MAGNET(phaseOfTheCompound, 1).G, f1, 1e-10);
    }
  }
}

TEST(Magnetism, EnthalpyAndEntropyAreContinuousAtTheCriticalTemperature) {
  setCompound(1043, 2.22, 0.4);
  setTemperatures(1043, 1000);
  const Properties below = MAGNET(phaseOfTheCompound, 1);
  setTemperatures(1043, 1100);
  const Properties above = MAGNET(phaseOfTheCompound, 1);
  EXPECT_NEAR(below.G, above.G, 1e-12);
  EXPECT_NEAR(below.H, above.H, 1e-12);
  EXPECT_NEAR(below.S, above.S, 1e-12);
}

TEST(Magnetism, GibbsEnergyAndEnthalpyOfBccIronFollowThePublishedPolynomial) {
  constexpr double Tc = 1043;
  constexpr double beta = 2.22;
  constexpr double p = 0.4;
  setCompound(Tc, beta, p);
  for (const double T : {300.0, 800.0, 1042.0, 1044.0, 1500.0, 3000.0}) {
    SCOPED_TRACE(T);
    const bool below = T < Tc;
    setTemperatures(T, T);
    const Properties magnetic = MAGNET(phaseOfTheCompound, 1);
    const double L = std::log(beta + 1);
    EXPECT_NEAR(magnetic.G, L * publishedF(T / Tc, p, below), 1e-12);
    EXPECT_NEAR(magnetic.H, L * publishedMinusTauSlope(T / Tc, p, below), 1e-12);
    EXPECT_NEAR(magnetic.S, (magnetic.H - magnetic.G) / T, 1e-15);
    EXPECT_EQ(MAGPROP.G, magnetic.G);
  }
}

TEST(Magnetism, HeatCapacityIsTheSlopeOfTheEnthalpy) {
  // Cp/R = d(H/R)/dT, by central differences within one branch: the reference stays put.
  constexpr double dT = 0.01;
  setCompound(1043, 2.22, 0.4);
  for (const double T : {500.0, 1000.0, 1100.0, 2000.0}) {
    SCOPED_TRACE(T);
    const auto enthalpyOverR = [&](double t) {
      setTemperatures(t, T);
      return t * MAGNET(phaseOfTheCompound, 1).H;
    };
    const double slope = (enthalpyOverR(T + dT) - enthalpyOverR(T - dT)) / (2 * dT);
    setTemperatures(T, T);
    const double CpOverR = T * MAGNET(phaseOfTheCompound, 1).Cp;
    EXPECT_NEAR(CpOverR, slope, 1e-6 * std::abs(slope));
  }
}

TEST(Magnetism, TheReferenceTemperatureChoosesTheBranch) {
  // T just above Tc, reference at Tc: still the branch below, continued past tau = 1.
  setCompound(1043, 2.22, 0.4);
  setTemperatures(1043.5, 1043);
  EXPECT_NEAR(MAGNET(phaseOfTheCompound, 1).G, std::log(3.22) * publishedF(1043.5 / 1043, 0.4, true), 1e-12);
}

TEST(Magnetism, NegativeDataAreScaledByTheAntiferromagneticFactor) {
  struct Case {
    double Tc;
    double beta;
  };
  const double T = 150;
  const double expected = std::log(1.5 + 1) * publishedF(T / 100, 0.28, false);
  for (const auto& [Tc, beta] : {Case{-300, 1.5}, Case{100, -4.5}, Case{-300, -4.5}}) {
    SCOPED_TRACE(testing::Message() << "Tc " << Tc << ", beta " << beta);
    // Only the negative value is scaled: the positive one is already the magnitude.
    setCompound(Tc, beta, 0.28, 1.0 / 3);
    if (Tc > 0) SPMAG[1].Tc = 100;
    if (beta > 0) SPMAG[1].beta = 1.5;
    setTemperatures(T, T);
    EXPECT_NEAR(MAGNET(phaseOfTheCompound, 1).G, expected, 1e-12);
  }
}

TEST(Magnetism, NoMomentMeansNoContribution) {
  setCompound(1043, 0, 0.4);
  for (const double T : {500.0, 1500.0}) {
    setTemperatures(T, T);
    const Properties magnetic = MAGNET(phaseOfTheCompound, 1);
    EXPECT_EQ(magnetic.G, 0);
    EXPECT_EQ(magnetic.H, 0);
    EXPECT_EQ(magnetic.S, 0);
    EXPECT_EQ(magnetic.Cp, 0);
  }
}

TEST(Magnetism, AnUnmarkedMixtureConstituentTakesThePhasesConstants) {
  // Mixture phase 2 holds constituents 1 and 2; its structure factor 0.28 sits at constituent 1.
  clearSystem();
  clearConstituentData();
  NSPEC = 2;
  NSOL = 2;
  SYSDIM.firstCompound = 3;
  PHRANGE[2] = {.first = 1, .last = 2, .lastInUse = 2, .lastUnmarked = 2};
  MAGSTRF[1] = 0.28;
  MAGCONST(1);
  MAGAFM[1] = 0.5;
  MAGSTRF[2] = 0.4;
  MAGCONST(2);
  MAGAFM[2] = 1;
  SPMAG[2] = {.Tc = -200, .beta = 0.7};
  setTemperatures(300, 300);
  EXPECT_NEAR(MAGNET(2, 2).G, std::log(1.7) * publishedF(3, 0.28, false), 1e-12);
}

TEST(Magnetism, TheStandardGibbsEnergyOfAMagneticCompoundHoldsItsTerm) {
  // A compound whose interval polynomial is 0 everywhere: G/RT is the magnetic term alone.
  setCompound(1043, 2.22, 0.4);
  PHRANGE[phaseOfTheCompound] = {.first = 1, .last = 1, .lastInUse = 1, .lastUnmarked = 1};
  SPPHASE[1] = phaseOfTheCompound;
  SPECDAT[1] = {.intervals = {1, 1}, .type = TypeCode{1}.withMagneticData()};
  INTERVALS.add(Interval{.TINTERV = 6000, .GCOEF = {}, .GTERMS = {}});
  CECTRL.P = 1;
  for (const double T : {800.0, 1500.0}) {
    SCOPED_TRACE(T);
    setTemperatures(T, T);
    ASSERT_TRUE(STDGIBBS(0, 1, 1));
    EXPECT_NEAR(GRT[1], std::log(3.22) * publishedF(T / 1043, 0.4, T < 1043), 1e-12);
  }
}

}  // namespace
}  // namespace phasica::test
