// The code of an assemblage, the list of those tried, the proposal of a phase to enter, the choice of
// one to leave, and the exhaustive enumeration of subsets, on records set by hand.
#include "equilibrium/minimiser/assemblage_code.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The small system: phases 1 GAS (O2 1, O2- 2, Fe 3), 2 LIQUID#1 (FeO 4, FeO2 5, Fe2O3 6), 3 LIQUID#2
// (7 to 9), 4 SPINEL (Fe+2:O-2 10, Fe+3:O-2 11, Fe+2:Va 12, Fe+3:Va 13), 5 SLAG (14, 15), and the
// compounds Fe(s) 16, FeO(s) 17, Fe3O4(s) 18; components Fe, O, e(GAS).
constexpr int gas = 1, liquid = 2, liquidCopy = 3, spinel = 4;
constexpr int O2 = 1, gasFe = 3, FeO = 4, FeVa = 12;
constexpr int ironS = 16, wustiteS = 17, magnetiteS = 18;

template <class List>
std::vector<int> items(const List& list) {
  return {list.begin(), list.end()};
}

/// Everything entered, nothing present, the rows Fe and O with no amount, an empty tried list.
void resetEngine() {
  for (const int j : constituents()) {
    SPWST[j] = WorkingStatus::entered;
    SPFREE[j] = false;
    SPAMT[j] = XFRAC[j] = MURT[j] = GRT[j] = 0;
    SPSTART[j] = 0;
    SPAMAX[j] = 100;
  }
  for (const int p : upTo(NSOL)) {
    PHWST[p] = WorkingStatus::entered;
    PHAMT[p] = 0;
  }
  for (const int c : compounds()) STOBIT[c] = phaseOfCompound(c);
  NPOTC = 0;
  NROW = 2;
  ROWFIRST = 1;
  for (const int j : allNames()) {
    for (const int k : upTo(maxComponents)) STOICH[j][k] = STOICHD[j][k];
  }
  BAMT = {};
  BAMTMAX = 1;
  ASMWORK = {};
  TRIED.clear();
  SUBSETCD = SUBSETW2 = 0;
  SUBSTEP = 2;
  ASMNEW = {};
  MAXPHASES = 2;
  PHRULE = 2;
  STEPREC = {};
  STPFLAG = 0;
  CECTRL.fixedVolume = 0;
}

class AssemblageCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    startLibrary();
    load(smallSystem());
    resetEngine();
  }

  static void setTried(std::initializer_list<AssemblageCode> entries) {
    TRIED.clear();
    for (const AssemblageCode& entry : entries) TRIED.add(entry);
  }

  /// Calls ASMENUM until the codes run out: the first words of the subsets it offered.
  static std::vector<int32_t> enumerate() {
    std::vector<int32_t> offered;
    for (int call = 0; call < 1000; ++call) {
      ASMENUM();
      if (SUBSETCD >= ALLCODE() + 2) break;
      offered.push_back(TRIED.back().W1);
    }
    return offered;
  }
};

TEST_F(AssemblageCodes, PhasesAbove30GoToTheSecondWord) {
  struct Case {
    int phase;
    AssemblageCode code;
  };
  for (const auto& [phase, code] :
       {Case{1, {1, 0}}, Case{2, {2, 0}}, Case{30, {1 << 29, 0}}, Case{31, {0, 1}}, Case{33, {0, 4}}}) {
    SCOPED_TRACE(phase);
    AssemblageCode word{};
    ASMBIT(phase, true, word);
    EXPECT_EQ(word, code);
    ASMBIT(phase, false, word);
    EXPECT_EQ(word, AssemblageCode{});
  }
  AssemblageCode both{};
  ASMBIT(30, true, both);
  ASMBIT(31, true, both);
  EXPECT_EQ(both, (AssemblageCode{1 << 29, 1}));
}

TEST_F(AssemblageCodes, TriedMeansAnEarlierEntryOrAPassedSubset) {
  struct Case {
    std::vector<AssemblageCode> list;  // the current entry last
    int phase;
    TriedChange change;
    int32_t subset;
    int step;
    bool tried;
  };
  const AssemblageCode liquidAlone{2, 0}, liquidSpinel{10, 0}, liquidAnd31{2, 1};
  const Case cases[] = {
      // One entry is never tried, whatever its code.
      {{liquidAlone}, 0, TriedChange::asItIs, 1000, 2, false},
      {{liquidAlone}, spinel, TriedChange::withPhase, 1000, 1, false},
      // An earlier entry, with both words; the current entry itself does not count.
      {{liquidSpinel, liquidAlone}, spinel, TriedChange::withPhase, 0, 2, true},
      {{liquidSpinel, liquidAlone}, 0, TriedChange::asItIs, 0, 2, false},
      {{liquidAlone, liquidSpinel, liquidAlone}, 0, TriedChange::asItIs, 0, 2, true},
      {{liquidSpinel, liquidAlone}, 31, TriedChange::withPhase, 0, 2, false},
      {{liquidAnd31, liquidAlone}, 31, TriedChange::withPhase, 0, 2, true},
      {{liquidAlone, liquidSpinel}, spinel, TriedChange::withoutPhase, 0, 2, true},
      {{liquidAlone, liquidSpinel}, liquid, TriedChange::withoutPhase, 0, 2, false},
      // Below the subset code, in its step, whatever the second word.
      {{{0, 0}, {8, 3}}, 0, TriedChange::asItIs, 10, 2, true},
      {{{0, 0}, {10, 0}}, 0, TriedChange::asItIs, 10, 2, false},
      {{{0, 0}, {9, 0}}, 0, TriedChange::asItIs, 10, 2, false},
      {{{0, 0}, {9, 0}}, 0, TriedChange::asItIs, 10, 1, true},
      {{{0, 0}, {8, 0}}, gas, TriedChange::withPhase, 10, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    TRIED.clear();
    for (const AssemblageCode& entry : c.list) TRIED.add(entry);
    SUBSETCD = c.subset;
    SUBSTEP = c.step;
    EXPECT_EQ(ASMTRIED(c.phase, c.change), c.tried);
  }
}

TEST_F(AssemblageCodes, AnAdditionTakenTwiceBeforeIsACycle) {
  const AssemblageCode from{2, 0}, to{10, 0}, other{16, 0};
  struct Case {
    std::vector<AssemblageCode> list;
    bool cycle;
  };
  const Case cases[] = {
      {{from, to, from}, false},
      {{from, to, from, to, from}, true},
      {{to, other, from}, false},            // the larger assemblage was reached another way
      {{from, to, other, to, from}, false},  // the way back is not the addition
      {{from, to, other, from, to, from}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    TRIED.clear();
    for (const AssemblageCode& entry : c.list) TRIED.add(entry);
    STPFLAG = 0;
    STEPREC.STPIDX = 0;
    STEPREC.STPMAX = 0;
    ASMADD(spinel, 0.25);
    EXPECT_EQ(STPFLAG, c.cycle ? 1 : 0);
    EXPECT_EQ(STEPREC.STPIDX, c.cycle ? 0 : spinel);
    EXPECT_EQ(STEPREC.STPMAX, c.cycle ? 0 : 0.25);
  }
}

TEST(AssemblageEnumeration, AOnePhaseSystemOffersTheGasOnlyInStepOne) {
  startLibrary();
  load({.components = {"Fe", "O", "e(GAS)"},
        .masses = {55.845, 15.9994, 0},
        .mixtures = {{"GAS", "IDMX", {{"O2", {0, 2, 0}}, {"Fe", {1, 0, 0}}}, {}}},
        .compounds = {}});
  resetEngine();
  ASSERT_EQ(ALLCODE(), 0);
  BAMT[1] = 1;
  BAMT[2] = 2;
  SPSTART[1] = 0.25;
  SPSTART[2] = 0.5;
  TRIED.add({});

  SUBSTEP = 2;
  ASMENUM();
  EXPECT_GE(SUBSETCD, ALLCODE() + 2);

  resetEngine();
  BAMT[1] = 1;
  BAMT[2] = 2;
  SPSTART[1] = 0.25;
  SPSTART[2] = 0.5;
  TRIED.add({});
  SUBSTEP = 1;
  SUBSETW2 = 1;  // as a minimisation with SUBSTEP 2 may have left it
  ASMENUM();
  ASSERT_LT(SUBSETCD, ALLCODE() + 2);
  EXPECT_EQ(SUBSETCD, 1);
  EXPECT_EQ(TRIED.back(), (AssemblageCode{1, 0}));
  EXPECT_THAT(items(ASMWORK.ASMPHL), ElementsAre(gas));
  EXPECT_TRUE(ASMWORK.ASMSPL.empty());
  EXPECT_DOUBLE_EQ(PHAMT[gas], 0.75);
  ASMENUM();
  EXPECT_GE(SUBSETCD, ALLCODE() + 2);
}

/// The subsets that the enumeration has to offer when no row needs completing: the codes in its step of
/// at most MAXPHASES phases, none dormant, and no dependent set of compounds.
std::vector<int32_t> expectedSubsets(int step, int most, int32_t dormantBits, int32_t dependentBits) {
  std::vector<int32_t> codes;
  for (int32_t code = step; code < ALLCODE() + 2; code += step) {
    if (std::popcount(static_cast<uint32_t>(code)) > most || (code & dormantBits) != 0) continue;
    if ((code & dependentBits) == dependentBits) continue;
    codes.push_back(code);
  }
  return codes;
}

TEST_F(AssemblageCodes, TheEnumerationOffersEveryUsableSubsetOnce) {
  // The compounds ranked Fe3O4(s), Fe(s), FeO(s): bits 6, 7, 8 (values 32, 64, 128). The three together
  // are dependent over the rows Fe and O; any two are not.
  STOBIT[magnetiteS] = 6;
  STOBIT[ironS] = 7;
  STOBIT[wustiteS] = 8;
  PHWST[spinel] = WorkingStatus::dormant;
  MAXPHASES = 3;
  for (const int step : {1, 2}) {
    SCOPED_TRACE(step);
    SUBSETCD = 0;
    SUBSTEP = step;
    setTried({{}});
    const std::vector<int32_t> offered = enumerate();
    EXPECT_THAT(offered, ElementsAreArray(expectedSubsets(step, 3, POW2(spinel), 32 + 64 + 128)));
  }
  // The code's members, with the compounds by their bits.
  SUBSTEP = 2;
  SUBSETCD = 2 + 64 - SUBSTEP;  // LIQUID#1 and Fe(s)
  PHAMT[liquidCopy] = 5;
  SPSTART[FeO] = 0.5;
  SPSTART[5] = 0.25;
  SPAMAX[ironS] = 0.5;
  ASMENUM();
  EXPECT_EQ(SUBSETCD, 66);
  EXPECT_THAT(items(ASMWORK.ASMPHL), ElementsAre(liquid));
  EXPECT_THAT(items(ASMWORK.ASMSPL), ElementsAre(ironS));
  EXPECT_EQ(ASMNEW, (AssemblageCode{64, 0}));
  EXPECT_DOUBLE_EQ(PHAMT[liquid], 0.75);
  EXPECT_EQ(PHAMT[liquidCopy], 0);
  EXPECT_DOUBLE_EQ(SPAMT[ironS], 0.5);  // the mean of the mixtures, 0.75, is beyond what the rows allow
}

TEST_F(AssemblageCodes, StepTwoNeverListsTheGas) {
  MAXPHASES = 3;
  BAMT[1] = 1;
  BAMT[2] = 1;  // some subsets need a phase that forms O, which the gas could
  SUBSTEP = 2;
  setTried({{}});
  int offered = 0;
  for (int call = 0; call < 1000; ++call) {
    ASMENUM();
    if (SUBSETCD >= ALLCODE() + 2) break;
    ++offered;
    EXPECT_EQ(TRIED.back().W1 % 2, 0);
    EXPECT_FALSE(ASMWORK.ASMPHL.contains(gas));
  }
  EXPECT_GT(offered, 10);
}

TEST_F(AssemblageCodes, ARowThatNoMemberFormsIsCompleted) {
  // A subset is not the last assemblage: the free rows of the last basis do not matter.
  for (const bool staleFreeRows : {false, true}) {
    SCOPED_TRACE(staleFreeRows);
    resetEngine();
    SPFREE.fill(staleFreeRows);
    BAMT[1] = 1;
    BAMT[2] = 1;
    PHWST[gas] = WorkingStatus::dormant;
    SPSTART[FeO] = 0.5;
    // Fe(s) alone (bit 6) cannot form O: the first mixture that can, LIQUID#1, joins it from its start
    // composition, and the enumeration goes on from the subset that it makes.
    SUBSTEP = 2;
    SUBSETCD = 32 - SUBSTEP;
    setTried({{}});
    ASMENUM();
    EXPECT_EQ(SUBSETCD, 34);
    EXPECT_EQ(TRIED.back(), (AssemblageCode{34, 0}));
    EXPECT_THAT(items(ASMWORK.ASMPHL), ElementsAre(liquid));
    EXPECT_THAT(items(ASMWORK.ASMSPL), ElementsAre(ironS));
    EXPECT_DOUBLE_EQ(PHAMT[liquid], 0.5);
    // With SUBSTEP 1 such a subset is not its code's: 33 follows, the gas forming O.
    resetEngine();
    SPFREE.fill(staleFreeRows);
    BAMT[1] = 1;
    BAMT[2] = 1;
    SUBSTEP = 1;
    SUBSETCD = 31;
    setTried({{}});
    ASMENUM();
    EXPECT_EQ(SUBSETCD, 33);
    EXPECT_THAT(items(ASMWORK.ASMPHL), ElementsAre(gas));
    EXPECT_THAT(items(ASMWORK.ASMSPL), ElementsAre(ironS));
  }
}

TEST(AssemblageEnumeration, ASpeciesThatTheModelGeneratesCompletesNoSubset) {
  // M holds A and B, and generates a species that holds C; the compounds are A(s) and C(s).
  startLibrary();
  load(oneMixture({.name = "M",
                   .model = "IDMX",
                   .constituents = {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}},
                   .sublattices = {},
                   .generated = 1},
                  {{"A(s)", {1, 0, 0}}, {"C(s)", {0, 0, 1}}}));
  constexpr int M = 2, generatedC = 3, solidC = 5;
  resetEngine();
  STOICH[generatedC][3] = 1;
  NROW = 3;
  BAMT[1] = BAMT[3] = 1;
  TRIED.add({});
  // M alone (code 2) needs C(s) for row C, which lies above it: the enumeration goes on from C(s)
  // (code 8), which needs M for row A.
  ASMENUM();
  EXPECT_EQ(TRIED.back(), (AssemblageCode{POW2(M) + POW2(STOBIT[solidC]), 0}));
  EXPECT_THAT(items(ASMWORK.ASMPHL), ElementsAre(M));
  EXPECT_THAT(items(ASMWORK.ASMSPL), ElementsAre(solidC));
}

TEST_F(AssemblageCodes, TheGasStaysUnderAGivenVolume) {
  // The gas and LIQUID#1, each able to form both rows alone; the gas has the higher molar G.
  ASMWORK.ASMPHL.add(gas);
  ASMWORK.ASMPHL.add(liquid);
  ASMWORK.ASMRANK = 2;
  BAMT[1] = BAMT[2] = 1;
  PHAMT[gas] = PHAMT[liquid] = 1;
  XFRAC[O2] = XFRAC[gasFe] = 0.5;
  MURT[O2] = MURT[gasFe] = -1;
  XFRAC[FeO] = 1;
  MURT[FeO] = -5;
  setTried({{3, 0}});
  for (const double volume : {0.0, 10.0}) {
    SCOPED_TRACE(volume);
    CECTRL.fixedVolume = volume;
    PHAMT[gas] = PHAMT[liquid] = 1;
    EXPECT_EQ(ASMDROP(0), Dropped::mixture);
    EXPECT_EQ(PHAMT[gas], volume > 0 ? 1 : 0);
    EXPECT_EQ(PHAMT[liquid], volume > 0 ? 0 : 1);
  }
}

TEST_F(AssemblageCodes, NothingIsDroppedThatLeavesARowUnformed) {
  // The gas forms O with O2, the other phase Fe and maybe O with its one entered constituent; the gas,
  // of the higher molar G, is looked at first. What forms a row is an entered constituent of a
  // regular kind, whether the last basis left it on a free row or not.
  struct Case {
    int other;           // the other phase of the assemblage
    int carrier;         // its only entered constituent
    bool gasFormsIron;   // the gas's Fe is entered
    bool ironOnFreeRow;  // and the last basis left it on a free row
    int dropped;         // 0: none
  };
  constexpr int Fe2O3 = 6;  // marked +
  const Case cases[] = {
      {spinel, FeVa, false, false, 0},  // without the gas's Fe, SPINEL cannot go either
      {spinel, FeVa, true, false, spinel},
      {spinel, FeVa, true, true, spinel},
      {liquid, Fe2O3, true, false, liquid},  // the marked Fe2O3 does not keep O formed without the gas
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    resetEngine();
    for (const int j : constituents()) SPWST[j] = WorkingStatus::dormant;
    SPWST[O2] = SPWST[c.carrier] = WorkingStatus::entered;
    if (c.gasFormsIron) SPWST[gasFe] = WorkingStatus::entered;
    SPFREE[gasFe] = c.ironOnFreeRow;
    ASMWORK.ASMPHL.add(gas);
    ASMWORK.ASMPHL.add(c.other);
    ASMWORK.ASMRANK = 2;
    BAMT[1] = BAMT[2] = 1;
    PHAMT[gas] = PHAMT[c.other] = 1;
    XFRAC[O2] = XFRAC[c.carrier] = 1;
    MURT[O2] = -1;
    MURT[c.carrier] = -2;
    setTried({{POW2(gas) + POW2(c.other), 0}});
    EXPECT_EQ(ASMDROP(0), c.dropped != 0 ? Dropped::mixture : Dropped::nothing);
    EXPECT_EQ(PHAMT[gas], c.dropped == gas ? 0 : 1);
    EXPECT_EQ(PHAMT[c.other], c.dropped == c.other ? 0 : 1);
  }
}

TEST_F(AssemblageCodes, APotentialRowIsNoAmountTheCompoundsMustForm) {
  // Fe has a given potential (row 1, mu/RT = -20); O an amount of 1 mol. Without LIQUID#1, FeO(s)
  // forms the O with 1 mol, so the liquid, of higher G than FeO(s), may go.
  NPOTC = 1;
  ROWFIRST = 2;
  BAMT[1] = -20;
  BAMT[2] = 1;
  ASMWORK.ASMPHL.add(liquid);
  ASMWORK.ASMSPL.add(wustiteS);
  ASMWORK.ASMRANK = 2;
  PHAMT[liquid] = 1;
  XFRAC[FeO] = 1;
  MURT[FeO] = -5;
  SPAMT[wustiteS] = 1;
  GRT[wustiteS] = -100;
  setTried({{2 + POW2(STOBIT[wustiteS]), 0}});
  EXPECT_EQ(ASMDROP(0), Dropped::mixture);
  EXPECT_EQ(PHAMT[liquid], 0);
  EXPECT_EQ(SPAMT[wustiteS], 1);
}

TEST_F(AssemblageCodes, ANamedPhaseIsDroppedAsItIs) {
  PHAMT[liquid] = 2;
  SPAMT[wustiteS] = 3;
  EXPECT_EQ(ASMDROP(liquid), Dropped::mixture);
  EXPECT_EQ(PHAMT[liquid], 0);
  EXPECT_EQ(ASMDROP(phaseOfCompound(wustiteS)), Dropped::compound);
  EXPECT_EQ(SPAMT[wustiteS], 0);
}

}  // namespace
}  // namespace phasica::test
