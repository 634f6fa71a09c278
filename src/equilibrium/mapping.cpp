// The phase mapping. One variable x (ln P, ln V, T in K, or ln of the mixing fraction that moves the
// mapped conditions between their two values) goes from a start to an end value, and each call of the
// caller reports the next point at which the set of stable phases changes.
//
// The first call calculates the start point, the second the end point; when both have the same phases
// the mapping is complete, whatever may lie between. Every later call searches from the last boundary
// towards the end. Along the way the equilibria may hold only the phases of the stretch the search is
// on (MAPPATH.previous); every other phase is only tested, and y, the largest stability value among
// the phases that could form, crosses 0 where one of them appears. A phase of the stretch that
// vanishes pulls the end of the search back to where it vanished. The step control of the target
// search finds the x where y changes sign, and the boundary is reported there, with the equilibrium of
// that point. After the search the call decides whether the boundary found was the last.
#include "equilibrium/mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "equilibrium/results.h"
#include "equilibrium/target.h"
#include "equilibrium/target_search.h"
#include "models/solution_phase.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/system.h"
#include "records/target_search.h"
#include "records/upcalls.h"

namespace phasica {
namespace {

/// ln 1e-10: the smallest mixing fraction that a mapping calculates at.
constexpr double lnSmallestFraction = -23.025850929940457;
constexpr double smallestFraction = 1e-10;
/// The end of a mixing-fraction search, ln of a fraction just below 1.
constexpr double lastFractionX = -1e-10;
/// One call calculates no more equilibria than this: each search is bounded by its step control, but
/// a search may restart many times.
constexpr int maxEquilibriaPerCall = 5000;
/// Calls in a row that report neither another x nor other phases before the mapping gives up.
constexpr int maxStillCalls = 3;
/// A boundary within this of the last one reported, relative, with the same phase, is the same.
constexpr double sameBoundary = 1e-5;
/// The stability value above which a phase counts as able to form.
constexpr double formsAbove = 1e-10;
/// The stability value that an absent phase at its boundary is given, so that 0 marks a present one.
constexpr double atItsBoundary = -1e-14;
/// Two single-constituent phases whose stability values agree to this, relative, are one substance.
constexpr double sameStability = 5e-11;
/// The doublings of the step with which a search leaves the last boundary.
constexpr int maxDoublings = 11;
/// Failed calculations afresh after which a search gives up.
constexpr int maxFreshFailures = 3;
/// An ordered phase and its partner whose fractions agree within this have one composition.
constexpr double sameComposition = 1e-7;
/// The end of a search within this of a point, relative, leaves no room before the point.
constexpr double atTheEnd = 1e-8;

// ---- What the mapping follows

bool mixing() { return CECTRL.target.variable == Variable::mixingFraction; }

/// x of the current conditions.
double currentX() {
  switch (CECTRL.target.variable) {
    case Variable::pressure: return std::log(CECTRL.P);
    case Variable::volume: return std::log(CECTRL.fixedVolume);
    case Variable::temperature: return CECTRL.T;
    case Variable::mixingFraction: return std::log(CECTRL.mixingFraction);
    case Variable::none: break;
  }
  return 0;
}

/// +1 when the mapping runs towards higher x, -1 when it runs towards lower.
double sense() { return MAPWORK.direction < 0 ? -1.0 : 1.0; }
double towardsEnd(double x, double distance) { return x + sense() * distance; }
double towardsStart(double x, double distance) { return x - sense() * distance; }
/// Whether a lies before b on the way from the start to the end.
bool before(double a, double b) { return (b - a) * sense() > 0; }

bool withinRelative(double a, double b, double tolerance) {
  return std::abs(a - b) <= tolerance * std::abs(b);
}

// ---- Phases

/// The constituent of a phase that has only one; 0 for a mixture of several.
int soleConstituent(int phase) { return PHSOLE[phase]; }

/// Whether the calculation held the phase back, testing it: an active compound, or an active mixture.
/// Such a phase is one that may form next.
bool heldBack(int phase) {
  if (isMixture(phase)) return PHWST[phase] == WorkingStatus::active;
  return SPWST[compoundOfPhase(phase)] == WorkingStatus::active;
}

bool isOrdered(int phase) { return isMixture(phase) && MODELCD[phase].startsWith("SUBO"); }

bool isGapCopyOf(int phase, int other) {
  return isMixture(phase) &&
         std::find(GAPCOPY[other].begin(), GAPCOPY[other].end(), phase) != GAPCOPY[other].end();
}

/// The candidate that TGPHASE admits under a rule, or 0.
int admitted(CandidateRule rule, int phase) {
  int best = 0;
  double value = noTargetValue;
  TGPHASE(rule, phase, best, value);
  return best;
}

PhaseSet activePhases() {
  PhaseSet set{};
  for (const int p : phases()) set[p] = PHACTIV(p);
  return set;
}

PhaseSet either(const PhaseSet& a, const PhaseSet& b) {
  PhaseSet set{};
  for (const int p : phases()) set[p] = a[p] || b[p];
  return set;
}

PhaseSet both(const PhaseSet& a, const PhaseSet& b) {
  PhaseSet set{};
  for (const int p : phases()) set[p] = a[p] && b[p];
  return set;
}

/// The single-constituent phases outside the stretch and outside the end assemblage whose stability
/// value is that of a single-constituent phase of the stretch: they are the same substance as far as
/// the search can tell, and would only repeat its boundaries.
void findCoincidentPhases() {
  const PhaseSet& previous = MAPPATH.previous;
  for (const int q : phases()) {
    MAPWORK.coincident[q] = false;
    if (previous[q] || MAPWORK.endAssemblage[q] || soleConstituent(q) == 0 || isOrdered(q)) continue;
    for (const int p : phases()) {
      if (!previous[p] || soleConstituent(p) == 0 || isOrdered(p) || isGapCopyOf(p, q)) continue;
      const double a = PHSTAB[p], b = PHSTAB[q];
      const bool same = a == 0 ? b != 0 && std::abs(b) < sameStability : std::abs(b / a - 1) < sameStability;
      if (same) {
        MAPWORK.coincident[q] = true;
        break;
      }
    }
  }
}

/// Whether a single-constituent phase has the working stoichiometry of one of the stretch.
bool repeatsAPhaseOfTheStretch(int phase) {
  const int c = soleConstituent(phase);
  for (const int p : phases()) {
    const int d = soleConstituent(p);
    if (!MAPPATH.previous[p] || d == 0) continue;
    if (allOf(upTo(NROW), [&](int k) { return STOICH[c][k] == STOICH[d][k]; })) return true;
  }
  return false;
}

/// A gap copy of the stretch whose first copy is a later phase and in the stretch too: its equilibria
/// are calculated afresh, since a restart would carry the copies' exchanged compositions.
bool stretchHoldsSwappedCopies() {
  return anyOf(mixturePhases(), [](int p) {
    const int first = GAPCOPY1(p);
    return MAPPATH.previous[p] && first > p && MAPPATH.previous[first];
  });
}

/// A single-constituent phase without a stability value whose constituent lies active on a free row:
/// the equilibrium at the boundary leaves it out of the present phases though it may belong there.
bool presenceMayBeIncomplete() {
  if (!FIXPH.empty()) return true;
  return anyOf(phases(), [](int p) {
    const int c = soleConstituent(p);
    return c != 0 && PHSTAB[p] == noStability && SPWST[c] == WorkingStatus::active && SPFREE[c];
  });
}

// ---- What one call of the caller keeps

struct CallRecord {
  int equilibria = 0;
  bool exhausted = false;
};
CallRecord thisCall;

/// How many calls in a row have reported the point of the call before.
struct Progress {
  int stillCalls = 0;
};
Progress progress;

/// Saved start values of the variable: pressure, volume or temperature.
void saveStartOfVariable() {
  MAPWORK.startP = CECTRL.P;
  MAPWORK.startV = CECTRL.fixedVolume;
  MAPWORK.startT = CECTRL.T;
}

/// One equilibrium at TGWORK's x; false when it failed, with ENGSTAT saying why. Past the bound of one
/// call every further calculation fails with status 7.
bool calculateAt(Start start) {
  if (++thisCall.equilibria > maxEquilibriaPerCall) {
    thisCall.exhausted = true;
    ENGSTAT = EngineStatus::tooManyTargetSteps;
    return false;
  }
  SETTGV(start);
  return !failed(ENGSTAT);
}

/// The equilibrium afresh a little beyond x0 towards the end: at the relative distance `near`, or at
/// `farther` where that fails or `farEnough` finds the point not far enough. So close to a boundary the
/// phase that forms there has hardly any amount, and the equilibrium of the boundary's phases may not
/// be found; a little further on it is.
template <class FarEnough>
bool calculateJustBeyond(double x0, double near, double farther, FarEnough farEnough) {
  TGWORK.x = towardsEnd(x0, near * std::abs(x0));
  if (calculateAt(Start::fresh) && farEnough()) return true;
  TGWORK.x = towardsEnd(x0, farther * std::abs(x0));
  return calculateAt(Start::fresh);
}

bool calculateJustBeyond(double x0, double near, double farther) {
  return calculateJustBeyond(x0, near, farther, [] { return true; });
}

// ---- The boundary search

enum class Step {
  setUp,        ///< the limits, the first step and the first x of a search
  evaluate,     ///< the equilibrium at x
  leave,        ///< the first point beyond the last boundary
  value,        ///< y of the point, and the phases of the stretch that vanished
  vanished,     ///< a phase of the stretch vanished before any other formed
  otherwise,    ///< a phase that left earlier comes back, or a vanished one pulls the end back
  bracket,      ///< the step control
  converged,    ///< the step control found the boundary
  boundary,     ///< at the boundary: another phase that is more stable, or the report
  steppedOver,  ///< the brackets differ in their phases: the report from just beyond
  report,       ///< the report of a plain boundary
  failure,
  done,
};

class BoundarySearch {
 public:
  BoundarySearch(CalculationMode mode, int channel) : mode_{mode}, channel_{channel} {}

  void run() {
    start();
    for (Step step = Step::setUp; step != Step::done;) {
      if (thisCall.exhausted) {
        ENGSTAT = EngineStatus::tooManyTargetSteps;
        break;
      }
      switch (step) {
        case Step::setUp: step = setUp(); break;
        case Step::evaluate: step = evaluate(); break;
        case Step::leave: step = leave(); break;
        case Step::value: step = value(); break;
        case Step::vanished: step = vanished(); break;
        case Step::otherwise: step = otherwise(); break;
        case Step::bracket: step = bracket(); break;
        case Step::converged: step = converged(); break;
        case Step::boundary: step = boundary(); break;
        case Step::steppedOver: step = steppedOver(); break;
        case Step::report: step = report(); break;
        case Step::failure: step = failure(); break;
        case Step::done: break;
      }
    }
  }

 private:
  TargetSearch& s_ = TGWORK;
  MappingState& m_ = MAPWORK;
  CalculationMode mode_;
  int channel_;

  double cur_ = 0;         ///< where the search starts
  double startX_ = 0;      ///< x with which the call began
  double endAtStart_ = 0;  ///< the end value with which the call began
  int point_ = 1;          ///< index of the point being evaluated
  int failures_ = 0;
  Start start_ = Start::fresh;
  bool lastFailed_ = false;
  bool vanishedCounted_ = false;  ///< a phase of the stretch has vanished in this call
  bool boundaryLeft_ = false;
  int doublings_ = 0;
  bool retreated_ = false;
  bool jumped_ = false;
  int repeats_ = 0;
  double lastRestart_ = std::numeric_limits<double>::quiet_NaN();
  int vanished_ = 0;  ///< phases of the stretch that vanished at this point
  PhaseSet vanishedSet_{};
  double y_ = noTargetValue;
  int previousCandidate_ = 0;
  bool fromStepControl_ = false;  ///< the boundary was found by the step control: TGINTERP holds it
  EngineStatus status_ = EngineStatus::ok;

  double& x() { return s_.x; }
  bool listing() const { return mode_ == CalculationMode::mapListed; }
  double lower() const { return s_.lower; }
  double upper() const { return s_.upper; }

  void start() {
    m_.candidate = 0;
    m_.pairing = false;
    cur_ = currentX();
    s_.x = cur_;
    if (mixing()) m_.endMargin = 1e-6;
    startX_ = cur_;
    endAtStart_ = m_.endValue;
    findCoincidentPhases();
    if (m_.stage == MappingStage::afterVanished) {
      // The phases that vanished on the last stretch have left it for good, unless they come back.
      for (const int p : phases()) {
        if (MAPPATH.mark[p] != MappingMark::justLeft) continue;
        MAPPATH.mark[p] = MappingMark::leftEarlier;
        MAPPATH.previous[p] = false;
      }
      m_.bracketAssemblage = MAPPATH.previous;
      m_.boundaryTolerance = 0;
    }
    m_.stage = MappingStage::searching;
  }

  void setLimits(double a, double b) {
    s_.lower = std::min(a, b);
    s_.upper = std::max(a, b);
  }

  Step setUp() {
    setLimits(m_.endValue, cur_);
    if (mixing() && m_.stage != MappingStage::afterVanished) {
      if (cur_ > lnSmallestFraction && cur_ == startX_) s_.lower += m_.endMargin * std::abs(s_.lower);
      if (m_.endValue < lastFractionX && m_.endValue == endAtStart_)
        s_.upper -= m_.endMargin * std::abs(s_.upper);
    }
    s_.firstStep = sense() * std::min(std::abs(m_.direction), (upper() - lower()) / 4);
    if (m_.boundaryTolerance > 0 && !vanishedCounted_) {
      x() = towardsEnd(cur_, 1e-6 * std::abs(cur_));
    } else if (mixing()) {
      const double next = m_.stage == MappingStage::afterVanished || m_.endMargin == 1e-6
                              ? m_.endValue - 3 * s_.firstStep
                              : x() + s_.firstStep;
      x() = std::clamp(next, lower(), upper());
    } else {
      x() = cur_ + s_.firstStep;
    }
    failures_ = 0;
    s_.iterations = 0;
    start_ = Start::fresh;
    point_ = 1;
    return Step::evaluate;
  }

  Step evaluate() {
    y_ = noTargetValue;
    if (!calculateAt(start_)) {
      lastFailed_ = true;
      if (thisCall.exhausted) return Step::done;
      if (mixing() && start_ == Start::fresh) {
        // Just beyond a phase that formed the balance cannot be solved: the end of the range is there.
        if (s_.A.y > 0 && ENGSTAT == EngineStatus::massBalanceUnsolvable && point_ == 3 && x() > s_.A.x &&
            std::abs(x() - s_.A.x) <= 0.01 * std::abs(s_.A.x)) {
          m_.endValue = x() + 1e-5 * x();
          m_.stage = MappingStage::afterVanished;
          return Step::setUp;
        }
        return Step::otherwise;
      }
      if (start_ == Start::fresh && ++failures_ > maxFreshFailures) {
        status_ = ENGSTAT;
        return Step::failure;
      }
      // A restart that failed is tried afresh at the same x; a failure afresh, a little further from
      // the point the search left.
      if (start_ == Start::fresh) x() = towardsEnd(cur_, 1e-5 * std::abs(cur_) * failures_);
      start_ = Start::fresh;
      return Step::evaluate;
    }
    lastFailed_ = false;
    if (CECTRL.P == 0 && anyOf(INCOND, [](const Condition& c) { return !c.isAmount(); })) {
      CECTRL.P = 1;
      status_ = EngineStatus::volumeImpossible;
      return Step::failure;
    }
    if (m_.boundaryTolerance > 0 && point_ == 1 && !boundaryLeft_) return Step::leave;
    return Step::value;
  }

  /// The first point beyond the last boundary: the step grows until the phases differ from those at
  /// the boundary; whether they may be its other side decides how the search goes on.
  Step leave() {
    // A failed point tells nothing of the phases: the step grows past it too.
    bool pointFailed = false;
    while ((pointFailed || ASMDIFF(PHPRES, m_.bracketAssemblage) == 0) && doublings_ < maxDoublings) {
      ++doublings_;
      m_.boundaryTolerance *= 2;
      x() = towardsEnd(cur_, std::abs(cur_) * m_.boundaryTolerance);
      pointFailed = !calculateAt(Start::fresh);
      if (thisCall.exhausted) return Step::done;
      if (pointFailed && ++failures_ > maxFreshFailures) {
        status_ = ENGSTAT;
        return Step::failure;
      }
    }
    if (pointFailed) {
      status_ = ENGSTAT;
      return Step::failure;
    }
    if (ASMDIFF(PHPRES, m_.bracketAssemblage) != 0) setLimits(x(), m_.endValue);
    boundaryLeft_ = true;
    m_.phaseRule = PHRULE;
    PhaseSet& previous = MAPPATH.previous;
    PhaseSet& bracket = m_.bracketAssemblage;
    if (!ASMOK(PHPRES, bracket, m_.phaseRule)) {
      if (m_.stage == MappingStage::afterVanished) return Step::setUp;
      if (m_.stage == MappingStage::searching) {
        for (const int p : phases()) {
          if (bracket[p] && !PHPRES[p]) {
            MAPPATH.mark[p] = MappingMark::justLeft;
          } else if (MAPPATH.mark[p] == MappingMark::none) {
            MAPPATH.mark[p] = MappingMark::heldOut;
          }
        }
      }
      for (const int p : phases()) {
        if (bracket[p] && !PHPRES[p]) previous[p] = false;
      }
      bracket = either(bracket, PHPRES);
      m_.stage = MappingStage::afterVanished;
      return Step::setUp;
    }
    for (const int p : phases()) {
      if (previous[p] && MAPPATH.mark[p] < MappingMark::heldOut && !PHPRES[p]) {
        MAPPATH.mark[p] = MappingMark::leftEarlier;
      }
    }
    previous = PHPRES;
    bracket = PHPRES;
    const bool someFormable = anyOf(phases(), [](int p) { return PHSTAB[p] >= formsAbove && heldBack(p); });
    if (!someFormable) {
      cur_ = x();
      setLimits(cur_, m_.endValue);
    }
    x() = mixing() ? m_.endValue - s_.firstStep : cur_ + s_.firstStep;
    return Step::evaluate;
  }

  /// y of the point: the largest stability value among the phases that could form; and the phases of
  /// the stretch that vanished.
  Step value() {
    findVanishedPhases();
    previousCandidate_ = m_.candidate;
    auto [candidate, y] = mostStableCandidate();
    if (point_ == 3 && y == noTargetValue && s_.A.y > 0 && s_.B.y < 0 && s_.B.y != noTargetValue) y = s_.A.y;
    if (candidate != 0 && isOrdered(candidate) && SUBOPART[candidate] > 0 &&
        SAMECOMP(candidate, SUBOPART[candidate], sameComposition)) {
      candidate = SUBOPART[candidate];
    } else if (NSOL > 0 && y < 0 && orderedPhaseHidesItsPartner()) {
      y = mappingMarkValue;
    }
    if (candidate != 0 && isMixture(candidate)) candidate = lowerAbsentCopy(candidate);
    const int kept = previousCandidate_;
    if (kept != 0 && candidate != 0 && kept != candidate && SUBOPART[candidate] == 0 &&
        PHSTAB[candidate] < 0 && PHSTAB[kept] == 0 &&
        (NGAPCPY(candidate) == 0 || !isGapCopyOf(kept, candidate))) {
      candidate = kept;
      y = PHSTAB[kept];
    }
    m_.candidate = candidate;
    y_ = y;
    return vanished_ > 0 && y_ < formsAbove ? Step::vanished : Step::otherwise;
  }

  /// The phases of the stretch that the equilibrium no longer holds. Beside a first one, a
  /// single-constituent phase counts only while its constituent is entered and bounds no free row.
  void findVanishedPhases() {
    const PhaseSet& previous = MAPPATH.previous;
    vanished_ = 0;
    vanishedSet_ = {};
    if (CECTRL.P != 0) {
      for (const int p : phases()) {
        if (!previous[p] || PHPRES[p] || m_.coincident[p]) continue;
        const int c = soleConstituent(p);
        if (vanished_ > 0 && c != 0 && !(SPWST[c] == WorkingStatus::entered && !SPFREE[c])) continue;
        ++vanished_;
        vanishedSet_[p] = true;
      }
    }
    if (vanished_ > 0) vanishedCounted_ = true;
  }

  /// The phase outside the stretch with the largest stability value that may form, and that value.
  std::pair<int, double> mostStableCandidate() const {
    int candidate = 0;
    double y = noTargetValue;
    for (const int p : phases()) {
      if (MAPPATH.previous[p] || m_.coincident[p]) continue;
      const int c = soleConstituent(p);
      if (c != 0 && std::abs(PHSTAB[p]) < formsAbove &&
          std::find(FIXPH.begin(), FIXPH.end(), c) != FIXPH.end()) {
        continue;
      }
      if (mixing() && c != 0 && repeatsAPhaseOfTheStretch(p)) continue;
      if (!(PHSTAB[p] > y)) continue;
      if (std::abs(PHSTAB[p]) < -atItsBoundary) PHSTAB[p] = atItsBoundary;
      // A phase just at its boundary competes only as the candidate it already was.
      if (PHSTAB[p] == atItsBoundary && p != previousCandidate_) continue;
      TGPHASE(CandidateRule::formable, p, candidate, y);
    }
    return {candidate, y};
  }

  /// A present ordered phase whose partner of the same composition is absent: the partner stands beyond
  /// it, and the point is marked rather than valued.
  static bool orderedPhaseHidesItsPartner() {
    return anyOf(mixturePhases(), [](int q) {
      const int r = SUBOPART[q];
      return isOrdered(q) && PHPRES[q] && r > 0 && !PHPRES[r] && SAMECOMP(q, r, sameComposition);
    });
  }

  /// A gap copy below the mixture that is absent stands for it: down the list of copies, each such copy
  /// takes its place, and the list that is read on is that of the copy.
  static int lowerAbsentCopy(int candidate) {
    for (int k = NGAPCPY(candidate); k >= 1; --k) {
      const int copy = GAPCOPY[candidate][k];
      if (copy < candidate && !PHPRES[copy]) candidate = copy;
    }
    return candidate;
  }

  /// A phase of the stretch vanished before any other formed: the end of the search comes back to
  /// this point.
  Step vanished() {
    if (m_.stage != MappingStage::afterVanished && vanished_ == 1) {
      if (m_.stage == MappingStage::searching) {
        for (const int p : phases()) {
          if (!m_.bracketAssemblage[p] && MAPPATH.mark[p] == MappingMark::none)
            MAPPATH.mark[p] = MappingMark::heldOut;
          if (vanishedSet_[p] && !m_.coincident[p]) MAPPATH.mark[p] = MappingMark::justLeft;
        }
      }
      for (const int p : phases()) {
        if (vanishedSet_[p]) MAPPATH.previous[p] = false;
      }
      m_.stage = MappingStage::afterVanished;
    } else if (point_ <= 2) {
      if (withinRelative(x(), m_.endValue, atTheEnd)) {
        status_ = EngineStatus::noSolutionInInterval;
        return Step::failure;
      }
      m_.endValue = x();
      return Step::setUp;
    }
    m_.endValue = x();
    if (point_ <= 2) return Step::setUp;
    // The search moves on to the furthest earlier point before this one.
    const double x1 = s_.points[1].x, x2 = s_.points[2].x;
    const double furthest = before(x1, x2) ? x2 : x1;
    if (before(furthest, x())) cur_ = furthest;
    if (cur_ == lastRestart_) cur_ = towardsEnd(cur_, 0.001 * std::abs(cur_));
    lastRestart_ = cur_;
    if (!withinRelative(cur_, m_.endValue, atTheEnd)) return Step::setUp;
    fromStepControl_ = false;
    return Step::boundary;
  }

  Step otherwise() {
    if (m_.stage == MappingStage::afterVanished) return Step::bracket;
    const PhaseSet& bracket = m_.bracketAssemblage;
    for (const int p : phases()) {
      if (MAPPATH.mark[p] != MappingMark::leftEarlier || !(PHSTAB[p] >= std::max(y_, formsAbove))) continue;
      if (admitted(CandidateRule::any, p) == 0) continue;
      // A phase that left the stretch earlier is stable again: it may form, the others wait.
      for (const int q : phases()) {
        if (!bracket[q] && MAPPATH.mark[q] == MappingMark::none) MAPPATH.mark[q] = MappingMark::heldOut;
      }
      MAPPATH.mark[p] = MappingMark::none;
      return Step::setUp;
    }
    if (vanished_ > 0) {
      // A phase formed, and one of the stretch vanished beyond it: the search need not go further.
      const double oldEnd = m_.endValue;
      if (!withinRelative(x(), oldEnd, 0.01)) {
        if (point_ == 3 && s_.A.y != 0 && s_.B.y != 0) {
          const double x1 = s_.points[1].x, x2 = s_.points[2].x, x3 = s_.points[3].x;
          const double nearest = sense() > 0 ? std::min({x1, x2, x3}) : std::max({x1, x2, x3});
          if (before(nearest, x())) cur_ = nearest;
        }
        m_.endValue = x();
        return Step::setUp;
      }
      m_.endValue = x();
    }
    return Step::bracket;
  }

  Step bracket() {
    const bool inside = lower() < x() && x() < upper();
    double y = y_;
    if (inside) {
      const bool withoutB = s_.B.y == noTargetValue, withoutA = s_.A.y == noTargetValue;
      if (point_ == 3 && y != noTargetValue && withoutA != withoutB) {
        const double other = withoutA ? s_.B.y : s_.A.y;
        const bool bothJustBelow = y < 0 && other < 0 && std::min(y, other) > -1e-7;
        const bool bothJustAbove = y > 0 && other > 0 && std::max(y, other) < 1e-7;
        if (bothJustBelow || bothJustAbove) y = -y;
      }
    } else if (m_.stage == MappingStage::afterVanished) {
      if (y > -5e-11 && y <= 0) y = 5e-11;
    } else if (y >= 0 && y < 5e-11) {
      y = -5e-11;
    }
    y_ = y;
    s_.points[point_].y = y;
    TGBRACK(point_);
    if (y != noTargetValue && m_.candidate != 0) PHPRES[m_.candidate] = true;
    if (inside && y == 0) {
      fromStepControl_ = false;
      return Step::boundary;
    }
    TGSTEP(point_);
    if (ENGSTAT < EngineStatus::ok) {
      if (lower() + 1e-5 * std::abs(upper()) >= upper() && !withinRelative(cur_, m_.endValue, 1e-5)) {
        // No room is left before the end that the search pulled back: it retreats once.
        if (retreated_) {
          status_ = EngineStatus::noSolutionInInterval;
          return Step::failure;
        }
        for (const int p : phases()) {
          if (MAPPATH.mark[p] < MappingMark::leftEarlier) MAPPATH.mark[p] = MappingMark::none;
        }
        m_.bracketAssemblage = MAPPATH.previous;
        cur_ = towardsStart(x(), 1e-5 * std::abs(x()));
        m_.stage = MappingStage::beyondRejected;
        retreated_ = true;
        return Step::setUp;
      }
      const bool onLimit = x() == lower() || x() == upper();
      start_ =
          mixing() || onLimit || lastFailed_ || stretchHoldsSwappedCopies() ? Start::fresh : Start::restart;
      return Step::evaluate;
    }
    if (failed(ENGSTAT)) {
      if (mixing() && m_.endMargin != 1e-7) {
        m_.endMargin = 1e-7;
        return Step::setUp;
      }
      status_ = ENGSTAT;
      return Step::failure;
    }
    return Step::converged;
  }

  Step converged() {
    if (y_ == noTargetValue && m_.candidate != 0) PHPRES[m_.candidate] = true;
    TGINTERP();
    fromStepControl_ = true;
    int d = ASMDIFF(s_.savedB.present, s_.savedA.present);
    const bool far = s_.B.y < -0.1 || std::abs(s_.A.y) > 0.1;
    if (mixing() && far && d == 0) d = 1;
    if (d > 0) return Step::steppedOver;
    if (!far || (s_.A.y < 0.1 && (s_.A.y == noTargetValue || s_.B.y == noTargetValue))) {
      const int c = m_.candidate;
      m_.pairing = mixing() && c != 0 && SUBOPART[c] > 0 && PHPRES[SUBOPART[c]];
      return Step::boundary;
    }
    // y jumps across the bracket, as no phase boundary makes it: the search ends before the jump.
    m_.endValue = towardsStart(x(), 1e-4 * std::abs(x()));
    if (before(cur_, m_.endValue)) return Step::setUp;
    status_ = EngineStatus::noSolutionInInterval;
    return Step::failure;
  }

  /// At the boundary: a phase that the search held out and that is more stable than the candidate
  /// forms first; the search goes on without holding it out.
  Step boundary() {
    const double own = m_.candidate != 0 ? PHSTAB[m_.candidate] : noStability;
    for (const int p : phases()) {
      if (p == m_.candidate || !(PHSTAB[p] > std::max(own, formsAbove))) continue;
      if (MAPPATH.mark[p] < MappingMark::heldOut || m_.coincident[p] || !PHACTIV(p)) continue;
      if (admitted(CandidateRule::any, p) == 0) continue;
      const bool wide = std::abs(s_.A.x - s_.B.x) > 1e-7 * std::abs(s_.A.x);
      const bool closed = s_.B.y == noTargetValue || y_ == 0 || (std::abs(y_) <= 1e-9 && s_.A.y * s_.B.y < 0);
      if (wide && !closed) {
        point_ = 3;
        start_ = Start::fresh;
        return Step::evaluate;
      }
      m_.bracketAssemblage = MAPPATH.previous;
      MAPPATH.mark[p] = MappingMark::none;
      m_.endValue = towardsEnd(x(), 0.001 * std::abs(x()));
      m_.stage = MappingStage::beyondRejected;
      return Step::setUp;
    }
    return Step::report;
  }

  /// The brackets hold different phases: the boundary is reported from a point just beyond it, with
  /// the phases of both sides.
  Step steppedOver() {
    PhaseSet& bracket = m_.bracketAssemblage;
    MAPPATH.previous = activePhases();
    const auto phasesChange = [&] { return ASMDIFF(PHPRES, bracket) != 0; };
    if (!calculateJustBeyond(x(), 1e-6, 1e-5, phasesChange)) return calculationFailed();
    for (const int p : phases()) {
      if (bracket[p] && !PHPRES[p]) MAPPATH.mark[p] = MappingMark::justLeft;
    }
    MAPPATH.previous = both(bracket, PHPRES);
    PHPRES = either(bracket, PHPRES);
    bracket = PHPRES;
    EQRESULT();
    if (listing()) RESLIST(channel_);
    m_.endValue = endAtStart_;
    return Step::done;
  }

  bool repeatsLastReport() const {
    return m_.candidate == m_.lastReportedPhase && withinRelative(s_.x, m_.lastReportedX, sameBoundary);
  }

  Step report() {
    EQRESULT();
    // A boundary found again where the last call left it is printed once.
    if (listing() && !(repeatsLastReport() && !retreated_ && !jumped_)) RESLIST(channel_);
    if (presenceMayBeIncomplete()) {
      // The phases present just beyond the boundary complete those at it; the results stay those of
      // the boundary itself.
      const PhaseSet previous = MAPPATH.previous;
      MAPPATH.previous = activePhases();
      const double x0 = x();
      if (!calculateJustBeyond(x0, 1e-5, 1e-4)) {
        MAPPATH.previous = previous;
        return calculationFailed();
      }
      const PhaseSet present = either(m_.bracketAssemblage, PHPRES);
      MAPPATH.previous = previous;
      x() = x0;
      if (fromStepControl_) {
        TGINTERP();
      } else if (!calculateAt(Start::fresh)) {
        return calculationFailed();
      }
      PHPRES = present;
      EQRESULT();
    }
    if (repeatsLastReport()) {
      if (retreated_ || repeats_ > 0) {
        status_ = EngineStatus::noSolutionInInterval;
        return Step::failure;
      }
      return searchOnFromTheEnd();
    }
    recordReport();
    return Step::done;
  }

  Step failure() {
    if (retreated_) status_ = EngineStatus::noSolutionInInterval;
    if (repeatsLastReport() && repeats_ == 0 && !retreated_) return searchOnFromTheEnd();
    recordReport();
    ENGSTAT = status_;
    return Step::done;
  }

  /// Found again where the last call left it: the search goes on from the end of its range, once.
  Step searchOnFromTheEnd() {
    ++repeats_;
    jumped_ = true;
    x() = upper();
    start_ = Start::fresh;
    return Step::evaluate;
  }

  /// A calculation of the call failed: the search ends with its status, at once when the call has
  /// calculated all that it may.
  Step calculationFailed() {
    status_ = ENGSTAT;
    return thisCall.exhausted ? Step::done : Step::failure;
  }

  /// What the next call compares with, and the end of the range as the call found it.
  void recordReport() {
    m_.lastReportedPhase = m_.candidate;
    m_.lastReportedX = x();
    m_.endValue = endAtStart_;
  }
};

// ---- The mixing fraction

/// The conditions that a mixing-fraction mapping moves.
bool mapped(const Condition& condition) { return condition.span != 0; }

/// A value moved just outside the first value of its range, towards the side away from the second.
double justOutside(double value, double span) {
  if (value == 0) return span * 1e-9;
  return span > 0 ? value - std::abs(value * 1e-8) : value + std::abs(value * 1e-8);
}

/// The end of the range, as x: where the conditions are after the call of the end point, or for a
/// mixing fraction the fraction just below 1.
double endOfRangeX() { return mixing() ? lastFractionX : currentX(); }

/// The third call: the search variable goes back to the start of the range.
void setUpSearch() {
  CECTRL.target.goal = Goal::mappingBoundary;
  MAPWORK.bracketAssemblage = MAPPATH.previous;
  MAPPATH.mark.fill(MappingMark::none);
  MAPWORK.endValue = endOfRangeX();
  const double ratio = MAPRANGE.start != 0 ? MAPRANGE.end / MAPRANGE.start : 1;
  switch (CECTRL.target.variable) {
    case Variable::pressure:
      CECTRL.P = MAPWORK.startP;
      MAPWORK.direction = ratio < 1 ? -1 : 1;
      break;
    case Variable::volume:
      CECTRL.fixedVolume = MAPWORK.startV;
      MAPWORK.direction = ratio < 1 ? -1 : 1;
      break;
    case Variable::temperature:
      CECTRL.T = MAPWORK.startT;
      MAPWORK.direction = MAPRANGE.end - MAPRANGE.start < 0 ? -100 : 100;
      break;
    case Variable::mixingFraction:
      CECTRL.mixingFraction = smallestFraction;
      MAPWORK.direction = 0.5;
      for (Condition& condition : INCOND) {
        if (mapped(condition)) condition.range = condition.working - condition.start;
      }
      break;
    case Variable::none: break;
  }
  TGWORK.x = currentX();
  MAPWORK.lastReportedPhase = 0;
  MAPWORK.lastReportedX = 0;
  MAPWORK.stage = MappingStage::searching;
  MAPWORK.boundaryTolerance = 0;
  MAPWORK.phaseRule = PHRULE;
}

}  // namespace

bool PHACTIV(int phase) {
  if (isMixture(phase)) return anyOf(PHRANGE[phase].inUse(), [](int j) { return isEntered(j); });
  return PHBAL[phase] && isEntered(compoundOfPhase(phase));
}

void PHMAP(CalculationMode mode, int channel) {
  BoundarySearch search{mode, channel};
  search.run();
}

void mappingWorkingValues() {
  const EngineStatus entry = ENGSTAT;
  const Variable variable = CECTRL.target.variable;
  if (entry == phaseChangeStep) {
    switch (variable) {
      case Variable::pressure: CECTRL.P = MAPRANGE.end; break;
      case Variable::volume: CECTRL.fixedVolume = MAPRANGE.end; break;
      case Variable::temperature: CECTRL.T = MAPRANGE.end; break;
      case Variable::mixingFraction:
        for (Condition& condition : INCOND) {
          if (mapped(condition)) condition.working = condition.upper;
        }
        break;
      case Variable::none: break;
    }
  }
  if (entry == EngineStatus::ok || variable != Variable::mixingFraction) {
    for (Condition& condition : INCOND) condition.working = condition.value;
  }
  if (entry == EngineStatus::ok && variable == Variable::mixingFraction) {
    for (Condition& condition : INCOND) {
      if (mapped(condition)) condition.working = justOutside(condition.working, condition.span);
    }
  }
}

void mapRangeEnds(EngineStatus entry) {
  progress = {};
  if (entry == EngineStatus::ok) {
    // The start point: its phases are kept until the end point is known.
    MAPWORK.endAssemblage = PHPRES;
    saveStartOfVariable();
    if (mixing()) {
      // The second value moves as the first did, and the range runs from where the first now lies.
      for (Condition& condition : INCOND) {
        if (!mapped(condition)) continue;
        const double shift = justOutside(condition.value, condition.span) - condition.value;
        condition.upper += shift;
        condition.start = condition.working;
      }
    }
    ENGSTAT = phaseChangeStep;
    return;
  }
  MAPPATH.previous = MAPWORK.endAssemblage;
  MAPWORK.endAssemblage = PHPRES;
  ENGSTAT = ASMDIFF(MAPPATH.previous, MAPWORK.endAssemblage) > 0 ? ordinaryStep : EngineStatus::ok;
}

namespace {

/// The search for the next boundary begins: at the third call from the start of the range, later from
/// the boundary that the call before reported.
void beginBoundarySearch(EngineStatus entry) {
  if (entry == ordinaryStep) {
    setUpSearch();
    return;
  }
  MAPWORK.bracketAssemblage = MAPPATH.previous;
  MAPPATH.previous = PHPRES;
  for (const int p : phases()) {
    if (MAPPATH.mark[p] == MappingMark::heldOut) MAPPATH.mark[p] = MappingMark::none;
  }
  MAPWORK.boundaryTolerance = 1e-6;
}

/// An ordered phase and its disordered partner of the same composition: only one of them is there, as
/// the equilibrium just beyond the boundary tells. False when that calculation failed.
bool keepOneOfPartners(int k) {
  MAPPATH.previous[k] = true;
  TGWORK.x = std::log(1.0001 * CECTRL.mixingFraction);
  if (!calculateAt(Start::fresh)) return false;
  const int partner = SUBOPART[k];
  if (!(PHPRES[k] && PHPRES[partner])) {
    const bool keepK = MAPPATH.mark[k] != MappingMark::justLeft;
    const int present = keepK ? k : partner, absent = keepK ? partner : k;
    PHPRES[present] = true;
    PHPRES[absent] = false;
    MAPWORK.bracketAssemblage[absent] = false;
  }
  return true;
}

/// Whether the boundary just found, whose phases are those of the stretch and of the end point together,
/// is the last: by how many phases change just beyond it (d1), and how many its phases differ
/// from those of the end point (d2). Nothing when a calculation failed. The equilibrium of the boundary
/// is calculated once more, and its results are those of the call.
std::optional<bool> boundaryIsLast(int k) {
  PhaseSet& previous = MAPPATH.previous;
  PhaseSet& bracket = MAPWORK.bracketAssemblage;
  const PhaseSet& end = MAPWORK.endAssemblage;
  const double x0 = TGWORK.x;
  const PhaseSet spare = bracket;
  bracket = previous;
  previous = PHPRES;
  if (!calculateJustBeyond(x0, 1e-6, 1e-5)) return std::nullopt;
  const int d1 = std::max(1, ASMDIFF(PHPRES, previous));
  // The count of the phase rule beyond the boundary, not the one of the stretch before it: where the
  // amounts lie on a tie line, as C 2, H 2, O 1 on that of graphite and water, the phases beyond it
  // may have fewer independent components, and one phase taking another's place there is a boundary.
  const int phaseRule = PHRULE;
  TGWORK.x = x0;
  if (!calculateAt(Start::fresh)) return std::nullopt;
  EQRESULT();
  PHPRES = previous;
  previous = bracket;
  bracket = spare;
  const int d2 = ASMDIFF(PHPRES, end);
  const bool closes = ((d1 == 2 && mixing() && d2 == 2) || d2 < d1 || (d1 == 1 && d2 == 1)) &&
                      ASMOK(previous, end, phaseRule);
  return closes && (mixing() || d2 == 0 || (k != 0 && end[k] != previous[k]));
}

}  // namespace

void mapNextBoundary(CalculationMode mode, int channel) {
  const EngineStatus entry = ENGSTAT;
  thisCall = {};
  const double lastX = currentX();
  const PhaseSet lastPresent = PHPRES;
  beginBoundarySearch(entry);
  ENGSTAT = EngineStatus::ok;
  PHMAP(mode, channel);
  if (failed(ENGSTAT)) return;

  const int k = MAPWORK.candidate;
  if (MAPWORK.pairing && k != 0 && !keepOneOfPartners(k)) return;
  MAPPATH.previous = MAPWORK.bracketAssemblage;
  MAPWORK.bracketAssemblage = either(MAPWORK.endAssemblage, MAPPATH.previous);
  if (ASMDIFF(PHPRES, MAPWORK.bracketAssemblage) > 0) {
    ENGSTAT = openingStep;  // other phases than those of the stretch and of the end: more boundaries
  } else {
    const auto last = boundaryIsLast(k);
    if (!last) return;
    ENGSTAT = *last ? EngineStatus::ok : openingStep;
  }
  if (ENGSTAT == openingStep) {
    // A mapping that reports the same point call after call would never end.
    const bool still = withinRelative(currentX(), lastX, sameBoundary) && ASMDIFF(PHPRES, lastPresent) == 0;
    progress.stillCalls = still ? progress.stillCalls + 1 : 0;
    if (progress.stillCalls >= maxStillCalls) ENGSTAT = EngineStatus::noSolutionInInterval;
  }
}

bool mappingContinues(Variable variable) {
  const EngineStatus code = ENGSTAT;
  const bool asksForMore = code == phaseChangeStep || code == ordinaryStep || code == openingStep;
  // A new pressure, volume or temperature set since clears the range, and the mapping with it.
  const bool rangeKept = variable == Variable::mixingFraction || MAPRANGE.variable == variable;
  return CECTRL.target.mapping() && CECTRL.target.variable == variable && asksForMore && rangeKept;
}

void endMapping() {
  for (Condition& condition : INCOND) {
    if (!mapped(condition)) continue;
    condition.span = 0;
    condition.range = 0;
    condition.start = 0;
  }
}

}  // namespace phasica
