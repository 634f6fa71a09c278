// The sections of the models whose constituents stand for pairs of species: the cell model (GAYE), the
// quasichemical pair models (the codes that begin with Q), and the ternary records with which a binary
// term is carried into a phase of more constituents. Their readers also number the species of the two
// sublattices from the integers of the constituent records.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "data/section_reading.h"
#include "data/sections.h"
#include "records/constituent_data.h"

namespace phasica {
namespace {

using sections::readOneRecordTerms;
using sections::Record;
using sections::within;

inline constexpr int speciesColumns = maxConstituents;  ///< entries of a sublattice in the per-species tables

/// Numbers, on sublattice k, the species of the unmarked constituents of a cell phase by the integer that
/// the constituent record gave each: constituents with the same integer share a species. The first one
/// has species k, so that sublattice 2 is numbered from 2.
bool numberCellSpecies(int phase, int k) {
  const Range unmarked = PHRANGE[phase].unmarked();
  NSLCON[phase][k] = k;
  SLSPEC[unmarked.first][k] = k;
  for (const int r : Range{unmarked.first + 1, unmarked.last}) {
    const int same = firstOf(Range{unmarked.first, r - 1}, [&](int s) { return SLIDX[s][k] == SLIDX[r][k]; });
    if (same == 0 && NSLCON[phase][k] == speciesColumns) return false;
    SLSPEC[r][k] = same != 0 ? SLSPEC[same][k] : ++NSLCON[phase][k];
  }
  return true;
}

/// Raises the count of cells, or of the cations of a pair phase, and whether it stays within the limit.
bool countCells(int cells) {
  USEDDIMS.cells = std::max(USEDDIMS.cells, cells);
  return cells <= maxCells;
}

void twoSublattices(int phase) {
  NSUBL[phase] = 2;
  USEDDIMS.sublattices = std::max(USEDDIMS.sublattices, 2);
}

/// QSOL: the cations are species of the first sublattice; each anion belongs to the cation whose position
/// its first integer gives, and anions with the same second integer are one species of the second
/// sublattice, numbered from 3 on. Species 2 stands for the anions of a cation, 1 for none.
bool numberMinorAnions(int phase) {
  const Range unmarked = PHRANGE[phase].unmarked();
  const int offset = PHRANGE[phase].offset();
  twoSublattices(phase);
  QSCHG[phase][2] = 2.0;
  NSLCON[phase][2] = 2;
  for (const int r : unmarked) SLSPEC[r][2] = 1;
  int cations = 0;
  for (const int r : unmarked) {
    if (!(SPWEIGHT[r] > 0)) continue;
    ++cations;
    SLSPEC[r][1] = r - offset;
    QSPART[r] = r;
    int lastAnion = 0;
    for (const int s : unmarked) {
      if (!(SPWEIGHT[s] < 0) || SLIDX[s][1] != r - offset) continue;
      SLSPEC[s][1] = r - offset;
      QSPART[s] = r;
      SLSPEC[r][2] = 2;
      QSFACTOR[s] = SPWEIGHT[s] / QCOORD[s][2];
      if (!std::isfinite(QSFACTOR[s])) return false;
      const int same = firstOf(Range{unmarked.first, s - 1}, [&](int t) {
        return SPWEIGHT[t] <= 0 && SLSPEC[t][2] != 1 && SLIDX[t][2] == SLIDX[s][2];
      });
      if (same != 0) {
        SLSPEC[s][2] = SLSPEC[same][2];
      } else {
        if (NSLCON[phase][2] == speciesColumns) return false;
        SLSPEC[s][2] = ++NSLCON[phase][2];
        QSCHG[phase][SLSPEC[s][2]] = -QCOORD[s][2];
      }
      lastAnion = s;
    }
    QSFACTOR[r] = lastAnion == 0 ? 1.0 : -0.5 * SPWEIGHT[lastAnion];
  }
  return countCells(cations);
}

// ---- Ternary records

inline constexpr int methodWidth = 5;
inline constexpr int integerWidth = 5;  ///< of the integers of the ASCII form
/// Three members, three groups of a method and two integers, and the partner.
inline constexpr int ternaryLineWidth =
    3 * integerWidth + 3 * (methodWidth + 2 * integerWidth) + integerWidth;
using MethodField = std::array<char, methodWidth>;

/// One ternary record as the file gives it.
struct TernaryLine {
  Array<int, 3> member;
  Array<MethodField, 3> method;
  Array<int, 3> X;
  Array<int, 3> Y;
  int partner;
};

/// Whether an integer fits a field of the ASCII form: what it cannot hold, the writer cannot write back.
bool fitsIntegerField(int value) { return value > -10'000 && value < 100'000; }

/// ASCII: 3I5, then three times a method of 5 characters and 2I5, then I5.
bool readTernaryLine(DataFile& file, TernaryLine& line) {
  if (!file.DFASCII) {
    Record record{file};
    record >> line.member[upTo(3)];
    for (const int g : upTo(3)) record >> std::span<char>{line.method[g]} >> line.X[g] >> line.Y[g];
    record >> line.partner;
    const bool fits = std::ranges::all_of(line.member, fitsIntegerField) &&
                      std::ranges::all_of(line.X, fitsIntegerField) &&
                      std::ranges::all_of(line.Y, fitsIntegerField) && fitsIntegerField(line.partner);
    return record.end() && fits;
  }
  std::array<char, ternaryLineWidth> text{};
  if (!file.records.line(text)) return false;
  const std::string_view view{text.data(), text.size()};
  int column = 0;
  bool read = true;
  const auto integer = [&] {
    const auto value = readInteger(view.substr(static_cast<std::size_t>(column), integerWidth));
    column += integerWidth;
    read = read && value.has_value();
    return value.value_or(0);
  };
  for (const int g : upTo(3)) line.member[g] = integer();
  for (const int g : upTo(3)) {
    std::copy_n(text.begin() + column, methodWidth, line.method[g].begin());
    column += methodWidth;
    line.X[g] = integer();
    line.Y[g] = integer();
  }
  line.partner = integer();
  return read;
}

Extrapolation extrapolationOf(char letter) {
  if (letter == 'K' || letter == 'k') return Extrapolation::kohler;
  if (letter == 'M' || letter == 'm') return Extrapolation::muggianu;
  return Extrapolation::toop;
}

bool isToopField(const MethodField& field) { return field[0] == 'T' || field[0] == 't'; }

/// The member that a Toop field names behind its letter.
int toopMember(const MethodField& field) {
  const std::string_view text{field.data(), field.size()};
  return RDINTCOL(text, SKIPSET(text, 2, blankSet));
}

/// A record whose members and pairs are still species, and its pairs by slot: the members 1-2, 1-3, 2-3.
struct PendingRecord {
  TernaryRecord record;
  Array<int, 3> X;
  Array<int, 3> Y;
  Array<int, 3> asymmetric;
};

/// Sorts the members ascending, each group travelling with its member, and files the groups under the
/// slots of their pairs. False when two members are alike or two groups name the same pair.
bool fileTernaryLine(TernaryLine line, PendingRecord& pending) {
  Array<int, 3> asymmetric{};
  for (const int g : upTo(3))
    asymmetric[g] = isToopField(line.method[g]) ? toopMember(line.method[g]) : line.member[g];
  for (const int pass : upTo(2)) {
    for (const int g : upTo(3 - pass)) {
      if (line.member[g] <= line.member[g + 1]) continue;
      std::swap(line.member[g], line.member[g + 1]);
      std::swap(line.method[g], line.method[g + 1]);
      std::swap(line.X[g], line.X[g + 1]);
      std::swap(line.Y[g], line.Y[g + 1]);
      std::swap(asymmetric[g], asymmetric[g + 1]);
    }
  }
  const Array<int, 3>& I = line.member;
  // Two members alike make two of the three pairs one, so that no slot tells them apart: such a record
  // is of no triple of constituents, and it could not be written so as to read back.
  if (I[1] == I[2] || I[2] == I[3]) return false;
  Array<bool, 3> named{};
  for (const int g : upTo(3)) {
    // The integers are the file's, so their sums are taken wide.
    const int64_t sum = int64_t{line.X[g]} + line.Y[g];
    const int slot = sum == int64_t{I[1]} + I[2] ? 1 : sum == int64_t{I[1]} + I[3] ? 2 : 3;
    if (named[slot]) return false;
    named[slot] = true;
    pending.record.binary[slot].TERNMETH = extrapolationOf(line.method[g][0]);
    pending.X[slot] = line.X[g];
    pending.Y[slot] = line.Y[g];
    pending.asymmetric[slot] = asymmetric[g];
  }
  pending.record.TERNMEM = I;
  pending.record.TERNPART = line.partner;
  return true;
}

/// The slot that ends the phase's term list.
int terminatingSlot(int phase) {
  int m = 1;
  while (m < maxExcessSlots && XSTERMS[phase][m].XSTYPE > 0 && XSTERMS[phase][m].XSCOUNT > 0) {
    m += XSTERMS[phase][m].XSCOUNT;
  }
  return std::min(m, maxExcessSlots);
}

/// The members of QSOL, QUAS and QKTO phases are constituents; in the others they are species, and
/// each record is taken with a species of the other sublattice, its partner.
bool membersAreConstituents(ModelCode code) {
  return code.is("QSOL") || code.is("QUAS") || code.startsWith("QKTO");
}

/// Whether each slot of a record names the pair of its members, by the sum of their constituents: the pair
/// that the writer writes for the slot. A group whose pair is none of the record's is filed under the
/// third slot, and would come back from the written file as the pair of the second and third members.
bool namesItsPairs(const TernaryRecord& record) {
  return allOf(upTo(3), [&](int slot) {
    const auto [first, second] = TernaryRecord::membersOf(slot);
    return record.binary[slot].TERNPAIR == record.TERNIDX[first] + record.TERNIDX[second];
  });
}

/// Turns the species of a record into the constituents that pair them with the partner.
bool pairWithPartner(int phase, const PendingRecord& pending, TernaryRecord& record) {
  record = pending.record;
  const int partner = record.TERNPART;
  const auto pair = [&](int species) { return PAIRIDX(phase, species, partner); };
  for (const int g : upTo(3)) record.TERNIDX[g] = pair(record.TERNMEM[g]);
  for (const int slot : upTo(3)) {
    const int X = pair(pending.X[slot]);
    const int Y = pair(pending.Y[slot]);
    record.binary[slot].TERNPAIR = X + Y;
    record.binary[slot].TERNASYM = pair(pending.asymmetric[slot]);
    if (X == 0 || Y == 0 || record.binary[slot].TERNASYM == 0) return false;
  }
  return allOf(upTo(3), [&](int g) { return record.TERNIDX[g] != 0; });
}

}  // namespace

bool RDGAYE(DataFile& file, int phase, int& m) {
  const Range unmarked = PHRANGE[phase].unmarked();
  twoSublattices(phase);
  if (!numberCellSpecies(phase, 1) || !numberCellSpecies(phase, 2)) return false;
  if (!countCells(NSLCON[phase][1])) return false;
  // An anion of a cation that is alone on sublattice 1 is species 1.
  for (const int r : unmarked) {
    const bool alone = !anyOf(unmarked, [&](int s) { return s != r && SLSPEC[s][1] == SLSPEC[r][1]; });
    if (SLSPEC[r][2] == 2 && alone) SLSPEC[r][2] = 1;
  }
  const auto membersWithin = [phase](const TermShape& term) {
    const bool inPhase = within(term.XSIDX[1], NSLPH(phase)) && within(term.XSIDX[2], NSLPH(phase));
    return inPhase && (term.XSIDX[3] == 0 || term.XSIDX[3] == 1);  // whether it is taken per cation
  };
  return readOneRecordTerms(file, phase, m, membersWithin);
}

bool RDQUAS(DataFile& file, int phase, int& m) {
  const ModelCode code = MODELCD[phase];
  if (code.is("QSOL") && !numberMinorAnions(phase)) return false;
  // The members, then their exponents; QGTS gives two members and an exponent.
  const bool pairSum = code.startsWith("QGTS");
  const auto membersWithin = [phase, pairSum](const TermShape& term) {
    const int members = pairSum ? 2 : term.order() == 1 ? 1 : term.order();
    return allOf(upTo(members), [&](int j) { return within(term.XSIDX[j], NSLPH(phase)); });
  };
  return readOneRecordTerms(file, phase, m, membersWithin);
}

bool RDTERN(DataFile& file, int phase) {
  TERNARY[phase].clear();
  const int terminator = XSTERMS[phase][terminatingSlot(phase)].XSTYPE;
  if (terminator >= 0) return true;
  if (terminator < -maxTernaryRecords) return false;
  const int count = -terminator;

  const ModelCode code = MODELCD[phase];
  const int offset = PHRANGE[phase].offset();
  const int inUse = NSLPH(phase);
  List<PendingRecord, maxTernaryRecords> pending;
  for (int r = 1; r <= count; ++r) {
    TernaryLine line{};
    PendingRecord filed{};
    if (!readTernaryLine(file, line) || !fileTernaryLine(line, filed)) return false;
    pending.add(filed);
  }

  if (membersAreConstituents(code)) {
    for (const PendingRecord& filed : pending) {
      TernaryRecord record = filed.record;
      const auto inPhase = [inUse](int member) { return within(member, inUse); };
      const bool constituentsOfPhase = allOf(record.TERNMEM, inPhase) && allOf(filed.asymmetric, inPhase) &&
                                       allOf(filed.X, inPhase) && allOf(filed.Y, inPhase);
      if (!constituentsOfPhase) return false;
      for (const int g : upTo(3)) record.TERNIDX[g] = record.TERNMEM[g] + offset;
      for (const int slot : upTo(3)) {
        record.binary[slot].TERNPAIR = 2 * offset + filed.X[slot] + filed.Y[slot];
        record.binary[slot].TERNASYM = filed.asymmetric[slot] + offset;
      }
      if (!namesItsPairs(record)) return false;
      TERNARY[phase].add(record);
    }
    return true;
  }

  // A record without a partner stands for one record with each species of the other sublattice.
  for (const int r : upTo(count)) {
    if (pending[r].record.TERNPART != 0) continue;
    const int k = pending[r].record.TERNMEM[1] > NSLCON[phase][1] ? 1 : 2;
    pending[r].record.TERNPART = SLOFF(phase, k) + 1;
    for (const int q : Range{2, NSLCON[phase][k]}) {
      if (pending.full()) return false;
      PendingRecord copy = pending[r];
      copy.record.TERNPART = SLOFF(phase, k) + q;
      pending.add(copy);
    }
  }
  for (const PendingRecord& filed : pending) {
    TernaryRecord record;
    if (!pairWithPartner(phase, filed, record) || !namesItsPairs(record)) return false;
    TERNARY[phase].add(record);
  }
  return true;
}

}  // namespace phasica
