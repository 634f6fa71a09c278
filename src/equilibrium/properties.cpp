// Heat capacity, enthalpy, entropy, Gibbs energy and volume of the phases and of the whole system, from
// the partial molar properties of the constituents that the property driver gives (each over RT):
// of the equilibrium, X = sum_phases RT n_phase X_phase, and of the material that the streams bring in,
// each stream at its own temperature and pressure.
#include <cmath>
#include <utility>

#include "base/elimination.h"
#include "base/numeric.h"
#include "equilibrium/results.h"
#include "models/magnetic.h"
#include "models/property_driver.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The first group of a mixture (its unmarked constituents) and the constituents that have records
/// of their own; SUBS: the species.
Range firstGroup(int p) { return PHRANGE[p].unmarked(); }
Range extended(int p) { return PHRANGE[p].inUse(); }

/// The mean cation charge at which an ionic liquid's vacancy end-members stand; 1 before any.
double ionicCharge(int p) { return PHWORK[p].stoichiometry > 0 ? PHWORK[p].stoichiometry : 1; }

// A property evaluation that is incomplete (a standard state without a value at a shifted T or P) leaves
// that contribution out; the standard-state routine has said so. The sums take what there is.
void evaluate(PropertyMode mode, int first, int last, PhaseEvaluation evaluation) {
  static_cast<void>(PROPDRV(mode, first, last, evaluation));
}

/// The properties of the assemblage's mixtures. Their heat capacity follows the equilibrium between
/// them, which shifts with T; H, S and V are those of each phase at its composition. Taken along the
/// shifting equilibrium too, they would be the same but for the curvature of that path, which the
/// differences over 0.1 K turn into errors of some 1e-5 of H in a two-phase field.
void assemblageProperties() {
  evaluate(PropertyMode::assemblage, 1, NSPEC, PhaseEvaluation::internalEquilibrium);
  static PerName<double> equilibriumCp;
  for (const int p : ASMWORK.ASMPHL) {
    for (const int J : PHRANGE[p].all()) equilibriumCp[J] = PROPVEC[J].Cp;
  }
  evaluate(PropertyMode::assemblage, 1, NSPEC, PhaseEvaluation::atComposition);
  for (const int p : ASMWORK.ASMPHL) {
    for (const int J : PHRANGE[p].all()) PROPVEC[J].Cp = equilibriumCp[J];
  }
}

void addTo(Properties& sum, double factor, const Properties& molar) { sum += factor * molar; }

/// T, P, RT and the reference state, to be put back after evaluations at other states.
struct State {
  double T, P, RT;
  ReferenceState reference;
};
State currentState() { return {CECTRL.T, CECTRL.P, CECTRL.RT, TPREF}; }
void restoreState(const State& state) {
  CECTRL.T = state.T;
  CECTRL.P = state.P;
  CECTRL.RT = state.RT;
  TPREF = state.reference;
}
void moveTo(double T, double P) {
  CECTRL.T = T;
  CECTRL.P = P;
  CECTRL.RT = gasConstant * T;
  TPREF = {T, P};
}

}  // namespace

void PHINTPR(int phase, bool withMagnetic) {
  Properties molar{};
  for (const int J : PHRANGE[phase].all()) addTo(molar, XFRAC[J], PROPVEC[J]);
  PHMOLAR[phase] = molar;
  if (withMagnetic && MODELCD[phase].magnetic()) MAGNET(phase, PhaseMagnetism::properties);
}

void EQEXTPR(int first, int last) {
  // The property driver leaves the standard states and potentials of its last shifted state, and its
  // internal equilibrium solves for potentials of its own: what the engine holds is put back.
  static PerName<double> savedGRT;
  static PerMixture<IonicScale> savedScale;  // the scale of an ionic liquid's end-members in GRT
  static PerName<double> savedMURT;
  static PerComponent<double> savedPIVEC;
  savedGRT = GRT;
  savedScale = PHWORK;
  savedMURT = MURT;
  savedPIVEC = PIVEC;

  const Range summed{first, last};
  Properties sum{};
  if (!mixtureConstituents().empty()) {
    assemblageProperties();
    for (const int p : mixturePhases()) {
      const PhaseRange& range = PHRANGE[p];
      const bool pairModel = MODELCD[p].is("QUAS") && PHSSUM[p] > 0;
      if (!(PHAMT[p] > 0)) {
        if (PHWST[p] == WorkingStatus::excluded) continue;
        if (pairModel) MODELAUX(p, AuxiliaryUse::beforeProperties);
        evaluate(PropertyMode::all, range.first, range.last, PhaseEvaluation::internalEquilibrium);
        PHINTPR(p, true);
        continue;
      }
      // A present phase that the assemblage does not list (an exchange of gap copies, or the
      // interpolation of a target search, can leave one) is evaluated on its own.
      if (ASMWORK.ASMPHL.contains(p)) {
        PHINTPR(p, false);
      } else {
        evaluate(PropertyMode::all, range.first, range.last, PhaseEvaluation::internalEquilibrium);
        PHINTPR(p, true);
      }
      if (summed.contains(p)) addTo(sum, CECTRL.RT * PHAMT[p], PHMOLAR[p]);
      // QUAS: from its pairs to the species that they hold, per mole of which the properties count.
      if (pairModel) {
        const double pairs = PHAMT[p];
        MODELAUX(p, AuxiliaryUse::beforeProperties);
        if (PHAMT[p] > 0) PHMOLAR[p] = (pairs / PHAMT[p]) * PHMOLAR[p];
        for (const int J : range.unmarked()) PROPVEC[J] = SPWEIGHT[J] * PROPVEC[J];
      }
    }
  }
  for (const int i : compounds()) {
    evaluate(PropertyMode::all, i, i, PhaseEvaluation::standardStates);
    if (SPAMT[i] > 0 && summed.contains(phaseOfCompound(i))) addTo(sum, CECTRL.RT * SPAMT[i], PROPVEC[i]);
  }
  EXTPROP.equilibrium = sum;
  CECTRL.resultVolume = sum.V;

  GRT = savedGRT;
  PHWORK = savedScale;
  MURT = savedMURT;
  PIVEC = savedPIVEC;
}

double FRACNORM(int phase, double amount) {
  const int p = phase;
  const PhaseRange& range = PHRANGE[p];
  // The amounts come in formula units of the data-file; the model counts in units of its own.
  if (SLKIND[p] == SublatticeKind::perSite) {
    // per mole of sites: a formula unit holds 1/SITEFAC of them
    for (const int J : firstGroup(p)) XFRAC[J] /= SITEFAC[p];
    amount = ARRSUM(extended(p), XFRAC);
  } else if (PHEXCESS[p] == ExcessModel::ionicLiquid) {
    // The vacancy end-members count in units of Q formula units, Q the mean cation charge
    // s / n = (sum_i n_i |z_i| + the amounts of the others) / n.
    const double s =
        sumOf(firstGroup(p), [p](int J) { return XFRAC[J] * std::abs(VALENCE[p][1][SLSPEC[J][1]]); }) +
        ARRSUM(Range{range.lastUnmarked + 1, range.lastInUse}, XFRAC);
    if (s > 0) {
      for (const int J : firstGroup(p)) {
        if (isVacancyMember(J)) XFRAC[J] *= amount / s;
      }
    }
    amount = ARRSUM(extended(p), XFRAC);
  } else if (PHEXCESS[p] == ExcessModel::quadruplet || PHEXCESS[p] == ExcessModel::quasichemicalSublattice) {
    for (const int J : firstGroup(p)) XFRAC[J] *= SPWEIGHT[J];
    amount = ARRSUM(extended(p), XFRAC);
  }
  if (amount > 0) ARRDIV(extended(p), XFRAC, amount);
  evaluate(PropertyMode::all, range.first, range.last, PhaseEvaluation::withIdeal);
  PHINTPR(p, true);
  return amount;
}

Properties streamProperties(int stream, StreamAmount which) {
  const auto amountOf = [which](const Condition& c) {
    return which == StreamAmount::converted ? c.converted : c.value;
  };
  // Potentials and activities bring no amount of their own; a system component has no properties.
  const auto brings = [&](const Condition& c) {
    return c.stream == stream && c.isAmount() && c.name <= NSPEC && amountOf(c) > 0;
  };
  Properties sum{};
  if (!anyOf(INCOND, brings)) return sum;
  if (!(STREAMS[stream].T > 0 && STREAMS[stream].P > 0)) return sum;  // its definition was refused

  const State saved = currentState();
  moveTo(STREAMS[stream].T, STREAMS[stream].P);
  const bool mixtures = !mixtureConstituents().empty();
  static PerName<double> savedXFRAC;
  PerMixture<double> incoming{};
  if (mixtures) {
    savedXFRAC = XFRAC;
    ARRSET(mixtureConstituents(), XFRAC, 0.0);
  }
  for (const Condition& c : INCOND) {
    if (!brings(c)) continue;
    const int i = c.name;
    if (isCompound(i)) {
      evaluate(PropertyMode::all, i, i, PhaseEvaluation::standardStates);
      addTo(sum, CECTRL.RT * amountOf(c), PROPVEC[i]);
    } else {
      // the constituents of one mixture come in as that mixture, at their combined composition
      XFRAC[i] += amountOf(c);
      incoming[SPPHASE[i]] += amountOf(c);
    }
  }
  if (mixtures) {
    for (const int p : mixturePhases()) {
      if (!(incoming[p] > 0)) continue;
      const double n = FRACNORM(p, incoming[p]);
      addTo(sum, CECTRL.RT * n, PHMOLAR[p]);
    }
    XFRAC = savedXFRAC;
  }
  restoreState(saved);
  return sum;
}

void STRMPROP() {
  // The evaluations at the streams' states leave their standard states in GRT, with its scale of an
  // ionic liquid; the results read those of the equilibrium.
  static PerName<double> savedGRT;
  static PerMixture<IonicScale> savedScale;
  savedGRT = GRT;
  savedScale = PHWORK;
  Properties sum{};
  for (const int s : STREAMS.positions()) sum += streamProperties(s, StreamAmount::converted);
  GRT = savedGRT;
  PHWORK = savedScale;
  TPREF = {CECTRL.T, CECTRL.P};
  EXTPROP.streams = sum;
}

PerComponent<double> elementValues(int phase, const PerName<double>& values) {
  static LinearSystem<maxConstituents, maxComponents> system;
  int rows = 0;
  for (const int J : extended(phase)) {
    ++rows;
    for (const int c : components()) system.A[rows][c] = STOICH0[J][c];
    system.b[rows] = values[J];
  }
  PerComponent<double> y{};
  if (rows == 0) return y;
  const auto solution = GAUSSOLV(system, 1, rows, NEL);
  for (const int c : components()) y[c] = solution.x[c];
  return y;
}

void PHMOLPR(int phase) {
  const int p = phase;
  const PhaseRange& range = PHRANGE[p];
  for (const int J : range.all()) std::swap(XFRAC[J], XSAVE[J]);
  static_cast<void>(
      PROPDRV(PropertyMode::volumeOnly, range.first, range.last, PhaseEvaluation::internalEquilibrium));
  for (const int J : range.all()) std::swap(XFRAC[J], XSAVE[J]);

  // The partial volumes of the model's units, in those in which the results count.
  if (SLKIND[p] == SublatticeKind::perSite) {
    for (const int J : firstGroup(p)) PROPVEC[J].V /= SITEFAC[p];
  } else if (MODELCD[p].is("SUBS")) {
    static PerName<double> V;
    for (const int J : range.all()) V[J] = PROPVEC[J].V;
    const PerComponent<double> y = elementValues(p, V);
    for (const int J : extended(p))
      PROPVEC[J].V = sumOf(components(), [&](int c) { return y[c] * STOICHD[J][c]; });
  } else if (PHEXCESS[p] == ExcessModel::ionicLiquid) {
    const double Q = ionicCharge(p);
    for (const int J : firstGroup(p)) {
      if (isVacancyMember(J)) PROPVEC[J].V /= Q;
    }
  } else if (PHEXCESS[p] == ExcessModel::quadruplet || PHEXCESS[p] == ExcessModel::quasichemicalSublattice) {
    for (const int J : firstGroup(p)) PROPVEC[J].V *= SPWEIGHT[J];
  }
  PHMOLAR[p].V = sumOf(extended(p), [](int J) { return XFRAC[J] * PROPVEC[J].V; });
}

}  // namespace phasica
