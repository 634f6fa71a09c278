// The equilibrium listing: the conditions of the last calculation, what came in, a table for each mixture
// with the amount, fraction and activity of its constituents, the compounds, and the boxes of extensive
// properties, followed by the appendix. What the tables show is gathered first into a ListingState of
// the listing's own, with its own sort keys and orders: the results are only read, so that a listed
// calculation leaves TQGETR exactly what an unlisted one does.
#include "results/listing.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/formatter.h"
#include "base/numeric.h"
#include "base/sort.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The columns of a line that a listing assembles before it writes it.
constexpr int lineWidth = 78;
constexpr int labelWidth = 27;  ///< of a row's label: a name, the entry status and the mark
constexpr int boxTitleWidth = 67;

/// The text left-aligned in `width` columns: cut, or filled with blanks.
std::string inField(std::string_view text, int width) {
  std::string field{text.substr(0, static_cast<std::size_t>(width))};
  field.resize(static_cast<std::size_t>(width), ' ');
  return field;
}

/// A stored name as the tables place it: behind one blank, in `width` columns.
std::string nameField(std::string_view name, int width) { return inField(" " + std::string{name}, width); }

char statusCharacter(int j) {
  switch (SPCHAR[j]) {
    case EntryStatus::entered: return ' ';
    case EntryStatus::dormant: return '!';
    case EntryStatus::eliminated: return '#';
  }
  return ' ';
}

/// A constituent's row label: its name, its entry status and its mark.
std::string rowLabel(int j, const ListingState& state) {
  return nameField(SPNAME[j].name(), labelWidth - 2) + statusCharacter(j) + state.mark[j];
}

bool takesPart(int j) { return SPWST[j] != WorkingStatus::excluded; }

/// A target variable is starred, but not the variable of a phase mapping at its two ends.
bool isTargetVariable(Variable variable) {
  return CECTRL.target.variable == variable && CECTRL.target.goal != Goal::mappingEnds;
}

double toCaller(Dimension dimension) { return UFACTOR(dimension, Direction::toCaller); }

// ---- Preparing the columns

/// The gas: its fugacities in the caller's pressure unit, and its constituents by falling fugacity.
void prepareGas(ListingState& state) {
  if (!hasGas() || PHRANGE[gasPhase].inUse().empty() || PHWST[gasPhase] == WorkingStatus::excluded) return;
  const double f = CECTRL.P * toCaller(Dimension::pressure);
  const Range gas = PHRANGE[gasPhase].inUse();
  PerName<double> keys{};
  for (const int j : gas) {
    if (ACTIV[j] > tiny) state.activity[j] = std::max(f * ACTIV[j], tiny);
    state.fraction[j] = XFRAC[j];
    state.amount[j] = SPAMT[j];
    keys[j] = state.activity[j];
  }
  state.phaseAmount[gasPhase] = PHAMT[gasPhase];
  SORTDESC(gas, keys, state.constituentOrder, SortStart::numbered);
}

/// Above the upper limit of its last temperature interval a constituent's data are extrapolated.
bool extrapolatedInTemperature(int j) {
  if (!constituents().contains(j) || SPECDAT[j].intervals.empty()) return false;
  return CECTRL.T > INTERVALS[SPECDAT[j].intervals.last].TINTERV;
}

/// The mark of extrapolated data, and the flag of an activity at a clamp. The activities of the fluid model
/// are listed over the pressure in bar.
void markAndFlag(ListingState& state) {
  for (const int g : phaseGroups()) {
    const bool fugacities = MODELCD[g].is("IDBS");
    for (const int j : PHRANGE[g].inUse()) {
      if (!takesPart(j)) continue;
      const double a = state.activity[j];
      state.mark[j] = a != 0 && extrapolatedInTemperature(j) ? 'T' : ' ';
      if (a == 0) continue;
      if (a == notAvailable) {
        state.activityFlag[j] = " >";
      } else if (a > tiny) {
        state.activityFlag[j] = "  ";
        if (fugacities) state.activity[j] = a / CECTRL.P;
      } else {
        state.activityFlag[j] = " <";
      }
    }
  }
}

/// A fraction bound of the model that the composition passes: positive, an upper bound of the mole
/// fraction; negative, minus a lower one.
bool outsideBound(int j) {
  const double b = NLVAL[j].bound;
  return XFRAC[j] > b && (b > 0 || XFRAC[j] < -b);
}

/// Divides the fractions of the constituents in `range` by their sum.
void normalise(Range range, PerName<double>& fraction) {
  const double sum = sumOf(range, [&](int j) { return fraction[j]; });
  if (!(sum > 0)) return;
  for (const int j : range) fraction[j] /= sum;
}

/// The amounts of a solution phase in the caller's unit, and its fraction column: of the amounts of a
/// present phase; of its composition as the stability test left it otherwise, per sublattice in a SUBS
/// phase; molalities, or grams per kilogram of solvent, in an aqueous phase. A phase without either keeps
/// the column at 0.
void prepareSolution(int p, ListingState& state) {
  const PhaseRange& range = PHRANGE[p];
  const Range constituents = range.inUse();
  const ModelCode code = MODELCD[p];
  if (NLFLAG[p]) {
    for (const int j : range.unmarked()) {
      if (outsideBound(j)) state.mark[j] = state.mark[j] == ' ' ? 'C' : 'B';
    }
  }
  if (PHAMT[p] > 0) {
    for (const int j : constituents) state.amount[j] = AMTFAC[j] * SPAMT[j];
    state.phaseAmount[p] = sumOf(constituents, [&](int j) { return state.amount[j]; });
  }
  if (!code.aqueous()) {
    if (PHAMT[p] > 0 && !code.is("SUBS")) {
      for (const int j : constituents) state.fraction[j] = state.amount[j] / state.phaseAmount[p];
    } else if (PHSSUM[p] > 0) {
      for (const int j : constituents) state.fraction[j] = AMTFAC[j] * XFRAC[j];
      if (code.is("SUBS")) {
        int first = range.first;
        for (const int s : sublattices(p)) {
          const Range sublattice{first, std::min(first + NSLCON[p][s] - 1, constituents.last)};
          normalise(sublattice, state.fraction);
          first = sublattice.last + 1;
        }
      } else {
        normalise(constituents, state.fraction);
      }
    }
  } else if (PHSSUM[p] > 0 && XFRAC[range.first] > 0) {
    const int solvent = range.first;
    double m = AQPHASE[p].molalityFactor;
    if (amountsAreMasses()) m *= ATMASS[solvent] / AMTFAC[solvent];
    for (const int j : constituents) state.fraction[j] = m * AMTFAC[j] * XFRAC[j];
  }
}

/// The compounds by falling amount, and among equal amounts by falling activity.
void prepareCompounds(ListingState& state) {
  const Range all = compounds();
  if (all.empty()) return;
  PerName<double> keys{};
  for (const int j : all) {
    state.amount[j] = AMTFAC[j] * SPAMT[j];
    keys[j] = state.activity[j];
  }
  SORTDESC(all, keys, state.constituentOrder, SortStart::numbered);
  rekey(all, keys, state.constituentOrder, [&](int j) { return state.amount[j]; });
  SORTDESC(all, keys, state.constituentOrder, SortStart::asTheyAre);
}

/// The gas first, then the mixtures by falling amount, and among equal amounts by falling stability sum.
void orderPhases(ListingState& state) {
  const Range mixtures = mixturePhases();
  PerMixture<double> keys{};
  for (const int p : mixtures) keys[p] = p == gasPhase ? notAvailable : PHSSUM[p];
  SORTDESC(mixtures, keys, state.phaseOrder, SortStart::numbered);
  rekey({2, NSOL}, keys, state.phaseOrder, [&](int p) { return state.phaseAmount[p]; });
  SORTDESC(mixtures, keys, state.phaseOrder, SortStart::asTheyAre);
}

/// Writes the lines of the conditions and gathers the columns, marks, flags and orders of the tables.
ListingState RESHEAD(int channel) {
  LISTT(channel);
  LISTP(channel);
  LISTV(channel);
  ListingState state{};
  state.mark.fill(' ');
  state.activityFlag.fill("  ");
  state.activity = ACTIV;
  for (const int i : allNames()) state.constituentOrder[i] = i;
  prepareGas(state);
  markAndFlag(state);
  for (const int p : Range{gasPhase + 1, NSOL}) {
    if (PHWST[p] != WorkingStatus::excluded) prepareSolution(p, state);
  }
  prepareCompounds(state);
  if (!mixtureConstituents().empty()) orderPhases(state);
  return state;
}

// ---- What came in

/// The label of an incoming constituent: its name and phase, in 26 columns for a plain amount; starred,
/// in 25, for a potential, an activity or an amount that a target varies.
std::string STRMLBL(int j, int width) {
  const std::string longName{SPNAME51(j).name()};
  const std::string name{SPNAME[j].name()};
  const std::string phase{PHNAME[phaseOf(j)].name()};
  const int longLength = 1 + static_cast<int>(longName.size());  // with the flag column before it
  const int length = 1 + static_cast<int>(name.size());          // with the blank before it
  std::string label;
  if (width == 26) {
    if (longLength <= 26) {
      label = " " + longName;
    } else {
      label =
          inField((" " + name).substr(0, static_cast<std::size_t>(std::min(length, 23))) + "/" + phase, 25) +
          "/";
    }
  } else if (longLength < 26) {
    label = " *" + longName;
  } else {
    label = inField(" *" + name, labelWidth);
    const std::string tail = "/" + phase;
    const auto from = static_cast<std::size_t>(std::min(length, 22) + 1);
    label.replace(from, std::min(tail.size(), label.size() - from), tail.substr(0, label.size() - from));
    label[25] = '/';
    label[26] = ' ';
  }
  return inField(label, labelWidth);
}

void STRMLIST(int channel) {
  const UnitHeadings headings = UNITHDR();
  const bool streams = CECTRL.mode == ConditionMode::streams;
  if (streams) {
    writeRecord(channel, "/ ' STREAM CONSTITUENTS' 7X A",
                std::string{headings.amount} + "  TEMPERATURE/" + std::string{UNITCODE.temperature->text()} +
                    std::string{headings.pressure} + " STREAM");
  } else {
    writeRecord(channel, "/ ' STREAM CONSTITUENTS' 7X A", headings.amount);
  }
  constexpr Layout row = "A 1P E11.4 5X 0P F8.2 6X 1P E11.4 I6";
  for (const int k : INCOND.positions()) {
    const Condition& condition = INCOND[k];
    const int j = condition.name;
    const std::string label = STRMLBL(j, condition.isAmount() && condition.range == 0 ? 26 : 25);
    const double amount = AMTFAC[j] * condition.converted;
    if (streams) {
      writeRecord(channel, row, label, amount, TCONV(CONDTP[k].T, Direction::toCaller),
                  CONDTP[k].P * toCaller(Dimension::pressure), condition.stream);
    } else {
      writeRecord(channel, row, label, amount);
    }
  }
}

// ---- The tables

/// The warning of a result that the minimiser could not settle, or of a mixing-fraction target whose
/// phases all hold a single constituent.
void warn(int channel, const ListingState& state) {
  const Target& target = CECTRL.target;
  const bool singleConstituents =
      target.goal == Goal::formation && target.variable == Variable::mixingFraction && target.phase <= NSOL &&
      !anyOf(mixturePhases(), [&](int p) { return PHSOLE[p] == 0 && state.phaseAmount[p] > 0; });
  // A phase mapping's -2 asks for its next call; only the minimiser's means a result that did not settle.
  const bool unsettled = ENGSTAT == EngineStatus::unstable && !target.mapping();
  if (!singleConstituents && !unsettled) return;
  writeRecord(channel, "/ ' The solution is numerically unstable'");
  if (singleConstituents) {
    writeRecord(channel, "1X A",
                "For correct compositions repeat the calculation with the stream constituent",
                "amounts as input");
  }
}

void listRows(int channel, int p, const ListingState& state) {
  const Range constituents = PHRANGE[p].inUse();
  for (const int position : constituents) {
    const int j = p == gasPhase ? state.constituentOrder[position] : position;
    if (!takesPart(j)) continue;
    const std::string label = rowLabel(j, state);
    const std::string& flag = state.activityFlag[j];
    const double a = state.activity[j];
    if (a == 0) {
      writeRecord(channel, "A 1P E11.4 2(5X 'NOT CALCD.')", label, 0.0);
    } else if (state.fraction[j] > 0) {
      writeRecord(channel, "A 1P E11.4 4X E11.4 3X A E10.4", label, state.amount[j], state.fraction[j], flag,
                  a);
    } else if (state.phaseAmount[p] > 0) {
      writeRecord(channel, "A 1X 'NOT CALCD.' 5X 'NOT CALCD.' 3X A 1P E10.4", label, flag, a);
    } else {
      writeRecord(channel, "A 1P E11.4 5X 'NOT CALCD.' 3X A E10.4", label, 0.0, flag, a);
    }
  }
}

void listTotal(int channel, int p, const ListingState& state) {
  constexpr Layout threeColumns = "' TOTAL: ' 15X 3(4X 1P E11.4)";
  const ModelCode code = MODELCD[p];
  if (PHSSUM[p] == 0) {
    writeRecord(channel, threeColumns, 0.0, 0.0, 0.0);
  } else if (!code.aqueous() && !code.is("SUBS")) {
    writeRecord(channel, threeColumns, state.phaseAmount[p], 1.0, PHSSUM[p]);
  } else {
    writeRecord(channel, "' TOTAL: ' 2(19X 1P E11.4)", state.phaseAmount[p], PHSSUM[p]);
  }
}

/// The table of each mixture in the listing's order; whether any was listed.
bool listMixtures(int channel, const ListingState& state) {
  if (mixtureConstituents().empty()) return false;
  const std::string_view amountUnit = UNITCODE.amount->field;
  bool listed = false;
  for (const int position : mixturePhases()) {
    const int p = state.phaseOrder[position];
    if (PHWST[p] == WorkingStatus::excluded) continue;
    const std::string name = nameField(PHNAME[p].name(), 22);
    const bool gas = p == gasPhase;
    if (!listed) {
      writeRecord(channel, "/ 27X 'EQUIL AMOUNT ' A",
                  std::string{COLTITLE(p)} + (gas ? "FUGACITY" : "ACTIVITY"));
      if (gas) {
        writeRecord(channel, "' PHASE:' A 1X A 27X A", name, " mol", UNITCODE.pressure->field);
      } else {
        writeRecord(channel, "' PHASE:' A 1X A 27X A", name, amountUnit);
      }
    } else {
      writeRecord(channel, "' PHASE:' A 1X A 5X A 'ACTIVITY'", name, amountUnit, COLTITLE(p));
    }
    listed = true;
    listRows(channel, p, state);
    listTotal(channel, p, state);
  }
  return listed;
}

void listCompounds(int channel, const ListingState& state, bool mixturesListed) {
  const std::string_view amountUnit = UNITCODE.amount->field;
  if (!mixturesListed) {
    writeRecord(channel, "/ 27X 'EQUIL AMOUNT' 20X 'ACTIVITY' / 30X A", amountUnit);
  } else if (anyOf(compounds(), takesPart)) {
    writeRecord(channel, "30X A 24X 'ACTIVITY'", amountUnit);
  }
  constexpr Layout row = "A 1P E11.4 18X A E10.4";
  for (const int position : compounds()) {
    const int j = state.constituentOrder[position];
    if (!takesPart(j)) continue;
    if (state.activity[j] > 0) {
      writeRecord(channel, row, rowLabel(j, state), state.amount[j], state.activityFlag[j],
                  state.activity[j]);
    } else {
      writeRecord(channel, row, rowLabel(j, state), 0.0, "  NOT CALCD.");
    }
  }
}

// ---- The extensive properties

void listBox(int channel, std::string_view title, const Properties& values) {
  const Text<7> perDegree = perDegreeField();
  const std::string_view energy = UNITCODE.energy->field;
  writeRecord(channel, "1X 68('*') / A / 4X A 3(9X A) 11X A / 1X 68('*')", inField(title, boxTitleWidth),
              perDegree, energy, perDegree, energy, UNITCODE.volume->field);
  std::array<double, allProperties.size()> row{};
  for (std::size_t i = 0; i < row.size(); ++i) {
    row[i] = UFACTOR(allProperties[i], Direction::toCaller) * values[allProperties[i]];
  }
  writeRecord(channel, "1X 1P E12.5 4(2X E12.5)", row);
}

/// The properties of the phase of a property target, as the EQUIL box shows them.
Properties ofPhase(int p) {
  if (isMixture(p)) return (CECTRL.RT * PHAMT[p]) * PHMOLAR[p];
  const int j = compoundOfPhase(p);
  return (CECTRL.RT * SPAMT[j]) * PROPVEC[j];
}

void listProperties(int channel) {
  if (CECTRL.mode == ConditionMode::streams) {
    // The change from the streams as the caller receives it, a target property at its value: in stream
    // mode that stays the system's also for the target of a phase.
    listBox(channel, "   DELTA_Cp       DELTA_H       DELTA_S       DELTA_G       DELTA_V", EXTPROP.reported);
    writeRecord(channel, "1X A", " ");
  }
  const Target& target = CECTRL.target;
  const bool ofTargetPhase = target.goal == Goal::phaseProperty;
  listBox(channel, "   Cp_EQUIL       H_EQUIL       S_EQUIL       G_EQUIL       V_EQUIL",
          ofTargetPhase ? ofPhase(target.phase) : EXTPROP.equilibrium);
  if (ofTargetPhase) {
    writeRecord(
        channel, "1X A",
        "(THE EXTENSIVE PROPERTIES ARE CALCULATED FOR" + std::string{PHNAME[target.phase].spaced()} + ")");
  }
}

}  // namespace

void RESLIST(int channel) {
  if (channel <= 0) return;  // nothing would be written
  const ListingState state = RESHEAD(channel);
  STRMLIST(channel);
  warn(channel, state);
  const bool mixturesListed = listMixtures(channel, state);
  listCompounds(channel, state, mixturesListed);
  listProperties(channel);
  RESAPPX(channel, state);
}

void LISTT(int channel) {
  const bool target = isTargetVariable(Variable::temperature);
  std::string line = std::string{target ? " *T = " : " T = "}.append(UNITCODE.temperature->text());
  FMTFIX2(line, target ? 6 : 5, TCONV(CECTRL.T, Direction::toCaller));
  writeRecord(channel, "A", trimRight(line));
}

void LISTP(int channel) {
  writeRecord(channel, "A ' =' 1P E12.5 1X A", isTargetVariable(Variable::pressure) ? " *P" : " P",
              CECTRL.P * toCaller(Dimension::pressure), UNITCODE.pressure->text());
}

void LISTV(int channel) {
  // A volume condition is what the equilibrium fills; the volume of the result is left as it is.
  const double V = CECTRL.fixedVolume > 0 ? CECTRL.fixedVolume : CECTRL.resultVolume;
  writeRecord(channel, "A ' =' 1P E12.5 1X A", isTargetVariable(Variable::volume) ? " *V" : " V",
              V * toCaller(Dimension::volume), UNITCODE.volume->text());
}

void FMTFIX2(std::string& line, int column, double x) {
  // The narrowest field F5.2 to F9.2 that leaves a blank before the number.
  static constexpr Layout fields[] = {"F5.2", "F6.2", "F7.2", "F8.2", "F9.2"};
  int width = 5;
  if (x >= 9999.995) {
    width = 9;
  } else if (x >= 999.995 || x < -99.995) {
    width = 8;
  } else if (x >= 99.995 || x < -9.995) {
    width = 7;
  } else if (x >= 9.995 || x < 0) {
    width = 6;
  }
  const auto at = static_cast<std::size_t>(std::clamp(column, 1, lineWidth) - 1);
  line.resize(lineWidth, ' ');
  line.insert(at, formatted(fields[width - 5], x));
  line.resize(lineWidth);
}

}  // namespace phasica
