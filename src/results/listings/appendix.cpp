// The appendix of the equilibrium listing, and those of its tables that span several phases.
#include "results/listings/appendix.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "equilibrium/equilibrium_results.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "results/listings/model_details.h"
#include "results/listings/phase_tables.h"
#include "results/listings/state_lines.h"

namespace phasica {
namespace {

// ---- Which mixtures are shown

bool isStable(int phase) {
  return PHWST[phase] != WorkingStatus::excluded && PHSSUM[phase] != 0 &&
         (PHAMT[phase] > 0 || PHSSUM[phase] == 1);
}

bool repeatsAnEarlierCopy(int phase) {
  constexpr double leastVisibleDifference = 0.001;
  return anyOf(GAPCOPY[phase], [phase](int copy) {
    return copy < phase && isStable(copy) && NSLPH(copy) == NSLPH(phase) &&
           allOf(PHRANGE[phase].inUse(), [copy](int s) {
             return std::abs(XFRAC[s] - XFRAC[counterpart(s, copy)]) < leastVisibleDifference;
           });
  });
}

// ---- Compositions in the system components

/// Each constituent is one of the components, and no two are the same one.
bool consistsOfComponents(int phase) {
  PerComponent<bool> seen{};
  for (const int s : PHRANGE[phase].inUse()) {
    const auto isInIt = [s](int c) { return STOICHD[s][c] != 0; };
    const int c = firstOf(components(), isInIt);
    if (countOf(components(), isInIt) != 1 || STOICHD[s][c] != 1 || seen[c]) return false;
    seen[c] = true;
  }
  return true;
}

/// Whether the fractions of the components tell more than the table of the phase has.
bool compositionIsWorthListing(int phase) {
  return anyOf(components(), [phase](int c) { return isProperFraction(PHRES[phase].composition[c]); }) &&
         !consistsOfComponents(phase);
}

/// Mole fractions, or in a mass unit mass fractions.
PerComponent<double> componentFractions(int phase) {
  PerComponent<double> w{};
  for (const int c : components()) w[c] = AMTFAC[nameOfComponent(c)] * PHRES[phase].composition[c];
  if (amountsAreMasses()) normalise(components(), w);
  return w;
}

const char* kindOfFraction() { return amountsAreMasses() ? "Mass" : "Mole"; }
std::string componentLabel(int component) { return field(SPNAME[nameOfComponent(component)], 15); }

void printComposition(Printer print, int phase) {
  printFractionHeading(print, kindOfFraction(), "system components", phase);
  const PerComponent<double> w = componentFractions(phase);
  for (const int c : components()) {
    if (w[c] > 0) print("A 1P E15.8", componentLabel(c), w[c]);
  }
}

/// The name in 12 columns. A gap copy keeps its number when it is cut.
std::string columnHead(int phase) {
  const std::string_view name = PHNAME[phase].name();
  if (name.size() < 12 || name[name.size() - 2] != '#') return field(PHNAME[phase], 12);
  return field(PHNAME[phase], 10).append(name.substr(name.size() - 2));
}

void printCompositionColumns(Printer print, std::span<const int> phases) {
  std::string heads(12, ' ');
  for (const int p : phases) heads += " " + columnHead(p);
  print("1X A", field(heads, 78));
  for (const int c : components()) {
    std::vector<double> row;
    for (const int p : phases) row.push_back(componentFractions(p)[c]);
    if (anyOf(row, [](double w) { return w != 0; })) print("A 1P E11.4 4(2X E11.4)", componentLabel(c), row);
  }
}

void printCompositionTable(Printer print, std::span<const int> phases) {
  constexpr std::size_t columns = 5;
  if (phases.empty()) return;
  print("/ 1X A ' fraction of system components:'", kindOfFraction());
  for (; phases.size() > columns; phases = phases.subspan(columns)) {
    printCompositionColumns(print, phases.first(columns));
    print("'  '");
  }
  printCompositionColumns(print, phases);
}

void printStableMixtures(Printer print) {
  std::vector<int> tabulated;
  for (const int p : mixturePhases()) {
    if (!isStable(p) || repeatsAnEarlierCopy(p)) continue;
    printModelDetails(print, p);
    if (!compositionIsWorthListing(p)) continue;
    if (MODELCD[p].is("SUBS")) {
      printComposition(print, p);
    } else {
      tabulated.push_back(p);
    }
  }
  printCompositionTable(print, tabulated);
}

// ---- Densities and the properties of the phases

void printSystemDensity(Printer print) {
  if (condensedDensity == notAvailable) return;
  constexpr Layout density = "' System density/g.cm-3 ' A G13.6";
  print("'  '");
  if (!hasGas() || PHAMT[gasPhase] <= 0) return print(density, "=", condensedDensity);
  const double kilograms = 0.001 * ARRDOT(constituents(), ATMASS, SPAMT);
  print(density, "including gaseous phase =", kilograms / listedVolume(),
        "excluding gaseous phase =", condensedDensity);
}

/// For the condensed phases that are present and have a volume.
void printPhaseProperties(Printer print) {
  std::vector<int> listed;
  for (const int p : Range{gasPhase + 1, SYSDIM.lastPhase}) {
    if (PHPROPS[p].density != notAvailable) listed.push_back(p);
  }
  if (listed.empty()) return;
  constexpr Layout heading = "/ 13X 5A13";
  constexpr Layout row = "A 1P E12.5 4(1X E12.5)";

  Items symbols;
  for (const Property k : allProperties) symbols.add(symbolWithUnit(k));
  print(heading, symbols);
  for (const int p : listed) print(row, field(PHNAME[p], 14), inCallerUnits(extensivePropertiesOf(p)));

  print(heading, "Dens/g.cm-3", "Thrm exp/K-1", "Bulk mod/bar", "Cv/" + unitText(Property::Cp), "Grueneisen");
  for (const int p : listed) {
    const PhaseProperties& of = PHPROPS[p];
    const double amount = isMixture(p) ? PHAMT[p] : SPAMT[compoundOfPhase(p)];
    print(row, field(PHNAME[p], 14), of.density, of.expansivity, of.bulkModulus,
          inCallerUnit(Property::Cp, amount * of.Cv), of.grueneisen);
  }
}

/// Prints a note on each phase that the calculation has left out because its model does not hold.
void PHNOTES(Printer print) {
  const auto note = [print](Removal removal, std::string_view reason) {
    for (const int p : mixturePhases()) {
      if (PHDELFLG[p] == removal) print("/ A ' is deleted ' A", PHNAME[p].spaced(), reason);
    }
  };
  note(Removal::outOfRange, CECTRL.P > highestAqueousPressure ? "above 5000 bar" : "above 1273.15 K");
  note(Removal::noSolvent, "when the solvent is not present in the system");
}

}  // namespace

void RESAPPX(Printer print) {
  printStableMixtures(print);
  printSystemDensity(print);
  printPhaseProperties(print);
  PHNOTES(print);
  printFootnotes(print);
}

}  // namespace phasica
