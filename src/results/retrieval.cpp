// What the caller reads of the last equilibrium, in its own units: conditions, amounts, potentials and
// activities, extensive and molar properties, component fractions, Eh and pH.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/elimination.h"
#include "base/numeric.h"
#include "base/restore.h"
#include "equilibrium/results.h"
#include "frame/call.h"
#include "frame/keywords.h"
#include "frame/lookup.h"
#include "frame/units.h"
#include "phasica.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// What TQGETR writes into: one value, or the values of all constituents, components or phases.
class Values {
 public:
  explicit Values(double* values) : values_{values} {}
  void set(double value) { set(1, value); }
  void set(int position, double value) {
    values_[position - 1] = value;
    count_ = std::max(count_, position);
    finite_ = finite_ && std::isfinite(value);
  }
  /// Whether a double holds every value set.
  bool finite() const { return finite_; }
  /// Sets in `out` the values set here, at the same positions.
  void copyTo(Values out) const {
    for (const int position : upTo(count_)) out.set(position, values_[position - 1]);
  }

 private:
  double* values_;
  int count_ = 0;
  bool finite_ = true;
};

/// The caller's phase index of each phase, from the first to the last.
Range callerPhases() { return upTo(phases().size()); }
int phaseOfIndex(int index) { return index + callerPhaseOffset(); }

double toCaller(Dimension dimension) { return UFACTOR(dimension, Direction::toCaller); }

/// A value per name, and the sum over a mixture's constituents of AMTFAC times it.
using NameValues = PerName<double>;

double phaseSum(int phase, const NameValues& w) {
  return sumOf(constituentsOf(phase), [&](int j) { return AMTFAC[j] * w[j]; });
}

// ---- Amounts

Status returnAmounts(Quantity quantity, int phaseIndex, int constituentIndex, const NameValues& w,
                     int lastName, Values out) {
  const bool incoming = quantity == Quantity::IA;
  if (phaseIndex > 0) {
    const auto at = CHKPHCON(phaseIndex, std::max(constituentIndex, 1));
    if (!at) return Status::failed;
    if (constituentIndex > 0 || !isMixture(at->phase)) {
      out.set(AMTFAC[at->constituent] * w[at->constituent]);
    } else if (constituentIndex == 0) {
      if (incoming) return RAISEERR(PHASICA_NO_INPUT_OF_PHASES);
      out.set(phaseSum(at->phase, w));
    } else {
      int i = 0;
      for (const int j : constituentsOf(at->phase)) out.set(++i, AMTFAC[j] * w[j]);
    }
    return Status::ok;
  }
  const auto componentAmount = [&](int c) {
    return AMTFAC[nameOfComponent(c)] * sumOf(upTo(lastName), [&](int j) { return STOICHD[j][c] * w[j]; });
  };
  if (constituentIndex > 0) {
    if (!CHKSYSCOM(constituentIndex)) return Status::failed;
    out.set(componentAmount(constituentIndex));
  } else if (constituentIndex < 0) {
    for (const int c : components()) out.set(c, componentAmount(c));
  } else if (phaseIndex < 0) {
    for (const int k : callerPhases()) {
      const int p = phaseOfIndex(k);
      out.set(k, isMixture(p) ? phaseSum(p, w) : AMTFAC[compoundOfPhase(p)] * w[compoundOfPhase(p)]);
    }
  } else {
    out.set(sumOf(constituents(), [&](int j) { return AMTFAC[j] * w[j]; }));
  }
  return Status::ok;
}

Status getAmounts(Quantity quantity, int phaseIndex, int constituentIndex, Values out) {
  NameValues w{};
  int lastName = NSPEC;
  if (quantity == Quantity::A) {
    for (const int j : constituents()) w[j] = SPAMT[j];
  } else {
    if (phaseIndex <= 0 && constituentIndex == 0) return RAISEERR(PHASICA_NO_INPUT_OF_PHASES);
    for (const Condition& condition : INCOND) w[condition.name] += condition.converted;
    lastName = NSPEC + NEL;
  }
  return returnAmounts(quantity, phaseIndex, constituentIndex, w, lastName, out);
}

// ---- Potentials and activities

/// The potentials over RT of the system components, from the constituents that have an activity:
/// mu_j/RT = G_j/RT + ln a_j = sum_c a(j,c) pi_c, G_j its standard Gibbs energy. The activity holds
/// for a constituent of a present phase as well as for one whose phase is absent or whose amount has
/// vanished, where a partial potential of the phase's model would not. A component that none of them
/// fixes is undetermined.
struct ComponentPotentials {
  PerComponent<double> pi;
  PerComponent<bool> undetermined;
};

/// The equations are consistent when each holds to this, over RT: a converged equilibrium meets it.
constexpr double consistentResidual = 1e-5;

std::optional<ComponentPotentials> COMPPOT() {
  // The references are those of the equilibrium, at the temperature of its standard states: the magnetic
  // part of one would otherwise follow a temperature that the caller has set since for the next
  // calculation.
  const Restore conditions{CECTRL.T, TPREF};
  CECTRL.T = CECTRL.RT / gasConstant;
  TPREF.T = CECTRL.T;
  BASMTX system{};
  struct Row {
    int name;
    double rightHandSide;
  };
  List<Row, eliminationSize> rows;
  for (const int j : constituents()) {
    if (!(ACTIV[j] > 0) || LNACT[j] <= logFloor || rows.size() == eliminationSize) continue;
    // A constituent without components, such as a pair of a quasichemical liquid, says nothing of them.
    if (allOf(components(), [j](int c) { return STOICHD[j][c] == 0; })) continue;
    rows.add({j, reportedReference(j) + LNACT[j]});
  }
  const int n = rows.size();
  for (const int r : upTo(n)) {
    for (const int c : components()) system.A[r][c] = STOICHD[rows[r].name][c];
    system.b[r] = rows[r].rightHandSide;
  }
  const LinearSolution<eliminationSize> solution = GAUSSOLV(system, 1, n, NEL);
  ComponentPotentials result{};
  for (const int c : components()) {
    result.undetermined[c] = solution.undetermined[c];
    result.pi[c] = solution.undetermined[c] ? 0 : solution.x[c];
  }
  // Every equation must hold with the potentials found; an undetermined one counts as 0 in it.
  for (const Row& row : rows) {
    const double sum = sumOf(components(), [&](int c) { return STOICHD[row.name][c] * result.pi[c]; });
    if (std::abs(sum - row.rightHandSide) > consistentResidual * std::max(1.0, std::abs(row.rightHandSide))) {
      return refuse(PHASICA_NO_COMPONENT_ACTIVITIES);
    }
  }
  return result;
}

Status getPotentials(Quantity quantity, int phaseIndex, int constituentIndex, Values& out) {
  const bool potential = quantity == Quantity::MU;
  if (phaseIndex == 0 && constituentIndex == 0) return RAISEERR(PHASICA_NO_SYSTEM_ACTIVITY);
  const double RT = CECTRL.RT;
  const double g = potential ? RT * toCaller(Dimension::energy) : 1.0;
  if (phaseIndex <= 0 && constituentIndex != 0) {
    const auto found = COMPPOT();
    if (!found) return Status::failed;
    const auto value = [&](int c) {
      if (found->undetermined[c]) return potential ? g * logFloor : 0.0;
      return potential ? g * found->pi[c] : std::exp(found->pi[c]);
    };
    if (constituentIndex > 0) {
      if (!CHKSYSCOM(constituentIndex)) return Status::failed;
      out.set(value(constituentIndex));
    } else {
      for (const int c : components()) out.set(c, value(c));
    }
    return Status::ok;
  }
  NameValues w{};
  for (const int j : constituents()) {
    if (potential) {
      w[j] = LNACT[j] == logFloor ? 0 : LNACT[j];
    } else {
      const bool gas = hasGas() && SPPHASE[j] == gasPhase;
      w[j] = gas ? ACTIV[j] * CECTRL.P * toCaller(Dimension::pressure) : ACTIV[j];
    }
  }
  const auto phaseValue = [&](int p) {
    if (!potential) return PHSSUM[p];
    return PHSSUM[p] == 0 ? 0.0 : g * std::log(PHSSUM[p]);
  };
  if (phaseIndex > 0) {
    const auto at = CHKPHCON(phaseIndex, std::max(constituentIndex, 1));
    if (!at) return Status::failed;
    if (constituentIndex > 0 || !isMixture(at->phase)) {
      out.set(g * w[at->constituent]);
    } else if (constituentIndex < 0) {
      int i = 0;
      for (const int j : constituentsOf(at->phase)) out.set(++i, g * w[j]);
    } else {
      out.set(phaseValue(at->phase));
    }
    return Status::ok;
  }
  for (const int k : callerPhases()) {  // phaseIndex < 0, constituentIndex == 0
    const int p = phaseOfIndex(k);
    out.set(k, isMixture(p) ? phaseValue(p) : g * w[compoundOfPhase(p)]);
  }
  return Status::ok;
}

// ---- Properties

Property propertyOf(Quantity quantity) {
  const int k = static_cast<int>(quantity);
  const int first =
      k >= static_cast<int>(Quantity::CPM) ? static_cast<int>(Quantity::CPM) : static_cast<int>(Quantity::CP);
  return static_cast<Property>(k - first);
}

/// The amount of one mole of a mixture's constituents in the caller's amount unit.
double molarAmount(int phase) {
  return sumOf(constituentsOf(phase), [](int j) { return AMTFAC[j] * XFRAC[j]; });
}

Status getProperties(Quantity quantity, int phaseIndex, int constituentIndex, Values& out) {
  const Property K = propertyOf(quantity);
  const bool molar = quantity >= Quantity::CPM;
  const double unit = UFACTOR(K, Direction::toCaller);
  const double factor = CECTRL.RT * unit;
  if (constituentIndex != 0 && phaseIndex <= 0) return RAISEERR(PHASICA_NO_COMPONENT_PROPERTIES);
  std::optional<PhaseConstituent> at;
  if (phaseIndex > 0) {
    at = CHKPHCON(phaseIndex, std::max(constituentIndex, 1));
    if (!at) return Status::failed;
  }
  const auto ofConstituent = [&](int j) {
    return molar ? factor * PROPVEC[j][K] / AMTFAC[j] : factor * SPAMT[j] * PROPVEC[j][K];
  };
  const auto ofMixture = [&](int p) {
    if (!molar) return factor * PHAMT[p] * PHMOLAR[p][K];
    const double m = molarAmount(p);
    return m > 0 ? factor * PHMOLAR[p][K] / m : m;
  };
  double first = 0;
  if (phaseIndex < 0) {
    for (const int k : callerPhases()) {
      const int p = phaseOfIndex(k);
      const double value = isMixture(p) ? ofMixture(p) : ofConstituent(compoundOfPhase(p));
      if (k == 1) first = value;
      out.set(k, value);
    }
  } else if (phaseIndex == 0) {
    const double equilibrium = EXTPROP.equilibrium[K];
    if (EXTPROP.streams[K] == notAvailable) {
      first = notAvailable;
    } else if (molar) {
      const double total = sumOf(constituents(), [](int j) { return AMTFAC[j] * SPAMT[j]; });
      first = total > 0 ? unit * equilibrium / total : 0;  // nothing to divide among at zero amount
    } else {
      const bool streams = CECTRL.mode == ConditionMode::streams;
      first = unit * (streams ? equilibrium - EXTPROP.streams[K] : equilibrium);
    }
    out.set(first);
  } else if (constituentIndex > 0 || !isMixture(at->phase)) {
    out.set(first = ofConstituent(at->constituent));
  } else if (constituentIndex < 0) {
    int i = 0;
    for (const int j : constituentsOf(at->phase)) {
      const double value = ofConstituent(j);
      if (i == 0) first = value;
      out.set(++i, value);
    }
  } else {
    out.set(first = ofMixture(at->phase));
  }
  if (first == notAvailable) return RAISEERR(PHASICA_STREAM_CONSTITUENT_ELIMINATED);
  return Status::ok;
}

// ---- Components in the system and in a phase

/// The amounts of the components, each in the caller's unit: in the whole system (X), in the composition
/// or formula of a phase (XP), or in the amount of a phase (AP).
Status componentAmounts(Quantity quantity, int phaseIndex, int constituentIndex, PerComponent<double>& u) {
  const auto componentFactor = [](int c) { return AMTFAC[nameOfComponent(c)]; };
  if (quantity == Quantity::X) {
    for (const int c : components()) {
      u[c] = componentFactor(c) * sumOf(constituents(), [c](int j) { return STOICHD[j][c] * SPAMT[j]; });
    }
    return Status::ok;
  }
  if (phaseIndex <= 0) return RAISEERR(PHASICA_FRACTION_NEEDS_PHASE);
  if (constituentIndex == 0) return RAISEERR(PHASICA_BAD_COMPONENT_INDEX, 0);
  const auto at = CHKPHCON(phaseIndex, 1);
  if (!at) return Status::failed;
  const int p = at->phase;
  const int j = at->constituent;
  if (quantity == Quantity::XP) {
    if (isMixture(p)) {
      if (allOf(components(), [p](int c) { return PHRES[p].composition[c] == 0; })) {
        return RAISEERR(PHASICA_NO_COMPONENT_FRACTIONS);
      }
      for (const int c : components()) u[c] = componentFactor(c) * PHRES[p].composition[c];
    } else {
      if (anyOf(components(), [j](int c) { return STOICHD[j][c] < 0; })) {
        return RAISEERR(PHASICA_NO_COMPONENT_FRACTIONS);
      }
      for (const int c : components()) u[c] = componentFactor(c) * STOICHD[j][c];
    }
  } else if (isMixture(p)) {
    for (const int c : components()) {
      u[c] = PHAMT[p] > 0
                 ? sumOf(constituentsOf(p),
                         [c](int i) { return SPAMT[i] * AMTFAC[nameOfComponent(c)] * STOICHD[i][c]; })
                 : 0;
    }
  } else {
    for (const int c : components()) u[c] = SPAMT[j] * componentFactor(c) * STOICHD[j][c];
  }
  return Status::ok;
}

Status getComponentFractions(Quantity quantity, int phaseIndex, int constituentIndex, Values out) {
  PerComponent<double> u{};
  if (failed(componentAmounts(quantity, phaseIndex, constituentIndex, u))) return Status::failed;
  if (quantity == Quantity::AP) {
    if (constituentIndex > 0) {
      if (!CHKSYSCOM(constituentIndex)) return Status::failed;
      out.set(u[constituentIndex]);
    } else {
      for (const int c : components()) out.set(c, u[c]);
    }
    return Status::ok;
  }
  const double s = sumOf(components(), [&](int c) { return u[c]; });
  if (s == 0) {
    if (constituentIndex > 0) {
      out.set(0);
    } else {
      for (const int c : components()) out.set(c, 0);
    }
    return Status::ok;
  }
  if (constituentIndex > 0) {
    if (!CHKSYSCOM(constituentIndex)) return Status::failed;
    out.set(u[constituentIndex] / s);
  } else {
    for (const int c : components()) out.set(c, u[c] / s);
  }
  return Status::ok;
}

Status getElectrochemistry(Quantity quantity, int phaseIndex, Values out) {
  const auto at = CHKPHCON(phaseIndex, 1);
  if (!at) return Status::failed;
  if (!isMixture(at->phase)) return RAISEERR(PHASICA_BAD_PHASE_INDEX, phaseIndex);
  const double value = quantity == Quantity::EH ? PHRES[at->phase].Eh : PHRES[at->phase].pH;
  if (value == notAvailable) return RAISEERR(PHASICA_NO_EH_OR_PH);
  out.set(value);
  return Status::ok;
}

/// The option's word, for the refusal of a target quantity.
std::string_view optionWord(std::string_view option) {
  const std::string_view word = firstWord(option);
  return word.empty() ? " " : word;
}

/// The properties of the equilibrium, worked out now if they waited; failed when they are not available.
Status workOutProperties() {
  APIPENDING();
  return PROPLOST ? RAISEERR(PHASICA_STREAM_CONSTITUENT_ELIMINATED) : Status::ok;
}

/// What `get` gives in the caller's units, only where a double holds each value there: a volume that
/// fits in dm3 need not in cm3, nor the potential of an absent constituent whose formula is out of all
/// proportion. Otherwise it is not available, and the caller's values stay.
template <typename Get>
Status inCallersUnits(Values out, const Get& get) {
  std::array<double, std::max(maxPhases, maxConstituents)> scratch{};  // the most values of one reading
  Values values{scratch.data()};
  if (failed(get(values))) return Status::failed;
  if (!values.finite()) return RAISEERR(PHASICA_STREAM_CONSTITUENT_ELIMINATED);
  values.copyTo(out);
  return Status::ok;
}

/// One value in the caller's units, where a double holds it there: a pressure that fits in bar need not
/// in Pa.
Status giveInCallersUnits(double value, Values out) {
  if (!std::isfinite(value)) return RAISEERR(PHASICA_STREAM_CONSTITUENT_ELIMINATED);
  out.set(value);
  return Status::ok;
}

Status getResult(Quantity quantity, std::string_view option, int phaseIndex, int constituentIndex,
                 Values out) {
  using enum Quantity;
  switch (quantity) {
    case P: return giveInCallersUnits(CECTRL.P * toCaller(Dimension::pressure), out);
    case VT:
      if (failed(workOutProperties())) return Status::failed;
      return giveInCallersUnits(CECTRL.resultVolume * toCaller(Dimension::volume), out);
    case T: return giveInCallersUnits(TCONV(CECTRL.T, Direction::toCaller), out);
    case A:
    case IA: return getAmounts(quantity, phaseIndex, constituentIndex, out);
    case MU:
    case AC:
      EQREADINGS();
      return inCallersUnits(
          out, [&](Values& values) { return getPotentials(quantity, phaseIndex, constituentIndex, values); });
    case CP:
    case H:
    case S:
    case G:
    case V:
    case CPM:
    case HM:
    case SM:
    case GM:
    case VM:
      if (failed(workOutProperties())) return Status::failed;
      return inCallersUnits(
          out, [&](Values& values) { return getProperties(quantity, phaseIndex, constituentIndex, values); });
    case X:
    case XP:
    case AP: EQREADINGS(); return getComponentFractions(quantity, phaseIndex, constituentIndex, out);
    case EH:
    case PH: return getElectrochemistry(quantity, phaseIndex, out);
    case AT:
    case XT:
    case XPT: break;
  }
  return RAISEERR(PHASICA_UNKNOWN_OPTION, optionWord(option));
}

}  // namespace

extern "C" PHASICA_API void PHASICA_CALL QXTQGETR(const char* option, int32_t optionLength,
                                                  const int32_t* phase, const int32_t* constituent,
                                                  double* values, int32_t* ierr) {
  *ierr = apiCall(
      "TQGETR", Needs::data,
      [&] {
        const std::string_view text = textIn(option, optionLength);
        const auto quantity = PARSEOPT(keywords::quantity, text);
        if (!quantity) return Status::failed;
        return getResult(*quantity, text, *phase, *constituent, Values{values});
      },
      Pending::waits);
}

}  // namespace phasica
