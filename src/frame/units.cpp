// Choosing units, and what follows from the choice.
#include "frame/units.h"

#include <span>

#include "base/numeric.h"
#include "frame/call.h"
#include "frame/keywords.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The units of one category, and where the chosen one is kept.
struct Category {
  std::span<const Unit> units;
  const Unit*& chosen;
};

Category categoryOf(UnitCategory category) {
  switch (category) {
    case UnitCategory::pressure: return {pressureUnits, UNITCODE.pressure};
    case UnitCategory::volume: return {volumeUnits, UNITCODE.volume};
    case UnitCategory::temperature: return {temperatureUnits, UNITCODE.temperature};
    case UnitCategory::energy: return {energyUnits, UNITCODE.energy};
    case UnitCategory::amount: break;
  }
  return {amountUnits, UNITCODE.amount};
}

Status chooseUnit(UnitCategory category, std::string_view word) {
  const bool pascalOrPsi = category == UnitCategory::pressure && isLetterOf(word, "P");
  const auto [units, chosen] = categoryOf(category);
  for (const Unit& unit : units) {
    if (MATCHKEY(word, unit.text()) && !pascalOrPsi) {
      chosen = &unit;
      return UNITSET();
    }
  }
  return RAISEERR(PHASICA_UNKNOWN_OPTION, word);
}

bool someConstituentIsMassless() {
  return anyOf(phaseGroups(),
               [](int group) { return anyOf(PHRANGE[group].inUse(), [](int s) { return ATMASS[s] <= 0; }); });
}

/// Moles of the solvent in 1 kg of it; those of water if it has no mass.
double solventFactor(int phase) {
  const double mass = ATMASS[PHRANGE[phase].first];
  return mass > 0 ? 1000 / mass : 55.508435061792;
}

}  // namespace

Status UNITSET() {
  if (NSPEC == 0) return Status::ok;
  const bool backToMol = amountsAreMasses() && someConstituentIsMassless();
  if (backToMol) UNITCODE.amount = amountUnits;
  if (amountsAreMasses()) {
    ARRDIVCPY(allNames(), AMTFAC, ATMASS, UNITCODE.amount->factor);
  } else {
    AMTFAC.fill(1);
  }
  for (const int p : mixturePhases()) {
    if (MODELCD[p].aqueous()) AQPHASE[p].solventFactor = solventFactor(p);
  }
  return backToMol ? RAISEERR(PHASICA_AMOUNT_UNIT_RESET) : Status::ok;
}

Text<7> perDegreeField() {
  const bool fahrenheit = UNITCODE.temperature->text() == "F";
  return Text<7>{trimRight(UNITCODE.energy->field), fahrenheit ? ".F-1" : ".K-1"}.padTo(7);
}

UnitHeadings UNITHDR() {
  static constexpr std::string_view amounts[] = {" AMOUNT/mol ", "AMOUNT/gram ", " AMOUNT/kg  ",
                                                 "AMOUNT/tonne", "AMOUNT/pound"};
  static constexpr std::string_view pressures[] = {"   PRESSURE/bar", "   PRESSURE/atm", "   PRESSURE/Pa ",
                                                   "   PRESSURE/kPa", "   PRESSURE/psi", "  PRESSURE/torr"};
  return {amounts[UNITCODE.amount - amountUnits], pressures[UNITCODE.pressure - pressureUnits]};
}

std::string_view COLTITLE(int phase) {
  const bool masses = amountsAreMasses();
  if (MODELCD[phase].aqueous()) return masses ? "    G/KG H2O       " : "    MOLALITY       ";
  if (MODELCD[phase].is("SUBS")) return masses ? " MASS FR(SUBL)     " : " MOLE FR(SUBL)     ";
  return masses && phase != gasPhase ? " MASS FRACTION     " : " MOLE FRACTION     ";
}

extern "C" {

PHASICA_API void PHASICA_CALL QXTQGSU(const char* quantity, int32_t quantityLength, char* unit,
                                      int32_t unitLength, int32_t* ierr) {
  *ierr = apiCall("TQGSU", Needs::start, [&] {
    const auto category = PARSEOPT(keywords::unitCategory, textIn(quantity, quantityLength));
    if (!category) return Status::failed;
    textOut(categoryOf(*category).chosen->text(), unit, unitLength);
    return Status::ok;
  });
}

PHASICA_API void PHASICA_CALL QXTQCSU(const char* quantity, int32_t quantityLength, const char* unit,
                                      int32_t unitLength, int32_t* ierr) {
  *ierr = apiCall("TQCSU", Needs::start, [&] {
    const auto category = PARSEOPT(keywords::unitCategory, textIn(quantity, quantityLength));
    return category ? chooseUnit(*category, firstWord(textIn(unit, unitLength))) : Status::failed;
  });
}

}  // extern "C"
}  // namespace phasica
