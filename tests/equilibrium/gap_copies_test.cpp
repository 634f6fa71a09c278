// Copies of a miscibility gap and identical phases: merging a candidate into a present copy, demixed
// restarts, the canonical order of equivalent sublattices, and the choice among identical phases. The
// records are set by hand as the minimiser and the equilibrium routine leave them.
#include "equilibrium/gap_copies.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

// ---- Identical phases

// Components A and B. Phases: 2 LIQ, a liquid of AB (A excluded); the compounds AB, A2B2 and A2B.
constexpr int LIQ = 2;
constexpr int liqAB = 1, liqA = 2, AB = 3, A2B2 = 4, A2B = 5;

SmallSystem identicalSystem() {
  return {.components = {"A", "B", "C"},
          .masses = {10, 20, 30},
          .mixtures = {{"GAS", "IDMX", {}, {}}, {"LIQ", "IDMX", {{"AB", {1, 1, 0}}, {"A", {1, 0, 0}}}, {}}},
          .compounds = {{"AB", {1, 1, 0}}, {"A2B2", {2, 2, 0}}, {"A2B", {2, 1, 0}}}};
}

/// G = a + b T, J/mol, as the only interval of a constituent.
void giveData(int s, double a, double b) {
  Interval interval{};
  interval.TINTERV = 6000;
  interval.GCOEF[1] = a;
  interval.GCOEF[2] = b;
  INTERVALS.add(interval);
  SPECDAT[s] = {.intervals = {INTERVALS.size(), INTERVALS.size()}, .type = {1}};
}

class IdenticalPhases : public testing::Test {
 protected:
  void SetUp() override {
    startLibrary();
    load(identicalSystem());
    setConditions(1000, 1);
    clear(SPFREE, CECTRL.target, PHSOLE, XFRAC, MURT);
    IA.clear();
    IA.add(Term::constant);
    IA.add(Term::T);
    for (ConstituentData& data : SPECDAT) data = {.intervals = {1, 0}, .type = {1}};
    RATOMS[liqAB] = RATOMS[AB] = 0.5;
    RATOMS[liqA] = 1;
    RATOMS[A2B2] = 0.25;
    RATOMS[A2B] = 1.0 / 3;
    // AB and A2B2 have the same data per atom; the liquid has data of its own.
    giveData(liqAB, -90000, 30);
    giveData(AB, -100000, 20);
    giveData(A2B2, -200000, 40);
    giveData(A2B, -150000, 30);
    // G/RT per atom: the liquid -11, both compounds -12.
    GRT[liqAB] = -22;
    GRT[AB] = -24;
    GRT[A2B2] = -48;
    GRT[A2B] = -40;
    STOICH = STOICH0;
    SPWST.fill(WorkingStatus::entered);
    SPWST[liqA] = WorkingStatus::excluded;
    PHSOLE[LIQ] = liqAB;
  }

  static void withoutLiquid() {
    SPWST[liqAB] = WorkingStatus::excluded;
    PHSOLE[LIQ] = 0;
  }
};

Target targetOf(Goal goal, Variable variable, int phase, int constituent) {
  Target target{};
  target.goal = goal;
  target.variable = variable;
  target.phase = phase;
  target.constituent = constituent;
  return target;
}

using Statuses = std::array<WorkingStatus, 4>;
Statuses statuses() { return {SPWST[liqAB], SPWST[AB], SPWST[A2B2], SPWST[A2B]}; }
constexpr WorkingStatus excluded = WorkingStatus::excluded, active = WorkingStatus::active,
                        entered = WorkingStatus::entered;

TEST_F(IdenticalPhases, OfIdenticalSubstancesTheOneOfLowestEnergyPerAtomTakesPart) {
  // The liquid is evaluated at its pure constituent: -11 per atom, above the compounds' -12. Of AB and
  // A2B2, which tie, the first stays; A2B is another substance.
  IDENTPH();
  EXPECT_EQ(statuses(), (Statuses{active, entered, active, entered}));
  EXPECT_EQ(XFRAC[liqAB], 1);
  EXPECT_EQ(XFRAC[liqA], 0);
}

TEST_F(IdenticalPhases, WithTheSameDataTheFirstTakesPartWhateverItsEnergy) {
  withoutLiquid();
  GRT[A2B2] = -48.4;
  IDENTPH();
  EXPECT_EQ(statuses(), (Statuses{excluded, entered, active, entered}));

  SetUp();
  withoutLiquid();
  giveData(A2B2, -200000, 44);  // other data: now its lower energy decides
  GRT[A2B2] = -48.4;
  IDENTPH();
  EXPECT_EQ(statuses(), (Statuses{excluded, active, entered, entered}));
}

TEST_F(IdenticalPhases, DuringASearchOverTemperatureOnlyALaterPhaseOfTheSameDataIsHeldBack) {
  CECTRL.target = targetOf(Goal::systemProperty, Variable::temperature, 0, 0);
  IDENTPH();
  EXPECT_EQ(statuses(), (Statuses{entered, entered, active, entered}));
}

TEST_F(IdenticalPhases, OnlyATargetPhaseIsHeldBackNotThePhaseNumberedLikeATargetConstituent) {
  struct Case {
    std::string_view claim;
    Target target;
    WorkingStatus ofAB;
  };
  const Case cases[] = {
      {"no target", Target{}, entered},
      {"an activity target on constituent 3, which is AB: a constituent, not phase 3",
       targetOf(Goal::activity, Variable::none, 0, 3), entered},
      {"a mole-fraction target on constituent 3", targetOf(Goal::moleFraction, Variable::none, 0, 3),
       entered},
      {"the formation of phase 3, AB itself",
       targetOf(Goal::formation, Variable::none, phaseOfCompound(AB), 0), active},
  };
  static_assert(AB == 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claim);
    SetUp();
    withoutLiquid();
    SPWST[AB] = active;
    CECTRL.target = c.target;
    IDENTPH();
    EXPECT_EQ(SPWST[AB], c.ofAB);
    EXPECT_EQ(SPWST[A2B2], active);
  }
}

// ---- Copies of a gap: the small system, LIQUID#1 (phase 2, constituents 4 to 6) and LIQUID#2 (3, 7 to 9)

constexpr int copy1 = 2, copy2 = 3;
constexpr int FeO1 = 4, FeO2of1 = 5, Fe2O3of1 = 6;

class MiscibilityGapCopies : public testing::Test {
 protected:
  void SetUp() override {
    startLibrary();
    load(smallSystem());
    setConditions(1000, 1);
    clear(ASMWORK, PHDRIVE, PHSSUM, XFRAC, LNACT, SPTRIAL, PHCLIST, GSSTATE, PHAMT);
    STOICH = STOICH0;
    SPWST.fill(WorkingStatus::entered);
    setCopy(copy2, {0.3, 0.6, 0.1}, {-1.5, -2.5, -3.5}, {0.03, 0.06, 0.01});
  }

  static void setCopy(int phase, std::array<double, 3> x, std::array<double, 3> lnA,
                      std::array<double, 3> trial) {
    for (int i = 0; i < 3; ++i) {
      const int J = PHRANGE[phase].first + i;
      XFRAC[J] = x[static_cast<std::size_t>(i)];
      LNACT[J] = lnA[static_cast<std::size_t>(i)];
      SPTRIAL[J] = trial[static_cast<std::size_t>(i)];
    }
  }

  static std::vector<double> values(const PerName<double>& record, int phase) {
    const auto range = PHRANGE[phase].all();
    return {record.begin() + range.first - 1, record.begin() + range.last};
  }
};

TEST_F(MiscibilityGapCopies, ACandidateAtTheCompositionOfAPresentCopyBecomesThatCopy) {
  struct Case {
    std::string_view claim;
    bool copyPresent;
    double apart;
    double drive;
    bool merged;
  };
  const Case cases[] = {
      {"present, within 1e-5", true, 9e-6, 0.5, true},
      {"present, 2e-5 apart", true, 2e-5, 0.5, false},
      {"absent copy", false, 0, 0.5, false},
      {"a candidate without driving force is not looked at", true, 0, 1e-10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claim);
    SetUp();
    if (c.copyPresent) ASMWORK.ASMPHL.add(copy2);
    ASMPHLAT(ASMWORK.ASMPHL.size() + 1) = copy1;
    setCopy(copy1, {0.3 + c.apart, 0.6 - c.apart, 0.1}, {-1, -2, -3}, {0.3, 0.6, 0.1});
    PHDRIVE[copy1] = c.drive;
    PHSSUM[copy1] = 1.7;
    const int position = ASMWORK.ASMPHL.size() + 1;
    GAPMERGE(position, position);
    if (c.merged) {
      EXPECT_EQ(PHSSUM[copy1], 1);
      EXPECT_EQ(PHDRIVE[copy1], 0);
      EXPECT_EQ(values(XFRAC, copy1), values(XFRAC, copy2));
      EXPECT_EQ(values(LNACT, copy1), values(LNACT, copy2));
      EXPECT_EQ(values(SPTRIAL, copy1), values(SPTRIAL, copy2));
    } else {
      EXPECT_EQ(PHSSUM[copy1], 1.7);
      EXPECT_EQ(PHDRIVE[copy1], c.drive);
      EXPECT_EQ(values(LNACT, copy1), (std::vector<double>{-1, -2, -3}));
    }
  }
}

TEST_F(MiscibilityGapCopies, ACopyOnItsSiblingRestartsRichInEachParticipantInTurn) {
  PHCLIST.add(FeO1);
  PHCLIST.add(FeO2of1);
  PHSSUM[copy2] = 1;
  GSSTATE = {.GSRESTART = 0, .GSNEXT = 0, .GSFIRST = true};
  const auto onTheSibling = [] { setCopy(copy1, {0.3005, 0.5995, 0.1}, {}, {}); };

  // First restart: nearly pure FeO, the other participant sharing 0.001.
  onTheSibling();
  ASSERT_TRUE(GAPSTART(copy1));
  EXPECT_NEAR(XFRAC[FeO1], 0.999, 1e-15);
  EXPECT_NEAR(XFRAC[FeO2of1], 0.001, 1e-15);
  EXPECT_EQ(XFRAC[Fe2O3of1], 0.1);  // it does not take part
  EXPECT_EQ(values(SPTRIAL, copy1), values(XFRAC, copy1));
  EXPECT_EQ(PHSSUM[copy1], 1);
  EXPECT_EQ(GSSTATE.GSRESTART, GSSTATE.GSNEXT);

  // Back on the sibling: nearly pure FeO2.
  onTheSibling();
  ASSERT_TRUE(GAPSTART(copy1));
  EXPECT_NEAR(XFRAC[FeO2of1], 0.999, 1e-15);
  EXPECT_NEAR(XFRAC[FeO1], 0.001, 1e-15);
  EXPECT_EQ(GSSTATE.GSRESTART, GSSTATE.GSNEXT);

  // Every participant has led once: the composition stays, and the counters tell the caller to stop.
  onTheSibling();
  EXPECT_TRUE(GAPSTART(copy1));
  EXPECT_EQ(XFRAC[FeO1], 0.3005);
  EXPECT_LT(GSSTATE.GSNEXT, GSSTATE.GSRESTART);
}

TEST_F(MiscibilityGapCopies, AfterTheFirstRestartModeTheLeadingConstituentIsTheOneNearlyAbsent) {
  PHCLIST.add(FeO1);
  PHCLIST.add(FeO2of1);
  GSSTATE = {.GSRESTART = 0, .GSNEXT = 0, .GSFIRST = false};
  setCopy(copy1, {0.3, 0.6, 0.1}, {}, {});
  ASSERT_TRUE(GAPSTART(copy1));
  EXPECT_NEAR(XFRAC[FeO1], 0.001, 1e-15);
  EXPECT_NEAR(XFRAC[FeO2of1], 0.999, 1e-15);
}

TEST_F(MiscibilityGapCopies, NoRestartAwayFromTheSiblingWithOneParticipantOrWithoutCopies) {
  PHCLIST.add(FeO1);
  PHCLIST.add(FeO2of1);
  GSSTATE = {.GSRESTART = 0, .GSNEXT = 0, .GSFIRST = true};
  setCopy(copy1, {0.302, 0.598, 0.1}, {}, {});
  EXPECT_FALSE(GAPSTART(copy1));
  setCopy(copy1, {0.3, 0.6, 0.1}, {}, {});
  PHCLIST.clear();
  PHCLIST.add(FeO1);
  EXPECT_FALSE(GAPSTART(copy1));
  EXPECT_EQ(XFRAC[FeO1], 0.3);
  constexpr int spinel = 4;
  EXPECT_FALSE(GAPSTART(spinel));
  EXPECT_EQ(GSSTATE.GSRESTART, 0);
}

// ---- Equivalent sublattices: al-fe-ni-ordering.dat, B2 (Al,Fe,Ni)0.5(Al,Fe,Ni)0.5(Va)3 and D03 on three
// alike sublattices of Al and Fe

constexpr std::string_view orderingFile = "tests/data/files/al-fe-ni-ordering.dat";

using Sites = std::vector<std::vector<double>>;  ///< the site fractions of each sublattice

/// The fractions of the constituents of random mixing on each sublattice: products of site fractions.
void setProducts(int p, const Sites& y) {
  for (const int J : PHRANGE[p].unmarked()) {
    double x = 1;
    for (const int s : sublattices(p))
      x *= y[static_cast<std::size_t>(s) - 1][static_cast<std::size_t>(SLSPEC[J][s]) - 1];
    XFRAC[J] = x;
  }
}

std::vector<double> fractionsOf(int p) {
  std::vector<double> x;
  for (const int J : PHRANGE[p].unmarked()) x.push_back(XFRAC[J]);
  return x;
}

auto near(const std::vector<double>& expected) {
  std::vector<testing::Matcher<double>> each;
  each.reserve(expected.size());
  for (const double v : expected) each.push_back(testing::DoubleNear(v, 1e-15));
  return testing::ElementsAreArray(each);
}

TEST(SublatticeOrder, EveryOrderingOfEquivalentSublatticesComesToTheSameCanonicalFractions) {
  loadSystem(orderingFile);
  const int B2 = phaseNamed("B2"), D03 = phaseNamed("D03");
  ASSERT_EQ(NEQSL(B2), 2);
  ASSERT_EQ(NEQSL(D03), 3);

  const std::vector<double> rich{0.6, 0.3, 0.1}, poor{0.2, 0.7, 0.1};
  setProducts(B2, {rich, poor, {1}});
  const std::vector<double> canonical = fractionsOf(B2);
  for (const Sites& y : {Sites{rich, poor, {1}}, Sites{poor, rich, {1}}}) {
    setProducts(B2, y);
    SUBLORD(B2, SublatticeOrder::fractionsOnly);
    EXPECT_THAT(fractionsOf(B2), near(canonical));
    EXPECT_NEAR(SITEFR[B2][1][1], 0.6, 1e-15);  // Al, the first species present, richest first
  }

  std::vector<std::vector<double>> y{{0.9, 0.1}, {0.5, 0.5}, {0.1, 0.9}};
  setProducts(D03, y);
  const std::vector<double> sorted = fractionsOf(D03);
  std::sort(y.begin(), y.end());
  do {
    setProducts(D03, y);
    SUBLORD(D03, SublatticeOrder::fractionsOnly);
    EXPECT_THAT(fractionsOf(D03), near(sorted));
  } while (std::next_permutation(y.begin(), y.end()));
}

/// The constituent of B2 with species i and j on its two equivalent sublattices.
int b2Constituent(int B2, int i, int j) {
  return firstOf(PHRANGE[B2].unmarked(), [&](int J) { return SLSPEC[J][1] == i && SLSPEC[J][2] == j; });
}

TEST(SublatticeOrder, TrialsAmountsAndResidualsGoWithTheirConstituentsWhenTheyAreAskedFor) {
  loadSystem(orderingFile);
  const int B2 = phaseNamed("B2");
  const auto label = [](int J) { return 100.0 + J; };
  for (const SublatticeOrder carry :
       {SublatticeOrder::fractionsOnly, SublatticeOrder::amounts, SublatticeOrder::residualsAndTrials}) {
    for (const bool present : {false, true}) {
      SCOPED_TRACE(static_cast<int>(carry) * 10 + present);
      clear(ASMWORK);
      if (present) ASMWORK.ASMPHL.add(B2);
      for (const int J : PHRANGE[B2].all()) SPTRIAL[J] = SPDELTA[J] = SPAMT[J] = label(J);
      setProducts(B2, {{0.2, 0.7, 0.1}, {0.6, 0.3, 0.1}, {1}});
      SUBLORD(B2, carry);
      const bool amounts = carry == SublatticeOrder::amounts && present;
      const bool trials = carry == SublatticeOrder::residualsAndTrials;
      for (const int i : upTo(3)) {
        for (const int j : upTo(3)) {
          const int J = b2Constituent(B2, i, j), mirror = b2Constituent(B2, j, i);
          ASSERT_NE(J, 0);
          EXPECT_EQ(SPAMT[J], label(amounts ? mirror : J));
          EXPECT_EQ(SPTRIAL[J], label(trials ? mirror : J));
          EXPECT_EQ(SPDELTA[J], label(trials ? mirror : J));
        }
      }
    }
  }
}

}  // namespace
}  // namespace phasica::test
