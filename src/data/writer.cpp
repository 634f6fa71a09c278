// Writing the loaded system as an ASCII data-file that the reader takes back: the header, then every
// phase group with its constituents and, behind those of a mixture, its model sections. The system is
// written as it stands: in the present system components, with the data as changed since the read.
// What the source file held behind the records that the read consumed follows them unchanged.
//
// Reals are written with 8 significant digits (G14.8) or 6 (G12.6), molar masses with 6 decimals, the
// exponents of extra terms and charges with 2, and each stoichiometric coefficient with the decimals
// that show it best in 6 columns. Data given in the heat-capacity form are written in that form again,
// as converted from the stored Gibbs energy.
#include "data/writer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/channels.h"
#include "base/numeric.h"
#include "data/heat_capacity.h"
#include "data/section_layout.h"
#include "frame/call.h"
#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

using namespace writing;

/// The writer reports its own stream under the channel number that the file-writing routines use.
constexpr int writerChannel = 11;

constexpr Layout dimensions = "(15I5)";
constexpr Layout masses = "(F13.6,12X,F13.6,12X,F13.6)";
constexpr Layout powerTerms = "(I2,3(1X,G14.8,F7.2):/2X,3(1X,G14.8,F7.2))";
constexpr Layout twoCells = "(2(1X,G12.6,I3))";
constexpr Layout boundField = "G12.6";

constexpr int titleWidth = 78;
constexpr int markerColumn = 26;

// ---- The header

void writeHeader(DataFileOutput& out) {
  std::string title{DATTITLE.view()};
  title.resize(titleWidth, ' ');
  out.record(texts, title);
  Items counts;
  counts.add(NEL, NSOL);
  for (const int p : upTo(NSOL + 1)) counts.add(NCONST(p));
  out.record(dimensions, counts);
  Items names;
  Items weights;
  for (const int c : components()) {
    names.add(nameField(SPNAME[nameOfComponent(c)].name()));
    weights.add(ATMASS[nameOfComponent(c)]);
  }
  out.record(texts, names);
  out.record(masses, weights);
  for (const TermList* terms : {&IA, &IB}) {
    Items codes;
    codes.add(terms->size());
    for (const Term term : *terms) codes.add(static_cast<int>(term));
    out.record(integers, codes);
  }
}

// ---- The header of a mixture

/// A gap copy is written under the name that its copies share, without the # and its number.
std::string_view fileNameOfPhase(int p) {
  const std::string_view name = PHNAME[p].name();
  return NGAPCPY(p) > 0 && name.size() >= 2 ? name.substr(0, name.size() - 2) : name;
}

void writeMixtureHeader(DataFileOutput& out, int p) {
  const ModelCode code = MODELCD[p];
  out.record(texts, nameField(fileNameOfPhase(p)));
  out.record(texts, Text<6>{" ", code.text()}.view());
  if (layout::givesConstituentsInUse(code)) {
    out.record(integers, 0, NSLPH(p));
  } else if (layout::givesPartnerName(code)) {
    out.record(texts, nameField(SUBOPNM[p].name()));
  }
  if (layout::givesHeaderReal(code)) {
    out.record(shortReals, HDRREAL[p]);
    if (layout::givesQuadrupletCount(code)) out.record(integers, NSLPH(p), QUADRECS[p].size());
  } else if (layout::givesDefectHeader(code)) {
    const DefectHeader& header = BDEFHDR[p];
    out.record(shortReals, header.scale, header.siteFactor, header.idealFraction);
  }
  if (layout::givesMagneticFactors(code)) {
    const int first = PHRANGE[p].first;
    out.record(shortReals, MAGAFM[first], MAGSTRF[first]);
  }
}

// ---- The records of a constituent

/// Columns 1 to 26 of the name line: a blank, the name in 24 columns, the marker.
std::string nameLine(int s) {
  std::string line = nameField(SPNAME[s].name());
  line.resize(markerColumn - 1, ' ');
  line += SPMARK[s];
  return line;
}

/// The first value of a fraction bound stands in columns 27 to 38. Behind a marker column 27 must stay
/// blank, or the reader would not take the marker: the value then gives up what G12.6 spends on blanks,
/// on the zero before the point, or on the E of its exponent.
std::string boundBehindMarker(double value) {
  std::string text = formatted(boundField, value);
  if (text.front() == ' ') return text;
  std::string compact = text.substr(0, text.find_last_not_of(' ') + 1);
  const std::size_t first = compact.front() == '-' ? 1 : 0;
  if (compact.size() == text.size() && compact.compare(first, 2, "0.") == 0) compact.erase(first, 1);
  if (compact.size() == text.size()) {
    const std::size_t e = compact.find('E');
    if (e != std::string::npos) compact.erase(e, 1);
  }
  if (compact.size() == text.size()) compact = formatted("1P,E11.4", value);
  return std::string(text.size() - compact.size(), ' ') + compact;
}

/// A bound of 0 or 1 is none, and the line gives only the name.
void writeNameLine(DataFileOutput& out, int p, int s) {
  const FractionBound bound = NLVAL[s];
  std::string line = nameLine(s);
  if (layout::givesOnlyNames(p) || bound.bound == 0 || bound.bound == 1) return out.lines(line);
  line += SPMARK[s] != ' ' ? boundBehindMarker(bound.bound) : formatted(boundField, bound.bound);
  line += formatted(boundField, bound.energy);
  out.lines(line);
}

/// The decimals that show a stoichiometric coefficient best in six columns.
int decimalsOf(double x) {
  if (x == std::trunc(x)) return 1;
  if (x < -9.9995 || x > 99.995) return 2;
  if (0 < x && x < 0.99995) return 5;
  if (-0.99995 < x && x < 9.9995) return 4;
  return 3;
}

/// STOICFMT: the type code, the number of intervals, the charge where the phase gives one, and each
/// coefficient behind a blank in six columns.
void writeStoichiometry(DataFileOutput& out, int p, int s) {
  const bool charged = layout::givesCharge(p, s);
  std::string notation = charged ? "I4,I3,F7.2" : "I4,I3";
  Items items;
  items.add(SPECDAT[s].type.ITYPE, SPECDAT[s].intervals.size());
  if (charged) items.add(CHARGE[s]);
  for (const int c : components()) {
    notation += ",1X,F6." + std::to_string(decimalsOf(STOICHD[s][c]));
    items.add(STOICHD[s][c]);
  }
  out.record(Layout{notation}, items);
}

/// The count of an interval's extra terms, and each coefficient with its exponent.
void writePowerTerms(DataFileOutput& out, const Interval& interval, std::span<const double> coefficients,
                     double exponentShift) {
  Items items;
  items.add(interval.GTERMS.size());
  for (const int j : interval.GTERMS.positions()) {
    items.add(coefficients[static_cast<std::size_t>(j - 1)], interval.GTERMS[j].GEXPO + exponentShift);
  }
  out.record(powerTerms, items);
}

void writeGibbsEnergy(DataFileOutput& out, int s) {
  const ConstituentData& data = SPECDAT[s];
  if (!data.type.givenAsHeatCapacity()) {
    for (const int i : data.intervals) {
      const Interval& interval = INTERVALS[i];
      out.record(reals, interval.TINTERV, interval.GCOEF[IA.positions()]);
      if (!data.type.hasPowerTerms()) continue;
      Array<double, maxPowerTerms> coefficients{};
      for (const int j : interval.GTERMS.positions()) coefficients[j] = interval.GTERMS[j].coefficient;
      writePowerTerms(out, interval, coefficients[upTo(maxPowerTerms)], 0);
    }
    return;
  }
  // The exponents of the extra terms of Cp are one below those that the stored terms have in G.
  const HeatCapacityForm form = CPGCONV(s);
  out.record(reals, form.H298, form.S298);
  const int count = data.intervals.size();
  for (const int k : upTo(count)) {
    const Interval& interval = INTERVALS[data.intervals.first + k - 1];
    const HeatCapacity& cp = form.CPFORM[k];
    out.record(reals, interval.TINTERV, cp.a, cp.b, cp.c, cp.d);
    if (k < count) out.record(reals, form.TRANSH[k]);
    if (data.type.hasPowerTerms()) writePowerTerms(out, interval, cp.r[upTo(maxPowerTerms)], -1);
  }
}

void writeVolume(DataFileOutput& out, int s) {
  switch (SPECDAT[s].type.volumeClass()) {
    case VolumeClass::none: return;
    case VolumeClass::constant: return out.record(shortReals, VOL0[s]);
    case VolumeClass::extended: return out.record(shortReals, VOL0[s], VOLX[s]);
  }
}

void writeModelRecord(DataFileOutput& out, int p, int s) {
  switch (layout::modelRecordOf(p, s)) {
    case layout::ModelRecord::gibbsAdjustment:
      for (const GibbsAdjustment& adjustment : GADJ) {
        if (adjustment.constituent == s)
          return out.record(shortReals, adjustment.A / ln10, adjustment.B / ln10);
      }
      return out.record(shortReals, 0.0, 0.0);
    case layout::ModelRecord::siteCoefficients:
      if (MODELCD[p].startsWith("QUSL")) {
        // The reader keeps the equivalents of the formula unit, from which the file's value follows.
        const double anion = VALENCE[p][2][SLSPEC[s][2]];
        return out.record(shortReals, SPWEIGHT[s] / VALENCE[p][1][SLSPEC[s][1]], SPWEIGHT[s] / anion);
      }
      return out.record(shortReals, SLCOEF[s][1], SLCOEF[s][2]);
    case layout::ModelRecord::cell:
      return out.record(twoCells, SLCOEF[s][1], SLIDX[s][1], SLCOEF[s][2], SLIDX[s][2]);
    case layout::ModelRecord::quadrupletPair: return out.record(shortReals, SLCOEF[s], SUBGVAL[s]);
    case layout::ModelRecord::coordination: {
      const ModelCode code = MODELCD[p];
      out.record(twoCells, QCOORD[s][1], SLIDX[s][1]);
      if (layout::givesSecondCoordination(code, QCOORD[s][1]))
        out.record(twoCells, QCOORD[s][2], SLIDX[s][2]);
      if (layout::givesPairSpecies(code)) out.record(integers, SLSPEC[s][1], SLSPEC[s][2]);
      return;
    }
    case layout::ModelRecord::none: return;
  }
}

void writeConstituent(DataFileOutput& out, int p, int s) {
  writeNameLine(out, p, s);
  writeStoichiometry(out, p, s);
  writeGibbsEnergy(out, s);
  if (p == gasPhase) {
    if (!layout::isVirialGas(MODELCD[p])) return;
    const CriticalData& critical = VIRDAT[s];
    return out.record(shortReals, critical.Tc, critical.Pc, critical.Vc, critical.acentric);
  }
  if (SPFLAG[s] && layout::givesHkfData(MODELCD[p])) {
    const HkfParameters& hkf = HKFDAT[s];
    out.record(shortReals, hkf.a, hkf.c1, hkf.c2, hkf.omega);
  }
  writeVolume(out, s);
  if (SPECDAT[s].type.magnetic()) {
    if (layout::givesOwnMagneticFactors(p, s)) {
      out.record(shortReals, SPMAG[s].Tc, SPMAG[s].beta, MAGAFM[s], MAGSTRF[s]);
    } else {
      out.record(shortReals, SPMAG[s].Tc, SPMAG[s].beta);
    }
  }
  writeModelRecord(out, p, s);
}

void WRTASC(DataFileOutput& out) {
  writeHeader(out);
  for (const int p : phaseGroups()) {
    if (isMixture(p)) writeMixtureHeader(out, p);
    for (const int s : PHRANGE[p].inUse()) writeConstituent(out, p, s);
    if (isMixture(p) && layout::hasModelSections(p)) writeModelSections(out, p);
  }
}

// ---- The file

/// The lines that follow the system in its source file: what is left to read of the file that the last
/// ASCII read went through, when the channel still holds that opening. Read whole, however long.
std::vector<std::string> sourceTail() {
  std::vector<std::string> tail;
  if (DFUNIT == 0 || DFOPENING == Opening::none || openingOf(DFUNIT) != DFOPENING) return tail;
  for (std::string line; readLine(DFUNIT, line);) tail.push_back(line);
  return tail;
}

/// A line of the tail without its trailing blanks; a blank line as one blank.
std::string_view trimmedLine(const std::string& line) {
  const std::string_view trimmed = trimRight(line);
  return trimmed.empty() ? std::string_view{" "} : trimmed;
}

struct CloseFile {
  void operator()(std::FILE* stream) const {
    if (stream != nullptr) std::fclose(stream);
  }
};

Status writeDataFile(std::string_view paddedName) {
  const std::string name{trimRight(paddedName)};
  // Opened without cutting it off, so that a target that is also the source keeps its tail until it is
  // read; then emptied, unless it is a device.
  std::unique_ptr<std::FILE, CloseFile> stream{name.empty() ? nullptr : std::fopen(name.c_str(), "ab")};
  if (!stream) return RAISEERR(PHASICA_CANNOT_OPEN, significant(paddedName));
  const std::vector<std::string> tail = sourceTail();
  std::error_code error;
  if (std::filesystem::is_regular_file(name, error)) std::filesystem::resize_file(name, 0, error);
  bool written = !error;

  DataFileOutput out{stream.get()};
  if (written) {
    WRTASC(out);
    for (const std::string& line : tail) out.lines(trimmedLine(line));
    written = out.good() && std::fflush(stream.get()) == 0 && std::ferror(stream.get()) == 0;
  }
  if (!written) return RAISEERR(PHASICA_CANNOT_WRITE, writerChannel);  // the stream closes on the way out
  if (std::fclose(stream.release()) != 0) return RAISEERR(PHASICA_CANNOT_CLOSE, writerChannel);
  return Status::ok;
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQWASC(const char* file, int32_t fileLength, int32_t* ierr) {
  *ierr = apiCall("TQWASC", Needs::data, [&] { return writeDataFile(textIn(file, fileLength)); });
}

}  // extern "C"
}  // namespace phasica
