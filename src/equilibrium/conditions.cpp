// Conditions and streams: what the next equilibrium starts from. The caller enters incoming amounts,
// chemical potentials and activities either directly (global mode, all under stream 1) or into named
// streams that bring their material at a temperature and pressure of their own (stream mode); the two
// exclude each other while any condition exists. Beside them stand the global conditions P, V and T, the
// target of a target calculation and the limits of its variable. Nothing is calculated here: values are
// checked, converted to bar, dm3, K and mol, and stored.
#include "equilibrium/conditions.h"

#include <cmath>

#include "frame/call.h"
#include "frame/keywords.h"
#include "frame/lookup.h"
#include "frame/settings.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/system.h"

namespace phasica {
namespace {

/// What TQSETC hands out for a global option: beyond every name index, so TQREMC takes it as no
/// condition.
constexpr int32_t globalOptionNumber = 34;
static_assert(globalOptionNumber > maxNames);

constexpr int streamNameLength = 150;
using StreamName = Text<streamNameLength>;
/// A removed stream keeps its slot under this name, so that the numbers of the others stay.
constexpr std::string_view removedStreamName = "000000000000000000000000";

StreamName streamNameOf(std::string_view text) {
  return StreamName{trimRight(text.substr(0, streamNameLength))};
}

int streamNamed(const StreamName& name) {
  return firstOf(STREAMS.positions(), [&](int s) { return STREAMS[s].name == name; });
}

/// Error 201 names this for a value that cannot be a condition or a target.
constexpr std::string_view valueWord = "VAL";
Status refuseValue() { return RAISEERR(PHASICA_UNKNOWN_OPTION, valueWord); }

/// Conditions of one mode refuse those of the other until the table is empty (error 501).
Status refuseOtherMode(ConditionMode other) {
  if (INCOND.empty() || CECTRL.mode != other) return Status::ok;
  return RAISEERR(PHASICA_CONDITION_MODES_MIXED);
}

/// The entry gives way to the last, which moves into its place with all its fields.
void removeCondition(int position) {
  INCOND[position] = INCOND.back();
  INCOND.removeLast();
}

// ---- Entries

/// The name index that a condition is about (errors 401 to 403, 514).
std::optional<int> conditionName(ConditionMode mode, int phaseIndex, int constituentIndex) {
  if (mode == ConditionMode::global && phaseIndex <= 0) return CHKSYSCOM(constituentIndex);
  const auto at = CHKPHCON(phaseIndex, constituentIndex);
  if (!at) return std::nullopt;
  if (SPNOINPUT[at->constituent])
    return refuse(PHASICA_INPUT_NOT_ALLOWED, SPNAME51(at->constituent).spaced());
  return at->constituent;
}

std::optional<int> conditionSlot(int name, ConditionKind kind, int stream) {
  int slot = firstOf(INCOND.positions(),
                     [&](int i) { return INCOND[i].stream == stream && INCOND[i].name == name; });
  if (slot == 0) {
    if (INCOND.full()) return refuse(PHASICA_TOO_MANY_CONDITIONS, maxConditions);
    INCOND.add(Condition{});
    slot = INCOND.size();
    INCOND[slot].name = name;
  }
  Condition& entry = INCOND[slot];
  entry.kind = kind;
  entry.stream = stream;
  entry.span = entry.start = entry.range = 0;
  return slot;
}

ConditionKind kindOf(Quantity option) {
  if (option == Quantity::MU) return ConditionKind::potential;
  return option == Quantity::AC ? ConditionKind::activity : ConditionKind::amount;
}

bool isIncoming(Quantity option) {
  return option == Quantity::IA || option == Quantity::MU || option == Quantity::AC;
}

/// The value as stored: an amount in mol, a potential or activity as given. Nothing after error 201:
/// a value that is not finite, or an activity that is not positive, whose logarithm is taken later.
std::optional<double> storedValue(ConditionKind kind, int name, double value) {
  const double stored = kind == ConditionKind::amount ? value / AMTFAC[name] : value;
  const bool valid = std::isfinite(stored) && (kind != ConditionKind::activity || stored > 0);
  if (!valid) return refuse(PHASICA_UNKNOWN_OPTION, valueWord);
  return stored;
}

/// Global mode lists every condition under stream 1, the only stream it knows.
void keepOnlyFirstStream() {
  while (STREAMS.size() > 1) STREAMS.removeLast();
  if (STREAMS.empty()) STREAMS.add(Stream{});
}

/// TQSETC with IA, MU or AC: everything is checked before anything changes.
Status enterGlobalCondition(Quantity option, std::string_view word, int phaseIndex, int constituentIndex,
                            double value, int32_t* numcon) {
  const ConditionKind kind = kindOf(option);
  const auto name = conditionName(ConditionMode::global, phaseIndex, constituentIndex);
  if (!name) return Status::failed;
  if (kind != ConditionKind::amount && !constituents().contains(*name)) {
    return RAISEERR(PHASICA_NOT_FOR_COMPONENTS, word);
  }
  const auto stored = storedValue(kind, *name, value);
  if (!stored) return Status::failed;
  const auto slot = conditionSlot(*name, kind, 1);
  if (!slot) return Status::failed;
  INCOND[*slot].value = *stored;
  CURSTREAM = 1;
  CECTRL.mode = ConditionMode::global;
  keepOnlyFirstStream();
  *numcon = *name;
  return Status::ok;
}

// ---- Global conditions and targets

/// P, VT or T. A value that is not finite is refused before it is stored (errors 509, 201, 510).
Status setGlobalCondition(Quantity option, double value) {
  if (option == Quantity::P) {
    const double P = value * UFACTOR(Dimension::pressure, Direction::toInternal);
    if (!std::isfinite(P)) return RAISEERR(PHASICA_BAD_PRESSURE);
    CECTRL.P = P;
    CECTRL.fixedVolume = 0;
  } else if (option == Quantity::VT) {
    const double V = value * UFACTOR(Dimension::volume, Direction::toInternal);
    if (!std::isfinite(V)) return refuseValue();
    CECTRL.fixedVolume = V;
    CECTRL.P = 1;
  } else {
    const double T = TCONV(value, Direction::toInternal);
    if (!std::isfinite(T)) return RAISEERR(PHASICA_BAD_TEMPERATURE);
    CECTRL.T = T;
  }
  clear(MAPRANGE);  // a mapping starts again from the new value
  return Status::ok;
}

bool isPropertyOption(Quantity option) { return Quantity::CP <= option && option <= Quantity::V; }

Property propertyOf(Quantity option) {
  return static_cast<Property>(static_cast<int>(option) - static_cast<int>(Quantity::CP));
}

/// A target amount of a phase: a negative one asks for the point where a second phase precipitates from
/// a mixture.
std::optional<Target> amountTarget(Target target, int phaseIndex) {
  const auto at = CHKPHCON(phaseIndex);
  if (!at) return std::nullopt;
  if (!std::isfinite(target.value)) return refuse(PHASICA_UNKNOWN_OPTION, valueWord);
  const bool precipitation = target.value < 0;
  if (precipitation && !isMixture(at->phase)) return refuse(PHASICA_BAD_PHASE_INDEX, phaseIndex);
  target.goal = precipitation ? Goal::precipitation : Goal::formation;
  target.phase = at->phase;
  if (precipitation) target.value = 0;
  return target;
}

/// A target property of the system, or of a phase when one is named.
std::optional<Target> propertyTarget(Target target, Quantity option, int phaseIndex) {
  target.property = propertyOf(option);
  target.value *= UFACTOR(target.property, Direction::toInternal);
  target.goal = Goal::systemProperty;
  if (phaseIndex > 0) {
    const auto at = CHKPHCON(phaseIndex);
    if (!at) return std::nullopt;
    target.goal = Goal::phaseProperty;
    target.phase = at->phase;
  }
  if (!std::isfinite(target.value)) return refuse(PHASICA_UNKNOWN_OPTION, valueWord);
  return target;
}

/// A target activity (AT) or mole fraction (XT) of a phase constituent, above 0.
std::optional<Target> constituentTarget(Target target, Quantity option, std::string_view optionText,
                                        int phaseIndex, int constituentIndex) {
  if (constituentIndex == 0) return refuse(PHASICA_UNKNOWN_OPTION, firstWord(optionText));
  const auto at = CHKPHCON(phaseIndex, constituentIndex);
  if (!at) return std::nullopt;
  if (option == Quantity::XT && !isMixture(at->phase)) return refuse(PHASICA_BAD_PHASE_INDEX, phaseIndex);
  if (!(target.value > 0 && std::isfinite(target.value))) return refuse(PHASICA_UNKNOWN_OPTION, valueWord);
  if (isMixture(at->phase) && MODELCD[at->phase].is("SUBS")) {
    return refuse(PHASICA_NOT_IMPLEMENTED, Text<32>{optionText.substr(0, 2), " for a SUBS constituent"});
  }
  target.goal = option == Quantity::AT ? Goal::activity : Goal::moleFraction;
  target.constituent = at->constituent;
  return target;
}

/// A target fraction of a system component in a mixture (XPT), above 0.
std::optional<Target> componentFractionTarget(Target target, std::string_view optionText, int phaseIndex,
                                              int component) {
  if (component == 0) return refuse(PHASICA_UNKNOWN_OPTION, firstWord(optionText));
  const auto at = CHKPHCON(phaseIndex);
  if (!at) return std::nullopt;
  if (!isMixture(at->phase)) return refuse(PHASICA_BAD_PHASE_INDEX, phaseIndex);
  if (!CHKSYSCOM(component)) return std::nullopt;
  if (!(target.value > 0 && std::isfinite(target.value))) return refuse(PHASICA_UNKNOWN_OPTION, valueWord);
  target.goal = Goal::componentFraction;
  target.phase = at->phase;
  target.component = component;
  return target;
}

/// The target that the option asks for, with the target variable as it was; nothing after an error.
/// Cold: a target is set once for a search, and the conditions that a host sets at every point of its
/// own, T and P, are not to carry the frame of its checks.
[[gnu::cold]] std::optional<Target> targetOf(Quantity option, std::string_view optionText, int phaseIndex,
                                             int constituentIndex, double value) {
  Target target{};
  target.variable = CECTRL.target.variable;
  target.value = value;
  if (option == Quantity::A) return amountTarget(target, phaseIndex);
  if (isPropertyOption(option)) return propertyTarget(target, option, phaseIndex);
  if (option == Quantity::AT || option == Quantity::XT) {
    return constituentTarget(target, option, optionText, phaseIndex, constituentIndex);
  }
  if (option == Quantity::XPT)
    return componentFractionTarget(target, optionText, phaseIndex, constituentIndex);
  // CPM to PH are results, not conditions.
  return refuse(PHASICA_UNKNOWN_OPTION, firstWord(optionText));
}

/// A global condition or a target (TQSETC, TQSTEC). A refused target leaves the one before it whole.
Status GLOBCOND(Quantity option, std::string_view optionText, int phaseIndex, int constituentIndex,
                double value) {
  if (option == Quantity::P || option == Quantity::VT || option == Quantity::T) {
    return setGlobalCondition(option, value);
  }
  const auto target = targetOf(option, optionText, phaseIndex, constituentIndex, value);
  if (!target) return Status::failed;
  CECTRL.target = *target;
  return Status::ok;
}

// ---- Limits of the target variable

Limits& limitsOf(LimitOption option) {
  if (option == LimitOption::PLOW || option == LimitOption::PHIGH) return TGLIM.P;
  return option == LimitOption::VLOW || option == LimitOption::VHIGH ? TGLIM.V : TGLIM.T;
}

/// A limit stays strictly on its side of its partner (error 505).
Status setLimit(LimitOption option, double value) {
  Limits& limits = limitsOf(option);
  const bool lower =
      option == LimitOption::PLOW || option == LimitOption::VLOW || option == LimitOption::TLOW;
  const bool inside = lower ? value < limits.high : value > limits.low;
  if (!(inside && std::isfinite(value))) return RAISEERR(PHASICA_LIMITS_REVERSED);
  (lower ? limits.low : limits.high) = value;
  return Status::ok;
}

// ---- Streams

/// TQSTTP: a new stream takes the next slot (error 405 for a 31st), then gets its temperature and its
/// pressure; each is checked before it is stored (errors 510, 509), and a refused one leaves the stream
/// unusable rather than with a value below 0.
Status defineStream(std::string_view text, const double* values) {
  const StreamName name = streamNameOf(text);
  int s = streamNamed(name);
  if (s == 0) {
    if (STREAMS.full()) return RAISEERR(PHASICA_TOO_MANY_CONDITIONS, maxStreams);
    STREAMS.add(Stream{});
    STREAMS.back().name = name;
    s = STREAMS.size();
  }
  const double T = TCONV(values[0], Direction::toInternal);
  if (!(T > 0 && std::isfinite(T))) return RAISEERR(PHASICA_BAD_TEMPERATURE);
  STREAMS[s].T = T;
  const double P = values[1] * UFACTOR(Dimension::pressure, Direction::toInternal);
  if (!(P > 0 && std::isfinite(P))) return RAISEERR(PHASICA_BAD_PRESSURE);
  STREAMS[s].P = P;
  CURSTREAM = s;
  return Status::ok;
}

/// TQSTCA: an incoming amount of a phase constituent in a stream.
Status enterStreamAmount(std::string_view streamText, int phaseIndex, int constituentIndex, double value) {
  if (failed(refuseOtherMode(ConditionMode::global))) return Status::failed;
  if (!(value >= 0 && std::isfinite(value))) return RAISEERR(PHASICA_NEGATIVE_STREAM_AMOUNT);
  const auto stream = FINDSTREAM(streamText);
  if (!stream || failed(usableStream(*stream))) return Status::failed;
  const auto name = conditionName(ConditionMode::streams, phaseIndex, constituentIndex);
  if (!name) return Status::failed;
  const double amount = value / AMTFAC[*name];
  if (!std::isfinite(amount)) return RAISEERR(PHASICA_NEGATIVE_STREAM_AMOUNT);
  const auto slot = conditionSlot(*name, ConditionKind::amount, *stream);
  if (!slot) return Status::failed;
  INCOND[*slot].value = amount;
  CECTRL.mode = ConditionMode::streams;
  return Status::ok;
}

/// TQSTRM: the stream keeps its slot under another name, its conditions go.
Status removeStream(std::string_view text) {
  if (streamNameOf(text).empty()) {
    INCOND.clear();
    STREAMS.clear();
    return Status::ok;
  }
  const auto stream = FINDSTREAM(text);
  if (!stream) return Status::failed;
  STREAMS[*stream].name = StreamName{removedStreamName};
  for (int i = 1; i <= INCOND.size();) {
    if (INCOND[i].stream == *stream) {
      removeCondition(i);  // the last entry, now in place i, is examined next
    } else {
      ++i;
    }
  }
  return Status::ok;
}

}  // namespace

std::optional<int> CONDSLOT(ConditionMode mode, int phaseIndex, int constituentIndex, ConditionKind kind) {
  const auto name = conditionName(mode, phaseIndex, constituentIndex);
  if (!name) return std::nullopt;
  return conditionSlot(*name, kind, CURSTREAM);
}

std::optional<int> FINDSTREAM(std::string_view name) {
  const int s = streamNamed(streamNameOf(name));
  if (s == 0) return refuse(PHASICA_UNKNOWN_STREAM, firstWord(name));
  CURSTREAM = s;
  return s;
}

Status usableStream(int stream) {
  if (!(STREAMS[stream].T > 0)) return RAISEERR(PHASICA_BAD_TEMPERATURE);
  if (!(STREAMS[stream].P > 0)) return RAISEERR(PHASICA_BAD_PRESSURE);
  return Status::ok;
}

extern "C" {

PHASICA_API void PHASICA_CALL QXTQSETC(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, const double* value, int32_t* numcon,
                                       int32_t* ierr) {
  *ierr = apiCall(
      "TQSETC", Needs::data,
      [&] {
        if (failed(refuseOtherMode(ConditionMode::streams))) return Status::failed;
        const std::string_view text = textIn(option, optionLength);
        const auto quantity = PARSEOPT(keywords::quantity, text);
        if (!quantity) return Status::failed;
        if (isIncoming(*quantity)) {
          return enterGlobalCondition(*quantity, firstWord(text), *phase, *constituent, *value, numcon);
        }
        if (failed(GLOBCOND(*quantity, text, *phase, *constituent, *value))) return Status::failed;
        *numcon = globalOptionNumber;
        return Status::ok;
      },
      Pending::waits);
}

PHASICA_API void PHASICA_CALL QXTQREMC(const int32_t* numcon, int32_t* ierr) {
  const int32_t number = *numcon;
  // These work in every state, and name no routine in a message, since they raise none.
  if (number == globalOptionNumber) {
    *ierr = PHASICA_OK;
    return;
  }
  if (number <= 0) {
    INCOND.clear();
    if (number < 0) APIRESET(number == -2 ? Reset::target : Reset::everything);
    *ierr = PHASICA_OK;
    return;
  }
  *ierr = apiCall(
      "TQREMC", Needs::data,
      [&] {
        const int position = firstOf(INCOND.positions(), [&](int i) { return INCOND[i].name == number; });
        if (position == 0) return RAISEERR(PHASICA_BAD_CONDITION_NUMBER, number);
        removeCondition(position);
        return Status::ok;
      },
      Pending::waits);
}

PHASICA_API void PHASICA_CALL QXTQSTTP(const char* stream, int32_t streamLength, const double* values,
                                       int32_t* ierr) {
  *ierr = apiCall("TQSTTP", Needs::data, [&] { return defineStream(textIn(stream, streamLength), values); });
}

PHASICA_API void PHASICA_CALL QXTQSTCA(const char* stream, int32_t streamLength, const int32_t* phase,
                                       const int32_t* constituent, const double* value, int32_t* ierr) {
  *ierr = apiCall("TQSTCA", Needs::data, [&] {
    return enterStreamAmount(textIn(stream, streamLength), *phase, *constituent, *value);
  });
}

PHASICA_API void PHASICA_CALL QXTQSTEC(const char* option, int32_t optionLength, const int32_t* phase,
                                       const double* value, int32_t* ierr) {
  *ierr = apiCall("TQSTEC", Needs::data, [&] {
    const std::string_view text = textIn(option, optionLength);
    const auto quantity = PARSEOPT(keywords::quantity, text);
    if (!quantity) return Status::failed;
    if (isIncoming(*quantity)) return RAISEERR(PHASICA_OPTION_NOT_PERMITTED, firstWord(text));
    return GLOBCOND(*quantity, text, *phase, 0, *value);
  });
}

PHASICA_API void PHASICA_CALL QXTQSTRM(const char* stream, int32_t streamLength, int32_t* ierr) {
  *ierr = apiCall("TQSTRM", Needs::data, [&] { return removeStream(textIn(stream, streamLength)); });
}

PHASICA_API void PHASICA_CALL QXTQCLIM(const char* option, int32_t optionLength, const double* value,
                                       int32_t* ierr) {
  *ierr = apiCall("TQCLIM", Needs::data, [&] {
    return ifFound(PARSEOPT(keywords::limit, textIn(option, optionLength)),
                   [&](LimitOption limit) { return setLimit(limit, *value); });
  });
}

}  // extern "C"
}  // namespace phasica
