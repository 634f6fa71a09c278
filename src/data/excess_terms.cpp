// The excess terms of a mixture as its data-file gives them: the magnetic terms, the series of the
// sublattice models and of RKMP, the terms of the equivalent-fraction models, and the one-record terms of
// the polynomial, aqueous and user models. Each term names its members by number: a constituent of the
// phase, or in a sublattice phase a species, the species of all sublattices being numbered in one run.
// A term of a sublattice phase also learns here on which sublattice each member lies, and so its kind.
//
// A term list ends with a code below 1 in its terminating slot. Only the equivalent-fraction reader
// accepts a negative one, which announces ternary records; in the other lists it is an error.
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "data/section_layout.h"
#include "data/section_reading.h"
#include "data/sections.h"
#include "records/constituent_data.h"

namespace phasica {
namespace {

using sections::readOneRecordTerms;
using sections::readRecord;
using sections::Record;
using sections::within;
using Members = std::span<const int>;
using SortedMembers = Array<Site, maxTermIntegers>;

bool membersWithin(Members members, int count) {
  return allOf(members, [count](int member) { return within(member, count); });
}

/// Whether the members do not run through the sublattices in ascending order, each sublattice holding at
/// least one of them; such a term is kept in the order read. Terms of fewer than three members count as
/// not running through them.
bool SLXSCHK(int phase, Members members) {
  const int n = static_cast<int>(members.size());
  if (n < 3) return true;
  const auto member = [&](int j) { return members[static_cast<std::size_t>(j - 1)]; };
  int j = 0;  // the last member examined
  for (int k = 1; k < NSUBL[phase]; ++k) {
    do {
      if (j == n) return true;
      ++j;
    } while (member(j) <= SLOFF(phase, k + 1));
    // Member j is the first beyond sublattice k; it must lie on the next one.
    if (j == 1 || member(j) > SLOFF(phase, k + 2)) return true;
  }
  return false;
}

/// Whether XSSORT can order the members: all are species of the phase, their sublattices follow each other
/// from the first to the last without a gap, and some sublattice holds two of them.
bool sortable(int phase, Members members) {
  if (static_cast<int>(members.size()) <= NSUBL[phase]) return false;
  int previous = 0;
  for (const int member : members) {
    const int k =
        within(member, sections::speciesCount(phase)) ? sections::sublatticeOfSpecies(phase, member) : 0;
    if (k == 0 || (k != previous && k != previous + 1)) return false;
    previous = k;
  }
  return previous == NSUBL[phase];
}

/// Orders the members of a term that `sortable` accepts: the members of the sublattices that hold more than
/// one first, then those that are alone on theirs, in ascending sublattice order. Returns the kind (the
/// values of TermKind from binary to quaternary), which but for a quaternary term is also the position of
/// the first lone member.
int XSSORT(int phase, Members members, SortedMembers& sorted) {
  const int n = static_cast<int>(members.size());
  const int last = NSUBL[phase];
  int front = 1;
  int back = n;
  std::size_t read = 0;
  for (const int k : upTo(last - 1)) {
    std::size_t next = read + 1;
    while (members[next] <= SLOFF(phase, k + 1)) ++next;
    const auto site = [&](std::size_t i) { return Site{k, members[i] - SLOFF(phase, k)}; };
    if (next == read + 1) {
      sorted[back--] = site(read);
    } else {
      for (std::size_t i = read; i < next; ++i) sorted[front++] = site(i);
    }
    read = next;
  }
  for (std::size_t i = read; i < members.size(); ++i)
    sorted[front++] = Site{last, members[i] - SLOFF(phase, last)};

  const auto sublatticeAt = [&](int position) { return position <= n ? sorted[position].sublattice : 0; };
  int kind = static_cast<int>(TermKind::ternary);
  if (n == last + 1) {
    kind = static_cast<int>(TermKind::binary);
  } else if (sublatticeAt(3) == sublatticeAt(4)) {
    kind = static_cast<int>(n == last + 2 ? TermKind::reciprocal : TermKind::quaternary);
  }
  // The lone members were written from the back; turn them into ascending sublattice order.
  for (int low = kind == static_cast<int>(TermKind::quaternary) ? 5 : kind, high = n; low < high;
       ++low, --high) {
    std::swap(sorted[low], sorted[high]);
  }
  return kind;
}

/// The kinds of the ionic liquid, which tell a vacancy or neutral species on the second sublattice apart.
TermKind refineIonic(int phase, SortedMembers& sorted, int n, int kind) {
  using enum TermKind;
  const auto isVacancy = [&](int position) {
    return position <= n && sorted[position].species == VACIDX[phase];
  };
  const auto isNeutral = [&](int position) {
    return isVacancy(position) || VALENCE[phase][2][sorted[position].species] <= 0;
  };
  // Four species on one sublattice stay a quaternary, whatever they are: read as a binary of two
  // neutrals, the term would lose its other members.
  if (kind == static_cast<int>(quaternary)) return quaternary;
  if (kind == static_cast<int>(reciprocal)) {
    if (!isNeutral(3) || !isNeutral(4)) return reciprocal;
    if (isVacancy(3)) std::swap(sorted[3].species, sorted[4].species);
    return cationBinaryOnNeutrals;
  }
  if (sorted[1].sublattice == 1) {
    return static_cast<TermKind>(isVacancy(kind) ? kind + 4 : kind);  // C,C:Va and C,C,C:Va
  }
  if (!isNeutral(1) || !isNeutral(2)) return static_cast<TermKind>(kind);
  if (kind == static_cast<int>(ternary)) {
    if (!isNeutral(3)) return ternary;
    return isVacancy(1)   ? neutralTernaryVacancy1
           : isVacancy(2) ? neutralTernaryVacancy2
           : isVacancy(3) ? neutralTernaryVacancy3
                          : neutralTernary;
  }
  return isVacancy(1) ? neutralBinaryVacancy1 : isVacancy(2) ? neutralBinaryVacancy2 : neutralBinary;
}

/// A term of a sublattice phase that does not run through every sublattice. Its members are kept in the
/// order read; one whose first member is not positive names groups of species instead (an interaction of
/// charges), and its members are no species.
bool placePartialTerm(int phase, TermShape& term, int records) {
  const int n = term.order();
  term.kind = TermKind::partial;
  if (term.XSIDX[1] < 1) return n != 1;  // a unary term gives a species
  for (const int j : upTo(n)) {
    term.member[j] = sections::siteOfSpecies(phase, term.XSIDX[j]);
    if (!term.member[j]) return false;
  }
  if (n == 1) return records <= NEL;  // a unary term has a coefficient record per component
  if (n < 2) return true;
  const int order = term.member[1].sublattice - term.member[2].sublattice;
  if (order > 0) return false;  // the partial terms of two sublattices name the first sublattice first
  if (order < 0) term.kind = TermKind::partialAcross;
  return true;
}

/// The kind of a term of the first form and where its members lie. `ternary` says whether a single
/// coefficient record stands for the three of a ternary term.
bool classifySeriesTerm(int phase, TermShape& term, int records, bool& ternary) {
  const ModelCode code = MODELCD[phase];
  const int n = term.order();
  const Members members = term.XSIDX[upTo(n)];
  if (code.startsWith("RKMP")) {
    // A binary, ternary or quaternary term on the constituents.
    if (n < 2 || n > 4 || !membersWithin(members, NSLPH(phase))) return false;
    term.kind = static_cast<TermKind>(n + 1);
    ternary = term.kind == TermKind::ternary;
    return true;
  }
  if (code.is("SUBI") && n < 3) return false;  // the ionic series always has a member on each sublattice
  if (SLXSCHK(phase, members)) return placePartialTerm(phase, term, records);
  if (!sortable(phase, members)) return false;
  const int kind = XSSORT(phase, members, term.member);
  ternary = kind == static_cast<int>(TermKind::ternary);
  term.kind = code.is("SUBI") ? refineIonic(phase, term.member, n, kind) : static_cast<TermKind>(kind);
  return true;
}

/// The first form: a code, the members with the number L of coefficient records, then the L records, one
/// slot each (RKMP and the sublattice models that count sites).
bool readSeriesTerms(DataFile& file, int phase, int& m) {
  const int coefficients = NTERMB();
  for (m = 1;;) {
    ExcessSlot& term = XSTERMS[phase][m];
    term = {};
    if (!readRecord(file, term.XSTYPE)) return false;
    if (term.XSTYPE == 0) return true;
    const int n = term.order();
    if (term.XSTYPE < 0 || n + 1 > maxTermIntegers) return false;
    if (!readRecord(file, term.XSIDX[upTo(n + 1)])) return false;
    int records = term.XSIDX[n + 1];
    if (records < 0 || records > maxExcessSlots - m) return false;
    bool ternary = false;
    if (!classifySeriesTerm(phase, term, records, ternary)) return false;

    const bool pressure = layout::seriesGivesSecondSet(term.XSTYPE);
    for (const int s : Range{m, m + records - 1}) {
      ExcessSlot& slot = XSTERMS[phase][s];
      if (s > m) slot = {};
      Record record{file};
      record >> slot.XSCOEF[upTo(coefficients)];
      if (pressure) record >> slot.XSCOEF2[upTo(coefficients)];
      if (!record.end()) return false;
    }
    // One record of a ternary term gives the same coefficients to each of its three members.
    if (ternary && records == 1) {
      records = 3;
      if (records > maxExcessSlots - m) return false;
      for (const int s : {m + 1, m + 2}) {
        XSTERMS[phase][s] = {};
        XSTERMS[phase][s].XSCOEF = term.XSCOEF;
        XSTERMS[phase][s].XSCOEF2 = term.XSCOEF2;
      }
      term.XSIDX[n + 1] = records;
    }
    term.XSCOUNT = records;
    m += records;
  }
}

/// Where the members of an equivalent-fraction term lie. Either n - 1 species of one sublattice, their
/// exponents, a 0 and a species of the other sublattice; or a reciprocal term of two species of each
/// sublattice followed by their four exponents.
bool placeEquivalentFractionMembers(int phase, TermShape& term) {
  const int n = term.order();
  if (n < 2) return false;  // no member would interact
  const auto& x = term.XSIDX;
  const int first = NSLCON[phase][1];
  const auto onSublattice = [&](int j, int k) {
    // The integers are the file's, so the species is checked before it is made an int.
    const long long species = static_cast<long long>(x[j]) - (k == 2 ? first : 0);
    if (species < 1 || species > NSLCON[phase][k]) return false;
    term.member[j] = Site{k, static_cast<int>(species)};
    return true;
  };
  if (x[2 * n - 1] == 0) {
    const int mixing = x[1] > first ? 2 : 1;
    if (!allOf(upTo(n - 1), [&](int j) { return onSublattice(j, mixing); })) return false;
    return onSublattice(2 * n, 3 - mixing);
  }
  return n == 4 && onSublattice(1, 1) && onSublattice(2, 1) && onSublattice(3, 2) && onSublattice(4, 2);
}

/// The second form, one slot per term: a code, then one record of 2n integers and the coefficients
/// (SUBM and SUBK).
bool readEquivalentFractionTerms(DataFile& file, int phase, int& m) {
  const auto membersWithin = [phase](TermShape& term) { return placeEquivalentFractionMembers(phase, term); };
  return readOneRecordTerms(file, phase, m, membersWithin);
}

/// Whether the members that the phase's model takes as constituents are constituents of the phase. The
/// aqueous and user models look at their members themselves, and the other models do not use them.
bool polynomialMembersWithin(int phase, const TermShape& term) {
  const ModelCode code = MODELCD[phase];
  const int n = term.order();
  const int inUse = NSLPH(phase);
  if (code.startsWith("HOCH")) return membersWithin(term.XSIDX[upTo(2)], inUse);
  if (code.startsWith("WAGN")) return membersWithin(term.XSIDX[upTo(n > 4 ? 1 : n)], inUse);
  return true;
}

}  // namespace

bool RDMAGX(DataFile& file, int phase, int& m) {
  const bool onSublattices = MODELCD[phase].hasSublattices();
  for (m = 1;;) {
    MagneticSlot& term = XSMAG[phase][m];
    term = {};
    if (!readRecord(file, term.XSTYPE)) return false;
    const int n = term.XSTYPE;  // the member count
    if (n == 0) return true;
    if (n < 0 || n >= maxTermIntegers) return false;
    if (!readRecord(file, term.XSIDX[upTo(n + 1)])) return false;
    int records = term.XSIDX[n + 1];
    if (records < 0 || records > maxMagneticSlots - m) return false;

    const Members members = term.XSIDX[upTo(n)];
    if (onSublattices) {
      if (!sortable(phase, members)) return false;
      term.kind = static_cast<TermKind>(XSSORT(phase, members, term.member));
    } else {
      // Binary, ternary and quaternary terms on the constituents.
      if (n < 2 || n > 4 || !membersWithin(members, NSLPH(phase))) return false;
      term.kind = static_cast<TermKind>(n + 1);
    }
    for (const int s : Range{m, m + records - 1}) {
      if (s > m) XSMAG[phase][s] = {};
      if (!readRecord(file, MAGTC[phase][s], MAGBETA[phase][s])) return false;
    }
    if (term.kind == TermKind::ternary && records == 1) {
      records = 3;
      if (records > maxMagneticSlots - m) return false;
      for (const int s : {m + 1, m + 2}) {
        XSMAG[phase][s] = {};
        MAGTC[phase][s] = MAGTC[phase][m];
        MAGBETA[phase][s] = MAGBETA[phase][m];
      }
      term.XSIDX[n + 1] = records;
    }
    term.XSCOUNT = records;
    m += records;
  }
}

bool RDSLXS(DataFile& file, int phase, int& m) {
  return SLKIND[phase] != SublatticeKind::none ? readSeriesTerms(file, phase, m)
                                               : readEquivalentFractionTerms(file, phase, m);
}

bool RDXSPOLY(DataFile& file, int phase, int& m) {
  const int coefficients = NTERMB();
  for (m = 1;; ++m) {
    ExcessSlot& term = XSTERMS[phase][m];
    term = {};  // which leaves 0 in the integers that a user model's term does not give
    if (!readRecord(file, term.XSTYPE)) return false;
    if (term.XSTYPE == 0) return true;
    if (term.XSTYPE < 0 || m == maxExcessSlots) return false;
    const layout::OneRecordTerm shape = layout::oneRecordTermOf(phase, term.XSTYPE);
    const int integers = shape.integers;
    if (integers > maxTermIntegers) return false;
    const bool ownAlpha = shape.extraReal;

    Record record{file};
    record >> term.XSIDX[upTo(integers)] >> term.XSCOEF[upTo(coefficients)];
    if (shape.secondSet) record >> term.XSCOEF2[upTo(coefficients)];
    if (ownAlpha && file.DFASCII) record >> term.XSEXTRA;
    if (!record.end()) return false;
    if (ownAlpha && !file.DFASCII && !readRecord(file, term.XSEXTRA)) return false;
    if (!polynomialMembersWithin(phase, term)) return false;
    term.XSCOUNT = 1;
  }
}

}  // namespace phasica
