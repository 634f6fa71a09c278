// The HELZ model: its standard states against the check values of Shock and Helgeson's parameters and
// against the other HKF phases, its activity model against the check values of the extended
// Debye-Hueckel model, the ion-pair term with complexes, the phases without ions or solvent, and finite
// values over the range of the aqueous models.
#include "models/aqueous/helgeson.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "models/excess.h"
#include "models/excess_work.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

constexpr double calorie = 4.184;  // J
constexpr double ln10 = std::numbers::ln10;

/// G (J/mol) of the constituents of the aqueous phase of a file at T (K) and P (bar), the solvent first.
std::vector<double> aqueousEnergies(std::string_view file, double T, double P) {
  loadSystem(file);
  setConditions(T, P);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  const Range unmarked = PHRANGE[SYSDIM.firstPhase].unmarked();
  std::vector<double> G;
  for (const int J : unmarked) G.push_back(GRT[J] * R * T);
  return G;
}

TEST(HelzModel, TheIonsAreThoseOfTheOtherHkfPhases) {
  // Shock and Helgeson (1988): G on the scale G(298.15 K, 1 bar) = H298 - 298.15 S298, J/mol.
  const struct {
    double tc, P;  // degrees C, bar
    double sodium, chloride, hydroxide;
  } cases[] = {{25, 1, -257714.2, -183995.2, -226830.3},
               {100, 1.0133, -262500.8, -187288.5, -225067.8},
               {200, 15.537, -269997.8, -188746.4, -220012.5},
               {300, 500, -278518.4, -186650.0, -212735.2},
               {400, 1000, -288238.7, -182774.9, -204431.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tc);
    const double T = c.tc + 273.15;
    const std::vector<double> helz = aqueousEnergies("tests/data/files/nacl-aq-helz.dat", T, c.P);
    const std::vector<double> hkf = aqueousEnergies("tests/data/files/nacl-aq-hkf.dat", T, c.P);
    EXPECT_NEAR(helz[1], c.sodium, 0.5);
    EXPECT_NEAR(helz[2], c.chloride, 0.5);
    EXPECT_NEAR(helz[1], hkf[1], 0.01);
    EXPECT_NEAR(helz[2], hkf[2], 0.01);
    const std::vector<double> water = aqueousEnergies("tests/data/files/h2o-aq-helz.dat", T, c.P);
    const std::vector<double> waterHkf = aqueousEnergies("tests/data/files/h2o-aq-hkf.dat", T, c.P);
    EXPECT_EQ(water[1], 0);
    EXPECT_NEAR(water[2], c.hydroxide, 0.5);
    EXPECT_NEAR(water[2], waterHkf[2], 0.01);
  }
}

TEST(HelzModel, TheSolventIsWaterCountedFromTheElements) {
  // G/RT of the equation of state with H from the elements: -123.7137856 at 298.15 K and 0.1 MPa.
  const std::vector<double> G = aqueousEnergies("tests/data/files/h2o-aq-helz.dat", 298.15, 1);
  EXPECT_NEAR(G[0] / (R * 298.15), -123.7137856, 1e-6);
}

// ---- Solutions written into the records

constexpr int aqueous = 2;  ///< the phase of a system whose gas slot is empty

struct Solute {
  std::string_view name;
  double z;
  double omega;  ///< cal/mol, as Shock and Helgeson (1988) give it
  double m;      ///< mol/kg
};

/// Water with the solutes at their molalities in a HELZ phase, the first `cations` of the charged ones
/// its first group; the pair terms (members numbered from the solvent) and the complexes as the reader
/// would store them. The standard state is evaluated at T and P, which leaves the model's work values.
struct Solution {
  std::vector<Solute> solutes;
  int cations = 0;
  std::vector<std::array<double, 3>> pairs = {};   ///< members i, j and V
  std::vector<std::array<int, 3>> complexes = {};  ///< complex, basis 1, basis 2, each with coefficient 1
};

constexpr double waterPerKilogram = 55.508435061792;

void loadSolution(const Solution& s, double T = 298.15, double P = 1) {
  startLibrary();
  std::vector<SmallConstituent> constituents{{"H2O", {1, 0, 0}, ' ', {}, false, 0}};
  for (const Solute& j : s.solutes) constituents.push_back({j.name, {0, 1, 0}, ' ', {}, false, j.z});
  load(oneMixture({"AQUEOUS", "HELZ", constituents, {}, 0}));
  AQPHASE[aqueous].solventFactor = waterPerKilogram;
  const int w = PHRANGE[aqueous].first;
  AqueousSpeciation& aq = AQSPEC[aqueous];
  double M = 0;
  for (const Solute& j : s.solutes) M += j.m;
  XFRAC[w] = waterPerKilogram / (waterPerKilogram + M);
  for (std::size_t k = 0; k < s.solutes.size(); ++k) {
    const int J = w + 1 + static_cast<int>(k);
    HKFDAT[J].omega = calorie * s.solutes[k].omega;
    XFRAC[J] = s.solutes[k].m / (waterPerKilogram + M);
    if (s.solutes[k].z != 0) aq.HZLIST2.add(J);
    if (s.solutes[k].name == "H+") aq.HZPAIR2[1] = J;
  }
  aq.HZN2A = s.cations;
  for (const auto& [c, b1, b2] : s.complexes) {
    AqueousSpeciation::Complex complex{.constituent = w - 1 + c, .parts = {}};
    complex.parts.add({w - 1 + b1, 1.0});
    complex.parts.add({w - 1 + b2, 1.0});
    aq.HZCPX.add(complex);
  }
  int m = 1;
  for (const auto& [i, j, V] : s.pairs) {
    ExcessSlot& slot = XSTERMS[aqueous][m];
    slot = {};
    slot.XSTYPE = 2;
    slot.XSCOUNT = 1;
    slot.XSIDX[1] = w - 1 + static_cast<int>(i);
    slot.XSIDX[2] = w - 1 + static_cast<int>(j);
    XSVAL[aqueous][m++] = V;
  }
  XSTERMS[aqueous][m] = {};
  setConditions(T, P);
  ASSERT_TRUE(STDGIBBS(0, w, NSPEC));
}

/// ln gamma of the solutes after an evaluation of the excess part, in their order.
std::vector<double> lnGamma() {
  GEXCESS(aqueous, SolutionMode::withPairs);
  std::vector<double> result;
  const double lnF = std::log(AQPHASE[aqueous].molalityFactor);
  for (const int J : PHRANGE[aqueous].unmarked()) {
    if (J > PHRANGE[aqueous].first) result.push_back(MURT[J] - lnF);
  }
  return result;
}

TEST(HelzModel, TheExtendedDebyeHueckelModelGivesItsCheckValues) {
  // NaCl with H+ and OH- in negligible amounts, counted in the mean radius, and V(Na+, Cl-) = -0.097
  // kg/mol at 25 C. The computed values, to their last digit; the measured gamma of Robinson and Stokes
  // (1959) is 0.778 at 0.1 mol/kg.
  const struct { double m, gamma, phi; } cases[] = {{0.1, 0.77862, 0.93323}, {1, 0.67524, 0.95115}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m);
    loadSolution({.solutes = {{"H+", 1, 0, 1e-12},
                              {"Na+", 1, 33060, c.m},
                              {"OH-", -1, 172460, 1e-12},
                              {"Cl-", -1, 145600, c.m}},
                  .cations = 2,
                  .pairs = {{3, 5, -0.097}}});
    const std::vector<double> g = lnGamma();
    EXPECT_NEAR(std::exp((g[1] + g[3]) / 2), c.gamma, 5e-6);
    EXPECT_NEAR(AQPHASE[aqueous].osmoticCoefficient, c.phi, 5e-6);
    // The constants of water at 25 C and 1 bar, and the effective radius of Na+.
    EXPECT_NEAR(HELZWORK[aqueous].A, 0.511381, 5e-6);
    EXPECT_NEAR(HELZWORK[aqueous].B, 3.287836e7, 50);
    EXPECT_NEAR(HELZWORK[aqueous].re[PHRANGE[aqueous].first + 2], 1.9099, 5e-5);
  }
}

TEST(HelzModel, TheIonPairTermCountsWhatTheComplexesHoldOfTheirBasisSpecies) {
  // Na+ 0.1, Ca+2 0.05, Cl- 0.15 and NaCl(aq) 0.02 mol/kg: the totals Na 0.12, Cl 0.17. Na+ pairs with
  // 0.12 of Cl-, Ca+2 with the 0.05 left, 0.025 of it: sum z^2 = 0.24 + 0.05 + 0.1, and the Born
  // coefficients (calories) of what pairs, 0.12 (w_Na + w_Cl) + 0.025 w_Ca + 0.05 w_Cl.
  loadSolution({.solutes = {{"H+", 1, 0, 1e-12},
                            {"Na+", 1, 33060, 0.1},
                            {"Ca+2", 2, 123660, 0.05},
                            {"Cl-", -1, 145600, 0.15},
                            {"NaCl(aq)", 0, 0, 0.02}},
                .cations = 3,
                .complexes = {{6, 3, 5}}});
  const std::vector<double> g = lnGamma();
  const HelzWork& work = HELZWORK[aqueous];
  const int w = PHRANGE[aqueous].first;
  const double wNa = work.w[w + 2] / calorie, wCa = work.w[w + 3] / calorie, wCl = work.w[w + 4] / calorie;
  const double I = (0.1 + 4 * 0.05 + 0.15) / 2;
  const double b = (0.12 * (wNa + wCl) + 0.025 * wCa + 0.05 * wCl) * 2e-11 * I / 0.39;
  double meanRadius = 0;
  for (int k = 1; k <= 5; ++k) meanRadius += work.re[w + k] / 5;
  const double X = 2e-8 * meanRadius * work.B * std::sqrt(I);
  const double lc = -std::log10(1 + 0.0180154 * 0.32);
  const double z[] = {1, 1, 2, -1, 0};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const double debyeHueckel = -work.A * std::sqrt(I) * z[k] * z[k] / (1 + X);
    EXPECT_NEAR(g[static_cast<std::size_t>(k)], ln10 * (b * work.w[w + 1 + k] / calorie + debyeHueckel + lc),
                1e-12);
  }
  EXPECT_GT(b * wNa, 1e-3);  // so that the check sees the term
}

TEST(HelzModel, WithoutIonsThereIsNoOsmoticCoefficientAndWithoutSolventNothing) {
  // A neutral solute, even with omega = 0, has no radius and takes only the change of scale
  // -ln(1 + 0.0180154 M) and its pair terms; the solvent keeps -ln x, as phi is 0.
  loadSolution({.solutes = {{"SiO2(aq)", 0, 0, 0.5}, {"CO2(aq)", 0, -8000, 0.2}}, .pairs = {{2, 3, 0.1}}});
  const std::vector<double> g = lnGamma();
  const double lc = -std::log(1 + 0.0180154 * 0.7);
  EXPECT_NEAR(g[0], lc + ln10 * 0.2 * 0.1, 1e-12);
  EXPECT_NEAR(g[1], lc + ln10 * 0.5 * 0.1, 1e-12);
  const int w = PHRANGE[aqueous].first;
  EXPECT_EQ(MURT[w], -std::log(XFRAC[w]));
  EXPECT_EQ(AQPHASE[aqueous].osmoticCoefficient, 0);
  EXPECT_EQ(HELZWORK[aqueous].re[w + 1], 0);

  XFRAC[w] = 0;
  XFRAC[w + 1] = 0.4;
  XFRAC[w + 2] = 0.6;
  GEXCESS(aqueous, SolutionMode::withPairs);
  for (const int J : PHRANGE[aqueous].unmarked()) EXPECT_EQ(MURT[J], 0);
  const AqueousState& state = AQPHASE[aqueous];
  EXPECT_EQ(state.molalityFactor, 1);
  EXPECT_EQ(state.osmoticCoefficient, 0);
  EXPECT_EQ(state.ionicStrength, 0);
  EXPECT_EQ(state.totalMolality, 0);
}

TEST(HelzModel, StandardStatesAndPotentialsAreFiniteOverTheRangeOfTheAqueousModels) {
  // From the freezing point to 1000 degrees C and 5000 bar, the critical band and 155 degrees C, where
  // the correction of the g-function starts, included; at 228 K, the singular temperature of the
  // solvent, the terms in 1/(T - Theta) are left out (the equation of water has a liquid there from
  // about 50 MPa).
  std::vector<std::array<double, 2>> states{{228, 1000}, {428.15, 100}, {647.073, 221}, {645.3, 215.8}};
  for (int i = 0; i <= 40; ++i) {
    for (const double P : {1.0, 100.0, 220.64, 300.0, 1000.0, 5000.0})
      states.push_back({273.15 + 25.0 * i, P});
  }
  loadSystem("tests/data/files/nacl-aq-helz.dat");
  const int p = phaseNamed("AQUEOUS");
  const Range unmarked = PHRANGE[p].unmarked();
  for (const auto& [T, P] : states) {
    SCOPED_TRACE(T);
    SCOPED_TRACE(P);
    setConditions(T, P);
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    const double x[] = {0.9, 0.04, 0.04, 0.02};
    for (const int J : unmarked) XFRAC[J] = x[J - unmarked.first];
    SOLNEVAL(p, SolutionMode::withPairs);
    for (const int J : unmarked) {
      EXPECT_TRUE(std::isfinite(GRT[J]));
      EXPECT_TRUE(std::isfinite(MURT[J]));
    }
    EXPECT_TRUE(std::isfinite(AQPHASE[p].osmoticCoefficient));
  }
}

}  // namespace
}  // namespace phasica::test
