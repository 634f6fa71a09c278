// Reading back the thermodynamic data of a loaded system: TQGDAT gives one kind of data of a
// constituent, TQGPAR the coefficients of one excess or magnetic excess parameter of a mixture.
//
// Heat capacities, enthalpies and entropies come from the Gibbs-energy coefficients through the
// heat-capacity form (CPGCONV), so they read the same whichever form the data-file gave.
#include "data/data_access.h"

#include <cstdint>
#include <optional>

#include "data/heat_capacity.h"
#include "frame/call.h"
#include "frame/keywords.h"
#include "frame/lookup.h"
#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The most values that TQGDAT hands out: a, b, c, d and six extra terms with their exponents.
constexpr int mostDataValues = 4 + 2 * maxPowerTerms;
using DataValues = List<double, mostDataValues>;

/// An exponent of Cp = r T^e of an extra term, as the data-file gave it. The stored exponent is that of
/// the Gibbs energy, G = g T^o: the reader of the heat-capacity form stores e + 1; for the Gibbs-energy
/// form, e = o - 1, where o = 99 (and 0) stand for g ln T, whose Cp is g / T. An o of 0 is a constant
/// that the reader has folded into the regular coefficients; it stays 0.
double heatCapacityExponent(const TypeCode& type, double stored) {
  if (type.givenAsHeatCapacity()) return stored - 1;
  if (stored == 99) return -1;
  return stored == 0 ? 0 : stored - 1;
}

bool intervalWithin(DataOption option, int constituent, int interval) {
  const int count = SPECDAT[constituent].intervals.size();
  switch (option) {
    case DataOption::TT: return 1 <= interval && interval <= count;
    case DataOption::HT: return 1 <= interval && interval < count;
    case DataOption::CP: return hasHkfStandardState(constituent) || (1 <= interval && interval <= count);
    default: return true;
  }
}

bool readsIntervals(DataOption option) {
  return option == DataOption::H || option == DataOption::S || option == DataOption::CP ||
         option == DataOption::TT || option == DataOption::HT;
}

DataValues heatCapacity(int s, int interval) {
  DataValues values;
  if (hasHkfStandardState(s)) {
    const HkfParameters& hkf = HKFDAT[s];
    for (const double a : hkf.a) values.add(a);
    values.add(hkf.c1);
    values.add(hkf.c2);
    values.add(hkf.omega);
    return values;
  }
  const HeatCapacityForm form = CPGCONV(s);
  const HeatCapacity& cp = form.CPFORM[interval];
  const Interval& stored = INTERVALS[SPECDAT[s].intervals.first + interval - 1];
  for (const double x : {cp.a, cp.b, cp.c, cp.d}) values.add(x);
  for (const int j : stored.GTERMS.positions()) {
    values.add(cp.r[j]);
    values.add(heatCapacityExponent(SPECDAT[s].type, stored.GTERMS[j].GEXPO));
  }
  return values;
}

/// The values of an option for constituent s of group p, or nothing after its error.
std::optional<DataValues> dataOf(DataOption option, int p, int s, int interval) {
  const ModelCode code = MODELCD[p];
  const TypeCode type = SPECDAT[s].type;
  DataValues values;
  switch (option) {
    case DataOption::H: values.add(CPGCONV(s).H298); break;
    case DataOption::S: values.add(CPGCONV(s).S298); break;
    case DataOption::CP: values = heatCapacity(s, interval); break;
    case DataOption::TT: values.add(INTERVALS[SPECDAT[s].intervals.first + interval - 1].TINTERV); break;
    case DataOption::HT: values.add(CPGCONV(s).TRANSH[interval]); break;
    case DataOption::V:
      if (type.volumeClass() == VolumeClass::none) return refuse(PHASICA_NO_VOLUME_DATA);
      values.add(VOL0[s]);
      if (type.volumeClass() == VolumeClass::extended) {
        for (const double a : VOLX[s]) values.add(a);
      }
      break;
    case DataOption::GC: {
      if (!code.is("IDVT")) return refuse(PHASICA_NO_REAL_GAS_DATA);
      const CriticalData& critical = VIRDAT[s];
      for (const double x : {critical.Tc, critical.Pc, critical.Vc, critical.acentric}) values.add(x);
      break;
    }
    case DataOption::M:
      if (!type.magnetic()) return refuse(PHASICA_NO_MAGNETIC_DATA);
      values.add(SPMAG[s].Tc);
      values.add(SPMAG[s].beta);
      break;
    case DataOption::CH:
      if (!code.aqueous()) return refuse(PHASICA_NOT_AQUEOUS);
      values.add(CHARGE[s]);
      break;
  }
  return values;
}

Status getData(int phaseIndex, int constituentIndex, std::string_view text, int interval, int32_t* count,
               double* values) {
  const auto found = CHKPHCON(phaseIndex, constituentIndex);
  if (!found) return Status::failed;
  const auto option = PARSEOPT(keywords::data, text);
  if (!option) return Status::failed;
  const int s = found->constituent;
  const int p = SPPHASE[s];
  if (!intervalWithin(*option, s, interval)) return RAISEERR(PHASICA_BAD_INTERVAL_INDEX, interval);
  // The coefficients in the terms 1, T, T ln T, T^2, T^3 and 1/T from now on: a lasting change of the
  // whole system's layout, made only by a call that cannot fail any more.
  if (readsIntervals(*option) && !hasHkfStandardState(s)) useStandardTerms();
  const std::optional<DataValues> result = dataOf(*option, p, s, interval);
  if (!result) return Status::failed;
  *count = result->size();
  for (const int k : result->positions()) values[k - 1] = (*result)[k];
  return Status::ok;
}

// ---- Excess parameters

/// The caller's array of TQGPAR: twelve rows, as many columns as values, column after column.
struct ParameterTable {
  double* values;
  void set(int row, int column, double value) const {
    values[static_cast<std::ptrdiff_t>(column - 1) * maxParameterSlots + (row - 1)] = value;
  }
};

/// The mixture of a caller's phase index; nothing after error 402.
std::optional<int> mixtureOf(int phaseIndex) {
  const auto found = CHKPHCON(phaseIndex, 1);
  if (!found) return std::nullopt;
  if (!isMixture(found->phase)) return refuse(PHASICA_BAD_PHASE_INDEX, phaseIndex);
  return found->phase;
}

Status excessParameter(int p, int number, int32_t& slots, int32_t& count, const ParameterTable& table) {
  const auto& terms = XSTERMS[p];
  if (terms[1].XSTYPE < 1) return RAISEERR(PHASICA_NO_EXCESS_DATA);
  const std::optional<int> first = parameterSlot(terms, number);
  if (!first || terms[*first].XSCOUNT > maxParameterSlots) return RAISEERR(PHASICA_BAD_THIRD_INDEX, number);
  const int m = *first;
  const ExcessSlot& term = terms[m];
  const int NB = NTERMB();
  for (const int j : upTo(term.XSCOUNT)) {
    for (const int c : upTo(NB)) table.set(j, c, terms[m + j - 1].XSCOEF[c]);
  }
  if (MODELCD[p].startsWith("SUBG")) {
    // The second set with the exponents that go with it, in pairs as the data-file gives them.
    for (const int i : upTo(maxCoefficients)) {
      table.set(1, NB + 2 * i - 1, term.XSCOEF2[i]);
      table.set(1, NB + 2 * i, term.subg.XSQCOEF[i]);
    }
    count = NB + 2 * maxCoefficients;
  } else if (term.XSTYPE >= 100) {
    for (const int j : upTo(term.XSCOUNT)) {
      for (const int c : upTo(NB)) table.set(j, NB + c, terms[m + j - 1].XSCOEF2[c]);
    }
    count = 2 * NB;
  } else {
    count = NB;
  }
  slots = term.XSCOUNT;
  return Status::ok;
}

Status magneticParameter(int p, int number, int32_t& slots, int32_t& count, const ParameterTable& table) {
  if (!MODELCD[p].magnetic()) return RAISEERR(PHASICA_NO_MAGNETIC_DATA);
  const auto& terms = XSMAG[p];
  if (terms[1].XSTYPE < 1) return RAISEERR(PHASICA_NO_MAGNETIC_EXCESS_DATA);
  const std::optional<int> first = parameterSlot(terms, number);
  if (!first || terms[*first].XSCOUNT > maxParameterSlots) return RAISEERR(PHASICA_BAD_THIRD_INDEX, number);
  const int m = *first;
  for (const int j : upTo(terms[m].XSCOUNT)) {
    table.set(j, 1, MAGTC[p][m + j - 1]);
    table.set(j, 2, MAGBETA[p][m + j - 1]);
  }
  slots = terms[m].XSCOUNT;
  count = 2;
  return Status::ok;
}

Status getParameter(int phaseIndex, std::string_view text, int number, int32_t* slots, int32_t* count,
                    double* values) {
  const std::optional<int> p = mixtureOf(phaseIndex);
  if (!p) return Status::failed;
  const auto kind = PARSEOPT(keywords::excessKind, text);
  if (!kind) return Status::failed;
  if (number < 1) return RAISEERR(PHASICA_BAD_THIRD_INDEX, number);
  const ParameterTable table{values};
  return *kind == ExcessKind::gibbsEnergy ? excessParameter(*p, number, *slots, *count, table)
                                          : magneticParameter(*p, number, *slots, *count, table);
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQGDAT(const int32_t* phase, const int32_t* constituent, const char* option,
                                       int32_t optionLength, const int32_t* interval, int32_t* count,
                                       double* values, int32_t* ierr) {
  *ierr = apiCall("TQGDAT", Needs::data, [&] {
    return getData(*phase, *constituent, textIn(option, optionLength), *interval, count, values);
  });
}

PHASICA_API void PHASICA_CALL QXTQGPAR(const int32_t* phase, const char* option, int32_t optionLength,
                                       const int32_t* parameter, int32_t* slots, int32_t* count,
                                       double* values, int32_t* ierr) {
  *ierr = apiCall("TQGPAR", Needs::data, [&] {
    return getParameter(*phase, textIn(option, optionLength), *parameter, slots, count, values);
  });
}

}  // extern "C"
}  // namespace phasica
