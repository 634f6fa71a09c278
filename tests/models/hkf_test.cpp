// The HKF standard states of aqueous solutes and their solvent against the check values of Shock and
// Helgeson's parameters, the g-function against the table of Shock et al. (1992), and the standard
// states' range: finite over the temperatures and pressures of the aqueous models.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "models/aqueous/hkf_standard_state.h"
#include "models/aqueous/water.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

struct GFunctionCase {
  double tc, P, rho, g;  // degrees C, bar, g/cm3, 1e4 Angstrom
};
// The last column of the table of Shock et al. (1992) has these to two decimals.
constexpr std::array<GFunctionCase, 5> gFunctionCases{{
    {300, 85.84, 0.712409, -35.230},
    {350, 500, 0.693390, -56.779},
    {400, 500, 0.577991, -287.161},  // beyond 355 degrees C, without the correction
    {450, 500, 0.402279, -1079.748},
    {800, 4000, 0.637269, -54.280},
}};

TEST(HkfStandardState, TheGFunctionGivesItsCheckValues) {
  for (const GFunctionCase& c : gFunctionCases) {
    SCOPED_TRACE(c.tc);
    const double T = c.tc + 273.15;
    // The density of water there, the saturated liquid at 300 degrees C; the table gives it rounded.
    ASSERT_TRUE(HGKHELM(T, 0.1 * c.P, WaterBranch::liquid));
    EXPECT_NEAR(H2OSTATE.rho, c.rho, 5e-7);
    EXPECT_NEAR(1e4 * hkfGFunction(T, c.P, H2OSTATE.rho, {T, c.P}), c.g, 0.0005);
  }
}

TEST(HkfStandardState, TheCorrectionOfTheGFunctionHasItsRange) {
  const double rho = 0.8;
  struct Range {
    double tc, P;
    bool corrected;
  };
  for (const Range& r :
       {Range{154.9, 100, false}, Range{200, 100, true}, Range{349, 400, true}, Range{352, 400, false},
        Range{352, 600, true}, Range{360, 300, false}, Range{360, 600, false}, Range{200, 1000, false}}) {
    SCOPED_TRACE(r.tc);
    SCOPED_TRACE(r.P);
    const double T = r.tc + 273.15;
    const double g = hkfGFunction(T, r.P, rho, {T, r.P});
    if (r.corrected) {
      EXPECT_NE(g, gFunction(T, rho));
      EXPECT_DOUBLE_EQ(g, gFunction(T, rho) - gFunctionCorrection(T, r.P));
    } else {
      EXPECT_EQ(g, gFunction(T, rho));
    }
  }
  // Below 0.35 g/cm3 none; at exactly 155 degrees C a temperature a little below, as a derivative takes
  // it, has none and no NaN.
  EXPECT_EQ(hkfGFunction(473.15, 100, 0.3, {473.15, 100}), gFunction(473.15, 0.3));
  const double T155 = 155 + 273.15;
  EXPECT_EQ(gFunctionCorrection(T155 - 1e-7, 100), 0);
  EXPECT_EQ(hkfGFunction(T155 - 1e-7, 100, rho, {T155, 100}), gFunction(T155 - 1e-7, rho));
  // Water denser than 1 g/cm3 has none.
  EXPECT_EQ(gFunction(300, 1.0), 0);
}

TEST(HkfStandardState, TheEffectiveRadiiAreThoseOfTheIons) {
  // At 25 degrees C, where g vanishes: Na+ 1.9099, Cl- 1.8100, OH- 1.4000 Angstrom (omega in J/mol).
  EXPECT_NEAR(effectiveRadius(1, 4.184 * 33060, 0), 1.9099, 5e-5);
  EXPECT_NEAR(effectiveRadius(-1, 4.184 * 145600, 0), 1.8100, 5e-5);
  EXPECT_NEAR(effectiveRadius(-1, 4.184 * 172460, 0), 1.4000, 5e-5);
  // A neutral solute has none, also with omega = 0, and the g-function widens an ion by |z| g.
  EXPECT_EQ(effectiveRadius(0, 0, 0.1), 0);
  EXPECT_EQ(effectiveRadius(0, 4.184 * 1000, 0.1), 0);
  EXPECT_NEAR(effectiveRadius(-2, 4.184 * 314460, 0.1) - effectiveRadius(-2, 4.184 * 314460, 0), 0.2, 1e-12);
}

struct IonCase {
  double tc, P;                        // degrees C, bar
  double sodium, chloride, hydroxide;  // G, J/mol
  double reaction;                     // kJ/mol, of H2O = H+ + OH-
  double pK;
};
constexpr std::array<IonCase, 5> ionCases{{
    {25, 1, -257714.2, -183995.2, -226830.3, 79.856, 13.990},
    {100, 1.0133, -262500.8, -187288.5, -225067.8, 87.520, 12.251},
    {200, 15.537, -269997.8, -188746.4, -220012.5, 102.182, 11.280},
    {300, 500, -278518.4, -186650.0, -212735.2, 119.661, 10.905},
    {400, 1000, -288238.7, -182774.9, -204431.2, 139.287, 10.808},
}};

/// G (J/mol) of the first three constituents of the aqueous phase of a file at T and P.
std::array<double, 3> aqueousEnergies(std::string_view file, double T, double P) {
  loadSystem(file);
  setConditions(T, P);
  const int phase = SYSDIM.firstPhase;
  const int first = PHRANGE[phase].first;
  EXPECT_TRUE(STDGIBBS(0, first, first + 2));
  return {GRT[first] * R * T, GRT[first + 1] * R * T, GRT[first + 2] * R * T};
}

TEST(HkfStandardState, TheIonsGiveTheirCheckValues) {
  for (const IonCase& c : ionCases) {
    SCOPED_TRACE(c.tc);
    const double T = c.tc + 273.15;
    const auto [water, sodium, chloride] = aqueousEnergies("tests/data/files/nacl-aq-hkf.dat", T, c.P);
    EXPECT_NEAR(sodium, c.sodium, 0.5);
    EXPECT_NEAR(chloride, c.chloride, 0.5);
    const auto [solvent, proton, hydroxide] = aqueousEnergies("tests/data/files/h2o-aq-hkf.dat", T, c.P);
    EXPECT_EQ(solvent, water);
    EXPECT_EQ(proton, 0);
    EXPECT_NEAR(hydroxide, c.hydroxide, 0.5);
    const double reaction = proton + hydroxide - solvent;
    EXPECT_NEAR(0.001 * reaction, c.reaction, 0.0005);
    EXPECT_NEAR(reaction / (R * T * std::numbers::ln10), c.pK, 0.0005);
  }
}

TEST(HkfStandardState, PureWaterIsNeutralAtItsPH) {
  // In pure water, with activity coefficients of 1 at an ionic strength of 1e-7, pH = pK/2 of
  // H2O = H+ + OH-: 7.00 at 25 degrees C and 5.64 at 200 degrees C and 15.54 bar.
  for (const auto& [T, P, pH] : {std::array{298.15, 1.0, 7.00}, std::array{473.15, 15.54, 5.64}}) {
    const auto [solvent, proton, hydroxide] = aqueousEnergies("tests/data/files/h2o-aq-hkf.dat", T, P);
    EXPECT_NEAR((proton + hydroxide - solvent) / (2 * R * T * std::numbers::ln10), pH, 0.01);
  }
}

TEST(HkfStandardState, TheSolventIsWaterWithItsZeroAtRoomTemperature) {
  // G and S of the liquid zero at 298.15 K and 1 bar, on top of H298 - T S298 of the file's water.
  const double H298 = -285838.328, S298 = 69.923008;
  const auto [water, sodium, chloride] = aqueousEnergies("tests/data/files/nacl-aq-hkf.dat", 298.15, 1);
  EXPECT_NEAR(water, H298 - 298.15 * S298, 0.01);
  ASSERT_TRUE(HGKHELM(573.15, 50, WaterBranch::liquid));
  const double gw = H2OSTATE.g + hgkIdealGas() + 8.4131172 + 4101.288442 / 573.15;
  const auto [hot, sodium300, chloride300] = aqueousEnergies("tests/data/files/nacl-aq-hkf.dat", 573.15, 500);
  EXPECT_NEAR(hot / (R * 573.15), (H298 - 573.15 * S298) / (R * 573.15) + gw, 1e-12);
  // The check value of the water equation at 573.15 K and 50 MPa.
  EXPECT_NEAR(gw, -1.3600257, 1e-7);
}

TEST(HkfStandardState, EveryHkfCodeIsEvaluated) {
  // HTSZ, HTDZ, HTWZ, then PIHZ, PIMZ and PICZ; PIMZ takes the volume polynomial, not these.
  struct Phase {
    std::string_view file;
    int number;
  };
  for (const Phase& p :
       {Phase{"tests/data/files/nacl-aq-hkf.dat", 2}, Phase{"tests/data/files/nacl-aq-hkf.dat", 3},
        Phase{"tests/data/files/nacl-aq-hkf.dat", 4}, Phase{"tests/data/files/nacl-aq-pitzer-hkf.dat", 2},
        Phase{"tests/data/files/nacl-aq-pitzer-hkf.dat", 4}}) {
    SCOPED_TRACE(p.number);
    loadSystem(p.file);
    setConditions(573.15, 500);
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    const int sodium = PHRANGE[p.number].first + 1;
    EXPECT_NEAR(GRT[sodium] * R * 573.15, -278518.4, 0.5);
  }
}

TEST(HkfStandardState, TheSolutesAreFiniteOverTheRangeOfTheAqueousModels) {
  loadSystem("tests/data/files/h2o-aq-hkf.dat");
  const int first = PHRANGE[SYSDIM.firstPhase].first;
  std::array<double, 43> temperatures{273.15, 647.073};  // and the critical point of water
  for (std::size_t i = 2; i < temperatures.size(); ++i)
    temperatures[i] = 273.15 + 25.0 * static_cast<double>(i - 1);
  for (const double T : temperatures) {
    for (const double P : {1.0, 10.0, 100.0, 220.64, 221.0, 300.0, 500.0, 1000.0, 2000.0, 5000.0}) {
      SCOPED_TRACE(T);
      SCOPED_TRACE(P);
      setConditions(T, P);
      ASSERT_TRUE(STDGIBBS(0, first, first + 2));
      for (int J = first; J <= first + 2; ++J) EXPECT_TRUE(std::isfinite(GRT[J]));
    }
  }
  // At 228 K, the singular temperature of the solvent, the terms in 1/(T - Theta) are left out; the
  // equation of water has a liquid there from about 50 MPa.
  for (const double P : {1000.0, 5000.0}) {
    setConditions(228, P);
    ASSERT_TRUE(STDGIBBS(0, first, first + 2));
    for (int J = first; J <= first + 2; ++J) EXPECT_TRUE(std::isfinite(GRT[J]));
  }
  // At 1 bar it has no root below about 238 K: no standard state rather than a wrong one, and no value
  // left of the state before either.
  setConditions(230, 1);
  EXPECT_FALSE(STDGIBBS(0, first, first + 2));
  for (int J = first; J <= first + 2; ++J) EXPECT_TRUE(std::isnan(GRT[J])) << J;
}

}  // namespace
}  // namespace phasica::test
