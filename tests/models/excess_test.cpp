// The excess part of the potentials by model: closed forms of simple phases, the slopes that each series
// gathers against the numerical derivatives of its energy by the fractions of its members, the
// potentials as the slopes of n G, and the terms that every model gets at the end.
#include "models/excess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "models/site_fractions.h"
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

constexpr int mixture = 2;  ///< the phase of a system whose gas slot is empty
constexpr SolutionMode engineMode = SolutionMode::withPairs;

// ---- Small phases written into the records

/// A system of one mixture behind an empty gas slot. Its constituents are 1, 2, ... (offset 0).
void loadMixture(std::string_view model, std::vector<SmallConstituent> constituents,
                 std::vector<std::vector<std::string_view>> sublattices = {}) {
  startLibrary();
  SmallSystem system{.components = {"A", "B", "C"}, .masses = {10, 20, 30}, .mixtures = {}, .compounds = {}};
  system.mixtures.push_back({"GAS", "IDMX", {}, {}});
  system.mixtures.push_back({"LIQUID", model, std::move(constituents), std::move(sublattices)});
  load(system);
  for (const int J : PHRANGE[mixture].all()) XFRAC[J] = 0;
}

/// A liquid of A and B, and C marked.
void loadLiquid(std::string_view model) {
  loadMixture(model, {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}, {"C", {0, 0, 1}, '+'}});
}

/// A liquid of four constituents, none marked.
void loadFourConstituents(std::string_view model) {
  loadMixture(model, {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}, {"C", {0, 0, 1}}, {"D", {1, 1, 0}}});
}

/// Term m of the mixture, and the end of the list behind its slots; the values of its slots are V.
void putTerm(int m, int code, std::vector<int> integers, std::vector<double> V,
             TermKind kind = TermKind::partial, std::vector<Site> members = {}) {
  ExcessSlot& term = XSTERMS[mixture][m];
  term = {};
  term.XSTYPE = code;
  term.XSCOUNT = static_cast<int>(V.size());
  term.kind = kind;
  for (std::size_t k = 0; k < integers.size(); ++k) term.XSIDX[static_cast<int>(k) + 1] = integers[k];
  for (std::size_t k = 0; k < members.size(); ++k) term.member[static_cast<int>(k) + 1] = members[k];
  for (std::size_t v = 0; v < V.size(); ++v) XSVAL[mixture][m + static_cast<int>(v)] = V[v];
  XSTERMS[mixture][m + term.XSCOUNT] = {};
}

void setFractions(const std::vector<double>& x) {
  for (std::size_t k = 0; k < x.size(); ++k) XFRAC[PHRANGE[mixture].first + static_cast<int>(k)] = x[k];
}

void setSites(int s, const std::vector<double>& y) {
  for (std::size_t i = 0; i < y.size(); ++i) SITEFR[mixture][s][static_cast<int>(i) + 1] = y[i];
}

/// The excess potentials at XFRAC: with the site fractions that follow from them for a sublattice phase.
void evaluateAtFractions() {
  if (MODELCD[mixture].hasSublattices()) SITEFRAC(mixture);
  GEXCESS(mixture, engineMode);
}

// ---- Closed forms

/// A binary whose excess energy is that of Redlich and Kister, x_a x_b (L0 + L1 (x_a - x_b)), in the
/// terms of another model.
struct BinaryForm {
  const char* model;
  void (*build)(double L0, double L1);
  bool takesL1;
};

const BinaryForm kRedlichKisterBinaries[] = {
    {"RKMP",
     [](double L0, double L1) {
       loadLiquid("RKMP");
       putTerm(1, 2, {1, 2, 2}, {L0, L1}, TermKind::binary);
     },
     true},
    {"HOCH with N = 2, W = L0",
     [](double L0, double) {
       loadLiquid("HOCH");
       putTerm(1, 2, {1, 2, 2}, {L0 / 2});
     },
     false},
    {"QKTO with unit weights: x_a x_b (L0 + L1 x_a - L1 x_b)",
     [](double L0, double L1) {
       loadLiquid("QKTO");
       for (const int J : upTo(3)) SPWEIGHT[J] = 1;
       putTerm(1, 2, {1, 2, 1, 1}, {L0});
       putTerm(2, 2, {1, 2, 2, 1}, {L1});
       putTerm(3, 2, {1, 2, 1, 2}, {-L1});
     },
     true},
    {"SUBL (A,B)(Va)",
     [](double L0, double L1) {
       loadMixture("SUBL", {{"A:Va", {1, 0, 0}, ' ', {1, 1}}, {"B:Va", {0, 1, 0}, ' ', {2, 1}}},
                   {{"A", "B"}, {"Va"}});
       putTerm(1, 3, {1, 2, 3, 2}, {L0, L1}, TermKind::binary, {{1, 1}, {1, 2}, {2, 1}});
     },
     true},
};

TEST(ExcessPotentials, BinariesOfEveryFormHaveTheRedlichKisterPotentials) {
  constexpr double L0 = -2.5;
  constexpr double L1 = 0.8;
  for (const BinaryForm& form : kRedlichKisterBinaries) {
    for (const double xa : {0.2, 0.5, 0.85}) {
      SCOPED_TRACE(testing::Message() << form.model << ", x_a = " << xa);
      form.build(L0, L1);
      const double xb = 1 - xa;
      setFractions({xa, xb});
      evaluateAtFractions();
      const double l1 = form.takesL1 ? L1 : 0;
      EXPECT_NEAR(MURT[1], xb * xb * (L0 + l1 * (3 * xa - xb)), 1e-12);
      EXPECT_NEAR(MURT[2], xa * xa * (L0 - l1 * (3 * xb - xa)), 1e-12);
      EXPECT_NEAR(XSGINT, xa * xb * (L0 + l1 * (xa - xb)), 1e-12);
    }
  }
}

TEST(ExcessPotentials, HochTermKeepsItsLimitWhenTheFractionOfBRoundsToOne) {
  // W x_a (1 - (1 - x_b)^(N-1)) at x_a -> 0: mu_a = W, mu_b = 0.
  constexpr double L = 1.5;
  for (const int N : {2, 3, 5}) {
    SCOPED_TRACE(N);
    loadLiquid("HOCH");
    putTerm(1, 2, {1, 2, N}, {L});
    setFractions({1e-17, 1.0});
    evaluateAtFractions();
    EXPECT_NEAR(MURT[1], N * L, 1e-12);
    EXPECT_NEAR(MURT[2], 0, 1e-12);
  }
}

/// The value of a term against its closed form at normalised fractions, the next slot holding a value
/// that must not be read.
struct ValueForm {
  const char* what;
  void (*build)();
  double expected;
};

constexpr double kNotItsOwn = 1e6;  ///< in the slot behind a term
// Fractions of the value cases: A, B, C (and on a second sublattice X) as below.
constexpr double yA = 0.5, yB = 0.3, yC = 0.2, yX = 0.6;

/// Muggianu's ternary y_A y_B y_C sum_n y_n L_n for fractions that sum to 1.
constexpr double muggianu(double LA, double LB, double LC) {
  return yA * yB * yC * (yA * LA + yB * LB + yC * LC);
}

void loadThreeSpeciesSublattice(std::string_view model) {
  loadMixture(
      model,
      {{"A:X", {1, 0, 0}, ' ', {1, 1}}, {"B:X", {0, 1, 0}, ' ', {2, 1}}, {"C:Y", {0, 0, 1}, ' ', {3, 2}}},
      {{"A", "B", "C"}, {"X", "Y"}});
  setSites(1, {yA, yB, yC});
  setSites(2, {yX, 1 - yX});
}

const ValueForm kTermValues[] = {
    {"RKMP ternary of one record",
     [] {
       loadFourConstituents("RKMP");
       putTerm(1, 3, {1, 2, 3, 1}, {2.0});
       putTerm(2, 2, {1, 4, 1}, {kNotItsOwn});
       setFractions({yA, yB, yC, 0});
     },
     muggianu(2.0, 2.0, 2.0)},
    {"RKMP ternary of two records",
     [] {
       loadFourConstituents("RKMP");
       putTerm(1, 3, {1, 2, 3, 2}, {2.0, -1.0});
       putTerm(3, 2, {1, 4, 1}, {kNotItsOwn});
       setFractions({yA, yB, yC, 0});
     },
     muggianu(2.0, -1.0, 0.0)},
    {"sublattice ternary A,B,C:X of one record",
     [] {
       loadThreeSpeciesSublattice("SUBL");
       putTerm(1, 4, {1, 2, 3, 4, 1}, {2.0}, TermKind::ternary, {{1, 1}, {1, 2}, {1, 3}, {2, 1}});
       putTerm(2, 3, {1, 2, 5, 1}, {kNotItsOwn}, TermKind::binary, {{1, 1}, {1, 2}, {2, 2}});
       SITEFR[mixture][2][2] = 0;  // the next term is absent
     },
     muggianu(2.0, 2.0, 2.0) * yX},
    {"sublattice ternary A,B,C:X of two records",
     [] {
       loadThreeSpeciesSublattice("SUBL");
       putTerm(1, 4, {1, 2, 3, 4, 2}, {2.0, -1.0}, TermKind::ternary, {{1, 1}, {1, 2}, {1, 3}, {2, 1}});
       putTerm(3, 3, {1, 2, 5, 1}, {kNotItsOwn}, TermKind::binary, {{1, 1}, {1, 2}, {2, 2}});
       SITEFR[mixture][2][2] = 0;
     },
     muggianu(2.0, -1.0, 0.0) * yX},
    {"ionic C,C:N,Va of one record: Q y_Va^2 times the ternary in y_Va y_C1, y_Va y_C2, y_N",
     [] {
       loadMixture("SUBI", {{"C1:N", {1, 0, 0}, ' ', {1, 1}}, {"C2:Va", {0, 1, 0}, ' ', {2, 2}}},
                   {{"C1", "C2", "C3"}, {"N", "Va"}});
       VACIDX[mixture] = 2;
       VALENCE[mixture][1][1] = 2;
       VALENCE[mixture][1][2] = 1;
       VALENCE[mixture][1][3] = 3;
       setSites(1, {0.7, 0.3, 0});
       setSites(2, {0.4, 0.6});
       SITENUM[mixture][2] = 2 * 0.7 + 0.3;
       putTerm(1, 4, {1, 2, 4, 5, 1}, {2.0}, TermKind::cationBinaryOnNeutrals,
               {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
       putTerm(2, 3, {1, 3, 5, 1}, {kNotItsOwn}, TermKind::cationBinaryOnVacancy, {{1, 1}, {1, 3}, {2, 2}});
     },
     1.7 * 0.36 * 0.7 * 0.3 * 0.4 * 2.0},
    {"ionic quaternary A1,A2,A3,A4:C, a term of the compound-energy family",
     [] {
       loadMixture("SUBI", {{"C:A1", {1, 0, 0}, ' ', {1, 1}}, {"C:A2", {0, 1, 0}, ' ', {1, 2}}},
                   {{"C"}, {"A1", "A2", "A3", "A4"}});
       setSites(1, {1.0});
       setSites(2, {0.1, 0.2, 0.3, 0.4});
       SITENUM[mixture][2] = 3;
       putTerm(1, 5, {2, 3, 4, 5, 1, 1}, {2.0}, TermKind::quaternary,
               {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {1, 1}});
     },
     0.1 * 0.2 * 0.3 * 0.4 * 2.0},
};

TEST(ExcessPotentials, TermsTakeTheirValuesFromTheirOwnSlots) {
  for (const ValueForm& form : kTermValues) {
    SCOPED_TRACE(form.what);
    form.build();
    GEXCESS(mixture, engineMode);
    EXPECT_NEAR(XSGINT, form.expected, 1e-12 * (1 + std::abs(form.expected)));
  }
}

TEST(ExcessPotentials, TermWithAnAbsentMemberOrNoSpeciesContributesNothing) {
  const std::pair<const char*, void (*)()> kAbsent[] = {
      {"RKMP binary",
       [] {
         loadLiquid("RKMP");
         putTerm(1, 2, {1, 2, 2}, {3.0, 1.0}, TermKind::binary);
         setFractions({1, 0, 0});
       }},
      {"RKMP ternary with the marked C",
       [] {
         loadLiquid("RKMP");
         putTerm(1, 3, {1, 2, 3, 3}, {3.0, 1.0, 2.0}, TermKind::ternary);
         setFractions({0.4, 0.6, 0});
       }},
      {"HOCH",
       [] {
         loadLiquid("HOCH");
         putTerm(1, 2, {2, 1, 3}, {3.0});
         setFractions({0, 1, 0});
       }},
      {"SUBL A,B:Va",
       [] {
         loadMixture("SUBL", {{"A:Va", {1, 0, 0}, ' ', {1, 1}}, {"B:Va", {0, 1, 0}, ' ', {2, 1}}},
                     {{"A", "B"}, {"Va"}});
         putTerm(1, 3, {1, 2, 3, 1}, {3.0}, TermKind::binary, {{1, 1}, {1, 2}, {2, 1}});
         setFractions({1, 0});
       }},
      {"SUBI term of three charge groups, which names no species",
       [] {
         loadMixture("SUBI", {{"C1:A1", {1, 0, 0}, ' ', {1, 1}}, {"C2:A1", {0, 1, 0}, ' ', {2, 1}}},
                     {{"C1", "C2"}, {"A1"}});
         putTerm(1, 3, {-1, -2, -3, 1}, {3.0});
         setFractions({0.5, 0.5});
       }},
      {"SUBL term of order 0, code 100, which names no species",
       [] {
         loadMixture("SUBL", {{"A:Va", {1, 0, 0}, ' ', {1, 1}}, {"B:Va", {0, 1, 0}, ' ', {2, 1}}},
                     {{"A", "B"}, {"Va"}});
         putTerm(1, 100, {1}, {3.0});
         setFractions({0.5, 0.5});
       }},
  };
  for (const auto& [what, build] : kAbsent) {
    SCOPED_TRACE(what);
    build();
    for (const int J : PHRANGE[mixture].all()) MURT[J] = 7;
    evaluateAtFractions();
    for (const int J : PHRANGE[mixture].all()) EXPECT_EQ(MURT[J], 0) << J;
    EXPECT_EQ(XSGINT, 0);
  }
}

TEST(ExcessPotentials, IdealAndUnknownCodesGetOnlyTheEndTerms) {
  for (const std::string_view code : {"IDMX", "XQZW", "SUBG"}) {
    SCOPED_TRACE(code);
    loadLiquid(code);
    putTerm(1, 2, {1, 2, 2}, {3.0, 1.0}, TermKind::binary);
    setFractions({0.5, 0.5, 0});
    for (const int J : PHRANGE[mixture].all()) MURT[J] = 7;
    GEXCESS(mixture, engineMode);
    for (const int J : PHRANGE[mixture].all()) EXPECT_EQ(MURT[J], 0) << J;
  }
}

// ---- The charged species of a gas

/// Debye-Hueckel screening in a plasma from the physical constants: mu_i/RT = -(z_i e)^2 / (8 pi
/// epsilon0 kT (1/kappa + lambda)), kappa^2 = sum_i n_i (z_i e)^2 / (epsilon0 kT), n_i = x_i P / kT,
/// lambda = h / sqrt(32 m_e kT).
double screening(double z, double T, double P,
                 const std::vector<std::pair<double, double>>& fractionsAndCharges) {
  constexpr double e = 1.60217653e-19, epsilon0 = 8.854187817e-12, h = 6.6260693e-34, me = 9.1093826e-31;
  constexpr double pi = 3.14159265358979323846;
  const double kT = R * T / 6.0221415e23;
  double kappa2 = 0;
  for (const auto& [x, zi] : fractionsAndCharges)
    kappa2 += x * 1e5 * P / kT * zi * zi * e * e / (epsilon0 * kT);
  const double lambda = h / std::sqrt(32 * me * kT);
  return -z * z * e * e / (8 * pi * epsilon0 * kT * (1 / std::sqrt(kappa2) + lambda));
}

TEST(ExcessPotentials, ChargedGasSpeciesAreScreenedAsInAPlasma) {
  startLibrary();
  load(smallSystem());  // gas: O2, O2- and Fe, which are 1 to 3; e(GAS) is component 3
  GASELEC = 3;
  for (const int J : PHRANGE[gasPhase].all())
    GASCHG[J] = square(STOICHD[J][3] * 1.60217653e-19) / 8.854187817e-17;
  // Terms in the gas's list, which its code IDMX does not take.
  XSTERMS[gasPhase][1] = {};
  XSTERMS[gasPhase][1].XSTYPE = 2;
  XSTERMS[gasPhase][1].XSCOUNT = 1;
  XSTERMS[gasPhase][1].XSIDX = {{1, 2, 1}};
  XSVAL[gasPhase][1] = 5.0;
  struct Case {
    double T, P, xIon;
  };
  for (const auto& [T, P, xIon] : {Case{5000, 1, 1e-4}, Case{12000, 0.01, 0.05}, Case{3000, 100, 1e-9}}) {
    SCOPED_TRACE(testing::Message() << T << " K, " << P << " bar, x(O2-) = " << xIon);
    CECTRL.T = T;
    CECTRL.P = P;
    CECTRL.RT = R * T;
    XFRAC[1] = 0.6 - xIon;
    XFRAC[2] = xIon;
    XFRAC[3] = 0.4;
    GEXCESS(gasPhase, engineMode);
    const double expected = screening(1, T, P, {{xIon, 1}});
    EXPECT_NEAR(MURT[2], expected, 1e-12 * std::abs(expected));
    EXPECT_EQ(MURT[1], 0);
    EXPECT_EQ(MURT[3], 0);
  }
  // Nothing without ions, nothing without the electron, and nothing for another phase.
  XFRAC[1] = 0.6;
  XFRAC[2] = 0;
  GEXCESS(gasPhase, engineMode);
  EXPECT_EQ(MURT[2], 0);
  XFRAC[1] = 0.5;
  XFRAC[2] = 0.1;
  GASELEC = 0;
  GEXCESS(gasPhase, engineMode);
  EXPECT_EQ(MURT[2], 0);
  GASELEC = 3;
  for (const int J : PHRANGE[2].all()) {
    GASCHG[J] = 1;
    XFRAC[J] = 0.5;
  }
  GEXCESS(2, engineMode);
  for (const int J : PHRANGE[2].all()) EXPECT_EQ(MURT[J], 0);
}

// ---- The slopes that a series gathers, by the fractions of its members

constexpr double kStep = 1e-6;

/// What a series is evaluated on, and where it leaves its slopes.
enum class Variables {
  moleFractions,  ///< XFRAC, slopes in XSDX
  siteFractions,  ///< SITEFR, slopes in XSDY
  equivalents,    ///< SITEEQF, slopes in XSDY
};

struct SlopeCase {
  const char* what;
  void (*build)();
  Variables variables;
};

/// A SUBL phase A,B,C,D : X,Y.
void loadFourOnTwo() {
  loadMixture("SUBL", {{"A:X", {1, 0, 0}, ' ', {1, 1}}, {"B:Y", {0, 1, 0}, ' ', {2, 2}}},
              {{"A", "B", "C", "D"}, {"X", "Y"}});
  SITENUM[mixture][1] = 0.4;
  SITENUM[mixture][2] = 0.6;
  setSites(1, {0.35, 0.3, 0.2, 0.15});
  setSites(2, {0.65, 0.35});
}

/// A SUBL phase A,B : X,Y : P,Q.
void loadTwoOnThree() {
  loadMixture("SUBL", {{"A:X:P", {1, 0, 0}, ' ', {1, 1, 1}}, {"B:Y:Q", {0, 1, 0}, ' ', {2, 2, 2}}},
              {{"A", "B"}, {"X", "Y"}, {"P", "Q"}});
  setSites(1, {0.55, 0.45});
  setSites(2, {0.7, 0.3});
  setSites(3, {0.25, 0.75});
}

/// The ionic liquid (C1+2, C2+1, C3+3) (A1-2, A2-1, Va, N1, N2, N3): species 1 to 3, and 4 to 9.
void loadIonicLiquid() {
  loadMixture("SUBI",
              {{"C1:A1", {1, 0, 0}, ' ', {1, 1}},
               {"C2:Va", {0, 1, 0}, ' ', {2, 3}},
               {"C3:N1", {0, 0, 1}, ' ', {3, 4}}},
              {{"C1", "C2", "C3"}, {"A1", "A2", "Va", "N1", "N2", "N3"}});
  VACIDX[mixture] = 3;
  const double cation[] = {2, 1, 3};
  for (const int i : upTo(3)) VALENCE[mixture][1][i] = cation[i - 1];
  VALENCE[mixture][2][1] = 2;
  VALENCE[mixture][2][2] = 1;
  setSites(1, {0.5, 0.3, 0.2});
  setSites(2, {0.25, 0.15, 0.2, 0.15, 0.13, 0.12});
}

/// An equivalent-fraction phase (Na, Mg, K) (Cl, F).
void loadSalt() {
  loadMixture("SUBK", {{"NaCl", {1, 0, 1}, ' ', {1, 1}}, {"MgF2", {0, 1, 1}, ' ', {2, 2}}},
              {{"Na", "Mg", "K"}, {"Cl", "F"}});
  const double y1[] = {0.5, 0.3, 0.2};
  const double y2[] = {0.7, 0.3};
  for (const int i : upTo(3)) SITEEQF[mixture][1][i] = y1[i - 1];
  for (const int i : upTo(2)) SITEEQF[mixture][2][i] = y2[i - 1];
}

/// Pairs AA, AB, BB of the species A and B (groups as given for AB), and BA of the groups 2, 1.
void loadPairs(int firstGroupOfAB, int secondGroupOfAB) {
  loadMixture("QGTS", {{"AA", {1, 0, 0}}, {"AB", {0, 1, 0}}, {"BB", {0, 0, 1}}, {"BA", {1, 1, 0}}});
  const int species[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  const int groups[4][2] = {{1, 1}, {firstGroupOfAB, secondGroupOfAB}, {2, 2}, {2, 1}};
  for (const int J : upTo(4)) {
    SLSPEC[J] = {{species[J - 1][0], species[J - 1][1], 0}};
    SLIDX[J] = {{groups[J - 1][0], groups[J - 1][1]}};
  }
  setFractions({0.3, 0.25, 0.35, 0.1});
}

const SlopeCase kSlopeCases[] = {
    // Mole fractions
    {"RKMP binary of three coefficients",
     [] {
       loadFourConstituents("RKMP");
       putTerm(1, 2, {1, 2, 3}, {1.5, -0.7, 0.4}, TermKind::binary);
       setFractions({0.4, 0.3, 0.2, 0.1});
     },
     Variables::moleFractions},
    {"RKMP ternary of three records",
     [] {
       loadFourConstituents("RKMP");
       putTerm(1, 3, {1, 2, 3, 3}, {1.5, -0.7, 0.4}, TermKind::ternary);
       setFractions({0.4, 0.3, 0.2, 0.1});
     },
     Variables::moleFractions},
    {"RKMP quaternary",
     [] {
       loadFourConstituents("RKMP");
       putTerm(1, 4, {1, 2, 3, 4, 1}, {2.5}, TermKind::reciprocal);
       setFractions({0.4, 0.3, 0.2, 0.1});
     },
     Variables::moleFractions},
    {"HOCH N = 3 and N = 5",
     [] {
       loadFourConstituents("HOCH");
       putTerm(1, 2, {1, 2, 3}, {1.5});
       putTerm(2, 2, {3, 1, 5}, {-0.8});
       setFractions({0.4, 0.3, 0.2, 0.1});
     },
     Variables::moleFractions},
    {"QGTS pair AB of two groups",
     [] {
       loadPairs(1, 2);
       putTerm(1, 2, {1, 2, 2}, {1.5});
       putTerm(2, 2, {2, 3, 1}, {-0.8});  // BB first: AB's group sum is A's
     },
     Variables::moleFractions},
    {"QGTS pair AB of one group",
     [] {
       loadPairs(1, 1);
       putTerm(1, 2, {1, 2, 2}, {1.5});
     },
     Variables::moleFractions},
    // Site fractions of the compound-energy family
    {"A,B:X binary of three coefficients",
     [] {
       loadFourOnTwo();
       putTerm(1, 3, {1, 2, 5, 3}, {1.5, -0.7, 0.4}, TermKind::binary, {{1, 1}, {1, 2}, {2, 1}});
     },
     Variables::siteFractions},
    {"X,Y:A binary",
     [] {
       loadFourOnTwo();
       putTerm(1, 3, {1, 5, 6, 2}, {1.5, -0.7}, TermKind::binary, {{2, 1}, {2, 2}, {1, 1}});
     },
     Variables::siteFractions},
    {"A,B:X:P binary with two spectators",
     [] {
       loadTwoOnThree();
       putTerm(1, 4, {1, 2, 3, 5, 2}, {1.5, -0.7}, TermKind::binary, {{1, 1}, {1, 2}, {2, 1}, {3, 1}});
     },
     Variables::siteFractions},
    {"A,B,C:X ternary of three records",
     [] {
       loadFourOnTwo();
       putTerm(1, 4, {1, 2, 3, 5, 3}, {1.5, -0.7, 0.4}, TermKind::ternary, {{1, 1}, {1, 2}, {1, 3}, {2, 1}});
     },
     Variables::siteFractions},
    {"A,B:X,Y reciprocal of four coefficients",
     [] {
       loadFourOnTwo();
       putTerm(1, 4, {1, 2, 5, 6, 4}, {1.5, -0.7, 0.4, 0.9}, TermKind::reciprocal,
               {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
     },
     Variables::siteFractions},
    {"A,B,C,D:Y quaternary",
     [] {
       loadFourOnTwo();
       putTerm(1, 5, {1, 2, 3, 4, 6, 1}, {2.5}, TermKind::quaternary,
               {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 2}});
     },
     Variables::siteFractions},
    {"A,B series on one sublattice",
     [] {
       loadFourOnTwo();
       putTerm(1, 2, {1, 2, 3}, {1.5, -0.7, 0.4}, TermKind::partial, {{1, 1}, {1, 2}});
     },
     Variables::siteFractions},
    {"A,B,C product on one sublattice",
     [] {
       loadFourOnTwo();
       putTerm(1, 3, {1, 2, 3, 1}, {1.5}, TermKind::partial, {{1, 1}, {1, 2}, {1, 3}});
     },
     Variables::siteFractions},
    {"A:X product",
     [] {
       loadFourOnTwo();
       putTerm(1, 2, {1, 5, 1}, {1.5}, TermKind::partialAcross, {{1, 1}, {2, 1}});
     },
     Variables::siteFractions},
    {"A:X product with a series in the charge groups",
     [] {
       loadFourOnTwo();
       const int groups1[] = {1, 1, 2, 3};
       for (const int i : upTo(4)) SLGROUP[mixture][1][i] = groups1[i - 1];
       SLGROUP[mixture][2][1] = 2;
       SLGROUP[mixture][2][2] = 1;
       putTerm(1, 2, {1, 5, 3}, {1.5, -0.7, 0.4}, TermKind::partialAcross, {{1, 1}, {2, 1}});
     },
     Variables::siteFractions},
    {"a term of two charge groups",
     [] {
       loadFourOnTwo();
       const int groups1[] = {-1, -1, -2, 0};
       for (const int i : upTo(4)) SLGROUP[mixture][1][i] = groups1[i - 1];
       SLGROUP[mixture][2][1] = -2;
       SLGROUP[mixture][2][2] = -1;
       putTerm(1, 2, {-1, -2, 3}, {1.5, -0.7, 0.4}, TermKind::partial);
     },
     Variables::siteFractions},
    // The ionic liquid, by kind; Q = sum of the cation valences times their fractions.
    {"ionic C1,C2:A1",
     [] {
       loadIonicLiquid();
       putTerm(1, 3, {}, {1.5, -0.7}, TermKind::binary, {{1, 1}, {1, 2}, {2, 1}});
     },
     Variables::siteFractions},
    {"ionic C1:A1,A2",
     [] {
       loadIonicLiquid();
       putTerm(1, 3, {}, {1.5, -0.7}, TermKind::binary, {{2, 1}, {2, 2}, {1, 1}});
     },
     Variables::siteFractions},
    {"ionic C1,C2,C3:A1",
     [] {
       loadIonicLiquid();
       putTerm(1, 4, {}, {1.5, -0.7, 0.4}, TermKind::ternary, {{1, 1}, {1, 2}, {1, 3}, {2, 1}});
     },
     Variables::siteFractions},
    {"ionic C1,C2:A1,A2",
     [] {
       loadIonicLiquid();
       putTerm(1, 4, {}, {1.5, -0.7, 0.4}, TermKind::reciprocal, {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
     },
     Variables::siteFractions},
    {"ionic A1,A2,N1,N2:C1 quaternary",
     [] {
       loadIonicLiquid();
       putTerm(1, 5, {}, {2.5}, TermKind::quaternary, {{2, 1}, {2, 2}, {2, 4}, {2, 5}, {1, 1}});
     },
     Variables::siteFractions},
    {"ionic C1,C2:Va",
     [] {
       loadIonicLiquid();
       putTerm(1, 3, {}, {1.5, -0.7}, TermKind::cationBinaryOnVacancy, {{1, 1}, {1, 2}, {2, 3}});
     },
     Variables::siteFractions},
    {"ionic C1,C2,C3:Va",
     [] {
       loadIonicLiquid();
       putTerm(1, 4, {}, {1.5, -0.7, 0.4}, TermKind::cationTernaryOnVacancy,
               {{1, 1}, {1, 2}, {1, 3}, {2, 3}});
     },
     Variables::siteFractions},
    {"ionic C1,C2:N1,Va",
     [] {
       loadIonicLiquid();
       putTerm(1, 4, {}, {1.5, -0.7, 0.4}, TermKind::cationBinaryOnNeutrals,
               {{1, 1}, {1, 2}, {2, 4}, {2, 3}});
     },
     Variables::siteFractions},
    {"ionic C1,C2:N,Va with the neutral numbered as cation 1",
     [] {
       loadIonicLiquid();
       VALENCE[mixture][2][1] = 0;  // A1 as a neutral
       putTerm(1, 4, {}, {1.5, -0.7, 0.4}, TermKind::cationBinaryOnNeutrals,
               {{1, 1}, {1, 2}, {2, 1}, {2, 3}});
     },
     Variables::siteFractions},
    {"ionic C1:Va,N1,N2",
     [] {
       loadIonicLiquid();
       putTerm(1, 4, {}, {1.5, -0.7, 0.4}, TermKind::neutralTernaryVacancy1,
               {{2, 3}, {2, 4}, {2, 5}, {1, 1}});
     },
     Variables::siteFractions},
    {"ionic C1:N1,Va,N2",
     [] {
       loadIonicLiquid();
       putTerm(1, 4, {}, {1.5, -0.7, 0.4}, TermKind::neutralTernaryVacancy2,
               {{2, 4}, {2, 3}, {2, 5}, {1, 1}});
     },
     Variables::siteFractions},
    {"ionic C1:N1,N2,Va",
     [] {
       loadIonicLiquid();
       putTerm(1, 4, {}, {1.5, -0.7, 0.4}, TermKind::neutralTernaryVacancy3,
               {{2, 4}, {2, 5}, {2, 3}, {1, 1}});
     },
     Variables::siteFractions},
    {"ionic C1:N1,N2,N3",
     [] {
       loadIonicLiquid();
       putTerm(1, 4, {}, {1.5, -0.7}, TermKind::neutralTernary, {{2, 4}, {2, 5}, {2, 6}, {1, 1}});
     },
     Variables::siteFractions},
    {"ionic C1:Va,N1",
     [] {
       loadIonicLiquid();
       putTerm(1, 3, {}, {1.5, -0.7}, TermKind::neutralBinaryVacancy1, {{2, 3}, {2, 4}, {1, 1}});
     },
     Variables::siteFractions},
    {"ionic C1:N1,Va",
     [] {
       loadIonicLiquid();
       putTerm(1, 3, {}, {1.5, -0.7}, TermKind::neutralBinaryVacancy2, {{2, 4}, {2, 3}, {1, 1}});
     },
     Variables::siteFractions},
    {"ionic C1:N1,N2",
     [] {
       loadIonicLiquid();
       putTerm(1, 3, {}, {1.5, -0.7}, TermKind::neutralBinary, {{2, 4}, {2, 5}, {1, 1}});
     },
     Variables::siteFractions},
    {"ionic A1,A2 then C1, a term that does not run through the sublattices in order",
     [] {
       loadIonicLiquid();
       putTerm(1, 3, {}, {1.5, -0.7}, TermKind::partial, {{2, 1}, {2, 2}, {1, 1}});
     },
     Variables::siteFractions},
    // Equivalent fractions
    {"Na,Mg:Cl",
     [] {
       loadSalt();
       putTerm(1, 3, {1, 2, 1, 1, 0, 4}, {1.5}, TermKind::partial, {{1, 1}, {1, 2}, {}, {}, {}, {2, 1}});
     },
     Variables::equivalents},
    {"Na,Mg:F with exponents 2 and 1",
     [] {
       loadSalt();
       putTerm(1, 3, {1, 2, 2, 1, 0, 5}, {1.5}, TermKind::partial, {{1, 1}, {1, 2}, {}, {}, {}, {2, 2}});
     },
     Variables::equivalents},
    {"Cl,F:Mg",
     [] {
       loadSalt();
       putTerm(1, 3, {4, 5, 1, 1, 0, 2}, {1.5}, TermKind::partial, {{2, 1}, {2, 2}, {}, {}, {}, {1, 2}});
     },
     Variables::equivalents},
    {"Na,Mg,K:Cl",
     [] {
       loadSalt();
       putTerm(1, 4, {1, 2, 3, 1, 2, 1, 0, 4}, {1.5}, TermKind::partial,
               {{1, 1}, {1, 2}, {1, 3}, {}, {}, {}, {}, {2, 1}});
     },
     Variables::equivalents},
    {"Na,Mg:Cl,F with exponents",
     [] {
       loadSalt();
       putTerm(1, 4, {1, 2, 4, 5, 1, 2, 1, 3}, {1.5}, TermKind::partial, {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
     },
     Variables::equivalents},
};

/// The ionic liquid's Q follows its cations.
void refreshIonicSites() {
  if (PHEXCESS[mixture] != ExcessModel::ionicLiquid) return;
  SITENUM[mixture][2] =
      sumOf(speciesOn(mixture, 1), [](int i) { return VALENCE[mixture][1][i] * SITEFR[mixture][1][i]; });
}

double excessEnergy() {
  refreshIonicSites();
  GEXCESS(mixture, engineMode);
  return XSGINT;
}

TEST(ExcessPotentials, SeriesGatherTheSlopesOfTheirEnergyByTheirFractions) {
  for (const SlopeCase& c : kSlopeCases) {
    SCOPED_TRACE(c.what);
    c.build();
    std::vector<double*> variables;
    std::vector<const double*> slopes;
    if (c.variables == Variables::moleFractions) {
      for (const int J : PHRANGE[mixture].all()) {
        variables.push_back(&XFRAC[J]);
        slopes.push_back(&XSDX[J]);
      }
    } else {
      auto& y = c.variables == Variables::siteFractions ? SITEFR[mixture] : SITEEQF[mixture];
      for (const int s : sublattices(mixture)) {
        for (const int i : speciesOn(mixture, s)) {
          variables.push_back(&y[s][i]);
          slopes.push_back(&XSDY[s][i]);
        }
      }
    }
    const double G = excessEnergy();
    EXPECT_NE(G, 0);
    std::vector<double> gathered(slopes.size());
    for (std::size_t k = 0; k < slopes.size(); ++k) gathered[k] = *slopes[k];
    for (std::size_t k = 0; k < variables.size(); ++k) {
      double& v = *variables[k];
      const double at = v;
      v = at + kStep;
      const double above = excessEnergy();
      v = at - kStep;
      const double below = excessEnergy();
      v = at;
      const double numerical = (above - below) / (2 * kStep);
      EXPECT_NEAR(gathered[k], numerical, 1e-8 * (1 + std::abs(numerical))) << "variable " << k + 1;
    }
  }
}

// ---- The potentials as the slopes of n G

/// A phase of a data-file, the temperature, and how its list of terms is cut for the test.
struct DataCase {
  std::string_view file;
  std::string_view phase;
  double T;
  int lastTerm = 0;  ///< > 0: the list ends behind the term that starts at this slot
};

const DataCase kOnePhasePerFamily[] = {
    {"data/pb-sn.dat", "LIQUID", 600},
    {"tests/data/files/ni-al.dat", "LIQUID", 1900},
    {"tests/data/files/cao-al2o3-sio2-qkto.dat", "LIQUID", 2000},
    {"tests/data/files/ni-al-ordering.dat", "FCC_A1", 1200},
    {"tests/data/files/ni-al-ordering.dat", "FCC_L12", 1200},
    {"tests/data/files/fe-ni-c-sube.dat", "FCC_A1", 1300, 4},  // without the unary term of C
    {"tests/data/files/na-k-cl-subs.dat", "ROCKSALT", 900},
    {"tests/data/files/feo-mgo-sio2-subp.dat", "OLIVINE", 1500},
    {"tests/data/files/na-mg-cl-salt.dat", "LIQUID", 1100},
    {"tests/data/files/na-mg-cl-salt.dat", "HALITE", 900},
    {"tests/data/files/na-k-cl-qusl.dat", "LIQUID", 1100},
    {"tests/data/files/cu-ag-qgts.dat", "LIQUID", 1400},
    {"tests/data/files/ca-si-o-subi.dat", "IONIC_LIQ", 1900},  // one cation: a formula unit per mole
};

/// The amounts that the phase's energy counts: its constituents' weights for the Kohler-Toop model and
/// their equivalents for SUBM, else their moles.
double weightOf(int p, int J) {
  const bool weighted = PHEXCESS[p] == ExcessModel::kohlerToop || MODELCD[p].startsWith("SUBM");
  return weighted ? SPWEIGHT[J] : 1.0;
}

/// The excess potentials and G/RT per mole at the amounts n of the unmarked constituents.
struct Excess {
  std::vector<double> mu;
  double G;
};

/// The ionic liquid's site numbers Q and P, the sites of each end-member C:A (nu_A of C and nu_C of A)
/// and its site weights, as the solution-phase evaluation gives them.
void setIonicSites(int p) {
  const auto sum = [p](int s) {
    return sumOf(speciesOn(p, s), [p, s](int i) { return VALENCE[p][s][i] * SITEFR[p][s][i]; });
  };
  SITENUM[p][2] = sum(1);
  if (VACIDX[p] > 0) VALENCE[p][2][VACIDX[p]] = SITENUM[p][2];
  SITENUM[p][1] = sum(2);
  for (const int J : PHRANGE[p].unmarked()) {
    SLCOEF[J] = {{VALENCE[p][2][SLSPEC[J][2]], VALENCE[p][1][SLSPEC[J][1]]}};
    for (const int s : {1, 2}) SITEWT[J][s] = SLCOEF[J][s] / SITENUM[p][s];
  }
}

Excess excessAt(int p, const std::vector<double>& n) {
  const Range unmarked = PHRANGE[p].unmarked();
  double N = 0;
  for (const double amount : n) N += amount;
  for (const int J : PHRANGE[p].all()) XFRAC[J] = 0;
  for (const int J : unmarked) XFRAC[J] = n[static_cast<std::size_t>(J - unmarked.first)] / N;
  double weighted = 0;
  for (const int J : unmarked) weighted += weightOf(p, J) * XFRAC[J];
  if (MODELCD[p].hasSublattices()) SITEFRAC(p);
  if (PHEXCESS[p] == ExcessModel::ionicLiquid) setIonicSites(p);
  GEXCESS(p, engineMode);
  Excess result{{}, weighted * XSGINT};
  for (const int J : unmarked) result.mu.push_back(MURT[J]);
  return result;
}

/// mu_J = d(N G)/dn_J at a composition of the unmarked constituents, and sum_J x_J mu_J = G.
void expectPotentialsAreSlopesOfTheEnergy(int p) {
  constexpr double h = 1e-5;
  const std::size_t count = static_cast<std::size_t>(PHRANGE[p].unmarked().size());
  std::vector<double> x;
  for (std::size_t k = 0; k < count; ++k) x.push_back(2.0 + static_cast<double>(k % 3));
  double sum = 0;
  for (const double v : x) sum += v;
  for (double& v : x) v /= sum;
  const Excess here = excessAt(p, x);
  EXPECT_NE(here.G, 0);
  double euler = 0;
  for (std::size_t k = 0; k < count; ++k) euler += x[k] * here.mu[k];
  EXPECT_NEAR(euler, here.G, 1e-10 * (1 + std::abs(here.G)));
  for (std::size_t k = 0; k < count; ++k) {
    std::vector<double> up = x;
    std::vector<double> down = x;
    up[k] += h;
    down[k] -= h;
    const double slope = ((1 + h) * excessAt(p, up).G - (1 - h) * excessAt(p, down).G) / (2 * h);
    EXPECT_NEAR(here.mu[k], slope, 1e-7) << "constituent " << k + 1;
  }
}

TEST(ExcessPotentials, ArePartialsOfTheExcessEnergyOfEachFamily) {
  for (const DataCase& c : kOnePhasePerFamily) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.phase);
    loadSystem(c.file);
    setConditions(c.T, 1.0);
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    const int p = phaseNamed(c.phase);
    if (c.lastTerm > 0) XSTERMS[p][c.lastTerm + XSTERMS[p][c.lastTerm].XSCOUNT].XSTYPE = 0;
    expectPotentialsAreSlopesOfTheEnergy(p);
  }
}

/// A QUSL liquid (Na, K, Li)(Cl, Br) whose anions have the valences given, each cation 1.
void loadQuasichemicalSalt(double clValence, double brValence) {
  loadMixture("QUSL",
              {{"NaCl", {1, 0, 1}, ' ', {1, 1}},
               {"KCl", {0, 1, 1}, ' ', {2, 1}},
               {"LiCl", {1, 1, 1}, ' ', {3, 1}},
               {"NaBr", {1, 0, 0}, ' ', {1, 2}},
               {"KBr", {0, 1, 0}, ' ', {2, 2}}},
              {{"Na", "K", "Li"}, {"Cl", "Br"}});
  for (const int i : upTo(3)) VALENCE[mixture][1][i] = 1;
  VALENCE[mixture][2][1] = clValence;
  VALENCE[mixture][2][2] = brValence;
  for (const int J : PHRANGE[mixture].unmarked()) {
    const double anion = VALENCE[mixture][2][SLSPEC[J][2]];
    SLCOEF[J] = {{1 / 1.0, 1 / anion}};
    SPWEIGHT[J] = anion;
  }
  putTerm(1, 2, {1, 2, 1, 1}, {-1.5});             // NaCl-KCl, Li symmetric
  putTerm(2, 2, {1, 4, 2, 1}, {0.8});              // NaCl-NaBr
  putTerm(3, 3, {1, 2, 3, 1, 1, 1}, {2.0});        // NaCl-KCl-LiCl
  putTerm(4, 4, {1, 2, 4, 5, 1, 1, 1, 1}, {0.6});  // the reciprocal product
}

/// A Kohler-Toop liquid whose constituents weigh 1, 2.5, 1.5 and 0.8, in two groups.
void loadWeightedLiquid() {
  loadFourConstituents("QKTO");
  const double weights[] = {1.0, 2.5, 1.5, 0.8};
  const int groups[] = {1, 1, 2, 1};
  for (const int J : upTo(4)) {
    SPWEIGHT[J] = weights[J - 1];
    SLIDX[J][1] = groups[J - 1];
  }
  putTerm(1, 2, {1, 2, 1, 1}, {-1.5});
  putTerm(2, 2, {2, 3, 2, 1}, {0.8});
  putTerm(3, 3, {1, 2, 4, 1, 1, 1}, {2.0});
}

TEST(ExcessPotentials, SmallPhasesOfTheirOwnCountingArePartialsOfTheirEnergy) {
  const std::pair<const char*, void (*)()> kPhases[] = {
      // Each term of n < 4 members that share an anion X is taken per (y*_X)^(n-1).
      {"QUSL with anions of valences 1 and 2", [] { loadQuasichemicalSalt(1, 2); }},
      // The energy counts per mole of weighted amounts.
      {"QKTO with unequal weights", loadWeightedLiquid},
  };
  for (const auto& [what, build] : kPhases) {
    SCOPED_TRACE(what);
    build();
    expectPotentialsAreSlopesOfTheEnergy(mixture);
  }
}

TEST(ExcessPotentials, UnaryTermOfSubeAddsItsComponentMeanPerSite) {
  // fe-ni-c-sube: FCC_A1 (Fe,Ni)1(C,Va)1 ends in the term of C with one record per component Fe, Ni, C.
  loadSystem("tests/data/files/fe-ni-c-sube.dat");
  setConditions(1300, 1.0);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phaseNamed("FCC_A1");
  const Range unmarked = PHRANGE[p].unmarked();
  const std::vector<double> x = {0.4, 0.2, 0.3, 0.1};  // Fe:C, Fe:Va, Ni:C, Ni:Va
  const auto evaluate = [&] {
    for (const int J : unmarked) XFRAC[J] = x[static_cast<std::size_t>(J - unmarked.first)];
    SITEFRAC(p);
    GEXCESS(p, engineMode);
    std::vector<double> mu;
    for (const int J : unmarked) mu.push_back(MURT[J]);
    return mu;
  };
  const std::vector<double> with = evaluate();
  // The component fractions of the fractions that the evaluation left.
  PerComponent<double> amounts{};
  for (const int J : PHRANGE[p].all()) {
    for (const int c : components()) amounts[c] += XFRAC[J] * STOICH0[J][c];
  }
  const double total = amounts[1] + amounts[2] + amounts[3];
  const int m = 5;  // the unary term
  ASSERT_EQ(XSTERMS[p][m].order(), 1);
  const double mean =
      (amounts[1] * XSVAL[p][m] + amounts[2] * XSVAL[p][m + 1] + amounts[3] * XSVAL[p][m + 2]) / total;
  EXPECT_NE(mean, 0);
  XSTERMS[p][m].XSTYPE = 0;
  const std::vector<double> without = evaluate();
  for (const int J : unmarked) {
    const std::size_t k = static_cast<std::size_t>(J - unmarked.first);
    const double expected = SLSPEC[J][2] == 1 ? SITENUM[p][2] * mean : 0.0;  // species 1 of sublattice 2 is C
    EXPECT_NEAR(with[k] - without[k], expected, 1e-12) << SPNAME[J].name();
  }
}

TEST(ExcessPotentials, MagneticTermComesOnlyWithTheModesOfTheEngine) {
  // The liquid of the small system with the flag M, against the same without it.
  for (const SolutionMode mode : {SolutionMode::withoutIdeal, SolutionMode::withIdeal}) {
    std::vector<double> potentials[2];
    for (const std::string_view code : {"RKMP", "RKMPM"}) {
      loadLiquid(code);
      putTerm(1, 2, {1, 2, 2}, {1.5, -0.5}, TermKind::binary);
      setFractions({0.3, 0.7, 0});
      GEXCESS(mixture, mode);
      for (const int J : PHRANGE[mixture].all()) potentials[code == "RKMPM"].push_back(MURT[J]);
    }
    EXPECT_EQ(potentials[0], potentials[1]);
  }
}

}  // namespace
}  // namespace phasica::test
