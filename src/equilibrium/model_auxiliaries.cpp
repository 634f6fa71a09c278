// From the units in which a solution model counts to those in which the results are reported: per mole
// of sites to per formula unit, the charge-scaled end-members of an ionic liquid, pairs and quadruplets
// to the constituents that form them, and the end-members of a SUBS phase to its sublattice species.
// Amounts scale by the number of reported units in one of the model's, ln a and the partial
// properties by its reciprocal, so that n mu stays the same.
#include <cmath>

#include "base/elimination.h"
#include "base/numeric.h"
#include "equilibrium/results.h"
#include "models/fraction_bounds.h"
#include "models/magnetic.h"
#include "models/solutions/quasichemical_pairs.h"
#include "models/standard_state.h"
#include "records/bonds.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// ln a times a factor; the floor, which marks a constituent without activity, stays.
void scaleLogActivity(int J, double factor) {
  if (LNACT[J] != logFloor) LNACT[J] *= factor;
}

void scaleProperties(int J, double factor) { PROPVEC[J] = factor * PROPVEC[J]; }

/// PHMOLAR of the phase over its constituents with records of their own.
void recompute(int p) {
  Properties molar{};
  for (const int J : PHRANGE[p].inUse()) molar += XFRAC[J] * PROPVEC[J];
  PHMOLAR[p] = molar;
}

/// SUBG and QUAS: the fraction of each pair or quadruplet species among those of the phase.
void pairFractions(int p) {
  const Range all = PHRANGE[p].all();
  const double s = sumOf(all, [](int J) { return SPFLAG[J] ? XFRAC[J] : 0.0; });
  for (const int J : all) BONDWK.fraction[J] = SPFLAG[J] && s != 0 ? XFRAC[J] / s : 0;
}

/// Per mole of sites to per formula unit, F = SITEFAC formula units in a mole of sites.
void perFormulaUnit(int p) {
  const PhaseRange& range = PHRANGE[p];
  const double F = SITEFAC[p];
  const double f = 1 / F;
  for (const int J : range.unmarked()) {
    scaleLogActivity(J, f);
    scaleProperties(J, f);
  }
  if (f != 1) PHSSUM[p] = std::pow(PHSSUM[p], f);
  if (PHAMT[p] > 0) {
    for (const int J : range.unmarked()) SPAMT[J] *= F;
    PHAMT[p] = ARRSUM(range.all(), SPAMT);
  }
  if (range.lastUnmarked < range.last) {
    PerName<double> trial{};
    for (const int J : range.all()) trial[J] = J <= range.lastUnmarked ? XFRAC[J] * F : XFRAC[J];
    const double sum = ARRSUM(range.all(), trial);
    if (sum > 0) ARRDIVCPY(range.all(), XFRAC, trial, sum);
  }
  recompute(p);
}

/// SUBS, an absent phase: the potentials over RT of the system components that its end-members with an
/// activity give, sum_c a0(J,c) pi_c = G_J/RT + ln a_J. Their ln a are against the equilibrium, so its
/// species are measured against that too, as every other absent constituent is, and not against the
/// potentials of the composition that the phase's stability test found.
struct SpeciesPotentials {
  PerComponent<double> pi;
  PerComponent<bool> undetermined;
};

SpeciesPotentials equilibriumPotentials(int p) {
  static LinearSystem<maxConstituents, maxComponents> system;
  int rows = 0;
  for (const int J : PHRANGE[p].inUse()) {
    if (!(LNACT[J] > logFloor)) continue;
    ++rows;
    for (const int c : components()) system.A[rows][c] = STOICH0[J][c];
    system.b[rows] = activityReference(J) + LNACT[J];
  }
  SpeciesPotentials result{};
  if (rows == 0) {
    for (const int c : components()) result.undetermined[c] = true;
    return result;
  }
  const auto solution = GAUSSOLV(system, 1, rows, NEL);
  for (const int c : components()) {
    result.pi[c] = solution.x[c];
    result.undetermined[c] = solution.undetermined[c];
  }
  return result;
}

/// SUBS: the end-members to the species of the sublattices. The species occupy the positions of the
/// phase's constituents with records of their own, sublattice after sublattice.
void toSpecies(int p) {
  const PhaseRange& range = PHRANGE[p];
  const Range slots = range.inUse();
  const auto slotOf = [&](int J, int k) { return range.offset() + SLOFF(p, k) + SLSPEC[J][k]; };

  // Amount of each species per mole of sites: sum over the end-members of x_J times the sites of the
  // sublattice that holds it.
  PerName<double> amount{};
  PerName<WorkingStatus> status{};
  for (const int J : range.all()) {
    for (const int k : sublattices(p)) {
      const int slot = slotOf(J, k);
      amount[slot] += XFRAC[J] * SITENUM[p][k];
      if (SPWST[J] > status[slot]) status[slot] = SPWST[J];
    }
  }

  // The partial properties of the species from those of the end-members, through values per component.
  static PerName<double> values;
  Array<PerComponent<double>, allProperties.size()> y;
  for (const Property k : allProperties) {
    for (const int J : range.all()) values[J] = PROPVEC[J][k];
    y[static_cast<int>(k) + 1] = elementValues(p, values);
  }
  const auto species = [](const PerComponent<double>& perComponent, int J) {
    return sumOf(components(), [&](int c) { return perComponent[c] * STOICHD[J][c]; });
  };
  for (const int J : slots) {
    for (const Property k : allProperties) PROPVEC[J][k] = species(y[static_cast<int>(k) + 1], J);
  }

  // Activities from the potentials of the components: ln a = sum_c a(J,c) pi_c - G/RT of the species on
  // its own. A present phase gives them through the Gibbs energies of its end-members, which are those
  // of the equilibrium; in an absent one a species of a component that no end-member with an activity
  // holds has none.
  SpeciesPotentials potentials{.pi = y[static_cast<int>(Property::G) + 1], .undetermined = {}};
  if (!(PHAMT[p] > 0)) potentials = equilibriumPotentials(p);
  const auto undetermined = [&](int J) {
    return anyOf(components(), [&](int c) { return STOICHD[J][c] != 0 && potentials.undetermined[c]; });
  };
  for (const int J : slots) {
    SPWST[J] = status[J];
    if (status[J] == WorkingStatus::excluded) {
      LNACT[J] = logFloor;
      XFRAC[J] = 0;
      continue;
    }
    STOICH[J] = STOICHD[J];
    static_cast<void>(STDGIBBS(0, J, J));  // a SUBS phase has no standard state that can lack a value
    LNACT[J] = undetermined(J) ? logFloor : species(potentials.pi, J) - GRT[J];
    XFRAC[J] = amount[J];
  }
  for (const int J : range.generated()) XFRAC[J] = 0;
  if (PHAMT[p] > 0) {
    for (const int J : slots) SPAMT[J] = PHAMT[p] * XFRAC[J];
    for (const int J : range.generated()) SPAMT[J] = 0;
  }
  recompute(p);
}

/// SUBI: the vacancy end-members stand in units of Q formula units of the data-file, Q the mean
/// cation charge.
void fromChargeUnits(int p) {
  const PhaseRange& range = PHRANGE[p];
  const double Q = PHWORK[p].stoichiometry > 0 ? PHWORK[p].stoichiometry : 1;
  const double g = 1 / Q;
  double s = 1;
  PerName<double> trial{};
  for (const int J : range.all()) {
    trial[J] = XFRAC[J];
    if (J > range.lastUnmarked || !(XFRAC[J] > 0) || !isVacancyMember(J)) continue;
    SPAMT[J] *= Q;
    trial[J] = Q * XFRAC[J];
    s += trial[J] - XFRAC[J];
    scaleLogActivity(J, g);
    scaleProperties(J, g);
  }
  ARRDIVCPY(range.all(), XFRAC, trial, s);
  if (PHAMT[p] > 0) PHAMT[p] *= s;
  recompute(p);
}

/// SUBG: quadruplets to the pairs of their equivalent fractions.
void fromQuadruplets(int p) {
  const PhaseRange& range = PHRANGE[p];
  const Range first = range.unmarked();
  const Range slots = range.inUse();
  const Range beyondFirst{range.lastUnmarked + 1, range.lastInUse};
  for (const int J : first) {
    scaleLogActivity(J, SPWEIGHT[J]);
    scaleProperties(J, SPWEIGHT[J]);
  }
  PerConstituent<double> W{};
  if (!(PHAMT[p] > 0)) {
    const double r = EQVFRAC(p, W, XFRAC);
    for (const int J : first) XFRAC[J] = r * W[J];
    normalise(slots, XFRAC);
  } else {
    const double r = EQVFRAC(p, W, SPAMT);
    for (const int J : first) XFRAC[J] = W[J];
    PHAMT[p] = r + ARRSUM(beyondFirst, SPAMT);
    for (const int J : first) SPAMT[J] = r * XFRAC[J];
    for (const int J : range.generated()) SPAMT[J] = 0;
    if (!beyondFirst.empty() && PHAMT[p] > 0) ARRDIVCPY(slots, XFRAC, SPAMT, PHAMT[p]);
  }
  for (const int J : range.generated()) XFRAC[J] = 0;
  recompute(p);
}

/// The codes that begin with QU: QUSL per constituent of the model's weight; QUAS, before the
/// properties, its pairs to the species that they hold (for the results its activities suffice); the
/// other QU codes their constituents to species.
void fromPairUnits(int p, AuxiliaryUse use) {
  const PhaseRange& range = PHRANGE[p];
  if (use == AuxiliaryUse::results) {
    for (const int J : range.unmarked()) scaleLogActivity(J, SPWEIGHT[J]);
    if (MODELCD[p].is("QUAS")) return;
  }
  const bool perWeight = MODELCD[p].startsWith("QUSL");
  const Range slots = range.inUse();
  PerName<double> trial{};
  for (const int J : slots) trial[J] = XFRAC[J];
  if (perWeight) {
    for (const int J : range.unmarked()) {
      trial[J] = XFRAC[J] / SPWEIGHT[J];
      scaleProperties(J, SPWEIGHT[J]);
    }
  } else {
    PAIRCOMP(PairCount::species, p, trial);
  }
  const double s = ARRSUM(slots, trial);
  if (s > 0) ARRDIVCPY(slots, XFRAC, trial, s);
  if (slots.size() > 1) {
    for (const int J : range.generated()) XFRAC[J] = 0;
  }
  if (PHAMT[p] > 0) {
    for (const int J : slots) SPAMT[J] = PHAMT[p] * trial[J];
    for (const int J : range.generated()) SPAMT[J] = 0;
    PHAMT[p] *= s;
  }
  if (perWeight) recompute(p);
}

/// The formula units of its stoichiometry that one unit of GRT of a first-group constituent holds after
/// the calculation: a mole of sites holds 1/SITEFAC; the pair models keep G/RT per SPWEIGHT of them.
double formulaUnitsPerStandardUnit(int p, int J) {
  const ModelCode code = MODELCD[p];
  if (SLKIND[p] == SublatticeKind::perSite) return 1 / SITEFAC[p];
  if (code.startsWith("SUBG") || code.startsWith("QUSL") || code.is("QUAS")) return SPWEIGHT[J];
  return 1;
}

}  // namespace

bool convertsUnits(int phase) {
  const ModelCode code = MODELCD[phase];
  return code.startsWith("SUBG") || code.startsWith("QU") || code.is("SUBS") ||
         SLKIND[phase] == SublatticeKind::perSite || PHEXCESS[phase] == ExcessModel::ionicLiquid ||
         PHEXCESS[phase] == ExcessModel::quadruplet;
}

double reportedReference(int J) {
  const double G = activityReference(J);
  const int p = SPPHASE[J];
  if (!isMixture(p) || !PHRANGE[p].unmarked().contains(J)) return G;
  // The magnetic part comes off ln a after the conversion, so it stays as it is.
  return formulaUnitsPerStandardUnit(p, J) * GRT[J] + (G - GRT[J]);
}

void MODELAUX(int phase, AuxiliaryUse use) {
  const int p = phase;
  const ModelCode code = MODELCD[p];
  if (code.startsWith("SUBG") || (code.is("QUAS") && use == AuxiliaryUse::beforeProperties)) pairFractions(p);
  if (SLKIND[p] == SublatticeKind::perSite) {
    perFormulaUnit(p);
  } else if (code.is("SUBS")) {
    toSpecies(p);
  } else if (PHEXCESS[p] == ExcessModel::ionicLiquid) {
    fromChargeUnits(p);
  } else if (PHEXCESS[p] == ExcessModel::quadruplet) {
    fromQuadruplets(p);
  } else if (code.startsWith("QU")) {
    fromPairUnits(p, use);
  }
}

}  // namespace phasica
