// Changing one datum of a loaded system (TQCDAT): a heat-capacity, enthalpy or entropy value, an HKF
// parameter, a volume or real-gas value, magnetic data, a coefficient of an excess or magnetic excess
// parameter, or a stoichiometric coefficient. The same change goes to the constituent or parameter at
// the same place in the miscibility-gap copies of the phase. It lasts until the next data-file is read.
//
// The kinds come in groups of three that behave alike: 1-3, 4-6, 7-9, 10-12, 13-15 and 16-18. Every
// index, and the value, is checked before anything changes.
#include <cmath>
#include <cstdint>
#include <optional>

#include "data/data_access.h"
#include "data/derived_data.h"
#include "data/heat_capacity.h"
#include "frame/call.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

enum class DatumGroup {
  heatCapacity = 1,  ///< H298, S298, Cp and transition enthalpies; or the HKF parameters
  volume,            ///< molar volume, or the critical data of a virial gas
  magnetic,          ///< Tc and beta of a constituent
  magneticExcess,    ///< a value of a magnetic excess parameter
  excess,            ///< a coefficient of an excess parameter
  stoichiometry,     ///< a coefficient of a formula
};
constexpr int kindsPerGroup = 3;
constexpr int lastKind = 18;

/// The datum to change: I2, I3 and I4 of the caller, and what they have led to.
struct Change {
  DatumGroup group;
  int I2;
  int I3;
  int I4;
  double value;
  int p;  ///< the phase group: a mixture, or that of all compounds
  int s;  ///< the constituent; 0 for the kinds of excess parameters
};

/// The other mixtures in which the change is made as well. The gas phase has none.
const List<int, 2>& copiesOf(int p) {
  static const List<int, 2> none{};
  return isMixture(p) && p != gasPhase ? GAPCOPY[p] : none;
}

/// The constituent at the same position in a copy, or 0 when the copy has none there.
int counterpartIn(int copy, int s) {
  const int t = counterpart(s, copy);
  return PHRANGE[copy].inUse().contains(t) ? t : 0;
}

/// Makes a change for the constituent and for its counterparts in the copies.
template <class Apply>
void forConstituentAndCopies(const Change& change, Apply apply) {
  apply(change.s);
  for (const int copy : copiesOf(change.p)) {
    if (const int t = counterpartIn(copy, change.s); t > 0) apply(t);
  }
}

// ---- Heat capacity, enthalpy and entropy

/// Changes the form as the indices say; nothing changes on an error.
Status changeForm(const Change& change, HeatCapacityForm& form) {
  if (change.I2 == 0) {
    if (change.I3 == 0) {
      form.H298 = change.value;
    } else if (change.I3 == 1) {
      form.S298 = change.value;
    } else {
      return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
    }
    return Status::ok;
  }
  const Range intervals = SPECDAT[change.s].intervals;
  if (!upTo(intervals.size()).contains(change.I2)) return RAISEERR(PHASICA_BAD_SECOND_INDEX, change.I2);
  // I3: 1 to 4 a to d of Cp, then the extra terms of the interval, then its transition enthalpy.
  const int extraTerms = INTERVALS[intervals.first + change.I2 - 1].GTERMS.size();
  const int transition = 5 + extraTerms;
  HeatCapacity& cp = form.CPFORM[change.I2];
  switch (change.I3) {
    case 1: cp.a = change.value; break;
    case 2: cp.b = change.value; break;
    case 3: cp.c = change.value; break;
    case 4: cp.d = change.value; break;
    default:
      if (5 <= change.I3 && change.I3 < transition) {
        cp.r[change.I3 - 4] = change.value;
      } else if (change.I3 == transition && change.I2 < intervals.size()) {
        form.TRANSH[change.I2] = change.value;
      } else {
        return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
      }
  }
  return Status::ok;
}

Status changeHkfParameter(const Change& change) {
  if (change.I3 < 1 || change.I3 > 7) return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  forConstituentAndCopies(change, [&](int t) {
    HkfParameters& hkf = HKFDAT[t];
    double* const parameters[] = {&hkf.a[1], &hkf.a[2], &hkf.a[3], &hkf.a[4], &hkf.c1, &hkf.c2, &hkf.omega};
    *parameters[change.I3 - 1] = change.value;
  });
  return Status::ok;
}

/// The heat-capacity form of the constituent changes and is integrated into its Gibbs energy. An extra
/// term of Cp in T^0 is part of a, as the reader has it. With terms in P among IA, the coefficients stay
/// in the columns that IA has: a change that needs another term in T fails.
Status changeHeatCapacity(const Change& change) {
  if (change.I2 != 0 && hasHkfStandardState(change.s)) return changeHkfParameter(change);
  HeatCapacityForm form = CPGCONV(change.s);
  if (failed(changeForm(change, form))) return Status::failed;
  useStandardTerms();  // as TQGDAT does, once the indices hold; with terms in P, what IA holds stays
  if (!fitsPresentTerms(change.s, form) || !CPGCONV(change.s, form)) {
    return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  }
  const int count = SPECDAT[change.s].intervals.size();
  for (const int copy : copiesOf(change.p)) {
    const int t = counterpartIn(copy, change.s);
    // A copy whose constituent has other intervals cannot take this form.
    if (t == 0 || SPECDAT[t].intervals.size() != count || !fitsPresentTerms(t, form)) continue;
    static_cast<void>(CPGCONV(t, form));
  }
  return Status::ok;
}

// ---- Volume, real gas and magnetic data

Status changeCriticalData(const Change& change) {
  if (!MODELCD[gasPhase].is("IDVT")) return RAISEERR(PHASICA_NO_REAL_GAS_DATA);
  CriticalData& critical = VIRDAT[change.s];
  double* const data[] = {&critical.Tc, &critical.Pc, &critical.Vc, &critical.acentric};
  if (change.I3 < 1 || change.I3 > 4) return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  *data[change.I3 - 1] = change.value;
  return Status::ok;
}

/// V0, or a1 to a10 of the extended form: I2 2 to 4 and I3 1 to 4 in rows of four, a row of three for
/// the fourth of the type codes 25 to 120.
Status changeVolume(const Change& change) {
  if (change.p == gasPhase) return changeCriticalData(change);
  const TypeCode type = SPECDAT[change.s].type;
  if (type.volumeClass() == VolumeClass::none) return RAISEERR(PHASICA_NO_VOLUME_DATA);
  if (change.I2 == 1) {
    forConstituentAndCopies(change, [&](int t) { VOL0[t] = change.value; });
    return Status::ok;
  }
  if (type.volumeClass() == VolumeClass::constant) return RAISEERR(PHASICA_NO_EQUATION_OF_STATE);
  if (change.I2 < 1 || change.I2 > 4) return RAISEERR(PHASICA_BAD_SECOND_INDEX, change.I2);
  if (change.I3 < 1 || change.I3 > 4) return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  int k = 4 * change.I2 + change.I3 - 8;
  if (change.I2 == 4 && 25 <= type.ITYPE && type.ITYPE <= 120) --k;
  if (k > VOLX[change.s].size()) return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  forConstituentAndCopies(change, [&](int t) { VOLX[t][k] = change.value; });
  return Status::ok;
}

Status changeMagneticData(const Change& change) {
  if (!SPECDAT[change.s].type.magnetic()) return RAISEERR(PHASICA_NO_MAGNETIC_DATA);
  if (change.I3 != 1 && change.I3 != 2) return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  forConstituentAndCopies(change, [&](int t) {
    if (!SPECDAT[t].type.magnetic()) return;
    (change.I3 == 1 ? SPMAG[t].Tc : SPMAG[t].beta) = change.value;
  });
  return Status::ok;
}

// ---- Excess parameters

/// Makes a change of slot I3 of parameter I2 in the phase and in every copy that has the same parameter
/// at the same slot, with that slot among its own.
template <class Slots, class Apply>
void forParameterAndCopies(const Change& change, const Array<Slots, maxMixtures>& lists, int m, Apply apply) {
  apply(change.p, m + change.I3 - 1);
  for (const int copy : copiesOf(change.p)) {
    const std::optional<int> first = parameterSlot(lists[copy], change.I2);
    if (first == m && lists[copy][m].XSCOUNT >= change.I3) apply(copy, m + change.I3 - 1);
  }
}

Status changeMagneticExcess(const Change& change) {
  const int p = change.p;
  if (!MODELCD[p].magnetic()) return RAISEERR(PHASICA_NO_MAGNETIC_DATA);
  if (XSMAG[p][1].XSTYPE < 1) return RAISEERR(PHASICA_NO_MAGNETIC_EXCESS_DATA);
  if (change.I2 < 1) return RAISEERR(PHASICA_BAD_SECOND_INDEX, change.I2);
  if (change.I3 < 1) return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  const std::optional<int> m = parameterSlot(XSMAG[p], change.I2);
  if (!m) return RAISEERR(PHASICA_BAD_SECOND_INDEX, change.I2);
  if (change.I3 > XSMAG[p][*m].XSCOUNT) return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  if (change.I4 != 1 && change.I4 != 2) return RAISEERR(PHASICA_BAD_FOURTH_INDEX, change.I4);
  forParameterAndCopies(change, XSMAG, *m,
                        [&](int q, int t) { (change.I4 == 1 ? MAGTC[q][t] : MAGBETA[q][t]) = change.value; });
  return Status::ok;
}

/// SUBG: I3 1 selects the first set of the term, I3 2 the second, whose I4 runs 1 to 6.
Status changeQuadrupletTerm(const Change& change, int m) {
  if (change.I3 == 2) {
    if (change.I4 < 1 || change.I4 > maxCoefficients) return RAISEERR(PHASICA_BAD_FOURTH_INDEX, change.I4);
    Change first = change;
    first.I3 = 1;
    forParameterAndCopies(first, XSTERMS, m,
                          [&](int q, int t) { XSTERMS[q][t].XSCOEF2[change.I4] = change.value; });
    return Status::ok;
  }
  if (change.I3 != 1) return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  return Status::ok;
}

/// I4 1 to NB: a coefficient of the first set; NB + 1 to 2 NB one of the second, which codes from 100 have.
Status changeExcess(const Change& change) {
  const int p = change.p;
  if (XSTERMS[p][1].XSTYPE < 1) return RAISEERR(PHASICA_NO_EXCESS_DATA);
  if (change.I2 < 1) return RAISEERR(PHASICA_BAD_SECOND_INDEX, change.I2);
  const std::optional<int> m = parameterSlot(XSTERMS[p], change.I2);
  if (!m) return RAISEERR(PHASICA_BAD_SECOND_INDEX, change.I2);
  const ExcessSlot& term = XSTERMS[p][*m];
  const bool quadruplets = MODELCD[p].startsWith("SUBG");
  if (quadruplets) {
    if (failed(changeQuadrupletTerm(change, *m))) return Status::failed;
    if (change.I3 == 2) return Status::ok;
  } else if (change.I3 < 1 || change.I3 > term.XSCOUNT) {
    return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  }
  const int NB = NTERMB();
  if (1 <= change.I4 && change.I4 <= NB) {
    forParameterAndCopies(change, XSTERMS, *m,
                          [&](int q, int t) { XSTERMS[q][t].XSCOEF[change.I4] = change.value; });
    return Status::ok;
  }
  if (term.XSTYPE < 100 || change.I4 < 1 || change.I4 > 2 * NB) {
    return RAISEERR(PHASICA_BAD_FOURTH_INDEX, change.I4);
  }
  forParameterAndCopies(change, XSTERMS, *m,
                        [&](int q, int t) { XSTERMS[q][t].XSCOEF2[change.I4 - NB] = change.value; });
  return Status::ok;
}

// ---- Stoichiometry

/// Every formula per formula unit, the molar masses and the amount factors follow; the atoms of each
/// constituent and the equation-of-state data are derived again. A restart would take the old formulas:
/// TQCEN needs a TQCE first. When a mass amount unit meets a molar mass that is not positive, the unit
/// becomes mol (error 204) and the change stays.
Status changeStoichiometry(const Change& change) {
  if (!components().contains(change.I3)) return RAISEERR(PHASICA_BAD_THIRD_INDEX, change.I3);
  const int c = change.I3;
  STOICHD[change.s][c] = change.value;
  STOICH0[change.s][c] = change.value;
  ATMASS[change.s] =
      sumOf(components(), [&](int k) { return ATMASS[nameOfComponent(k)] * STOICHD[change.s][k]; });
  for (const int copy : copiesOf(change.p)) {
    const int t = counterpartIn(copy, change.s);
    if (t == 0) continue;
    STOICHD[t][c] = change.value;
    STOICH0[t][c] = change.value;
    ATMASS[t] = ATMASS[change.s];
  }
  if (GASELEC > 0 && change.p == gasPhase) GASCHARGE(change.s);
  PHSTOIC();
  PREVCALC = false;
  return UNITSET();
}

// ---- The call

/// Finds what the indices select, as far as they do not depend on the kind; nothing after an error.
std::optional<Change> selectDatum(int kind, int I2, int I3, int I4, int phaseIndex, double value) {
  if (kind < 1 || kind > lastKind) return refuse(PHASICA_BAD_FIRST_INDEX, kind);
  const auto group = static_cast<DatumGroup>((kind - 1) / kindsPerGroup + 1);
  if (!upTo(phases().size()).contains(phaseIndex)) return refuse(PHASICA_BAD_PHASE_INDEX, phaseIndex);
  const int p = phaseIndex + callerPhaseOffset();
  const bool ofParameter = group == DatumGroup::magneticExcess || group == DatumGroup::excess;
  Change change{.group = group, .I2 = I2, .I3 = I3, .I4 = I4, .value = value, .p = p, .s = 0};
  if (!isMixture(p)) {
    if (ofParameter) return refuse(PHASICA_BAD_FIRST_INDEX, kind);
    change.s = compoundOfPhase(p);
    change.p = NSOL + 1;  // the group of compounds, which has no copies
  } else if (!ofParameter) {
    if (!upTo(NSLPH(p)).contains(I4)) return refuse(PHASICA_BAD_CONSTITUENT_INDEX, I4);
    change.s = PHRANGE[p].offset() + I4;
  }
  // A value that is not finite would be taken for data by every calculation that follows.
  if (!std::isfinite(value)) return refuse(PHASICA_UNKNOWN_OPTION, "VAL");
  return change;
}

Status changeDatum(const Change& change) {
  switch (change.group) {
    case DatumGroup::heatCapacity: return changeHeatCapacity(change);
    case DatumGroup::volume: return changeVolume(change);
    case DatumGroup::magnetic: return changeMagneticData(change);
    case DatumGroup::magneticExcess: return changeMagneticExcess(change);
    case DatumGroup::excess: return changeExcess(change);
    case DatumGroup::stoichiometry: return changeStoichiometry(change);
  }
  return Status::ok;
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQCDAT(const int32_t* kind, const int32_t* I2, const int32_t* I3,
                                       const int32_t* I4, const int32_t* phase, const double* value,
                                       int32_t* ierr) {
  *ierr = apiCall("TQCDAT", Needs::data, [&] {
    const std::optional<Change> change = selectDatum(*kind, *I2, *I3, *I4, *phase, *value);
    return change ? changeDatum(*change) : Status::failed;
  });
}

}  // extern "C"
}  // namespace phasica
