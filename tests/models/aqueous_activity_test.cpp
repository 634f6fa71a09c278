// The activity models of aqueous phases: the ideal solution's closed form, the published check values of
// Pitzer's equations and of Harvie's J(x), J(x) against its defining integral, the potentials of every
// model as the slopes of its Gibbs energy on solutions of many ions, and the parts that each code takes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "models/aqueous/pitzer.h"
#include "models/excess.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

/// Moles of water in 1 kg: 1000 / 18.01528.
constexpr double waterPerKilogram = 1000 / 18.01528;

TEST(AqueousActivity, AnIdealSolutionCountsItsSolutesByMolality) {
  // mu_j = G_j + ln m_j with m_j = N x_j / x_w, and mu_w = G_w - M / N.
  loadSystem("tests/data/files/nacl-aq-ideal.dat");
  setConditions(298.15, 1.0);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phaseNamed("AQ_IDEAL");
  ASSERT_GT(p, 0);
  const int w = PHRANGE[p].first;
  const std::vector<double> x{0.9, 0.04, 0.06};
  for (int k = 0; k < 3; ++k) XFRAC[w + k] = x[static_cast<std::size_t>(k)];
  SOLNEVAL(p, SolutionMode::withIdeal);
  const double m1 = waterPerKilogram * x[1] / x[0];
  const double m2 = waterPerKilogram * x[2] / x[0];
  EXPECT_NEAR(MURT[w + 1], GRT[w + 1] + std::log(m1), 1e-12);
  EXPECT_NEAR(MURT[w + 2], GRT[w + 2] + std::log(m2), 1e-12);
  EXPECT_NEAR(MURT[w], GRT[w] - (m1 + m2) / waterPerKilogram, 1e-12);
  EXPECT_NEAR(AQPHASE[p].ionicStrength, (m1 + m2) / 2, 1e-12);
  EXPECT_NEAR(AQPHASE[p].totalMolality, m1 + m2, 1e-12);
  EXPECT_EQ(AQPHASE[p].osmoticCoefficient, 1.0);
}

// ---- Solutions written into the records

constexpr int aqueous = 2;  ///< the phase of a system whose gas slot is empty

struct Solute {
  std::string_view name;
  double z;
  double m;  ///< mol/kg
};

/// A term of the phase: its code and integers as a data-file gives them (solutes from 2 on), its value
/// and, for PIMZ, its alpha.
struct Term {
  int code;
  std::array<int, 3> integers;
  double V;
  double alpha = 0;
};

/// Water with the solutes at their molalities, and the terms; A-phi = 0.3915, as the check values take it.
void loadSolution(std::string_view model, const std::vector<Solute>& solutes,
                  const std::vector<Term>& terms) {
  startLibrary();
  std::vector<SmallConstituent> constituents{{"H2O", {1, 0, 0}, ' ', {}, false, 0}};
  for (const Solute& s : solutes) constituents.push_back({s.name, {0, 1, 0}, ' ', {}, false, s.z});
  load(oneMixture({"AQUEOUS", model, constituents, {}, 0}));
  AQPHASE[aqueous].solventFactor = waterPerKilogram;
  DHSLOPE = 0.3915;
  int m = 1;
  for (const Term& t : terms) {
    ExcessSlot& slot = XSTERMS[aqueous][m];
    slot = {};
    slot.XSTYPE = t.code;
    slot.XSCOUNT = 1;
    for (int k = 0; k < 3; ++k) slot.XSIDX[k + 1] = t.integers[static_cast<std::size_t>(k)];
    slot.XSEXTRA = t.alpha;
    XSVAL[aqueous][m] = t.V;
    ++m;
  }
  XSTERMS[aqueous][m] = {};
  double M = 0;
  for (const Solute& s : solutes) M += s.m;
  const int w = PHRANGE[aqueous].first;
  XFRAC[w] = waterPerKilogram / (waterPerKilogram + M);
  for (std::size_t k = 0; k < solutes.size(); ++k) {
    XFRAC[w + 1 + static_cast<int>(k)] = solutes[k].m / (waterPerKilogram + M);
  }
}

/// ln gamma of the solutes after an evaluation, in their order.
std::vector<double> lnGamma() {
  GEXCESS(aqueous, SolutionMode::withPairs);
  std::vector<double> result;
  const double lnF = std::log(AQPHASE[aqueous].molalityFactor);
  for (int J = PHRANGE[aqueous].first + 1; J <= PHRANGE[aqueous].lastUnmarked; ++J)
    result.push_back(MURT[J] - lnF);
  return result;
}

// Pitzer and Mayorga (1973, 1974) at 25 C; theta and psi of Harvie, Moller and Weare (1984). The
// members count from the solvent: in a solution of one salt the cation is 2 and the anion 3.
std::vector<Term> saltTerms(int c, int a, double beta0, double beta1, double beta2, double cphi) {
  std::vector<Term> terms{{2, {c, a, 0}, beta0}, {2, {c, a, 1}, beta1}, {2, {c, a, 3}, cphi}};
  if (beta2 != 0) terms.push_back({2, {c, a, 2}, beta2});
  return terms;
}

TEST(AqueousActivity, PitzersEquationsGiveThePublishedActivityAndOsmoticCoefficients) {
  // The check values of the prototype, to their last digit; the measured gamma of Robinson and Stokes
  // (1959) lie within 0.002 of them.
  const struct {
    std::string_view salt;
    double zc, za, m;
    std::vector<Term> terms;
    double gamma, phi, measured;
  } cases[] = {
      {"NaCl", 1, -1, 0.1, saltTerms(2, 3, 0.0765, 0.2664, 0, 0.00127), 0.776849, 0.932069, 0.778},
      {"NaCl", 1, -1, 1, saltTerms(2, 3, 0.0765, 0.2664, 0, 0.00127), 0.655508, 0.935869, 0.657},
      {"NaCl", 1, -1, 6, saltTerms(2, 3, 0.0765, 0.2664, 0, 0.00127), 0.987885, 1.273202, 0.986},
      {"MgSO4", 2, -2, 1, saltTerms(2, 3, 0.221, 3.343, -37.23, 0.025), 0.054696, 0.528112, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.salt << " " << c.m << " mol/kg");
    loadSolution("PITZ", {{"cation", c.zc, c.m}, {"anion", c.za, c.m}}, c.terms);
    const std::vector<double> g = lnGamma();
    const double gamma = std::exp((g[0] + g[1]) / 2);
    EXPECT_NEAR(gamma, c.gamma, 5e-7);
    EXPECT_NEAR(AQPHASE[aqueous].osmoticCoefficient, c.phi, 5e-7);
    if (c.measured > 0) {
      EXPECT_NEAR(gamma, c.measured, 2e-3);
    }
  }
}

/// Na+ 1, Ca+2 0.5 and Cl- 2 mol/kg.
void loadMixedSalt(std::string_view model) {
  std::vector<Term> terms = saltTerms(2, 4, 0.0765, 0.2664, 0, 0.00127);
  for (const Term& t : saltTerms(3, 4, 0.3159, 1.614, 0, -0.00034)) terms.push_back(t);
  terms.push_back({2, {2, 3, 0}, 0.07});    // theta(Na+, Ca+2)
  terms.push_back({3, {2, 3, 4}, -0.007});  // psi(Na+, Ca+2, Cl-)
  loadSolution(model, {{"Na+", 1, 1}, {"Ca+2", 2, 0.5}, {"Cl-", -1, 2}}, terms);
}

TEST(AqueousActivity, AMixedSaltTakesTheUnsymmetricalMixingOfItsCations) {
  loadMixedSalt("PITZ");
  const std::vector<double> g = lnGamma();
  EXPECT_NEAR(g[0], -0.5453608, 5e-8);
  EXPECT_NEAR(g[1], -1.7454299, 5e-8);
  EXPECT_NEAR(g[2], -0.1813142, 5e-8);
  EXPECT_NEAR(AQPHASE[aqueous].osmoticCoefficient, 1.0198318, 5e-8);
}

TEST(AqueousActivity, HarviesApproximationGivesThePublishedValuesOfJ) {
  const struct {
    double x, J, xJprime;
  } cases[] = {{0.1, 0.0036027330, 0.0058595873},
               {1, 0.1164372173, 0.1605269513},
               {5, 0.9203538786, 1.1012454262},
               {100, 24.2386151531, 24.8905983675}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const MixingIntegral J = harvieJ(c.x);
    EXPECT_NEAR(J.J, c.J, 5e-11);
    EXPECT_NEAR(J.xJprime, c.xJprime, 5e-11);
  }
}

/// integral_0^inf g(y) dy of a smooth g by Simpson's rule in ln y from y0 on, plus g(0) y0 below it.
template <class Integrand>
double integrateFromZero(Integrand g, double y0) {
  constexpr int steps = 40000;
  const double t0 = std::log(y0);
  const double t1 = std::log(80.0);
  const double h = (t1 - t0) / steps;
  double sum = 0;
  for (int k = 0; k <= steps; ++k) {
    const double y = std::exp(t0 + k * h);
    const double weight = k == 0 || k == steps ? 1 : (k % 2 == 1 ? 4 : 2);
    sum += weight * g(y) * y;
  }
  return sum * h / 3 + g(0.0) * y0;
}

TEST(AqueousActivity, HarviesApproximationFollowsTheIntegralOfTheUnsymmetricalMixing) {
  // x J(x) = integral_0^inf phi(q) y^2 dy and d(x J)/dx = J + x J' = integral phi'(q) (q / x) y^2 dy,
  // q = -(x / y) e^-y, phi(q) = 1 + q + q^2/2 - e^q; in y^2 the terms of q stay finite at y = 0. Small q
  // take the series of phi, whose leading terms cancel.
  for (const double x : {0.001, 0.01, 0.1, 0.5, 1.0, 1.5, 3.0, 10.0, 50.0, 200.0, 1000.0}) {
    SCOPED_TRACE(x);
    const auto xJ = [x](double y) {
      const double e = x * std::exp(-y);  // -q y
      if (y == 0) return e * e / 2;
      const double q = -e / y;
      if (std::abs(q) < 1e-3) return -q * q * q * (1.0 / 6 + q / 24 + q * q / 120) * y * y;
      return y * y - e * y + e * e / 2 - std::exp(q) * y * y;
    };
    const auto slope = [x](double y) {
      const double e = x * std::exp(-y);
      if (y == 0) return e * e / x;
      const double q = -e / y;
      const double phiPrime = std::abs(q) < 1e-3 ? -q * q * (0.5 + q / 6 + q * q / 24) : 1 + q - std::exp(q);
      return phiPrime * (q / x) * y * y;
    };
    const double J = integrateFromZero(xJ, 1e-9) / x;
    const double xJprime = integrateFromZero(slope, 1e-9) - J;
    const MixingIntegral approximation = harvieJ(x);
    EXPECT_NEAR(approximation.J, J, 9e-10);
    EXPECT_NEAR(approximation.xJprime, xJprime, 3e-9);
  }
}

// ---- Every model against the slopes of its Gibbs energy

/// Na+, Ca+2, Mg+2, Cl-, SO4-2 and a neutral CO2, with terms of every kind: the three betas and Cphi,
/// theta and psi, lambda of the neutral solute, a psi with it, a Cphi of two cations (whose charge product
/// is positive) and one with the neutral solute (whose product is 0); alpha for PIMZ.
void loadSeawaterLike(std::string_view model) {
  // Solutes: 2 Na+, 3 Ca+2, 4 Mg+2, 5 Cl-, 6 SO4-2, 7 CO2.
  std::vector<Term> terms{
      {2, {2, 5, 0}, 0.0765}, {2, {2, 5, 1}, 0.2664, 2.0}, {2, {2, 5, 3}, 0.00127},
      {2, {3, 5, 0}, 0.3159}, {2, {3, 5, 1}, 1.614, 2.0},  {2, {3, 5, 3}, -0.00034},
      {2, {4, 6, 0}, 0.221},  {2, {4, 6, 1}, 3.343, 1.4},  {2, {4, 6, 2}, -37.23, 12.0},
      {2, {4, 6, 3}, 0.025},  {2, {2, 3, 0}, 0.07},        {3, {2, 3, 5}, -0.007},
      {2, {7, 2, 0}, 0.1},    {3, {7, 2, 5}, -0.01},       {2, {2, 3, 3}, 0.02},
      {2, {7, 5, 3}, 0.05},   {2, {5, 6, 0}, 0.02},        {2, {2, 6, 1}, 1.1, 2.0},
  };
  loadSolution(model,
               {{"Na+", 1, 1.0},
                {"Ca+2", 2, 0.3},
                {"Mg+2", 2, 0.2},
                {"Cl-", -1, 1.6},
                {"SO4-2", -2, 0.25},
                {"CO2", 0, 0.05}},
               terms);
}

/// mu/RT of the phase's constituents at the amounts n, standard parts 0.
std::vector<double> potentialsAt(const std::vector<double>& n) {
  double N = 0;
  for (const double v : n) N += v;
  const int w = PHRANGE[aqueous].first;
  for (std::size_t k = 0; k < n.size(); ++k) XFRAC[w + static_cast<int>(k)] = n[k] / N;
  GEXCESS(aqueous, SolutionMode::withPairs);
  std::vector<double> mu;
  for (std::size_t k = 0; k < n.size(); ++k) {
    const int J = w + static_cast<int>(k);
    mu.push_back(MURT[J] + std::log(XFRAC[J]));
  }
  return mu;
}

TEST(AqueousActivity, EveryModelsPotentialsAreTheSlopesOfItsGibbsEnergy) {
  // Gibbs-Duhem: along any change d of the amounts, sum_J n_J dmu_J = 0 exactly when mu_J = d(nG)/dn_J.
  // The models without HKF data come through the data-files in the potentials test too; here the
  // terms of every kind meet, with the unsymmetrical mixing of two cations and of two anions.
  for (const std::string_view model : {"PITZ", "PIWZ", "PIMZ", "HTWZ", "DHPZ", "IDDZ", "HTDZ", "IDWZ"}) {
    SCOPED_TRACE(model);
    loadSeawaterLike(model);
    const int w = PHRANGE[aqueous].first;
    std::vector<double> n;
    for (int J = w; J <= PHRANGE[aqueous].lastUnmarked; ++J) n.push_back(XFRAC[J]);
    const std::vector<double> here = potentialsAt(n);
    std::vector<std::vector<double>> directions;
    for (std::size_t k = 0; k < n.size(); ++k) {
      directions.emplace_back(n.size(), 0.0);
      directions.back()[k] = n[k];
    }
    directions.emplace_back(n.size());
    for (std::size_t k = 0; k < n.size(); ++k) directions.back()[k] = (k % 2 == 0 ? 1.0 : -0.5) * n[k];
    for (std::size_t d = 0; d < directions.size(); ++d) {
      SCOPED_TRACE(testing::Message() << "direction " << d + 1);
      const auto F = [&](double t) {
        std::vector<double> moved = n;
        for (std::size_t k = 0; k < n.size(); ++k) moved[k] += t * directions[d][k];
        const std::vector<double> mu = potentialsAt(moved);
        double sum = 0;
        for (std::size_t k = 0; k < n.size(); ++k) sum += n[k] * (mu[k] - here[k]);
        return sum;
      };
      constexpr double h = 1e-4;
      const double slope = (8 * (F(h) - F(-h)) - (F(2 * h) - F(-2 * h))) / (12 * h);
      EXPECT_NEAR(slope, 0, 1e-10);
    }
  }
}

// ---- What each code takes

TEST(AqueousActivity, EachCodeTakesItsModel) {
  // Na+ 1, Ca+2 0.5 and Cl- 2 mol/kg: I = 2.5, A = 0.3915.
  constexpr double A = 0.3915;
  constexpr double I = 2.5;
  const double s = std::sqrt(I);
  const double z[] = {1, 2, -1};
  loadMixedSalt("PITZ");
  const std::vector<double> pitzer = lnGamma();
  loadSolution("PITZ", {{"Na+", 1, 1}, {"Ca+2", 2, 0.5}, {"Cl-", -1, 2}}, {});
  const std::vector<double> pitzerWithoutTerms = lnGamma();
  const struct {
    std::string_view model;
    std::vector<double> expected;  ///< ln gamma; empty: only that it differs from PITZ
  } cases[] = {
      {"IDWZ", {0, 0, 0}},
      {"HTSZ", {0, 0, 0}},
      // Davies: -3 A z^2 (sqrt I / (1 + sqrt I) - 0.3 I)
      {"IDDZ", {}},
      {"HTDZ", {}},
      // Pitzer's Debye-Hueckel term and the mixing of the cations, without the phase's terms
      {"HTWZ", pitzerWithoutTerms},
      // alpha of each term: those of the data set, in the order of loadMixedSalt's terms
      {"PIMZ", pitzer},
      {"PIWZ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    loadMixedSalt(c.model);
    if (c.model == "PIMZ") {
      // The beta1 terms are the second of each salt's terms.
      XSTERMS[aqueous][2].XSEXTRA = 2.0;
      XSTERMS[aqueous][5].XSEXTRA = 2.0;
    }
    const std::vector<double> g = lnGamma();
    std::vector<double> expected = c.expected;
    if (c.model == "IDDZ" || c.model == "HTDZ") {
      for (const double zj : z) expected.push_back(-3 * A * zj * zj * (s / (1 + s) - 0.3 * I));
    }
    if (expected.empty()) {
      // Without the mixing of the cations: the two differ in every solute.
      for (std::size_t k = 0; k < 3; ++k) EXPECT_GT(std::abs(g[k] - pitzer[k]), 1e-4) << k;
      continue;
    }
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(g[k], expected[k], 1e-12) << k;
  }
}

TEST(AqueousActivity, TheDebyeHueckelModelTakesItsIonSizeTermAndPairTerms) {
  // ln gamma_j = -3 A z_j^2 sqrt I / (1 + 1.5 sqrt I) + sum_k m_k V_jk, and
  // phi - 1 = (2 A' / 1.5^3 (2 ln q + 1/q - q) + m_Na m_Cl V) / M, q = 1 + 1.5 sqrt I, A' = 3 A.
  constexpr double A = 0.3915;
  constexpr double V = 0.15;
  constexpr double m = 1.5;
  loadSolution("DHPZ", {{"Na+", 1, m}, {"Cl-", -1, m}}, {{2, {2, 3, 0}, V}});
  const std::vector<double> g = lnGamma();
  const double s = std::sqrt(m);
  const double q = 1 + 1.5 * s;
  for (const double lnGammaOfIon : g) EXPECT_NEAR(lnGammaOfIon, -3 * A * s / q + m * V, 1e-12);
  const double S = 2 * 3 * A / (1.5 * 1.5 * 1.5) * (2 * std::log(q) + 1 / q - q) + m * m * V;
  EXPECT_NEAR(AQPHASE[aqueous].osmoticCoefficient, 1 + S / (2 * m), 1e-12);
}

TEST(AqueousActivity, ACphiTermOfIonsOfLikeSignTakesTheRootOfTheMagnitudeOfTheirCharges) {
  // W = m_i m_j Z Cphi / (2 sqrt|z_i z_j|) with Z = sum m |z|: with Na+ and Ca+2 its part of ln gamma_Na is
  // m_Ca Z C / (2 sqrt 2) + m_Na m_Ca C / (2 sqrt 2). A neutral member gives no such term.
  constexpr double C = 0.02;
  const std::vector<Solute> solutes{{"Na+", 1, 1}, {"Ca+2", 2, 0.5}, {"Cl-", -1, 2}, {"CO2", 0, 0.1}};
  loadSolution("PIWZ", solutes, {});
  const std::vector<double> without = lnGamma();
  const double phi = AQPHASE[aqueous].osmoticCoefficient;
  loadSolution("PIWZ", solutes, {{2, {2, 3, 3}, C}});
  const std::vector<double> with = lnGamma();
  const double Z = 1 + 2 * 0.5 + 2;
  const double r = 1 / std::sqrt(2.0);
  EXPECT_NEAR(with[0] - without[0], 0.5 * C * Z * r / 2 + 1 * 0.5 * C * r / 2, 1e-12);
  EXPECT_NEAR(with[1] - without[1], 1 * C * Z * r / 2 + 2 * 0.5 * C * r / 2, 1e-12);
  EXPECT_NEAR(with[2] - without[2], 0.5 * C * r / 2, 1e-12);
  EXPECT_NEAR(AQPHASE[aqueous].osmoticCoefficient - phi, 0.5 * C * Z * r / 3.6, 1e-12);
  loadSolution("PIWZ", solutes, {{2, {2, 5, 3}, C}});
  const std::vector<double> neutral = lnGamma();
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(neutral[k], without[k]) << k;
}

TEST(AqueousActivity, NeutralSolutesAloneMixIdeally) {
  // I = 0: whatever the code and its terms, phi = 1 and ln gamma = 0.
  for (const std::string_view model : {"PITZ", "DHPZ", "IDDZ"}) {
    SCOPED_TRACE(model);
    loadSolution(model, {{"CO2", 0, 0.3}, {"CH4", 0, 0.2}}, {{2, {2, 3, 0}, 0.1}});
    for (const double g : lnGamma()) EXPECT_EQ(g, 0.0);
    EXPECT_EQ(AQPHASE[aqueous].osmoticCoefficient, 1.0);
  }
}

TEST(AqueousActivity, AMemberOutsideTheSolutesIsPassedOver) {
  // The reader takes the members as they stand; the solvent (1) and numbers beyond the phase are no
  // solutes.
  const std::vector<Solute> solutes{{"Na+", 1, 1}, {"Cl-", -1, 1}};
  loadSolution("PITZ", solutes, {});
  const std::vector<double> without = lnGamma();
  loadSolution("PITZ", solutes,
               {{2, {1, 2, 0}, 0.5}, {2, {2, 9, 1}, 0.5}, {3, {2, 3, 17}, 0.5}, {2, {2, 3, -1}, 0.5}});
  EXPECT_EQ(lnGamma(), without);
}

}  // namespace
}  // namespace phasica::test
