// Site fractions, magnetic and aqueous properties, and pair or quadruplet fractions of a mixture.
#include "results/listings/model_details.h"

#include <cmath>
#include <string>
#include <utility>

#include "base/numeric.h"
#include "records/bonds.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "results/listings/aqueous_tables.h"
#include "results/listings/state_lines.h"

namespace phasica {
namespace {

constexpr Layout fractionRow = "A 1P E11.4 1X A E11.4";

// ---- Site fractions

bool isNamedVacancy(std::string_view name) {
  return name.size() >= 2 && (name[0] == 'V' || name[0] == 'v') && (name[1] == 'A' || name[1] == 'a');
}

/// A last sublattice of nothing but vacancies is left out. If only one other remains, so is that: its site
/// fractions are the mole fractions.
Range listedSublattices(int phase) {
  const int last = NSUBL[phase];
  if (NSLCON[phase][last] > 1 || !isNamedVacancy(SLNAME[phase][last][1].name())) return upTo(last);
  return upTo(last > 2 ? last - 1 : 0);
}

Items stoichiometryNote(int phase, int sublattice) {
  const bool fixedSites =
      SLKIND[phase] == SublatticeKind::perSite || SLKIND[phase] == SublatticeKind::perFormula;
  if (!fixedSites) return Items{}.add("Stoichiometry calculated");
  return Items{}.add("Stoichiometry = ", SITENUM[phase][sublattice] / SITEFAC[phase]);
}

void printSiteFractions(Printer print, int phase) {
  const auto& y = SITEFR[phase];
  const Range listed = listedSublattices(phase);
  if (!anyOf(listed, [&](int k) { return anyOf(y[k][speciesOn(phase, k)], isProperFraction); })) return;
  printFractionHeading(print, "Mole", "sublattice constituents", phase);
  for (const int k : listed) {
    Items note = stoichiometryNote(phase, k);
    for (const int i : speciesOn(phase, k)) {
      if (y[k][i] > 0) print(fractionRow, field(SLNAME[phase][k][i]), y[k][i], std::exchange(note, {}));
    }
    if (k < listed.last) print("1X 63('-')");
  }
}

// ---- Magnetic and aqueous properties

void printMagneticProperties(Printer print, int phase) {
  const auto [Tc, beta] = MAGRES[phase];
  if (Tc == 0 && beta == 0) return;
  print("/ ' Magnetic properties for' A ':'", PHNAME[phase].spaced());
  print("1X A ' temperature =' A", Tc < 0 ? "Neel" : "Curie", temperatureWithUnit(std::abs(Tc)));
  print("' Average magnetic moment/atom = ' 1P E11.4", beta);
}

void printAqueousProperties(Printer print, int phase) {
  constexpr Layout property = "1X A ' =' F8.4";
  const MixtureResults& results = PHRES[phase];
  const AqueousState& state = AQPHASE[phase];
  print("'  ' / ' Properties for' A ':'", PHNAME[phase].spaced());
  if (results.pH != notAvailable) print(property, "pH", results.pH);
  if (results.Eh != notAvailable) print(property, "Eh/V", results.Eh);
  print(property, "Total solute molality", state.totalMolality);
  print(property, "Ionic strength", state.ionicStrength);
  print(property, "Osmotic coefficient", state.osmoticCoefficient);

  const ModelCode code = MODELCD[phase];
  if (code.is("HELZ")) {
    if (XFRAC[PHRANGE[phase].first] > 0) AQREPORT(print, phase);
  } else if (!code.is("HTSZ") && !code.is("IDWZ")) {
    print(property, "Debye-Hueckel slope", DHSLOPE);
  }
}

// ---- Pairs and quadruplets

/// For the models whose pairs or quadruplets are constituents.
void printBondFractions(Printer print, int phase, std::string_view bonds) {
  printFractionHeading(print, "Mole", bonds, phase);
  for (const int s : PHRANGE[phase].all()) {
    if (SPFLAG[s] && BONDWK.fraction[s] > 0) print(fractionRow, field(QUADNAME[s]), BONDWK.fraction[s]);
  }
}

void printPairFractions(Printer print, int phase) {
  if (BONDWK.pairs[phase].empty()) return;
  printFractionHeading(print, "Mole", "pairs", phase);
  for (const auto& [first, second, fraction] : BONDWK.pairs[phase]) {
    const std::string name = formatted("A '-' A", SPNAME[first].spaced(), SPNAME[second].name());
    if (fraction > 0) print(fractionRow, field(name, 35), fraction);
  }
}

}  // namespace

void printFractionHeading(Printer print, std::string_view kind, std::string_view of, int phase) {
  print("/ 1X A ' fraction of ' A ' in' A ':'", kind, of, PHNAME[phase].spaced());
}

void printModelDetails(Printer print, int phase) {
  const ModelCode code = MODELCD[phase];
  if (code.hasSublattices() && !code.startsWith("SUBS")) printSiteFractions(print, phase);
  if (code.magnetic()) {
    printMagneticProperties(print, phase);
  } else if (code.aqueous()) {
    printAqueousProperties(print, phase);
  }
  if (code.startsWith("SUBG")) printBondFractions(print, phase, "quadruplets");
  if (code.is("QUAS")) printBondFractions(print, phase, "pairs");
  if (code.is("QSOL")) printPairFractions(print, phase);
}

}  // namespace phasica
