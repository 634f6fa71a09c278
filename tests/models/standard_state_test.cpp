// Standard Gibbs energies of a real system against the closed form of its coefficients, and the
// interaction parameters of its liquid against a + b T.
#include "models/standard_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "models/interaction_parameters.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

void loadLeadTin() { loadSystem("data/pb-sn.dat"); }

/// G of liquid Pb as the file gives it, J/mol, below 600.61 K and between 600.61 and 1200 K.
double liquidLead(double T) {
  return T <= 600.61 ? -2977.961 + 93.949561 * T - 24.5242231 * T * std::log(T) - 0.00365895 * T * T -
                           2.4395E-07 * T * T * T - 6.019E-19 * std::pow(T, 7)
                     : -5677.958 + 146.176046 * T - 32.4913959 * T * std::log(T) + 0.00154613 * T * T;
}

TEST(StandardStates, GibbsEnergyIsTheIntervalPolynomialOfTheFile) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;  // the liquid is the first mixture: Pb, then Sn
  for (const double T : {400.0, 600.61, 900.0}) {
    SCOPED_TRACE(T);
    setConditions(T, 1.0);
    ASSERT_TRUE(STDGIBBS(0, lead, lead));
    EXPECT_NEAR(GRT[lead], liquidLead(T) / (R * T), 1e-12 * std::abs(GRT[lead]));
  }
}

TEST(StandardStates, TheReferenceTemperatureChoosesTheInterval) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  CECTRL.T = 600.71;
  CECTRL.P = 1.0;
  TPREF = {600.6, 1.0};  // below the limit 600.61 K: the lower interval also at 600.71 K
  ASSERT_TRUE(STDGIBBS(0, lead, lead));
  const double T = 600.71;
  const double lower = -2977.961 + 93.949561 * T - 24.5242231 * T * std::log(T) - 0.00365895 * T * T -
                       2.4395E-07 * T * T * T - 6.019E-19 * std::pow(T, 7);
  EXPECT_NEAR(GRT[lead], lower / (R * T), 1e-12 * std::abs(GRT[lead]));
}

/// The volume part of G, J/mol, as the volume forms define it: 0.1 V (P - 1) for a constant volume;
/// 0.1 V0 (e^I P - 1) for an extended one without compressibility, I from ln(T/T0) below type code 25
/// and from (T^3 - T0^3)/3 from there on, and nothing once |I| reaches ln 1e75.
struct VolumeCase {
  int type;
  double V0;                ///< cm3/mol
  std::array<double, 4> a;  ///< a1 to a4 of the thermal expansion
  double expected(double T, double P) const {
    const double T0 = 298.15;
    switch ((type - 1) % 3) {
      case 0: return 0;
      case 1: return 0.1 * V0 * (P - 1);
    }
    const double third = type < 25 ? std::log(T / T0) : (T * T * T - T0 * T0 * T0) / 3;
    const double I = a[0] * (T - T0) + a[1] * (T * T - T0 * T0) / 2 + a[2] * third + a[3] * (1 / T0 - 1 / T);
    return std::abs(I) >= std::log(1e75) ? 0 : 0.1 * V0 * (std::exp(I) * P - 1);
  }
};

constexpr VolumeCase kVolumeCases[] = {
    {1, 18.0, {}},                         // no volume
    {2, 18.0, {}},                         // constant volume
    {3, 18.0, {3e-5, 1e-8, 0.02, 2.0}},    // extended, ln(T/T0)
    {24, 18.0, {3e-5, 1e-8, 0.02, 2.0}},   // the last code of the logarithmic form
    {27, 18.0, {3e-5, 1e-8, 2e-11, 2.0}},  // the first of the cubic form
    {51, 18.0, {3e-5, 1e-8, 2e-11, 2.0}},  // cubic as well
    {3, 18.0, {0.5, 0.0, 0.0, 0.0}},       // e^I out of range: no volume term
    {3, 0.0, {3e-5, 1e-8, 0.02, 2.0}},     // V0 = 0: no volume term
};

TEST(StandardStates, VolumeTermFollowsTheVolumeFormOfTheTypeCode) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  const double T = 900.0;
  const double P = 50.0;
  for (const VolumeCase& c : kVolumeCases) {
    SCOPED_TRACE(c.type);
    SPECDAT[lead].type = {c.type};
    VOL0[lead] = c.V0;
    VOLX[lead] = {};
    for (int i = 1; i <= 4; ++i) VOLX[lead][i] = c.a[i - 1];
    setConditions(T, P);
    ASSERT_TRUE(STDGIBBS(0, lead, lead));
    EXPECT_NEAR(GRT[lead], (liquidLead(T) + c.expected(T, P)) / (R * T), 1e-12 * std::abs(GRT[lead]));
  }
}

/// A compressible extended volume: V0 e^I at zero pressure, compressed by P(V) of the third-order
/// Birch-Murnaghan form below type code 49 and of the Vinet form from there on, with
/// K0 = 1e6/(a5 + a6 T + a7 T^2 + a8 T^3) bar and K' = a9 + a10 (T - T0) ln(T/T0).
struct CompressibleCase {
  int type;
  std::array<double, 10> a;
  bool vinet() const { return type >= 49; }

  /// P(V), bar, in the textbook forms: Birch-Murnaghan with x = (Vz/V)^(1/3),
  /// 1.5 K0 (x^7 - x^5) (1 + 0.75 (K' - 4) (x^2 - 1)); Vinet with y = (V/Vz)^(1/3),
  /// 3 K0 (1 - y) exp(1.5 (K' - 1) (1 - y))/y^2.
  double pressure(double V, double Vz, double K0, double Kp) const {
    if (vinet()) {
      const double y = std::cbrt(V / Vz);
      return 3 * K0 * (1 - y) * std::exp(1.5 * (Kp - 1) * (1 - y)) / (y * y);
    }
    const double x = std::cbrt(Vz / V);
    return 1.5 * K0 * (std::pow(x, 7) - std::pow(x, 5)) * (1 + 0.75 * (Kp - 4) * (x * x - 1));
  }

  /// The volume at T and P, cm3/mol, by bisection of P(V) = P below the zero-pressure volume.
  double volume(double V0, double T, double P) const {
    const double T0 = 298.15;
    const double third = type < 25 ? std::log(T / T0) : (T * T * T - T0 * T0 * T0) / 3;
    const double I = a[0] * (T - T0) + a[1] * (T * T - T0 * T0) / 2 + a[2] * third + a[3] * (1 / T0 - 1 / T);
    const double Vz = V0 * std::exp(I);
    const double K0 = 1e6 / (a[4] + a[5] * T + a[6] * T * T + a[7] * T * T * T);
    const double Kp = a[8] + a[9] * (T - T0) * std::log(T / T0);
    double low = 0.3 * Vz;
    double high = Vz;
    for (int pass = 0; pass < 200; ++pass) {
      const double middle = 0.5 * (low + high);
      (pressure(middle, Vz, K0, Kp) > P ? low : high) = middle;
    }
    return 0.5 * (low + high);
  }
};

constexpr CompressibleCase kCompressibleCases[] = {
    {3, {3e-5, 1e-8, 0.02, 2.0, 5.0, 1e-3, 0, 0, 4.0, 0}},        // Birch-Murnaghan, second order
    {24, {3e-5, 1e-8, 0.02, 2.0, 4.0, 0, 1e-6, 0, 6.0, 1e-3}},    // K' rising with T
    {27, {3e-5, 1e-8, 2e-11, 2.0, 3.0, 0, 0, 2e-9, 3.0, 0}},      // cubic expansion, K' below 4
    {51, {3e-5, 1e-8, 2e-11, 2.0, 5.0, 1e-3, 0, 0, 4.5, 0}},      // Vinet
    {72, {3e-5, 1e-8, 2e-11, 2.0, 4.0, 0, 1e-6, 0, 6.0, -1e-3}},  // Vinet, K' falling with T
    {51, {3e-5, 1e-8, 2e-11, 2.0, 5.0, 0, 0, 0, 1.0, 0}},         // Vinet at K' = 1
};

/// G/RT of the lead constituent at T and P with a compressible extended volume.
double compressedGibbsEnergy(int lead, const CompressibleCase& c, double V0, double T, double P) {
  SPECDAT[lead].type = {c.type};
  VOL0[lead] = V0;
  for (int i = 1; i <= 10; ++i) VOLX[lead][i] = c.a[i - 1];
  setConditions(T, P);
  EXPECT_TRUE(STDGIBBS(0, lead, lead));
  return GRT[lead];
}

TEST(StandardStates, PressureSlopeOfACompressibleVolumeIsTheVolumeOfItsEquationOfState) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  const double V0 = 18.0;
  const double h = 1.0;  // bar
  for (const CompressibleCase& c : kCompressibleCases) {
    for (const double T : {298.15, 900.0}) {
      for (const double P : {1.0, 5e3, 6e4}) {
        SCOPED_TRACE(testing::Message() << c.type << " K' " << c.a[8] << " T " << T << " P " << P);
        const double slope =
            (compressedGibbsEnergy(lead, c, V0, T, P + h) - compressedGibbsEnergy(lead, c, V0, T, P - h)) /
            (2 * h);
        const double expected = c.volume(V0, T, P);
        EXPECT_NEAR(slope * R * T / 0.1, expected, 1e-8 * expected);
      }
    }
  }
}

TEST(StandardStates, VinetAtKPrimeOneIsTheLimitOfItsNeighbours) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  const double T = 900.0;
  const double P = 6e4;
  const auto withKp = [&](double Kp) {
    return compressedGibbsEnergy(lead, {51, {3e-5, 1e-8, 2e-11, 2.0, 5.0, 0, 0, 0, Kp, 0}}, 18.0, T, P);
  };
  const double atOne = withKp(1.0);
  ASSERT_TRUE(std::isfinite(atOne));
  EXPECT_NEAR(atOne, 0.5 * (withKp(1 - 1e-6) + withKp(1 + 1e-6)), 1e-11 * std::abs(atOne));
}

TEST(StandardStates, ExtraTermWithExponentZeroOr99IsTheLogarithm) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  const double T = 400.0;
  Interval& lower = INTERVALS[SPECDAT[lead].intervals.first];
  ASSERT_EQ(lower.GTERMS.size(), 1);  // -6.019E-19 T^7
  for (const double exponent : {0.0, 99.0}) {
    SCOPED_TRACE(exponent);
    lower.GTERMS[1].GEXPO = exponent;
    setConditions(T, 1.0);
    ASSERT_TRUE(STDGIBBS(0, lead, lead));
    const double expected = liquidLead(T) + 6.019E-19 * std::pow(T, 7) - 6.019E-19 * std::log(T);
    EXPECT_NEAR(GRT[lead], expected / (R * T), 1e-12 * std::abs(GRT[lead]));
  }
}

TEST(StandardStates, GasConstituentsTakeLnPAndNoneAtPressuresOfZeroOrLess) {
  // pressure, bar, and the term that it adds to G/RT of every gas constituent
  constexpr std::pair<double, double> kPressures[] = {
      {10.0, 2.302585092994046}, {1e-3, -6.907755278982137}, {0.0, 0.0}, {-5.0, 0.0}};
  loadSystem("data/c-h-o.dat");
  const double T = 1500.0;
  const Range gas = PHRANGE[gasPhase].inUse();
  ASSERT_GT(gas.size(), 1);
  setConditions(T, 1.0);
  ASSERT_TRUE(STDGIBBS(0, 1, NSPEC));
  std::vector<double> atOneBar;
  for (const int J : gas) atOneBar.push_back(GRT[J]);
  for (const auto& [P, lnP] : kPressures) {
    SCOPED_TRACE(P);
    setConditions(T, P);
    ASSERT_TRUE(STDGIBBS(0, 1, NSPEC));
    for (const int J : gas) EXPECT_NEAR(GRT[J] - atOneBar[J - gas.first], lnP, 1e-9);
  }
}

}  // namespace
}  // namespace phasica::test
