// The property driver: the potentials of a set of phases at the current state and at shifted
// temperatures and pressures, combined by fixed difference formulas; and the evaluation of the set at
// each state, which may first bring the set back to its internal equilibrium at its bulk composition.
#include "models/property_driver.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/elimination.h"
#include "base/numeric.h"
#include "base/step_control.h"
#include "base/step_limit.h"
#include "models/component_potentials.h"
#include "models/excess_work.h"
#include "models/magnetic.h"
#include "models/site_fractions.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/bonds.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

// ---- The differences

/// The temperature steps d, K: G/RT at T0 + d/2 and T0 + d for each. The weights below are for
/// |d| = 0.2 K: 50 T0 = 2 T0/d^2.
constexpr double temperatureSteps[] = {-0.2, 0.2};
constexpr double centralWeight = 50;
constexpr double propertyCut = 1e-6;        ///< a Cp/RT or H/RT smaller than this is rounding noise: 0
constexpr double differenceCut = 1e13;      ///< likewise a pressure difference of the potentials
constexpr double gasPressureStep = 0.001;   ///< d ln P of the gas and the fluid, whose G/RT holds ln P
constexpr double dm3PerJoulePerBar = 0.01;  ///< 1 J/bar is 0.01 dm3

// ---- The internal equilibrium

constexpr int maxPasses = 1000;
constexpr double trackedCorrection = 1e-7;  ///< smaller relative corrections are neither limited nor tracked
constexpr double convergedChange = 1e-7;    ///< every amount has changed by less than this, relatively
constexpr double largestStepRatio = 32;

/// A phase of the evaluated set, and the constituents of it that are evaluated.
struct SetEntry {
  int group;
  Range constituents;
  int pressureFrom;  ///< the first constituent whose volume is a pressure derivative
};

/// The set that PHASEVAL evaluates: the entries whose properties are taken (the mixtures of an
/// assemblage, or the one phase of a range), then the compounds of the assemblage.
struct EvaluatedSet {
  List<SetEntry, maxMixtures + maxConstituents> entries;
  int withProperties;
};
EvaluatedSet PHSET;

bool isFluid(int group) { return isMixture(group) && MODELCD[group].is("IDBS"); }

SetEntry entryOf(int group, Range constituents) {
  const int firstGroupLast = PHRANGE[group].lastUnmarked;
  // The fluid model gives the volumes of its own species.
  const bool fluidSpecies = isFluid(group) && constituents.first <= firstGroupLast;
  return {group, constituents, fluidSpecies ? firstGroupLast + 1 : constituents.first};
}

/// False when there is nothing to evaluate.
bool setUpSet(PropertyMode mode, int first, int last) {
  PHSET.entries.clear();
  if (mode != PropertyMode::assemblage) {
    if (first < 1 || first > NSPEC) return false;
    const int group = SPPHASE[first];
    const Range constituents{first, std::min(last, PHRANGE[group].last)};
    if (constituents.empty()) return false;
    PHSET.entries.add(entryOf(group, constituents));
    PHSET.withProperties = 1;
    return true;
  }
  for (const int p : ASMWORK.ASMPHL) PHSET.entries.add(entryOf(p, PHRANGE[p].all()));
  PHSET.withProperties = ASMWORK.ASMPHL.size();
  for (const int s : ASMWORK.ASMSPL) PHSET.entries.add(entryOf(SPPHASE[s], {s, s}));
  return PHSET.withProperties > 0;
}

template <class Action>
void forEachWithProperties(Action action) {
  for (const int i : upTo(PHSET.withProperties)) {
    for (const int J : PHSET.entries[i].constituents) action(J);
  }
}

// ---- What an evaluation changes and gives back

struct SavedState {
  Assemblage assemblage;
  PerName<double> amounts;
  PerName<Formula> stoichiometry;
  PerName<double> fractions;
  PerGroup<double> phaseAmounts;
  PerMixture<double> ionicScale;  ///< of STOICH; that of GRT stays with GRT, which is not restored
  PerMixture<AqueousState> aqueous;
  PerMixture<BondTable> pairs;  ///< QSOL: its pair fractions, which follow its composition
};
SavedState SAVED;

void save() {
  SAVED.amounts = SPAMT;
  SAVED.stoichiometry = STOICH;
  for (const int p : ASMWORK.ASMPHL) {
    for (const int J : PHRANGE[p].all()) SAVED.fractions[J] = XFRAC[J];
    SAVED.phaseAmounts[p] = PHAMT[p];
    if (PHEXCESS[p] == ExcessModel::ionicLiquid) SAVED.ionicScale[p] = PHWORK[p].stoichiometry;
    if (MODELCD[p].aqueous()) SAVED.aqueous[p] = AQPHASE[p];
    if (MODELCD[p].is("QSOL")) SAVED.pairs[p] = BONDWK.pairs[p];
  }
}

void restore() {
  for (const int p : ASMWORK.ASMPHL) {
    for (const int J : PHRANGE[p].all()) XFRAC[J] = SAVED.fractions[J];
    PHAMT[p] = SAVED.phaseAmounts[p];
    if (PHEXCESS[p] == ExcessModel::ionicLiquid) PHWORK[p].stoichiometry = SAVED.ionicScale[p];
    if (MODELCD[p].aqueous()) AQPHASE[p] = SAVED.aqueous[p];
    if (MODELCD[p].is("QSOL")) BONDWK.pairs[p] = SAVED.pairs[p];
    if (MODELCD[p].hasSublattices()) SITEFRAC(p);
  }
  SPAMT = SAVED.amounts;
  STOICH = SAVED.stoichiometry;
}

// ---- The internal equilibrium of the set at its bulk composition

/// A constituent of a mixture of the assemblage that has an amount, and the position of its mixture.
struct Member {
  int constituent;
  int mixture;
};
List<Member, maxConstituents> MEMBERS;
PerName<double> CORRECTION;  ///< of each amount in the last pass; of a mixture's, old - new amount
Matrix<double, maxConstituents, maxComponents> RANKMTX;

/// The formulas of the members and then the compounds, with component column `replaced` of them
/// standing in for column `by` (0: none).
void fillRankMatrix(int columns, int replaced, int by) {
  int row = 0;
  const auto fill = [&](int J) {
    ++row;
    for (const int k : upTo(columns)) RANKMTX[row][k] = STOICH[J][k == replaced ? by : k];
  };
  for (const Member& member : MEMBERS) fill(member.constituent);
  for (const int s : ASMWORK.ASMSPL) fill(s);
}

/// The rank r of the formulas; the components are exchanged so that columns 1 to r are independent.
int independentComponents() {
  const int rows = MEMBERS.size() + ASMWORK.ASMSPL.size();
  fillRankMatrix(NEL, 0, 0);
  const int rank = GAUSRANK(RANKMTX, rows, NEL);
  // The columns beyond the rank go, the last first: it takes the place of the first column whose loss
  // leaves the rank, searched from the place of the last exchange (the columns before it were needed
  // among more columns, and so are needed among fewer); when no column can go, the last one goes.
  int position = 1;
  for (int columns = NEL; columns > rank;) {
    const int last = columns--;
    int dropped = last;
    for (int p = position; p <= columns; ++p) {
      fillRankMatrix(columns, p, last);
      if (GAUSRANK(RANKMTX, rows, columns) == rank) {
        dropped = p;
        break;
      }
    }
    if (dropped < last) {
      for (const int J : constituents()) std::swap(STOICH[J][dropped], STOICH[J][last]);
    }
    position = dropped;
  }
  return rank;
}

enum class Ending { converged, passLimit, singular, absentComponent, nothingToBalance };

/// The phase on its own, one mole of it at its composition.
void takeOneMoleOfThePhase() {
  const PhaseRange& range = PHRANGE[ASMWORK.ASMPHL[1]];
  for (const int J : range.inUse()) SPAMT[J] = SAVED.fractions[J];
  for (const int J : range.generated()) SPAMT[J] = 0;
}

/// Lists the members and clears their corrections and those of the compounds; false when the set has
/// neither.
bool listMembers() {
  const Assemblage& assemblage = ASMWORK;
  MEMBERS.clear();
  for (const int i : assemblage.ASMPHL.positions()) {
    for (const int J : PHRANGE[assemblage.ASMPHL[i]].all()) {
      if (SPAMT[J] > 0) MEMBERS.add({J, i});
    }
  }
  if (MEMBERS.empty() && assemblage.ASMSPL.empty()) return false;
  for (const Member& member : MEMBERS) CORRECTION[member.constituent] = 0;
  for (const int s : assemblage.ASMSPL) CORRECTION[s] = 0;
  return true;
}

/// The independent components, r of them, and the set's amounts of them; a phase alone takes the
/// fractions of its members. Gives r.
int fixComponentAmounts(bool alone) {
  Assemblage& assemblage = ASMWORK;
  const int r = independentComponents();
  NROW = assemblage.ASMRANK = r;
  NPI = r + assemblage.ASMPHL.size();
  for (const int k : upTo(r)) {
    BAMT[k] =
        sumOf(MEMBERS, [&](const Member& m) { return SPAMT[m.constituent] * STOICH[m.constituent][k]; }) +
        sumOf(assemblage.ASMSPL, [&](int s) { return SPAMT[s] * STOICH[s][k]; });
  }
  if (alone) {
    const int p = assemblage.ASMPHL[1];
    PHAMT[p] = sumOf(MEMBERS, [](const Member& m) { return SPAMT[m.constituent]; });
    for (const Member& member : MEMBERS) XFRAC[member.constituent] = SPAMT[member.constituent] / PHAMT[p];
  }
  return r;
}

/// Relative corrections: mu_j - psi_p - sum_k a_jk pi_k of a mixture's constituent, (n - t)/n of a
/// compound whose amount goes to t. Those larger than trackedCorrection limit the step.
StepLimit relativeCorrections(int r, const StepControl& control) {
  StepLimit limit{.STPMAX = trackedCorrection};
  for (const Member& member : MEMBERS) {
    const int J = member.constituent, i = member.mixture;  // a lambda below reads J
    const double previous = CORRECTION[J];
    const double d = CORRECTION[J] =
        MURT[J] - PHCSOL[r + i] - sumOf(upTo(r), [&](int k) { return PHCSOL[k] * STOICH[J][k]; });
    if (std::abs(d) > trackedCorrection) limit.STEPLIM(J, d, previous, control);
  }
  const Assemblage& assemblage = ASMWORK;
  for (const int i : assemblage.ASMSPL.positions()) {
    const int s = assemblage.ASMSPL[i];
    const double target = PHCSOL[NPI + i];
    if (target == 0 || !(SPAMT[s] > 0)) continue;
    const double previous = CORRECTION[s];
    const double d = CORRECTION[s] = (SPAMT[s] - target) / SPAMT[s];
    if (std::abs(d) > trackedCorrection) limit.STEPLIM(s, d, previous, control);
  }
  return limit;
}

/// Takes the fraction f of the step: the members' amounts, the mixtures' amounts and fractions, which
/// are evaluated again, and the compounds' amounts. A member's correction becomes its old amount less
/// its new one.
void stepAmounts(double f, SolutionMode mode) {
  const Assemblage& assemblage = ASMWORK;
  for (const int p : assemblage.ASMPHL) PHAMT[p] = 0;
  for (const auto [J, i] : MEMBERS) {
    const double old = SPAMT[J];
    SPAMT[J] = old - f * CORRECTION[J] * old;
    PHAMT[assemblage.ASMPHL[i]] += SPAMT[J];
    CORRECTION[J] = old - SPAMT[J];
  }
  for (const auto [J, i] : MEMBERS) {
    const double amount = PHAMT[assemblage.ASMPHL[i]];
    if (amount > 0) XFRAC[J] = SPAMT[J] / amount;
  }
  for (const int p : assemblage.ASMPHL) SOLNEVAL(p, mode);
  for (const int i : assemblage.ASMSPL.positions()) {
    const int s = assemblage.ASMSPL[i];
    const double target = PHCSOL[NPI + i];
    if (target != 0 && SPAMT[s] > 0) SPAMT[s] += f * (target - SPAMT[s]);
  }
}

bool membersSettled() {
  return allOf(MEMBERS, [](const Member& m) {
    return std::abs(CORRECTION[m.constituent]) <= convergedChange * SPAMT[m.constituent];
  });
}

/// Lists the members, fixes the components and their amounts, evaluates the mixtures and iterates.
Ending balance(bool alone, SolutionMode mode) {
  if (alone) takeOneMoleOfThePhase();
  if (!listMembers()) return Ending::nothingToBalance;
  const int r = fixComponentAmounts(alone);
  for (const int p : ASMWORK.ASMPHL) SOLNEVAL(p, mode);

  StepControl control{1.0};
  const int equations = NPI + ASMWORK.ASMSPL.size();
  for (int pass = 1; pass <= maxPasses; ++pass) {
    if (PHCOMPOT(assemblageSystem, 1, equations) != 0) return Ending::singular;
    if (anyOf(upTo(r), [](int k) { return PIVEC[k] == absentPotential; })) return Ending::absentComponent;
    const StepLimit limit = relativeCorrections(r, control);
    stepAmounts(limit.STPFAC, mode);
    if (pass >= 2 && membersSettled()) return Ending::converged;
    if (limit.STPIDX != 0 && limit.STPMAXP != 0)
      control.STEPCTL(limit.STPMAX, limit.STPMAXP, largestStepRatio);
  }
  return Ending::passLimit;
}

/// Whether it leaves the mixtures evaluated at the composition that it reached. It uses amounts,
/// fractions, stoichiometry and the component rows as work; the caller restores them.
bool internalEquilibrium(bool alone, SolutionMode mode) {
  const int potentialRows = NPOTC;
  const int rows = NROW;
  const int rank = ASMWORK.ASMRANK;
  const int lastMixtureUnknown = NPI;
  const PerComponent<double> amounts = BAMT;
  NPOTC = 0;  // every row an amount row
  Ending ending = balance(alone, mode);
  if (ending == Ending::absentComponent) {
    // Once more in the stoichiometry of the data: a basis of the engine's may not suit the set.
    STOICH = STOICH0;
    for (const int p : mixturePhases()) PHWORK[p].stoichiometry = 1;  // the rows are the file's again
    ending = balance(alone, mode);
  }
  NPOTC = potentialRows;
  NROW = rows;
  ASMWORK.ASMRANK = rank;
  NPI = lastMixtureUnknown;
  BAMT = amounts;
  return ending == Ending::converged || ending == Ending::passLimit;
}

// ---- The evaluation of the set

/// The disordered partner of an ordered phase, which its model evaluates at the ordered composition.
int orderingPartner(int group) {
  if (!SUBOFLAG || !isMixture(group) || !MODELCD[group].startsWith("SUBO")) return 0;
  const int partner = SUBOPART[group];
  return partner != 0 && isMixture(partner) ? partner : 0;
}

bool evaluateStandardStates(int mode) {
  bool complete = true;
  for (const SetEntry& entry : PHSET.entries) {
    complete = STDGIBBS(mode, entry.constituents.first, entry.constituents.last) && complete;
  }
  if (mode == 0) return complete;
  for (const SetEntry& entry : PHSET.entries) {
    const int partner = orderingPartner(entry.group);
    if (partner == 0) continue;
    if (anyOf(PHSET.entries, [&](const SetEntry& other) { return other.group == partner; })) continue;
    complete = STDGIBBS(mode, PHRANGE[partner].first, PHRANGE[partner].last) && complete;
  }
  return complete;
}

/// MURT of the set at T and P of CECTRL. False when a standard state has no value at that T and P.
bool PHASEVAL(PropertyMode mode, PhaseEvaluation evaluation) {
  const bool internal = evaluation == PhaseEvaluation::internalEquilibrium;
  // A phase on its own is evaluated with the ideal terms, not in the engine's mode, in which the pair
  // models rewrite its fractions.
  const int m = evaluation == PhaseEvaluation::atComposition   ? 3
                : internal && mode != PropertyMode::assemblage ? 2
                                                               : static_cast<int>(evaluation);
  const bool complete = evaluateStandardStates(m);
  const SetEntry& lead = PHSET.entries[1];
  if (m == 0 || !isMixture(lead.group)) {
    for (const SetEntry& entry : PHSET.entries) {
      for (const int J : entry.constituents) MURT[J] = GRT[J];
    }
    return complete;
  }
  if (m != 2 && PHWST[lead.group] == WorkingStatus::excluded) {
    for (const int J : lead.constituents) MURT[J] = 0;
    return complete;
  }
  const bool alone = mode != PropertyMode::assemblage;
  if (alone) {
    SAVED.assemblage = ASMWORK;
    ASMWORK.ASMPHL.clear();
    ASMWORK.ASMPHL.add(lead.group);
    ASMWORK.ASMSPL.clear();
  }
  save();
  const auto solutionMode = static_cast<SolutionMode>(m);
  const bool evaluated = internal && internalEquilibrium(alone, solutionMode);
  if (!evaluated) {
    for (const int p : ASMWORK.ASMPHL) SOLNEVAL(p, solutionMode);
  }
  restore();
  if (alone) ASMWORK = SAVED.assemblage;
  return complete;
}

// ---- The derivatives

/// H/RT = -T0 d(G/RT)/dT and Cp/RT = (1/T0) d(H/R)/dT from G/RT at T0, T0 +- 0.1 K and T0 +- 0.2 K.
bool temperatureDerivatives(PropertyMode mode, PhaseEvaluation evaluation) {
  const double T0 = CECTRL.T;
  forEachWithProperties([&](int J) {
    const double g0 = MURT[J];
    PROPVEC[J].Cp = centralWeight * T0 * g0;
    PROPVEC[J].H = g0;
    PROPVEC[J].G = g0;
  });
  bool complete = true;
  for (const double d : temperatureSteps) {
    const double half = T0 + d / 2;
    const double a = -half / d;
    const double b = half / (d * T0);
    CECTRL.T = half;
    complete = PHASEVAL(mode, evaluation) && complete;
    forEachWithProperties([&](int J) {
      PROPVEC[J].Cp += b * MURT[J];
      PROPVEC[J].H += a * MURT[J];
    });
    const double c = a / d - b;
    CECTRL.T = T0 + d;
    complete = PHASEVAL(mode, evaluation) && complete;
    forEachWithProperties([&](int J) { PROPVEC[J].Cp += c * MURT[J]; });
  }
  forEachWithProperties([&](int J) {
    Properties& p = PROPVEC[J];
    if (std::abs(p.Cp) < propertyCut) p.Cp = 0;
    if (std::abs(p.H) < propertyCut) p.H = 0;
    p.S = (p.H - p.G) / T0;
  });
  CECTRL.T = T0;
  CECTRL.RT = gasConstant * T0;

  // The standard states of a magnetic mixture's own constituents hold no magnetic term: the solution
  // model gives it. A marked constituent's holds its own already, and takes none here.
  const SetEntry& lead = PHSET.entries[1];
  if (evaluation == PhaseEvaluation::standardStates && isMixture(lead.group) &&
      MODELCD[lead.group].magnetic()) {
    const Range unmarked{lead.constituents.first,
                         std::min(lead.constituents.last, PHRANGE[lead.group].lastUnmarked)};
    for (const int J : unmarked) {
      const Properties magnetic = MAGNET(lead.group, J);
      PROPVEC[J].Cp += magnetic.Cp;
      PROPVEC[J].H += magnetic.H;
      PROPVEC[J].S += magnetic.S;
      PROPVEC[J].G += magnetic.G;
    }
  }
  return complete;
}

/// An aqueous phase without volume data has none, unless its standard state gives one; the fluid
/// model has given those of its own species.
bool takesPressureDerivative(const SetEntry& entry) {
  if (!isMixture(entry.group)) return true;
  const ModelCode code = MODELCD[entry.group];
  const bool volumeOfItsOwn = code.startsWith("HT") || code.is("PICZ") || code.is("PIHZ");
  if (code.aqueous() && SPECDAT[PHRANGE[entry.group].first].type.volumeClass() == VolumeClass::none &&
      !volumeOfItsOwn) {
    return false;
  }
  return entry.pressureFrom <= entry.constituents.last;
}

/// V/RT = 0.01 d(G/RT)/dP, dm3/J, by the central difference at P0 +- dP, one phase at a time.
bool pressureDerivatives(PropertyMode mode, PhaseEvaluation evaluation) {
  const double P0 = CECTRL.P;
  static EvaluatedSet whole;
  static PerName<double> below;
  whole = PHSET;
  bool complete = true;
  for (const int i : upTo(whole.withProperties)) {
    const SetEntry entry = whole.entries[i];
    if (!takesPressureDerivative(entry)) continue;
    // The gas and the fluid hold ln P, whose difference over P0 e^-h and P0 e^h is exactly 2h, so that
    // an ideal gas gets V = RT/P to rounding; over P0 -+ h P0 it would be 2 artanh(h), 3e-7 too large.
    const bool logarithmic = entry.group == gasPhase || isFluid(entry.group);
    const double dP = logarithmic ? gasPressureStep * P0 : PSTEP(P0);
    if (!(dP > 0)) continue;  // no pressure to differentiate at
    PHSET.entries.clear();
    PHSET.entries.add(entry);
    PHSET.withProperties = 1;
    const Range range{entry.pressureFrom, entry.constituents.last};
    CECTRL.P = logarithmic ? P0 * std::exp(-gasPressureStep) : P0 - dP;
    complete = PHASEVAL(mode, evaluation) && complete;
    for (const int J : range) below[J] = MURT[J];
    CECTRL.P = logarithmic ? P0 * std::exp(gasPressureStep) : P0 + dP;
    complete = PHASEVAL(mode, evaluation) && complete;
    for (const int J : range) {
      MURT[J] = SUBCUT(MURT[J], below[J], differenceCut);
      PROPVEC[J].V = dm3PerJoulePerBar * MURT[J] / (2 * dP);
    }
    CECTRL.P = P0;
  }
  PHSET = whole;
  return complete;
}

}  // namespace

double PSTEP(double P) {
  if (P < 20) return P / 2;
  if (P < 1000) return 10;
  return 0.01 * P;
}

bool PROPDRV(PropertyMode mode, int first, int last, PhaseEvaluation evaluation) {
  if (!setUpSet(mode, first, last)) return true;
  bool complete = PHASEVAL(mode, evaluation);
  if (mode != PropertyMode::withoutVolume) {
    for (const SetEntry& entry : PHSET.entries) {
      for (const int J : entry.constituents) PROPVEC[J].V = 0;
      if (!isFluid(entry.group)) continue;
      for (const int J : Range{entry.constituents.first, entry.pressureFrom - 1}) PROPVEC[J].V = PVWORK[J];
    }
  }
  if (mode != PropertyMode::volumeOnly) complete = temperatureDerivatives(mode, evaluation) && complete;
  if (mode != PropertyMode::withoutVolume) complete = pressureDerivatives(mode, evaluation) && complete;
  return complete;
}

}  // namespace phasica
