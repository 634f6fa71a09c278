// The quasichemical pair models against what can be worked out by hand: the pair-exchange equilibrium of
// a binary in closed form, and of the eight species of a strongly ordered liquid whose solve has to
// exchange unlike pairs into its basis; the potentials of QSOL's attached constituents on both sides of
// the composition at which its cations change the mixing of the second sublattice; the fraction bound of
// a QUAS phase in the engine's modes; and the pairs of a QUAS species whose like pairs are absent.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/bonds.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

/// The fraction of the unlike pairs of a binary with equivalent fractions Y1, Y2 whose pair-exchange
/// reaction has the energy V (over RT): x12^2 / (x11 x22) = 4 exp(-V) with x11 = Y1 - x12/2 and
/// x22 = Y2 - x12/2 (Pelton and Blander, Metall. Trans. B 17 (1986) 805).
double unlikePairs(double Y1, double Y2, double V) {
  return 4 * Y1 * Y2 / (1 + std::sqrt(1 + 4 * Y1 * Y2 * (std::exp(V) - 1)));
}

/// Loads the file at T and gives the phase its species fractions x.
int phaseAt(std::string_view file, std::string_view phase, double T, const std::vector<double>& x) {
  loadSystem(file);
  setConditions(T, 1.0);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phaseNamed(phase);
  if (p == 0) return 0;
  for (const int J : PHRANGE[p].all()) XFRAC[J] = 0;
  for (std::size_t j = 0; j < x.size(); ++j) XFRAC[PHRANGE[p].first + static_cast<int>(j)] = x[j];
  return p;
}

TEST(PairModels, ABinaryReachesThePairExchangeEquilibrium) {
  // NaCl-KCl with its composition-independent term alone: V = L/RT of the pair. The species' potentials
  // are mu_a = G_a + ln x_a + z_a ln(x_aa / Y_a^2), Y_a = z_a x_a / sum z x.
  for (const double xNa : {0.02, 0.3, 0.5, 0.85}) {
    SCOPED_TRACE(xNa);
    const int p = phaseAt("tests/data/files/na-k-cl-quas.dat", "LIQUID", 1100, {xNa, 1 - xNa});
    ASSERT_GT(p, 0);
    const int m2 = 1 + XSTERMS[p][1].XSCOUNT;
    XSTERMS[p][m2].XSTYPE = 0;  // the list ends after the first term
    const double V = XSVAL[p][1];
    const int a = PHRANGE[p].first;
    const int b = a + 1;
    const double x[] = {xNa, 1 - xNa};
    const double za = SPWEIGHT[a];
    const double zb = SPWEIGHT[b];
    const double Ya = za * x[0] / (za * x[0] + zb * x[1]);
    const double Yb = 1 - Ya;
    const double x12 = unlikePairs(Ya, Yb, V);
    SOLNEVAL(p, SolutionMode::withIdeal);
    EXPECT_NEAR(MURT[a], GRT[a] + std::log(x[0]) + za * std::log((Ya - x12 / 2) / (Ya * Ya)), 1e-9);
    EXPECT_NEAR(MURT[b], GRT[b] + std::log(x[1]) + zb * std::log((Yb - x12 / 2) / (Yb * Yb)), 1e-9);
  }
}

// ---- Many species

/// The fraction of the pair of constituents a and b among those of the phase's last evaluation.
double storedPair(int p, int a, int b) {
  for (const Bond& bond : BONDWK.pairs[p]) {
    if ((bond.first == a && bond.second == b) || (bond.first == b && bond.second == a)) return bond.fraction;
  }
  return 0;
}

/// The pair distribution of a Q phase whose terms are constant binary ones, as the phase's last evaluation
/// left it at the fractions x of its species, is their equilibrium: the pairs of each species hold its
/// equivalent fraction, x_aa + sum_b x_ab / 2 = Y_a = z_a x_a / sum z x; every unlike pair obeys the
/// pair-exchange reaction x_ab^2 / (x_aa x_bb) = 4 exp(-V_ab), V_ab = L/RT of its term; and each species
/// has mu_a = G_a + ln x_a + z_a ln(x_aa / Y_a^2).
void expectPairEquilibrium(int p, const std::vector<double>& x) {
  const int first = PHRANGE[p].first;
  const int n = static_cast<int>(x.size());
  const auto at = [first](int k) { return first + k; };
  std::vector<std::vector<double>> V(x.size(), std::vector<double>(x.size(), 0.0));
  for (const int m : firstSlots(XSTERMS[p])) {
    const ExcessSlot& term = XSTERMS[p][m];
    ASSERT_EQ(term.order(), 2);
    ASSERT_EQ(term.XSIDX[3], 0);
    ASSERT_EQ(term.XSIDX[4], 0);
    const auto a = static_cast<std::size_t>(term.XSIDX[1] - 1);
    const auto b = static_cast<std::size_t>(term.XSIDX[2] - 1);
    V[a][b] = V[b][a] = XSVAL[p][m];
  }
  double sum = 0;
  for (int k = 0; k < n; ++k) sum += SPWEIGHT[at(k)] * x[static_cast<std::size_t>(k)];
  for (int a = 0; a < n; ++a) {
    SCOPED_TRACE(SPNAME[at(a)].name());
    const auto i = static_cast<std::size_t>(a);
    const double Y = SPWEIGHT[at(a)] * x[i] / sum;
    const double like = storedPair(p, at(a), at(a));
    double held = like;
    for (int b = 0; b < n; ++b) {
      if (b == a) continue;
      const double unlike = storedPair(p, at(a), at(b));
      held += unlike / 2;
      if (b < a) continue;
      const double lnK = std::log(unlike * unlike / (like * storedPair(p, at(b), at(b))));
      EXPECT_NEAR(lnK, std::log(4.0) - V[i][static_cast<std::size_t>(b)], 1e-9) << SPNAME[at(b)].name();
    }
    EXPECT_NEAR(held, Y, 1e-12 * Y);
    EXPECT_NEAR(MURT[at(a)], GRT[at(a)] + std::log(x[i]) + SPWEIGHT[at(a)] * std::log(like / (Y * Y)), 1e-9);
  }
}

/// The ordered liquid: species A1, B1, ..., A4, B4 of one weight, whose pairs across the groups A and B
/// have the energy -665 kJ/mol and those within a group +166 kJ/mol (at 1000 K about -80 RT and +20 RT).
constexpr std::string_view orderedLiquid = "tests/data/files/ab-pairs-qmix.dat";

std::vector<double> normalised(std::vector<double> n) {
  double N = 0;
  for (const double v : n) N += v;
  for (double& v : n) v /= N;
  return n;
}

TEST(PairModels, ABasisOfUnlikePairsGivesPotentialsFromWhichThePairsReachTheirEquilibrium) {
  // Starting from the like pairs, the solve takes unlike pairs into its basis; the potentials of a basis
  // come from its own pairs, ln y = sum_q c_q u_q - E, a row for each basis pair (not a column: the
  // species of an unlike pair are two). From the potentials of the transposed system the amounts do not
  // reach their equilibrium in the passes there are.
  const std::vector<double> x = normalised({0.1, 0.1, 0.5, 0.5, 0.002, 0.02, 2, 0.05});
  const int p = phaseAt(orderedLiquid, "LIQUID", 1000, x);
  ASSERT_GT(p, 0);
  SOLNEVAL(p, SolutionMode::withPairs);
  expectPairEquilibrium(p, x);
}

TEST(PairModels, AfterItsLastExchangeTheBasisGivesTheStartingAmounts) {
  // Here the basis search ends on its limit of 15 exchanges; the amounts start from the basis it ended
  // with, not from those of the evaluation before, which was at another composition.
  const std::vector<double> x = normalised({5, 1, 0.001, 1, 2, 1, 0.05, 0.5});
  const int p = phaseAt(orderedLiquid, "LIQUID", 1000, std::vector<double>(8, 0.125));
  ASSERT_GT(p, 0);
  SOLNEVAL(p, SolutionMode::withPairs);
  for (std::size_t k = 0; k < x.size(); ++k) XFRAC[PHRANGE[p].first + static_cast<int>(k)] = x[k];
  SOLNEVAL(p, SolutionMode::withPairs);
  expectPairEquilibrium(p, x);
}

// ---- QSOL

TEST(PairModels, QsolCombinesItsFamiliesOnBothSidesOfTheSwitchOfItsSecondSublattice) {
  // CaO, a cation alone (s = 1), and SiO2 with its attached Ca2SiO4 (s = 2 and 3), with the data a_c and
  // the weights w_s that the reader gives them. With the sums T(s) = sum a_c x_c by s, the family shares
  // its amount by phi(s) = w_s T(s) / sum w T. The cations CaO and SiO2 form pairs on X = z x, a binary of
  // the constant energy V of its term, which gives each p_c = z_c ln(x_cc / Y_c^2), and g_c =
  // ln(x_c / (T(1) + x_SiO2)) + p_c. SiO2 at r = T(2) / a_SiO2 with CaO gives ACC = (ln(r / (r + T(1))) +
  // p_SiO2) omega, omega = 1 / a_SiO2 for the one family; the attached group has E = -ACC + omega V1, V1
  // the value of its term of order 1. With Delta = T(2) - 2 T(1):
  //   Delta < 0:  Y = T(2)^2 / (2 T(1))^2, t = T(3) / (T(3) + T(1)), Q = T(2) + T(1),
  //               L0 = ln(Q / (Q + 3 T(3))) + Delta T(3) / (T(2) Q);
  //   Delta >= 0: Y = 1, t = T(3) / (T(2) + T(3) - T(1)).
  // Then with t1 = 1 - t, over RT:
  //   mu_CaO = G_CaO + g_CaO - a_CaO ln t1,
  //   mu_SiO2 = G_SiO2 + g_SiO2 + a_SiO2 (L0 below, ln t1 above),
  //   mu_Ca2SiO4 = G_Ca2SiO4 + g_SiO2 + a_Ca2SiO4 ln(t / Y) + a_SiO2 E.
  constexpr double T = 2000;
  for (const auto& [fractions, below] :
       {std::pair{std::vector{0.5, 0.4, 0.1}, true}, std::pair{std::vector{0.7, 0.05, 0.25}, false}}) {
    SCOPED_TRACE(below ? "below" : "above");
    const std::vector<double>& x = fractions;  // a lambda below captures it, which a binding cannot be
    const int p = phaseAt("tests/data/files/cao-sio2-qsol.dat", "LIQUID", T, x);
    ASSERT_GT(p, 0);
    const int si = PHRANGE[p].first;
    const int ca = si + 1;
    const int attached = si + 2;
    // a of the attached constituent is z / z_anion, that of its cation -z / 2, and w_3 = -z_anion.
    const double a1 = QSFACTOR[ca];
    const double a2 = QSFACTOR[si];
    const double a3 = QSFACTOR[attached];
    ASSERT_EQ(a1, 1.0);
    ASSERT_EQ(a2, 0.34436);
    ASSERT_EQ(a3, 0.34436);
    const double w2 = QSCHG[p][2];
    const double w3 = QSCHG[p][3];
    ASSERT_EQ(w2, 2.0);
    ASSERT_EQ(w3, 2.0);
    const double zSi = SPWEIGHT[si];
    const double zCa = SPWEIGHT[ca];
    const double V = XSVAL[p][1];
    const double V1 = XSVAL[p][1 + XSTERMS[p][1].XSCOUNT];
    ASSERT_EQ(XSTERMS[p][1 + XSTERMS[p][1].XSCOUNT].order(), 1);

    const double T1 = a1 * x[1];
    const double T2 = a2 * x[0];
    const double T3 = a3 * x[2];
    const double shares = w2 * T2 + w3 * T3;
    const double xSi = w2 * T2 / shares * (x[0] + x[2]);
    const double xAttached = w3 * T3 / shares * (x[0] + x[2]);
    // p_SiO2 and p_CaO of the pairs of the two cations at an amount of SiO2.
    const auto pairTerms = [&](double siAmount) {
      const double Ysi = zSi * siAmount / (zSi * siAmount + zCa * x[1]);
      const double Yca = 1 - Ysi;
      const double x12 = unlikePairs(Ysi, Yca, V);
      return std::pair{zSi * std::log((Ysi - x12 / 2) / (Ysi * Ysi)),
                       zCa * std::log((Yca - x12 / 2) / (Yca * Yca))};
    };
    const auto [pSi, pCa] = pairTerms(xSi);
    const double X = T1 + xSi;
    const double gSi = std::log(xSi / X) + pSi;
    const double gCa = std::log(x[1] / X) + pCa;
    const double omega = 1 / a2;
    const double r = T2 / a2;
    const double ACC = (std::log(r / (r + T1)) + pairTerms(r).first) * omega;
    const double E = -ACC + omega * V1;
    const double delta = T2 - 2 * T1;
    ASSERT_EQ(delta < 0, below);
    double Y = 1;
    double t = 0;
    double L0 = 0;
    if (below) {
      Y = T2 * T2 / (4 * T1 * T1);
      t = T3 / (T3 + T1);
      const double Q = T2 + T1;
      L0 = std::log(Q / (Q + 3 * T3)) + delta * T3 / (T2 * Q);
    } else {
      t = T3 / (T2 + T3 - T1);
    }
    const double t1 = 1 - t;

    SOLNEVAL(p, SolutionMode::withPairs);
    EXPECT_NEAR(XFRAC[si], xSi, 1e-15);
    EXPECT_NEAR(XFRAC[attached], xAttached, 1e-15);
    EXPECT_NEAR(MURT[ca], GRT[ca] + gCa - a1 * std::log(t1), 1e-10);
    EXPECT_NEAR(MURT[si], GRT[si] + gSi + a2 * (below ? L0 : std::log(t1)), 1e-10);
    EXPECT_NEAR(MURT[attached], GRT[attached] + gSi + a3 * std::log(t / Y) + a2 * E, 1e-10);
  }
}

// ---- QUAS in the engine's modes

TEST(PairModels, TheFractionBoundOfQuasCountsItsSpeciesByThePairsThatHoldThem) {
  // The bound takes the species' amounts x'_a = (x_aa + sum_b x_ab / 2) / z_a over s = sum_a x'_a. Beyond
  // an upper bound L it adds W ((e + l) u + 1) with u = sum_(i != j) x'_i / (1 - L), l = ln u, e = l - u,
  // below a lower bound |L| the same with u = x'_j / |L|. With E_a = (G_b - sum_i x'_i dG_b/dx'_i +
  // dG_b/dx'_a) / z_a for a species, (E_a + E_b) / 2 for the pair ab, each potential takes E / s.
  constexpr double T = 1400;
  const std::vector<double> x{0.3, 0.1, 0.1, 0.2, 0.2, 0.1};  // Cu, Ag, Au, Cu-Ag, Cu-Au, Ag-Au
  const int p = phaseAt("tests/data/files/cu-ag-au-quas.dat", "LIQUID", T, x);
  ASSERT_GT(p, 0);
  const PhaseRange& range = PHRANGE[p];
  ASSERT_EQ(range.all().size(), 6);
  SOLNEVAL(p, SolutionMode::withPairs);
  std::vector<double> unbounded;
  for (const int J : range.all()) unbounded.push_back(MURT[J]);

  const int cu = range.first;
  const int au = cu + 2;
  NLVAL[cu] = {.bound = 0.4, .energy = 5000};
  NLVAL[au] = {.bound = -0.3, .energy = 8000};
  NLFLAG[p] = true;
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  for (const int J : range.all()) XFRAC[J] = x[static_cast<std::size_t>(J - cu)];
  SOLNEVAL(p, SolutionMode::withPairs);

  const double pairs[3][3] = {{x[0], x[3], x[4]}, {x[3], x[1], x[5]}, {x[4], x[5], x[2]}};
  std::vector<double> xb(3);
  double s = 0;
  for (std::size_t a = 0; a < 3; ++a) {
    xb[a] = pairs[a][a];
    for (std::size_t b = 0; b < 3; ++b) xb[a] += b == a ? 0 : pairs[a][b] / 2;
    xb[a] /= SPWEIGHT[cu + static_cast<int>(a)];
    s += xb[a];
  }
  for (double& v : xb) v /= s;
  ASSERT_GT(xb[0], 0.4);
  ASSERT_LT(xb[2], 0.3);
  std::vector<double> D(3, 0.0);
  double Gb = 0;
  {
    const double W = 5000 / (R * T);
    const double f = 1 / (1 - 0.4);
    const double u = f * (xb[1] + xb[2]);
    const double l = std::log(u);
    D[1] += 2 * f * W * (l - u + 1);
    D[2] += 2 * f * W * (l - u + 1);
    Gb += ((2 * l - u) * u + 1) * W;
  }
  {
    const double W = 8000 / (R * T);
    const double f = 1 / 0.3;
    const double u = f * xb[2];
    const double l = std::log(u);
    D[2] += 2 * f * W * (l - u + 1);
    Gb += ((2 * l - u) * u + 1) * W;
  }
  double q = Gb;
  for (std::size_t i = 0; i < 3; ++i) q -= D[i] * xb[i];
  std::vector<double> E(6);
  for (std::size_t a = 0; a < 3; ++a) E[a] = (q + D[a]) / SPWEIGHT[cu + static_cast<int>(a)];
  E[3] = (E[0] + E[1]) / 2;
  E[4] = (E[0] + E[2]) / 2;
  E[5] = (E[1] + E[2]) / 2;
  for (const int J : range.all()) {
    SCOPED_TRACE(J - cu);
    const auto j = static_cast<std::size_t>(J - cu);
    EXPECT_NEAR(MURT[J] - unbounded[j], E[j] / s, 1e-10);
  }
}

TEST(PairModels, AnUnlikePairKeepsTheEnergySlopesOfASpeciesWithoutLikePairs) {
  // The unlike pair ab takes the mean of the potentials of aa and bb, the slopes of the pair energies
  // included; when x_aa is 0 the potentials of the other constituents are their limits as x_aa goes to 0.
  constexpr double T = 1400;
  std::vector<std::vector<double>> potentials;
  for (const double xCu : {1e-14, 0.0}) {
    const int p =
        phaseAt("tests/data/files/cu-ag-au-quas.dat", "LIQUID", T, {xCu, 0.25, 0.15, 0.2, 0.1, 0.1});
    ASSERT_GT(p, 0);
    SOLNEVAL(p, SolutionMode::withPairs);
    potentials.emplace_back();
    for (const int J : PHRANGE[p].all()) potentials.back().push_back(MURT[J]);
  }
  for (std::size_t j = 1; j < potentials[0].size(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(potentials[1][j], potentials[0][j], 1e-9);
  }
}

}  // namespace
}  // namespace phasica::test
