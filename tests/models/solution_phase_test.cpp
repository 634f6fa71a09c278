// The potentials of mixture phases against closed forms: the ideal mixing of each model family (as the
// slope of its entropy where it is the slope of one), the marked constituents, the two modes, the site
// numbers of the ionic liquid, an ordered phase and its partner, and the comparison of compositions.
#include "models/solution_phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/excess.h"
#include "models/standard_state.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"
#include "support/quadruplet_entropy.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

constexpr double T = 1000.0;

// ---- Systems

/// A line of names in fields of 25 columns.
std::string names(std::initializer_list<std::string_view> list) {
  std::string line;
  for (const std::string_view name : list) {
    std::string field = " " + std::string{name};
    field.resize(25, ' ');
    line += field;
  }
  return line + "\n";
}

/// The head of a data-file of three components, a liquid of `constituents` and no compounds, with
/// six Gibbs-energy terms and six excess terms.
std::string head(std::string_view components, int constituents) {
  return " a system of the tests\n  3  2  0  " + std::to_string(constituents) + "  0\n" +
         std::string{components} + "  50.0  50.0  50.0\n  6  1  2  3  4  5  6\n  6  1  2  3  4  5  6\n";
}

/// A constituent of type 1 with one interval: its name line, formula and G = a + b T + c T ln T.
std::string constituent(std::string_view name, std::string_view formula, std::string_view gibbs) {
  return " " + std::string{name} + "\n  1  1  " + std::string{formula} + "\n  6000.0  " + std::string{gibbs} +
         "  0.0  0.0  0.0\n";
}

/// A constituent marked +: its name line with the marker in column 26, and its G/RT term A/T + B.
std::string markedConstituent(std::string_view name, std::string_view formula) {
  std::string line = " " + std::string{name};
  line.resize(25, ' ');
  return line + "+\n  1  1  " + std::string{formula} +
         "\n  6000.0  -500000.0  200.0  -40.0  0.0  0.0  0.0\n  -1000.0  0.5\n";
}

/// (Ca+2, Na+1)(O-2, Va) of the ionic liquid: all four end-members, the cation varying slowest, and a
/// marked Na2CaO2 when asked.
std::string twoCationIonicLiquid(bool marked = false) {
  return head(names({"Ca", "Na", "O"}), marked ? 5 : 4) + " LIQUID\n SUBI\n" +
         constituent("Ca:O", "2.0  0.0  2.0", "-1200000.0  120.0  -100.0") +
         constituent("Ca:Va", "1.0  0.0  0.0", "10000.0  40.0  -30.0") +
         constituent("Na:O", "0.0  2.0  1.0", "-400000.0  100.0  -80.0") +
         constituent("Na:Va", "0.0  1.0  0.0", "5000.0  30.0  -30.0") +
         (marked ? markedConstituent("Na2CaO2", "1.0  2.0  2.0") : "") + "  2  2\n" +
         names({"Ca+2", "Na+1"}) + names({"O-2", "Va"}) +
         "  2\n  2.0  1.0\n  -2.0  0.0\n  1  1  2  2\n  1  2  1  2\n  0\n";
}

/// (Na+1, Mg+2)(Cl-1, X-2) on equivalent fractions: NaCl, Na2X, MgCl2, MgX, and a marked Na2MgCl4 when
/// asked. QUSL gives the pair term zeta = 2.
std::string reciprocalSalt(std::string_view code, bool marked = false) {
  const bool qusl = code == "QUSL";
  return head(names({"Na", "Mg", "Cl"}), marked ? 5 : 4) + " LIQUID\n " + std::string{code} + "\n" +
         (qusl ? "  2.0\n" : "") + constituent("NaCl", "1.0  0.0  1.0", "-400000.0  240.0  -50.0") +
         "  1.0  1.0\n" + constituent("Na2X", "2.0  0.0  1.0", "-500000.0  250.0  -60.0") + "  2.0  1.0\n" +
         constituent("MgCl2", "0.0  1.0  2.0", "-600000.0  300.0  -70.0") + "  1.0  2.0\n" +
         constituent("MgX", "0.0  1.0  1.0", "-550000.0  260.0  -60.0") + "  1.0  1.0\n" +
         (marked ? markedConstituent("Na2MgCl4", "2.0  1.0  4.0") : "") + "  2  2\n" + names({"Na", "Mg"}) +
         names({"Cl", "X"}) + "  1.0  2.0\n  0  0\n  -1.0  -2.0\n  0  0\n" +
         "  1  1  2  2\n  1  2  1  2\n  0\n";
}

/// Quadruplets of (Cu+1, Fe+2)(S-2, X-1): four pairs, four mixed quadruplets and the reciprocal one.
std::string reciprocalQuadruplets() {
  return head(names({"Cu", "Fe", "S"}), 9) + " MATTE\n SUBG\n  2.4\n  4  4\n" +
         constituent("Cu2S", "2.0  0.0  1.0", "-80000.0  120.0  -20.0") + "  2.0  1.0  0.0  0.0  0.0\n" +
         constituent("FeS", "0.0  1.0  1.0", "-70000.0  80.0  -20.0") + "  1.0  1.0  0.0  0.0  0.0\n" +
         constituent("CuX", "1.0  0.0  0.5", "-30000.0  60.0  -10.0") + "  1.0  1.0  0.0  0.0  0.0\n" +
         constituent("FeX2", "0.0  1.0  1.0", "-60000.0  70.0  -20.0") + "  1.0  2.0  0.0  0.0  0.0\n" +
         "  2  2\n" + names({"Cu", "Fe"}) + names({"S", "X"}) + "  1.0  2.0\n  0  0\n  2.0  1.0\n  0  0\n" +
         "  1  2  1  2\n  1  1  2  2\n" +
         "  1  1  3  3  6.0  6.0  6.0  6.0\n  2  2  3  3  6.0  6.0  6.0  6.0\n" +
         "  1  1  4  4  6.0  6.0  6.0  6.0\n  2  2  4  4  6.0  6.0  6.0  6.0\n  0\n";
}

void loadText(const std::string& text) {
  require(QXTQINI);
  const TemporaryFile file{text};
  ASSERT_EQ(loadDataFile(DataForm::ascii, file.path()), 0);
}

/// The ordering file with a marked AlNi3 in the disordered phase, which counts per mole of sites.
void loadDisorderedWithMarked() {
  std::string text = contentsOf(repositoryFile("tests/data/files/ni-al-ordering.dat"));
  const auto dims = text.find("  2  3  0  2  4  0");
  const auto sublattices = text.find("  2\n  1.0  1.0\n  2  1\n");
  ASSERT_TRUE(dims != std::string::npos && sublattices != std::string::npos);
  text.insert(sublattices, markedConstituent("AlNi3", "0.25  0.75"));
  text.replace(dims, 18, "  2  3  0  3  4  0");
  loadText(text);
}

/// The ordering file with a gap copy of the disordered phase: FCC_A1#1 2, FCC_A1#2 3, FCC_L12 4.
void loadOrderingWithGapCopy() {
  std::string text = contentsOf(repositoryFile("tests/data/files/ni-al-ordering.dat"));
  const auto dims = text.find("  2  3  0  2  4  0");
  const auto from = text.find(" FCC_A1\n");
  const auto to = text.find(" FCC_L12\n");
  ASSERT_TRUE(dims != std::string::npos && from != std::string::npos && to != std::string::npos);
  text.insert(to, text.substr(from, to - from));
  text.replace(dims, 18, "  2  4  0  2  2  4  0");
  loadText(text);
}

void evaluateStandardStates() {
  setConditions(T, 1.0);
  // Not every standard state is built yet: the ideal parts below are differences, in which the standard
  // part cancels.
  (void)STDGIBBS(3, 1, NSPEC);
}

// ---- Fractions and potentials

Range constituentsOf(int p) { return PHRANGE[p].all(); }

void setFractions(int p, const std::vector<double>& x) {
  for (const int J : constituentsOf(p)) XFRAC[J] = 0;
  int J = PHRANGE[p].first;
  for (const double value : x) XFRAC[J++] = value;
}

/// The fractions of every site species combination, the first sublattice varying slowest.
std::vector<double> products(const std::vector<double>& y1, const std::vector<double>& y2) {
  std::vector<double> x;
  for (const double a : y1) {
    for (const double b : y2) x.push_back(a * b);
  }
  return x;
}

/// MURT of the phase's constituents after an evaluation. MURT starts at 0, as the excess dispatcher
/// starts it, so that each evaluation stands alone.
std::vector<double> evaluated(int p, SolutionMode mode) {
  for (const int J : constituentsOf(p)) MURT[J] = 0;
  SOLNEVAL(p, mode);
  std::vector<double> mu;
  for (const int J : constituentsOf(p)) mu.push_back(MURT[J]);
  return mu;
}

/// The ideal part: the potentials with ideal mixing less those without, after an evaluation that
/// settles what the model rewrites (the fractions of some sublattice models, the ionic site numbers).
std::vector<double> idealPart(int p) {
  (void)evaluated(p, SolutionMode::withIdeal);
  const std::vector<double> without = evaluated(p, SolutionMode::withoutIdeal);
  std::vector<double> with = evaluated(p, SolutionMode::withIdeal);
  for (std::size_t k = 0; k < with.size(); ++k) with[k] -= without[k];
  return with;
}

/// Site fractions from the mole fractions: the sum over the constituents that put the species there,
/// each counted with its weight on the sublattice (1, or its sites).
double siteFraction(int p, int s, int i, const std::function<double(int)>& weight) {
  double share = 0;
  double all = 0;
  for (const int J : PHRANGE[p].unmarked()) {
    all += XFRAC[J] * weight(J);
    if (SLSPEC[J][s] == i) share += XFRAC[J] * weight(J);
  }
  return share / all;
}

/// dF/dn_k by central differences.
std::vector<double> slopes(const std::function<double(const std::vector<double>&)>& F,
                           const std::vector<double>& n) {
  constexpr double h = 1e-6;
  std::vector<double> dF;
  for (std::size_t k = 0; k < n.size(); ++k) {
    std::vector<double> up = n;
    std::vector<double> down = n;
    up[k] += h;
    down[k] -= h;
    dF.push_back((F(up) - F(down)) / (2 * h));
  }
  return dF;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k)
    EXPECT_NEAR(actual[k], expected[k], tolerance) << "constituent " << k + 1;
}

// ---- Ideal mixing by family

/// sum_s a_s ln y_s(J): the compound energy model, y counted over the constituents.
double compoundEnergyIdeal(int p, int J) {
  double sum = 0;
  for (const int s : sublattices(p))
    sum += SITENUM[p][s] * std::log(siteFraction(p, s, SLSPEC[J][s], [](int) { return 1.0; }));
  return sum;
}

/// Temkin: c_1 ln y_1 + c_2 ln y_2 with the sites c of the constituent, and y counted by sites.
double temkinIdeal(int p, int J) {
  double sum = 0;
  for (const int s : {1, 2}) {
    sum += SLCOEF[J][s] * std::log(siteFraction(p, s, SLSPEC[J][s], [s](int K) { return SLCOEF[K][s]; }));
  }
  return sum;
}

/// Temkin and the quasichemical pair term zeta ln(x / (Y_1 Y_2)), Y the charge-equivalent site fractions.
double quasichemicalIdeal(int p, int J) {
  double random = 1;
  for (const int s : {1, 2}) {
    const auto y = [p, s](int i) { return siteFraction(p, s, i, [s](int K) { return SLCOEF[K][s]; }); };
    double charges = 0;
    for (const int i : speciesOn(p, s)) charges += VALENCE[p][s][i] * y(i);
    random *= VALENCE[p][s][SLSPEC[J][s]] * y(SLSPEC[J][s]) / charges;
  }
  return temkinIdeal(p, J) + HDRREAL[p] * std::log(XFRAC[J] / random);
}

double raoultIdeal(int /*p*/, int J) { return std::log(XFRAC[J]); }

struct IdealCase {
  const char* what;
  void (*load)();
  int phase;
  std::vector<double> x;
  double (*ideal)(int p, int J);
};

void loadFile(const char* name) { loadSystem(std::string{"tests/data/files/"} + name); }

const IdealCase kIdealCases[] = {
    {"RKMP: ln x", [] { loadSystem("data/pb-sn.dat"); }, 2, {0.3, 0.7}, raoultIdeal},
    {"QKTO: ln x", [] { loadFile("cao-al2o3-sio2-qkto.dat"); }, 2, {0.2, 0.5, 0.3}, raoultIdeal},
    {"SUBK: ln x", [] { loadFile("na-mg-cl-salt.dat"); }, 3, {0.6, 0.4}, raoultIdeal},
    {"SUBP: ln x", [] { loadFile("feo-mgo-sio2-subp.dat"); }, 2, {0.3, 0.7}, raoultIdeal},
    {"SUBM, one anion: Temkin", [] { loadFile("na-mg-cl-salt.dat"); }, 2, {0.6, 0.4}, temkinIdeal},
    {"SUBM, reciprocal: Temkin", [] { loadText(reciprocalSalt("SUBM")); }, 2,
     products({0.7, 0.3}, {0.4, 0.6}), temkinIdeal},
    {"QUSL, one anion: Temkin", [] { loadFile("na-k-cl-qusl.dat"); }, 2, {0.35, 0.65}, temkinIdeal},
    // At the random distribution of the equivalent fractions (0.6, 0.4) and (0.3, 0.7) the pair term is 0.
    {"QUSL, reciprocal and random: Temkin", [] { loadText(reciprocalSalt("QUSL")); }, 2,
     products({0.6, 0.4}, {0.3, 0.7}), temkinIdeal},
    {"QUSL, reciprocal and ordered",
     [] { loadText(reciprocalSalt("QUSL")); },
     2,
     {0.4, 0.1, 0.15, 0.35},
     quasichemicalIdeal},
    {"SUBL, one mixing sublattice",
     [] { loadFile("ni-al-ordering.dat"); },
     2,
     {0.3, 0.7},
     compoundEnergyIdeal},
    {"SUBL, two mixing sublattices",
     [] {
       loadFile("ni-al-ordering.dat");
       setModel(3, ModelCode{"SUBL"});
     },
     3, products({0.3, 0.7}, {0.6, 0.4}), compoundEnergyIdeal},
    {"SUBO without a partner",
     [] {
       loadFile("ni-al-ordering.dat");
       SUBOPART[2] = SUBOPART[3] = 0;
     },
     3, products({0.3, 0.7}, {0.6, 0.4}), compoundEnergyIdeal},
    {"SUBE", [] { loadFile("fe-ni-c-sube.dat"); }, 2, products({0.8, 0.2}, {0.1, 0.9}), compoundEnergyIdeal},
    {"SUBS", [] { loadFile("na-k-cl-subs.dat"); }, 2, products({0.5, 0.3, 0.2}, {0.85, 0.15}),
     compoundEnergyIdeal},
};

TEST(SolutionPhase, IdealMixingOfEachFamilyHasItsClosedForm) {
  for (const IdealCase& c : kIdealCases) {
    SCOPED_TRACE(c.what);
    c.load();
    if (testing::Test::HasFatalFailure()) return;
    evaluateStandardStates();
    const int p = c.phase;
    setFractions(p, c.x);
    const std::vector<double> ideal = idealPart(p);
    std::vector<double> expected;
    for (const int J : constituentsOf(p)) expected.push_back(SPFLAG[J] ? c.ideal(p, J) : 0.0);
    expectNear(ideal, expected, 1e-12);
  }
}

/// The ionic liquid (C)_P(A, Va, B)_Q of ion amounts n: the cations on the first sublattice, the other
/// species on the second, where the vacancies make up the charge. G/RT = sum n ln y on each sublattice,
/// n_Va = (sum nu_C n_C - sum nu_A n_A) / Q with Q = sum nu_C n_C / sum n_C. Hillert et al., Metall.
/// Trans. A 16 (1985) 261.
double ionicLiquidEntropy(const std::vector<double>& n, const std::vector<double>& charge, int cations) {
  double N1 = 0;
  double Ec = 0;
  double N2 = 0;
  double Ea = 0;
  for (int k = 0; k < static_cast<int>(n.size()); ++k) {
    const auto i = static_cast<std::size_t>(k);
    (k < cations ? N1 : N2) += n[i];
    (k < cations ? Ec : Ea) += charge[i] * n[i];
  }
  const double Q = Ec / N1;
  const double nVa = (Ec - Ea) / Q;
  N2 += nVa;
  double G = nVa > 0 ? nVa * std::log(nVa / N2) : 0;
  for (int k = 0; k < static_cast<int>(n.size()); ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (n[i] > 0) G += n[i] * std::log(n[i] / (k < cations ? N1 : N2));
  }
  return G;
}

TEST(SolutionPhase, IonicLiquidEndMembersHaveThePotentialsOfTheirIons) {
  // The site fractions of each sublattice; the end-members are their combinations, C:A counting nu_A
  // of C and nu_C of A, C:Va being C_Q.
  struct Case {
    const char* what;
    void (*load)();
    std::vector<double> y1;
    std::vector<double> y2;
  };
  const Case cases[] = {
      {"one cation, vacancy and neutral", [] { loadFile("ca-si-o-subi.dat"); }, {1.0}, {0.4, 0.2, 0.3, 0.1}},
      {"two cations of unequal charge", [] { loadText(twoCationIonicLiquid()); }, {0.6, 0.4}, {0.7, 0.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.load();
    if (testing::Test::HasFatalFailure()) return;
    evaluateStandardStates();
    const int p = 2;
    const int vacancy = VACIDX[p];
    ASSERT_GT(vacancy, 0);
    setFractions(p, products(c.y1, c.y2));
    // The ions per formula unit: n_C = P y_C, n_A = Q y_A.
    const int cations = NSLCON[p][1];
    double Q = 0;
    for (const int i : speciesOn(p, 1)) Q += VALENCE[p][1][i] * c.y1[static_cast<std::size_t>(i - 1)];
    double P = Q * c.y2[static_cast<std::size_t>(vacancy - 1)];
    for (const int i : speciesOn(p, 2)) {
      if (i != vacancy) P += VALENCE[p][2][i] * c.y2[static_cast<std::size_t>(i - 1)];
    }
    std::vector<double> n;
    std::vector<double> charge;
    for (const int i : speciesOn(p, 1)) {
      n.push_back(P * c.y1[static_cast<std::size_t>(i - 1)]);
      charge.push_back(VALENCE[p][1][i]);
    }
    std::vector<int> ionOf(static_cast<std::size_t>(NSLCON[p][2]) + 1, -1);
    for (const int i : speciesOn(p, 2)) {
      if (i == vacancy) continue;
      ionOf[static_cast<std::size_t>(i)] = static_cast<int>(n.size());
      n.push_back(Q * c.y2[static_cast<std::size_t>(i - 1)]);
      charge.push_back(VALENCE[p][2][i]);
    }
    const std::vector<double> mu =
        slopes([&](const auto& m) { return ionicLiquidEntropy(m, charge, cations); }, n);
    std::vector<double> expected;
    for (const int J : constituentsOf(p)) {
      const int C = SLSPEC[J][1];
      const int A = SLSPEC[J][2];
      const double muC = mu[static_cast<std::size_t>(C - 1)];
      if (A == vacancy) {
        expected.push_back(Q * muC);
      } else {
        const auto a = static_cast<std::size_t>(ionOf[static_cast<std::size_t>(A)]);
        expected.push_back(charge[a] * muC + VALENCE[p][1][C] * mu[a]);
      }
    }
    expectNear(idealPart(p), expected, 1e-7);
  }
}

TEST(SolutionPhase, PairPotentialsAreSlopesOfThePairEntropy) {
  // Quasichemical pairs ab with coordination numbers at their ends (Pelton and Blander, Metall. Trans. B
  // 17 (1986) 805): G/RT = sum_i n_i ln X_i + sum_ab n_ab ln(X_ab / (c_ab Y_a Y_b)), n_i = sum n_ab / z,
  // Y_i the fraction of pair ends that are i, c_ab = 2 for a and b unlike.
  loadFile("cu-ag-qgts.dat");
  evaluateStandardStates();
  const int p = 2;
  const Range pairs = PHRANGE[p].unmarked();
  // Unequal coordination numbers, that the species fractions differ from those of the ends.
  const double zCu = 2;
  const double zAg = 3;
  for (const int J : pairs) {
    for (const int s : {1, 2}) QCOORD[J][s] = SLSPEC[J][s] == 1 ? zCu : zAg;
  }
  const std::vector<double> x = {0.3, 0.45, 0.25};
  setFractions(p, x);
  const auto entropy = [&](const std::vector<double>& n) {
    double total = 0;
    double ends[3] = {};
    double species[3] = {};
    for (const int J : pairs) {
      const double nJ = n[static_cast<std::size_t>(J - pairs.first)];
      total += nJ;
      for (const int s : {1, 2}) {
        ends[SLSPEC[J][s]] += nJ;
        species[SLSPEC[J][s]] += nJ / QCOORD[J][s];
      }
    }
    double G = 0;
    for (const int i : {1, 2}) G += species[i] * std::log(species[i] / (species[1] + species[2]));
    for (const int J : pairs) {
      const double nJ = n[static_cast<std::size_t>(J - pairs.first)];
      const int a = SLSPEC[J][1];
      const int b = SLSPEC[J][2];
      const double random = (a == b ? 1 : 2) * (ends[a] / (2 * total)) * (ends[b] / (2 * total));
      G += nJ * std::log(nJ / total / random);
    }
    return G;
  };
  expectNear(idealPart(p), slopes(entropy, x), 1e-7);
}

TEST(SolutionPhase, QuadrupletPotentialsAreSlopesOfTheQuadrupletEntropy) {
  struct Case {
    const char* what;
    void (*load)();
    std::vector<double> x;
  };
  const Case cases[] = {
      {"pairs and a mixed quadruplet", [] { loadFile("cu-fe-s-subg.dat"); }, {0.5, 0.3, 0.2}},
      {"mixed and reciprocal quadruplets",
       [] { loadText(reciprocalQuadruplets()); },
       {0.15, 0.1, 0.2, 0.05, 0.1, 0.12, 0.08, 0.09, 0.11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.load();
    if (testing::Test::HasFatalFailure()) return;
    evaluateStandardStates();
    const int p = 2;
    ASSERT_EQ(static_cast<std::size_t>(NCONST(p)), c.x.size());
    // Large standard values would drown the ideal part in rounding.
    for (const int J : constituentsOf(p)) GRT[J] = 0;
    setFractions(p, c.x);
    expectNear(idealPart(p), slopes([p](const auto& n) { return quadrupletEntropy(p, n); }, c.x), 1e-7);
  }
}

TEST(SolutionPhase, ModeOneLeavesOutTheIdealTermsThatModeTwoHas) {
  // Whatever the excess dispatcher gives: mode 2 adds ln x to it, except for the models that bring their
  // own ideal terms (the cell model and every code of the pair model), from which mode 1 takes ln x.
  struct Case {
    const char* file;
    const char* code;  ///< nullptr: as the file gives it
    bool ownIdealTerms;
  };
  const Case cases[] = {
      {"data/pb-sn.dat", nullptr, false},
      {"tests/data/files/cao-al2o3-sio2-qkto.dat", nullptr, false},
      {"tests/data/files/cu-ag-qgts.dat", nullptr, false},
      {"tests/data/files/na-k-cl-quas.dat", nullptr, true},
      {"tests/data/files/na-k-cl-quas.dat", "QUASM", true},
      {"tests/data/files/cao-sio2-qsol.dat", nullptr, true},
      {"tests/data/files/cao-sio2-qsol.dat", "QSOLM", true},
      {"tests/data/files/cao-sio2-qsol.dat", "QXYZ", true},
      {"tests/data/files/feo-sio2-gaye.dat", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string{c.file} + " " + (c.code != nullptr ? c.code : ""));
    loadSystem(c.file);
    const int p = 2;
    if (c.code != nullptr) setModel(p, ModelCode{c.code});
    evaluateStandardStates();
    const PhaseRange range = PHRANGE[p];
    std::vector<double> x;  // 1, 2, ... over the unmarked ones, normalised
    for (const int J : range.unmarked()) x.push_back(J - range.offset());
    for (double& value : x) value /= static_cast<double>(x.size() * (x.size() + 1)) / 2;
    setFractions(p, x);
    for (const SolutionMode mode : {SolutionMode::withoutIdeal, SolutionMode::withIdeal}) {
      SCOPED_TRACE(static_cast<int>(mode));
      for (const int J : range.all()) MURT[J] = 0;
      GEXCESS(p, mode);
      std::vector<double> expected;
      for (const int J : range.all()) {
        double mu = MURT[J] + GRT[J];
        const bool logarithm = XFRAC[J] > 0 && (c.ownIdealTerms || J <= range.lastUnmarked);
        if (logarithm && c.ownIdealTerms && mode == SolutionMode::withoutIdeal) mu -= std::log(XFRAC[J]);
        if (logarithm && !c.ownIdealTerms && mode == SolutionMode::withIdeal) mu += std::log(XFRAC[J]);
        expected.push_back(mu);
      }
      // The pair-species model's ideal terms beyond ln x have a test of their own.
      if (PHEXCESS[p] == ExcessModel::pairSum && mode == SolutionMode::withIdeal) continue;
      expectNear(evaluated(p, mode), expected, 1e-12);
    }
  }
}

TEST(SolutionPhase, MarkedConstituentsMixIdeallyThroughTheirShare) {
  // An ideal liquid of FeO, FeO2 and Fe2O3, the last marked: every constituent has G + ln x, the marked
  // one through its share x / 1 and the others through their renormalised fractions plus ln of their share.
  startLibrary();
  load(smallSystem());
  const int p = 2;  // LIQUID#1
  const PhaseRange range = PHRANGE[p];
  ASSERT_EQ(range.marked().size(), 1);
  for (const int J : range.all()) GRT[J] = -10.0 * (J - range.offset());
  for (const std::vector<double>& x : {std::vector<double>{0.5, 0.3, 0.2}, std::vector<double>{0.6, 0.4, 0.0},
                                       std::vector<double>{0.0, 0.0, 1.0}}) {
    setFractions(p, x);
    const std::vector<double> mu = evaluated(p, SolutionMode::withIdeal);
    for (const int J : range.all()) {
      const auto k = static_cast<std::size_t>(J - range.first);
      SCOPED_TRACE(J);
      EXPECT_DOUBLE_EQ(XFRAC[J], x[k]);  // restored, to the rounding of the renormalisation
      if (x[k] > 0) {
        EXPECT_NEAR(mu[k], GRT[J] + std::log(x[k]), 1e-13);
      } else {
        EXPECT_EQ(mu[k], GRT[J]) << "no ideal term, and no share";
      }
    }
  }
}

TEST(SolutionPhase, MarkedConstituentsLeaveTheOthersAtTheirRenormalisedComposition) {
  // With an excess and formula units of the model's own: the formula units w(J) x(J) of the unmarked
  // constituents, S of them, and the marked one, x_m, share the phase. The unmarked ones have the
  // potentials of the phase without it, at their own fractions renormalised, plus w(J) ln(S / (S + x_m));
  // the marked one has G + ln(x_m / (S + x_m)).
  struct Case {
    const char* what;
    void (*load)();
    std::vector<double> x;  ///< the unmarked ones, then the marked one
    double (*weight)(int p, int J);
  };
  const Case cases[] = {
      {"mole fractions (QKTO)",
       [] { loadFile("cao-al2o3-sio2-qkto.dat"); },
       {0.2, 0.5, 0.2, 0.1},
       [](int, int) { return 1.0; }},
      {"moles of sites (SUBL)",
       loadDisorderedWithMarked,
       {0.3, 0.5, 0.2},
       [](int p, int) { return SITEFAC[p]; }},
      {"equivalents (QUSL)",
       [] { loadText(reciprocalSalt("QUSL", true)); },
       {0.3, 0.1, 0.2, 0.25, 0.15},
       [](int, int J) { return 1 / SPWEIGHT[J]; }},
      // A vacancy end-member C:Va is C_Q, Q = 2 (0.25 / 0.55) + (0.3 / 0.55) here, as the evaluation
      // without the marked one leaves PHWORK.
      {"ionic formula units (SUBI)",
       [] { loadText(twoCationIonicLiquid(true)); },
       {0.15, 0.1, 0.2, 0.1, 0.45},
       [](int p, int J) { return SLSPEC[J][2] == VACIDX[p] ? PHWORK[p].stoichiometry : 1.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.load();
    if (testing::Test::HasFatalFailure()) return;
    evaluateStandardStates();
    const int p = 2;
    const PhaseRange range = PHRANGE[p];
    ASSERT_EQ(range.marked().size(), 1);
    const int marked = range.lastInUse;
    const double xMarked = c.x.back();
    std::vector<double> alone = c.x;
    alone.back() = 0;
    for (double& value : alone) value /= 1 - xMarked;
    for (const SolutionMode mode : {SolutionMode::withoutIdeal, SolutionMode::withIdeal}) {
      SCOPED_TRACE(static_cast<int>(mode));
      setFractions(p, alone);
      const std::vector<double> without = evaluated(p, mode);
      double S = 0;
      for (const int J : range.unmarked())
        S += c.weight(p, J) * c.x[static_cast<std::size_t>(J - range.first)];
      const double share = S / (S + xMarked);
      setFractions(p, c.x);
      const std::vector<double> mu = evaluated(p, mode);
      EXPECT_NEAR(mu.back(), GRT[marked] + std::log(xMarked / (S + xMarked)), 1e-13);
      for (const int J : range.unmarked()) {
        const auto k = static_cast<std::size_t>(J - range.first);
        EXPECT_NEAR(mu[k], without[k] + c.weight(p, J) * std::log(share), 1e-11);
      }
    }
  }
}

/// A repository file with the records of a marked constituent put before `before`, and the phase's
/// constituents in the dimension record and, where it has one, those with records in its model header
/// each raised by one (`dims` and `header`: the text and what replaces it).
void loadWithMarked(const char* path, const std::pair<std::string, std::string>& dims,
                    const std::pair<std::string, std::string>& header, const std::string& before,
                    const std::string& marked) {
  std::string text = contentsOf(repositoryFile(path));
  const auto at = text.find(before);
  ASSERT_NE(at, std::string::npos);
  text.insert(at, marked);
  for (const auto& [from, to] : {dims, header}) {
    if (from.empty()) continue;
    const auto where = text.find(from);
    ASSERT_NE(where, std::string::npos);
    text.replace(where, from.size(), to);
  }
  loadText(text);
}

TEST(SolutionPhase, MarkedConstituentsShareTheFormulaUnitsOfEveryQuadrupletAndPair) {
  // The unmarked constituents make S formula units of the phase, each J x_J u_J of them, and share the
  // phase with the marked one, x_m, as in an ideal mixture of the two: each J has the potential of the
  // phase without it, at its own fractions renormalised, plus u_J ln(S / (S + x_m)), the marked one
  // G + ln(x_m / (S + x_m)). In a matte (SUBG) a quadruplet holds 1/Z of a cation A at each of its two
  // cation positions, Z its own coordination number there, and the cations of A make formula units of
  // the pairs of A, a_A cations to a formula: u_J = sum 1/(Z a). In a pair liquid (QUAS) a pure
  // constituent makes 1/z of its formula, z its weight, and a pair half of those of its two members.
  struct Case {
    const char* what;
    void (*load)();
    double (*units)(int p, int J);
  };
  const Case cases[] = {
      {"quadruplets of Cu, Fe and Fe3 with S and S2 (SUBG)",
       [] {
         loadWithMarked("tests/data/files/cu-fe-s-subg-terms.dat", {"  3  2  0  18  2", "  3  2  0  19  2"},
                        {"\n  6  7\n", "\n  7  7\n"}, "  3  2\n Cu ",
                        " CuFeS2                  +\n  1  1  1.0  1.0  2.0\n"
                        "  6000.0  -500000.0  200.0  -40.0  0.0  0.0  0.0\n  -1000.0  0.5\n");
       },
       [](int p, int J) {
         const auto cationsPerFormula = [p](int A) {
           for (const int pair : PHRANGE[p].unmarked()) {
             if (QUADNUM[pair][1] == A) return SLCOEF[pair][1];
           }
           return 0.0;
         };
         return 1 / (QUADZ[J][1] * cationsPerFormula(QUADNUM[J][1])) +
                1 / (QUADZ[J][2] * cationsPerFormula(QUADNUM[J][2]));
       }},
      {"pairs of NaCl and KCl (QUAS)",
       [] {
         loadWithMarked("tests/data/files/na-k-cl-quas.dat", {"  3  2  0  3  2", "  3  2  0  4  2"}, {},
                        "  2\n  1  2  0  0",
                        " NaKCl2                  +\n  1  1  1.0  1.0  2.0\n"
                        "  2500.0  -500000.0  200.0  -40.0\n  -1000.0  0.5\n");
       },
       [](int p, int J) {
         const Range pure = PHRANGE[p].unmarked();
         if (pure.contains(J)) return 1 / SPWEIGHT[J];
         return 0.5 * (1 / SPWEIGHT[pure.first] + 1 / SPWEIGHT[pure.last]);  // the one pair, NaCl-KCl
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.load();
    if (testing::Test::HasFatalFailure()) return;
    evaluateStandardStates();
    const int p = 2;
    const PhaseRange range = PHRANGE[p];
    ASSERT_EQ(range.marked().size(), 1);
    const int marked = range.lastInUse;
    const auto k = [&](int J) { return static_cast<std::size_t>(J - range.first); };
    // Every constituent present, the marked one at 0.1.
    std::vector<double> x;
    for (const int J : range.all()) x.push_back(J == marked ? 0.0 : 1.0 + 0.1 * (J - range.first));
    double sum = 0;
    for (const double value : x) sum += value;
    for (double& value : x) value /= sum;
    std::vector<double> withMarked = x;
    for (double& value : withMarked) value *= 0.9;
    withMarked[k(marked)] = 0.1;
    setFractions(p, x);
    const std::vector<double> without = evaluated(p, SolutionMode::withPairs);
    double S = 0;
    for (const int J : range.all()) {
      if (J != marked) S += withMarked[k(J)] * c.units(p, J);
    }
    setFractions(p, withMarked);
    const std::vector<double> mu = evaluated(p, SolutionMode::withPairs);
    EXPECT_NEAR(mu[k(marked)], GRT[marked] + std::log(0.1 / (S + 0.1)), 1e-12);
    for (const int J : range.all()) {
      if (J == marked) continue;
      SCOPED_TRACE(J - range.offset());
      EXPECT_NEAR(mu[k(J)], without[k(J)] + c.units(p, J) * std::log(S / (S + 0.1)), 1e-11);
    }
  }
}

TEST(SolutionPhase, IonicVacancyEndMembersFollowTheMeanCationCharge) {
  // Ca:Va is Ca_Q with Q = 2 here: its stoichiometry and energy move from where they stand to Q once,
  // and stay; with Q = 0 or without a vacancy nothing moves.
  struct Case {
    const char* what;
    IonicScale before;
    std::vector<double> x;
    bool vacancy;
    double factorOfStoichiometry;
    double factorOfEnergy;
  };
  const Case cases[] = {
      {"from the data-file's unit", {1, 1}, {0.4, 0.2, 0.3, 0.1}, true, 2, 2},
      {"from an earlier charge", {1.5, 0.8}, {0.4, 0.2, 0.3, 0.1}, true, 2 / 1.5, 2 / 0.8},
      {"never scaled before", {0, 0}, {0.4, 0.2, 0.3, 0.1}, true, 2, 2},
      {"Q = 0", {1.5, 0.8}, {0.0, 0.0, 0.0, 0.0}, true, 1, 1},
      {"no vacancy", {1.5, 0.8}, {0.4, 0.2, 0.3, 0.1}, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadFile("ca-si-o-subi.dat");
    evaluateStandardStates();
    const int p = 2;
    const int member = PHRANGE[p].first + 2;  // Ca:Va
    ASSERT_EQ(SLSPEC[member][2], VACIDX[p]);
    if (!c.vacancy) VACIDX[p] = 0;
    for (const int J : constituentsOf(p)) STOICH[J] = STOICH0[J];
    PHWORK[p] = c.before;
    const double energy = GRT[member];
    setFractions(p, c.x);
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(pass);
      (void)evaluated(p, SolutionMode::withIdeal);
      EXPECT_NEAR(STOICH[member][1], c.factorOfStoichiometry * STOICH0[member][1], 1e-14);
      EXPECT_NEAR(GRT[member], c.factorOfEnergy * energy, 1e-12 * std::abs(energy));
      for (const int J : constituentsOf(p)) {
        if (J == member) continue;
        EXPECT_EQ(STOICH[J], STOICH0[J]);
      }
      const bool moved = c.factorOfEnergy != 1;
      EXPECT_DOUBLE_EQ(PHWORK[p].stoichiometry, moved ? 2 : c.before.stoichiometry);
      EXPECT_DOUBLE_EQ(PHWORK[p].energy, moved ? 2 : c.before.energy);
    }
  }
}

TEST(SolutionPhase, DisorderedOrderedPhaseHasItsPartnersPotentials) {
  // L12 with the same Al and Ni fractions on each sublattice is the fcc phase: each end-member's potential
  // is the sum over the sublattices of its sites times the fcc potential of its species there, per mole
  // of sites. The fcc phase keeps its own composition.
  loadFile("ni-al-ordering.dat");
  evaluateStandardStates();
  const int fcc = 2;
  const int l12 = 3;
  const double xAl = 0.3;
  setFractions(fcc, {xAl, 1 - xAl});
  const std::vector<double> partner = evaluated(fcc, SolutionMode::withIdeal);
  // Per mole of sites: mu_fcc(J) / SITEFAC is the potential of the element of J.
  const double muAl = partner[0] / SITEFAC[fcc];
  const double muNi = partner[1] / SITEFAC[fcc];
  setFractions(fcc, {0.8, 0.2});  // its own, other composition
  setFractions(l12, products({xAl, 1 - xAl}, {xAl, 1 - xAl}));
  const std::vector<double> ordered = evaluated(l12, SolutionMode::withIdeal);
  std::vector<double> expected;
  for (const int J : constituentsOf(l12)) {
    double mu = 0;
    for (const int s : {1, 2}) mu += SITENUM[l12][s] * (SLSPEC[J][s] == 1 ? muAl : muNi);
    expected.push_back(mu);
  }
  expectNear(ordered, expected, 1e-9);
  EXPECT_EQ(XFRAC[PHRANGE[fcc].first], 0.8);
  EXPECT_EQ(XFRAC[PHRANGE[fcc].first + 1], 0.2);
}

TEST(SolutionPhase, AmountsFollowTheFractionsThatTheModelRewrites) {
  // Two mixing sublattices take a constituent's fraction as the product of its site fractions; mode 4
  // carries that into the amounts that are positive.
  loadFile("ni-al-ordering.dat");
  const int p = 3;
  setModel(p, ModelCode{"SUBL"});
  evaluateStandardStates();
  const Range range = PHRANGE[p].all();
  setFractions(p, {0.25, 0.25, 0.0, 0.5});  // site fractions (0.5, 0.5) and (0.25, 0.75)
  PHAMT[p] = 2.0;
  for (const int J : range) SPAMT[J] = J == range.first + 2 ? 0.0 : 1.0;
  (void)evaluated(p, SolutionMode::refreshAmounts);
  const double x[] = {0.125, 0.375, 0.125, 0.375};
  for (const int J : range) {
    const auto k = static_cast<std::size_t>(J - range.first);
    EXPECT_DOUBLE_EQ(XFRAC[J], x[k]);
    EXPECT_DOUBLE_EQ(SPAMT[J], J == range.first + 2 ? 0.0 : 2.0 * x[k]);
  }
}

TEST(SolutionPhase, SameCompositionIsTheSameOverallCompositionWithinTheTolerance) {
  loadOrderingWithGapCopy();
  if (testing::Test::HasFatalFailure()) return;
  const int fcc = 2;
  const int copy = 3;
  const int l12 = 4;
  ASSERT_EQ(SUBOPART[l12], fcc);
  // L12 with Al 0.6 and 0.2 on its sublattices of 0.375 and 0.125 sites: 0.25 Al per 0.5 sites, x = 0.5.
  setFractions(l12, products({0.6, 0.4}, {0.2, 0.8}));
  struct Case {
    int other;
    double xAl;
    double tolerance;
    bool same;
  };
  const Case cases[] = {
      {fcc, 0.5, 1e-7, true},   {fcc, 0.5 + 1e-9, 1e-7, true}, {fcc, 0.5 + 1e-6, 1e-7, false},
      {fcc, 0.5, 0.0, false},   {fcc, 0.7, 1e-7, false},       {copy, 0.5, 1e-7, true},
      {copy, 0.7, 1e-7, false}, {copy, 0.5, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.other << ", x(Al) " << c.xAl << ", tolerance "
                                    << c.tolerance);
    setFractions(c.other, {c.xAl, 1 - c.xAl});
    const std::vector<double> before = {XFRAC[PHRANGE[c.other].first], XFRAC[PHRANGE[c.other].first + 1]};
    PerSpecies<double> sites = SITEFR[c.other];
    EXPECT_EQ(SAMECOMP(l12, c.other, c.tolerance), c.same);
    EXPECT_EQ(SAMECOMP(c.other, l12, c.tolerance), c.same) << "in either order";
    EXPECT_EQ(XFRAC[PHRANGE[c.other].first], before[0]);
    EXPECT_EQ(XFRAC[PHRANGE[c.other].first + 1], before[1]);
    EXPECT_EQ(SITEFR[c.other], sites);
  }
}

}  // namespace
}  // namespace phasica::test
