// The tables of amounts, fractions and activities. Each is gathered from the results, in the caller's
// units and in the order of the listing, and then printed.
#include "results/listings/phase_tables.h"

#include <algorithm>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "equilibrium/model_units.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

bool takesPart(int constituent) { return reportedStatus(constituent) != WorkingStatus::excluded; }

// ---- Marks

bool isAboveItsTemperatureRange(int constituent) {
  const Range intervals = SPECDAT[constituent].intervals;
  return ACTIV[constituent] != 0 && !intervals.empty() && CECTRL.T > INTERVALS[intervals.last].TINTERV;
}

bool isBeyondItsFractionBound(int constituent) {
  const int p = SPPHASE[constituent];
  if (p == gasPhase || !isMixture(p) || !NLFLAG[p] || !PHRANGE[p].unmarked().contains(constituent))
    return false;
  const double bound = NLVAL[constituent].bound;
  return bound > 0 ? XFRAC[constituent] > bound : XFRAC[constituent] < -bound;
}

/// T, C or B where the data are extrapolated in temperature, in composition or in both.
char extrapolationMark(int constituent) {
  if (isBeyondItsFractionBound(constituent)) return isAboveItsTemperatureRange(constituent) ? 'B' : 'C';
  return isAboveItsTemperatureRange(constituent) ? 'T' : ' ';
}

char statusMark(int constituent) {
  if (isEntered(constituent)) return ' ';
  return SPCHAR[constituent] == EntryStatus::dormant ? '!' : '#';
}

std::string labelOf(int constituent) {
  return field(SPNAME[constituent]) + statusMark(constituent) + extrapolationMark(constituent);
}

// ---- Gathering

struct Row {
  int constituent;
  double amount = 0;
  double fraction = 0;    ///< 0 when there is none
  double activity = 0;    ///< in the gas, the fugacity; 0 when there is none
  const char* flag = "";  ///< tells that the activity is only a bound
};

struct MixtureTable {
  int phase;
  double amount;
  std::vector<Row> rows;
};

/// The gas is listed in mol, whatever the amount unit.
double amountFactor(int constituent) { return SPPHASE[constituent] == gasPhase ? 1 : AMTFAC[constituent]; }

Row rowOf(int constituent) {
  const int p = SPPHASE[constituent];
  double a = ACTIV[constituent];
  if (p == gasPhase && a > tiny) a = std::max(inCallerUnit(Dimension::pressure, CECTRL.P) * a, tiny);
  const char* flag = a == notAvailable ? " >" : a > tiny ? "  " : " <";
  if (MODELCD[p].is("IDBS") && a > tiny && a != notAvailable) a /= CECTRL.P;
  const double amount = isMixture(p) && PHAMT[p] <= 0 ? 0 : amountFactor(constituent) * SPAMT[constituent];
  return {.constituent = constituent, .amount = amount, .activity = a, .flag = flag};
}

std::vector<Row> rowsOf(Range constituents) {
  std::vector<Row> rows;
  for (const int s : constituents) rows.push_back(rowOf(s));
  return rows;
}

/// Mole or mass fractions within a run of rows.
void setFractions(std::span<Row> rows) {
  const auto weight = [](const Row& row) { return AMTFAC[row.constituent] * XFRAC[row.constituent]; };
  const double total = sumOf(rows, weight);
  for (Row& row : rows) row.fraction = total != 0 ? weight(row) / total : 0;
}

/// The rows of a SUBS phase are its species, sublattice by sublattice.
void setFractionsPerSublattice(int phase, std::span<Row> rows) {
  for (const int k : sublattices(phase)) {
    const std::size_t count = std::min<std::size_t>(NSLCON[phase][k], rows.size());
    setFractions(rows.first(count));
    rows = rows.subspan(count);
  }
}

/// Moles, or in a mass unit grams, per kilogram of solvent.
void setMolalities(int phase, std::span<Row> rows) {
  const int solvent = PHRANGE[phase].first;
  if (XFRAC[solvent] <= 0) return;
  const double factor =
      AQPHASE[phase].molalityFactor * (amountsAreMasses() ? ATMASS[solvent] / AMTFAC[solvent] : 1);
  for (Row& row : rows) row.fraction = factor * AMTFAC[row.constituent] * XFRAC[row.constituent];
}

template <class Item, class Key>
void sortDescending(std::vector<Item>& items, Key key) {
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return key(a) > key(b); });
}

MixtureTable gasTable() {
  std::vector<Row> rows = rowsOf(PHRANGE[gasPhase].inUse());
  for (Row& row : rows) row.fraction = XFRAC[row.constituent];
  sortDescending(rows, [](const Row& row) { return ACTIV[row.constituent]; });
  return {gasPhase, PHAMT[gasPhase], rows};
}

MixtureTable solutionTable(int phase) {
  std::vector<Row> rows = rowsOf(PHRANGE[phase].inUse());
  const double amount = sumOf(rows, [](const Row& row) { return row.amount; });
  const ModelCode code = MODELCD[phase];
  const bool hasComposition = PHSSUM[phase] > 0;
  if (code.aqueous()) {
    if (hasComposition) setMolalities(phase, rows);
  } else if (code.is("SUBS")) {
    if (hasComposition) setFractionsPerSublattice(phase, rows);
  } else if (amount > 0) {
    for (Row& row : rows) row.fraction = row.amount / amount;
  } else if (hasComposition) {
    setFractions(rows);
  }
  return {phase, amount, rows};
}

std::vector<MixtureTable> mixtureTables() {
  std::vector<MixtureTable> tables;
  for (const int p : mixturePhases()) {
    if (PHWST[p] != WorkingStatus::excluded) tables.push_back(p == gasPhase ? gasTable() : solutionTable(p));
  }
  sortDescending(tables, [](const MixtureTable& table) {
    return std::tuple{table.phase == gasPhase, table.amount, PHSSUM[table.phase]};
  });
  return tables;
}

std::vector<Row> compoundRows() {
  std::vector<Row> rows = rowsOf(compounds());
  std::erase_if(rows, [](const Row& row) { return !takesPart(row.constituent); });
  sortDescending(rows, [](const Row& row) { return std::pair{row.amount, row.activity}; });
  return rows;
}

// ---- Printing

void printMixtureHeader(Printer print, int phase, bool first) {
  const std::string name = field(PHNAME[phase], 22);
  if (!first) return print("' PHASE:' A 1X A 5X A 'ACTIVITY'", name, UNITCODE.amount->field, COLTITLE(phase));
  print("/ 27X 'EQUIL AMOUNT ' 2A", COLTITLE(phase), phase == gasPhase ? "FUGACITY" : "ACTIVITY");
  if (phase == gasPhase) return print("' PHASE:' A 1X ' mol' 27X A", name, UNITCODE.pressure->field);
  print("' PHASE:' A 1X A", name, UNITCODE.amount->field);
}

void printMixtureRow(Printer print, const Row& row, bool phaseIsPresent) {
  const std::string label = labelOf(row.constituent);
  if (row.activity == 0) {
    print("A 1P E11.4 2(5X 'NOT CALCD.')", label, 0);
  } else if (row.fraction > 0) {
    print("A 1P E11.4 4X E11.4 3X A E10.4", label, row.amount, row.fraction, row.flag, row.activity);
  } else if (phaseIsPresent) {
    print("A 1X 'NOT CALCD.' 5X 'NOT CALCD.' 3X A 1P E10.4", label, row.flag, row.activity);
  } else {
    print("A 1P E11.4 5X 'NOT CALCD.' 3X A E10.4", label, 0, row.flag, row.activity);
  }
}

void printMixtureTotal(Printer print, const MixtureTable& table) {
  constexpr Layout threeTotals = "' TOTAL: ' 15X 3(4X 1P E11.4)";
  const ModelCode code = MODELCD[table.phase];
  const double activity = PHSSUM[table.phase];
  if (activity == 0) {
    print(threeTotals, 0, 0, 0);
  } else if (code.aqueous() || code.is("SUBS")) {  // their fractions do not add up to 1
    print("' TOTAL: ' 2(19X 1P E11.4)", table.amount, activity);
  } else {
    print(threeTotals, table.amount, 1, activity);
  }
}

void printCompounds(Printer print, bool first) {
  const std::vector<Row> rows = compoundRows();
  if (first) {
    print("/ 27X 'EQUIL AMOUNT' 20X 'ACTIVITY' / 30X A", UNITCODE.amount->field);
  } else if (!rows.empty()) {
    print("30X A 24X 'ACTIVITY'", UNITCODE.amount->field);
  }
  for (const Row& row : rows) {
    if (row.activity > 0) {
      print("A 1P E11.4 18X A E10.4", labelOf(row.constituent), row.amount, row.flag, row.activity);
    } else {
      print("A 1P E11.4 20X 'NOT CALCD.'", labelOf(row.constituent), 0);
    }
  }
}

int rowsMarked(char mark) {
  int count = 0;
  for (const int p : phaseGroups()) {
    count += countOf(PHRANGE[p].inUse(), [mark](int s) {
      return takesPart(s) && (statusMark(s) == mark || extrapolationMark(s) == mark);
    });
  }
  return count;
}

void printExtrapolationFootnote(Printer print, char mark, std::string_view range) {
  const int count = rowsMarked(mark);
  if (count == 0) return;
  print(R"(' ' / ' Data on ' 3A " marked with '" A "' are extrapolated outside their valid" / 1X A)",
        std::to_string(count), " constituent", count > 1 ? "s" : "", mark, range);
}

}  // namespace

void printPhaseTables(Printer print) {
  bool first = true;
  for (const MixtureTable& table : mixtureTables()) {
    printMixtureHeader(print, table.phase, std::exchange(first, false));
    for (const Row& row : table.rows) {
      if (takesPart(row.constituent)) printMixtureRow(print, row, table.amount > 0);
    }
    printMixtureTotal(print, table);
  }
  printCompounds(print, first);
}

void printFootnotes(Printer print) {
  if (const int dormant = rowsMarked('!'); dormant > 0) {
    print("' ' / 1X 2A", std::to_string(dormant),
          dormant == 1 ? " constituent marked with '!' is dormant"
                       : " constituents marked with '!' are dormant");
  }
  printExtrapolationFootnote(print, 'T', "temperature range ");
  printExtrapolationFootnote(print, 'C', "composition range ");
  printExtrapolationFootnote(print, 'B', "temperature and composition ranges");
}

}  // namespace phasica
