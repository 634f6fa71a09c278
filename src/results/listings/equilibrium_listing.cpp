// The listing of an equilibrium: its state, what came in, the phases, the extensive properties and an
// appendix. It reads the results and changes none.
#include <string>

#include "equilibrium/equilibrium_results.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/upcalls.h"
#include "results/listings/appendix.h"
#include "results/listings/phase_tables.h"
#include "results/listings/printer.h"
#include "results/listings/state_lines.h"

namespace phasica {
namespace {

/// Prints the conditions of state.
void RESHEAD(Printer print) {
  LISTT(print);
  LISTP(print);
  LISTV(print);
}

/// The label of a condition, "name/phase/" in 27 columns. An asterisk marks an amount that was calculated.
std::string STRMLBL(const Condition& condition) {
  const std::string lead = condition.isAmount() && condition.range == 0 ? " " : " *";
  std::string label = lead + std::string{SPNAME51(condition.name).name()};
  if (label.size() > 26) {
    const std::string name = lead + std::string{SPNAME[condition.name].name()};
    label = field(name.substr(0, 23) + "/" + std::string{PHNAME[SPPHASE[condition.name]].name()}, 25) + "/";
  }
  return field(label, 27);
}

/// Prints the amounts that went into the equilibrium.
void STRMLIST(Printer print) {
  const bool withStreams = CECTRL.mode == ConditionMode::streams;
  const std::string streamColumns =
      formatted("'  TEMPERATURE/' 2A ' STREAM'", UNITCODE.temperature->text(), UNITHDR().pressure);
  print("/ ' STREAM CONSTITUENTS' 7X 2A", UNITHDR().amount, withStreams ? streamColumns : "");
  for (const Condition& condition : INCOND) {
    Items row = Items{}.add(STRMLBL(condition), AMTFAC[condition.name] * condition.converted);
    if (withStreams) {
      const Stream& stream = STREAMS[condition.stream];
      row.add(TCONV(stream.T, Direction::toCaller), inCallerUnit(Dimension::pressure, stream.P),
              condition.stream);
    }
    print("A 1P E11.4 5X 0P F8.2 6X 1P E11.4 I6", row);
  }
}

/// Incoming amounts were varied until a mixture forms, and no phase of variable composition has an amount.
bool compositionsAreUncertain() {
  const Target& target = CECTRL.target;
  return target.goal == Goal::formation && target.variable == Variable::mixingFraction &&
         isMixture(target.phase) &&
         !anyOf(mixturePhases(), [](int p) { return PHSOLE[p] == 0 && PHAMT[p] > 0; });
}

void printWarnings(Printer print) {
  const bool uncertain = compositionsAreUncertain();
  if (uncertain || ENGSTAT == EngineStatus::unstable) print("/ ' The solution is numerically unstable'");
  if (!uncertain) return;
  print("1X A", "For correct compositions repeat the calculation with the stream constituent",
        "amounts as input");
}

void printPropertyBox(Printer print, std::string_view title, const Properties& values) {
  print("1X 68('*') / A / 4X A 3(9X A) 11X A / 1X 68('*')", title, perDegreeField(), UNITCODE.energy->field,
        perDegreeField(), UNITCODE.energy->field, UNITCODE.volume->field);
  print("1X 1P E12.5 4(2X E12.5)", inCallerUnits(values));
}

void printExtensiveProperties(Printer print) {
  if (CECTRL.mode == ConditionMode::streams) {
    printPropertyBox(print, "   DELTA_Cp       DELTA_H       DELTA_S       DELTA_G       DELTA_V",
                     EXTPROP.reported);
    print("'  '");
  }
  const Target& target = CECTRL.target;
  const bool ofPhase = target.goal == Goal::phaseProperty;
  printPropertyBox(print, "   Cp_EQUIL       H_EQUIL       S_EQUIL       G_EQUIL       V_EQUIL",
                   ofPhase ? extensivePropertiesOf(target.phase) : EXTPROP.equilibrium);
  if (ofPhase) print("' (THE EXTENSIVE PROPERTIES ARE CALCULATED FOR' A ')'", PHNAME[target.phase].spaced());
}

}  // namespace

void RESLIST(int channel) {
  completeResults();
  const Printer print{channel};
  RESHEAD(print);
  STRMLIST(print);
  printWarnings(print);
  printPhaseTables(print);
  printExtensiveProperties(print);
  RESAPPX(print);
}

}  // namespace phasica
