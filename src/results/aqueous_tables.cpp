// The aqueous tables of a HELZ phase in the listing: the total molality of each listed cation, free and
// bound in complexes; the activity products of the basis species with respect to H+; and the
// equilibrium constants of the formation of water from H+ and OH- and of each complex from its basis
// species, on the molality and on the activity scale, with -RT ln Ka.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "base/formatter.h"
#include "base/numeric.h"
#include "base/restore.h"
#include "base/text.h"
#include "models/aqueous/helgeson.h"
#include "models/excess_work.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "results/listing.h"

namespace phasica {
namespace {

constexpr Layout heading = "/ 1X A";
constexpr Layout cationHead = "26X 'AMOUNT/mol     MOLALITY       log M'";
// With the scale factor 1P its F field shows ten times its item, which is therefore log10(m)/10.
constexpr Layout cationRow = "A 1P E11.4 3X E11.4 F12.4";
constexpr Layout textLine = "1X A";
constexpr Layout exponentField = "F4.1";
constexpr Layout logarithmField = "F10.4";
constexpr Layout constantRow = "A 2(F10.4) F12.2";

constexpr std::size_t lineLength = 78;
constexpr std::size_t logarithmColumn = 40;  ///< where the logarithm of an activity product starts
constexpr int chargedNameLength = 13;        ///< of a charged basis species in its activity product
constexpr int neutralNameLength = 15;

/// A constituent is absent where its ln a is the floor of the logarithms.
bool isPresent(int j) { return j > 0 && LNACT[j] != logFloor; }

/// The first 25 characters of a name behind its blank.
std::string nameField(int j) {
  std::string field{SPNAME[j].spaced().view().substr(0, 25)};
  field.resize(25, ' ');
  return field;
}

/// Writes the text into the line from column `column` (from 1) on, over what stands there.
void put(std::string& line, std::size_t column, std::string_view text) {
  line.replace(column - 1, text.size(), text);
}

void printCationTotals(int channel, const AqueousSpeciation& aq) {
  if (aq.HZSGL.empty()) return;
  writeRecord(channel, heading, "Total cationic concentrations in the aqueous solution:");
  writeRecord(channel, cationHead);
  for (const int j : aq.HZSGL) {
    double n = SPAMT[j];
    double m = GEXWORK[j];
    for (const AqueousSpeciation::Complex& complex : aq.HZCPX) {
      for (const AqueousSpeciation::Complex::Part& part : complex.parts) {
        if (part.basis != j) continue;
        n += part.HZCOEF * SPAMT[complex.constituent];
        m += part.HZCOEF * GEXWORK[complex.constituent];
      }
    }
    if (m > 0) writeRecord(channel, cationRow, nameField(j), n, m, 0.1 * std::log10(m));
  }
}

void printActivityProducts(int channel, int p, const AqueousSpeciation& aq) {
  const int h = HPLUS[p];
  if (!isPresent(h) || (aq.HZLIST1.empty() && aq.HZLIST2.empty())) return;
  writeRecord(channel, heading, "Activity products for the basis species with respect to H+:");
  for (const int j : aq.HZLIST2) {
    if (j == h || !isPresent(j)) continue;
    const std::string_view name = SPNAME[j].name().substr(0, chargedNameLength);
    std::string line = "log[act(" + std::string{name} + ")*act(H+)**(    )]";
    line.resize(lineLength, ' ');
    put(line, name.size() + 21, formatted(exponentField, -CHARGE[j]));
    put(line, logarithmColumn,
        formatted(logarithmField, (LNACT[j] - CHARGE[j] * LNACT[h]) / std::numbers::ln10));
    writeRecord(channel, textLine, line);
  }
  for (const int j : aq.HZLIST1) {
    if (j == h || !isPresent(j)) continue;
    const std::string_view name = SPNAME[j].name().substr(0, neutralNameLength);
    std::string line = "log[act(" + std::string{name} + ")]";
    line.resize(lineLength, ' ');
    put(line, logarithmColumn, formatted(logarithmField, LNACT[j] / std::numbers::ln10));
    writeRecord(channel, textLine, line);
  }
}

/// A row of the constants: s1 = ln K on the molality scale, s2 = ln Ka.
void printConstant(int channel, int j, double s1, double s2) {
  writeRecord(channel, constantRow, nameField(j), s1 / std::numbers::ln10, s2 / std::numbers::ln10,
              -s2 * CECTRL.RT);
}

void printEquilibriumConstants(int channel, int p, const AqueousSpeciation& aq) {
  if (!aq.HZFLAG) return;
  writeRecord(channel, heading, "Equilibrium constants for aqueous homogeneous formation reactions:");
  writeRecord(channel, textLine, "CONSTITUENT                  logK     logKa     -RTlnKa");
  const int solvent = PHRANGE[p].first;
  if (isPresent(solvent) && isPresent(aq.HZPAIR2[1]) && isPresent(aq.HZPAIR2[2])) {
    double s1 = 0;
    double s2 = LNACT[solvent];
    for (const int k : aq.HZPAIR2) {
      if (GEXWORK[k] > 0) s1 -= std::log(GEXWORK[k]);
      s2 -= LNACT[k];
    }
    printConstant(channel, solvent, s1, s2);
  }
  for (const AqueousSpeciation::Complex& complex : aq.HZCPX) {
    const int c = complex.constituent;
    const bool ofListedCation = anyOf(
        complex.parts, [&](const auto& part) { return part.basis > 0 && aq.HZSGL.contains(part.basis); });
    if (!isPresent(c) || !ofListedCation) continue;
    const bool basisPresent =
        allOf(complex.parts, [](const auto& part) { return part.basis == 0 || isPresent(part.basis); });
    if (!basisPresent) continue;
    double s1 = SAFELOG(GEXWORK[c], 0);
    double s2 = LNACT[c];
    for (const AqueousSpeciation::Complex::Part& part : complex.parts) {
      if (part.basis == 0 || part.HZCOEF == 0) continue;  // no species, or the solvent
      if (GEXWORK[part.basis] > 0) s1 -= part.HZCOEF * std::log(GEXWORK[part.basis]);
      s2 -= part.HZCOEF * LNACT[part.basis];
    }
    printConstant(channel, c, s1, s2);
  }
}

}  // namespace

void AQREPORT(int p, int channel) {
  // The molalities at the composition of the results: the last evaluation of the phase may have been
  // one of the shifted ones of the properties.
  const Restore molalities{GEXWORK};
  helzMolalities(p);
  const AqueousSpeciation& aq = AQSPEC[p];
  printCationTotals(channel, aq);
  printActivityProducts(channel, p, aq);
  printEquilibriumConstants(channel, p, aq);
}

}  // namespace phasica
