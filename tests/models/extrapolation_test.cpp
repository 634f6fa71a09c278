// The general excess term: its slopes against difference quotients of its value, the binary variables of
// Kohler, Muggianu and Toop against their closed forms, and the search of the ternary records.
#include "models/solutions/extrapolation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "models/excess_work.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

/// A term as XSTERM receives it: members as constituents, their exponents, its value over RT.
struct Term {
  TermUse use;
  std::vector<int> members;
  std::vector<int> exponents;
  double V;
};

/// The phase that a term is evaluated in: constituents first..first + x.size() - 1 with their fractions
/// and groups, and its ternary records.
struct Mixture {
  int phase;
  int first;
  std::vector<double> x;
  std::vector<int> groups;
  std::vector<TernaryRecord> records;
};

struct Evaluation {
  double G;
  std::vector<double> slopes;  ///< by the constituents of the mixture, in order
};

int lastOf(const Mixture& mixture) { return mixture.first + static_cast<int>(mixture.x.size()) - 1; }

/// Lays the phase and the term into the records as the callers do, with the integral and the slopes
/// cleared (or set to `start`), and evaluates the term.
Evaluation evaluate(const Mixture& mixture, const Term& term, double start = 0) {
  const int p = mixture.phase;
  const int last = lastOf(mixture);
  PHRANGE[p].first = mixture.first;
  TERNARY[p].clear();
  for (const TernaryRecord& record : mixture.records) TERNARY[p].add(record);
  const int n = static_cast<int>(term.members.size());
  XSTERMS[p][1] = {};
  XSTERMS[p][1].XSTYPE = n;
  XSTERMS[p][1].XSCOUNT = 1;
  XSVAL[p][1] = term.V;
  for (const int r : upTo(n)) {
    TRMMEM[r] = term.members[r - 1];
    XSTERMS[p][1].XSIDX[r] = term.members[r - 1] - mixture.first + 1;
    XSTERMS[p][1].XSIDX[n + r] = term.exponents[r - 1];
  }
  for (const int c : Range{mixture.first, last}) {
    GEXWORK[c] = mixture.x[c - mixture.first];
    XSGRP[c] = mixture.groups[c - mixture.first];
    XSDX[c] = start;
  }
  for (const int member : term.members) XSEFF[member] = GEXWORK[member];
  XSGINT = start;
  XSTERM(p, 1, last, n, term.use);
  Evaluation result{XSGINT, {}};
  for (const int c : Range{mixture.first, last}) result.slopes.push_back(XSDX[c]);
  return result;
}

/// dG/dx of each constituent by central differences, the fractions taken as independent variables.
std::vector<double> differenceQuotients(Mixture mixture, const Term& term) {
  constexpr double h = 1e-6;
  std::vector<double> slopes;
  for (double& x : mixture.x) {
    const double x0 = x;
    x = x0 + h;
    const double above = evaluate(mixture, term).G;
    x = x0 - h;
    const double below = evaluate(mixture, term).G;
    x = x0;
    slopes.push_back((above - below) / (2 * h));
  }
  return slopes;
}

/// A ternary record of the constituents a < b < c with the methods of its binaries a-b, a-c and b-c;
/// a Toop binary lumps the third constituent with the member in `toop`.
TernaryRecord ternary(int a, int b, int c, std::array<Extrapolation, 3> methods,
                      std::array<int, 3> toop = {}) {
  TernaryRecord record{};
  record.TERNIDX = {a, b, c};
  record.TERNMEM = record.TERNIDX;
  const std::array<int, 3> sums{a + b, a + c, b + c};
  for (const int q : upTo(3)) {
    record.binary[q] = {.TERNMETH = methods[q - 1], .TERNPAIR = sums[q - 1], .TERNASYM = toop[q - 1]};
  }
  return record;
}

constexpr Extrapolation K = Extrapolation::kohler;
constexpr Extrapolation M = Extrapolation::muggianu;
constexpr Extrapolation T = Extrapolation::toop;

/// Five constituents, numbered 3 to 7, of a phase that is not the first.
Mixture fiveConstituents(std::vector<int> groups, std::vector<TernaryRecord> records = {}) {
  return {.phase = 2,
          .first = 3,
          .x = {0.30, 0.22, 0.18, 0.17, 0.13},
          .groups = std::move(groups),
          .records = std::move(records)};
}

struct SlopeCase {
  std::string_view form;
  Mixture mixture;
  Term term;
};

const SlopeCase kSlopeCases[] = {
    {"product of four members",
     fiveConstituents({0, 0, 0, 0, 0}),
     {TermUse::equivalentProduct, {3, 4, 5, 6}, {1, 2, 1, 1}, 60.0}},
    {"power product of three",
     fiveConstituents({0, 0, 0, 0, 0}),
     {TermUse::weighted, {3, 5, 7}, {2, 1, 3}, -40.0}},
    {"power product of three, as QUSL",
     fiveConstituents({0, 0, 0, 0, 0}),
     {TermUse::equivalentProduct, {4, 5, 6}, {1, 3, 2}, 20.0}},
    {"power product of one", fiveConstituents({0, 0, 0, 0, 0}), {TermUse::equivalentBinary, {4}, {3}, 0.8}},
    {"binary, Muggianu thirds", fiveConstituents({0, 0, 0, 0, 0}), {TermUse::weighted, {3, 4}, {2, 3}, -2.4}},
    {"binary, Kohler thirds", fiveConstituents({1, 1, 2, 2, 3}), {TermUse::weighted, {3, 4}, {2, 3}, -2.4}},
    {"binary, Toop thirds", fiveConstituents({1, 2, 2, 1, 3}), {TermUse::weighted, {3, 4}, {3, 2}, 1.9}},
    {"binary, every kind of third",
     fiveConstituents({1, 2, 0, 2, -1}),
     {TermUse::weighted, {3, 4}, {1, 4}, 1.1}},
    {"binary, thirds by records",
     fiveConstituents({0, 0, 0, 0, 0}, {ternary(3, 4, 5, {T, M, M}, {3, 0, 0}), ternary(3, 4, 6, {K, M, M}),
                                        ternary(3, 4, 7, {T, K, K}, {4, 0, 0})}),
     {TermUse::weighted, {3, 4}, {3, 2}, -1.5}},
    {"binary of equivalent fractions",
     fiveConstituents({1, 2, 2, 1, 0}),
     {TermUse::equivalentBinary, {3, 4}, {2, 2}, 0.7}},
    {"binary of QUSL", fiveConstituents({1, 2, 0, 1, -1}), {TermUse::equivalentProduct, {3, 4}, {1, 2}, 0.9}},
    {"pair binary", fiveConstituents({1, 2, 2, 1, 0}), {TermUse::pairs, {3, 4}, {2, 1}, -3.2}},
    {"pair ternary, k lumped with j",
     fiveConstituents({1, 2, 2, 1, 0}),
     {TermUse::pairs, {3, 4, 5}, {1, 2, 3}, 2.2}},
    {"pair ternary, k lumped with i",
     fiveConstituents({1, 2, 1, 2, 0}),
     {TermUse::pairs, {3, 4, 5}, {2, 1, 2}, -1.4}},
    {"pair ternary, k symmetric",
     fiveConstituents({1, 2, 0, 1, 3}),
     {TermUse::pairs, {3, 4, 5}, {1, 1, 3}, 1.6}},
    {"pair ternary, k left out",
     fiveConstituents({1, 2, 3, 1, 0}),
     {TermUse::pairs, {3, 4, 5}, {2, 3, 2}, -9.0}},
    {"pair ternary, Toop record",
     fiveConstituents({0, 0, 0, 0, 0},
                      {ternary(3, 4, 5, {T, T, K}, {4, 5, 0}), ternary(3, 4, 6, {T, M, M}, {4, 0, 0})}),
     {TermUse::pairs, {3, 4, 5}, {1, 2, 3}, 2.6}},
    {"pair ternary, Kohler record",
     fiveConstituents({1, 2, 2, 1, 0}, {ternary(3, 4, 5, {K, M, M})}),
     {TermUse::pairs, {3, 4, 5}, {2, 2, 2}, -1.2}},
};

TEST(GeneralExcessTerm, SlopesAreTheDerivativesOfTheValue) {
  for (const auto& [form, mixture, term] : kSlopeCases) {
    SCOPED_TRACE(form);
    const Evaluation at = evaluate(mixture, term);
    ASSERT_GT(std::abs(at.G), 1e-3);
    const std::vector<double> expected = differenceQuotients(mixture, term);
    for (std::size_t c = 0; c < expected.size(); ++c) {
      EXPECT_NEAR(at.slopes[c], expected[c], 1e-8) << "constituent " << mixture.first + c;
    }
  }
}

TEST(GeneralExcessTerm, PairTermsAreOfDegreeZeroInTheFractions) {
  // The pair model takes the slopes as they are for its potentials, so that sum x dG/dx must vanish.
  for (const auto& [form, mixture, term] : kSlopeCases) {
    if (term.use != TermUse::pairs) continue;
    SCOPED_TRACE(form);
    const Evaluation at = evaluate(mixture, term);
    double sum = 0;
    for (std::size_t c = 0; c < at.slopes.size(); ++c) sum += mixture.x[c] * at.slopes[c];
    EXPECT_NEAR(sum, 0.0, 1e-12);
  }
}

TEST(GeneralExcessTerm, AbsentConstituentGetsTheLimitOfItsSlope) {
  // Constituent 6 is absent; its slope at 0 must be the one it tends to as its fraction vanishes.
  const SlopeCase kAbsent[] = {
      {"symmetric", fiveConstituents({0, 0, 0, 0, 0}), {TermUse::weighted, {3, 4}, {2, 3}, -2.4}},
      {"lumped", fiveConstituents({1, 2, 0, 1, 0}), {TermUse::weighted, {3, 4}, {3, 1}, 1.9}},
      {"by a record",
       fiveConstituents({0, 0, 0, 0, 0}, {ternary(3, 4, 6, {T, M, M}, {4, 0, 0})}),
       {TermUse::weighted, {3, 4}, {1, 3}, 1.3}},
      {"outside a symmetric pair ternary",
       fiveConstituents({1, 2, 0, 3, 0}),
       {TermUse::pairs, {3, 4, 5}, {1, 1, 3}, 1.6}},
  };
  for (auto [what, mixture, term] : kAbsent) {
    SCOPED_TRACE(what);
    mixture.x[3] = 1e-10;
    const double nearZero = evaluate(mixture, term).slopes[3];
    mixture.x[3] = 0;
    const double atZero = evaluate(mixture, term).slopes[3];
    EXPECT_GT(std::abs(nearZero), 1e-3);
    EXPECT_NEAR(atZero, nearZero, 1e-8);
  }
}

// ---- On the liquid of the CaO-Al2O3-SiO2 file: SiO2, CaO and Al2O3 (groups 1, 2, 2), with one ternary
// record: SiO2-CaO lumps Al2O3 with CaO, SiO2-Al2O3 lumps CaO with Al2O3, CaO-Al2O3 leaves SiO2 out.

int liquidPhase() { return phaseNamed("LIQUID"); }

/// The slag's records as read: the evaluations below replace the phase's records by the mixture's.
std::vector<TernaryRecord> slagRecords;

void loadSlag() {
  loadSystem("tests/data/files/cao-al2o3-sio2-qkto.dat");
  slagRecords.assign(TERNARY[liquidPhase()].begin(), TERNARY[liquidPhase()].end());
}

/// The slag's three constituents in use at fractions x, with groups g (those of the file when empty),
/// with its record or without.
Mixture slag(std::vector<double> x, std::vector<int> g, bool withRecord) {
  const int p = liquidPhase();
  const int first = PHRANGE[p].first;
  if (g.empty()) g = {SLIDX[first][1], SLIDX[first + 1][1], SLIDX[first + 2][1]};
  return {.phase = p,
          .first = first,
          .x = std::move(x),
          .groups = g,
          .records = withRecord ? slagRecords : std::vector<TernaryRecord>{}};
}

TEST(GeneralExcessTerm, TheFileGivesTheSlagItsGroupsAndRecord) {
  loadSlag();
  const int p = liquidPhase();
  const int F = PHRANGE[p].first;
  EXPECT_EQ(PHRANGE[p].lastUnmarked, F + 2);
  EXPECT_EQ((std::vector<int>{SLIDX[F][1], SLIDX[F + 1][1], SLIDX[F + 2][1]}), (std::vector<int>{1, 2, 2}));
  ASSERT_EQ(TERNARY[p].size(), 1);
  const TernaryRecord& record = TERNARY[p][1];
  EXPECT_EQ(record.binary[1].TERNMETH, Extrapolation::toop);
  EXPECT_EQ(record.binary[1].TERNASYM, F + 1);
  EXPECT_EQ(record.binary[2].TERNMETH, Extrapolation::toop);
  EXPECT_EQ(record.binary[2].TERNASYM, F + 2);
  EXPECT_EQ(record.binary[3].TERNMETH, Extrapolation::kohler);
}

/// A binary term i-j with exponents 2 and 1, G = V x_i x_j u_i, and the third constituent c: u_i by
/// its closed form, and how XSASSIGN files c (i, j, c itself, or 0).
struct BinaryVariableCase {
  std::string_view what;
  std::vector<int> groups;  ///< empty: the file's
  bool withRecord;
  int i, j, c;  ///< within the slag: 1 SiO2, 2 CaO, 3 Al2O3
  double (*ui)(double xi, double xj, double xc);
  int assignedTo;  ///< 0, or 1 for i, 2 for j, 3 for c
};

const BinaryVariableCase kBinaryVariables[] = {
    {"Muggianu: groups 0",
     {0, 0, 0},
     false,
     1,
     2,
     3,
     [](double xi, double xj, double) { return xi + (1 - xi - xj) / 2; },
     3},
    {"Muggianu: one member of group 0",
     {0, 2, 3},
     false,
     1,
     2,
     3,
     [](double xi, double xj, double) { return xi + (1 - xi - xj) / 2; },
     3},
    {"Kohler: members of one group",
     {1, 2, 2},
     false,
     2,
     3,
     1,
     [](double xi, double xj, double) { return xi / (xi + xj); },
     0},
    {"Kohler: a third of a group of neither",
     {1, 2, 3},
     false,
     1,
     2,
     3,
     [](double xi, double xj, double) { return xi / (xi + xj); },
     0},
    {"Kohler: a member of group -1",
     {-1, 0, 0},
     false,
     1,
     2,
     3,
     [](double xi, double xj, double) { return xi / (xi + xj); },
     0},
    {"Kohler: a third of group -1",
     {0, 0, -1},
     false,
     1,
     2,
     3,
     [](double xi, double xj, double) { return xi / (xi + xj); },
     0},
    {"Toop: groups of the file, lumped with j",
     {},
     false,
     1,
     2,
     3,
     [](double xi, double xj, double xc) { return xi / (xi + xj + xc); },
     2},
    {"Toop: groups of the file, lumped with i",
     {},
     false,
     2,
     1,
     3,
     [](double xi, double xj, double xc) { return (xi + xc) / (xi + xj + xc); },
     1},
    {"Toop by the record, over groups 0",
     {0, 0, 0},
     true,
     1,
     2,
     3,
     [](double xi, double xj, double xc) { return xi / (xi + xj + xc); },
     2},
    {"Toop by the record, members exchanged",
     {0, 0, 0},
     true,
     3,
     1,
     2,
     [](double xi, double xj, double xc) { return (xi + xc) / (xi + xj + xc); },
     1},
    {"Kohler by the record, over groups 0",
     {0, 0, 0},
     true,
     3,
     2,
     1,
     [](double xi, double xj, double) { return xi / (xi + xj); },
     0},
};

TEST(GeneralExcessTerm, BinaryVariablesHaveTheirClosedForms) {
  loadSlag();
  const std::vector<double> x{0.45, 0.35, 0.20};
  for (const auto& [what, groups, withRecord, i, j, c, ui, assignedTo] : kBinaryVariables) {
    SCOPED_TRACE(what);
    const Mixture mixture = slag(x, groups, withRecord);
    const int F = mixture.first;
    const double V = -2.5;
    const double G = evaluate(mixture, {TermUse::weighted, {F + i - 1, F + j - 1}, {2, 1}, V}).G;
    const double xi = x[i - 1];
    const double xj = x[j - 1];
    EXPECT_NEAR(G, V * xi * xj * ui(xi, xj, x[c - 1]), 1e-14);
    const int expected[] = {0, F + i - 1, F + j - 1, F + c - 1};
    EXPECT_EQ(XSASSIGN[F + c - 1], expected[assignedTo]);
  }
}

TEST(GeneralExcessTerm, PairTermsHaveTheirClosedForms) {
  // T = V u_i^a u_j^b / 2; a ternary term i-j-k multiplies it by (w/E)^(c-1) x_k/E: with k lumped with
  // A, E = x_A + x_k and w = x_k; otherwise E = 1 and w = 1 - x_i - x_j.
  loadSlag();
  const std::vector<double> x{0.45, 0.35, 0.20};
  const double V = 1.7;
  struct PairCase {
    std::string_view what;
    std::vector<int> groups;
    std::vector<int> exponents;
    double expected;
  };
  const double uKohler = x[0] / (x[0] + x[1]);
  const double uToop = x[0];  // SiO2 against CaO + Al2O3: x_1/1
  const PairCase kCases[] = {
      {"binary, Kohler", {1, 1, 2}, {2, 3}, 0.5 * V * std::pow(uKohler, 2) * std::pow(1 - uKohler, 3)},
      {"binary, Toop", {}, {3, 1}, 0.5 * V * std::pow(uToop, 3) * (1 - uToop)},
      {"ternary, Toop",
       {},
       {2, 1, 3},
       0.5 * V * std::pow(uToop, 2) * (1 - uToop) * std::pow(x[2] / (x[1] + x[2]), 2) * x[2] / (x[1] + x[2])},
      {"ternary, symmetric",
       {0, 0, 0},
       {1, 2, 3},
       0.5 * V * (x[0] + x[2] / 2) * std::pow(x[1] + x[2] / 2, 2) * std::pow(x[2], 2) * x[2]},
      {"ternary, Kohler", {1, 1, 2}, {2, 1, 2}, 0.5 * V * std::pow(uKohler, 2) * (1 - uKohler) * x[2] * x[2]},
  };
  for (const auto& [what, groups, exponents, expected] : kCases) {
    SCOPED_TRACE(what);
    const Mixture mixture = slag(x, groups, false);
    const int F = mixture.first;
    std::vector<int> members{F, F + 1, F + 2};
    members.resize(exponents.size());
    EXPECT_NEAR(evaluate(mixture, {TermUse::pairs, members, exponents, V}).G, expected, 1e-14);
  }
}

TEST(GeneralExcessTerm, ProductTermsHaveTheirClosedFormsAndTheFourMemberOneReplaces) {
  // x = 0.30, 0.22, 0.18, 0.17 for constituents 3 to 6; the integral and the slopes start at 5.
  const double x3 = 0.30, x4 = 0.22, x5 = 0.18, x6 = 0.17;
  const double S = x3 + x4 + x5;
  const double reciprocal = 2.0 * x3 * x4 * x4 * x5 * x6;
  const double plain = 2.0 * x3 * x4 * x5;
  const double scaled = 2.0 * x3 * x3 * x4 * x5 / S;
  struct ProductCase {
    std::string_view what;
    Term term;
    double G;       ///< the integral afterwards
    double slope3;  ///< the slope of constituent 3 afterwards
  };
  const ProductCase kCases[] = {
      {"four members replace",
       {TermUse::equivalentProduct, {3, 4, 5, 6}, {1, 2, 1, 1}, 2.0},
       reciprocal,
       reciprocal / x3},
      {"unit exponents: the plain product",
       {TermUse::weighted, {3, 4, 5}, {1, 1, 1}, 2.0},
       5 + plain,
       5 + 2.0 * x4 * x5},
      {"over the members' sum",
       {TermUse::weighted, {3, 4, 5}, {2, 1, 1}, 2.0},
       5 + scaled,
       5 + 2 * scaled / x3 - scaled / S},
      {"four members of QKTO add",
       {TermUse::weighted, {3, 4, 5, 6}, {1, 1, 1, 1}, 2.0},
       5 + plain * x6,
       5 + plain * x6 / x3},
  };
  for (const auto& [what, term, G, slope3] : kCases) {
    SCOPED_TRACE(what);
    const Evaluation at = evaluate(fiveConstituents({0, 0, 0, 0, 0}), term, 5.0);
    EXPECT_NEAR(at.G, G, 1e-14);
    EXPECT_NEAR(at.slopes[0], slope3, 1e-13);
    EXPECT_EQ(at.slopes[4], 5.0);  // constituent 7 is no member
  }
}

TEST(GeneralExcessTerm, UnderflowingTermChangesNothing) {
  // Members at 1e-30 raised to high powers: the value's logarithm is below ln 1e-75.
  Mixture mixture = fiveConstituents({1, 2, 2, 1, 0});
  mixture.x = {1e-30, 1e-30, 0.4, 0.3, 0.3};
  const Term kTerms[] = {
      {TermUse::equivalentProduct, {3, 4, 5, 6}, {2, 2, 1, 1}, 1.0},
      {TermUse::weighted, {3, 4, 5}, {2, 2, 1}, 1.0},
      {TermUse::pairs, {5, 6, 7}, {40, 40, 300}, 1.0},
  };
  for (const Term& term : kTerms) {
    const Evaluation at = evaluate(mixture, term, 5.0);
    EXPECT_EQ(at.G, 5.0);
    EXPECT_EQ(at.slopes, std::vector<double>(5, 5.0));
  }
}

TEST(GeneralExcessTerm, TernaryLookupFindsATripleInAnyOrder) {
  loadSlag();
  const int p = liquidPhase();
  const int F = PHRANGE[p].first;
  struct LookupCase {
    int i, j, k;   ///< within the slag; 4 is the marked CaSiO3
    int position;  ///< of the binary i-j in the record
  };
  const LookupCase kCases[] = {
      {1, 2, 3, 1}, {2, 1, 3, 1}, {1, 3, 2, 2}, {3, 1, 2, 2}, {2, 3, 1, 3},
      {3, 2, 1, 3}, {1, 2, 4, 0}, {4, 2, 3, 0}, {1, 1, 3, 0},
  };
  for (const auto& [i, j, k, position] : kCases) {
    SCOPED_TRACE(testing::Message() << i << " " << j << " " << k);
    const TernaryMatch found = TERNLOOK(p, F + i - 1, F + j - 1, F + k - 1);
    EXPECT_EQ(found.position, position);
    EXPECT_EQ(found.record, 1);  // the record, or the number of records when none holds the triple
  }
  // A record that holds the triple but not the binary's sum.
  TERNARY[p][1].binary[3].TERNPAIR = 0;
  EXPECT_EQ(TERNLOOK(p, F + 2, F + 1, F).position, 4);
}

TEST(GeneralExcessTerm, RecordThatCannotApplyLeavesTheChoiceToTheGroups) {
  // With groups 0 a third constituent enters symmetrically where the record would leave it out of
  // CaO-Al2O3, or lump Al2O3 with CaO in SiO2-CaO; here it names the marked CaSiO3 instead.
  loadSlag();
  const int F = PHRANGE[liquidPhase()].first;
  const std::vector<TernaryRecord> asRead = slagRecords;
  struct Unusable {
    std::string_view what;
    void (*spoil)(TernaryRecord& record, int F);
    int i, j, c;  ///< within the slag
  };
  const Unusable kCases[] = {
      {"no binary with the members' sum", [](TernaryRecord& record, int) { record.binary[3].TERNPAIR = 0; },
       2, 3, 1},
      {"a Toop member outside the binary",
       [](TernaryRecord& record, int F) { record.binary[1].TERNASYM = F + 3; }, 1, 2, 3},
  };
  for (const auto& [what, spoil, i, j, c] : kCases) {
    SCOPED_TRACE(what);
    slagRecords = asRead;
    spoil(slagRecords[0], F);
    evaluate(slag({0.45, 0.35, 0.20}, {0, 0, 0}, true),
             {TermUse::weighted, {F + i - 1, F + j - 1}, {1, 1}, 1.0});
    EXPECT_EQ(XSASSIGN[F + c - 1], F + c - 1);
  }
  slagRecords = asRead;
}

}  // namespace
}  // namespace phasica::test
