// Reading a system: the header of the data-file, its phase groups, and what follows from them all.
//
// The header gives the title; the dimensions: NEL, NSOL and the constituent count of each phase group,
// the gas (0: none), each condensed mixture, and all compounds together; the names and molar masses of
// the components; and the terms IA of the Gibbs-energy coefficients and IB of the excess coefficients.
// A load depends on its file alone: once the title is read, the previous system is forgotten, and a
// read that fails after that leaves no system at all.
#include "data/reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/numeric.h"
#include "data/data_file.h"
#include "data/derived_data.h"
#include "data/heat_capacity.h"
#include "data/phase_records.h"
#include "frame/call.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "records/upcalls.h"

namespace phasica {
namespace {

enum class ReadResult {
  loaded,
  noTitle,   ///< nothing has changed
  faulty,    ///< nothing is loaded
  massless,  ///< loaded, but a mass unit of amounts has given way to mol
};

constexpr int titleWidth = 78;
constexpr int componentNameWidth = 25;
constexpr int lineWidth = 78;

/// The heat-capacity forms of the constituents, until the whole file is read.
PerConstituent<HeatCapacityForm> givenForms;

void forgetSystem() {
  clearSystem();
  clearConstituentData();
  clearSolutionData();
}

/// Whatever way a read ends, even by an exception, DFKIND is back to the unformatted form; a read that
/// has begun to overwrite the system and not finished it leaves none.
class ReadScope {
 public:
  ReadScope() = default;
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;
  ~ReadScope() {
    APISTATE.DFKIND = DataFileKind::unformatted;
    if (!overwriting_ || finished_) return;
    forgetSystem();
    APISTATE.APISTAT = LibraryState::started;
  }

  void overwrite() { overwriting_ = true; }
  void finish() { finished_ = true; }

 private:
  bool overwriting_ = false;
  bool finished_ = false;
};

// ---- The header

/// The conditions, streams and target of the previous system mean nothing to the next one, nor do the
/// results of its last equilibrium.
void dropCalculationSetUp() {
  clear(CECTRL.target);
  INCOND.clear();
  STREAMS.clear();
  clearResults();
}

void startNewSystem(const std::array<char, titleWidth>& title) {
  dropCalculationSetUp();
  forgetSystem();
  for (HeatCapacityForm& form : givenForms) form = {};
  DATTITLE = Text<titleWidth>{trimRight({title.data(), title.size()})};
}

/// Lays the phase groups out one after the other from their constituent counts.
bool layOutGroups(const Array<int32_t, maxPhaseGroups>& counts) {
  int last = 0;
  for (int p = 1; p <= NSOL + 1; ++p) {
    // Each condensed mixture has a constituent; the gas and the compounds may have none.
    const bool condensedMixture = p > gasPhase && p <= NSOL;
    if (counts[p] < (condensedMixture ? 1 : 0) || counts[p] > maxConstituents) return false;
    const int first = last + 1;
    last += counts[p];
    PHRANGE[p] = {.first = first, .last = last, .lastInUse = last, .lastUnmarked = last};
  }
  NSPEC = last;
  USEDDIMS.constituents = NSPEC;
  return 1 <= NSPEC && NSPEC <= maxConstituents && NEL + NSPEC <= maxNames;
}

void setDimensions() {
  const int compounds = NCONST(NSOL + 1);
  SYSDIM = {.firstPhase = NCONST(gasPhase) > 0 ? gasPhase : gasPhase + 1,
            .lastPhase = NSOL + compounds,
            .lastGroup = compounds > 0 ? NSOL + 1 : NSOL,
            .firstCompound = PHRANGE[NSOL + 1].first};
  setModel(NSOL + 1, ModelCode{"IDMX"});
  for (const int p : upTo(NSOL + 1)) {
    for (const int s : PHRANGE[p].all()) SPPHASE[s] = p;
  }
  for (const int c : components()) SPPHASE[nameOfComponent(c)] = NSOL + 1;
  // Until its records say otherwise, a constituent has no interval: those generated never have one.
  for (ConstituentData& data : SPECDAT) data.intervals = {1, 0};
}

/// NEL, NSOL and the constituent counts of the phase groups. The binary forms may give NSOL negated:
/// the transparent form does.
bool readDimensions(DataFile& file) {
  int32_t components = 0;
  int32_t mixtures = 0;
  Array<int32_t, maxPhaseGroups> counts{};
  file.records.begin();
  file.records >> components >> mixtures;
  if (!file.DFASCII && mixtures < 0 && mixtures > INT32_MIN) mixtures = -mixtures;
  const int64_t groups = std::clamp<int64_t>(int64_t{mixtures} + 1, 0, maxPhaseGroups);
  for (int p = 1; p <= groups; ++p) file.records >> counts[p];
  if (!file.records.end()) return false;

  USEDDIMS.components = components;
  USEDDIMS.mixtures = mixtures;
  if (components < 1 || components > maxComponents || mixtures < 1 || mixtures > maxMixtures) return false;
  NEL = components;
  NSOL = mixtures;
  if (!layOutGroups(counts)) return false;
  setDimensions();
  return true;
}

/// In the ASCII form the names stand in columns 1-25, 26-50 and 51-75 of one line.
bool readComponentNames(DataFile& file) {
  std::array<char, lineWidth> line;
  const auto name = [&](int c) {
    return std::span{line}.subspan(static_cast<std::size_t>(componentNameWidth) * (c - 1),
                                   componentNameWidth);
  };
  if (file.DFASCII) {
    if (!readTextLine(file, line, line.size())) return false;
  } else {
    line.fill(' ');
    file.records.begin();
    for (const int c : components()) file.records >> name(c);
    if (!file.records.end()) return false;
  }
  for (const int c : components()) {
    SPNAME[nameOfComponent(c)] = Name{trimLeft({name(c).data(), name(c).size()})};
  }
  return true;
}

bool readMolarMasses(RecordSource& records) {
  records.begin();
  for (const int c : components()) records >> ATMASS[nameOfComponent(c)];
  return records.end();
}

/// A count and the codes of as many terms; a negative count gives none.
bool readTerms(RecordSource& records, TermList& terms) {
  int32_t count = 0;
  records.begin();
  records >> count;
  if (count > maxCoefficients) return false;
  for (int k = 1; k <= count; ++k) {
    int32_t code = 0;
    records >> code;
    if (code < 1 || code > termKinds) return false;
    terms.add(static_cast<Term>(code));
  }
  return records.end();
}

/// The sizes that the phase records raise as they go.
void presetSizes() {
  USEDDIMS.excessTerms = 1;
  USEDDIMS.magneticTerms = 1;
  USEDDIMS.sublattices = 0;
  USEDDIMS.speciesPerSublattice = 0;
  USEDDIMS.cells = 0;
  USEDDIMS.intervalsPerConstituent = 0;
  USEDDIMS.intervals = 0;
  USEDDIMS.extendedVolumes = 0;
}

bool readHeader(DataFile& file) {
  if (!readDimensions(file) || !readComponentNames(file) || !readMolarMasses(file.records) ||
      !readTerms(file.records, IA) || !readTerms(file.records, IB)) {
    return false;
  }
  presetSizes();
  return true;
}

// ---- What follows from the whole file: the components

/// The electron of the gas phase is the component named e(GAS) after a gas phase named GAS. It charges
/// the gas constituents that contain it (GASCHARGE).
bool isGasElectron(std::string_view name) {
  return hasGas() && name == Text<maxNameLength + 3>{"e(", PHNAME[gasPhase].name(), ")"}.view();
}

/// EA, the aqueous electron, belongs to the first aqueous phase whose unmarked constituents contain it.
void assignAqueousElectron(int c) {
  const auto holdsIt = [c](int s) { return STOICHD[s][c] != 0; };
  const int phase = firstOf(
      mixturePhases(), [&](int p) { return MODELCD[p].aqueous() && anyOf(PHRANGE[p].unmarked(), holdsIt); });
  if (phase == 0) return;
  AQELEC[phase] = c;
  for (const int s : compounds().descending()) {
    if (!holdsIt(s)) continue;
    AQELSTO = s;  // the last compound that holds it
    break;
  }
}

void findSpecialComponents() {
  for (const int c : components()) {
    const int n = nameOfComponent(c);
    const std::string_view name = SPNAME[n].name();
    if (isGasElectron(name)) {
      GASELEC = c;
      for (const int f : PHRANGE[gasPhase].all()) GASCHARGE(f);
    } else if (name == "EA") {
      assignAqueousElectron(c);
    } else if (name == "H") {
      HCOMP = c;
    }
    SPCHAR[n] = EntryStatus::entered;
    STOICHD[n] = {};
    STOICHD[n][c] = 1;
    STOICH0[n] = STOICHD[n];
    // So high that a component never stays in an equilibrium as a substance.
    GRT[n] = componentGibbsEnergy;
    MURT[n] = componentGibbsEnergy;
  }
}

// ---- The phases

/// The disordered partner of an ordered SUBO phase is the first mixture of the name that the phase
/// gives that has no partner yet, or else the last one of that name. A phase is never its own partner.
void findPartner(int p) {
  int taken = 0;
  for (const int q : mixturePhases()) {
    if (q == p || PHNAME[q] != SUBOPNM[p]) continue;
    if (SUBOPART[q] > 0) {
      taken = q;
      continue;
    }
    SUBOPART[q] = p;
    SUBOPART[p] = q;
    return;
  }
  SUBOPART[p] = taken;
}

void linkPhases() {
  for (const int p : mixturePhases()) {
    PHWST[p] = WorkingStatus::dormant;              // evaluated, until a calculation says otherwise
    PHWORK[p] = {.stoichiometry = 1, .energy = 1};  // SUBI: the vacancy members as the file gives them
    if (MODELCD[p].startsWith("SUBO")) {
      findPartner(p);
      SUBOFLAG = true;
    } else if (MODELCD[p].is("SUBI")) {
      SUBIFLAG = true;
    }
    // The other mixtures of the same name are the copies that a miscibility gap can fill.
    for (const int q : mixturePhases()) {
      if (q != p && PHNAME[q] == PHNAME[p]) GAPCOPY[p].add(q);
    }
  }
}

/// A gap copy ends in # and its number among the phases of its name: LIQUID#1, LIQUID#2. A name of
/// 23 or 24 characters gives up its last ones to the suffix.
void nameGapCopy(int p) {
  if (NGAPCPY(p) == 0) return;
  const std::string_view name = PHNAME[p].name();
  const char number = static_cast<char>('1' + countOf(GAPCOPY[p], [p](int q) { return q < p; }));
  const std::size_t kept = std::min<std::size_t>(std::max<std::size_t>(name.size(), 1), maxNameLength - 2);
  const Text<maxNameLength> copy{Text<maxNameLength>{name}.padTo(1).view().substr(0, kept), "#",
                                 std::string_view{&number, 1}};
  PHNAME[p] = Name{copy.view()};
}

bool isVacancy(const Name& name) {
  const std::string_view text = name.name();
  return text.size() >= 2 && (text[0] == 'V' || text[0] == 'v') && (text[1] == 'A' || text[1] == 'a');
}

/// The vacancy of an ordered phase whose partner or copies need it; else the one sublattice of a model
/// without sublattices holds the constituents in use.
void completeSublattices(int p) {
  const ModelCode code = MODELCD[p];
  const bool colon = PHNAME[p].name().find(':') != std::string_view::npos;
  const bool siteModel = SLKIND[p] == SublatticeKind::perSite || SLKIND[p] == SublatticeKind::perFormula;
  if (siteModel && (SUBOPART[p] > 0 || (NGAPCPY(p) > 0 && colon))) {
    for (const int k : sublattices(p)) {
      for (const int i : speciesOn(p, k)) {
        if (isVacancy(SLNAME[p][k][i])) VACSITE[p] = {k, i};
      }
    }
  } else if (!code.startsWith("QUSL") && !code.startsWith("SUB")) {
    const PhaseRange& range = PHRANGE[p];
    for (const int s : range.inUse()) SLNAME[p][1][s - range.offset()] = SPNAME[s];
  }
}

/// Whether some unmarked constituent has a bound on its fraction: a value other than 0 and 1.
void setFractionBoundFlag(int p) {
  const ModelCode code = MODELCD[p];
  NLFLAG[p] = p > gasPhase && !code.aqueous() && !code.is("IDMX") &&
              anyOf(PHRANGE[p].unmarked(), [](int s) { return NLVAL[s].bound != 0 && NLVAL[s].bound != 1; });
}

/// SUBS: the constituents in use are the species, sublattice after sublattice; they take no amounts.
bool nameSpecies(int p) {
  int s = PHRANGE[p].first;
  for (const int k : sublattices(p)) {
    for (const int i : speciesOn(p, k)) {
      if (s > PHRANGE[p].lastInUse) return false;
      SLNAME[p][k][i] = SPNAME[s];
      SPNOINPUT[s++] = true;
    }
  }
  return true;
}

using PairName = StoredName<34>;

PairName pairName(int i, int j) { return PairName{Text<34>{SPNAME[i].name(), "-", SPNAME[j].name()}.view()}; }

/// QUAS: the pure constituents and, behind those in use, the pairs of every two of them.
void namePairs(int p) {
  const PhaseRange& range = PHRANGE[p];
  for (const int s : range.unmarked()) QUADNAME[s] = pairName(s, s);
  int r = range.lastInUse;
  for (const int i : range.unmarked()) {
    for (int j = i + 1; j <= range.lastUnmarked && r < range.last; ++j) QUADNAME[++r] = pairName(i, j);
  }
}

/// The constituent of a phase whose formula is exactly this one; 0 when there is none.
int constituentWith(Range candidates, const Formula& formula) {
  return firstOf(candidates, [&](int s) {
    return allOf(components(), [&](int c) { return STOICHD[s][c] == formula[c]; });
  });
}

/// H+ of an aqueous phase, and H2 of the gas, where the components H and EA let them be found.
void findHydrogen(int p) {
  if (HCOMP == 0 || AQELEC[p] == 0) return;
  Formula ion{};
  ion[HCOMP] = 1;
  ion[AQELEC[p]] = -1;
  HPLUS[p] = constituentWith(PHRANGE[p].unmarked(), ion);
  Formula gas{};
  gas[HCOMP] = 2;
  H2GAS = constituentWith(PHRANGE[gasPhase].all(), gas);
}

/// What must hold between the statuses of the phase's constituents, and what its model generates.
bool setStatusRule(int p) {
  const ModelCode code = MODELCD[p];
  const PhaseRange& range = PHRANGE[p];
  STCHKIND[p] = StatusRule::none;
  if (code.startsWith("QGTS") || code.startsWith("QUSL") || code.startsWith("SUB") || code.is("QUAS")) {
    STCHKIND[p] = StatusRule::sublatticeBalance;
    if (code.is("SUBS") && !nameSpecies(p)) return false;
    if (code.is("QUAS")) namePairs(p);
    if (code.startsWith("SUBG") || code.is("SUBS") || code.is("QUAS")) {
      for (const int s : range.generated()) {
        SPNAME[s] = {};
        ATMASS[s] = 0;
      }
    }
  } else if (code.is("GAYE") || code.is("QSOL")) {
    if (NSLCON[p][2] >= 3) STCHKIND[p] = StatusRule::sublatticeBalance;
  } else if (code.is("BDEF")) {
    // The defect, the third constituent, starts eliminated and takes no amounts.
    STCHKIND[p] = StatusRule::sublatticeBalance;
    const int defect = range.first + 2;
    SPMARK[defect] = '#';
    SPNOINPUT[defect] = true;
    BDEFW[p] = {0.01, 0.01, 0.01};
  } else if (code.startsWith("WAGN")) {
    STCHKIND[p] = StatusRule::solventFirst;
  } else if (code.aqueous()) {
    STCHKIND[p] = StatusRule::solventFirst;
    findHydrogen(p);
  }
  return true;
}

/// A coefficient written with a few digits of a multiple of 1/30 (1/3, 1/6, 0.2, ...) is taken as that.
double snapped(double x) {
  if (x == std::trunc(x)) return x;
  const double r = std::trunc(30 * x + std::copysign(0.01, x)) / 30;
  return std::abs(r - x) < 0.001 ? r : x;
}

void snapStoichiometry(int p) {
  for (const int s : PHRANGE[p].unmarked()) {
    for (const int c : components()) STOICHD[s][c] = snapped(STOICHD[s][c]);
  }
}

/// In a magnetic mixture every unmarked constituent takes part in the magnetic term, one without data
/// of its own with Tc and beta 0.
void alignMagneticConstituents(int p) {
  if (!MODELCD[p].magnetic()) return;
  for (const int s : PHRANGE[p].unmarked()) {
    TypeCode& type = SPECDAT[s].type;
    if (type.magnetic()) continue;
    type = type.withMagneticData();
    SPMAG[s] = {};
  }
}

/// A term of a model with sublattices spans as many slots as it has coefficient records, a count that
/// its record gives behind its members; any other term spans one.
bool groupExcessTerms(int p) {
  auto& slots = XSTERMS[p];
  for (int m = 1; m <= maxExcessSlots && slots[m].XSTYPE >= 1;) {
    int count = 1;
    if (SLKIND[p] != SublatticeKind::none) {
      const int position = slots[m].order() + 1;
      if (position > maxTermIntegers) return false;
      count = slots[m].XSIDX[position];
    }
    if (count < 1 || m + count > maxExcessSlots) return false;  // the list ends within its slots
    slots[m].XSCOUNT = count;
    m += count;
  }
  return true;
}

bool completePhase(int p) {
  nameGapCopy(p);
  completeSublattices(p);
  setFractionBoundFlag(p);
  if (!setStatusRule(p)) return false;
  snapStoichiometry(p);
  alignMagneticConstituents(p);
  return groupExcessTerms(p);
}

// ---- The constituents

/// Statuses from the markers, formulas per formula unit as read, and molar masses from the components'.
bool completeConstituents() {
  for (const int p : phaseGroups()) {
    for (const int s : PHRANGE[p].all()) SPCHAR[s] = STATCHR(SPMARK[s]);
    for (const int s : PHRANGE[p].inUse()) {
      STOICH0[s] = STOICHD[s];
      ATMASS[s] = sumOf(components(), [s](int c) { return ATMASS[nameOfComponent(c)] * STOICHD[s][c]; });
      if (!std::isfinite(ATMASS[s])) return false;
      EOSFLAG = EOSFLAG || SPECDAT[s].type.brosh();
    }
  }
  return true;
}

bool completeSystem() {
  findSpecialComponents();
  if (!mixtureConstituents().empty()) {
    linkPhases();
    for (const int p : mixturePhases()) {
      if (!completePhase(p)) return false;
    }
  }
  return completeConstituents();
}

/// Reads the header, the phase groups, and derives what follows from them all. What the previous system
/// left is forgotten once the title is read.
ReadResult READDAT(DataFile& file, ReadScope& scope) {
  std::array<char, titleWidth> title;
  title.fill(' ');
  const bool titleRead = file.records.line(title);
  // Behind the header of a transparent file the body has begun: one too short for a title is short.
  if (!titleRead && APISTATE.DFKIND != DataFileKind::transparent) return ReadResult::noTitle;
  scope.overwrite();
  startNewSystem(title);
  if (!titleRead || !readHeader(file) || !RDPHASES(file, givenForms) || !completeGibbsEnergies(givenForms) ||
      !completeSystem()) {
    return ReadResult::faulty;
  }
  PHSTOIC();
  return failed(UNITSET()) ? ReadResult::massless : ReadResult::loaded;
}

RecordForm recordFormOf(DataFileKind kind) {
  switch (kind) {
    case DataFileKind::ascii: return RecordForm::freeFormat;
    case DataFileKind::unformatted: return RecordForm::unformatted;
    case DataFileKind::transparent: break;
  }
  return RecordForm::stream;
}

/// Reads a system in the given form from the channel of the option FILE.
Status readSystem(DataFileKind kind) {
  ReadScope scope;
  APISTATE.DFKIND = kind;
  const int channel = IOUNITS.file;
  // A text of the binary forms stands for a line of the ASCII form, or part of one: one that holds a
  // control character could not be written back as it is.
  DataFile file{.records = RecordSource{channel, recordFormOf(kind), RecordSource::Texts::lines},
                .DFASCII = kind == DataFileKind::ascii};
  const ReadResult result = READDAT(file, scope);
  switch (result) {
    case ReadResult::noTitle: return RAISEERR(PHASICA_CHANNEL_NOT_OPEN);
    case ReadResult::faulty: return RAISEERR(PHASICA_READ_FAILED);
    case ReadResult::loaded:
    case ReadResult::massless: break;
  }
  scope.finish();
  if (kind == DataFileKind::ascii) {
    DFUNIT = channel;
    DFOPENING = openingOf(channel);
  }
  PREVCALC = false;
  APISTATE.APISTAT = LibraryState::loaded;
  return result == ReadResult::loaded ? Status::ok : Status::failed;  // UNITSET has raised error 204
}

}  // namespace

Status readUnformattedBody() {
  APISTATE.RTNAME = "TQRBIN";
  const bool transparent = APISTATE.DFKIND == DataFileKind::transparent;
  return readSystem(transparent ? DataFileKind::transparent : DataFileKind::unformatted);
}

extern "C" {

PHASICA_API void PHASICA_CALL QXTQRFIL(int32_t* ierr) {
  *ierr = apiCall("TQRFIL", Needs::start, [] { return readSystem(DataFileKind::ascii); });
}

PHASICA_API void PHASICA_CALL QXTQRBIN(int32_t* ierr) {
  *ierr = apiCall("TQRBIN", Needs::start, readUnformattedBody);
}

}  // extern "C"
}  // namespace phasica
