// What the readers of the model sections share: records whose reals must be finite, counts that must lie
// within a table, and the species numbering of a phase.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "base/array.h"
#include "data/data_file.h"
#include "data/section_layout.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica::sections {

/// One record of the data-file, read value by value as RecordSource reads it. A real that is not finite
/// fails the record: nothing downstream can use a NaN or an infinity from the file.
class Record {
 public:
  explicit Record(DataFile& file) : source_{file.records} { source_.begin(); }

  Record& operator>>(int32_t& value) {
    source_ >> value;
    return *this;
  }
  Record& operator>>(double& value) {
    source_ >> value;
    finite_ = finite_ && std::isfinite(value);
    return *this;
  }
  Record& operator>>(std::span<char> text) {
    source_ >> text;
    return *this;
  }
  /// Consecutive values of one kind.
  template <class Value>
  Record& operator>>(std::span<Value> values) {
    for (Value& value : values) *this >> value;
    return *this;
  }

  /// Whether every value was read, and every real is finite.
  [[nodiscard]] bool end() { return source_.end() && finite_; }

 private:
  RecordSource& source_;
  bool finite_ = true;
};

/// A record of these values.
template <class... Values>
[[nodiscard]] bool readRecord(DataFile& file, Values&&... values) {
  Record record{file};
  ((record >> values), ...);
  return record.end();
}

/// Whether the value could index a table of `count` entries counted from 1.
constexpr bool within(int value, int count) { return 1 <= value && value <= count; }

/// The species of all sublattices of a phase, numbered in one run: those of sublattice 1, then 2, ...
inline int speciesCount(int phase) { return SLOFF(phase, NSUBL[phase] + 1); }

/// The sublattice that holds species `number` of that run, or 0 when it lies beyond the last.
inline int sublatticeOfSpecies(int phase, int number) {
  return firstOf(sublattices(phase), [&](int k) { return number <= SLOFF(phase, k + 1); });
}

/// The site of species `number` of the run; none when the number lies outside it.
inline Site siteOfSpecies(int phase, int number) {
  const int k = number >= 1 ? sublatticeOfSpecies(phase, number) : 0;
  return k == 0 ? Site{} : Site{k, number - SLOFF(phase, k)};
}

/// The constituents of a phase that mix by its model, counted from 1: those before the marked ones.
inline int unmarkedCount(int phase) { return PHRANGE[phase].unmarked().size(); }

/// A term of one slot: a code, then one record of the integers and the coefficients, as the phase's
/// section lays it out. A code below 1 ends the list; a negative one announces ternary records.
/// `membersWithin(term)` checks and places its members.
template <class MembersWithin>
bool readOneRecordTerms(DataFile& file, int phase, int& m, MembersWithin membersWithin) {
  const int coefficients = NTERMB();
  for (m = 1;; ++m) {
    ExcessSlot& term = XSTERMS[phase][m];
    term = {};
    if (!readRecord(file, term.XSTYPE)) return false;
    if (term.XSTYPE < 1) return true;
    const layout::OneRecordTerm shape = layout::oneRecordTermOf(phase, term.XSTYPE);
    const int integers = shape.integers;
    if (m == maxExcessSlots || integers > maxTermIntegers) return false;
    Record record{file};
    record >> term.XSIDX[upTo(integers)] >> term.XSCOEF[upTo(coefficients)];
    if (shape.secondSet) record >> term.XSCOEF2[upTo(coefficients)];
    if (!record.end() || !membersWithin(term)) return false;
    term.XSCOUNT = 1;
  }
}

}  // namespace phasica::sections
