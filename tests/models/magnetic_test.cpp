// The magnetic contribution of a constituent against the published polynomial of the tau function,
// and that of a mixture phase against the slopes of its Gibbs energy, Tc and beta mixed by closed forms.
#include "models/magnetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/derived_data.h"
#include "models/excess_work.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"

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

// ---- The magnetic term of a mixture phase

/// G/RT = ln(beta + 1) f(T/Tc) from Tc and beta as mixed, negative ones scaled by the antiferromagnetic
/// factor; the reference temperature picks the branch.
double magneticEnergy(MagneticPair mixed, double factor, double p, double T, double reference) {
  const double Tc = mixed.Tc < 0 ? -factor * mixed.Tc : mixed.Tc;
  const double beta = mixed.beta < 0 ? -factor * mixed.beta : mixed.beta;
  if (Tc == 0) return 0;
  return std::log(beta + 1) * publishedF(T / Tc, p, Tc >= reference);
}

/// sum_v L_v (a - b)^v
double series(const std::vector<double>& L, double a, double b) {
  double sum = 0;
  for (std::size_t v = 0; v < L.size(); ++v) sum += L[v] * std::pow(a - b, static_cast<double>(v));
  return sum;
}

/// Muggianu's ternary: xi xj xk (Li vi + Lj vj + Lk vk), v = x + (1 - xi - xj - xk)/3.
double ternary(double xi, double xj, double xk, double Li, double Lj, double Lk) {
  const double d = (1 - xi - xj - xk) / 3;
  return xi * xj * xk * (Li * (xi + d) + Lj * (xj + d) + Lk * (xk + d));
}

std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& replacements) {
  for (const auto& [from, to] : replacements) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

/// Loads a data-file of the repository with the replacements made in its text.
void loadEdited(std::string_view path, const std::vector<std::pair<std::string, std::string>>& replacements) {
  const TemporaryFile file{edited(contentsOf(repositoryFile(path)), replacements)};
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, file.path()), 0);
}

/// A magnetic mixture and what its Gibbs energy is made of, by the test's own closed forms.
struct MagneticFixture {
  int phase;
  /// Tc and beta as mixed, from the mole fractions of the unmarked constituents.
  std::function<MagneticPair(const std::vector<double>& x)> mixed;
  /// Sets the phase's mole fractions (and site fractions) in the records.
  std::function<void(const std::vector<double>& x)> set;
};

double phaseEnergy(const MagneticFixture& fixture, const std::vector<double>& x) {
  const int J0 = PHRANGE[fixture.phase].first;
  return magneticEnergy(fixture.mixed(x), MAGAFM[J0], MAGSTRF[J0], CECTRL.T, TPREF.T);
}

std::vector<double> fractions(std::vector<double> n) {
  double N = 0;
  for (const double amount : n) N += amount;
  for (double& amount : n) amount /= N;
  return n;
}

/// mu_J = d(N G)/dn_J by central differences of the closed form, against MURT after MAGNET, and the
/// integral against XSGINT. The amounts n need not sum to 1.
void expectPotentialsAreSlopes(const MagneticFixture& fixture, const std::vector<double>& n) {
  const int p = fixture.phase;
  const std::vector<double> x = fractions(n);
  fixture.set(x);
  MAGNET(p, PhaseMagnetism::potentials);
  EXPECT_NEAR(XSGINT, phaseEnergy(fixture, x), 1e-12);
  const Range unmarked = PHRANGE[p].unmarked();
  for (const int J : unmarked) {
    const std::size_t j = static_cast<std::size_t>(J - unmarked.first);
    const double h = 1e-6;
    const auto nG = [&](double dn) {
      std::vector<double> shifted = n;
      shifted[j] += dn;
      double N = 0;
      for (const double amount : shifted) N += amount;
      return N * phaseEnergy(fixture, fractions(shifted));
    };
    const double slope = (nG(h) - nG(-h)) / (2 * h);
    EXPECT_NEAR(MURT[J], slope, 1e-7) << SPNAME[J].name();
  }
}

/// The gas of C-H-O as a magnetic mixture without sublattices: every constituent with its own Tc and
/// beta, some negative, and a binary, two ternaries (of three slots, and of two, whose third parameter
/// is 0) and a quaternary term.
MagneticFixture substitutionalFixture() {
  loadSystem("data/c-h-o.dat");
  const int p = gasPhase;
  setModel(p, ModelCode{"IDMXM"});
  const PhaseRange range = PHRANGE[p];
  const int J0 = range.first;
  MAGAFM[J0] = 0.25;
  MAGSTRF[J0] = 0.4;
  MAGCONST(J0);
  for (const int J : range.unmarked()) {
    const int k = J - J0;
    SPMAG[J] = {.Tc = 150.0 * (k % 5) - 250, .beta = 0.4 * (k % 5) - 0.5};
  }
  struct Term {
    std::vector<int> members;
    std::vector<double> Tc;
    std::vector<double> beta;
  };
  const std::vector<Term> terms = {{{1, 2}, {400, -150, 60}, {0.4, -0.2, 0.05}},
                                   {{1, 3, 4}, {200, -100, 50}, {0.1, 0.2, -0.1}},
                                   {{2, 3, 5}, {300, -200}, {-0.3, 0.15}},
                                   {{1, 2, 3, 4}, {-350}, {0.3}}};
  int m = 1;
  for (const Term& term : terms) {
    MagneticSlot& slot = XSMAG[p][m];
    const int n = static_cast<int>(term.members.size());
    slot = {};
    slot.XSTYPE = n;
    slot.XSCOUNT = static_cast<int>(term.Tc.size());
    for (const int k : upTo(n)) slot.XSIDX[k] = term.members[static_cast<std::size_t>(k - 1)];
    slot.XSIDX[n + 1] = slot.XSCOUNT;
    slot.kind = static_cast<TermKind>(n + 1);
    for (const int v : upTo(slot.XSCOUNT)) {
      MAGTC[p][m + v - 1] = term.Tc[static_cast<std::size_t>(v - 1)];
      MAGBETA[p][m + v - 1] = term.beta[static_cast<std::size_t>(v - 1)];
    }
    m += slot.XSCOUNT;
  }
  XSMAG[p][m] = {};

  const auto mixed = [range](const std::vector<double>& x) {
    MagneticPair sum{};
    for (const int J : range.unmarked()) {
      const double xJ = x[static_cast<std::size_t>(J - range.first)];
      sum.Tc += xJ * SPMAG[J].Tc;
      sum.beta += xJ * SPMAG[J].beta;
    }
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3], x5 = x[4];
    sum.Tc += x1 * x2 * series({400, -150, 60}, x1, x2) + ternary(x1, x3, x4, 200, -100, 50) +
              ternary(x2, x3, x5, 300, -200, 0) - 350 * x1 * x2 * x3 * x4;
    sum.beta += x1 * x2 * series({0.4, -0.2, 0.05}, x1, x2) + ternary(x1, x3, x4, 0.1, 0.2, -0.1) +
                ternary(x2, x3, x5, -0.3, 0.15, 0) + 0.3 * x1 * x2 * x3 * x4;
    return sum;
  };
  const auto set = [range](const std::vector<double>& x) {
    for (const int J : range.unmarked()) XFRAC[J] = x[static_cast<std::size_t>(J - range.first)];
  };
  return {p, mixed, set};
}

/// Site fractions of a two-sublattice phase from the fractions of its end members, and the mole
/// fractions that they imply (the product of the site fractions), in the records.
void setSites(int p, const std::vector<double>& x) {
  const Range unmarked = PHRANGE[p].unmarked();
  for (const int L : sublattices(p)) {
    for (const int s : speciesOn(p, L)) SITEFR[p][L][s] = 0;
    for (const int J : unmarked)
      SITEFR[p][L][SLSPEC[J][L]] += x[static_cast<std::size_t>(J - unmarked.first)];
  }
  for (const int J : unmarked) {
    XFRAC[J] = 1;
    for (const int L : sublattices(p)) XFRAC[J] *= SITEFR[p][L][SLSPEC[J][L]];
  }
}

/// The austenite of fe-ni-c-sube.dat, (Fe,Ni)(C,Va), made magnetic: Fe antiferromagnetic, Ni
/// ferromagnetic, with a binary Fe,Ni:Va, a reciprocal Fe,Ni:C,Va of three slots and a binary Fe:C,Va.
MagneticFixture sublatticeFixture() {
  loadEdited("tests/data/files/fe-ni-c-sube.dat",
             {{" FCC_A1\n SUBE\n", " FCC_A1\n SUBEM\n  0.333333333333333  0.28\n"},
              {"  1  1  2  2\n  1  2  1  2\n",
               "  1  1  2  2\n  1  2  1  2\n"
               "  3\n  1  2  4  2\n  2133.0  9.55\n  -682.0  7.23\n"
               "  4\n  1  2  3  4  3\n  300.0  0.2\n  -150.0  0.1\n  80.0  -0.05\n"
               "  3\n  1  3  4  1\n  -400.0  -0.3\n"
               "  0\n"}});
  const int p = phaseNamed("FCC_A1");
  const int first = PHRANGE[p].first;  // Fe:C, Fe:Va, Ni:C, Ni:Va
  SPMAG[first] = SPMAG[first + 1] = {.Tc = -201, .beta = -2.1};
  SPMAG[first + 2] = SPMAG[first + 3] = {.Tc = 633, .beta = 0.52};
  const auto mixed = [first](const std::vector<double>& x) {
    const double Fe = x[0] + x[1], Ni = x[2] + x[3], C = x[0] + x[2], Va = x[1] + x[3];
    MagneticPair sum{};
    const double reference[] = {Fe * C, Fe * Va, Ni * C, Ni * Va};
    for (int k = 0; k < 4; ++k) {
      sum.Tc += reference[k] * SPMAG[first + k].Tc;
      sum.beta += reference[k] * SPMAG[first + k].beta;
    }
    // The reciprocal series: the constant, then (yC - yVa), then (yFe - yNi).
    sum.Tc += Fe * Ni * Va * series({2133, -682}, Fe, Ni) +
              Fe * Ni * C * Va * (300 - 150 * (C - Va) + 80 * (Fe - Ni)) - 400 * C * Va * Fe;
    sum.beta += Fe * Ni * Va * series({9.55, 7.23}, Fe, Ni) +
                Fe * Ni * C * Va * (0.2 + 0.1 * (C - Va) - 0.05 * (Fe - Ni)) - 0.3 * C * Va * Fe;
    return sum;
  };
  return {p, mixed, [p](const std::vector<double>& x) { setSites(p, x); }};
}

/// FCC_A1 (antiferromagnetic) or BCC_A2 (ferromagnetic) of fe-c.dat as the file gives them: (Fe)(C,Va),
/// the end members' Tc and beta mixed on the site fractions of the second sublattice.
MagneticFixture ironFixture(std::string_view name) {
  loadSystem("data/fe-c.dat");
  const int p = phaseNamed(name);
  const int first = PHRANGE[p].first;  // Fe:C, Fe:Va
  const auto mixed = [first](const std::vector<double>& x) {
    return MagneticPair{.Tc = x[0] * SPMAG[first].Tc + x[1] * SPMAG[first + 1].Tc,
                        .beta = x[0] * SPMAG[first].beta + x[1] * SPMAG[first + 1].beta};
  };
  return {p, mixed, [p](const std::vector<double>& x) { setSites(p, x); }};
}

/// FCC_L12 of ni-al-ordering.dat, (Al,Ni)0.75(Al,Ni)0.25(Va), made magnetic with its disordered partner
/// FCC_A1, (Al,Ni)(Va): the ordered phase's Tc and beta add those of the partner at the ordered phase's
/// composition, y(A1) = 0.75 y(1) + 0.25 y(2). Each has terms of its own: the partner Al,Ni:Va of two
/// slots; the ordered phase Al,Ni:Ni:Va and the reciprocal Al,Ni:Al,Ni:Va. Before each evaluation the
/// partner is evaluated at a composition of its own, Al-rich, which the ordered phase must not take.
MagneticFixture orderedFixture() {
  loadEdited("tests/data/files/ni-al-ordering.dat",
             {{" FCC_A1\n SUBL\n", " FCC_A1\n SUBLM\n  0.333333333333333  0.28\n"},
              {"  1  2\n  1  1\n  3\n  1  2  3  3\n",
               "  1  2\n  1  1\n  3\n  1  2  3  2\n  -1500.0  -0.8\n  300.0  0.1\n  0\n  3\n  1  2  3  3\n"},
              {" FCC_L12\n SUBO\n FCC_A1\n", " FCC_L12\n SUBOM\n FCC_A1\n  0.333333333333333  0.28\n"},
              {"  1  1  2  2\n  1  2  1  2\n  1  1  1  1\n",
               "  1  1  2  2\n  1  2  1  2\n  1  1  1  1\n"
               "  4\n  1  2  4  5  1\n  800.0  0.2\n"
               "  5\n  1  2  3  4  5  2\n  -300.0  0.1\n  100.0  0.05\n"
               "  0\n"}});
  const int partner = phaseNamed("FCC_A1");
  const int p = phaseNamed("FCC_L12");
  const int Q = PHRANGE[partner].first;  // Al:Va, Ni:Va
  const int J = PHRANGE[p].first;        // Al:Al:Va, Al:Ni:Va, Ni:Al:Va, Ni:Ni:Va
  SPMAG[Q + 1] = {.Tc = 633, .beta = 0.52};
  SPMAG[J + 1] = {.Tc = 150, .beta = 0.1};
  SPMAG[J + 2] = {.Tc = -100, .beta = -0.2};
  SPMAG[J + 3] = {.Tc = 633, .beta = 0.52};
  const auto mixed = [J, Q](const std::vector<double>& x) {
    const double Al1 = x[0] + x[1], Ni1 = x[2] + x[3], Al2 = x[0] + x[2], Ni2 = x[1] + x[3];
    const double reference[] = {Al1 * Al2, Al1 * Ni2, Ni1 * Al2, Ni1 * Ni2};
    MagneticPair sum{};
    for (int k = 0; k < 4; ++k) {
      sum.Tc += reference[k] * SPMAG[J + k].Tc;
      sum.beta += reference[k] * SPMAG[J + k].beta;
    }
    sum.Tc += 800 * Al1 * Ni1 * Ni2 + Al1 * Ni1 * Al2 * Ni2 * (-300 + 100 * (Al2 - Ni2));
    sum.beta += 0.2 * Al1 * Ni1 * Ni2 + Al1 * Ni1 * Al2 * Ni2 * (0.1 + 0.05 * (Al2 - Ni2));
    const double Al = 0.75 * Al1 + 0.25 * Al2;
    const double Ni = 0.75 * Ni1 + 0.25 * Ni2;
    sum.Tc += Al * SPMAG[Q].Tc + Ni * SPMAG[Q + 1].Tc + Al * Ni * series({-1500, 300}, Al, Ni);
    sum.beta += Al * SPMAG[Q].beta + Ni * SPMAG[Q + 1].beta + Al * Ni * series({-0.8, 0.1}, Al, Ni);
    return sum;
  };
  const auto set = [p, partner](const std::vector<double>& x) {
    setSites(partner, {0.9, 0.1});
    MAGNET(partner, PhaseMagnetism::potentials);
    setSites(p, x);
  };
  return {p, mixed, set};
}

MagneticFixture fixtureNamed(std::string_view name) {
  if (name == "substitutional") return substitutionalFixture();
  if (name == "sublattices") return sublatticeFixture();
  if (name == "ordered") return orderedFixture();
  return ironFixture(name);
}

TEST(PhaseMagnetism, PotentialsAreTheSlopesOfTheMagneticGibbsEnergy) {
  struct Case {
    std::string_view fixture;
    double T;
    std::vector<double> n;  ///< amounts of the unmarked constituents
    bool antiferromagnetic;
  };
  const std::vector<double> gas = {0.1,  0.15, 0.12, 0.08, 0.2,  0.05, 0.03, 0.04, 0.02, 0.03, 0.01, 0.02,
                                   0.01, 0.02, 0.01, 0.02, 0.01, 0.02, 0.01, 0.02, 0.01, 0.02, 0.01, 0.02};
  std::vector<double> gasAntiferromagnetic = gas;  // more of the constituents with Tc = -250 K
  gasAntiferromagnetic[0] = gasAntiferromagnetic[5] = 0.5;
  const std::vector<Case> kCases = {
      {"substitutional", 150, gas, false},
      {"substitutional", 40, gas, false},  // below Tc
      {"substitutional", 150, gasAntiferromagnetic, true},
      {"substitutional", 20, gasAntiferromagnetic, true},
      {"FCC_A1", 1200, {0.1, 0.9}, true},
      {"FCC_A1", 40, {0.1, 0.9}, true},
      {"BCC_A2", 900, {0.03, 0.97}, false},
      {"BCC_A2", 1200, {0.03, 0.97}, false},
      {"sublattices", 600, {0.05, 0.2, 0.1, 0.65}, false},
      {"sublattices", 300, {0.05, 0.2, 0.1, 0.65}, false},
      {"sublattices", 300, {0.03, 0.94, 0.001, 0.029}, true},
      {"sublattices", 30, {0.03, 0.94, 0.001, 0.029}, true},
      {"ordered", 400, {0.05, 0.15, 0.1, 0.7}, false},
      {"ordered", 100, {0.85, 0.05, 0.08, 0.02}, true},
      {"ordered", 8, {0.85, 0.05, 0.08, 0.02}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.fixture << " at " << c.T << " K, n1 " << c.n[0]);
    const MagneticFixture fixture = fixtureNamed(c.fixture);
    setConditions(c.T, 1);
    expectPotentialsAreSlopes(fixture, c.n);
    const MagneticPair mixed = fixture.mixed(fractions(c.n));
    EXPECT_EQ(mixed.Tc < 0, c.antiferromagnetic) << mixed.Tc;
    EXPECT_EQ(mixed.beta < 0, c.antiferromagnetic) << mixed.beta;
    EXPECT_EQ(MAGRES[fixture.phase].Tc < 0, c.antiferromagnetic);
  }
}

TEST(PhaseMagnetism, AnOrderedPhaseLeavesItsPartnersResultsAlone) {
  const MagneticFixture fixture = orderedFixture();
  setConditions(400, 1);
  fixture.set(fractions({0.05, 0.15, 0.1, 0.7}));  // the partner is evaluated last at its own composition
  const MagneticPair partner = MAGRES[phaseNamed("FCC_A1")];
  MAGNET(fixture.phase, PhaseMagnetism::potentials);
  EXPECT_EQ(MAGRES[phaseNamed("FCC_A1")].Tc, partner.Tc);
  EXPECT_EQ(MAGRES[phaseNamed("FCC_A1")].beta, partner.beta);
}

TEST(PhaseMagnetism, BothBranchesMeetThePublishedValueAtTheCriticalTemperature) {
  // Pure Fe:Va in the fcc (p = 0.28) and bcc (p = 0.4) of fe-c.dat with Tc = 1000 K and beta = e - 1,
  // so that G/RT = f(1); in the fcc as a Neel temperature, -3000 K and -3 (e - 1) with the factor 1/3.
  struct Case {
    std::string_view phase;
    double f1;
    MagneticPair data;
  };
  const double b = std::exp(1.0) - 1;
  const Case kCases[] = {{"FCC_A1", -0.0443300736, {1000, b}},
                         {"FCC_A1", -0.0443300736, {-3000, -3 * b}},
                         {"BCC_A2", -0.0666381835, {1000, b}}};
  for (const auto& [phase, f1, data] : kCases) {
    const MagneticFixture fixture = ironFixture(phase);
    const int first = PHRANGE[fixture.phase].first;
    SPMAG[first + 1] = data;
    for (const double reference : {999.0, 1000.0, 1001.0}) {  // below, below, above
      SCOPED_TRACE(testing::Message() << phase << " Tc " << data.Tc << ", reference T " << reference);
      CECTRL.T = 1000;
      TPREF.T = reference;
      fixture.set({0, 1});
      MAGNET(fixture.phase, PhaseMagnetism::potentials);
      EXPECT_NEAR(XSGINT, f1, 1e-10);
      EXPECT_NEAR(MAGRES[fixture.phase].Tc, std::copysign(1000.0, data.Tc), 1e-9);
    }
  }
}

TEST(PhaseMagnetism, PropertiesAreTheTemperatureSlopesOfTheGibbsEnergy) {
  // H/RT = -T dg/dT, S/RT = (H/RT - g)/T and Cp/RT = -2 dg/dT - T d2g/dT2 of g = G/RT, for the phase
  // from the closed form and for each constituent from its magnetic potential, at a fixed reference.
  struct Case {
    std::string_view fixture;
    double T;
    std::vector<double> n;
  };
  const Case kCases[] = {{"sublattices", 300, {0.05, 0.2, 0.1, 0.65}},
                         {"sublattices", 30, {0.03, 0.94, 0.001, 0.029}},
                         {"BCC_A2", 1200, {0.03, 0.97}}};
  for (const auto& [name, T, n] : kCases) {
    SCOPED_TRACE(testing::Message() << name << " at " << T << " K");
    const MagneticFixture fixture = fixtureNamed(name);
    const int p = fixture.phase;
    const Range unmarked = PHRANGE[p].unmarked();
    const std::vector<double> x = fractions(n);
    fixture.set(x);
    const double d = 1e-4 * T;  // the error of the curvature is of order (15 d/T)^2
    const auto at = [&, T = T](double t, auto value) {
      CECTRL.T = t;
      TPREF.T = T;
      return value();
    };
    const auto potentials = [&] {
      MAGNET(p, PhaseMagnetism::potentials);
      std::vector<double> mu;
      for (const int J : unmarked) mu.push_back(MURT[J]);
      return mu;
    };
    const auto energy = [&] { return phaseEnergy(fixture, x); };
    const std::vector<double> below = at(T - d, potentials);
    const std::vector<double> above = at(T + d, potentials);
    const std::vector<double> middle = at(T, potentials);
    const double gBelow = at(T - d, energy), gAbove = at(T + d, energy), g = at(T, energy);

    for (const int J : unmarked) PROPVEC[J] = {};
    PHMOLAR[p] = {};
    MAGPROP = {.Cp = 1, .H = 2, .S = 3, .G = 4, .V = 5};
    CECTRL.T = T;
    MAGNET(p, PhaseMagnetism::properties);
    const auto expectProperties = [&, T = T](const Properties& value, double m0, double mMinus,
                                             double mPlus) {
      const double slope = (mPlus - mMinus) / (2 * d);
      const double curvature = (mPlus - 2 * m0 + mMinus) / (d * d);
      const double H = -T * slope;
      EXPECT_NEAR(value.G, m0, 1e-12);
      EXPECT_NEAR(value.H, H, 1e-7 * (1 + std::abs(H)));
      EXPECT_NEAR(value.S, (H - m0) / T, 1e-7 * (1 + std::abs(H)) / T);
      const double Cp = -2 * slope - T * curvature;
      EXPECT_NEAR(value.Cp, Cp, 1e-6 * std::abs(Cp) + 1e-9);
    };
    for (const int J : unmarked) {
      const std::size_t j = static_cast<std::size_t>(J - unmarked.first);
      SCOPED_TRACE(SPNAME[J].name());
      expectProperties(PROPVEC[J], middle[j], below[j], above[j]);
      EXPECT_EQ(MURT[J], middle[j]);  // the potentials stay
    }
    expectProperties(PHMOLAR[p], g, gBelow, gAbove);
    EXPECT_EQ(PHMOLAR[p].V, 0);
    EXPECT_EQ(MAGPROP.G, 4);  // the single-constituent scalars are not the phase's

    const std::vector<Properties> before(PROPVEC.begin(), PROPVEC.end());
    MAGNET(p, PhaseMagnetism::potentials);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), PROPVEC.begin(),
                           [](const Properties& a, const Properties& b) {
                             return a.Cp == b.Cp && a.H == b.H && a.S == b.S && a.G == b.G && a.V == b.V;
                           }));
  }
}

}  // namespace
}  // namespace phasica::test
