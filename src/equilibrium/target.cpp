// The target calculation. The target variable becomes a search variable x (ln P, ln V, T in K, or ln of
// the mixing fraction), and each x a whole equilibrium, at which a target function y tells how far the
// target is: 0 where it is met, below 0 on the side where it is not reached yet. The step control of
// target_search.h brackets the change of sign of y and builds the final state between the brackets.
//
// What y is, by target:
//   a property        the system's, less what the streams bring in (stream mode); a phase's, absolute
//   formation         the stability value of the phase, which the calculation holds back (t = 0), or
//                     its amount less t
//   precipitation     the largest stability value of the phases beside the mixture, which alone may be
//                     present
//   AT, XT, XPT       ln of the activity, the mole fraction or the component fraction over t
// The values that the engine holds are in the units of the phase's model; each is taken to the units
// in which the caller reads it, as the results would take it.
#include "equilibrium/target.h"

#include <cmath>
#include <optional>

#include "base/numeric.h"
#include "equilibrium/results.h"
#include "equilibrium/target_search.h"
#include "frame/units.h"
#include "models/fraction_bounds.h"
#include "models/magnetic.h"
#include "models/solution_phase.h"
#include "models/solutions/quasichemical_pairs.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "records/target_search.h"

namespace phasica {
namespace {

/// The first steps: 1/(2W) in ln P and ln V, 100/W K, 0.1/W in ln of the mixing fraction.
constexpr double W = 2;
/// A limit of P or V that is not above 0 is searched as this (bar, dm3).
constexpr double smallestLimit = 1e-50;
/// The mixing fraction keeps this relative margin from the fractions at which it ends.
constexpr double fractionMargin = 1e-9;
/// The smallest mixing fraction that a target search calculates at.
constexpr double smallestFraction = 1e-9;
/// Two phases whose fractions agree within this have one composition.
constexpr double sameComposition = 1e-7;
/// A gap copy whose fractions all lie within this of a present copy's is that copy.
constexpr double sameCopy = 1e-4;

const Target& target() { return CECTRL.target; }

bool isPropertyTarget() {
  return target().goal == Goal::systemProperty || target().goal == Goal::phaseProperty;
}

bool hasPotentialConditions() {
  return anyOf(INCOND, [](const Condition& c) { return !c.isAmount(); });
}

/// The mean cation charge by which an ionic liquid scales its vacancy end-members; 1 before any.
double ionicCharge(int p) { return PHWORK[p].stoichiometry > 0 ? PHWORK[p].stoichiometry : 1; }

bool firstGroup(int c) { return c <= PHRANGE[SPPHASE[c]].lastUnmarked; }

/// The pair models of the codes that begin with QU, QUSL aside, counted in their species: the fraction
/// of each pair goes half to each of its two species, which count per their weight. The pairs themselves
/// are then no part of the phase's composition.
void pairsToSpecies(int p, PerName<double>& w) {
  PAIRCOMP(PairCount::species, p, w);
  for (const int c : PHRANGE[p].generated()) w[c] = 0;
}

// ---- Where the search starts

/// The limits of x, the first step, and the variable's present value with its lowest, in its own units.
struct SearchRange {
  double lower;
  double upper;
  double firstStep;
  double current;
  double lowestValue;
  bool logarithmic;  ///< x = ln of the variable
};

double positiveLimit(double limit) { return limit > 0 ? limit : smallestLimit; }

SearchRange logarithmicRange(Limits limits, double current) {
  const double low = positiveLimit(limits.low), high = positiveLimit(limits.high);
  const double lower = std::log(low), upper = std::log(high);
  return {lower, upper, std::min(1 / (2 * W), (upper - lower) / 4), current, low, true};
}

/// The mixing fractions between which no varied amount is negative; 12 or 13 when there are none.
std::optional<SearchRange> mixingFractionRange() {
  double a = smallestFraction, b = 1;
  for (const Condition& condition : INCOND) {
    if (!condition.isAmount() || condition.range == 0) continue;
    const double r = -condition.start / condition.range;  // where this amount is 0
    if (condition.range < 0) {
      if (r <= a) {
        ENGSTAT = EngineStatus::belowLowerLimit;
        return std::nullopt;
      }
      if (r < b) b = r;
    } else {
      if (r >= b) {
        ENGSTAT = EngineStatus::aboveUpperLimit;
        return std::nullopt;
      }
      if (r > a) a = r;
    }
  }
  const double low = a + fractionMargin * a;
  const double lower = std::log(low), upper = std::log(b - fractionMargin * b);
  return SearchRange{lower, upper, std::min(0.1 / W, (upper - lower) / 4), CECTRL.mixingFraction, low, true};
}

std::optional<SearchRange> searchRange() {
  switch (target().variable) {
    case Variable::pressure: return logarithmicRange(TGLIM.P, CECTRL.P);
    case Variable::volume: return logarithmicRange(TGLIM.V, CECTRL.fixedVolume);
    case Variable::temperature: {
      const double lower = TGLIM.T.low, upper = TGLIM.T.high;
      return SearchRange{lower, upper, std::min(100 / W, (upper - lower) / 4), CECTRL.T, lower, false};
    }
    default: return mixingFractionRange();
  }
}

/// x of the first point: the present value, or one step inside the upper limit, from which the search
/// moves down, or the lower limit.
void placeFirstPoint(const SearchRange& range) {
  TargetSearch& s = TGWORK;
  s.lower = range.lower;
  s.upper = range.upper;
  s.firstStep = range.firstStep;
  const auto value = [&](double x) { return range.logarithmic ? std::exp(x) : x; };
  if (value(range.upper - range.firstStep) < range.current) {
    s.x = range.upper - range.firstStep;
    s.firstStep = -range.firstStep;
  } else if (range.current <= range.lowestValue) {
    s.x = range.lower;
  } else {
    s.x = range.logarithmic ? std::log(range.current) : range.current;
  }
}

// ---- The target functions

/// Whether the equilibrium just summed has a volume. One of exactly 0 is a volume that its phases could
/// not resolve: below about 1e-7 bar the difference of a condensed phase's G over P is lost in the
/// rounding of G. Taken as a value, it would meet a volume condition at the pressure where it sets in.
bool volumeResolved() { return CECTRL.resultVolume != 0; }

double propertyValue(bool preparedFresh) {
  const Target& t = target();
  if (t.goal == Goal::phaseProperty) {
    // A phase's property is its own, in stream mode as well.
    EQEXTPR(t.phase, t.phase);
    return EXTPROP.equilibrium[t.property] - t.value;
  }
  EQEXTPR(SYSDIM.firstPhase, SYSDIM.lastPhase);
  if (t.property == Property::V && !volumeResolved()) return noTargetValue;
  if (CECTRL.mode != ConditionMode::streams) return EXTPROP.equilibrium[t.property] - t.value;
  // The streams bring the same material at their own T and P until the amounts that come in change.
  if (preparedFresh) STRMPROP();
  return EXTPROP.equilibrium[t.property] - EXTPROP.streams[t.property] - t.value;
}

/// Every constituent of a copy lies within `sameCopy` of its counterpart in the phase.
bool sameFractions(int phase, int copy) {
  return allOf(PHRANGE[phase].all(),
               [&](int c) { return std::abs(XFRAC[counterpart(c, copy)] - XFRAC[c]) < sameCopy; });
}

/// A partner (or its copy) that is present, or targeted, and has the phase's composition stands for it.
bool partnerStandsFor(int phase, int partner) {
  return (partner == target().phase || PHAMT[partner] > 0) && SAMECOMP(phase, partner, sameComposition);
}

bool isCandidate(CandidateRule rule, int p) {
  if (!isMixture(p)) return rule == CandidateRule::any || SPWST[PHSOLE[p]] == WorkingStatus::active;
  if (rule == CandidateRule::formable && PHWST[p] != WorkingStatus::active) return false;
  if (VACPHASE(p)) return false;
  if (!GAPCOPY[p].empty()) {
    if (PHSTAB[p] == 0 && PHAMT[GAPCOPY1(p)] > 0) return false;
    if (anyOf(GAPCOPY[p], [&](int q) { return PHAMT[q] > 0 && sameFractions(p, q); })) return false;
  }
  const int m = SUBOPART[p];
  if (m > 0) {
    if (partnerStandsFor(p, m)) return false;
    if (anyOf(GAPCOPY[m], [&](int q) { return partnerStandsFor(p, q); })) return false;
  }
  return true;
}

/// Of a group of gap copies only the lowest competes, and the one above the target phase itself.
bool lowestCompetingCopy(int p) {
  if (!isMixture(p)) return true;
  const int first = GAPCOPY1(p), second = GAPCOPY2(p);
  if (first < p && first != target().phase) return false;
  return !(second < p && first < second);
}

/// A single-constituent phase that only bounds a free potential, at its boundary, cannot precipitate.
bool onlyBoundsAPotential(int p) {
  constexpr double atItsBoundary = 1e-10;  // of the stability value
  return PHSOLE[p] > 0 && FIXPH.contains(PHSOLE[p]) && std::abs(PHSTAB[p]) < atItsBoundary;
}

double precipitationValue() {
  int best = 0;
  double y = noTargetValue;
  for (const int p : phases()) {
    if (!lowestCompetingCopy(p) || onlyBoundsAPotential(p)) continue;
    if (PHSTAB[p] > y) TGPHASE(CandidateRule::formable, p, best, y);
  }
  if (best == 0) return y;
  const int partner = SUBOPART[best];
  if (MODELCD[best].startsWith("SUBO") && partner > 0 && SAMECOMP(best, partner, sameComposition)) {
    best = partner;
  }
  PHPRES[best] = true;  // both brackets hold it: only the phases beside it tell a change of assemblage
  return y;
}

/// The amount of a mixture phase in the caller's unit of its constituents, less t: the composition w
/// and the amount y' of the phase in the units in which its results are read.
double mixtureAmountValue(int p, double t) {
  const PhaseRange& range = PHRANGE[p];
  const ModelCode code = MODELCD[p];
  static PerName<double> w;
  for (const int c : range.all()) w[c] = 0;
  std::optional<double> amount;
  if (code.is("SUBS")) {
    // the end-members to the species of the sublattices, per mole of sites
    for (const int k : sublattices(p)) {
      for (const int c : range.all())
        w[range.offset() + SLOFF(p, k) + SLSPEC[c][k]] += SITENUM[p][k] * XFRAC[c];
    }
  } else if (code.is("SUBI")) {
    const double Q = ionicCharge(p);
    double n = PHAMT[p];
    for (const int c : range.all()) {
      w[c] = XFRAC[c];
      if (isVacancyMember(c)) {
        w[c] *= Q;
        n += (Q - 1) * SPAMT[c];
      }
    }
    amount = n;
  } else if (code.startsWith("SUBG")) {
    static PerConstituent<double> W;
    const double ratio = EQVFRAC(p, W, SPAMT);
    double n = ratio;
    for (const int c : range.all()) {
      if (firstGroup(c)) {
        w[c] = ratio * W[c];
      } else {
        w[c] = SPAMT[c];
        n += SPAMT[c];
      }
    }
    amount = n;
  } else if (code.startsWith("QUSL")) {
    for (const int c : range.all()) w[c] = firstGroup(c) ? XFRAC[c] / SPWEIGHT[c] : XFRAC[c];
  } else {
    for (const int c : range.all()) w[c] = XFRAC[c];
    if (code.startsWith("QU")) pairsToSpecies(p, w);
  }
  const double sum = ARRSUM(range.all(), w);
  if (SLKIND[p] == SublatticeKind::perSite) {
    amount = SITEFAC[p] * PHAMT[p];
  } else if (!amount) {
    amount = PHAMT[p] * sum;
  }
  ARRDIV(range.all(), w, sum);
  const double perMole = sumOf(range.all(), [](int c) { return AMTFAC[c] * w[c]; });
  if (!(perMole > 0)) return noTargetValue;  // a phase without a composition
  return *amount - t / perMole;
}

double formationValue() {
  const int p = target().phase;
  const double t = target().value;
  if (PHSTAB[p] == noStability) return noTargetValue;
  if (t == 0) {
    // An ordered phase that a present partner of its composition stands for is there already.
    const int partner = SUBOPART[p];
    const bool heldByPartner = partner > 0 && anyOf(Range{SYSDIM.firstPhase, NSOL}, [&](int k) {
                                 return PHPRES[k] && SUBOPART[k] == p && SAMECOMP(k, p, sameComposition);
                               });
    PHPRES[p] = true;
    return heldByPartner ? noTargetValue : PHSTAB[p];
  }
  if (PHSTAB[p] < 0) {
    PHPRES[p] = true;
    return PHSTAB[p];
  }
  if (!isMixture(p)) {
    const int c = PHSOLE[p];
    return SPAMT[c] - t / AMTFAC[c];
  }
  // A mixture of one constituent as well: its amount is counted in the units of its model, per mole of
  // sites or of charge, which its results convert.
  return mixtureAmountValue(p, t);
}

/// ln a of a constituent as the results report it.
double reportedLogActivity(int c) {
  double lnA = LNACT[c];
  const int p = SPPHASE[c];
  if (!isMixture(p)) return lnA;
  const ModelCode code = MODELCD[p];
  if (SLKIND[p] == SublatticeKind::perSite) {
    if (firstGroup(c)) lnA /= SITEFAC[p];
  } else if (code.is("SUBI")) {
    if (isVacancyMember(c)) lnA /= ionicCharge(p);
  } else if (code.startsWith("SUBG") || code.startsWith("QU")) {
    if (firstGroup(c)) lnA *= SPWEIGHT[c];
  }
  // A magnetic constituent's activity is taken against its magnetic pure state.
  if (code.magnetic() && firstGroup(c)) lnA -= MAGNET(p, c).G;
  return lnA;
}

double activityValue() {
  const int c = target().constituent;
  if (LNACT[c] == logFloor) return noTargetValue;
  return reportedLogActivity(c) - std::log(target().value);
}

/// The fractions of a mixture's constituents as the results count them, weighted by their amount
/// factors.
void weightedFractions(int p, PerName<double>& w) {
  const PhaseRange& range = PHRANGE[p];
  const ModelCode code = MODELCD[p];
  for (const int c : range.all()) w[c] = XFRAC[c];
  if (code.startsWith("QU") && !code.startsWith("QUSL")) pairsToSpecies(p, w);
  for (const int c : range.all()) w[c] *= AMTFAC[c];
  if (code.is("SUBI")) {
    const double Q = ionicCharge(p);
    for (const int c : range.all()) {
      if (isVacancyMember(c)) w[c] *= Q;
    }
  } else if (code.startsWith("SUBG")) {
    static PerConstituent<double> W;
    const double ratio = EQVFRAC(p, W, XFRAC);
    for (const int c : range.unmarked()) w[c] = ratio * AMTFAC[c] * W[c];
  } else if (code.startsWith("QUSL")) {
    for (const int c : range.unmarked()) w[c] /= SPWEIGHT[c];
  }
}

/// ln (w_c / (t sum w)) in phase p, of the copy whose fraction lies nearest to the target.
double fractionValue() {
  const int c = target().constituent;
  const int p = SPPHASE[c];
  const double t = target().value;
  if (!(XFRAC[c] > 0)) return noTargetValue;
  static PerName<double> w;
  const auto valueIn = [&](int q) -> std::optional<double> {
    weightedFractions(q, w);
    const double share = w[counterpart(c, q)], sum = ARRSUM(PHRANGE[q].all(), w);
    if (!(share > 0 && sum > 0)) return std::nullopt;
    return std::log(share / (t * sum));
  };
  const auto own = valueIn(p);
  if (!own) return noTargetValue;
  double y = *own;
  for (const int q : GAPCOPY[p]) {
    const auto inCopy = valueIn(q);
    if (inCopy && std::abs(*inCopy) < std::abs(y)) y = *inCopy;
  }
  return y;
}

double componentFractionValue() {
  const int p = target().phase, k = target().component;
  PerComponent<double> s{};
  for (const int j : components()) {
    s[j] = sumOf(PHRANGE[p].all(), [&](int c) { return XFRAC[c] * STOICH0[c][j]; });
  }
  if (anyOf(components(), [&](int j) { return s[j] < 0; }) || !(s[k] > 0)) return noTargetValue;
  for (const int j : components()) s[j] *= AMTFAC[nameOfComponent(j)];
  return std::log(s[k] / (target().value * ARRSUM(components(), s)));
}

/// y of the equilibrium just calculated; `noTargetValue` where it has none.
double targetValue(bool preparedFresh) {
  if (CECTRL.searchingPressure) {
    EQEXTPR(SYSDIM.firstPhase, SYSDIM.lastPhase);
    return volumeResolved() ? CECTRL.resultVolume - target().value : noTargetValue;
  }
  switch (target().goal) {
    case Goal::systemProperty:
    case Goal::phaseProperty: return propertyValue(preparedFresh);
    case Goal::precipitation: return precipitationValue();
    case Goal::formation: return formationValue();
    case Goal::activity: return activityValue();
    case Goal::moleFraction: return fractionValue();
    case Goal::componentFraction: return componentFractionValue();
    default: return noTargetValue;
  }
}

/// A formation whose brackets differ in exactly one compound: the step control is not to take values
/// of y near 0 as the end, since y jumps there.
bool oneCompoundChanges() {
  const TargetSearch& s = TGWORK;
  const bool bracketed = s.A.y > 0 && s.B.y < 0 && s.B.y != noTargetValue;
  if (target().goal != Goal::formation || target().variable == Variable::mixingFraction || !bracketed) {
    return false;
  }
  return countOf(compounds(), [&](int c) {
           const int p = phaseOfCompound(c);
           return s.savedB.present[p] != s.savedA.present[p];
         }) == 1;
}

/// The varied amounts of the last point, for the calculations and the listings that follow.
void keepFinalAmounts() {
  for (Condition& condition : INCOND) {
    if (!condition.isAmount() || condition.range == 0) continue;
    condition.converted = condition.value = condition.upper = condition.working;
  }
}

}  // namespace

void TGPHASE(CandidateRule rule, int phase, int& best, double& bestValue) {
  if (!isCandidate(rule, phase)) return;
  best = phase;
  bestValue = PHSTAB[phase];
}

void TARGET() {
  TargetSearch& s = TGWORK;
  s.x = unsetSearchValue;
  const auto range = searchRange();
  if (!range) return;  // no fraction keeps the varied amounts positive; nothing has changed
  placeFirstPoint(*range);
  const double x0 = s.x;
  s.iterations = 0;

  bool failedOnce = false;
  Start start = Start::fresh;
  int point = 1;
  while (true) {
    SETTGV(start);
    double y = noTargetValue;
    if (failed(ENGSTAT)) {
      if (start == Start::restart) {
        start = Start::fresh;  // the same x once more, afresh
        continue;
      }
      if (failedOnce) break;
      failedOnce = true;  // one failed point is a point without a value
    } else if (CECTRL.P == 0) {
      // A volume that no gas fills: a property has no value there, and potentials fix none.
      CECTRL.P = 1;
      if (isPropertyTarget() || CECTRL.searchingPressure || hasPotentialConditions()) {
        ENGSTAT = EngineStatus::volumeImpossible;
        break;
      }
      y = logFloor;
    } else {
      y = targetValue(start == Start::fresh);
    }
    s.points[point].y = y;
    TGBRACK(point);
    s.singlePhaseChange = oneCompoundChanges();
    TGSTEP(point);
    if (ENGSTAT < EngineStatus::ok) {
      // Neighbouring temperatures mostly share their assemblage: each starts from the last.
      const bool onLimit = s.x == s.lower || s.x == s.upper;
      const bool restart = target().variable == Variable::temperature && !failedOnce && !onLimit;
      start = restart ? Start::restart : Start::fresh;
      continue;
    }
    if (ENGSTAT == EngineStatus::ok) {
      TGINTERP();
      EQRESULT();
    }
    break;
  }
  if (target().variable == Variable::mixingFraction) keepFinalAmounts();
  if (failed(ENGSTAT)) {
    // The variable goes back to where the search began.
    s.x = x0;
    SETTGV(std::nullopt);
  }
}

}  // namespace phasica
