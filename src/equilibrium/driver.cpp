// The calculation routines of the interface. Each reads its option, which may name a target variable,
// checks that the conditions allow a calculation, calculates, and turns a failed calculation into error
// 700 + its status. A failure of any kind leaves no results behind.
#include "equilibrium/driver.h"

#include <cmath>

#include "base/channels.h"
#include "data/derived_data.h"
#include "equilibrium/conditions.h"
#include "equilibrium/mapping.h"
#include "equilibrium/support.h"
#include "frame/call.h"
#include "frame/keywords.h"
#include "frame/settings.h"
#include "frame/units.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// Error 201 names this for a value that cannot be a condition.
constexpr std::string_view valueWord = "VAL";

/// IA, MU, IA0, MU0 and the mapping's IAF, MUF, IA0, MU0: the amount or potential of a constituent runs
/// from values[0] to values[1] with the mixing fraction. The entry is that of the constituent in the
/// current stream. A target varies it over its start and range, a mapping between its value and upper
/// value.
Status setUpVariedCondition(bool amount, bool mapped, std::string_view word, int phaseIndex,
                            int constituentIndex, const double* values) {
  if (!(std::isfinite(values[0]) && std::isfinite(values[1]))) {
    return RAISEERR(PHASICA_UNKNOWN_OPTION, valueWord);
  }
  if (values[0] == values[1]) return RAISEERR(PHASICA_LIMITS_EQUAL);
  if (amount && values[1] < 0) return RAISEERR(PHASICA_NEGATIVE_UPPER_LIMIT);
  const bool streams = CECTRL.mode == ConditionMode::streams;
  if (streams) {
    // The current stream is the last one looked up, which need not exist any more, nor be usable.
    if (!STREAMS.positions().contains(CURSTREAM)) return RAISEERR(PHASICA_UNKNOWN_STREAM);
    if (failed(usableStream(CURSTREAM))) return Status::failed;
  } else {
    if (!amount && phaseIndex <= 0) return RAISEERR(PHASICA_NOT_FOR_COMPONENTS, word);
    CURSTREAM = 1;  // every condition of global mode belongs to stream 1
  }
  // The ends are finite, but their difference, or an amount in mol, need not be: the entry is then put
  // back as it was.
  static List<Condition, maxConditions> before;
  before = INCOND;
  const auto slot = CONDSLOT(streams ? ConditionMode::streams : ConditionMode::global, phaseIndex,
                             constituentIndex, amount ? ConditionKind::amount : ConditionKind::potential);
  if (!slot) return Status::failed;
  Condition& condition = INCOND[*slot];
  const double scale = amount ? 1 / AMTFAC[condition.name] : 1;
  const double first = values[0] * scale, second = values[1] * scale, difference = second - first;
  if (!(std::isfinite(first) && std::isfinite(second) && std::isfinite(difference))) {
    INCOND = before;
    return RAISEERR(PHASICA_UNKNOWN_OPTION, valueWord);
  }
  if (mapped) {
    condition.value = first;
    condition.upper = second;
    condition.span = difference;
  } else {
    condition.value = 0;
    condition.start = first;
    condition.range = difference;
  }
  if (CECTRL.mode == ConditionMode::none) CECTRL.mode = ConditionMode::global;
  return Status::ok;
}

/// The target variable of the option; each value is refused before it is stored when it is not finite.
Status setUpOption(TargetOption option, std::string_view word, int phaseIndex, int constituentIndex,
                   const double* values) {
  Target& target = CECTRL.target;
  switch (option) {
    case TargetOption::none:
      target.goal = Goal::none;
      target.variable = Variable::none;
      target.phase = target.constituent = target.component = 0;
      return Status::ok;
    case TargetOption::P: {
      target.variable = Variable::pressure;
      const double P = values[0] * UFACTOR(Dimension::pressure, Direction::toInternal);
      if (!std::isfinite(P)) return RAISEERR(PHASICA_BAD_PRESSURE);
      CECTRL.P = P;
      CECTRL.fixedVolume = 0;
      return Status::ok;
    }
    case TargetOption::V: {
      target.variable = Variable::volume;
      const double V = values[0] * UFACTOR(Dimension::volume, Direction::toInternal);
      if (!std::isfinite(V)) return RAISEERR(PHASICA_UNKNOWN_OPTION, valueWord);
      CECTRL.fixedVolume = V;
      CECTRL.P = 1;
      return Status::ok;
    }
    case TargetOption::T: {
      target.variable = Variable::temperature;
      const double T = TCONV(values[0], Direction::toInternal);
      if (!std::isfinite(T)) return RAISEERR(PHASICA_BAD_TEMPERATURE);
      CECTRL.T = T;
      return Status::ok;
    }
    default:
      if (failed(setUpVariedCondition(option == TargetOption::IA || option == TargetOption::IA0, false, word,
                                      phaseIndex, constituentIndex, values))) {
        return Status::failed;
      }
      if (option == TargetOption::IA || option == TargetOption::MU) {
        target.variable = Variable::mixingFraction;
        CECTRL.mixingFraction = 0.5;
      }
      return Status::ok;
  }
}

// ---- Phase mappings

bool continuesMapping(MappingOption option) { return option >= MappingOption::PN; }

/// Anything but the next step ends a mapping left before its last call: its conditions would otherwise
/// go on moving with those of the next mapping.
void leaveMapping() {
  if (CECTRL.target.mapping() && ENGSTAT < EngineStatus::ok) endMapping();
  ENGSTAT = EngineStatus::ok;
}

/// The variable that an N option continues to map.
Variable variableOf(MappingOption option) {
  switch (option) {
    case MappingOption::PN: return Variable::pressure;
    case MappingOption::VN: return Variable::volume;
    case MappingOption::TN: return Variable::temperature;
    default: return Variable::mixingFraction;
  }
}

/// The range of pressure, volume or temperature of a mapping, in bar, dm3 or K; a start of 0 or less
/// is refused before the ratio of the two ends is formed (errors 509, 507).
Status setUpMappedVariable(MappingOption option, const double* values) {
  Variable variable = Variable::none;
  double start = 0, end = 0;
  if (option == MappingOption::TF) {
    variable = Variable::temperature;
    start = TCONV(values[0], Direction::toInternal);
    end = TCONV(values[1], Direction::toInternal);
    if (!(std::isfinite(start) && std::isfinite(end))) return RAISEERR(PHASICA_BAD_TEMPERATURE);
    if (!(end > 0)) return RAISEERR(PHASICA_NEGATIVE_UPPER_LIMIT);
    CECTRL.T = start;
  } else {
    const bool pressure = option == MappingOption::PF;
    variable = pressure ? Variable::pressure : Variable::volume;
    if (!(values[1] > 0)) return RAISEERR(PHASICA_NEGATIVE_UPPER_LIMIT);
    if (!(values[0] > 0)) return RAISEERR(pressure ? PHASICA_BAD_PRESSURE : PHASICA_NEGATIVE_UPPER_LIMIT);
    const double factor = UFACTOR(pressure ? Dimension::pressure : Dimension::volume, Direction::toInternal);
    start = values[0] * factor;
    end = values[1] * factor;
    if (!(std::isfinite(start) && std::isfinite(end) && start > 0 && end > 0)) {
      return pressure ? RAISEERR(PHASICA_BAD_PRESSURE) : RAISEERR(PHASICA_UNKNOWN_OPTION, valueWord);
    }
    if (pressure) {
      CECTRL.P = start;
      CECTRL.fixedVolume = 0;
    } else {
      CECTRL.fixedVolume = start;
      CECTRL.P = 1;
    }
  }
  MAPRANGE = {variable, start, end};
  return Status::ok;
}

/// A first-point option of a mapping: PF, VF, TF, IAF, MUF, or IA0 and MU0, which only store a further
/// mapped condition. A new mapping keeps nothing of a target or of the mapping before.
Status setUpMapping(MappingOption option, std::string_view word, int phaseIndex, int constituentIndex,
                    const double* values) {
  if (!(std::isfinite(values[0]) && std::isfinite(values[1])))
    return RAISEERR(PHASICA_UNKNOWN_OPTION, valueWord);
  if (values[0] == values[1]) return RAISEERR(PHASICA_LIMITS_EQUAL);
  leaveMapping();
  clear(MAPRANGE);
  Target& target = CECTRL.target;
  target.phase = target.constituent = target.component = 0;
  target.value = 0;
  Variable variable = Variable::mixingFraction;
  switch (option) {
    case MappingOption::PF:
    case MappingOption::VF:
    case MappingOption::TF:
      if (failed(setUpMappedVariable(option, values))) return Status::failed;
      variable = MAPRANGE.variable;
      break;
    default: {
      const bool amount = option == MappingOption::IAF || option == MappingOption::IA0;
      if (failed(setUpVariedCondition(amount, true, word, phaseIndex, constituentIndex, values))) {
        return Status::failed;
      }
      if (option == MappingOption::IA0 || option == MappingOption::MU0) return Status::ok;
      CECTRL.mixingFraction = 0.5;
      break;
    }
  }
  target.goal = Goal::mappingEnds;
  target.variable = variable;
  return Status::ok;
}

/// Whether the stored conditions allow a calculation (errors 509, 510, 508, 511, 512, 513, 310).
Status checkConditions(bool mapping) {
  if (!(CECTRL.P > 0)) return RAISEERR(PHASICA_BAD_PRESSURE);
  if (!(CECTRL.T > 0)) return RAISEERR(PHASICA_BAD_TEMPERATURE);
  if (INCOND.empty()) return RAISEERR(PHASICA_NO_INPUT);
  const Target& target = CECTRL.target;
  if (mapping) {
    if (target.goal != Goal::mappingEnds || target.variable == Variable::none) {
      return RAISEERR(PHASICA_NO_TARGET_VARIABLE);
    }
  } else {
    // What a mapping left behind is no target for TQCE and its companions; nor is a goal whose phase or
    // constituent the set-up of a mapping cleared (the listing still shows the goal).
    const bool namesPhase = target.goal == Goal::phaseProperty || target.goal == Goal::precipitation ||
                            target.goal == Goal::formation || target.goal == Goal::componentFraction;
    const bool namesConstituent = target.goal == Goal::activity || target.goal == Goal::moleFraction;
    const bool lostItsObject =
        (namesPhase && target.phase == 0) || (namesConstituent && target.constituent == 0);
    const bool noTarget = target.goal == Goal::none || target.mapping() || lostItsObject;
    if (noTarget && target.variable != Variable::none) return RAISEERR(PHASICA_NO_TARGET);
    if (target.goal != Goal::none && target.variable == Variable::none) {
      return RAISEERR(PHASICA_NO_TARGET_VARIABLE);
    }
  }
  if (!anyOf(INCOND, [](const Condition& c) { return c.isAmount(); }))
    return RAISEERR(PHASICA_UNUSABLE_INPUT);
  if (!mixtureConstituents().empty()) {
    for (const int p : mixturePhases()) {
      if (CHKSLST(p)) return RAISEERR(PHASICA_STATUSES_INCONSISTENT, PHNAME[p].spaced());
    }
  }
  return Status::ok;
}

/// Whether the standard state of every constituent that is not eliminated has a value at this
/// temperature and pressure. One that has none (an aqueous phase where water has no density, a fluid
/// without a volume) refuses the calculation as a temperature of 0 K does (510). Without such phases
/// there is nothing to evaluate: the calculation works out the standard states itself.
Status checkStandardStates() {
  if (!standardStatesCanLackValues() || STDGIBBS(1, 1, NSPEC)) return Status::ok;
  for (const int j : constituents()) {
    if (SPCHAR[j] != EntryStatus::eliminated && !STDGIBBS(0, j, j)) return RAISEERR(PHASICA_BAD_TEMPERATURE);
  }
  return Status::ok;
}

/// The temperature and pressure at which each condition's material comes in.
Status takeStreamStates() {
  for (const int i : INCOND.positions()) {
    const int s = INCOND[i].stream;
    if (!STREAMS.positions().contains(s)) return RAISEERR(PHASICA_UNKNOWN_STREAM);
    if (failed(usableStream(s))) return Status::failed;
    CONDTP[i] = {STREAMS[s].T, STREAMS[s].P};
  }
  return Status::ok;
}

bool listingMode(CalculationMode mode) { return static_cast<int>(mode) % 2 == 0; }

Status drive(CalculationMode mode, std::string_view text, int phaseIndex, int constituentIndex,
             const double* values, int32_t& continuation) {
  const bool restart = mode == CalculationMode::restart || mode == CalculationMode::restartListed;
  if (restart && !PREVCALC) return RAISEERR(PHASICA_NO_PREVIOUS_CALCULATION);
  const std::string_view word = firstWord(text);
  const bool mapping = mode == CalculationMode::map || mode == CalculationMode::mapListed;
  bool continuing = false;  // the next step of a running mapping, which takes the state as it is
  bool plainAgain = false;  // conditions that a target varied become plain ones
  if (mapping) {
    const auto option = PARSEOPT(keywords::mapping, text);
    if (!option) return Status::failed;
    continuing = continuesMapping(*option);
    if (continuing) {
      // Only a mapping of that variable that asked for another call can go on; its state is stale
      // after anything else.
      if (!mappingContinues(variableOf(*option))) return RAISEERR(PHASICA_NO_TARGET_VARIABLE);
    } else {
      if (failed(setUpMapping(*option, word, phaseIndex, constituentIndex, values))) return Status::failed;
      if (option == MappingOption::IA0 || option == MappingOption::MU0) {
        continuation = 0;
        return Status::ok;
      }
      plainAgain = true;
    }
  } else {
    const auto option = PARSEOPT(keywords::target, text);
    if (!option) return Status::failed;
    leaveMapping();
    clear(MAPRANGE);
    if (failed(setUpOption(*option, word, phaseIndex, constituentIndex, values))) return Status::failed;
    if (option == TargetOption::IA0 || option == TargetOption::MU0) {
      continuation = 0;
      return Status::ok;
    }
    plainAgain = option == TargetOption::none;
  }
  if (continuing) {
    if (!(CECTRL.P > 0)) return RAISEERR(PHASICA_BAD_PRESSURE);
    if (!(CECTRL.T > 0)) return RAISEERR(PHASICA_BAD_TEMPERATURE);
  } else if (failed(checkConditions(mapping))) {
    return Status::failed;
  }

  if (plainAgain) {
    // Conditions that a target varied are plain again, at their start values.
    for (Condition& condition : INCOND) {
      if (condition.range == 0) continue;
      condition.value = condition.start;
      condition.start = condition.range = 0;
    }
  }
  if (!continuing) {
    for (Condition& condition : INCOND) condition.converted = 0;
    if (CECTRL.mode == ConditionMode::streams && failed(takeStreamStates())) return Status::failed;
  }
  if (failed(checkStandardStates())) return Status::failed;
  if (listingMode(mode) && IOUNITS.list > 0 && !writeLine(IOUNITS.list, " ")) {
    return RAISEERR(PHASICA_CHANNEL_NOT_OPEN);
  }
  EQCALC(mode, IOUNITS.list);
  PREVCALC = true;
  if (failed(ENGSTAT)) return RAISEERR(static_cast<PhasicaError>(700 + static_cast<int>(ENGSTAT)));
  continuation = -static_cast<int32_t>(ENGSTAT);
  return Status::ok;
}

void calculate(const char* name, CalculationMode mode, const char* option, int32_t optionLength,
               const int32_t* phase, const int32_t* constituent, const double* values, int32_t* ierr) {
  int32_t continuation = 0;
  // A new equilibrium replaces the last one, whose properties need not be worked out first.
  const bool replaces = mode == CalculationMode::plain || mode == CalculationMode::restart;
  *ierr = apiCall(
      name, Needs::data,
      [&] {
        return CEDRIVER(mode, textIn(option, optionLength), *phase, *constituent, values, continuation);
      },
      replaces ? Pending::waits : Pending::done);
}

}  // namespace

Status CEDRIVER(CalculationMode mode, std::string_view option, int phaseIndex, int constituentIndex,
                const double* values, int32_t& continuation) {
  const Status status = drive(mode, option, phaseIndex, constituentIndex, values, continuation);
  if (failed(status)) clearResults();  // nothing of an earlier equilibrium may be read as this one
  return status;
}

extern "C" {

PHASICA_API void PHASICA_CALL QXTQCE(const char* option, int32_t optionLength, const int32_t* phase,
                                     const int32_t* constituent, const double* values, int32_t* ierr) {
  calculate("TQCE", CalculationMode::plain, option, optionLength, phase, constituent, values, ierr);
}

PHASICA_API void PHASICA_CALL QXTQCEN(const char* option, int32_t optionLength, const int32_t* phase,
                                      const int32_t* constituent, const double* values, int32_t* ierr) {
  calculate("TQCEN", CalculationMode::restart, option, optionLength, phase, constituent, values, ierr);
}

PHASICA_API void PHASICA_CALL QXTQCEL(const char* option, int32_t optionLength, const int32_t* phase,
                                      const int32_t* constituent, const double* values, int32_t* ierr) {
  calculate("TQCEL", CalculationMode::listed, option, optionLength, phase, constituent, values, ierr);
}

PHASICA_API void PHASICA_CALL QXTQCENL(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, const double* values, int32_t* ierr) {
  calculate("TQCENL", CalculationMode::restartListed, option, optionLength, phase, constituent, values, ierr);
}

PHASICA_API void PHASICA_CALL QXTQMAP(const char* option, int32_t optionLength, const int32_t* phase,
                                      const int32_t* constituent, const double* values, int32_t* imapst,
                                      int32_t* ierr) {
  *ierr = apiCall("TQMAP", Needs::data, [&] {
    return CEDRIVER(CalculationMode::map, textIn(option, optionLength), *phase, *constituent, values,
                    *imapst);
  });
}

PHASICA_API void PHASICA_CALL QXTQMAPL(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, const double* values, int32_t* imapst,
                                       int32_t* ierr) {
  *ierr = apiCall("TQMAPL", Needs::data, [&] {
    return CEDRIVER(CalculationMode::mapListed, textIn(option, optionLength), *phase, *constituent, values,
                    *imapst);
  });
}

}  // extern "C"
}  // namespace phasica
