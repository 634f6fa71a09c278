// The section of an aqueous phase with complexes (HELZ): its lists of basis species, its complexes with
// their basis species and coefficients, its pair terms, and the groups of species that the listing
// reports. The file numbers constituents within the phase, the solvent being 1; they are stored as
// constituents of the system.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "data/section_reading.h"
#include "data/sections.h"
#include "records/constituent_data.h"

namespace phasica {
namespace {

using sections::readRecord;
using sections::Record;
using sections::within;

inline constexpr int pairTermCode = 2;
inline constexpr int solvent = 1;
inline constexpr int maxBasisSpecies = 5;  ///< of a complex, as AQSPEC holds them
inline constexpr int maxCationGroups = 3;

/// What the phase's section is read against.
struct AqueousPhase {
  int phase;
  int offset;
  int constituents;

  explicit AqueousPhase(int p) : phase{p}, offset{PHRANGE[p].offset()}, constituents{NCONST(p)} {}

  bool holds(int index) const { return within(index, constituents); }
};

/// A count that may not exceed the table it fills; a negative one counts as none.
bool readCount(DataFile& file, int limit, int& count) {
  if (!readRecord(file, count) || count > limit) return false;
  count = std::max(count, 0);
  return true;
}

/// A record of `count` constituents of the phase, appended to the list.
template <int N>
bool readConstituents(DataFile& file, const AqueousPhase& aq, int count, List<int, N>& list) {
  if (count <= 0) return true;
  if (list.size() + count > N) return false;
  Array<int, N> read{};
  if (!readRecord(file, read[upTo(count)])) return false;
  for (const int i : upTo(count)) {
    if (!aq.holds(read[i])) return false;
    list.add(aq.offset + read[i]);
  }
  return true;
}

/// A complex: its constituent and how many basis species, then a record of the basis species, each with
/// its coefficient. Neither no basis species (0) nor the solvent counts in the balances.
bool readComplex(DataFile& file, const AqueousPhase& aq, AqueousSpeciation::Complex& complex) {
  int constituent = 0;
  int parts = 0;
  if (!readRecord(file, constituent, parts) || !aq.holds(constituent) || parts > maxBasisSpecies)
    return false;
  complex.constituent = aq.offset + constituent;
  Record record{file};
  for ([[maybe_unused]] const int k : upTo(parts)) {
    AqueousSpeciation::Complex::Part part{};
    record >> part.basis >> part.HZCOEF;
    if (part.basis == 0 || part.basis == solvent) part.HZCOEF = 0;
    if (part.basis != 0) part.basis += aq.offset;
    complex.parts.add(part);
  }
  if (!record.end()) return false;
  return allOf(complex.parts,
               [&](const auto& part) { return part.basis == 0 || aq.holds(part.basis - aq.offset); });
}

/// A record of `count` groups of two integers and two reals that the file carries and nothing uses. A
/// group is taken to name two constituents, so there can be no more than there are pairs of them.
bool passOverGroups(DataFile& file, const AqueousPhase& aq, int count) {
  if (count <= 0) return true;
  if (count > aq.constituents * (aq.constituents + 1) / 2) return false;
  Record record{file};
  for (int g = 0; g < count; ++g) {
    int32_t i = 0;
    double x = 0;
    record >> i >> i >> x >> x;
  }
  return record.end();
}

/// The pair terms: two constituents and a value over R each, stored as terms of code 2 whose coefficient
/// of the second term code is the value in J/mol.
bool readPairTerms(DataFile& file, const AqueousPhase& aq, int count) {
  if (count <= 0) return true;
  Record record{file};
  for (const int m : upTo(count)) {
    ExcessSlot& term = XSTERMS[aq.phase][m];
    term = {};
    record >> term.XSIDX[1] >> term.XSIDX[2] >> term.XSCOEF[2];
  }
  if (!record.end()) return false;
  for (const int m : upTo(count)) {
    ExcessSlot& term = XSTERMS[aq.phase][m];
    if (!aq.holds(term.XSIDX[1]) || !aq.holds(term.XSIDX[2])) return false;
    term.XSTYPE = pairTermCode;
    term.XSCOUNT = 1;
    term.XSIDX[1] += aq.offset;
    term.XSIDX[2] += aq.offset;
    term.XSCOEF[1] = 0;
    term.XSCOEF[2] *= gasConstant;
    if (!std::isfinite(term.XSCOEF[2])) return false;
  }
  return true;
}

/// A group of the listing: a record of a count k and k + `extra` constituents, then one of as many
/// values. Only the first `kept` constituents matter; the group must have them.
bool readGroup(DataFile& file, const AqueousPhase& aq, int extra, std::span<int> kept) {
  int count = 0;
  Record record{file};
  record >> count;
  const int64_t members = int64_t{count} + extra;
  if (members > aq.constituents) return false;  // a group of constituents of the phase
  for (int64_t j = 0; j < members; ++j) {
    int constituent = 0;
    record >> constituent;
    if (j < static_cast<int64_t>(kept.size())) kept[static_cast<std::size_t>(j)] = constituent;
  }
  if (!record.end() || members < static_cast<int64_t>(kept.size())) return false;
  for (int& constituent : kept) {
    if (!aq.holds(constituent)) return false;
    constituent += aq.offset;
  }
  Record values{file};
  for (int64_t j = 0; j < members; ++j) {
    double value = 0;
    values >> value;
  }
  return values.end();
}

}  // namespace

bool RDAQSPEC(DataFile& file, int phase, int& m) {
  const AqueousPhase aq{phase};
  AqueousSpeciation& species = AQSPEC[phase];
  species = {};

  int count = 0;
  if (!readCount(file, maxNames, count) || !readConstituents(file, aq, count, species.HZLIST1)) return false;
  if (!readCount(file, maxNames, species.HZN2A) ||
      !readConstituents(file, aq, species.HZN2A, species.HZLIST2)) {
    return false;
  }
  if (!readCount(file, maxNames, count) || !readConstituents(file, aq, count, species.HZLIST2)) return false;

  if (!readCount(file, maxNames, count)) return false;
  for ([[maybe_unused]] const int c : upTo(count)) {
    AqueousSpeciation::Complex complex{};
    if (!readComplex(file, aq, complex)) return false;
    species.HZCPX.add(complex);
  }

  if (!readRecord(file, count) || !passOverGroups(file, aq, count)) return false;

  int pairs = 0;
  if (!readCount(file, maxExcessSlots - 1, pairs) || !readPairTerms(file, aq, pairs)) return false;

  if (!readCount(file, maxCationGroups, count)) return false;
  for ([[maybe_unused]] const int i : upTo(count)) {
    int cation = 0;
    if (!readGroup(file, aq, 0, {&cation, 1})) return false;
    species.HZSGL.add(cation);
  }

  int groups = 0;
  if (!readRecord(file, groups)) return false;
  species.HZFLAG = groups > 0;
  for (const int i : upTo(groups)) {
    Array<int, 2> first{};
    const std::span<int> kept = i == 1 ? first[upTo(2)] : std::span<int>{};
    if (!readGroup(file, aq, 1, kept)) return false;
    if (i == 1) species.HZPAIR2 = first;
  }

  // The code that ends the list of terms: 0, or minus the number of ternary records.
  m = pairs + 1;
  ExcessSlot& end = XSTERMS[phase][m];
  end = {};
  return readRecord(file, end.XSTYPE) && end.XSTYPE <= 0;
}

}  // namespace phasica
