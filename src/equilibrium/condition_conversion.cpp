// From the conditions to the mass balance. Each incoming amount adds its constituent's formula to the
// amounts of the rows; each potential or activity condition fixes the potential of a row of its own, whose
// reference constituent is the constituent it names. Amounts and potentials are taken to the unit that
// the phase's model counts in: per mole of sites of a SUBL, SUBE or SUBO phase, per coordination weight
// of the quadruplet and pair models.
#include "equilibrium/condition_conversion.h"

#include <cmath>

#include "base/elimination.h"
#include "base/numeric.h"
#include "equilibrium/minimiser/basis.h"
#include "equilibrium/preparation.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// An amount below this, in mol, is rounding noise of the caller's: it counts as none.
constexpr double negligibleAmount = 1e-61;
/// Sums of amounts cancel to exactly 0 within this ratio.
constexpr double cancellation = 1e13;

/// A potential-type condition as a potential over RT, in the model's unit: mu / RT, or ln a.
double potentialTerm(const Condition& condition) {
  const double perFormulaUnit =
      condition.kind == ConditionKind::potential
          ? condition.working * UFACTOR(Dimension::energy, Direction::toInternal) / (gasConstant * CECTRL.T)
          : SAFELOG(condition.working, logFloor);  // activities are refused unless positive
  return perFormulaUnit * formulaUnitsPerModelUnit(condition.name);
}

/// Whether the constituents of the potential conditions are independent, so that they can be the
/// reference constituents of the first rows.
bool potentialsFormBasis() {
  Matrix<double, maxComponents, maxComponents> formulas{};
  for (const int k : POTCOND.positions()) {
    for (const int c : components()) formulas[k][c] = STOICH0[INCOND[POTCOND[k]].name][c];
  }
  return GAUSRANK(formulas, POTCOND.size(), NEL) == POTCOND.size();
}

/// A restart keeps the working stoichiometry, whose first rows are those of the previous potential
/// conditions: it can go on only while the same constituents fix the same rows.
bool samePotentialRows(int potentials) {
  if (potentials != NPOTC) return false;
  return allOf(upTo(potentials), [](int k) { return BASISC[k] == INCOND[POTCOND[k]].name; });
}

}  // namespace

double formulaUnitsPerModelUnit(int name) {
  if (!constituents().contains(name)) return 1;  // a system component
  const int p = SPPHASE[name];
  if (!isMixture(p)) return 1;
  if (SLKIND[p] == SublatticeKind::perSite) return SITEFAC[p];
  const ModelCode code = MODELCD[p];
  if ((code.startsWith("SUBG") || code.startsWith("QU")) && name <= PHRANGE[p].lastUnmarked) {
    return 1 / SPWEIGHT[name];
  }
  return 1;
}

bool convertConditions(Start& start) {
  // A value that the caller could store may still leave the range of doubles on its way to the model's
  // unit, or to a potential over RT: such input has no equilibrium.
  const auto noEquilibrium = [] {
    ENGSTAT = EngineStatus::impossibleInput;
    return false;
  };
  int potentials = 0;
  for (Condition& condition : INCOND) {
    double converted = 0;
    if (condition.isAmount()) {
      converted = condition.working / formulaUnitsPerModelUnit(condition.name);
      if (converted != 0 && std::abs(converted) < negligibleAmount) converted = condition.working = 0;
    } else {
      ++potentials;
      converted = potentialTerm(condition);
    }
    if (!std::isfinite(converted)) return noEquilibrium();
    condition.converted = converted;
  }
  // Each potential fixes one row, and one row at least must stay for the amounts.
  if (potentials >= NEL) return noEquilibrium();
  POTCOND.clear();
  for (const int i : INCOND.positions()) {
    if (!INCOND[i].isAmount()) POTCOND.add(i);
  }
  if (start == Start::restart && !samePotentialRows(potentials)) start = Start::fresh;

  if (start == Start::fresh) {
    for (const int name : allNames()) STOICH[name] = STOICH0[name];
    for (const int p : mixturePhases()) PHWORK[p].stoichiometry = 1;  // the file's formulas again
  }
  if (potentials > 0) {
    if (start == Start::fresh) {
      if (!potentialsFormBasis()) return noEquilibrium();
      for (const int k : POTCOND.positions()) BASISC[k] = INCOND[POTCOND[k]].name;
      STOITRF(potentials, NEL);
    }
    for (const int k : POTCOND.positions()) BAMT[k] = INCOND[POTCOND[k]].converted;
  }
  NPOTC = potentials;
  ROWFIRST = potentials + 1;
  for (const int k : Range{ROWFIRST, NEL}) {
    const double b = incomingAmount(k, STOICH);
    if (!std::isfinite(b)) return noEquilibrium();
    BAMT[k] = b;
  }
  return true;
}

double incomingAmount(int k, const PerName<Formula>& formulas) {
  double b = 0;
  for (const Condition& condition : INCOND) {
    if (condition.isAmount()) b = SUBCUT(b, -condition.converted * formulas[condition.name][k], cancellation);
  }
  return b;
}

void EQPREP(Start& start) {
  if (convertConditions(start)) EQUIL(start);
}

}  // namespace phasica
