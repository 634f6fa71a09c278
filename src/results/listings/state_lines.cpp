// The lines of temperature, pressure and volume.
#include "results/listings/state_lines.h"

#include "frame/units.h"
#include "records/conditions.h"

namespace phasica {
namespace {

std::string symbolOf(Variable variable, char letter) {
  const bool searched = CECTRL.target.variable == variable && CECTRL.target.goal != Goal::mappingEnds;
  return std::string{searched ? " *" : " "} + letter;
}

constexpr Layout valueWithUnit = "A ' =' 1P E12.5 1X A";

}  // namespace

double listedVolume() { return CECTRL.fixedVolume > 0 ? CECTRL.fixedVolume : CECTRL.resultVolume; }

std::string temperatureWithUnit(double T) {
  return formatted("A 1X A", FMTFIX2(TCONV(T, Direction::toCaller)), UNITCODE.temperature->text());
}

void LISTT(Printer print) {
  print("A ' =' A", symbolOf(Variable::temperature, 'T'), temperatureWithUnit(CECTRL.T));
}

void LISTP(Printer print) {
  print(valueWithUnit, symbolOf(Variable::pressure, 'P'), inCallerUnit(Dimension::pressure, CECTRL.P),
        UNITCODE.pressure->text());
}

void LISTV(Printer print) {
  print(valueWithUnit, symbolOf(Variable::volume, 'V'), inCallerUnit(Dimension::volume, listedVolume()),
        UNITCODE.volume->text());
}

}  // namespace phasica
