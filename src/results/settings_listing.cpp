// The settings listing: what the next calculation starts from, as a person reads it. The units and the
// limits of a target variable where they are not those of TQINI, the temperature and the pressure or
// volume (or the range that a phase mapping follows), the incoming conditions with their streams, the
// target and the target variable, and the phases and constituents that are dormant or eliminated. It
// reads the settings and changes nothing, not even what a calculation left for TQGETR.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/formatter.h"
#include "frame/call.h"
#include "frame/units.h"
#include "phasica.h"
#include "records/conditions.h"
#include "records/system.h"
#include "results/listing.h"

namespace phasica {
namespace {

/// The name that a removed stream keeps in its slot (TQSTRM).
constexpr std::string_view removedStreamName = "000000000000000000000000";

/// The line in which a label is put together, columns 1 to 78.
constexpr int lineLength = 78;

/// The text left-aligned in a field of so many columns: cut, or filled with blanks.
std::string inField(std::string_view text, std::size_t width) {
  std::string field{text.substr(0, width)};
  field.resize(width, ' ');
  return field;
}

/// The name of a phase, and none for an index that names no phase: a target whose phase the set-up of a
/// further mapped condition (TQMAP with IA0 or MU0) has cleared has none.
Name phaseName(int phase) { return phases().contains(phase) ? PHNAME[phase] : Name{}; }

/// A phase name behind its blank, in the 25 columns that the listings give it.
std::string phaseField(int phase) { return inField(phaseName(phase).spaced(), maxNameLength + 1); }

/// "name/phase/" of a constituent, or the name of a compound or component, in 50 columns behind a blank.
std::string constituentField(int name) { return " " + inField(SPNAME51(name).name(), 2 * maxNameLength + 2); }

std::string_view pressureText() { return UNITCODE.pressure->text(); }
std::string_view volumeText() { return UNITCODE.volume->text(); }
std::string_view temperatureText() { return UNITCODE.temperature->text(); }
std::string_view energyText() { return UNITCODE.energy->text(); }
std::string_view amountText() { return UNITCODE.amount->text(); }

double toCaller(Dimension dimension) { return UFACTOR(dimension, Direction::toCaller); }

/// Whether a target calculation searches for the variable, which then has no value of its own to show. A
/// phase mapping shows the range that it follows instead.
bool isSearchedFor(Variable variable) {
  return CECTRL.target.variable == variable && !CECTRL.target.mapping();
}

// ---- Units and limits

void printUnits(int channel) {
  if (UNITCODE == UnitChoice{}) return;
  const auto line = [](std::string_view heading, std::string_view unit) {
    return std::string{heading}.append(unit);
  };
  writeRecord(channel, "A", " SYSTEM UNITS:", line(" Pressure     : ", pressureText()),
              line(" Volume       : ", volumeText()), line(" Temperature  : ", temperatureText()),
              line(" Energy       : ", energyText()), line(" Amount       : ", amountText()), " ");
}

/// TQCLIM takes the limits in bar, dm3 and K whatever the units, and so they are shown.
void printTargetLimits(int channel) {
  if (TGLIM == defaultTargetLimits) return;
  writeRecord(channel, "A", " TARGET LIMITS:");
  writeRecord(channel, "A ' :' 1P E12.5 1X E12.5", " Pressure/bar", TGLIM.P.low, TGLIM.P.high);
  writeRecord(channel, "A ' :' 1P E12.5 1X E12.5", " Volume/dm3  ", TGLIM.V.low, TGLIM.V.high);
  writeRecord(channel, "' Temperature/K:' F8.2 F13.2 /", TGLIM.T.low, TGLIM.T.high);
}

// ---- Temperature, pressure and volume

/// Nothing while a target calculation searches for the temperature. The step of a mapping is its
/// difference of temperatures in K.
void printTemperature(int channel) {
  if (isSearchedFor(Variable::temperature)) return;
  if (MAPRANGE.variable != Variable::temperature) return LISTT(channel);
  writeRecord(channel, "' T <START,END,STEP> =' F8.2 2F9.2 1X A", TCONV(MAPRANGE.start, Direction::toCaller),
              TCONV(MAPRANGE.end, Direction::toCaller), MAPRANGE.end - MAPRANGE.start, temperatureText());
}

void printPressureOrVolume(int channel) {
  if (isSearchedFor(Variable::pressure) || isSearchedFor(Variable::volume)) return;
  const auto printRange = [&](std::string_view symbol, Dimension dimension, std::string_view unit) {
    const double f = toCaller(dimension);
    writeRecord(channel, "A ' <START,END,FACTOR> =' 1P E12.5 2(1X E12.5) 1X A", symbol, f * MAPRANGE.start,
                f * MAPRANGE.end, MAPRANGE.end / MAPRANGE.start, unit);
  };
  if (MAPRANGE.variable == Variable::pressure) return printRange(" P", Dimension::pressure, pressureText());
  if (MAPRANGE.variable == Variable::volume) return printRange(" V", Dimension::volume, volumeText());
  if (CECTRL.fixedVolume == 0) return LISTP(channel);
  LISTV(channel);
}

// ---- Conditions

/// Each stream that brings a condition, once, in the order of its first condition.
void printStreams(int channel) {
  writeRecord(channel, "/ 1X A",
              std::string{"STREAM NAME             STREAM NUMBER   TEMPERATURE/"}
                  .append(temperatureText())
                  .append(UNITHDR().pressure));
  for (const int k : INCOND.positions()) {
    const int s = INCOND[k].stream;
    const bool listed = anyOf(upTo(k - 1), [&](int i) { return INCOND[i].stream == s; });
    if (listed || !STREAMS.positions().contains(s) || STREAMS[s].name.view() == removedStreamName) continue;
    writeRecord(channel, "1X A I7 11X F8.2 6X 1P E11.4", inField(STREAMS[s].name, 24), s,
                TCONV(STREAMS[s].T, Direction::toCaller), STREAMS[s].P * toCaller(Dimension::pressure));
  }
}

/// What the value of a condition is, and in which unit, in columns 16 to 30 of a line.
std::string conditionLabel(const Condition& condition) {
  std::string quantity;
  if (condition.kind == ConditionKind::amount) {
    quantity.append("AMOUNT/").append(amountText());
  } else if (condition.kind == ConditionKind::potential) {
    quantity.append("POTENTIAL/").append(energyText());
  } else if (hasGas() && PHRANGE[gasPhase].all().contains(condition.name)) {
    quantity.append("FUGACITY/").append(pressureText());
  } else {
    quantity.append("ACTIVITY");
  }
  std::string label(lineLength, ' ');
  label.replace(15, quantity.size(), quantity);
  label[29] = '=';
  return label;
}

/// A condition: its constituent or component, then its value, or the two ends over which a target
/// calculation varies it, or in stream mode the ends and the span of a mapped one. Amounts are in the
/// caller's unit; potentials are kept as the caller gave them, and so are shown.
void printCondition(int channel, const Condition& condition, bool streams) {
  const int j = condition.name;
  if (streams) {
    writeRecord(channel, "I8 7X A", condition.stream, constituentField(j).substr(1));
  } else {
    writeRecord(channel, "A", constituentField(j));
  }
  const std::string line = conditionLabel(condition);
  const std::string label = streams ? line.substr(0, 30) : line.substr(14, 16);
  const double f = condition.isAmount() ? AMTFAC[j] : 1;
  constexpr Layout values = "A 2(1X 1P E21.14)";
  if (condition.range != 0 && !(streams && CECTRL.target.mapping())) {
    writeRecord(channel, values, label, f * condition.start, f * (condition.start + condition.range));
  } else if (streams && condition.span != 0) {
    writeRecord(channel, values, label, f * condition.value, f * condition.upper);
    writeRecord(channel, "31X 1P E21.14", f * condition.span);
  } else {
    writeRecord(channel, values, label, f * condition.value);
  }
}

void printConditions(int channel) {
  if (INCOND.empty()) return;
  const bool streams = CECTRL.mode == ConditionMode::streams;
  if (streams) {
    printStreams(channel);
    writeRecord(channel, "/ 1X A", "STREAM NUMBER STREAM CONSTITUENT");
  } else {
    writeRecord(channel, "/ 1X A", "STREAM CONSTITUENT");
  }
  for (const Condition& condition : INCOND) printCondition(channel, condition, streams);
}

// ---- Target

/// "H/J", "Cp/J.K-1": the property and its unit. In stream mode a d before it says that the target is
/// the change from the incoming streams; before any condition the label is that of global mode.
std::string propertyLabel(Property property) {
  static constexpr std::string_view names[] = {"Cp", "H", "S", "G", "V"};
  const std::string perDegree{trim(perDegreeField())};
  const std::string_view units[] = {perDegree, energyText(), perDegree, energyText(), volumeText()};
  const auto k = static_cast<std::size_t>(property);
  const bool streams = CECTRL.mode == ConditionMode::streams;
  return std::string{streams ? "d" : ""}.append(names[k]).append("/").append(units[k]);
}

void printPropertyTarget(int channel, const Target& target) {
  if (target.goal == Goal::systemProperty) {
    writeRecord(channel, "/ ' EXTENSIVE PROPERTY TARGET' A", ":");
  } else {
    writeRecord(channel, "/ ' EXTENSIVE PROPERTY TARGET' A",
                std::string{" FOR:"}.append(phaseName(target.phase).spaced()).append(":"));
  }
  writeRecord(channel, "1X A ' =' 1X 1P E11.4", propertyLabel(target.property),
              target.value * UFACTOR(target.property, Direction::toCaller));
}

/// The activity, mole-fraction and component-fraction targets are shown under the heading of a
/// formation, with the phase of their constituent, or their phase, and their value as it was set.
void printPhaseTarget(int channel, const Target& target) {
  if (target.goal == Goal::precipitation) {
    writeRecord(channel, "/ A ' TARGET PHASE:' A", " PRECIPITATION", phaseField(target.phase));
    return;
  }
  const bool ofConstituent = target.goal == Goal::activity || target.goal == Goal::moleFraction;
  const int phase = !ofConstituent                                ? target.phase
                    : constituents().contains(target.constituent) ? phaseOf(target.constituent)
                                                                  : 0;
  writeRecord(channel, "/ A ' TARGET PHASE:' A", " FORMATION", phaseField(phase));
  writeRecord(channel, "' EQUILIBRIUM AMOUNT/' A ' =' 1P E11.4", amountText(), target.value);
}

void printTarget(int channel) {
  const Target& target = CECTRL.target;
  switch (target.goal) {
    case Goal::none: return;
    case Goal::mappingEnds:
    case Goal::mappingBoundary: writeRecord(channel, "/ 1X A", "ONE-DIMENSIONAL PHASE MAPPING"); return;
    case Goal::systemProperty:
    case Goal::phaseProperty: printPropertyTarget(channel, target); return;
    default: printPhaseTarget(channel, target); return;
  }
}

void printTargetVariable(int channel) {
  static constexpr std::string_view names[] = {"", "PRESSURE", "VOLUME", "TEMPERATURE", "ALPHA"};
  const Variable variable = CECTRL.target.variable;
  if (variable == Variable::none) return;
  writeRecord(channel, "/ ' TARGET VARIABLE LAST IN USE: ' A", names[static_cast<std::size_t>(variable)]);
}

// ---- Statuses

bool hasStatus(int name, EntryStatus status) { return SPCHAR[name] == status; }

/// A mixture is as active as its most active constituent.
bool isDormantPhase(int phase) {
  if (!isMixture(phase)) return hasStatus(compoundOfPhase(phase), EntryStatus::dormant);
  const Range in = PHRANGE[phase].inUse();
  return !anyOf(in, isEntered) && !allOf(in, [](int j) { return hasStatus(j, EntryStatus::eliminated); });
}

bool isEliminatedPhase(int phase) {
  if (!isMixture(phase)) return hasStatus(compoundOfPhase(phase), EntryStatus::eliminated);
  return allOf(PHRANGE[phase].inUse(), [](int j) { return hasStatus(j, EntryStatus::eliminated); });
}

/// A heading and its entries, or nothing when there are none.
void printList(int channel, std::string_view heading, const std::vector<std::string>& entries) {
  if (entries.empty()) return;
  writeRecord(channel, "/ 1X A", heading);
  for (const std::string& entry : entries) writeRecord(channel, "A", entry);
}

/// The dormant and the eliminated phases, and the constituents of a status other than their phase's:
/// those dormant in a mixture that has an entered one, those eliminated in a mixture that is not.
void printStatuses(int channel) {
  std::vector<std::string> dormantPhases, eliminatedPhases, dormantConstituents, eliminatedConstituents;
  for (const int p : phases()) {
    if (isDormantPhase(p)) dormantPhases.push_back(phaseField(p));
    if (isEliminatedPhase(p)) eliminatedPhases.push_back(phaseField(p));
    if (!isMixture(p)) continue;
    const Range in = PHRANGE[p].inUse();
    for (const int j : in) {
      if (hasStatus(j, EntryStatus::dormant) && anyOf(in, isEntered)) {
        dormantConstituents.push_back(constituentField(j));
      }
      if (hasStatus(j, EntryStatus::eliminated) && !isEliminatedPhase(p)) {
        eliminatedConstituents.push_back(constituentField(j));
      }
    }
  }
  printList(channel, "DORMANT PHASES:", dormantPhases);
  printList(channel, "DORMANT CONSTITUENTS:", dormantConstituents);
  printList(channel, "ELIMINATED PHASES:", eliminatedPhases);
  printList(channel, "ELIMINATED CONSTITUENTS:", eliminatedConstituents);
}

/// Only the opening line can fail (error 102); the lines after it follow it to the same channel.
Status showSettings(int channel) {
  if (channel <= 0) return Status::ok;
  if (!writeRecord(channel, "A", " ")) return RAISEERR(PHASICA_CHANNEL_NOT_OPEN);
  printUnits(channel);
  printTargetLimits(channel);
  printTemperature(channel);
  printPressureOrVolume(channel);
  printConditions(channel);
  printTarget(channel);
  printTargetVariable(channel);
  printStatuses(channel);
  return Status::ok;
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQSHOW(int32_t* ierr) {
  *ierr = apiCall("TQSHOW", Needs::data, [] { return showSettings(IOUNITS.list); });
}

}  // extern "C"
}  // namespace phasica
