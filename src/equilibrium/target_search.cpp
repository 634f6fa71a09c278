// The step control of the one-dimensional searches: the targets, and the boundaries of a phase mapping.
// Every point is a whole equilibrium, costly and liable to fail, and y may jump where the stable phases
// change. So the control keeps the latest point on each side of the root, B with y <= 0 and A with
// y > 0, together with what it needs of their equilibria; it chooses each next x by secants, a parabola
// through the three latest points, bisection, a small probe across a value near 0 and jumps to the
// limits; and at the end it builds the state at the root between the two brackets instead of
// calculating it once more.
#include "equilibrium/target_search.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/numeric.h"
#include "equilibrium/calculation.h"
#include "models/excess_work.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The 100th call of the step control in one search ends it.
constexpr int maxSteps = 99;
/// A bracket takes a y of exactly 0 as this: 0 means that the bracket holds no point.
constexpr double zeroAsBracket = -1e-14;
/// Two values of y that agree to this, relative, are one: y is flat between their points.
constexpr double flat = 1e-5;
/// A y this near 0 has nearly met the target: the probe, or the vertex of the parabola, is taken.
constexpr double nearlyMet = 1e-7;
/// A step of the parabola keeps off the ends of the bracket by this fraction of it.
constexpr double offTheEnds = 0.01;

// ---- Points and brackets

bool withoutValue(double y) { return y == noTargetValue; }

/// The marks of a phase mapping, which stand for no value of y either.
bool isMark(double y) { return y == mappingMarkValue || y == logFloor || y == logHuge; }

bool holdsValue(double y) { return !withoutValue(y) && !isMark(y); }

bool bothBracketsHeld() { return TGWORK.B.y != 0 && TGWORK.A.y != 0; }

/// B holds a value below 0 and A one above: y changes sign between them.
bool signChangeBracketed() {
  const TargetSearch& s = TGWORK;
  return s.B.y < 0 && holdsValue(s.B.y) && s.A.y > 0 && holdsValue(s.A.y);
}

double withinLimits(double x) { return std::min(std::max(x, TGWORK.lower), TGWORK.upper); }
double withinWindow(double x) { return std::min(std::max(x, TGWORK.windowLow), TGWORK.windowHigh); }
bool onLimit(double x) { return x == TGWORK.lower || x == TGWORK.upper; }

// ---- What the search is for

/// The goals whose y is the stability of a phase: it becomes 0 where the phase appears.
bool followsAPhase(Goal goal) {
  return goal == Goal::mappingEnds || goal == Goal::mappingBoundary || goal == Goal::precipitation ||
         goal == Goal::formation;
}

/// A property of the whole system, or the volume that a pressure search meets.
bool systemGoal(Goal goal) { return goal == Goal::none || goal == Goal::systemProperty; }

/// Where a phase just appears, a failed calculation beside a valid one may mark the boundary itself.
bool mayEndBesideAFailure() {
  const Target& t = CECTRL.target;
  return t.mapping() || t.goal == Goal::precipitation || (t.goal == Goal::formation && t.value == 0);
}

bool mixingFractionMapping() {
  return CECTRL.target.variable == Variable::mixingFraction && CECTRL.target.goal == Goal::mappingBoundary;
}

// ---- The brackets

void resetBrackets() {
  TargetSearch& s = TGWORK;
  s.limitJumps = 0;
  s.retreats = 0;
  s.B = {0, 0};
  s.A = {0, 0};
  s.probeDistance = 0.01 * std::abs(s.firstStep);
  s.windowLow = s.lower;
  s.windowHigh = s.upper;
  s.parabola = true;
  s.lowerTried = false;
  s.upperTried = false;
}

/// A y within 1e-10 of 0 at the x of the two points before it (to 1e-10 relative) has the sign of the
/// rounding: taken on the other side, it closes the bracket there.
bool roundingAtRepeatedX(double y) {
  const TargetSearch& s = TGWORK;
  const double x = s.x, x1 = s.points[1].x, x2 = s.points[2].x;
  if (std::abs(y) > 1e-10 || x == 0 || x1 == 0 || x2 == 0) return false;
  return std::abs(std::max({x, x1, x2}) / std::min({x, x1, x2}) - 1) < 1e-10;
}

void keep(SearchPoint& bracket, BracketState& saved, double y) {
  bracket = {TGWORK.x, y};
  saved.present = PHPRES;
  saved.amount = SPAMT;
  for (const int j : constituents()) {
    saved.value[j] = isCompound(j) ? LNACT[j] : PHSSUM[SPPHASE[j]] * XFRAC[j];
  }
  saved.sum = PHSSUM;
  for (const int k : INCOND.positions()) saved.converted[k] = INCOND[k].converted;
}

// ---- The step

/// Where the step control goes after choosing x.
enum class Next {
  converged,
  fail,
  checkLimits,   ///< keep x inside the limits and the window
  checkBracket,  ///< without a bracket on both sides, jump to a limit
  shift,         ///< take the new point into the three
};

struct Step {
  double xmin;  ///< of the three points
  double xmax;
  bool allReal;            ///< none of the three y is a mark of the mapping
  bool singlePhaseChange;  ///< the mark of the target search for this step
  EngineStatus code;       ///< what ENGSTAT becomes when the search goes on
  EngineStatus failure;    ///< with Next::fail
};

Next fail(Step& step, EngineStatus status) {
  step.failure = status;
  return Next::fail;
}

/// The second point: one first step from the first.
void secondPoint() {
  TargetSearch& s = TGWORK;
  const double x1 = s.points[1].x;
  s.x = withinLimits(x1 + s.firstStep);
  s.points[3].x = s.x - x1;  // the last step, while there are two points
}

/// A secant step, kept within one first step beyond the two points, and off a limit that one of them
/// already sits on.
double secantWithinReach() {
  const TargetSearch& s = TGWORK;
  const SearchPoint &p1 = s.points[1], &p2 = s.points[2];
  const double step = s.firstStep;
  double x = withinLimits(p1.x + (p2.x - p1.x) * p1.y / (p1.y - p2.y));
  if (step > 0) {
    x = std::max(std::max(p1.x - step, s.lower), std::min(std::min(p2.x + step, s.upper), x));
    if (x == s.lower && s.lower == p1.x) x = std::min(p2.x + step, s.upper);
    if (x == s.upper && s.upper == p2.x) x = std::max(p1.x - step, s.lower);
  } else {
    x = std::max(std::max(p2.x + step, s.lower), std::min(std::min(p1.x - step, s.upper), x));
    if (x == s.upper && s.upper == p1.x) x = std::max(p2.x + step, s.lower);
    if (x == s.lower && s.lower == p2.x) x = std::min(p1.x - step, s.upper);
  }
  return x;
}

/// The third point, from the first two.
void thirdPoint(bool allReal) {
  TargetSearch& s = TGWORK;
  const SearchPoint &p1 = s.points[1], &p2 = s.points[2];
  const double lastStep = s.points[3].x;
  if (std::abs(p1.y - p2.y) <= flat * std::abs(p2.y)) {
    s.x = withinLimits(s.x + s.firstStep);  // flat: go on
  } else if (withoutValue(s.B.y) || withoutValue(s.A.y)) {
    s.x -= lastStep / 2;  // back towards the point that had a value
  } else if (!allReal) {
    s.x = (p1.x + p2.x) / 2;
  } else if (bothBracketsHeld() && ASMDIFF(s.savedB.present, s.savedA.present) > 0) {
    s.x = (s.A.x + s.B.x) / 2;
  } else if (s.B.y < 0 && 0 < s.A.y) {
    s.x = s.B.x + (s.A.x - s.B.x) * s.B.y / (s.B.y - s.A.y);  // regula falsi
  } else {
    s.x = secantWithinReach();
  }
}

/// Without points on both sides, a window narrower than the search can resolve holds no root.
bool windowClosed() {
  const TargetSearch& s = TGWORK;
  return !bothBracketsHeld() &&
         s.windowLow + std::max(0.001 * std::abs(s.windowLow), 0.1 * std::abs(s.firstStep)) >= s.windowHigh;
}

bool hasConverged(bool singlePhaseChange) {
  const TargetSearch& s = TGWORK;
  const Target& t = CECTRL.target;
  const double width = std::abs(s.B.x - s.A.x);
  // A bracket that holds no point sits at x = 0, which is 1 bar or 1 dm3: it shows no root.
  if (width == 0 || s.B.y == 0 || s.A.y == 0) return width == 0 && !withoutValue(s.B.y) && bothBracketsHeld();
  if (withoutValue(s.B.y)) return false;
  if (width < 1e-10) return true;
  if (t.goal == Goal::formation && t.value > 0) return width < 1e-8 * std::abs(s.A.x);
  if (!singlePhaseChange && t.variable != Variable::mixingFraction) {
    if (!withoutValue(s.A.y) && s.B.y > -1e-10 && s.A.y < 1e-10) return true;
    return width < 1e-6 * std::abs(s.A.x);
  }
  if (t.variable == Variable::mixingFraction) {
    if (!withoutValue(s.A.y) && s.B.y > -1e-9 && s.A.y < 1e-9) return true;
    if (width < 1e-7 * std::abs(s.A.x)) return true;
    if (!s.parabola && width < 5e-7 * std::abs(s.A.x)) return true;
    return std::abs(s.x) < 0.001 && width < 1e-5 * std::abs(s.A.x);
  }
  return false;  // one single-constituent phase changes: only the width of the bracket decides
}

/// A mixing-fraction mapping with one bracket failed has converged when the amounts that the two
/// brackets took in agree: the fraction no longer moves them.
bool mappingAmountsAgree() {
  TargetSearch& s = TGWORK;
  if (!mixingFractionMapping() || withoutValue(s.B.y) == withoutValue(s.A.y)) return false;
  int compared = 0;
  bool agree = true;
  for (const int k : INCOND.positions()) {
    if (!INCOND[k].isAmount() || INCOND[k].range == 0) continue;
    ++compared;
    const double atB = s.savedB.converted[k], atA = s.savedA.converted[k];
    if (std::abs(atA - atB) > 5e-8 * std::abs(atB)) agree = false;
  }
  if (compared > 0 && agree) return true;
  // A failed point while the amounts still move is a free step. The search ends all the same: with one
  // bracket failed, each free step halves the way between a valid and a failed point (bisectTowardsFailure)
  // until the two lie within 1e-6 of each other, relative, which ends it (failedPoints); and a mapping
  // bounds the equilibria of each call besides.
  if (!agree && withoutValue(s.points[3].y)) --s.iterations;
  return false;
}

/// The phases whose presence differs between the brackets, where that is to decide the step.
int phaseChangesBetweenBrackets() {
  const TargetSearch& s = TGWORK;
  const Target& t = CECTRL.target;
  if ((t.value == 0 && followsAPhase(t.goal)) || s.A.y <= 0 || s.B.y == 0 || withoutValue(s.B.y)) return 0;
  return ASMDIFF(s.savedB.present, s.savedA.present);
}

/// Bisection towards the change of phases between the brackets, whatever y says.
Next bisectPhaseChange() {
  TGWORK.x = (TGWORK.A.x + TGWORK.B.x) / 2;
  return Next::checkBracket;
}

/// Once per search, a y within `nearlyMet` of 0 sends a small step to the side where y changes sign, so that
/// the bracket closes around a root that the steps of the parabola would only approach.
bool probe() {
  TargetSearch& s = TGWORK;
  const SearchPoint &p1 = s.points[1], &p2 = s.points[2], &p3 = s.points[3];
  if (s.probeDistance == 0 || std::abs(p3.y) > nearlyMet || std::abs(s.B.x - s.A.x) < s.probeDistance)
    return false;
  double direction = 0;
  if (p3.y * p1.y < 0) {
    direction = p1.x > p3.x ? 1 : -1;
  } else if (p3.y * p2.y < 0) {
    direction = p2.x > p3.x ? 1 : -1;
  } else {
    direction = p2.x > p3.x ? -1 : 1;
  }
  s.x = withinLimits(p3.x + direction * s.probeDistance);
  s.probeDistance = 0;
  return true;
}

/// The parabola is given up when the newest point lies farther from 0 than both before it on a side
/// that already had a point: y is not smooth enough there.
void updateParabolaFlag(const Step& step) {
  TargetSearch& s = TGWORK;
  if (!(step.xmax < s.upper && step.xmin > s.lower && s.parabola && bothBracketsHeld())) return;
  const double y1 = s.points[1].y, y2 = s.points[2].y, y3 = s.points[3].y;
  const bool newLowest = y3 < 0 && y3 <= y1 && y3 <= y2 && (y1 < 0 || y2 < 0);
  const bool newHighest = y3 > 0 && y3 >= y1 && y3 >= y2 && (y1 > 0 || y2 > 0);
  if (newLowest || newHighest) s.parabola = false;
}

/// The parabola through the three points: its vertex xv and D, its roots being xv +- sqrt(D).
struct Parabola {
  bool usable;
  double vertex;
  double D;
};

Parabola parabolaThroughPoints(const Step& step) {
  const TargetSearch& s = TGWORK;
  const SearchPoint &p1 = s.points[1], &p2 = s.points[2], &p3 = s.points[3];
  const double h21 = p2.x - p1.x, h32 = p3.x - p2.x, h31 = h21 + h32;
  const double d21 = p2.y - p1.y, d32 = p3.y - p2.y;
  const double q1 = h21 * d32, q2 = h32 * d21, q = q1 - q2;
  const bool usable = std::abs(q) > 1e-10 * std::abs(q2) &&
                      std::min(std::abs(h21), std::abs(h31)) > 1e-10 * std::abs(p1.x) &&
                      std::abs(h32) > 1e-10 * std::abs(p2.x) && s.parabola && step.allReal &&
                      std::abs(d32) > flat * std::abs(p2.y) &&
                      std::min(std::abs(d21), std::abs(d21 + d32)) > flat * std::abs(p1.y);
  if (!usable) return {false, 0, 0};
  const double vertex = (p2.x + (p1.x * q1 - p3.x * q2) / q) / 2;
  return {true, vertex, square(p3.x - vertex) - h32 * h21 * h31 * p3.y / q};
}

/// Whether the middle one of the three points (by x) has the largest or the smallest y: the three do
/// not lie on one monotone stretch. Two points at one x leave no middle point.
bool middlePointIsExtreme() {
  const Array<SearchPoint, 3>& p = TGWORK.points;
  for (const int m : upTo(3)) {
    const SearchPoint &a = p[m % 3 + 1], &b = p[(m + 1) % 3 + 1];
    const bool between = (a.x < p[m].x && p[m].x < b.x) || (b.x < p[m].x && p[m].x < a.x);
    if (!between) continue;
    return (p[m].y >= a.y && p[m].y >= b.y) || (p[m].y <= a.y && p[m].y <= b.y);
  }
  return false;
}

/// How close to a bracket the next x may come, as a fraction of the bracket: farther out while y at
/// the brackets is far from 0 and the steps of the parabola have not yet shown that they converge.
double safeguardFraction(const Step& step) {
  const TargetSearch& s = TGWORK;
  const double yB = s.B.y, yA = s.A.y;
  if (yA < 1e-10 || systemGoal(CECTRL.target.goal) || yB > -1e-10) return 0.01;
  if (std::abs(step.xmin) < 0.01 && std::abs(step.xmax) < 0.01) return 0.5;
  if (yB < -1 || yA > 1) return 0.5;
  if (s.probeDistance == 0) return 0.1;
  if (yB < -0.01 || yA > 0.01) return 0.1;
  if (yB > -0.001 * yA || yA < -0.001 * yB) return 0.5;
  if (yB > -0.01 * yA || yA < -0.01 * yB) return 0.1;
  return (s.upper - s.lower) / 2 < std::abs(s.B.x - s.A.x) ? 0.1 : 0.01;
}

/// Keeps a step of the parabola inside the bracket, and off its ends.
void bracketSafeguard(const Step& step) {
  TargetSearch& s = TGWORK;
  if (!bothBracketsHeld()) return;
  double& x = s.x;
  const double xB = s.B.x, xA = s.A.x;
  if (x < std::min(xB, xA) || x > std::max(xB, xA)) {
    x = xB + (xA - xB) * s.B.y / (s.B.y - s.A.y);
    if (std::abs(x - s.points[3].x) < offTheEnds * std::abs(x)) x = xB + offTheEnds * (xA - xB);
  } else if (x == xB) {
    x = xB + offTheEnds * (xA - xB);
  } else if (x == xA) {
    x = xA + offTheEnds * (xB - xA);
  } else {
    const double t = (x - xB) / (xA - x);
    const double b = safeguardFraction(step);
    if (t < b) {
      x = xB + b * (xA - xB);
    } else if (b * t > 1) {
      x = xA + b * (xB - xA);
    }
  }
}

/// Both roots of the parabola lie among the points and the step goes to its vertex between them: the
/// older point nearer to 0 stands in for the bracket of its sign (x and y only), so that the bracket
/// narrows. A point that met the target exactly is taken as a bracket takes it: a y of 0 would say
/// that B holds no point.
void narrowBracketToOlderPoint() {
  TargetSearch& s = TGWORK;
  const SearchPoint &p1 = s.points[1], &p2 = s.points[2];
  const SearchPoint& better = std::abs(p1.y) < std::abs(p2.y) ? p1 : p2;
  if (better.y > 0) {
    s.A = better;
  } else {
    s.B = {better.x, better.y == 0 ? zeroAsBracket : better.y};
  }
}

Next parabolaStep(const Step& step, const Parabola& parabola) {
  TargetSearch& s = TGWORK;
  const double xv = parabola.vertex;
  if (parabola.D > 0) {
    const double r = std::sqrt(parabola.D);
    const double U = std::min(step.xmin + r, step.xmax), L = std::max(step.xmax - r, step.xmin);
    if (xv < std::min(U, L)) {
      s.x = xv + r;
    } else if (xv > std::max(U, L)) {
      s.x = xv - r;
    } else {
      s.x = xv;
      if (xv < U || xv > L) {
        if (middlePointIsExtreme()) {
          s.windowLow = step.xmin;
          s.windowHigh = step.xmax;
        }
      } else if (s.B.y < 0 && 0 < s.A.y) {
        narrowBracketToOlderPoint();
      }
    }
    bracketSafeguard(step);
    return Next::checkLimits;
  }
  // No real root: towards the vertex, by no more than the parabola's own width from the newest point.
  if (std::abs(s.points[3].y) <= nearlyMet) {
    s.x = xv;
  } else {
    const double r = std::sqrt(-parabola.D), newest = s.points[3].x;
    s.x = std::max(newest - r, std::min(newest + r, xv));
    if (middlePointIsExtreme()) {
      s.windowLow = std::min(s.x, step.xmin);
      s.windowHigh = std::max(s.x, step.xmax);
    }
  }
  return Next::checkLimits;
}

/// Without a parabola: bisection of the bracket, or a jump to a limit that has not been tried.
Next bisectOrJumpToLimit(Step& step) {
  TargetSearch& s = TGWORK;
  if (s.B.y < 0 && 0 < s.A.y) {
    s.x = (s.A.x + s.B.x) / 2;
    if (std::abs(s.B.x - s.A.x) < 1e-10 * std::abs(s.A.x)) return Next::converged;
    if (step.xmin > s.lower && step.xmax < s.upper) s.parabola = s.B.y > -0.001 && s.A.y < 0.001;
    return Next::checkLimits;
  }
  if (!s.lowerTried && step.xmin != s.lower) {
    s.x = s.windowLow = s.lower;
    s.lowerTried = true;
  } else if (s.upperTried) {
    return fail(step, EngineStatus::noSolutionInInterval);
  } else {
    s.x = s.windowHigh = s.upper;
    s.upperTried = true;
  }
  return Next::checkLimits;
}

// ---- Points without a value

/// The point whose calculation failed, or succeeded, alone among the three, and the other two.
struct OddPoint {
  int odd;
  int first;
  int second;
};

OddPoint oddPointAndPair() {
  const Array<SearchPoint, 3>& p = TGWORK.points;
  const bool failed1 = withoutValue(p[1].y), failed2 = withoutValue(p[2].y), failed3 = withoutValue(p[3].y);
  if (failed1 == failed2) return {3, 1, 2};
  if (failed1 == failed3) return {2, 1, 3};
  return {1, 2, 3};
}

/// Halves the way from the odd point to the nearer of the other two.
Next bisectTowardsFailure(const OddPoint& points) {
  TargetSearch& s = TGWORK;
  const double odd = s.points[points.odd].x;
  const double first = s.points[points.first].x, second = s.points[points.second].x;
  const double nearer = std::abs(first - odd) < std::abs(second - odd) ? first : second;
  s.x = withinWindow((odd + nearer) / 2);
  return Next::checkBracket;
}

/// Every calculation so far has failed: back against the first direction, twice at most, then to the
/// limits.
Next retreat(Step& step) {
  TargetSearch& s = TGWORK;
  const double firstStep = s.firstStep;
  if (withoutValue(s.A.y) && withoutValue(s.B.y) && s.retreats < 2) {
    if (++s.retreats == 1) {
      s.retreatPoint = withinLimits(firstStep > 0 ? step.xmin - firstStep : step.xmax - firstStep);
      if (s.lower < s.retreatPoint && s.retreatPoint < s.upper) {
        s.B.x = s.A.x = s.points[1].x;
        s.x = s.retreatPoint;
        return Next::checkBracket;
      }
      s.retreats = 2;  // no room for two retreats: the second at once, which goes to the limit
    }
    s.x = withinLimits(s.retreatPoint - firstStep);
    return Next::checkBracket;
  }
  const double x1 = s.points[1].x;
  if (s.x == s.lower || x1 == s.lower) {
    if (s.upperTried) return fail(step, EngineStatus::noSolutionInInterval);
    s.x = s.windowHigh = s.upper;
    s.upperTried = true;
  } else if (s.x == s.upper || x1 == s.upper) {
    if (s.lowerTried) return fail(step, EngineStatus::noSolutionInInterval);
    s.x = s.windowLow = s.lower;
    s.lowerTried = true;
  } else {
    s.x = s.windowHigh = s.upper;
  }
  return Next::checkBracket;
}

/// Some of the three points have no value: the search moves towards the boundary between failing and
/// succeeding calculations, or past the failures.
Next failedPoints(Step& step) {
  TargetSearch& s = TGWORK;
  if (withoutValue(s.B.y) && withoutValue(s.A.y)) return retreat(step);
  const OddPoint points = oddPointAndPair();
  const SearchPoint &odd = s.points[points.odd], &first = s.points[points.first];
  const SearchPoint& second = s.points[points.second];
  if (std::min(std::abs(odd.x - first.x), std::abs(odd.x - second.x)) < 1e-6 * std::abs(odd.x)) {
    return Next::converged;
  }
  if (points.odd == 3 || withoutValue(first.y)) return bisectTowardsFailure(points);

  // The odd point failed; the first of the pair and the newest have values.
  const SearchPoint& newest = s.points[3];
  if (std::abs(first.y - newest.y) > flat * std::abs(newest.y)) {
    s.x = withinWindow(first.x + (newest.x - first.x) * first.y / (first.y - newest.y));
    if (!withoutValue(s.B.y) && !withoutValue(s.A.y)) return Next::checkBracket;
    // A failed bracket: the secant may lead away from the failure, or else the search bisects towards it.
    if (odd.x >= std::max(first.x, newest.x)) {
      if (s.x < step.xmin) return Next::checkBracket;
      s.windowLow = std::max(newest.x, first.x);
    } else {
      if (s.x > step.xmax) return Next::checkBracket;
      s.windowHigh = std::min(newest.x, first.x);
    }
    return bisectTowardsFailure(points);
  }
  if (first.y < 0 || std::abs(s.B.x - s.A.x) > 1e-6 * std::abs(s.A.x)) return bisectTowardsFailure(points);
  return retreat(step);
}

// ---- The next point

/// Chooses x from the three points and the brackets.
Next chooseStep(Step& step) {
  const Array<SearchPoint, 3>& p = TGWORK.points;
  const int changes = phaseChangesBetweenBrackets();
  step.code = changes >= 1 ? phaseChangeStep : ordinaryStep;
  if (changes == 1 || changes == 2) return bisectPhaseChange();
  if (withoutValue(p[1].y) || withoutValue(p[2].y) || withoutValue(p[3].y)) return failedPoints(step);
  if (probe()) return Next::checkBracket;
  updateParabolaFlag(step);
  const Parabola parabola = parabolaThroughPoints(step);
  if (parabola.usable) return parabolaStep(step, parabola);
  return bisectOrJumpToLimit(step);
}

/// Keeps x inside the limits and the window. A step that goes to a limit on which a point already sits
/// sends the search to the other limit once; a second time, the root lies beyond that limit.
Next limitsAndWindow(Step& step) {
  TargetSearch& s = TGWORK;
  double& x = s.x;
  if (x <= step.xmin && s.lower == step.xmin) {
    if (s.upperTried || x == step.xmin) return fail(step, EngineStatus::noSolutionInInterval);
    if (s.limitJumps == 2) return fail(step, EngineStatus::belowLowerLimit);
    s.limitJumps = 2;
    x = s.windowHigh = s.upper;
    return Next::shift;
  }
  if (x >= step.xmax && s.upper == step.xmax) {
    if (s.lowerTried || x == step.xmax) return fail(step, EngineStatus::noSolutionInInterval);
    if (s.limitJumps == 2) return fail(step, EngineStatus::aboveUpperLimit);
    s.limitJumps = 2;
    x = s.windowLow = s.lower;
    return Next::shift;
  }
  if (x < s.lower && s.windowLow == s.lower) {
    if (s.lowerTried) return fail(step, EngineStatus::noSolutionInInterval);
    x = s.lower;
  }
  if (x > s.upper && s.windowHigh == s.upper) {
    if (s.upperTried) return fail(step, EngineStatus::noSolutionInInterval);
    x = s.upper;
  }
  if (x < s.windowLow) {
    x = s.windowLow = (s.windowLow + step.xmin) / 2;
  } else if (x > s.windowHigh) {
    x = s.windowHigh = (s.windowHigh + step.xmax) / 2;
  }
  return Next::checkBracket;
}

/// While y has not changed sign, a search that has begun to jump goes on to the upper limit, then to
/// the lower one.
Next jumpWithoutBracket(Step& step) {
  TargetSearch& s = TGWORK;
  const bool jumping = s.limitJumps != 0 || step.code == EngineStatus::noSolutionInInterval;
  if (!jumping || bothBracketsHeld()) return Next::shift;
  if (s.limitJumps == 2) return fail(step, EngineStatus::noSolutionInInterval);
  if (++s.limitJumps == 1) {
    s.x = s.windowHigh = s.upper;
  } else {
    s.x = s.windowLow = s.lower;
  }
  step.code = phaseChangeStep;
  return Next::shift;
}

/// Keeps the two points that the next step is to start from: the brackets, or else the two with y
/// nearest to 0.
void shiftPoints() {
  TargetSearch& s = TGWORK;
  Array<SearchPoint, 3>& p = s.points;
  if (s.B.y < 0 && s.A.y != 0) {
    p[1] = s.B;
    p[2] = s.A;
    return;
  }
  if (std::abs(p[2].y) > std::abs(p[1].y) || (onLimit(p[2].x) && onLimit(p[3].x))) {
    p[2] = p[3];
  } else {
    p[1] = p[3];
  }
  if (s.iterations == 50) p[1].y = p[2].y;  // halfway without a root: the next step is a flat one
}

/// A search that closes in on failed calculations from one side ends there as converged. That is the
/// boundary where a phase appears; any other target is met only where y changes sign.
EngineStatus convergedStatus() {
  return mayEndBesideAFailure() || signChangeBracketed() ? EngineStatus::ok
                                                         : EngineStatus::noSolutionInInterval;
}

EngineStatus stepFromThreePoints(Step& step) {
  Next next = Next::shift;
  if (windowClosed()) {
    step.code = EngineStatus::noSolutionInInterval;
    next = Next::checkBracket;
  } else if (hasConverged(step.singlePhaseChange) || mappingAmountsAgree()) {
    return convergedStatus();
  } else {
    next = chooseStep(step);
  }
  if (next == Next::checkLimits) next = limitsAndWindow(step);
  if (next == Next::checkBracket) next = jumpWithoutBracket(step);
  switch (next) {
    case Next::converged: return convergedStatus();
    case Next::fail: return step.failure;
    default: shiftPoints(); return step.code;
  }
}

// ---- The final state

double ratio(double numerator, double denominator) {
  return denominator == 0 ? 0.5 : numerator / denominator;
}

/// The weight of A in the final state, with x there: where y, or the stability of the target phase,
/// reaches 0 on the straight line between the brackets.
double weightOfA() {
  TargetSearch& s = TGWORK;
  const Target& t = CECTRL.target;
  double f = 0;
  if (withoutValue(s.B.y) || std::abs(s.A.y) == mappingMarkValue) {
    s.x = (s.A.x + s.B.x) / 2;
    return withoutValue(s.B.y) ? 1 : 0;
  }
  if (t.value > 0 || !followsAPhase(t.goal)) {
    f = ratio(s.B.y, s.B.y - s.A.y);
  } else if (t.goal != Goal::formation) {
    // y is ln of the stability sum, which is 1 at the boundary
    f = ratio(std::exp(s.B.y) - 1, std::exp(s.B.y) - std::exp(s.A.y));
  } else if (!isMixture(t.phase)) {
    const int c = compoundOfPhase(t.phase);
    f = ratio(s.savedB.value[c], s.savedB.value[c] - s.savedA.value[c]);
  } else {
    f = ratio(s.savedB.sum[t.phase] - 1, s.savedB.sum[t.phase] - s.savedA.sum[t.phase]);
  }
  s.x = s.B.x + f * (s.A.x - s.B.x);
  return f;
}

struct Interpolation {
  double f;
  double operator()(double atB, double atA) const { return atB + f * (atA - atB); }
  double amount(double atB, double atA) const {
    const double n = (*this)(atB, atA);
    return n < tiny ? 0 : n;
  }
};

void interpolateCompound(int phase, const Interpolation& between) {
  const BracketState &B = TGWORK.savedB, &A = TGWORK.savedA;
  const int c = compoundOfPhase(phase);
  if (B.amount[c] > 0 || A.amount[c] > 0) {
    SPAMT[c] = between.amount(B.amount[c], A.amount[c]);
    LNACT[c] = 0;
  } else {
    SPAMT[c] = 0;  // what a failed last point may have left is no part of the final state
    LNACT[c] = B.value[c] == logFloor || A.value[c] == logFloor ? logFloor : between(B.value[c], A.value[c]);
  }
}

/// ln a of the mixture's constituents from the model, at its interpolated composition.
void activitiesFromModel(int phase, double lnStabilitySum) {
  SOLNEVAL(phase, SolutionMode::refreshAmounts);
  for (const int c : PHRANGE[phase].all()) {
    if (LNACT[c] != logFloor && XFRAC[c] > 0) LNACT[c] = MURT[c] - GRT[c] + lnStabilitySum;
  }
}

void interpolateMixture(int phase, const Interpolation& between) {
  const BracketState &B = TGWORK.savedB, &A = TGWORK.savedA;
  const Range range = PHRANGE[phase].all();
  double total = 0;
  for (const int c : range) {
    SPAMT[c] = B.amount[c] > 0 || A.amount[c] > 0 ? between.amount(B.amount[c], A.amount[c]) : 0;
    total += SPAMT[c];
  }
  PHAMT[phase] = total;
  if (total > 0) {
    PHSSUM[phase] = 1;
    for (const int c : range) XFRAC[c] = SPAMT[c] / total;
    activitiesFromModel(phase, 0);
    return;
  }
  // Absent at both brackets: the composition and the stability sum of its stability tests.
  double sum = 0;
  for (const int c : range) {
    XFRAC[c] = B.value[c] > 0 || A.value[c] > 0 ? between(B.value[c], A.value[c]) : 0;
    sum += XFRAC[c];
  }
  PHSSUM[phase] = sum;
  if (sum == 0) {
    for (const int c : range) LNACT[c] = logFloor;
    return;
  }
  for (const int c : range) XFRAC[c] /= sum;
  PHSSUM[phase] = between(B.sum[phase], A.sum[phase]);
  const int first = GAPCOPY1(phase);
  if (first >= phase) {
    activitiesFromModel(phase, SAFELOG(PHSSUM[phase], logFloor));
  } else {
    for (const int c : range) LNACT[c] = LNACT[counterpart(c, first)];  // one potential for all copies
  }
}

/// A mixing-fraction search for a phase's formation: a single-constituent phase that one bracket did not
/// hold gets no share of the other's amount, up to the first mixture that holds an amount.
void dropSingleConstituentPhasesAbsentAtABracket() {
  const BracketState &B = TGWORK.savedB, &A = TGWORK.savedA;
  for (const int p : phases()) {
    const int c = PHSOLE[p];
    if (c > 0) {
      if (B.amount[c] == 0 || A.amount[c] == 0) {
        SPAMT[c] = 0;
        if (isMixture(p)) PHAMT[p] = ARRSUM(PHRANGE[p].all(), SPAMT);
      }
    } else if (isMixture(p) && PHAMT[p] > 0) {
      return;
    }
  }
}

}  // namespace

void SETTGV(std::optional<Start> start) {
  const double x = TGWORK.x;
  switch (CECTRL.target.variable) {
    case Variable::pressure: CECTRL.P = std::exp(x); break;
    case Variable::volume: CECTRL.fixedVolume = std::exp(x); break;
    case Variable::temperature: CECTRL.T = x; break;
    case Variable::mixingFraction:
      CECTRL.mixingFraction = std::exp(x);
      for (Condition& condition : INCOND) {
        if (condition.range != 0)
          condition.working = condition.start + CECTRL.mixingFraction * condition.range;
      }
      break;
    case Variable::none: break;
  }
  if (!start) return;
  // No equilibrium exists at 0 K or below: the point fails as a calculation would, and the search
  // takes it as a point without a value.
  if (!(CECTRL.T > 0)) {
    ENGSTAT = EngineStatus::impossibleInput;
    return;
  }
  ENGSTAT = EngineStatus::ok;
  Start how = *start;
  EQPREP(how);
}

void TGBRACK(int point) {
  TargetSearch& s = TGWORK;
  if (point == 1) resetBrackets();
  double& y = s.points[point].y;
  if (point >= 3 && !bothBracketsHeld() && roundingAtRepeatedX(y)) y = -y;
  if (y <= 0) {
    const bool keepsRealB = s.B.y < 0 && !withoutValue(s.B.y) && withoutValue(y);
    if (!keepsRealB && (s.B.y == 0 || point == 3 || y >= s.B.y)) {
      keep(s.B, s.savedB, y == 0 ? zeroAsBracket : y);
    }
  }
  // At the second point A keeps the smaller of two positive values; a point without a value stands in
  // for A until a positive one comes.
  const bool replacesA = y > 0 ? !(point == 2 && s.A.y > 0 && y > s.A.y) : withoutValue(y) && s.A.y <= 0;
  if (replacesA) keep(s.A, s.savedA, y);
}

void TGSTEP(int& point) {
  TargetSearch& s = TGWORK;
  const bool singlePhaseChange = std::exchange(s.singlePhaseChange, false);
  if (s.iterations >= maxSteps) {
    ENGSTAT = EngineStatus::tooManyTargetSteps;
    return;
  }
  ++s.iterations;
  s.points[point].x = withinLimits(s.x);
  if (point == 1) {
    secondPoint();
    point = 2;
    ENGSTAT = openingStep;
    return;
  }
  const bool allReal = allOf(upTo(point), [&](int k) { return !isMark(s.points[k].y); });
  if (point == 2) {
    thirdPoint(allReal);
    point = 3;
    ENGSTAT = openingStep;
    return;
  }
  const auto [lowest, highest] = std::minmax({s.points[1].x, s.points[2].x, s.points[3].x});
  Step step{.xmin = lowest,
            .xmax = highest,
            .allReal = allReal,
            .singlePhaseChange = singlePhaseChange,
            .code = ordinaryStep,
            .failure = EngineStatus::ok};
  ENGSTAT = stepFromThreePoints(step);
}

void TGINTERP() {
  const Interpolation between{weightOfA()};
  SETTGV(std::nullopt);
  TPREF = {.T = CECTRL.T, .P = CECTRL.P};
  static_cast<void>(STDGIBBS(3, 1, NSPEC));  // one without a value was refused before the search

  const BracketState &B = TGWORK.savedB, &A = TGWORK.savedA;
  for (const int p : phases()) {
    PHPRES[p] = PHPRES[p] || B.present[p] || A.present[p];
    if (!isMixture(p)) {
      interpolateCompound(p, between);
    } else if (PHWST[p] != WorkingStatus::excluded) {
      interpolateMixture(p, between);
    }
  }
  for (const GibbsAdjustment& adjustment : GADJ) {
    double& lnA = LNACT[adjustment.constituent];
    if (lnA != logFloor) lnA += adjustment.A / CECTRL.T + adjustment.B;
  }
  // The model evaluations may shift T and P for their derivatives.
  CECTRL.T = TPREF.T;
  CECTRL.P = TPREF.P;
  if (CECTRL.target.variable == Variable::mixingFraction && CECTRL.target.goal == Goal::formation) {
    dropSingleConstituentPhasesAbsentAtABracket();
  }
}

}  // namespace phasica
