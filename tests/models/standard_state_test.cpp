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

namespace phasica::test {
namespace {

constexpr double R = 8.31451;

void loadLeadTin() {
  require(QXTQINI);
  ASSERT_EQ(loadDataFile(DataForm::ascii, std::string{PHASICA_SOURCE_DIR} + "/data/pb-sn.dat"), 0);
}

void setConditions(double T, double P) {
  CECTRL.T = T;
  CECTRL.P = P;
  TPREF = {T, P};
}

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
  require(QXTQINI);
  ASSERT_EQ(loadDataFile(DataForm::ascii, std::string{PHASICA_SOURCE_DIR} + "/data/c-h-o.dat"), 0);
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
