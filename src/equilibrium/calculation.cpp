// The control of one calculation: which values the conditions take, whether it starts afresh or from the
// previous equilibrium or searches the variable of a target, and a volume condition that no gas can
// meet, which becomes a search over the pressure. And the comparison of two assemblages, by which a
// phase mapping tells its boundaries.
#include "equilibrium/calculation.h"

#include <cmath>

#include "base/numeric.h"
#include "equilibrium/condition_conversion.h"
#include "equilibrium/mapping.h"
#include "equilibrium/preparation.h"
#include "equilibrium/results.h"
#include "equilibrium/target.h"
#include "frame/call.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"
#include "records/target_search.h"
#include "records/upcalls.h"

namespace phasica {
namespace {

/// Sums of amounts cancel to exactly 0 within this ratio.
constexpr double cancellation = 1e13;

/// What a restart would inherit from the previous calculation besides its amounts and basis.
struct PreviousCalculation {
  bool succeeded;
  double T;  ///< K
  double P;  ///< bar
  Goal goal;
  int targetPhase;
  List<Condition, maxConditions> conditions;  ///< as it took them in
};

PreviousCalculation previous;

/// Whether the conditions are those of the previous calculation, whatever T and P, and whatever the
/// incoming amounts when `amountsMayDiffer`. A restart that starts from another material can keep a
/// phase out that a fresh calculation finds (Pb-Sn at 401.54 K from a richer alloy loses its BCT_A5):
/// it is calculated afresh, unless the last equilibrium was one ideal mixture, which follows the new
/// amounts (restartFollowsNewAmounts).
bool sameConditionsAsBefore(bool amountsMayDiffer) {
  if (INCOND.size() != previous.conditions.size()) return false;
  for (const int k : INCOND.positions()) {
    const Condition& now = INCOND[k];
    const Condition& then = previous.conditions[k];
    const bool sameValue = now.working == then.working || (amountsMayDiffer && now.isAmount());
    if (now.name != then.name || now.kind != then.kind || now.stream != then.stream || !sameValue) {
      return false;
    }
  }
  return true;
}

// ---- When a restart must calculate afresh

bool hasAqueousPhase() {
  return anyOf(mixturePhases(), [](int p) { return MODELCD[p].aqueous(); });
}

/// The single constituent through which the caller lets a phase take part, or 0.
int onlyEnteredConstituent(int phase) {
  if (!isMixture(phase)) {
    const int c = compoundOfPhase(phase);
    return isEntered(c) ? c : 0;
  }
  int only = 0;
  for (const int s : PHRANGE[phase].inUse()) {
    if (SPCHAR[s] == EntryStatus::eliminated) continue;
    if (only != 0 || !isEntered(s)) return 0;
    only = s;
  }
  return only;
}

/// Two single-constituent phases of the same composition per atom: the preparation lets only the one of
/// lower Gibbs energy take part, which may change with T and P.
bool hasPolymorphs() {
  constexpr double sameComposition = 1e-5;
  const auto perAtomAgree = [&](int c, int d) {
    return allOf(components(), [&](int k) {
      const double a = STOICH0[c][k] * RATOMS[c], b = STOICH0[d][k] * RATOMS[d];
      if (a == 0 || b == 0) return a == b;
      return std::abs(a / b - 1) < sameComposition;
    });
  };
  for (const int p : phases()) {
    const int c = onlyEnteredConstituent(p);
    if (c == 0) continue;
    for (const int q : Range{p + 1, SYSDIM.lastPhase}) {
      const int d = onlyEnteredConstituent(q);
      if (d != 0 && perAtomAgree(c, d)) return true;
    }
  }
  return false;
}

/// Whether a component that the previous equilibrium held is now absent, or the reverse: the
/// preparation then excludes other constituents. Both amounts are taken in the rows of `formulas`, the
/// working rows or the system components, where the amounts of an equilibrium can meet a row of amount 0
/// only to rounding: they hold none of it when they cancel to within `cancellation` of what they carry.
bool presentComponentsChange(const PerName<Formula>& formulas) {
  for (const int j : Range{NPOTC + 1, NEL}) {
    double before = 0;
    double carried = 0;
    for (const int s : constituents()) {
      before += SPAMT[s] * formulas[s][j];
      carried += std::abs(SPAMT[s] * formulas[s][j]);
    }
    double now = 0;
    for (const Condition& condition : INCOND) {
      if (!condition.isAmount()) continue;
      const double amount = condition.working / formulaUnitsPerModelUnit(condition.name);
      now = SUBCUT(now, -amount * formulas[condition.name][j], cancellation);
    }
    const bool heldBefore = std::abs(before) * cancellation > carried;
    if (heldBefore != (now != 0)) return true;
  }
  return false;
}

}  // namespace

/// A restart keeps the working statuses of the previous calculation. They hold only while the preparation
/// would set them alike: after a success, with the same target, the same components present, the aqueous
/// phases on the same side of their range, and, where polymorphs compete, at the same T and P.
bool restartMustBeFresh() {
  if (!previous.succeeded) return true;
  if (CECTRL.target.goal != previous.goal || CECTRL.target.phase != previous.targetPhase) return true;
  const bool moved = CECTRL.T != previous.T || CECTRL.P != previous.P || CECTRL.fixedVolume != 0;
  if (moved && hasAqueousPhase() &&
      outsideAqueousRange(CECTRL.T, CECTRL.P) != outsideAqueousRange(previous.T, previous.P)) {
    return true;
  }
  if (moved && hasPolymorphs()) return true;
  const bool followsNewAmounts = restartFollowsNewAmounts();
  if (!sameConditionsAsBefore(followsNewAmounts)) return true;
  // A mixture that follows the new amounts re-expresses them in its rows: a working row that the new
  // amounts cancel to 0 (methane with just the oxygen that burns it) leaves every component present.
  return presentComponentsChange(followsNewAmounts ? STOICH0 : STOICH);
}

bool conditionsDifferFromPrevious() { return !sameConditionsAsBefore(false); }

namespace {

void prepare(Start start) {
  ENGSTAT = EngineStatus::ok;
  EQPREP(start);
}

/// One equilibrium at the working values, from the previous one when the mode asks for it and it can.
void calculateOnce(CalculationMode mode) {
  const bool restartAsked = mode == CalculationMode::restart || mode == CalculationMode::restartListed;
  Start start = restartAsked && !restartMustBeFresh() ? Start::restart : Start::fresh;
  prepare(start);
  // A failed restart is tried afresh, unless the equilibrium routine already did.
  if (failed(ENGSTAT) && start == Start::restart) prepare(Start::fresh);
}

// ---- A volume that only the pressure can meet

/// A volume condition that the equilibrium left without a gas, which alone could fill it (pressure 0).
void meetVolumeWithoutGas() {
  CECTRL.P = 1;
  const double V = CECTRL.fixedVolume;
  if (NPOTC > 0 || !(V > CECTRL.resultVolume)) {
    ENGSTAT = EngineStatus::volumeImpossible;
    return;
  }
  // The search aims at the volume through the pressure, which the volume condition would leave to the
  // gas; the target of the calculation, if any, is put back as it was. Within a mapping's first calls
  // it is still a search for a volume, not for a phase boundary.
  const Target target = CECTRL.target;
  CECTRL.searchingPressure = true;
  CECTRL.target.goal = Goal::none;
  CECTRL.target.variable = Variable::pressure;
  CECTRL.target.value = V;
  CECTRL.fixedVolume = 0;
  TARGET();
  CECTRL.searchingPressure = false;
  CECTRL.target = target;
  CECTRL.fixedVolume = V;
  if (failed(ENGSTAT)) CECTRL.P = 1;
}

// ---- A result the caller can use

/// Whether every number that the caller reads of the equilibrium is finite: the pressure and the
/// potentials of the rows, besides the results that resultsAreFinite() looks at.
bool resultIsFinite() {
  if (!std::isfinite(CECTRL.P)) return false;
  if (!allOf(upTo(NROW), [](int k) { return std::isfinite(PIVEC[k]); })) return false;
  return resultsAreFinite();
}

/// A success whose numbers are not all finite is no success: no assemblage gave a usable equilibrium.
void refuseResultThatIsNotFinite() {
  if (!failed(ENGSTAT) && !resultIsFinite()) ENGSTAT = EngineStatus::allAssemblagesTried;
}

/// A volume condition that the equilibrium left without a gas becomes a search over the pressure.
void meetVolumeWhereNoGasIs() {
  if (!failed(ENGSTAT) && CECTRL.fixedVolume > 0 && !(CECTRL.P > 0)) meetVolumeWithoutGas();
}

/// A volume that no gas fills leaves the pressure at 0; a calculation that failed puts it back to 1 bar.
void leaveNoPressureOfZero() {
  if (failed(ENGSTAT) && CECTRL.P == 0) CECTRL.P = 1;
}

/// What a restart would start from. Only the conditions in use are copied, not the whole list.
void notePrevious() {
  previous.succeeded = !failed(ENGSTAT);
  previous.T = CECTRL.T;
  previous.P = CECTRL.P;
  previous.goal = CECTRL.target.goal;
  previous.targetPhase = CECTRL.target.phase;
  previous.conditions.clear();
  for (const Condition& condition : INCOND) previous.conditions.add(condition);
}

/// A call of a phase mapping: its start or end point, or the next boundary. A mapping ends when a call
/// asks for no other, or fails.
void mappingCall(CalculationMode mode, int channel) {
  const EngineStatus entry = ENGSTAT;
  if (entry == ordinaryStep || entry == openingStep) {
    mapNextBoundary(mode, channel);
    refuseResultThatIsNotFinite();
  } else {
    mappingWorkingValues();
    ENGSTAT = CECTRL.fixedVolume < 0 ? EngineStatus::volumeImpossible : EngineStatus::ok;
    if (!failed(ENGSTAT)) {
      calculateOnce(mode);
      meetVolumeWhereNoGasIs();
      leaveNoPressureOfZero();
    }
    refuseResultThatIsNotFinite();
    if (!failed(ENGSTAT) && mode == CalculationMode::mapListed) RESLIST(channel);
    if (!failed(ENGSTAT)) mapRangeEnds(entry);
  }
  if (!(ENGSTAT < EngineStatus::ok)) endMapping();
}

/// The conditions that the calculation refuses before it begins: potentials, or an amount below 0, with
/// a property as the target, which only amounts can follow along the variable; and a volume below 0.
void refuseConditionsOfTheTarget(bool searchesTarget) {
  const Target& target = CECTRL.target;
  if (searchesTarget && (target.goal == Goal::systemProperty || target.goal == Goal::phaseProperty)) {
    if (anyOf(INCOND, [](const Condition& c) { return !c.isAmount(); })) {
      ENGSTAT = EngineStatus::targetWithPotentials;
    } else if (anyOf(INCOND, [](const Condition& c) { return c.working < 0; })) {
      ENGSTAT = EngineStatus::targetWithNegativeAmount;
    }
  }
  // A volume that is the target variable is only where its search starts.
  const bool volumeIsGuess = searchesTarget && target.variable == Variable::volume;
  if (!failed(ENGSTAT) && CECTRL.fixedVolume < 0 && !volumeIsGuess) ENGSTAT = EngineStatus::volumeImpossible;
}

/// One equilibrium without a target. A plain calculation or restart without streams or a volume, whose
/// listing nobody reads, leaves its extensive and phase properties to be worked out when first asked for.
void calculateWithPropertiesLater(CalculationMode mode) {
  const Target& target = CECTRL.target;
  PROPLATER = (mode == CalculationMode::plain || mode == CalculationMode::restart) &&
              CECTRL.mode != ConditionMode::streams && CECTRL.fixedVolume == 0 && target.goal == Goal::none &&
              target.variable == Variable::none;
  calculateOnce(mode);
  PROPLATER = false;
}

}  // namespace

void EQCALC(CalculationMode mode, int channel) {
  PENDINGWORK = nullptr;  // what the last equilibrium left waiting goes with it
  if (CECTRL.target.mapping()) {
    mappingCall(mode, channel);
    notePrevious();
    return;
  }
  for (Condition& condition : INCOND) condition.working = condition.value;
  const bool searchesTarget = CECTRL.target.variable != Variable::none;
  refuseConditionsOfTheTarget(searchesTarget);
  if (!failed(ENGSTAT)) {
    if (searchesTarget) {
      TARGET();
    } else {
      calculateWithPropertiesLater(mode);
      meetVolumeWhereNoGasIs();
    }
    leaveNoPressureOfZero();
    refuseResultThatIsNotFinite();
  }
  if (!failed(ENGSTAT) && (mode == CalculationMode::listed || mode == CalculationMode::restartListed)) {
    RESLIST(channel);
  }
  notePrevious();
}

int ASMDIFF(const PhaseSet& first, const PhaseSet& second) {
  int differing = 0;
  for (const int p : phases()) differing += first[p] != second[p] ? 1 : 0;
  return differing;
}

bool ASMOK(const PhaseSet& first, const PhaseSet& second, int phaseRule) {
  if (ASMDIFF(first, second) == 0) return true;
  int inFirst = 0, inSecond = 0, onlyInFirst = 0, onlyInSecond = 0;
  for (const int p : phases()) {
    inFirst += first[p] ? 1 : 0;
    inSecond += second[p] ? 1 : 0;
    if (first[p] && !second[p]) onlyInFirst = p;
    if (second[p] && !first[p]) onlyInSecond = p;
  }
  if (inFirst >= phaseRule || inFirst != inSecond) return true;
  const int c = PHSOLE[onlyInFirst], d = PHSOLE[onlyInSecond];
  if (c == 0 || d == 0) return false;
  return allOf(Range{ROWFIRST, NROW}, [&](int k) { return (STOICH[c][k] == 0) == (STOICH[d][k] == 0); });
}

}  // namespace phasica
