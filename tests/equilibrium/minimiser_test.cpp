// The stages of the minimiser that can be shown alone: the limits of the passes, the end of a converged
// search, a fresh start of the search, the start amounts of an entering phase and the entry of a gap
// copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "equilibrium/minimiser/search.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/model_state.h"
#include "support/host.h"
#include "support/model_conditions.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

using minimiser::Pass;
using minimiser::Search;
using minimiser::Stage;
using ::testing::ElementsAre;
using State = StepControl::State;

/// The passes of one assemblage, counted until COUNT gives it up; every pass raises the alarm or
/// none does, and the step factor stagnates.
struct Limit {
  const char* what;
  int alarm;   ///< STPFLAG of every pass
  int mode;    ///< GMMODE: -1 search, 0 refinement
  int passes;  ///< the pass after which the assemblage is given up
};

TEST(MinimiserPasses, AnAssemblageIsGivenUpAfterItsPassLimit) {
  const Limit limits[] = {
      {"no alarm, refinement", 0, 0, 24001},
      {"alarm on every pass, refinement", 1, 0, 24001},
      {"stalled gas pressure on every pass, refinement", 2, 0, 24001},
      {"alarm on every pass, search with a stagnant step", 1, -1, 6001},
  };
  for (const auto& [what, alarm, mode, passes] : limits) {
    SCOPED_TRACE(what);
    Search search;
    Pass pass;
    GMITER = 0;
    GMMODE = mode;
    STPFLAG = alarm;
    STEPREC.STPFAC = pass.PREVFAC = 0.5;
    Stage stage = Stage::count;
    while (stage != Stage::next && GMITER < 100000) stage = minimiser::countPass(search, pass);
    EXPECT_EQ(stage, Stage::next);
    EXPECT_EQ(GMITER, passes);
  }
}

TEST(MinimiserPasses, StalledPassesHalveTheCapEvery49Passes) {
  Search search;
  Pass pass;
  pass.RATIOLIM = 0.0625;  // below the ratio 0.125 and its cap 1024: the ratio is not yet held down
  GMITER = 0;
  GMMODE = -1;
  STPFLAG = 0;
  std::vector<int> halvedAt;
  while (GMITER < 400) {
    if (minimiser::countPass(search, pass) == Stage::halve) halvedAt.push_back(GMITER);
  }
  // From pass 250 on each quiet pass counts; the count started at 1 and is a multiple of 49 at
  // pass 248 + 49 k.
  EXPECT_THAT(halvedAt, ElementsAre(297, 346, 395));
  EXPECT_EQ(minimiser::halveCap(search, pass), Stage::pass);
  EXPECT_EQ(search.RATIOCAP, 512);
  EXPECT_EQ(pass.RATIOLIM, 0.125);
}

TEST(MinimiserPasses, QuietPassesRaiseASmallCapUpToOne) {
  Search search;
  Pass pass;
  search.RATIOCAP = 0.25;
  pass.ratio.setRatio(1);
  pass.RATIOLIM = 0.0625;
  GMITER = 300;
  GMMODE = -1;
  STPFLAG = 0;
  std::vector<double> caps;
  for (int quiet = 1; quiet <= 450; ++quiet) {
    ASSERT_EQ(minimiser::watchQuietPasses(search, pass), Stage::pass);
    if (quiet % 150 == 0) caps.push_back(search.RATIOCAP);
  }
  EXPECT_THAT(caps, ElementsAre(0.5, 1.0, 1.0));
  EXPECT_EQ(pass.RATIOLIM, 0.125);
}

TEST(MinimiserPasses, TheRefinementEndsOnItsCheckLimitThoughPassesCountToo) {
  // The checks of the refinement count in GMMODE, and so do the passes between them that agree in
  // sign. A check every other pass finds GMMODE odd at every check: it must end all the same.
  for (const bool passesBetween : {false, true}) {
    SCOPED_TRACE(passesBetween ? "a pass between the checks" : "a check on every pass");
    Search search;
    Pass pass;
    GMMODE = 0;
    STPFLAG = 0;
    STEPREC.STPFAC = 0.5;  // not settled
    Stage stage = Stage::pass;
    int checks = 0;
    for (int step = 0; step < 100000 && stage != Stage::finish; ++step) {
      pass.ratio.state = passesBetween && step % 2 == 1 ? State::agreed : State::halved;
      stage = minimiser::watchQuietPasses(search, pass);
      if (stage == Stage::convergenceCheck) {
        ++checks;
        stage = minimiser::checkConvergence(search, pass);
      }
    }
    ASSERT_EQ(stage, Stage::finish);
    EXPECT_EQ(search.finishState, 2);
    EXPECT_EQ(checks, passesBetween ? 4501 : 9000);
  }
}

/// An empty gas slot and the compounds Fe(s), FeO(s) and Fe3O4(s) in the components Fe and O.
SmallSystem compoundsOnly() {
  SmallSystem system = smallSystem();
  system.mixtures = {
      SmallPhase{.name = "GAS", .model = "IDMX", .constituents = {}, .sublattices = {}, .generated = 0}};
  system.compounds = {{"Fe(s)", {1, 0, 0}}, {"FeO(s)", {1, 1, 0}}, {"Fe3O4(s)", {3, 4, 0}}};
  return system;
}

TEST(MinimiserSearch, AConvergedSystemOfCompoundsEndsWithTheStateOfItsPasses) {
  startLibrary();
  load(compoundsOnly());
  ASSERT_TRUE(mixtureConstituents().empty());
  for (const auto& [state, status] : {std::pair{0, EngineStatus::ok}, std::pair{2, EngineStatus::unstable}}) {
    SCOPED_TRACE(state);
    Search search;
    Pass pass;
    NROW = 2;
    ASMWORK.ASMRANK = 1;
    PIVEC[2] = 0;
    PIBOUND[2] = -3.5;  // the free row gets back the bound of its potential
    search.finishState = state;
    ENGSTAT = EngineStatus::tooManyAssemblages;
    EXPECT_EQ(minimiser::runStage(Stage::finish, search, pass), Stage::exit);
    EXPECT_EQ(ENGSTAT, status);
    EXPECT_EQ(PIVEC[2], -3.5);

    // The search ends, unless the fixed-assemblage iteration was never reached: then once more.
    GMRESTART = 1;
    EXPECT_EQ(minimiser::runStage(Stage::exit, search, pass), Stage::done);
    GMRESTART = 0;
    EXPECT_EQ(minimiser::runStage(Stage::exit, search, pass), Stage::init);
    EXPECT_EQ(GMRESTART, 2);
    EXPECT_EQ(minimiser::runStage(Stage::exit, search, pass), Stage::done);
  }
}

TEST(MinimiserSearch, AFreshStartForgetsTheLastSearchAndRanksTheCompounds) {
  startLibrary();
  load(compoundsOnly());
  const int Fe = 1, FeO = 2, Fe3O4 = 3;
  RATOMS[Fe] = 1;
  RATOMS[FeO] = 0.5;
  RATOMS[Fe3O4] = 1.0 / 7;
  GRT[Fe] = -5;
  GRT[FeO] = -30;
  GRT[Fe3O4] = -49;
  // Fe3O4 (-7 per atom) and Fe (-5) are present, FeO (-15 per atom) is not.
  SPAMT[Fe] = 1;
  SPAMT[FeO] = 0;
  SPAMT[Fe3O4] = 0.2;
  for (const int k : compounds()) STOORD[k] = k;

  Search search;
  Pass pass;
  search.BASFLAG = true;
  search.RATIOCAP = -1;
  search.SAVED = search.RESUMED = true;
  search.VOLOFF = false;
  search.BESTDF = 0.3;
  FINEAMT = true;
  SUBSETCD = 6;
  TRIED.clear();
  TRIED.add({2, 0});
  ENGSTAT = EngineStatus::allAssemblagesTried;
  EXPECT_EQ(minimiser::runStage(Stage::init, search, pass), Stage::assemble);

  EXPECT_TRUE(search.BASFLAG);  // the one thing that a restart keeps
  EXPECT_EQ(search.RATIOCAP, 1024);
  EXPECT_FALSE(search.SAVED);
  EXPECT_FALSE(search.RESUMED);
  EXPECT_TRUE(search.VOLOFF);
  EXPECT_FALSE(FINEAMT);
  EXPECT_EQ(search.BESTDF, notAvailable);
  EXPECT_EQ(search.PHBEST[gasPhase], notAvailable);
  EXPECT_EQ(SUBSETCD, 0);
  EXPECT_TRUE(TRIED.empty());
  EXPECT_EQ(ENGSTAT, EngineStatus::ok);
  // The present compounds first, by ascending G/RT per atom, then the absent one.
  EXPECT_EQ(STOORD[1], Fe3O4);
  EXPECT_EQ(STOORD[2], Fe);
  EXPECT_EQ(STOORD[3], FeO);
  EXPECT_EQ(STOBIT[Fe3O4], NSOL + 1);
  EXPECT_EQ(STOBIT[Fe], NSOL + 2);
  EXPECT_EQ(STOBIT[FeO], NSOL + 3);
  EXPECT_EQ(compoundOfBit(NSOL + 2), Fe);
}

/// A trial composition of the gas, its stability sum PHSSUM, and the fractions with which it enters.
struct Entry {
  const char* what;
  double sum;
  std::array<double, 3> trial;
  std::array<double, 3> fractions;
};

TEST(MinimiserSearch, AnEnteringMixtureTakesItsTrialCompositionWhateverItsSum) {
  startLibrary();
  load(smallSystem());  // the gas holds constituents 1 to 3; Fe(s) is constituent 16
  const Entry entries[] = {
      {"the sum of the trial amounts", 0.8, {0.2, 0, 0.6}, {0.25, 0, 0.75}},
      {"no sum: formed afresh", 0, {0.2, 0, 0.6}, {0.25, 0, 0.75}},
      {"no sum and no trial amounts: equal shares", 0, {0, 0, 0}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
  };
  for (const auto& [what, sum, trial, fractions] : entries) {
    SCOPED_TRACE(what);
    Search search;
    Pass pass;
    pass.NACTCOL = 3;
    NPOTC = 0;
    ASMWORK.ASMPHL.clear();
    ASMWORK.ASMSPL.clear();
    ASMWORK.ASMSPL.add(16);
    SPAMT.fill(0);
    SPAMT[16] = 2;
    SPAMAX.fill(notAvailable);
    PHSSUM[gasPhase] = sum;
    for (const int j : upTo(3)) {
      SPWST[j] = WorkingStatus::entered;
      SPTRIAL[j] = trial[j - 1];
    }
    STEPREC.STPIDX = gasPhase;
    EXPECT_EQ(minimiser::runStage(Stage::add, search, pass), Stage::head);
    // 2 mol of compounds over 3 active columns, shared by the 3 columns once more.
    EXPECT_DOUBLE_EQ(PHAMT[gasPhase], 2.0 / 9);
    for (const int j : upTo(3)) EXPECT_NEAR(SPAMT[j] / PHAMT[gasPhase], fractions[j - 1], 1e-15) << j;
  }
}

/// An empty gas slot and three copies of one mixture of A and B: LIQUID#1 to LIQUID#3, the library's
/// phases 2 to 4.
SmallSystem threeCopiesOfALiquid() {
  const SmallPhase liquid{.name = "LIQUID",
                          .model = "IDMX",
                          .constituents = {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}},
                          .sublattices = {},
                          .generated = 0};
  SmallSystem system = oneMixture(liquid);
  system.mixtures.push_back(liquid);
  system.mixtures.push_back(liquid);
  return system;
}

TEST(MinimiserSearch, AnEmptyGapCopyEntersWithTheStrongerTrialAndItsOwnDrivingForce) {
  startLibrary();
  load(threeCopiesOfALiquid());
  const int P = 2, C = 3, second = 4;
  ASSERT_EQ(GAPCOPY1(P), C);
  ASSERT_EQ(GAPCOPY2(P), second);
  // The stability test found LIQUID#1 and LIQUID#3 supersaturated, #3 the more; #2 is empty. The
  // driving force of each is ln of the sum of its trial amounts.
  const std::array<double, 2> weaker{0.6, 0.62}, stronger{1.0, 0.65};
  const auto offer = [](int p, const std::array<double, 2>& trial) {
    SPTRIAL[PHRANGE[p].first] = trial[0];
    SPTRIAL[PHRANGE[p].first + 1] = trial[1];
    PHSSUM[p] = trial[0] + trial[1];
    PHDRIVE[p] = std::log(PHSSUM[p]);
  };
  offer(P, weaker);
  offer(second, stronger);
  for (const int j : PHRANGE[C].all()) SPTRIAL[j] = 0;
  PHSSUM[C] = PHDRIVE[C] = 0;
  for (const int p : {P, C, second}) {
    PHWST[p] = WorkingStatus::entered;
    PHAMT[p] = 0;
  }
  // No assemblage of mixtures, and LIQUID#1 the one candidate, in group C.
  ASMWORK = {};
  NROW = ASMWORK.ASMRANK = 2;
  CAND = {.CANDA = 0, .CANDB = 0, .CANDC = 1, .CANDD = 1};
  ASMPHLAT(1) = P;
  Search search;
  Pass pass;
  search.VACCHK = false;

  ASSERT_EQ(minimiser::runStage(Stage::finish, search, pass), Stage::add);
  EXPECT_EQ(STEPREC.STPIDX, C);
  EXPECT_EQ(SPTRIAL[PHRANGE[C].first], stronger[0]);
  EXPECT_EQ(SPTRIAL[PHRANGE[C].first + 1], stronger[1]);
  EXPECT_DOUBLE_EQ(PHDRIVE[C], std::log(PHSSUM[C]));
  EXPECT_DOUBLE_EQ(PHSSUM[C], stronger[0] + stronger[1]);
}

// A fuzzed Fe-Ni-C data-file of extreme coefficients, on which the search never settles: it ends in 702
// once it has done its most work, in a fraction of a second, where it once searched on for millions of
// stages.
TEST(MinimiserSearch, ASearchThatNeverSettlesEndsAfterItsMostWork) {
  loadSystem("fuzz/ascii/crashes/timeout-search-over-extreme-data-ends-in-702");
  int32_t numcon = 0;
  require(QXTQSETC, "T", int32_t{0}, int32_t{0}, 1000.0, &numcon);
  for (const int32_t component : {1, 2, 3}) require(QXTQSETC, "IA", int32_t{0}, component, 1.0, &numcon);
  const double noTarget[2] = {0, 0};
  EXPECT_EQ(call(QXTQCE, " ", int32_t{0}, int32_t{0}, noTarget), PHASICA_TOO_MANY_ASSEMBLAGES);
  EXPECT_GT(GMWORK, 500'000);
}

}  // namespace
}  // namespace phasica::test
