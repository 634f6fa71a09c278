// The term kernels against closed forms of their terms, and their slopes against the numerical
// derivatives of their values, every member fraction taken as an independent variable.
#include "models/solutions/term_kernels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/numeric.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica::test {
namespace {

constexpr double step = 1e-6;

/// Central difference of f at x, by element i.
template <class F, int N>
double slopeOf(F f, Array<double, N> x, int i) {
  const double at = x[i];
  x[i] = at + step;
  const double up = f(x);
  x[i] = at - step;
  const double down = f(x);
  return (up - down) / (2 * step);
}

void expectSlope(double slope, double numerical) {
  EXPECT_NEAR(slope, numerical, 1e-8 * (1 + std::abs(numerical)));
}

/// Every cell that a kernel may write.
struct Cells {
  double G, Q, integral;
  Array<double, 3> D;
  PerSpecies<double> excess, curie, moment;

  static Cells now() { return {TRMG, TRMQ, XSGINT, TRMD, XSDY, TCDY, BETADY}; }
  bool operator==(const Cells&) const = default;

  PerSpecies<double>& table(SlopeTable t) {
    switch (t) {
      case SlopeTable::curieTemperature: return curie;
      case SlopeTable::magneticMoment: return moment;
      case SlopeTable::excess: break;
    }
    return excess;
  }
};

/// Distinct values in every cell, so that a write shows and an addition can be taken off again.
void markCells() {
  TRMG = 41;
  TRMQ = 42;
  XSGINT = 43;
  TRMD = {44, 45, 46};
  for (const int L : upTo(maxSublattices)) {
    for (const int s : upTo(maxConstituents)) {
      XSDY[L][s] = 100 * L + s;
      TCDY[L][s] = 200 * L + s;
      BETADY[L][s] = 300 * L + s;
    }
  }
}

// ---- On mole fractions

enum class OnMoleFractions { binary, ternary, quaternary };

struct MoleFractionCase {
  const char* name;
  OnMoleFractions kernel;
  Array<double, 4> x;
  Array<double, 4> L;  ///< the Redlich-Kister coefficients L0.., the ternary's three, the quaternary's one
  int count;           ///< of the Redlich-Kister coefficients
  double G;            ///< closed form; 0 when the term is skipped
};

constexpr int firstSlot = 5;  // not the first, so that an offset slip shows

const MoleFractionCase moleFractionCases[] = {
    {"binary, L0 alone: G = xa xb L0", OnMoleFractions::binary, {0.3, 0.5}, {2.5}, 1, 0.3 * 0.5 * 2.5},
    {"binary, three coefficients",
     OnMoleFractions::binary,
     {0.6, 0.25},
     {1.2, -0.7, 0.4},
     3,
     0.6 * 0.25 * (1.2 - 0.7 * 0.35 + 0.4 * 0.35 * 0.35)},
    {"binary, xa = xb: only L0 in G, L1 in the slopes",
     OnMoleFractions::binary,
     {0.4, 0.4},
     {1.5, 3, -2, 7},
     4,
     0.4 * 0.4 * 1.5},
    {"ternary, Muggianu weights",
     OnMoleFractions::ternary,
     {0.2, 0.3, 0.1},
     {3, -1, 2},
     0,
     0.2 * 0.3 * 0.1 * (3 * (0.2 + 0.4 / 3) - (0.3 + 0.4 / 3) + 2 * (0.1 + 0.4 / 3))},
    {"ternary, x sum 1: Lambda = sum x L",
     OnMoleFractions::ternary,
     {0.2, 0.3, 0.5},
     {3, -1, 2},
     0,
     0.2 * 0.3 * 0.5 * (0.2 * 3 - 0.3 * 1 + 0.5 * 2)},
    {"ternary, equal L",
     OnMoleFractions::ternary,
     {0.2, 0.3, 0.1},
     {1.7, 1.7, 1.7},
     0,
     0.2 * 0.3 * 0.1 * 1.7},
    {"quaternary", OnMoleFractions::quaternary, {0.1, 0.2, 0.3, 0.15}, {-4}, 0, 0.1 * 0.2 * 0.3 * 0.15 * -4},
    {"binary, product 1e-80: skipped", OnMoleFractions::binary, {1e-40, 1e-40}, {2.5, 1}, 2, 0},
    {"ternary, fractions 1e-30: skipped", OnMoleFractions::ternary, {1e-30, 1e-30, 1e-30}, {3, -1, 2}, 0, 0},
    {"quaternary, product 2.5e-81: skipped",
     OnMoleFractions::quaternary,
     {0.5, 0.5, 1e-40, 1e-40},
     {-4},
     0,
     0},
};

bool evaluate(const MoleFractionCase& c, const Array<double, 4>& x) {
  Array<double, maxExcessSlots> slots{};
  for (const int v : upTo(4)) slots[firstSlot + v - 1] = c.L[v];
  switch (c.kernel) {
    case OnMoleFractions::binary: return RKBIN(x[1], x[2], slots, firstSlot, c.count);
    case OnMoleFractions::ternary: return TERNMUG(x[1], x[2], x[3], c.L[1], c.L[2], c.L[3]);
    case OnMoleFractions::quaternary: return QUATERN(x[1], x[2], x[3], x[4], c.L[1]);
  }
  return false;
}

TEST(TermKernels, MoleFractionTermsMatchTheirClosedFormsAndSlopes) {
  for (const auto& c : moleFractionCases) {
    SCOPED_TRACE(c.name);
    markCells();
    const Cells before = Cells::now();
    const bool evaluated = evaluate(c, c.x);
    if (c.G == 0) {
      EXPECT_FALSE(evaluated);
      EXPECT_TRUE(Cells::now() == before) << "a skipped term wrote a cell";
      continue;
    }
    ASSERT_TRUE(evaluated);
    EXPECT_NEAR(TRMG, c.G, 1e-14);
    const Array<double, 4> slopes = {TRMD[1], TRMD[2], TRMD[3], TRMQ};
    const auto value = [&](const Array<double, 4>& x) { return evaluate(c, x) ? TRMG : 0.0; };
    const int members = static_cast<int>(c.kernel) + 2;
    for (const int i : upTo(members)) expectSlope(slopes[i], slopeOf(value, c.x, i));
    if (c.kernel != OnMoleFractions::quaternary) {
      EXPECT_EQ(TRMQ, before.Q);
    }
    if (c.kernel == OnMoleFractions::binary) {
      EXPECT_EQ(TRMD[3], before.D[3]);
    }
  }
}

// ---- A ternary on one sublattice

struct TernaryCase {
  const char* name;
  VacancyFactor factor;
  SlopeTable target;
  Array<double, 4> y;  ///< the three members, then the vacancy
  Array<double, 3> L;
};

const TernaryCase ternaryCases[] = {
    {"fractions as weights", VacancyFactor::none, SlopeTable::excess, {0.3, 0.25, 0.2, 0.6}, {2, -1, 0.5}},
    {"into the Tc table",
     VacancyFactor::none,
     SlopeTable::curieTemperature,
     {0.3, 0.25, 0.2},
     {700, -300, 150}},
    {"into the beta table",
     VacancyFactor::none,
     SlopeTable::magneticMoment,
     {0.3, 0.25, 0.2},
     {1.1, 0.4, -0.6}},
    {"vacancy scales all", VacancyFactor::all, SlopeTable::excess, {0.3, 0.25, 0.2, 0.6}, {2, -1, 0.5}},
    {"vacancy scales the first two",
     VacancyFactor::firstTwo,
     SlopeTable::excess,
     {0.3, 0.25, 0.2, 0.6},
     {2, -1, 0.5}},
    {"vacancy scales the first",
     VacancyFactor::first,
     SlopeTable::excess,
     {0.3, 0.25, 0.2, 0.6},
     {2, -1, 0.5}},
    {"vacancy scales the second",
     VacancyFactor::second,
     SlopeTable::excess,
     {0.3, 0.25, 0.2, 0.6},
     {2, -1, 0.5}},
    {"vacancy scales the third",
     VacancyFactor::third,
     SlopeTable::excess,
     {0.3, 0.25, 0.2, 0.6},
     {2, -1, 0.5}},
    {"equal L: any weights", VacancyFactor::all, SlopeTable::excess, {0.3, 0.25, 0.2, 0.05}, {1.3, 1.3, 1.3}},
    {"product 1e-90: skipped",
     VacancyFactor::all,
     SlopeTable::excess,
     {1e-30, 1e-30, 1e-30, 0.5},
     {2, -1, 0.5}},
};

constexpr int ternarySublattice = 2;
constexpr Array<int, 3> ternarySpecies = {4, 1, 6};
constexpr double otherSpectators = 0.8;

/// How many members the vacancy scales.
int scaled(VacancyFactor factor) {
  switch (factor) {
    case VacancyFactor::none: return 0;
    case VacancyFactor::all: return 3;
    case VacancyFactor::firstTwo: return 2;
    default: return 1;
  }
}

bool scales(VacancyFactor factor, int member) {
  switch (factor) {
    case VacancyFactor::none: return false;
    case VacancyFactor::all: return true;
    case VacancyFactor::firstTwo: return member < 3;
    case VacancyFactor::first: return member == 1;
    case VacancyFactor::second: return member == 2;
    case VacancyFactor::third: return member == 3;
  }
  return false;
}

/// The term as the ionic liquid forms it: G = Q y4^k y1 y2 y3 Lambda(w), w_n = y4 y_n for the k members
/// that the vacancy scales, with Q y4^k as the spectators and Q y4^(k-1) as the vacancy's factor.
struct TernaryTerm {
  Array<double, 3> w;
  double spectators;
  double factor;
};

TernaryTerm ternaryTerm(const TernaryCase& c, const Array<double, 4>& y) {
  TernaryTerm term{};
  for (const int n : upTo(3)) term.w[n] = scales(c.factor, n) ? y[4] * y[n] : y[n];
  const int k = scaled(c.factor);
  term.spectators = otherSpectators * wholePower(y[4], k);
  term.factor = k > 0 ? otherSpectators * wholePower(y[4], k - 1) : 0.0;
  return term;
}

bool evaluate(const TernaryCase& c, const Array<double, 4>& y) {
  const TernaryTerm term = ternaryTerm(c, y);
  TRMY[1] = y[1];
  TRMY[2] = y[2];
  TRMY[3] = y[3];
  TRMQ = term.spectators;
  TRMD[1] = term.factor;
  TRMSL[1] = ternarySublattice;
  const auto [si, sj, sk] = ternarySpecies.elements;
  return SLTERN(1, si, sj, sk, term.w[1], term.w[2], term.w[3], c.L, c.target, c.factor);
}

/// Muggianu's form: y1 y2 y3 sum_n v_n L_n, v_n = w_n + (1 - w1 - w2 - w3)/3.
double muggianu(const Array<double, 4>& y, const Array<double, 3>& w, const Array<double, 3>& L) {
  const double rest = (1 - w[1] - w[2] - w[3]) / 3;
  return y[1] * y[2] * y[3] * ((w[1] + rest) * L[1] + (w[2] + rest) * L[2] + (w[3] + rest) * L[3]);
}

TEST(TermKernels, SublatticeTernaryMatchesMuggianuAndItsSlopes) {
  for (const auto& c : ternaryCases) {
    SCOPED_TRACE(c.name);
    const auto value = [&](const Array<double, 4>& y) { return evaluate(c, y) ? TRMG * TRMQ : 0.0; };
    Array<double, 4> numerical{};
    for (const int i : upTo(4)) numerical[i] = slopeOf(value, c.y, i);

    markCells();
    Cells before = Cells::now();
    const bool evaluated = evaluate(c, c.y);
    before.Q = TRMQ;
    before.D[1] = TRMD[1];
    if (c.y[1] < 1e-20) {
      EXPECT_FALSE(evaluated);
      EXPECT_TRUE(Cells::now() == before) << "a skipped term wrote a cell";
      continue;
    }
    ASSERT_TRUE(evaluated);
    const TernaryTerm term = ternaryTerm(c, c.y);
    EXPECT_NEAR(TRMG, muggianu(c.y, term.w, c.L), 1e-12);
    if (c.L[1] == c.L[2] && c.L[2] == c.L[3]) {
      EXPECT_NEAR(TRMG, c.y[1] * c.y[2] * c.y[3] * c.L[1], 1e-15);
    }

    Cells after = Cells::now();
    auto& added = after.table(c.target)[ternarySublattice];
    const auto& was = before.table(c.target)[ternarySublattice];
    for (const int n : upTo(3)) expectSlope(added[ternarySpecies[n]] - was[ternarySpecies[n]], numerical[n]);
    if (c.factor == VacancyFactor::none) {
      EXPECT_EQ(TRMD[3], before.D[3]);
    } else {
      expectSlope(TRMD[3], numerical[4]);
    }
    // Only the three slots of the one table change.
    after.G = before.G;
    after.D[3] = before.D[3];
    for (const int s : ternarySpecies) added[s] = was[s];
    EXPECT_TRUE(after == before) << "a cell outside the term changed";
  }
}

// ---- Four members: two on each of two sublattices, or four on one

enum class FourMembers { reciprocalSeries, reciprocal };

struct FourMemberCase {
  const char* name;
  FourMembers kernel;
  SlopeTable target;
  int count;  ///< slots of the series
  Array<double, 4> y;
  double S;  ///< closed form of TRMG / (y1 y2 y3 y4); 0 when the term is skipped
};

// The slots from m hold 2, -1.5, 0.8, 0.6, -0.4: the constant, then (y3 - y4), (y1 - y2), (y3 - y4)^2,
// (y1 - y2)^2. With y = 0.6, 0.2, 0.25, 0.55: y1 - y2 = 0.4, y3 - y4 = -0.3.
constexpr Array<double, 5> seriesSlots = {2, -1.5, 0.8, 0.6, -0.4};
constexpr Array<double, 4> y4 = {0.6, 0.2, 0.25, 0.55};

const FourMemberCase fourMemberCases[] = {
    {"one slot: the constant", FourMembers::reciprocalSeries, SlopeTable::excess, 1, y4, 2},
    {"two slots: and y3 - y4", FourMembers::reciprocalSeries, SlopeTable::excess, 2, y4, 2 - 1.5 * -0.3},
    {"three slots: and y1 - y2", FourMembers::reciprocalSeries, SlopeTable::excess, 3, y4,
     2 - 1.5 * -0.3 + 0.8 * 0.4},
    {"five slots", FourMembers::reciprocalSeries, SlopeTable::excess, 5, y4,
     2 - 1.5 * -0.3 + 0.8 * 0.4 + 0.6 * 0.09 - 0.4 * 0.16},
    {"y3 = y4: no odd slot in the value, the first in the slope",
     FourMembers::reciprocalSeries,
     SlopeTable::excess,
     4,
     {0.6, 0.2, 0.4, 0.4},
     2 + 0.8 * 0.4},
    {"series into the Tc table", FourMembers::reciprocalSeries, SlopeTable::curieTemperature, 3, y4,
     2 - 1.5 * -0.3 + 0.8 * 0.4},
    {"series into the beta table", FourMembers::reciprocalSeries, SlopeTable::magneticMoment, 3, y4,
     2 - 1.5 * -0.3 + 0.8 * 0.4},
    {"series, product 1e-80: skipped",
     FourMembers::reciprocalSeries,
     SlopeTable::excess,
     3,
     {1e-20, 1e-20, 1e-20, 1e-20},
     0},
    {"four on one sublattice", FourMembers::reciprocal, SlopeTable::excess, 1, y4, 2},
    {"four on one, into the Tc table", FourMembers::reciprocal, SlopeTable::curieTemperature, 1, y4, 2},
    {"four on one, product 1e-80: skipped",
     FourMembers::reciprocal,
     SlopeTable::excess,
     1,
     {1e-20, 1e-20, 1e-20, 1e-20},
     0},
};

constexpr int firstPair = 3;
constexpr int secondPair = 1;
constexpr Array<int, 4> fourSpecies = {2, 5, 3, 1};
constexpr double spectatorProduct = 0.7;

bool evaluate(const FourMemberCase& c, const Array<double, 4>& y) {
  Array<double, maxExcessSlots> slots{};
  for (const int v : upTo(5)) slots[firstSlot + v - 1] = seriesSlots[v];
  for (const int n : upTo(4)) TRMY[n] = y[n];
  TRMQ = spectatorProduct;
  TRMSL = {firstPair, secondPair};
  const auto [s1, s2, s3, s4] = fourSpecies.elements;
  if (c.kernel == FourMembers::reciprocal) return SLRECIP(1, s1, s2, s3, s4, slots, firstSlot, c.target);
  return SLRKBIN(1, s1, s2, s3, s4, slots, firstSlot, c.count, c.target);
}

TEST(TermKernels, FourMemberTermsMatchTheirSeriesAndSlopes) {
  for (const auto& c : fourMemberCases) {
    SCOPED_TRACE(c.name);
    const auto value = [&](const Array<double, 4>& y) { return evaluate(c, y) ? TRMG * TRMQ : 0.0; };
    Array<double, 4> numerical{};
    for (const int i : upTo(4)) numerical[i] = slopeOf(value, c.y, i);

    markCells();
    Cells before = Cells::now();
    const bool evaluated = evaluate(c, c.y);
    before.Q = TRMQ;
    if (c.S == 0) {
      EXPECT_FALSE(evaluated);
      EXPECT_TRUE(Cells::now() == before) << "a skipped term wrote a cell";
      continue;
    }
    ASSERT_TRUE(evaluated);
    EXPECT_NEAR(TRMG, c.y[1] * c.y[2] * c.y[3] * c.y[4] * c.S, 1e-14);

    Cells after = Cells::now();
    after.G = before.G;
    auto& changed = after.table(c.target);
    const auto& was = before.table(c.target);
    for (const int n : upTo(4)) {
      const int L = c.kernel == FourMembers::reciprocal || n < 3 ? firstPair : secondPair;
      const int s = fourSpecies[n];
      expectSlope(changed[L][s] - was[L][s], numerical[n]);
      changed[L][s] = was[L][s];
    }
    EXPECT_TRUE(after == before) << "a cell outside the term changed";
  }
}

// ---- Charge groups

/// A phase of two sublattices with three species each; the groups come with the case.
class ChargeGroups : public ::testing::Test {
 protected:
  static constexpr int p = 2;
  static constexpr int m = 4;
  static constexpr Array<double, 3> c = {0.5, 1.3, -0.9};  // the constant, then d and d^2

  void SetUp() override {
    NSUBL[p] = 2;
    NSLCON[p] = {3, 3, 0};
    SITENUM[p] = {0.4, 0.6, 0};
    SITEFR[p][1] = {0.5, 0.3, 0.2};
    SITEFR[p][2] = {0.45, 0.35, 0.2};
    for (const int k : upTo(3)) XSVAL[p][m + k - 1] = c[k];
  }
  void TearDown() override {
    clear(NSUBL[p], NSLCON[p], SITENUM[p], SITEFR[p], SLGROUP[p], XSVAL[p]);
    XSTERMS[p][m] = {};
  }
};

struct ChargeCase {
  const char* name;
  ChargeTerm kind;
  Array<int, 6> groups;  ///< of the species of sublattice 1, then of sublattice 2
  Array<int, 2> compared;
  int count;      ///< coefficients of the term
  double SA, SB;  ///< the site-weighted sums, by hand; 0: nothing changes
};

const ChargeCase chargeCases[] = {
    // A third group (1, 2 and 3): S_A + S_B = 0.79.
    {"whole term, S_A + S_B below 1", ChargeTerm::groups, {1, 2, 1, 2, 3, 1}, {1, 2}, 3, 0.40, 0.39},
    {"whole term, S_A + S_B = 1", ChargeTerm::groups, {1, 2, 1, 2, 2, 1}, {1, 2}, 3, 0.40, 0.60},
    {"whole term, constant alone", ChargeTerm::groups, {1, 2, 1, 2, 3, 1}, {1, 2}, 1, 0.40, 0.39},
    {"whole term, groups 2 and 3", ChargeTerm::groups, {1, 2, 1, 2, 3, 1}, {2, 3}, 2, 0.39, 0.21},
    {"series part", ChargeTerm::series, {1, 2, 1, 2, 3, 1}, {1, 2}, 3, 0.40, 0.39},
    {"series part, S_A + S_B = 1", ChargeTerm::series, {1, 2, 1, 2, 2, 1}, {1, 2}, 2, 0.40, 0.60},
    {"equal groups: nothing", ChargeTerm::groups, {1, 2, 1, 2, 3, 1}, {1, 1}, 3, 0, 0},
    {"a group without species: nothing", ChargeTerm::groups, {1, 2, 1, 2, 3, 1}, {1, 7}, 3, 0, 0},
};

constexpr double memberProduct = 0.35;  // what the caller of the series part puts in TRMQ

/// SLCHARGE as its callers call it; the term's value: the integral's increase for the whole term,
/// TRMQ times the series for the series part.
double chargeTerm(const ChargeCase& k, int p, int m) {
  TRMGRP = k.compared;
  TRMG = XSVAL[p][m];
  TRMQ = memberProduct;
  const double integral = XSGINT;
  SLCHARGE(p, m, k.kind);
  return k.kind == ChargeTerm::groups ? XSGINT - integral : memberProduct * TRMG;
}

TEST_F(ChargeGroups, TermMatchesItsGroupSumsAndSlopes) {
  for (const auto& k : chargeCases) {
    SCOPED_TRACE(k.name);
    for (const int i : upTo(6)) SLGROUP[p][(i - 1) / 3 + 1][(i - 1) % 3 + 1] = k.groups[i];
    XSTERMS[p][m].XSIDX[3] = k.count;

    Array<double, 6> y{};
    for (const int i : upTo(6)) y[i] = SITEFR[p][(i - 1) / 3 + 1][(i - 1) % 3 + 1];
    const auto value = [&](const Array<double, 6>& at) {
      for (const int i : upTo(6)) SITEFR[p][(i - 1) / 3 + 1][(i - 1) % 3 + 1] = at[i];
      const double G = chargeTerm(k, p, m);
      for (const int i : upTo(6)) SITEFR[p][(i - 1) / 3 + 1][(i - 1) % 3 + 1] = y[i];
      return G;
    };
    Array<double, 6> numerical{};
    for (const int i : upTo(6)) numerical[i] = slopeOf(value, y, i);

    markCells();
    TRMGRP = k.compared;
    TRMG = c[1];
    TRMQ = memberProduct;
    const Cells before = Cells::now();
    SLCHARGE(p, m, k.kind);
    if (k.SA == 0) {
      EXPECT_TRUE(Cells::now() == before) << "a term of no group changed a cell";
      continue;
    }
    const double d = (k.SA - k.SB) / (k.SA + k.SB);
    const double series = c[1] + (k.count > 1 ? c[2] * d : 0) + (k.count > 2 ? c[3] * d * d : 0);
    EXPECT_NEAR(TRMG, series, 1e-14);
    if (k.kind == ChargeTerm::groups) {
      EXPECT_NEAR(TRMQ, k.SA * k.SB, 1e-15);
      EXPECT_NEAR(XSGINT - before.integral, k.SA * k.SB * series, 1e-14);
    } else {
      EXPECT_EQ(TRMQ, memberProduct);
      EXPECT_EQ(XSGINT, before.integral);
    }
    for (const int i : upTo(6)) {
      const int L = (i - 1) / 3 + 1;
      const int s = (i - 1) % 3 + 1;
      expectSlope(XSDY[L][s] - before.excess[L][s], numerical[i]);
    }
  }
}

}  // namespace
}  // namespace phasica::test
