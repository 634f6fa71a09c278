// The appendix of the equilibrium listing, after the phase tables and the boxes of extensive properties:
// for each mixture that is there, its site fractions, its magnetic or aqueous properties, its pair or
// quadruplet fractions and its composition in the system components; then the compositions side by side,
// the density of the system, the properties of each phase, the notes on removed phases and the footnotes
// on marked constituents. Each table is first gathered into a record of its own and then printed, and
// whatever is evaluated on the way is put back: the listing leaves the results as it found them.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/elimination.h"
#include "base/formatter.h"
#include "base/numeric.h"
#include "base/restore.h"
#include "base/text.h"
#include "frame/errors.h"
#include "frame/units.h"
#include "models/excess_work.h"
#include "models/magnetic.h"
#include "records/bonds.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "results/listing.h"

namespace phasica {
namespace {

/// A fraction above this counts as 1 when the listing decides whether a block says anything.
constexpr double wholeFraction = 0.9999999999;
/// A gap copy whose mole fractions all lie within this of a lower copy's is the same phase twice.
constexpr double sameCopyDistance = 0.001;
/// The mixtures whose compositions are printed side by side, one table of columns at a time.
constexpr int columnsPerTable = 5;
/// The work line in which the column heads and the magnetic temperature are put together.
constexpr std::size_t lineLength = 78;

// The layouts of the appendix.
constexpr Layout fractionHeading = "/ 1X A ' fraction of ' A ' in' A ':'";
constexpr Layout fractionLine = "A 1P E11.4 1X A E11.4";
constexpr Layout sublatticeRule = "1X 63('-')";
constexpr Layout textLine = "1X A";
constexpr Layout valueLine = "1X A ' =' F8.4";
constexpr Layout componentLine = "A 1P E15.8";
constexpr Layout compositionHeading = "/ A ' fraction of system components:'";
constexpr Layout compositionRow = "A 1P E11.4 4(2X E11.4)";
constexpr Layout densityLine = "' System density/g.cm-3 ' A G13.6";
constexpr Layout propertyHeading = "/ 13X 5(A13)";
constexpr Layout propertyRow = "A 1P E12.5 4(1X E12.5)";
constexpr Layout oneExtrapolated =
    R"(" Data on 1 constituent marked with '" A "' are extrapolated outside their valid")";
constexpr Layout rangeLine = "1X A ' range' A";
constexpr Layout noteLine = "/ A";
constexpr Layout momentLines = "A / ' Average magnetic moment/atom = ' 1P E11.4";

/// The text left-aligned in a field of so many columns: cut, or filled with blanks.
std::string inField(std::string_view text, std::size_t width) {
  std::string field{text.substr(0, width)};
  field.resize(width, ' ');
  return field;
}

/// A phase name behind its blank, as every heading shows it.
std::string phaseName(int phase) { return std::string{PHNAME[phase].spaced()}; }

/// A system component behind its blank, in the 15 columns of its rows.
std::string componentField(int component) { return inField(SPNAME[nameOfComponent(component)].spaced(), 15); }

/// "Mole" or "Mass", as the amount unit makes the fractions.
std::string_view fractionKind() { return amountsAreMasses() ? "Mass" : "Mole"; }

bool isExcluded(int constituent) { return SPWST[constituent] == WorkingStatus::excluded; }

bool isFraction(double y) { return y != 0 && !(y > wholeFraction); }

// ---- Which mixtures are shown

/// A copy that lies within the distance of a copy with a lower index, constituent by constituent.
bool repeatsLowerCopy(int p) {
  return anyOf(GAPCOPY[p], [p](int q) {
    return q < p && allOf(PHRANGE[p].all(), [q](int j) {
             return std::abs(XFRAC[j] - XFRAC[counterpart(j, q)]) < sameCopyDistance;
           });
  });
}

/// A mixture with a constituent that takes part, with a composition, and with an amount or present
/// without one; not a gap copy that only repeats another.
bool isShown(int p) {
  if (!anyOf(PHRANGE[p].all(), [](int j) { return !isExcluded(j); })) return false;
  if (PHSSUM[p] == 0 || !(PHAMT[p] > 0 || PHSSUM[p] == 1)) return false;
  return !repeatsLowerCopy(p);
}

// ---- Site fractions

bool isVacancy(std::string_view name) {
  return name.size() >= 2 && (name[0] == 'V' || name[0] == 'v') && (name[1] == 'A' || name[1] == 'a');
}

/// The sublattices that are listed: a last one that holds only a vacancy is not, and of a phase of two
/// sublattices it leaves nothing worth listing.
int listedSublattices(int p) {
  const int n = NSUBL[p];
  if (n < 1 || NSLCON[p][n] > 1 || !isVacancy(SLNAME[p][n][1].name())) return n;
  return n <= 2 ? 0 : n - 1;
}

void printSiteFractions(int channel, int p) {
  const int n = listedSublattices(p);
  const Range listed = upTo(n);
  const bool mixes = anyOf(listed, [p](int s) {
    return anyOf(speciesOn(p, s), [p, s](int k) { return isFraction(SITEFR[p][s][k]); });
  });
  if (!mixes) return;
  writeRecord(channel, fractionHeading, "Mole", "sublattice constituents", phaseName(p));
  const bool fixedSites = SLKIND[p] == SublatticeKind::perSite || SLKIND[p] == SublatticeKind::perFormula;
  for (const int s : listed) {
    bool first = true;
    for (const int k : speciesOn(p, s)) {
      const double y = SITEFR[p][s][k];
      if (!(y > 0)) continue;
      const std::string name = inField(SLNAME[p][s][k].spaced(), maxNameLength + 1);
      if (!first) {
        writeRecord(channel, fractionLine, name, y);
      } else if (fixedSites) {
        writeRecord(channel, fractionLine, name, y, "Stoichiometry = ", SITENUM[p][s] / SITEFAC[p]);
      } else {
        writeRecord(channel, fractionLine, name, y, "Stoichiometry calculated");
      }
      first = false;
    }
    if (s < n) writeRecord(channel, sublatticeRule);
  }
}

// ---- Magnetic properties

/// Tc and beta of a magnetic mixture at the temperature, pressure and composition of the results. The
/// last evaluation of the phase may have been one of the shifted ones whose differences give the
/// properties, at a composition of its own internal equilibrium there, so the magnetic term is mixed
/// afresh; everything that the evaluation writes is put back.
MagneticPair magnetismAtResults(int p) {
  const Restore results{MAGRES, MURT, TPREF};
  const Restore sums{XSGINT, XSDX, XSDY, TCDY, BETADY, MAGDX, GEXWORK, XSSAVE, SITEWT, PAIRFR};
  const Restore term{TRMY, TRMQ, TRMG, TRMD, TRMSL, TRMMEM, TRMGRP, XSGRP, XSEFF, XSASSIGN};
  const Restore magnetic{MAGF, MAGDTAU, MAGLNB, MAGINVB, MAGLNBT, MAGGTC, MAGGB};
  TPREF = {CECTRL.T, CECTRL.P};
  MAGNET(p, PhaseMagnetism::potentials);
  return MAGRES[p];
}

/// The Curie temperature, or the Neel temperature of an antiferromagnetic phase, in the caller's unit
/// behind its label, and the mean moment.
void printMagnetism(int channel, int p) {
  const MagneticPair magnetism = magnetismAtResults(p);
  if (magnetism.Tc == 0 && magnetism.beta == 0) return;
  writeRecord(channel, noteLine, Text<80>{" Magnetic properties for", PHNAME[p].spaced(), ":"}.view());
  const bool neel = magnetism.Tc < 0;
  const std::string_view label = neel ? " Neel temperature = " : " Curie temperature = ";
  std::string line = inField(std::string{label}.append(UNITCODE.temperature->text()), lineLength);
  FMTFIX2(line, static_cast<int>(label.size()), TCONV(std::abs(magnetism.Tc), Direction::toCaller));
  writeRecord(channel, momentLines, significant(line), magnetism.beta);
}

// ---- Aqueous properties

void printAqueousProperties(int channel, int p) {
  const ModelCode code = MODELCD[p];
  writeRecord(channel, textLine, " ", Text<80>{"Properties for", PHNAME[p].spaced(), ":"}.view());
  const MixtureResults& results = PHRES[p];
  if (results.pH != notAvailable || results.Eh != notAvailable) {
    if (results.Eh == notAvailable) {
      writeRecord(channel, valueLine, "pH", results.pH);
    } else {
      writeRecord(channel, valueLine, "pH", results.pH, "Eh/V", results.Eh);
    }
  }
  const AqueousState& aqueous = AQPHASE[p];
  writeRecord(channel, valueLine, "Total solute molality", aqueous.totalMolality, "Ionic strength",
              aqueous.ionicStrength, "Osmotic coefficient", aqueous.osmoticCoefficient);
  // The ideal solvent and the HKF solutes have no Debye-Hueckel term; a HELZ phase is described by the
  // tables of its own speciation instead.
  if (code.is("HELZ")) {
    if (XFRAC[PHRANGE[p].first] > 0) AQREPORT(p, channel);
    return;
  }
  if (code.is("HTSZ") || code.is("IDWZ")) return;
  writeRecord(channel, valueLine, "Debye-Hueckel slope", DHSLOPE);
}

// ---- Pair and quadruplet fractions

/// A pair of a QSOL phase: its first member as stored, a hyphen, and its second member.
std::string pairName(const Bond& bond) {
  return inField(Text<80>{SPNAME[bond.first].spaced(), "-", SPNAME[bond.second].name()}.view(), 35);
}

void printBondFractions(int channel, int p) {
  const ModelCode code = MODELCD[p];
  if (code.startsWith("SUBG") || code.is("QUAS")) {
    writeRecord(channel, fractionHeading, "Mole", code.is("QUAS") ? "pairs" : "quadruplets", phaseName(p));
    for (const int j : PHRANGE[p].all()) {
      if (!SPFLAG[j] || !(BONDWK.fraction[j] > 0)) continue;
      writeRecord(channel, fractionLine, inField(QUADNAME[j].spaced(), 35), BONDWK.fraction[j]);
    }
  } else if (code.is("QSOL") && !BONDWK.pairs[p].empty()) {
    writeRecord(channel, fractionHeading, "Mole", "pairs", phaseName(p));
    for (const Bond& bond : BONDWK.pairs[p]) {
      if (bond.fraction > 0) writeRecord(channel, fractionLine, pairName(bond), bond.fraction);
    }
  }
}

// ---- Compositions in the system components

/// The mixtures whose compositions go into the common table, with their fractions, in the order met.
struct CompositionTable {
  List<int, maxMixtures> phases;
  Array<PerComponent<double>, maxMixtures> fractions;
};

/// Whether the phase's constituents are the system components themselves, so that its composition
/// says nothing that its mole fractions do not: every coefficient 0 or 1, one component to each
/// constituent, and as many independent ones as the phase has constituents in use.
bool isMadeOfComponents(int p) {
  const Range all = PHRANGE[p].all();
  const auto zeroOrOne = [](double a) { return a == 0 || a == 1; };
  if (!allOf(all,
             [&](int j) { return allOf(components(), [&](int c) { return zeroOrOne(STOICHD[j][c]); }); })) {
    return false;
  }
  Matrix<double, maxConstituents, maxComponents> coefficients{};
  for (const int j : all) {
    for (const int c : components()) coefficients[j - PHRANGE[p].offset()][c] = STOICHD[j][c];
  }
  if (GAUSRANK(coefficients, all.size(), NEL) != NSLPH(p)) return false;
  return allOf(all,
               [](int j) { return countOf(components(), [j](int c) { return STOICHD[j][c] != 0; }) == 1; });
}

/// The phase's fractions of the components, by mass when amounts are masses; a SUBS phase has a block of
/// its own instead of a column in the common table.
void gatherComposition(int channel, int p, CompositionTable& table) {
  const PerComponent<double>& x = PHRES[p].composition;
  if (allOf(components(), [&](int c) { return !isFraction(x[c]); }) || isMadeOfComponents(p)) return;
  PerComponent<double> w{};
  for (const int c : components()) w[c] = AMTFAC[nameOfComponent(c)] * x[c];
  if (amountsAreMasses()) ARRDIV(components(), w, ARRSUM(components(), w));
  if (MODELCD[p].is("SUBS")) {
    writeRecord(channel, fractionHeading, fractionKind(), "system components", phaseName(p));
    for (const int c : components()) {
      if (w[c] > 0) writeRecord(channel, componentLine, componentField(c), w[c]);
    }
    return;
  }
  table.phases.add(p);
  table.fractions[table.phases.size()] = w;
}

/// The head of a column: the name behind its blank in 12 columns; a long name of a gap copy keeps its
/// "#k" at the end.
std::string columnHead(int p) {
  const std::string_view name = PHNAME[p].name();
  std::string field = inField(PHNAME[p].spaced(), 12);
  if (name.size() < 12 || name[name.size() - 2] != '#') return field;
  return field.substr(0, 10).append(name.substr(name.size() - 2));
}

void printCompositionTable(int channel, const CompositionTable& table) {
  if (table.phases.empty()) return;
  writeRecord(channel, compositionHeading, std::string{" "}.append(fractionKind()));
  for (int first = 1; first <= table.phases.size(); first += columnsPerTable) {
    if (first > 1) writeRecord(channel, textLine, " ");
    const Range group{first, std::min(first + columnsPerTable - 1, table.phases.size())};
    std::string heads(lineLength, ' ');
    for (const int i : group) {
      const std::string head = formatted(textLine, columnHead(table.phases[i]));
      heads.replace(static_cast<std::size_t>(13 * (i - first + 1) - 1), head.size(), head);
    }
    writeRecord(channel, textLine, heads);
    for (const int c : components()) {
      if (allOf(group, [&](int i) { return table.fractions[i][c] == 0; })) continue;
      List<double, columnsPerTable> row;
      for (const int i : group) row.add(table.fractions[i][c]);
      writeRecord(channel, compositionRow, componentField(c), row);
    }
  }
}

// ---- The system as a whole

void printDensity(int channel) {
  if (condensedDensity == notAvailable) return;
  writeRecord(channel, textLine, " ");
  if (!hasGas() || !(PHAMT[gasPhase] > 0)) {
    writeRecord(channel, densityLine, "=", condensedDensity);
    return;
  }
  const double mass = sumOf(constituents(), [](int j) { return ATMASS[j] * SPAMT[j]; });  // g
  const double withGas = mass * 0.001 / CECTRL.resultVolume;                              // g/cm3 from dm3
  writeRecord(channel, densityLine, "including gaseous phase =", withGas,
              "excluding gaseous phase =", condensedDensity);
}

/// A row of the tables of phase properties: the phase's extensive properties in the caller's units,
/// and its density and elastic properties.
struct PhaseRow {
  std::string name;
  Properties extensive;
  PhaseProperties elastic;
};

PhaseRow phaseRow(int ph) {
  const bool mixture = isMixture(ph);
  const double amount = mixture ? PHAMT[ph] : SPAMT[compoundOfPhase(ph)];  // mol
  const Properties& molar = mixture ? PHMOLAR[ph] : PROPVEC[compoundOfPhase(ph)];
  PhaseRow row{.name = inField(PHNAME[ph].spaced(), 14), .extensive = {}, .elastic = PHPROPS[ph]};
  for (const Property k : allProperties) {
    row.extensive[k] = UFACTOR(k, Direction::toCaller) * CECTRL.RT * amount * molar[k];
  }
  row.elastic.Cv = UFACTOR(Property::Cp, Direction::toCaller) * amount * PHPROPS[ph].Cv;
  return row;
}

/// The phases but the gas that have a density: their extensive properties, then their density and
/// elastic properties.
void printPhaseProperties(int channel) {
  if (phases().size() <= 1) return;
  List<PhaseRow, maxPhases> rows;
  for (const int ph : Range{gasPhase + 1, SYSDIM.lastPhase}) {
    if (PHPROPS[ph].density != notAvailable) rows.add(phaseRow(ph));
  }
  if (rows.empty()) return;
  const std::string perDegree{trim(perDegreeField())};
  const std::string energy{UNITCODE.energy->text()};
  writeRecord(channel, propertyHeading, "Cp/" + perDegree, "H/" + energy, "S/" + perDegree, "G/" + energy,
              std::string{"V/"}.append(UNITCODE.volume->text()));
  for (const PhaseRow& row : rows) {
    const Properties& e = row.extensive;
    writeRecord(channel, propertyRow, row.name, e.Cp, e.H, e.S, e.G, e.V);
  }
  writeRecord(channel, propertyHeading, "Dens/g.cm-3", "Thrm exp/K-1", "Bulk mod/bar", "Cv/" + perDegree,
              "Grueneisen");
  for (const PhaseRow& row : rows) {
    const PhaseProperties& e = row.elastic;
    writeRecord(channel, propertyRow, row.name, e.density, e.expansivity, e.bulkModulus, e.Cv, e.grueneisen);
  }
}

// ---- Footnotes

struct MarkCounts {
  int dormant = 0;
  int temperature = 0;
  int composition = 0;
  int both = 0;
};

MarkCounts countMarks(const ListingState& state) {
  MarkCounts counts;
  for (const int j : constituents()) {
    if (isExcluded(j)) continue;
    if (SPCHAR[j] == EntryStatus::dormant) ++counts.dormant;
    const char mark = state.mark[j];
    if (mark == 'T') {
      ++counts.temperature;
    } else if (mark == 'C') {
      ++counts.composition;
    } else if (mark != ' ' && mark != '\0') {
      ++counts.both;
    }
  }
  return counts;
}

/// The footnote on the constituents of one mark whose data are extrapolated, when there are any.
void printExtrapolated(int channel, int count, char mark, std::string_view range, std::string_view plural) {
  if (count < 1) return;
  writeRecord(channel, textLine, " ");
  if (count == 1) {
    writeRecord(channel, oneExtrapolated, std::string_view{&mark, 1});
  } else {
    const Text<80> sentence{"Data on   constituents marked with '", std::string_view{&mark, 1},
                            "' are extrapolated outside their valid"};
    writeRecord(channel, textLine, trimRight(MSGINT(sentence, 9, count)));
  }
  writeRecord(channel, rangeLine, range, plural);
}

void printFootnotes(int channel, const ListingState& state) {
  const MarkCounts counts = countMarks(state);
  if (counts.dormant >= 1) {
    writeRecord(channel, textLine, " ");
    if (counts.dormant == 1) {
      writeRecord(channel, textLine, "1 constituent marked with '!' is dormant");
    } else {
      writeRecord(channel, textLine,
                  trimRight(MSGINT("  constituents marked with '!' are dormant", 1, counts.dormant)));
    }
  }
  printExtrapolated(channel, counts.temperature, 'T', "temperature", " ");
  printExtrapolated(channel, counts.composition, 'C', "composition", " ");
  printExtrapolated(channel, counts.both, 'B', "temperature and composition", "s");
}

// ---- Notes on removed phases

void printRemoval(int channel, int p, std::string_view why) {
  writeRecord(channel, noteLine, Text<120>{PHNAME[p].spaced(), why}.view());
}

}  // namespace

void printPhaseNotes(int channel) {
  if (outsideAqueousRange(CECTRL.T, CECTRL.P)) {
    const std::string_view why =
        CECTRL.P > highestAqueousPressure ? " is deleted above 5000 bar" : " is deleted above 1273.15 K";
    for (const int p : mixturePhases()) {
      if (MODELCD[p].aqueous() && PHDELFLG[p] == Removal::outOfRange) printRemoval(channel, p, why);
    }
  }
  for (const int p : mixturePhases()) {
    if (!madeInASolvent(p) || PHDELFLG[p] != Removal::noSolvent || !isExcluded(PHRANGE[p].first)) continue;
    printRemoval(channel, p, " is deleted when the solvent is not present in the system");
  }
}

void RESAPPX(int channel, const ListingState& state) {
  if (!mixtureConstituents().empty()) {
    CompositionTable table;
    for (const int p : mixturePhases()) {
      if (!isShown(p)) continue;
      const ModelCode code = MODELCD[p];
      if (code.startsWith("QUSL") || (code.startsWith("SUB") && code.letter(4) != 'S')) {
        printSiteFractions(channel, p);
      }
      if (code.magnetic()) {
        printMagnetism(channel, p);
      } else if (code.aqueous()) {
        printAqueousProperties(channel, p);
      }
      printBondFractions(channel, p);
      gatherComposition(channel, p, table);
    }
    printCompositionTable(channel, table);
  }
  printDensity(channel);
  printPhaseProperties(channel);
  if (!mixtureConstituents().empty()) printPhaseNotes(channel);
  printFootnotes(channel, state);
}

}  // namespace phasica
