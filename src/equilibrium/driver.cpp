// The calculation routines of the interface. Each reads its option, which may name a target variable,
// checks that the conditions allow a calculation, calculates, and turns a failed calculation into error
// 700 + its status. A failure of any kind leaves no results behind.
#include "equilibrium/driver.h"

#include <cmath>

#include "base/channels.h"
#include "data/derived_data.h"
#include "equilibrium/conditions.h"
#include "equilibrium/support.h"
#include "frame/call.h"
#include "frame/keywords.h"
#include "frame/settings.h"
#include "frame/units.h"
#include "models/excess.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// Error 201 names this for a value that cannot be a condition.
constexpr std::string_view valueWord = "VAL";

/// IA, MU, IA0, MU0: the amount or potential of a constituent runs from values[0] to values[1] with the
/// mixing fraction. The entry is that of the constituent in the current stream.
Status setUpVariedCondition(TargetOption option, std::string_view word, int phaseIndex, int constituentIndex,
                            const double* values) {
  const bool amount = option == TargetOption::IA || option == TargetOption::IA0;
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
  const double start = values[0] * scale, range = values[1] * scale - start;
  if (!(std::isfinite(start) && std::isfinite(range))) {
    INCOND = before;
    return RAISEERR(PHASICA_UNKNOWN_OPTION, valueWord);
  }
  condition.value = 0;
  condition.start = start;
  condition.range = range;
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
      if (failed(setUpVariedCondition(option, word, phaseIndex, constituentIndex, values))) {
        return Status::failed;
      }
      if (option == TargetOption::IA || option == TargetOption::MU) {
        target.variable = Variable::mixingFraction;
        CECTRL.mixingFraction = 0.5;
      }
      return Status::ok;
  }
}

/// Whether the stored conditions allow a calculation (errors 509, 510, 508, 511, 512, 513, 310).
Status checkConditions() {
  if (!(CECTRL.P > 0)) return RAISEERR(PHASICA_BAD_PRESSURE);
  if (!(CECTRL.T > 0)) return RAISEERR(PHASICA_BAD_TEMPERATURE);
  if (INCOND.empty()) return RAISEERR(PHASICA_NO_INPUT);
  const Target& target = CECTRL.target;
  if (target.goal == Goal::none && target.variable != Variable::none) return RAISEERR(PHASICA_NO_TARGET);
  if (target.goal != Goal::none && target.variable == Variable::none) {
    return RAISEERR(PHASICA_NO_TARGET_VARIABLE);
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

/// Whether every phase that may take part has its models: a mixture's excess model, and the standard
/// state of each constituent that is not eliminated. A calculation without them would be wrong (error
/// 203 names the phase).
Status checkModelsAreBuilt() {
  for (const int p : mixturePhases()) {
    const bool takesPart =
        anyOf(PHRANGE[p].inUse(), [](int j) { return SPCHAR[j] != EntryStatus::eliminated; });
    if (takesPart && !excessIsBuilt(PHEXCESS[p]))
      return RAISEERR(PHASICA_NOT_IMPLEMENTED, PHNAME[p].spaced());
  }
  if (STDGIBBS(1, 1, NSPEC)) return Status::ok;
  for (const int j : constituents()) {
    if (SPCHAR[j] != EntryStatus::eliminated && !STDGIBBS(0, j, j)) {
      return RAISEERR(PHASICA_NOT_IMPLEMENTED, PHNAME[phaseOf(j)].spaced());
    }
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
  // Phase mappings come with the boundary search.
  if (mode == CalculationMode::map || mode == CalculationMode::mapListed) {
    return RAISEERR(PHASICA_NOT_IMPLEMENTED, firstWord(text));
  }
  const auto option = PARSEOPT(keywords::target, text);
  if (!option) return Status::failed;
  const std::string_view word = firstWord(text);
  ENGSTAT = EngineStatus::ok;
  clear(MAPRANGE);
  if (failed(setUpOption(*option, word, phaseIndex, constituentIndex, values))) return Status::failed;
  if (option == TargetOption::IA0 || option == TargetOption::MU0) {
    continuation = 0;
    return Status::ok;
  }
  if (failed(checkConditions())) return Status::failed;
  // The search for a target comes with the target calculation.
  if (CECTRL.target.variable != Variable::none) return RAISEERR(PHASICA_NOT_IMPLEMENTED, word);

  if (option == TargetOption::none) {
    // Conditions that a target varied are plain again, at their start values.
    for (Condition& condition : INCOND) {
      if (condition.range == 0) continue;
      condition.value = condition.start;
      condition.start = condition.range = 0;
    }
  }
  for (Condition& condition : INCOND) condition.converted = 0;
  if (CECTRL.mode == ConditionMode::streams && failed(takeStreamStates())) return Status::failed;
  if (failed(checkModelsAreBuilt())) return Status::failed;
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
  *ierr = apiCall(name, Needs::data, [&] {
    return CEDRIVER(mode, textIn(option, optionLength), *phase, *constituent, values, continuation);
  });
}

}  // namespace

Status CEDRIVER(CalculationMode mode, std::string_view option, int phaseIndex, int constituentIndex,
                const double* values, int32_t& continuation) {
  const Status status = drive(mode, option, phaseIndex, constituentIndex, values, continuation);
  if (failed(status)) clearResults();  // nothing of an earlier equilibrium may be read as this one
  return status;
}

extern "C" {

void PHASICA_CALL QXTQCE(const char* option, int32_t optionLength, const int32_t* phase,
                         const int32_t* constituent, const double* values, int32_t* ierr) {
  calculate("TQCE", CalculationMode::plain, option, optionLength, phase, constituent, values, ierr);
}

void PHASICA_CALL QXTQCEN(const char* option, int32_t optionLength, const int32_t* phase,
                          const int32_t* constituent, const double* values, int32_t* ierr) {
  calculate("TQCEN", CalculationMode::restart, option, optionLength, phase, constituent, values, ierr);
}

}  // extern "C"
}  // namespace phasica
