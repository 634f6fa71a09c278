// The interval records of a constituent. In the Gibbs-energy form each interval gives its upper limit
// and the coefficients of the terms IA, then, for the type codes with extra terms, their count and
// their pairs of a coefficient and an exponent of T. In the heat-capacity form the constituent gives
// H298 and S298, then each interval its upper limit, a, b, c and d of Cp, the enthalpy of the transition
// at its upper limit (the last interval has none), and its extra terms of Cp in the same way.
// The unformatted form gives each transition enthalpy as a record of its own.
#include "data/intervals.h"

#include <utility>

namespace phasica {
namespace {

/// The count of an interval's extra terms and their pairs, as one record: into the coefficients and
/// exponents of the stored terms.
bool readExtraTerms(RecordSource& records, Interval& interval) {
  records.begin();
  int32_t count = 0;
  records >> count;
  if (count < 0 || count > maxPowerTerms) return false;
  for (int j = 1; j <= count; ++j) {
    PowerTerm term{};
    records >> term.coefficient >> term.GEXPO;
    interval.GTERMS.add(term);
  }
  return records.end();
}

bool readGibbsEnergyForm(DataFile& file, const ConstituentData& data) {
  for (const int i : data.intervals) {
    Interval& interval = INTERVALS[i];
    file.records.begin();
    file.records >> interval.TINTERV;
    for (const int k : IA.positions()) file.records >> interval.GCOEF[k];
    if (!file.records.end()) return false;
    if (data.type.hasPowerTerms() && !readExtraTerms(file.records, interval)) return false;
  }
  return true;
}

/// The stored interval keeps the extra terms' exponents in the Gibbs-energy form, one above those of
/// Cp; their coefficients in Cp go into the form.
void moveToHeatCapacity(Interval& interval, HeatCapacity& cp) {
  for (const int j : interval.GTERMS.positions()) {
    PowerTerm& term = interval.GTERMS[j];
    const double r = std::exchange(term.coefficient, 0.0);
    if (term.GEXPO == 0) {
      cp.a += r;  // a constant Cp
    } else {
      cp.r[j] = r;
    }
    term.GEXPO += 1;
  }
}

bool readHeatCapacityForm(DataFile& file, const ConstituentData& data, HeatCapacityForm& given) {
  if (!file.records.record(given.H298, given.S298)) return false;
  const int count = data.intervals.size();
  for (const int k : upTo(count)) {
    Interval& interval = INTERVALS[data.intervals.first + k - 1];
    HeatCapacity& cp = given.CPFORM[k];
    const bool transition = k < count;
    file.records.begin();
    file.records >> interval.TINTERV >> cp.a >> cp.b >> cp.c >> cp.d;
    if (transition && file.DFASCII) file.records >> given.TRANSH[k];
    if (!file.records.end()) return false;
    if (transition && !file.DFASCII && !file.records.record(given.TRANSH[k])) return false;
    if (data.type.hasPowerTerms()) {
      if (!readExtraTerms(file.records, interval)) return false;
      moveToHeatCapacity(interval, cp);
    }
  }
  return true;
}

}  // namespace

bool RDGEQ(DataFile& file, int constituent, HeatCapacityForm& given) {
  const ConstituentData& data = SPECDAT[constituent];
  return data.type.givenAsHeatCapacity() ? readHeatCapacityForm(file, data, given)
                                         : readGibbsEnergyForm(file, data);
}

}  // namespace phasica
