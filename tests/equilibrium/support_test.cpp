// The steps around a minimisation, on a small system whose records are set by hand as the equilibrium
// routine leaves them: rows that cannot be balanced, dormant and active constituents, the amounts and
// potentials of a basis, the order of gap copies, and what clearing the results leaves, after a
// minimisation, a failure and a read.
#include "equilibrium/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string_view>
#include <vector>

#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "records/upcalls.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

// Components A, B and E, a charge. Phases: 1 GAS with A(g); 2 LIQ with A, AB, B; 3 ION with A+ and B-;
// the compounds A2B and AE.
constexpr int LIQ = 2, ION = 3;
constexpr int Ag = 1, liqA = 2, liqAB = 3, liqB = 4, Aplus = 5, Bminus = 6, A2B = 7, AE = 8;
constexpr int nameB = 10, nameE = 11;
constexpr int rowA = 1, rowB = 2, rowE = 3;

SmallSystem supportSystem() {
  return {.components = {"A", "B", "E"},
          .masses = {10, 20, 0},
          .mixtures = {{"GAS", "IDMX", {{"A(g)", {1, 0, 0}}}, {}},
                       {"LIQ", "IDMX", {{"A", {1, 0, 0}}, {"AB", {1, 1, 0}}, {"B", {0, 1, 0}}}, {}},
                       {"ION", "IDMX", {{"A+", {1, 0, -1}}, {"B-", {0, 1, 1}}}, {}}},
          .compounds = {{"A2B", {2, 1, 0}}, {"AE", {1, 0, 1}}}};
}

class Support : public testing::Test {
 protected:
  void SetUp() override {
    startLibrary();
    load(supportSystem());
    setConditions(1000, 1);
    clear(SPFREE, ASMWORK, PIVEC, BASISC, BAMT, SPAMT, XFRAC, PHAMT, GRT, MURT, CECTRL.target);
    SPWST.fill(WorkingStatus::entered);
    STOICH = STOICH0;
    NPOTC = 0;
    ROWFIRST = 1;
    NROW = 3;
    BASISC.fill(-1);
  }
};

std::set<int> excludedNames() {
  std::set<int> names;
  for (const int n : allNames()) {
    if (SPWST[n] == WorkingStatus::excluded) names.insert(n);
  }
  return names;
}

// ---- Rows that cannot be balanced

struct ReductionCase {
  std::string_view claim;
  PerComponent<double> b;
  std::vector<int> dormantByCaller;  ///< status '!'
  std::vector<int> excludedBefore;
  std::set<int> excludedAfter;
  std::set<int> rowsDropped;
};

TEST_F(Support, AZeroAmountExcludesWhatCannotStayAtZeroAndKeepsWhatCanBalanceItself) {
  const ReductionCase cases[] = {
      {"B absent, all its carriers positive", {1, 0, 1}, {}, {}, {liqAB, liqB, Bminus, A2B, nameB}, {rowB}},
      {"no charge, carried with both signs by ION alone, though only A+ is entered",
       {1, 1, 0},
       {Bminus},
       {AE},
       {AE},
       {}},
      {"no charge, both signs over two phases, entered both", {1, 1, 0}, {}, {}, {}, {}},
      {"no charge, both signs over two phases, entered only A+",
       {1, 1, 0},
       {Bminus, AE},
       {},
       {Aplus, Bminus, AE, nameE},
       {rowE}},
      {"no B: then the charge is left with A+ and a dormant AE",
       {1, 0, 0},
       {AE},
       {},
       {liqAB, liqB, Bminus, A2B, nameB, Aplus, AE, nameE},
       {rowB, rowE}},
  };
  for (const ReductionCase& c : cases) {
    SCOPED_TRACE(c.claim);
    SetUp();
    BAMT = c.b;
    for (const int j : c.dormantByCaller) SPCHAR[j] = EntryStatus::dormant;
    for (const int j : c.excludedBefore) SPWST[j] = WorkingStatus::excluded;
    EXPECT_FALSE(EQREDUC(Reduction::excludeUnbalanced));
    EXPECT_EQ(excludedNames(), c.excludedAfter);
    for (const int k : components()) EXPECT_EQ(BASISC[k], c.rowsDropped.contains(k) ? 0 : -1) << "row " << k;
  }
}

TEST_F(Support, AfterAChangeOfBasisAnUnbalancedRowEntersEverythingAgainAndAsksForARestart) {
  BAMT = {1, 0, 1};
  SPWST[liqA] = WorkingStatus::active;
  SPWST[A2B] = WorkingStatus::dormant;
  SPWST[AE] = WorkingStatus::excluded;
  EXPECT_TRUE(EQREDUC(Reduction::afterBasisChange));
  EXPECT_EQ(excludedNames(), std::set<int>{AE});
  EXPECT_EQ(SPWST[liqA], WorkingStatus::entered);
  EXPECT_EQ(SPWST[A2B], WorkingStatus::entered);
  EXPECT_EQ(BASISC[rowB], -1);

  BAMT = {1, 1, 1};
  EXPECT_FALSE(EQREDUC(Reduction::afterBasisChange));
}

// ---- Statuses

TEST_F(Support, AMixtureStaysActiveOnlyWhileAnActiveConstituentCarriesAnAmountRow) {
  SPCHAR[liqAB] = EntryStatus::dormant;
  SPWST[liqB] = WorkingStatus::excluded;
  SPSTATUS(PHRANGE[LIQ].first, PHRANGE[LIQ].last);
  EXPECT_EQ(SPWST[liqA], WorkingStatus::active);
  EXPECT_EQ(SPWST[liqAB], WorkingStatus::dormant);
  EXPECT_EQ(SPWST[liqB], WorkingStatus::excluded);

  // Row A has no reference constituent any more: A, the only active one, carries nothing.
  SPWST.fill(WorkingStatus::entered);
  BASISC[rowA] = 0;
  SPWST[liqB] = WorkingStatus::excluded;
  SPSTATUS(PHRANGE[LIQ].first, PHRANGE[LIQ].last);
  EXPECT_EQ(SPWST[liqA], WorkingStatus::dormant);
  EXPECT_EQ(SPWST[liqAB], WorkingStatus::dormant);

  // B of row B, whose reference constituent is chosen, keeps the phase active.
  SPWST.fill(WorkingStatus::entered);
  BASISC[rowB] = liqAB;
  SPSTATUS(PHRANGE[LIQ].first, PHRANGE[LIQ].last);
  EXPECT_EQ(SPWST[liqA], WorkingStatus::active);
  EXPECT_EQ(SPWST[liqB], WorkingStatus::active);
}

TEST_F(Support, ACompoundStaysActiveOnlyOnARowWhoseReferenceIsStillToBeChosen) {
  BASISC = {liqA, -1, 0};
  SPFREE[AE] = true;
  SPSTATUS(SYSDIM.firstCompound, NSPEC);
  EXPECT_EQ(SPWST[A2B], WorkingStatus::active);  // on row B
  EXPECT_EQ(SPWST[AE], WorkingStatus::dormant);  // on rows A (chosen) and E (none)
  EXPECT_FALSE(SPFREE[AE]);
}

// ---- Basis amounts and potentials

TEST_F(Support, TheBasisAmountsSolveTheMassBalance) {
  BASISC = {liqA, liqAB, AE};
  BAMT = {3, 1, 0.5};
  EXPECT_TRUE(BASMAT());
  // n(A) + n(AB) + n(AE) = 3, n(AB) = 1, n(AE) = 0.5
  EXPECT_NEAR(PIVEC[1], 1.5, 1e-15);
  EXPECT_NEAR(PIVEC[2], 1, 1e-15);
  EXPECT_NEAR(PIVEC[3], 0.5, 1e-15);

  BASISC = {liqA, liqB, liqAB};  // AB = A + B
  EXPECT_FALSE(BASMAT());
}

TEST_F(Support, TheStartPotentialsPutEveryReferenceConstituentOnTheTangentPlane) {
  GRT[liqA] = -10;
  GRT[liqAB] = -25;
  GRT[AE] = -18;
  BASISC = {liqA, liqAB, AE};
  EQSTART({1.5, 1, 0.5});
  // LIQ holds 2.5 mol of which A is 0.6: mu = G + ln x in the ideal mixture.
  EXPECT_NEAR(PHAMT[LIQ], 2.5, 1e-15);
  EXPECT_NEAR(XFRAC[liqA], 0.6, 1e-15);
  EXPECT_NEAR(XFRAC[liqAB], 0.4, 1e-15);
  const double muA = -10 + std::log(0.6), muAB = -25 + std::log(0.4);
  EXPECT_NEAR(PIVEC[rowA], muA, 1e-12);
  EXPECT_NEAR(PIVEC[rowB], muAB - muA, 1e-12);
  EXPECT_NEAR(PIVEC[rowE], -18 - muA, 1e-12);
}

TEST_F(Support, AnActivityConditionOnAGasFixesItsRowAtItsPartialPressure) {
  // Row 1 is fixed by the activity 0.5 of A(g) at 2 bar; AB alone in LIQ is pure.
  GRT[Ag] = -12;
  GRT[liqAB] = -25;
  GRT[AE] = -18;
  CECTRL.P = 2;
  NPOTC = 1;
  ROWFIRST = 2;
  BASISC = {Ag, liqAB, AE};
  BAMT[1] = std::log(0.5);
  EQSTART({0, 1, 0.5});
  const double piA = -12 + std::log(0.5) - std::log(2.0);
  EXPECT_NEAR(PIVEC[rowA], piA, 1e-12);
  EXPECT_NEAR(PIVEC[rowB], -25 - piA, 1e-12);
  EXPECT_NEAR(PIVEC[rowE], -18 - piA, 1e-12);
  EXPECT_EQ(XFRAC[liqAB], 1);
}

// ---- Order of gap copies: the small system's LIQUID#1 (phase 2) and its copy LIQUID#2 (phase 3)

/// What decides the order of one copy, and what has to move with it.
struct CopyState {
  double amount;
  double sum;        ///< the stability sum
  double stability;  ///< PHSTAB
  double firstX;     ///< the fraction of the first constituent; the second takes the rest
  WorkingStatus status;
};

void setCopyState(int p, const CopyState& c) {
  PHAMT[p] = c.amount;
  PHSSUM[p] = c.sum;
  PHSTAB[p] = c.stability;
  PHWST[p] = c.status;
  XFRAC[PHRANGE[p].first] = c.firstX;
  XFRAC[PHRANGE[p].first + 1] = 1 - c.firstX;
}

void expectCopyState(int p, const CopyState& c) {
  EXPECT_EQ(PHAMT[p], c.amount) << "phase " << p;
  EXPECT_EQ(PHSSUM[p], c.sum) << "phase " << p;
  EXPECT_EQ(PHSTAB[p], c.stability) << "phase " << p;
  EXPECT_EQ(XFRAC[PHRANGE[p].first], c.firstX) << "phase " << p;
}

TEST(GapOrder, TheCopyThatComesFirstTakesTheLowerNumberWithAllItsValues) {
  constexpr WorkingStatus entered = WorkingStatus::entered, active = WorkingStatus::active;
  struct Case {
    std::string_view claim;
    CopyState lower, higher;
    bool exchanged;
  };
  const Case cases[] = {
      {"the present copy before the absent one",
       {0, 0.8, std::log(0.8), 0.2, entered},
       {1.5, 1, 0, 0.7, entered},
       true},
      {"the larger amount stays first", {2, 1, 0, 0.2, entered}, {1, 1, 0, 0.7, entered}, false},
      {"absent, both on the tangent plane: the richer in the first constituent first, whatever the sums",
       {0, 1 + 5e-8, 5e-8, 0.2, entered},
       {0, 1 - 5e-8, -5e-8, 0.7, entered},
       true},
      {"absent, on the tangent plane, but of other statuses: the larger sum first",
       {0, 1 + 5e-8, 5e-8, 0.2, entered},
       {0, 1 - 5e-8, -5e-8, 0.7, active},
       false},
      {"absent, off the tangent plane: the larger sum first",
       {0, 0.5, std::log(0.5), 0.7, entered},
       {0, 0.9, std::log(0.9), 0.2, entered},
       true},
  };
  constexpr int lower = 2, higher = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claim);
    startLibrary();
    load(smallSystem());
    ASSERT_EQ(GAPCOPY[higher][1], lower);
    setCopyState(lower, c.lower);
    setCopyState(higher, c.higher);
    GAPORD();
    expectCopyState(lower, c.exchanged ? c.higher : c.lower);
    expectCopyState(higher, c.exchanged ? c.lower : c.higher);
  }
}

// ---- Clearing

void fillResults() {
  for (const int j : constituents()) {
    ACTIV[j] = LNACT[j] = XFRAC[j] = SPAMT[j] = 0.5;
    PROPVEC[j] = {1, 2, 3, 4, 5};
  }
  for (const int p : mixturePhases()) {
    PHSSUM[p] = PHAMT[p] = 1;
    PHMOLAR[p] = {1, 2, 3, 4, 5};
    PHRES[p] = {.composition = {0.5, 0.5, 0}, .Eh = 0.1, .pH = 7};
  }
  for (const int p : phases())
    PHPROPS[p] = {.density = 2, .expansivity = 1e-5, .bulkModulus = 1e6, .Cv = 20, .grueneisen = 1.5};
  EXTPROP.equilibrium = EXTPROP.reported = {1, 2, 3, 4, 5};
  CECTRL.resultVolume = 3;
}

TEST_F(Support, BeforeAMinimisationTheConstituentsAreClearedAndWhatATargetReusesStays) {
  fillResults();
  EQCLEAR();
  for (const int j : constituents()) {
    EXPECT_EQ(ACTIV[j], 0);
    EXPECT_EQ(LNACT[j], 0);
    EXPECT_EQ(XFRAC[j], 0);
    EXPECT_EQ(SPAMT[j], 0);
    EXPECT_EQ(PROPVEC[j].G, 0);
  }
  EXPECT_EQ(PHSSUM[LIQ], 0);
  EXPECT_EQ(PHMOLAR[ION].H, 0);
  EXPECT_EQ(PHAMT[LIQ], 1);
  EXPECT_EQ(EXTPROP.reported.G, 4);
  EXPECT_EQ(CECTRL.resultVolume, 3);
}

TEST_F(Support, AfterAFailureNothingOfThePreviousResultIsLeft) {
  fillResults();
  clearResults();
  for (const int j : constituents()) EXPECT_EQ(SPAMT[j] + XFRAC[j] + ACTIV[j] + LNACT[j] + PROPVEC[j].G, 0);
  for (const int p : mixturePhases()) {
    EXPECT_EQ(PHAMT[p], 0);
    EXPECT_EQ(PHSSUM[p], 0);
    EXPECT_EQ(PHRES[p].composition[1], 0);
    EXPECT_EQ(PHRES[p].pH, notAvailable);
    EXPECT_EQ(PHRES[p].Eh, notAvailable);
  }
  for (const int p : phases()) EXPECT_EQ(PHPROPS[p].density, notAvailable);
  EXPECT_EQ(EXTPROP.reported.G, 0);
  EXPECT_EQ(EXTPROP.equilibrium.H, 0);
  EXPECT_EQ(CECTRL.resultVolume, 0);
}

TEST(ClearingResults, AReadLeavesNothingOfThePreviousSystemsEquilibrium) {
  loadSystem("data/c-h-o.dat");
  fillResults();
  ASSERT_EQ(loadDataFile(DataForm::ascii, repositoryFile("data/c-h-o.dat")), 0);  // a read alone
  double volume = -1;
  require(QXTQGETR, "VT", 0, 0, &volume);
  EXPECT_EQ(volume, 0);
  double amounts[3] = {-1, -1, -1};
  require(QXTQGETR, "A", -1, 0, &amounts[0]);
  EXPECT_THAT(amounts, testing::Each(0.0));
  EXPECT_EQ(EXTPROP.reported.G, 0);
}

TEST(ClearingResults, AFailedCalculationLeavesNoEarlierAnswerToRead) {
  // c-h-o.dat: the gas (phase 1) holds H2 = 17 and O2 = 19.
  loadQuietly("data/c-h-o.dat");
  int32_t numcon = 0;
  const double noValues[2] = {0, 0};
  require(QXTQSETC, "T", int32_t{0}, int32_t{0}, 1000.0, &numcon);
  require(QXTQSETC, "IA", int32_t{1}, int32_t{17}, 2.0, &numcon);
  require(QXTQSETC, "IA", int32_t{1}, int32_t{19}, 1.0, &numcon);
  const auto read = [](std::string_view option, int32_t phase) {
    std::vector<double> values(3, -1);
    require(QXTQGETR, option, phase, int32_t{0}, values.data());
    return values;
  };
  // The properties of the earlier equilibrium read, or left to be worked out when first read.
  for (const bool readBefore : {true, false}) {
    SCOPED_TRACE(readBefore ? "read before" : "not read before");
    require(QXTQSETC, "P", int32_t{0}, int32_t{0}, 1.0, &numcon);
    require(QXTQCE, " ", int32_t{0}, int32_t{0}, noValues);
    if (readBefore) {
      ASSERT_NE(read("G", 0)[0], 0);
      ASSERT_NE(read("VT", 0)[0], 0);
    }
    ASSERT_NE(read("A", -1)[0], 0);
    std::vector<double> composition(3, -1);
    ASSERT_EQ(call(QXTQGETR, "XP", int32_t{1}, int32_t{-1}, composition.data()), 0);

    require(QXTQSETC, "VT", int32_t{0}, int32_t{0}, -1.0, &numcon);
    ASSERT_EQ(call(QXTQCE, " ", int32_t{0}, int32_t{0}, noValues), 706);
    EXPECT_EQ(read("G", 0)[0], 0);
    EXPECT_EQ(read("H", 1)[0], 0);
    EXPECT_EQ(read("VT", 0)[0], 0);
    EXPECT_THAT(read("A", -1), testing::Each(0.0));
    EXPECT_NE(call(QXTQGETR, "XP", int32_t{1}, int32_t{-1}, composition.data()), 0);
  }
}

}  // namespace
}  // namespace phasica::test
