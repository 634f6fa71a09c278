// The step control of the one-dimensional searches, fed point by point with functions of closed form
// instead of equilibria; and, on Pb-Sn, how a point is written into the conditions and how the final
// state is built between the brackets.
#include "equilibrium/target_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr double failedPoint = noTargetValue;

int setc(std::string_view option, int32_t phase, int32_t constituent, double value) {
  int32_t numcon = 0;
  return call(QXTQSETC, option, phase, constituent, value, &numcon);
}

/// y at x, or `failedPoint` where the calculation would fail.
using Function = std::function<double(double)>;
/// The phase present at x: where it changes, the brackets differ in their phases.
using PresentPhase = std::function<int(double)>;

struct Search {
  Goal goal = Goal::systemProperty;
  Variable variable = Variable::temperature;
  double value = 1;  ///< the target value: 0 for a phase that just forms
  double start = 1000;
  double firstStep = 50;
  double lower = 298.15;
  double upper = 6000;
};

bool goesOn() { return static_cast<int>(ENGSTAT) < 0; }

void begin(const Search& search) {
  CECTRL.target = {};
  CECTRL.target.goal = search.goal;
  CECTRL.target.variable = search.variable;
  CECTRL.target.value = search.value;
  TGWORK = {};
  TGWORK.x = search.start;
  TGWORK.lower = search.lower;
  TGWORK.upper = search.upper;
  TGWORK.firstStep = search.firstStep;
}

/// Evaluates y at x as the caller of the step control would, and takes the step.
void evaluate(int& point, const Function& y, const PresentPhase& phase = {}) {
  PHPRES.fill(false);
  if (phase) PHPRES[phase(TGWORK.x)] = true;
  TGWORK.points[point].y = y(TGWORK.x);
  TGBRACK(point);
  TGSTEP(point);
}

/// The whole search: its outcome, with the brackets in TGWORK.
EngineStatus run(const Search& search, const Function& y, const PresentPhase& phase = {}) {
  begin(search);
  int point = 1;
  for (int calls = 1; calls <= 100; ++calls) {  // the 100th call ends a search
    evaluate(point, y, phase);
    if (!goesOn()) break;
  }
  return ENGSTAT;
}

/// The step control needs no equilibrium, but its brackets keep the records of one: Pb-Sn, with phases
/// 2 to 4 to be present.
class StepControl : public ::testing::Test {
 protected:
  void SetUp() override { loadSystem("data/pb-sn.dat"); }
};

TEST_F(StepControl, TheFirstStepsFollowTheirRules) {
  struct Case {
    std::string_view what;
    Search search;
    double y1, y2;
    bool phasesDiffer;
    double second, third;
  };
  const Search pressure{
      .variable = Variable::pressure, .start = 0, .firstStep = 1, .lower = -10, .upper = 10};
  const std::vector<Case> cases{
      {"a bracket pair of the same phases: regula falsi", pressure, -0.5, 0.5, false, 1, 0.5},
      {"brackets of different phases are bisected, whatever y", pressure, -0.1, 0.9, true, 1, 0.5},
      {"equal y: one first step further", pressure, -2, -2 * (1 + 1e-6), false, 1, 2},
      {"no sign change: a secant, at most one first step on", pressure, -3, -2, false, 1, 2},
      {"the secant towards the root", pressure, -3, -1, false, 1, 1.5},
      {"off a limit that the second point sits on", {.start = 5980}, -3, -2, false, 6000, 5930},
      {"downwards", {.start = 1000, .firstStep = -50}, 1, 0.5, false, 950, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin(c.search);
    int point = 1;
    evaluate(
        point, [&](double) { return c.y1; }, [](double) { return 2; });
    EXPECT_EQ(ENGSTAT, openingStep);
    EXPECT_EQ(point, 2);
    EXPECT_DOUBLE_EQ(TGWORK.x, c.second);
    evaluate(
        point, [&](double) { return c.y2; }, [&](double) { return c.phasesDiffer ? 3 : 2; });
    EXPECT_EQ(ENGSTAT, openingStep);
    EXPECT_EQ(point, 3);
    EXPECT_DOUBLE_EQ(TGWORK.x, c.third);
  }
}

TEST_F(StepControl, SearchesConvergeOnTheRoot) {
  constexpr double root = 1234.5;
  struct Case {
    std::string_view what;
    Search search;
    Function y;
    PresentPhase phase;
  };
  const auto below = [](double x) { return x < root ? 2 : 3; };
  const std::vector<Case> cases{
      {"linear, bracketed by the first two points",
       {.start = 1200},
       [](double x) { return (x - root) / 100; },
       {}},
      {"linear, from afar", {}, [](double x) { return (x - root) / 100; }, {}},
      {"curved", {}, [](double x) { return std::log(x / root); }, {}},
      {"from above", {.start = 3000}, [](double x) { return cube(x / root) - 1; }, {}},
      {"a jump where the phases change",
       {},
       [](double x) { return x < root ? -0.5 + (x - root) / 1e4 : 0.2 + (x - root) / 1e4; },
       below},
      {"a phase that forms: its stability",
       {.goal = Goal::formation, .value = 0},
       [](double x) { return std::log(x / root); },
       below},
      {"a mixing fraction",
       {.variable = Variable::mixingFraction, .start = -3, .firstStep = 0.05, .lower = -20, .upper = -1e-9},
       [](double x) { return std::exp(x) - 0.4; },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run(c.search, c.y, c.phase), EngineStatus::ok);
    const SearchPoint &B = TGWORK.B, &A = TGWORK.A;
    const double x = c.search.variable == Variable::mixingFraction ? std::log(0.4) : root;
    EXPECT_LE(B.y, 0);
    EXPECT_GT(A.y, 0);
    EXPECT_LE(std::min(B.x, A.x), x);
    EXPECT_GE(std::max(B.x, A.x), x);
    const bool nearZero = B.y > -1e-9 && A.y < 1e-9;
    EXPECT_TRUE(nearZero || std::abs(B.x - A.x) < 1e-6 * std::abs(x)) << B.x << " " << A.x;
  }
}

TEST_F(StepControl, APointThatMetTheTargetExactlyStaysABracketWhenTheParabolaNarrowsToIt) {
  // y = (x - 1000)(1100 - x)/1000 at 1150, 1000 and 1050 K: -7.5, exactly 0, and 2.5. The parabola
  // through them is y itself; its vertex 1050 lies between its roots, so the point at 1000 K, the
  // nearer to 0 of the two older ones, narrows the bracket of its side.
  const Function y = [](double x) { return (x - 1000) * (1100 - x) / 1000; };
  begin({});
  int point = 1;
  for (const double x : {1150.0, 1000.0, 1050.0}) {
    TGWORK.x = x;
    evaluate(point, y);
    ASSERT_TRUE(goesOn());
  }
  EXPECT_EQ(TGWORK.B.x, 1000);
  EXPECT_LT(TGWORK.B.y, 0) << "B holds the root";
  EXPECT_GT(TGWORK.x, 1000) << "the next point lies inside the bracket";
  EXPECT_LT(TGWORK.x, 1050) << "and is not the point just calculated";
  while (goesOn()) evaluate(point, y);
  EXPECT_EQ(ENGSTAT, EngineStatus::ok);
  EXPECT_NEAR(TGWORK.B.x, 1000, 1e-3);
}

TEST_F(StepControl, AMixingFractionConvergesOnValuesNearZeroAcrossAWideBracket) {
  for (const Variable variable : {Variable::mixingFraction, Variable::temperature}) {
    begin({.variable = variable, .start = -3, .firstStep = 2, .lower = -20, .upper = 0});
    int point = 1;
    evaluate(point, [](double) { return -5e-10; });
    evaluate(point, [](double) { return 5e-10; });
    ASSERT_DOUBLE_EQ(TGWORK.x, -2);
    evaluate(point, [](double) { return 1e-10; });
    // The bracket (-3, -2) is wide; only the mixing fraction takes 1e-9 as small enough.
    EXPECT_EQ(ENGSTAT == EngineStatus::ok, variable == Variable::mixingFraction);
  }
}

TEST_F(StepControl, SearchesWithoutASignChangeFail) {
  struct Case {
    std::string_view what;
    Search search;
    Function y;
  };
  const std::vector<Case> cases{
      {"y above 0 everywhere", {}, [](double x) { return 1 + square((x - 1000) / 1000); }},
      {"a linear y whose root lies beyond the limit", {}, [](double x) { return (x - 7000) / 100; }},
      // A bracket that holds no point sits at x = 0, where this flat y has its third point (1 bar).
      {"a phase that stays as far from forming through 1 bar",
       {.goal = Goal::formation,
        .variable = Variable::pressure,
        .value = 0,
        .start = -0.5,
        .firstStep = 0.25,
        .lower = -115,
        .upper = 16},
       [](double) { return -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.search, c.y), EngineStatus::noSolutionInInterval);
  }
}

TEST_F(StepControl, AStepBeyondALimitWhereAPointSitsJumpsOnceThenFails) {
  // Three points of y = (x - 250)/200 (1 + (x - 250)/5000), whose parabola puts the root at 250 K, below
  // the lower limit on which the first point sits; and the same mirrored about the middle of the limits,
  // with the root 48.15 K above the upper limit.
  const auto low = [](double x) { return (x - 250) / 200 * (1 + (x - 250) / 5000); };
  const double mirror = 298.15 + 6000;
  const auto high = [&](double x) { return low(mirror - x); };
  struct Case {
    std::string_view what;
    bool belowLower;
    int jumps;
    bool lowerTried, upperTried;
    EngineStatus status;
  };
  const Case cases[] = {
      {"below: the first time, to the upper limit", true, 0, false, false, ordinaryStep},
      {"below, after the jumps", true, 2, false, false, EngineStatus::belowLowerLimit},
      {"below, with the upper limit tried", true, 0, false, true, EngineStatus::noSolutionInInterval},
      {"above: the first time, to the lower limit", false, 0, false, false, ordinaryStep},
      {"above, after the jumps", false, 2, false, false, EngineStatus::aboveUpperLimit},
      {"above, with the lower limit tried", false, 0, true, false, EngineStatus::noSolutionInInterval},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin({});
    const Function y = c.belowLower ? Function{low} : Function{high};
    const auto at = [&](double x) { return c.belowLower ? x : mirror - x; };
    // The search stands at its third point, with no point below 0.
    int point = 1;
    TGWORK.x = at(298.15);
    evaluate(point, y);
    TGWORK.x = at(450);
    evaluate(point, y);
    TGWORK.x = at(400);
    TGWORK.iterations = 10;
    TGWORK.limitJumps = c.jumps;
    TGWORK.lowerTried = c.lowerTried;
    TGWORK.upperTried = c.upperTried;
    evaluate(point, y);
    EXPECT_EQ(ENGSTAT, c.status);
    if (goesOn()) {
      EXPECT_EQ(TGWORK.x, c.belowLower ? 6000 : 298.15) << "the other limit";
      EXPECT_EQ(TGWORK.limitJumps, 2);
    }
  }
}

TEST_F(StepControl, TheHundredthStepEndsTheSearchEvenWithABracketPair) {
  begin({});
  int point = 1;
  const Function y = [](double x) { return std::log(x / 1234.5); };
  do {
    evaluate(point, y);
  } while (goesOn() && !(TGWORK.B.y < 0 && TGWORK.A.y > 0));
  ASSERT_TRUE(goesOn());
  TGWORK.iterations = 98;
  evaluate(point, y);
  EXPECT_TRUE(goesOn()) << "the 99th step is taken";
  evaluate(point, y);
  EXPECT_EQ(ENGSTAT, EngineStatus::tooManyTargetSteps);
}

TEST_F(StepControl, AFailedPointBesideAValidOneIsARootOnlyForTheAppearanceOfAPhase) {
  // Calculations fail from 1000 K on; below, y approaches 0 without reaching it.
  const Function y = [](double x) { return x < 1000 ? -1 - (1000 - x) / 100 : failedPoint; };
  struct Case {
    Goal goal;
    double value;
    EngineStatus status;
  };
  const Case cases[] = {
      {Goal::formation, 0, EngineStatus::ok},
      {Goal::precipitation, 0, EngineStatus::ok},
      {Goal::mappingBoundary, 0, EngineStatus::ok},
      {Goal::systemProperty, -20000, EngineStatus::noSolutionInInterval},
      {Goal::formation, 0.5, EngineStatus::noSolutionInInterval},  // an amount
      {Goal::activity, 0.1, EngineStatus::noSolutionInInterval},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.goal));
    const EngineStatus status = run({.goal = c.goal, .value = c.value, .start = 900}, y);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(TGWORK.B.x, 1000, 1e-3) << "the search closes in on the failures";
  }
}

TEST_F(StepControl, AFailedPointBesideAValidOneEndsASearchThatBracketsASignChange) {
  // y jumps across 0 at 1000 K, and the calculations fail from there up to 1000.01 K.
  const Function y = [](double x) {
    return x < 1000 ? -0.5 + (x - 1000) / 100 : x < 1000.01 ? failedPoint : 0.5 + (x - 1000) / 100;
  };
  const EngineStatus status = run({.start = 1103, .firstStep = -50}, y);
  EXPECT_EQ(status, EngineStatus::ok);
  EXPECT_LT(TGWORK.B.x, 1000);
  EXPECT_GE(TGWORK.A.x, 1000.01);
}

TEST_F(StepControl, AMixingFractionMappingBesideFailuresEndsWhenItsAmountsStopMovingOrAtTheFailures) {
  // Calculations fail at mixing fractions above e^-2, and y keeps one sign below. While the amounts
  // that the brackets took in differ, a failed point is a free step, and the search closes in on the
  // failures; where the fraction no longer moves the amounts, its first failed point ends it.
  ASSERT_EQ(setc("IA", 0, 1, 0.3), 0);
  INCOND[1].start = 0.1;
  INCOND[1].range = 0.4;
  struct Case {
    std::string_view what;
    double sign;  ///< of y where the calculations succeed
    bool amountsMove;
    double firstStep;
  };
  const Case cases[] = {
      {"below 0 and moving amounts", -1, true, 0.25},
      {"above 0 and moving amounts", 1, true, 0.25},
      {"below 0 and moving amounts, one step across", -1, true, 1.5},
      {"amounts that no longer move", -1, false, 0.25},
  };
  constexpr double failuresFrom = -2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin({.goal = Goal::mappingBoundary,
           .variable = Variable::mixingFraction,
           .value = 0,
           .start = -3,
           .firstStep = c.firstStep,
           .lower = -20,
           .upper = -1e-10});
    int point = 1;
    int failures = 0;
    int laterFailures = 0;  ///< from the third point on, where the step control compares the amounts
    const Function y = [&](double x) {
      if (x < failuresFrom) return c.sign * (1 + failuresFrom - x);
      ++failures;
      if (point == 3) ++laterFailures;
      return failedPoint;
    };
    int calls = 0;
    while (calls < 1000) {
      ++calls;
      INCOND[1].converted = c.amountsMove ? INCOND[1].start + std::exp(TGWORK.x) * INCOND[1].range : 0.3;
      evaluate(point, y);
      if (!goesOn()) break;
    }
    ASSERT_EQ(ENGSTAT, EngineStatus::ok);
    const double valid = c.sign < 0 ? TGWORK.B.x : TGWORK.A.x, failed = c.sign < 0 ? TGWORK.A.x : TGWORK.B.x;
    EXPECT_LT(valid, failuresFrom);
    EXPECT_GE(failed, failuresFrom);
    if (c.amountsMove) {
      EXPECT_LT(failed - valid, 1e-6 * std::abs(failuresFrom)) << "the search closes in on the failures";
      EXPECT_EQ(TGWORK.iterations, calls - laterFailures) << "failed points are not counted";
    } else {
      EXPECT_EQ(failures, 1);
    }
  }
}

TEST_F(StepControl, FailedCalculationsAtTheStartRetreatAgainstTheFirstStep) {
  struct Case {
    std::string_view what;
    double start;
    double failingAbove;
    std::vector<double> path;  ///< the points up to the first that has a value
  };
  const std::vector<Case> cases{
      {"twice by a first step, then to the limits", 1000, 800, {1000, 1050, 1100, 950, 900, 6000, 298.15}},
      {"no room below: to the lower limit", 340, 320, {340, 390, 440, 298.15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double root = c.failingAbove - 10;
    const Function y = [&](double x) { return x > c.failingAbove ? failedPoint : (x - root) / 100; };
    begin({.start = c.start});
    int point = 1;
    std::vector<double> path;
    do {
      path.push_back(TGWORK.x);
      evaluate(point, y);
    } while (goesOn() && path.back() > c.failingAbove);
    EXPECT_EQ(path, c.path);
    while (goesOn()) evaluate(point, y);
    EXPECT_EQ(ENGSTAT, EngineStatus::ok);
    EXPECT_NEAR(TGWORK.B.x, root, 1e-3);
  }
}

// ---- Pb-Sn: the conditions of a point and the final state

// pb-sn.dat: an empty gas slot, then LIQUID, FCC_A1 and BCT_A5, each of Pb and Sn; components Pb, Sn.
constexpr int PbLiquid = 1, SnLiquid = 2, PbFcc = 3, SnFcc = 4, PbBct = 5, SnBct = 6;

class PbSn : public ::testing::Test {
 protected:
  void SetUp() override {
    loadQuietly("data/pb-sn.dat");
    liquid = phaseNamed("LIQUID");
    fcc = phaseNamed("FCC_A1");
    bct = phaseNamed("BCT_A5");
  }
  /// The amounts of Pb and Sn as conditions, at their working values.
  static void amounts(double Pb, double Sn) {
    ASSERT_EQ(setc("P", 0, 0, 1), 0);
    ASSERT_EQ(setc("IA", 0, 1, Pb), 0);
    ASSERT_EQ(setc("IA", 0, 2, Sn), 0);
    for (Condition& condition : INCOND) condition.working = condition.value;
  }
  /// The equilibrium at T, as a point of a temperature search.
  static void calculateAt(double T, Start start = Start::fresh) {
    TGWORK.x = T;
    SETTGV(start);
    ASSERT_EQ(ENGSTAT, EngineStatus::ok) << T;
  }
  int liquid = 0, fcc = 0, bct = 0;
};

TEST_F(PbSn, APointIsWrittenIntoTheConditionsOfItsVariable) {
  amounts(0.3, 0.7);
  INCOND[1].start = 0.1;
  INCOND[1].range = 0.4;
  struct Case {
    Variable variable;
    double x;
    std::function<double()> written;
    double expected;
  };
  const std::vector<Case> cases{
      {Variable::pressure, std::log(2.5), [] { return CECTRL.P; }, 2.5},
      {Variable::volume, std::log(3.0), [] { return CECTRL.fixedVolume; }, 3},
      {Variable::temperature, 612, [] { return CECTRL.T; }, 612},
      {Variable::mixingFraction, std::log(0.25), [] { return CECTRL.mixingFraction; }, 0.25},
      {Variable::mixingFraction, std::log(0.25), [] { return INCOND[1].working; }, 0.1 + 0.25 * 0.4},
      {Variable::mixingFraction, std::log(0.25), [] { return INCOND[2].working; }, 0.7},  // no range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.variable));
    CECTRL.target.variable = c.variable;
    TGWORK.x = c.x;
    ENGSTAT = openingStep;
    SETTGV(std::nullopt);
    EXPECT_NEAR(c.written(), c.expected, 1e-12 * c.expected);
    EXPECT_EQ(ENGSTAT, openingStep) << "nothing is calculated";
  }
}

TEST_F(PbSn, APointIsCalculatedAsThePlainCalculationThere) {
  // TQCE at 500 K, then the same point of a temperature search that starts at 700 K.
  amounts(0.3, 0.7);
  ASSERT_EQ(setc("T", 0, 0, 500), 0);
  const double values[2] = {0, 0};
  ASSERT_EQ(call(QXTQCE, " ", 0, 0, values), 0);
  const PerName<double> plain = SPAMT;
  SPAMT.fill(0);
  CECTRL.T = 700;
  CECTRL.target.variable = Variable::temperature;
  for (const Start start : {Start::fresh, Start::restart}) {
    calculateAt(500, start);
    for (const int c : {PbLiquid, SnLiquid, PbFcc, SnFcc, PbBct, SnBct})
      EXPECT_NEAR(SPAMT[c], plain[c], 1e-9) << c;
  }
}

TEST_F(PbSn, APointAtOrBelowZeroKelvinFailsWithoutACalculation) {
  amounts(0.3, 0.7);
  CECTRL.target.variable = Variable::temperature;
  calculateAt(500);
  const double RT = CECTRL.RT;
  for (const double T : {0.0, -10.0}) {
    TGWORK.x = T;
    SETTGV(Start::fresh);
    EXPECT_TRUE(failed(ENGSTAT)) << T;
    EXPECT_EQ(CECTRL.RT, RT) << "no standard state was evaluated at " << T;
  }
}

TEST_F(PbSn, TheFinalStateLiesBetweenTheBracketsByTheirValues) {
  // Pure Pb melts at 600.61 K: FCC_A1 at 600 K, LIQUID at 602 K. With y = -1 and 3 the root lies a
  // quarter of the way, and so do the amounts.
  amounts(1, 0);
  begin({});  // a temperature search for a property of the system
  calculateAt(600);
  ASSERT_GT(SPAMT[PbFcc], 0.999);
  const double SB = PHSSUM[bct];
  TGWORK.points[1].y = -1;
  TGBRACK(1);
  calculateAt(602);
  ASSERT_GT(SPAMT[PbLiquid], 0.999);
  const double SA = PHSSUM[bct];
  TGWORK.points[2].y = 3;
  TGBRACK(2);
  // What a failed last calculation might have left behind is no part of the final state.
  SPAMT[SnLiquid] = SPAMT[SnFcc] = 0.3;
  PHPRES[bct] = false;

  TGINTERP();
  EXPECT_DOUBLE_EQ(TGWORK.x, 600.5);
  EXPECT_DOUBLE_EQ(CECTRL.T, 600.5);
  EXPECT_NEAR(SPAMT[PbFcc], 0.75, 1e-9);
  EXPECT_NEAR(SPAMT[PbLiquid], 0.25, 1e-9);
  EXPECT_EQ(SPAMT[SnLiquid], 0);
  EXPECT_EQ(SPAMT[SnFcc], 0);
  EXPECT_NEAR(PHAMT[fcc], 0.75, 1e-9);
  EXPECT_NEAR(PHAMT[liquid], 0.25, 1e-9);
  EXPECT_TRUE(PHPRES[fcc] && PHPRES[liquid]);
  EXPECT_FALSE(PHPRES[bct]);
  EXPECT_DOUBLE_EQ(XFRAC[PbLiquid], 1);
  EXPECT_NEAR(LNACT[PbLiquid], 0, 1e-12) << "pure Pb in a phase that holds it";
  EXPECT_NEAR(LNACT[PbFcc], 0, 1e-12);
  EXPECT_NEAR(PHSSUM[bct], SB + 0.25 * (SA - SB), 1e-12);
  EXPECT_NEAR(LNACT[PbBct], std::log(SB + 0.25 * (SA - SB)), 1e-12) << "pure Pb: ln a is ln of the sum";
}

TEST_F(PbSn, ABracketWithoutValueGivesTheStateOfTheOtherAtTheMidpoint) {
  amounts(1, 0);
  begin({});
  calculateAt(600);
  TGWORK.points[1].y = failedPoint;
  TGBRACK(1);
  calculateAt(602);
  TGWORK.points[2].y = 3;
  TGBRACK(2);
  calculateAt(600);  // a last point elsewhere
  TGINTERP();
  EXPECT_DOUBLE_EQ(TGWORK.x, 601);
  EXPECT_NEAR(SPAMT[PbLiquid], 1, 1e-12);
  EXPECT_EQ(SPAMT[PbFcc], 0);
}

TEST_F(PbSn, BracketsOfEqualStabilityMeetHalfway) {
  // The liquid is present at both brackets, so its stability sum is 1 at both: no line through the two
  // crosses 1, and the state halfway stands for the boundary.
  amounts(1, 0);
  begin({});
  calculateAt(700);
  TGWORK.points[1].y = -1e-14;
  TGBRACK(1);
  calculateAt(710);
  TGWORK.points[2].y = 1e-12;
  TGBRACK(2);
  CECTRL.target.goal = Goal::formation;
  CECTRL.target.phase = liquid;
  CECTRL.target.value = 0;
  TGINTERP();
  EXPECT_DOUBLE_EQ(TGWORK.x, 705);
  EXPECT_DOUBLE_EQ(CECTRL.T, 705);
  EXPECT_NEAR(SPAMT[PbLiquid], 1, 1e-12);
  EXPECT_NEAR(LNACT[PbLiquid], 0, 1e-12);
}

}  // namespace
}  // namespace phasica::test
