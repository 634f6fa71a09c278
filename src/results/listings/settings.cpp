// TQSHOW: the listing of what the caller has set, whether or not anything has been calculated.
#include <string>
#include <vector>

#include "base/channels.h"
#include "frame/call.h"
#include "frame/lookup.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "results/listings/printer.h"
#include "results/listings/state_lines.h"

namespace phasica {
namespace {

bool inStreamMode() { return CECTRL.mode == ConditionMode::streams; }

void printUnits(Printer print) {
  if (UNITCODE == UnitChoice{}) return;
  print("' SYSTEM UNITS:'");
  print("1X A T15 ': ' A", "Pressure", UNITCODE.pressure->text(), "Volume", UNITCODE.volume->text(),
        "Temperature", UNITCODE.temperature->text(), "Energy", UNITCODE.energy->text(), "Amount",
        UNITCODE.amount->text());
  print("' '");
}

/// The limits are set and shown in the internal units, whatever the caller's are.
void printTargetLimits(Printer print) {
  if (TGLIM == defaultTargetLimits) return;
  print("' TARGET LIMITS:'");
  print("A ' :' 1P E12.5 1X E12.5", " Pressure/bar", TGLIM.P.low, TGLIM.P.high, " Volume/dm3  ", TGLIM.V.low,
        TGLIM.V.high);
  print("' Temperature/K:' F8.2 F13.2 /", TGLIM.T.low, TGLIM.T.high);
}

// ---- Temperature, pressure and volume

/// A target calculation finds its variable, so there is no setting to show.
bool isLeftToTheTarget(Variable variable) {
  return CECTRL.target.variable == variable && !CECTRL.target.mapping();
}

void printTemperature(Printer print) {
  if (isLeftToTheTarget(Variable::temperature)) return;
  if (MAPRANGE.variable != Variable::temperature) return LISTT(print);
  print("' T <START,END,STEP> =' F8.2 2F9.2 1X A", TCONV(MAPRANGE.start, Direction::toCaller),
        TCONV(MAPRANGE.end, Direction::toCaller), MAPRANGE.end - MAPRANGE.start,
        UNITCODE.temperature->text());
}

void printMappedRange(Printer print, char symbol, Dimension dimension, const Unit& unit) {
  print("1X A ' <START,END,FACTOR> =' 1P E12.5 2(1X E12.5) 1X A", symbol,
        inCallerUnit(dimension, MAPRANGE.start), inCallerUnit(dimension, MAPRANGE.end),
        MAPRANGE.end / MAPRANGE.start, unit.text());
}

void printPressureOrVolume(Printer print) {
  if (isLeftToTheTarget(Variable::pressure) || isLeftToTheTarget(Variable::volume)) return;
  if (MAPRANGE.variable == Variable::pressure) {
    printMappedRange(print, 'P', Dimension::pressure, *UNITCODE.pressure);
  } else if (MAPRANGE.variable == Variable::volume) {
    printMappedRange(print, 'V', Dimension::volume, *UNITCODE.volume);
  } else if (CECTRL.fixedVolume == 0) {
    LISTP(print);
  } else {
    LISTV(print);
  }
}

// ---- Conditions

/// The streams that bring something in, in the order of their first conditions.
void printStreams(Printer print) {
  print("/ ' STREAM NAME             STREAM NUMBER   TEMPERATURE/' 2A", UNITCODE.temperature->text(),
        UNITHDR().pressure);
  List<int, maxStreams> listed;
  for (const Condition& condition : INCOND) {
    if (listed.contains(condition.stream)) continue;
    listed.add(condition.stream);
    const Stream& stream = STREAMS[condition.stream];
    print("1X A I7 11X F8.2 6X 1P E11.4", field(stream.name, 24), condition.stream,
          TCONV(stream.T, Direction::toCaller), inCallerUnit(Dimension::pressure, stream.P));
  }
}

std::string quantityOf(const Condition& condition) {
  if (condition.isAmount()) return formatted("'AMOUNT/' A", UNITCODE.amount->text());
  if (condition.kind == ConditionKind::potential) return formatted("'POTENTIAL/' A", UNITCODE.energy->text());
  if (SPPHASE[condition.name] == gasPhase) return formatted("'FUGACITY/' A", UNITCODE.pressure->text());
  return "ACTIVITY";
}

void printCondition(Printer print, const Condition& condition) {
  const std::string name = field(SPNAME51(condition.name));
  std::string label = " " + field(quantityOf(condition), 14) + "=";
  if (inStreamMode()) {
    print("I8 6X A", condition.stream, name);
    label.insert(0, 14, ' ');
  } else {
    print("A", name);
  }

  constexpr Layout values = "A 2(1X 1P E21.14)";
  const double f = condition.isAmount() ? AMTFAC[condition.name] : 1;
  if (condition.range != 0 && !(inStreamMode() && CECTRL.target.mapping())) {
    print(values, label, f * condition.start, f * (condition.start + condition.range));
  } else if (inStreamMode() && condition.span != 0) {
    print(values, label, f * condition.value, f * condition.upper);
    print("31X 1P E21.14", f * condition.span);
  } else {
    print(values, label, f * condition.value);
  }
}

void printConditions(Printer print) {
  if (INCOND.empty()) return;
  if (inStreamMode()) printStreams(print);
  print("/ 1X A", inStreamMode() ? "STREAM NUMBER STREAM CONSTITUENT" : "STREAM CONSTITUENT");
  for (const Condition& condition : INCOND) printCondition(print, condition);
}

// ---- The target

void printPropertyTarget(Printer print, const Target& target) {
  const bool ofPhase = target.goal == Goal::phaseProperty;
  print("/ ' EXTENSIVE PROPERTY TARGET' A ':'",
        ofPhase ? formatted("' FOR:' A", PHNAME[target.phase].spaced()) : "");
  // With streams, the target is the change from what they bring in.
  print("1X 2A ' =' 1X 1P E11.4", inStreamMode() ? "d" : "", symbolWithUnit(target.property),
        inCallerUnit(target.property, target.value));
}

/// The targets of an activity or a fraction go under the heading of a formation too.
void printPhaseTarget(Printer print, const Target& target) {
  const bool precipitation = target.goal == Goal::precipitation;
  const int phase = target.constituent != 0 ? phaseOf(target.constituent) : target.phase;
  print("/ A ' TARGET PHASE:' A", precipitation ? " PRECIPITATION" : " FORMATION", field(PHNAME[phase]));
  if (!precipitation) print("' EQUILIBRIUM AMOUNT/' A ' =' 1P E11.4", UNITCODE.amount->text(), target.value);
}

void printTarget(Printer print, const Target& target) {
  if (target.mapping()) {
    print("/ ' ONE-DIMENSIONAL PHASE MAPPING'");
  } else if (target.goal == Goal::systemProperty || target.goal == Goal::phaseProperty) {
    printPropertyTarget(print, target);
  } else if (target.goal != Goal::none) {
    printPhaseTarget(print, target);
  }
  if (target.variable == Variable::none) return;
  constexpr const char* variableNames[] = {"", "PRESSURE", "VOLUME", "TEMPERATURE", "ALPHA"};
  print("/ ' TARGET VARIABLE LAST IN USE: ' A", variableNames[static_cast<int>(target.variable)]);
}

// ---- Statuses

/// The phases that have a status, and the constituents that have it though their phase has not.
void printStatusLists(Printer print, EntryStatus status, std::string_view title) {
  std::vector<std::string> wholePhases;
  std::vector<std::string> singleConstituents;
  for (const int p : phases()) {
    if (phaseStatus(p) == status) {
      wholePhases.push_back(field(PHNAME[p]));
    } else if (isMixture(p)) {
      for (const int s : PHRANGE[p].inUse()) {
        if (SPCHAR[s] == status) singleConstituents.push_back(field(SPNAME51(s)));
      }
    }
  }
  if (!wholePhases.empty()) print("/ 1X A ' PHASES:' / (A)", title, wholePhases);
  if (!singleConstituents.empty()) print("/ 1X A ' CONSTITUENTS:' / (A)", title, singleConstituents);
}

}  // namespace

extern "C" void PHASICA_CALL QXTQSHOW(int32_t* ierr) {
  *ierr = apiCall("TQSHOW", Needs::data, [] {
    if (!writeLine(IOUNITS.list, " ")) return RAISEERR(PHASICA_CHANNEL_NOT_OPEN);
    const Printer print{IOUNITS.list};
    printUnits(print);
    printTargetLimits(print);
    printTemperature(print);
    printPressureOrVolume(print);
    printConditions(print);
    printTarget(print, CECTRL.target);
    printStatusLists(print, EntryStatus::dormant, "DORMANT");
    printStatusLists(print, EntryStatus::eliminated, "ELIMINATED");
    return Status::ok;
  });
}

}  // namespace phasica
