// The phase records of a data-file. A mixture gives its name, its model code and the header that its
// model needs; every phase group then gives its constituents, and a mixture its model sections.
//
// A constituent gives its name line, then its type code, its number of intervals and its formula (an
// unmarked constituent of an aqueous phase its charge before the formula), its intervals, and what its
// type code and its phase's model ask for: critical data in a virial gas, HKF parameters, its volume,
// its magnetic data and the record of its model. A constituent marked +, - or ? stands apart from the
// constituents that the model mixes, and gives in place of the model's record A and B of a term
// A/T + B of G/RT, on the base-10 scale.
#include "data/phase_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "base/numeric.h"
#include "data/derived_data.h"
#include "data/intervals.h"
#include "data/section_layout.h"
#include "data/sections.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The reader's line buffer: a line of the ASCII form, of which 78 columns count.
constexpr int lineWidth = 78;
using Line = std::array<char, lineWidth>;

// The widths of the texts in the binary forms.
constexpr int phaseNameWidth = 25;
constexpr int modelCodeWidth = 6;
constexpr int constituentNameWidth = 26;  ///< also the name field of a line that gives a fraction bound

/// The columns of a constituent line that give its fraction bound, after the name field.
constexpr int boundWidth = 12;

/// QUAS and QSOL give coordination numbers as multiples of this; a value within `coordinationTolerance`
/// of one of the first ten is taken as that multiple.
constexpr double coordinationUnit = 0.344360937770434;
constexpr double coordinationTolerance = 1e-4;

std::string_view firstColumns(const Line& line, int count) {
  return {line.data(), static_cast<std::size_t>(count)};
}

/// A name line into the buffer: the whole line, or a text of `width` characters in the binary forms.
bool readNameLine(DataFile& file, int width, Line& line) {
  return readTextLine(file, line, static_cast<std::size_t>(width));
}

/// The name that begins at the first non-blank column: at most 24 characters.
Name nameIn(std::string_view text) { return Name{trimLeft(text)}; }

bool isFinite(double value) { return std::isfinite(value); }

/// MAGPOLY from MAGSTRF, when the structure factor gives finite constants.
bool setMagneticConstants(int constituent) {
  if (MAGSTRF[constituent] == 0) return false;
  MAGCONST(constituent);
  return allOf(MAGPOLY[constituent], isFinite);
}

/// The phase group being read.
struct Group {
  int p;
  int marked = 0;             ///< constituents marked +, - or ? so far
  int quadrupletRecords = 0;  ///< SUBG: the records of coordination numbers behind the sublattices

  ModelCode code() const { return MODELCD[p]; }
  PhaseRange& range() const { return PHRANGE[p]; }
};

/// What the reader keeps across the groups.
struct Reading {
  DataFile& file;
  PerConstituent<HeatCapacityForm>& given;
  int extendedVolumes = 0;  ///< volume records of the extended form read so far
};

// ---- The records of a mixture

/// A phase name may be given up to three times, for the copies that a miscibility gap can fill.
constexpr int mostCopies = 3;

bool readPhaseName(DataFile& file, int p) {
  Line line;
  if (!readNameLine(file, phaseNameWidth, line)) return false;
  PHNAME[p] = nameIn(firstColumns(line, lineWidth));
  return countOf(Range{SYSDIM.firstPhase, p - 1}, [p](int q) { return PHNAME[q] == PHNAME[p]; }) < mostCopies;
}

/// The binary defect model works on a phase of at least three constituents: the two that mix and the
/// defect.
constexpr int defectModelConstituents = 3;

bool readModelCode(DataFile& file, int p) {
  Line line;
  if (!readNameLine(file, modelCodeWidth, line)) return false;
  const ModelCode code{trimLeft(firstColumns(line, lineWidth)).substr(0, 5)};
  setModel(p, code);
  if (!modelCodeIsReadable(p)) return false;
  return !code.is("BDEF") || NCONST(p) >= defectModelConstituents;
}

/// What the model of a mixture gives before its constituents. SUBS and SUBG also say how many of the
/// phase's constituents have records: the others are generated.
bool readModelHeader(DataFile& file, Group& group) {
  const int p = group.p;
  const ModelCode code = group.code();
  int inUse = NCONST(p);
  if (layout::givesConstituentsInUse(code)) {
    int32_t unused = 0;
    if (!file.records.record(unused, inUse)) return false;
  } else if (layout::givesPartnerName(code)) {
    Line line;
    if (!readNameLine(file, phaseNameWidth, line)) return false;
    SUBOPNM[p] = nameIn(firstColumns(line, lineWidth));
  }
  if (layout::givesHeaderReal(code)) {
    if (!file.records.record(HDRREAL[p])) return false;
    if (layout::givesQuadrupletCount(code)) {
      // zeta, the ratio of bonds to quadruplets, divides the pair terms of the model.
      if (HDRREAL[p] == 0 || !std::isfinite(HDRREAL[p])) return false;
      if (!file.records.record(inUse, group.quadrupletRecords)) return false;
      if (group.quadrupletRecords < 0 || group.quadrupletRecords > maxConstituents) return false;
    }
  } else if (layout::givesDefectHeader(code)) {
    DefectHeader& header = BDEFHDR[p];
    if (!file.records.record(header.scale, header.siteFactor, header.idealFraction)) return false;
  }
  if (layout::givesMagneticFactors(code)) {
    // The two factors of the phase, kept at its first constituent.
    const int first = group.range().first;
    if (!file.records.record(MAGAFM[first], MAGSTRF[first]) || !setMagneticConstants(first)) return false;
  }
  if (inUse < 1 || inUse > NCONST(p)) return false;
  group.range().lastInUse = group.range().offset() + inUse;
  return true;
}

// ---- The records of a constituent

/// The fraction bound in the columns behind the name field: two fields of 12 columns, a blank one
/// being 0. A line whose fields do not read as numbers gives none: only its name counts.
FractionBound fractionBoundIn(const Line& line) {
  const auto field = [&](int k) {
    const int column = constituentNameWidth + (k - 1) * boundWidth;
    const std::string_view text{line.data() + column, boundWidth};
    return trim(text).empty() ? std::optional{0.0} : readReal(trim(text));
  };
  const auto bound = field(1);
  const auto energy = field(2);
  if (!bound || !energy) return {};
  return {*bound, *energy};
}

/// The markers that set a constituent apart from its phase's model.
bool separates(char marker) { return marker == '+' || marker == '-' || marker == '?'; }

/// The name line. A marker +, -, ?, ! or # stands in column 26 before a blank column 27.
bool readConstituentName(Reading& reading, Group& group, int s) {
  DataFile& file = reading.file;
  Line line;
  const bool onlyName = layout::givesOnlyNames(group.p);
  if (onlyName || file.DFASCII) {
    if (!readNameLine(file, constituentNameWidth, line)) return false;
    if (!onlyName) NLVAL[s] = fractionBoundIn(line);
  } else {
    line.fill(' ');
    const auto name = std::span{line}.first(constituentNameWidth);
    if (!file.records.record(name, NLVAL[s].bound, NLVAL[s].energy)) return false;
  }
  char& marker = line[constituentNameWidth - 1];
  const bool marked =
      std::string_view{"+-?!#"}.find(marker) != std::string_view::npos && line[constituentNameWidth] == ' ';
  SPMARK[s] = marked ? std::exchange(marker, ' ') : ' ';
  SPNAME[s] = nameIn(firstColumns(line, onlyName ? lineWidth : constituentNameWidth));
  SPFLAG[s] = !separates(SPMARK[s]);
  if (!isMixture(group.p)) {
    PHNAME[phaseOfCompound(s)] = SPNAME[s];
  } else if (SPFLAG[s] && group.marked > 0) {
    return false;  // a mixture lists its marked constituents last
  }
  if (!SPFLAG[s]) ++group.marked;
  return true;
}

/// The type code, the number of intervals and the formula, with the capacities that they touch.
bool readStoichiometry(Reading& reading, const Group& group, int s) {
  RecordSource& records = reading.file.records;
  int32_t type = 0;
  int32_t count = 0;
  records.begin();
  records >> type >> count;
  if (layout::givesCharge(group.p, s)) records >> CHARGE[s];
  for (const int c : components()) records >> STOICHD[s][c];
  if (!records.end()) return false;

  USEDDIMS.intervalsPerConstituent = std::max(USEDDIMS.intervalsPerConstituent, count);
  USEDDIMS.intervals = static_cast<int>(std::min<int64_t>(INTERVALS.size() + int64_t{count}, INT32_MAX));
  const TypeCode code{type};
  if (code.volumeClass() == VolumeClass::extended) USEDDIMS.extendedVolumes = reading.extendedVolumes + 1;
  if (USEDDIMS.extendedVolumes > maxConstituents || count > maxIntervalsPerConstituent ||
      USEDDIMS.intervals > maxIntervals) {
    return false;
  }
  if (count < 1 || type < 1 || type > TypeCode::highest) return false;
  SPECDAT[s] = {.intervals = {INTERVALS.size() + 1, INTERVALS.size() + count}, .type = code};
  for (int i = 0; i < count; ++i) INTERVALS.add({});
  return true;
}

bool readHkfParameters(RecordSource& records, int s) {
  HkfParameters& hkf = HKFDAT[s];
  return records.record(hkf.a[1], hkf.a[2], hkf.a[3], hkf.a[4], hkf.c1, hkf.c2, hkf.omega);
}

bool readVolume(Reading& reading, int s) {
  RecordSource& records = reading.file.records;
  switch (SPECDAT[s].type.volumeClass()) {
    case VolumeClass::none: VOL0[s] = 0; return true;
    case VolumeClass::constant: return records.record(VOL0[s]);
    case VolumeClass::extended: break;
  }
  reading.extendedVolumes = USEDDIMS.extendedVolumes;
  records.begin();
  records >> VOL0[s];
  for (double& a : VOLX[s]) records >> a;
  return records.end();
}

/// An unmarked constituent of a magnetic mixture shares the factors of the phase's header.
bool readMagneticData(RecordSource& records, const Group& group, int s) {
  if (!SPECDAT[s].type.magnetic()) return true;
  MagneticPair& pair = SPMAG[s];
  if (!layout::givesOwnMagneticFactors(group.p, s)) return records.record(pair.Tc, pair.beta);
  return records.record(pair.Tc, pair.beta, MAGAFM[s], MAGSTRF[s]) && setMagneticConstants(s);
}

double snappedCoordination(double z) {
  if (z <= 0) return z;
  for (int k = 1; k <= 10; ++k) {
    if (std::abs(z - k * coordinationUnit) < coordinationTolerance) return k * coordinationUnit;
  }
  return z;
}

/// The Q codes: a coordination number and a group; a second pair of them for QGTS and for a negative
/// first number; for QGTS also the two species of the pair that the constituent is.
bool readCoordination(RecordSource& records, const Group& group, int s) {
  const ModelCode code = group.code();
  double z = 0;
  if (!records.record(z, SLIDX[s][1])) return false;
  QCOORD[s] = {z, 1.0};  // the second number is 1 unless a record gives it
  SPWEIGHT[s] = code.is("QUAS") || code.is("QSOL") ? snappedCoordination(z) : z;
  if (layout::givesSecondCoordination(code, z) && !records.record(QCOORD[s][2], SLIDX[s][2])) return false;
  if (!layout::givesPairSpecies(code)) return true;
  if (!records.record(SLSPEC[s][1], SLSPEC[s][2])) return false;
  const int species = NCONST(group.p);  // species tables have a column per constituent of the phase
  return 0 <= SLSPEC[s][1] && SLSPEC[s][1] <= species && 0 <= SLSPEC[s][2] && SLSPEC[s][2] <= species;
}

bool readModelRecord(RecordSource& records, const Group& group, int s) {
  switch (layout::modelRecordOf(group.p, s)) {
    case layout::ModelRecord::gibbsAdjustment: {
      GibbsAdjustment adjustment{.constituent = s, .A = 0, .B = 0};
      if (!records.record(adjustment.A, adjustment.B)) return false;
      adjustment.A *= ln10;
      adjustment.B *= ln10;
      GADJ.add(adjustment);
      return isFinite(adjustment.A) && isFinite(adjustment.B);
    }
    case layout::ModelRecord::siteCoefficients: return records.record(SLCOEF[s][1], SLCOEF[s][2]);
    case layout::ModelRecord::cell:
      return records.record(SLCOEF[s][1], SLIDX[s][1], SLCOEF[s][2], SLIDX[s][2]);
    case layout::ModelRecord::quadrupletPair:
      return records.record(SLCOEF[s][1], SLCOEF[s][2], SUBGVAL[s][1], SUBGVAL[s][2], SUBGVAL[s][3]);
    case layout::ModelRecord::coordination: return readCoordination(records, group, s);
    case layout::ModelRecord::none: break;
  }
  return true;
}

bool readConstituent(Reading& reading, Group& group, int s) {
  RecordSource& records = reading.file.records;
  if (!readConstituentName(reading, group, s) || !readStoichiometry(reading, group, s) ||
      !RDGEQ(reading.file, s, reading.given[s])) {
    return false;
  }
  if (group.p == gasPhase) {
    if (!layout::isVirialGas(group.code())) return true;
    CriticalData& critical = VIRDAT[s];
    return records.record(critical.Tc, critical.Pc, critical.Vc, critical.acentric);
  }
  if (SPFLAG[s] && layout::givesHkfData(group.code()) && !readHkfParameters(records, s)) return false;
  return readVolume(reading, s) && readMagneticData(records, group, s) && readModelRecord(records, group, s);
}

/// QUAS: the constituents that follow the pure ones are their pairs, which have no records. They are
/// found where the unmarked ones read so far, N, leave N (N - 1) / 2 constituents.
bool endAtPairs(Group& group, int s) {
  PhaseRange& range = group.range();
  range.lastUnmarked = s - group.marked;
  const int n = range.lastUnmarked - range.offset();
  if (s + n * (n - 1) / 2 != range.lastInUse) return true;
  range.lastInUse = s;
  return n <= maxCells;
}

/// Every mixture has an unmarked constituent, and its constituents in use lie within it. In a SUBS
/// phase they are the species, which every generated constituent combines.
bool rangeHolds(const Group& group) {
  const PhaseRange& range = group.range();
  return range.first <= range.lastUnmarked && range.lastUnmarked <= range.last &&
         range.first <= range.lastInUse && range.lastInUse <= range.last;
}

bool readConstituents(Reading& reading, Group& group) {
  PhaseRange& range = group.range();
  const bool mixture = isMixture(group.p);
  const bool pairs = mixture && group.code().is("QUAS");
  for (int s = range.first; s <= range.lastInUse; ++s) {
    if (!readConstituent(reading, group, s)) return false;
    if (pairs && !endAtPairs(group, s)) return false;
  }
  if (!pairs) range.lastUnmarked = range.lastInUse - group.marked;
  if (mixture && group.code().is("SUBS")) range.lastUnmarked = range.last;
  return !mixture || rangeHolds(group);
}

// ---- The model sections of a mixture

/// Until its sections say otherwise, a mixture has one sublattice, which holds its constituents in use,
/// each of valence 1.
void setOneSublattice(const Group& group) {
  const int p = group.p;
  const PhaseRange& range = group.range();
  NSUBL[p] = 1;
  NSLCON[p][1] = NSLPH(p);
  VACIDX[p] = 0;
  SITEFAC[p] = 1;
  SITENUM[p][1] = 1;
  for (const int i : upTo(NSLPH(p))) VALENCE[p][1][i] = VALENCE[p][2][i] = 1;
  if (group.code().startsWith("QGTS")) return;  // its constituents have given their species
  for (const int s : range.all()) SLSPEC[s][1] = s - range.offset();
}

bool readQuadrupletRecords(DataFile& file, const Group& group) {
  for (int q = 1; q <= group.quadrupletRecords; ++q) {
    QuadrupletRecord record{};
    file.records.begin();
    for (int& species : record.QRECSP) file.records >> species;
    for (double& z : record.QRECZ) file.records >> z;
    if (!file.records.end()) return false;
    QUADRECS[group.p].add(record);
  }
  return true;
}

/// The one excess section of the phase, by its model.
bool readExcessTerms(DataFile& file, int p, int& m) {
  switch (layout::excessSectionOf(p)) {
    case layout::ExcessSection::series:
    case layout::ExcessSection::equivalentFractions: return RDSLXS(file, p, m);
    case layout::ExcessSection::cell: return RDGAYE(file, p, m);
    case layout::ExcessSection::quadruplet: return RDSUBG(file, p, m);
    case layout::ExcessSection::pair: return RDQUAS(file, p, m);
    case layout::ExcessSection::aqueous: return RDAQSPEC(file, p, m);
    case layout::ExcessSection::polynomial: break;
  }
  return RDXSPOLY(file, p, m);
}

bool readModelSections(Reading& reading, const Group& group) {
  DataFile& file = reading.file;
  const int p = group.p;
  const ModelCode code = group.code();
  if (!layout::hasModelSections(p)) return true;
  for (const int s : group.range().generated()) SPFLAG[s] = true;
  if (layout::hasSublatticeSection(code)) {
    if (!RDSUBL(file, p)) return false;
    if (layout::hasQuadrupletRecords(code) && !readQuadrupletRecords(file, group)) return false;
  }
  if (!layout::hasExcessTerms(p)) return true;
  if (layout::hasMagneticTerms(p)) {
    int m = 1;
    if (!RDMAGX(file, p, m)) return false;
    USEDDIMS.magneticTerms = std::max(USEDDIMS.magneticTerms, m);
  }
  int m = 1;
  if (!readExcessTerms(file, p, m) || !upTo(maxExcessSlots).contains(m)) return false;
  // A list that ends in -t is followed by t records of ternary extrapolation.
  if (XSTERMS[p][m].XSTYPE < 0 && !RDTERN(file, p)) return false;
  USEDDIMS.excessTerms = std::max(USEDDIMS.excessTerms, m);
  return true;
}

bool readGroup(Reading& reading, int p) {
  Group group{.p = p};
  const bool mixture = isMixture(p);
  if (mixture && !(readPhaseName(reading.file, p) && readModelCode(reading.file, p) &&
                   readModelHeader(reading.file, group))) {
    return false;
  }
  if (!readConstituents(reading, group)) return false;
  if (!mixture) return true;
  setOneSublattice(group);
  return readModelSections(reading, group);
}

}  // namespace

bool RDPHASES(DataFile& file, PerConstituent<HeatCapacityForm>& given) {
  Reading reading{.file = file, .given = given};
  for (int p = SYSDIM.firstPhase; p <= NSOL + 1; ++p) {
    if (!readGroup(reading, p)) return false;
  }
  return true;
}

}  // namespace phasica
