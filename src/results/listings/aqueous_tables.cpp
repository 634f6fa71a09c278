// The speciation tables of a HELZ phase. Its data-file tells which solutes are basis species, and how
// the complexes are formed from them.
#include "results/listings/aqueous_tables.h"

#include <cmath>
#include <string>

#include "base/numeric.h"
#include "models/aqueous/molality.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

using Complex = AqueousSpeciation::Complex;

bool isPresent(int constituent) { return constituent != 0 && LNACT[constituent] != logFloor; }

/// Each cation, free and in its complexes.
void printCationTotals(Printer print, const AqueousSpeciation& species, const Molalities& m) {
  if (species.HZSGL.empty()) return;
  print("/ ' Total cationic concentrations in the aqueous solution:'");
  print("26X 'AMOUNT/mol     MOLALITY       log M'");
  for (const int cation : species.HZSGL) {
    if (cation == 0) continue;
    double amount = SPAMT[cation];
    double molality = m[cation];
    for (const Complex& complex : species.HZCPX) {
      for (const auto& [basis, nu] : complex.parts) {
        if (basis != cation || complex.constituent == 0) continue;
        amount += nu * SPAMT[complex.constituent];
        molality += nu * m[complex.constituent];
      }
    }
    if (molality <= 0) continue;
    print("A 1P E11.4 3X E11.4 0P F12.4", field(SPNAME[cation]), amount, molality, std::log10(molality));
  }
}

/// log10 (a / a(H+)^z) of each basis species.
void printActivityProducts(Printer print, const AqueousSpeciation& species, int hydrogenIon) {
  if (!isPresent(hydrogenIon) || (species.HZLIST1.empty() && species.HZLIST2.empty())) return;
  print("/ ' Activity products for the basis species with respect to H+:'");
  const auto printRow = [print](const std::string& product, double lnValue) {
    print("1X A F10.4 A", field("log[" + product + "]", 39), lnValue / ln10, field("", 29));
  };
  for (const int s : species.HZLIST2) {
    if (s == hydrogenIon || !isPresent(s)) continue;
    printRow(formatted("'act(' A ')*act(H+)**(' F4.1 ')'", SPNAME[s].name().substr(0, 13), -CHARGE[s]),
             LNACT[s] - CHARGE[s] * LNACT[hydrogenIon]);
  }
  for (const int s : species.HZLIST1) {
    if (s == hydrogenIon || !isPresent(s)) continue;
    printRow(formatted("'act(' A ')'", SPNAME[s].name().substr(0, 15)), LNACT[s]);
  }
}

/// The constant of a formation from basis species, in molalities and in activities, if all are present.
/// The solvent has no molality and so counts in the activities only.
void printFormation(Printer print, const Complex& formed, const Molalities& m) {
  if (!isPresent(formed.constituent)) return;
  double lnK = SAFELOG(m[formed.constituent], 0);
  double lnKa = LNACT[formed.constituent];
  for (const auto& [basis, nu] : formed.parts) {
    if (!isPresent(basis)) return;
    lnK -= nu * SAFELOG(m[basis], 0);
    lnKa -= nu * LNACT[basis];
  }
  print("A 2F10.4 F12.2", field(SPNAME[formed.constituent]), lnK / ln10, lnKa / ln10,
        -gasConstant * CECTRL.T * lnKa);
}

void printEquilibriumConstants(Printer print, int phase, const Molalities& m) {
  const AqueousSpeciation& species = AQSPEC[phase];
  print("/ ' Equilibrium constants for aqueous homogeneous formation reactions:'");
  print("' CONSTITUENT                  logK     logKa     -RTlnKa'");
  Complex water{solventOf(phase), {}};
  for (const int ion : species.HZPAIR2) water.parts.add({ion, 1});
  printFormation(print, water, m);
  for (const Complex& complex : species.HZCPX) {
    const auto isListedCation = [&](const Complex::Part& part) { return species.HZSGL.contains(part.basis); };
    if (anyOf(complex.parts, isListedCation)) printFormation(print, complex, m);
  }
}

}  // namespace

void AQREPORT(Printer print, int phase) {
  const Molalities m = molalitiesOf(phase);
  printCationTotals(print, AQSPEC[phase], m);
  printActivityProducts(print, AQSPEC[phase], HPLUS[phase]);
  if (AQSPEC[phase].HZFLAG) printEquilibriumConstants(print, phase, m);
}

}  // namespace phasica
