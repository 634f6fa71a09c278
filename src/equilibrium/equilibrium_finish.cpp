// From the start basis to the results: the rows re-expressed in the reference constituents, the start
// estimate and the compositions to test the absent mixtures with, the bounds of the amounts, the
// minimisation, and what it leaves for the caller: stability values, presence, the amounts that the
// potential conditions took in.
#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "equilibrium/calculation.h"
#include "equilibrium/condition_conversion.h"
#include "equilibrium/equilibrium_stages.h"
#include "equilibrium/gap_copies.h"
#include "equilibrium/minimiser/basis.h"
#include "equilibrium/minimiser/compositions.h"
#include "equilibrium/minimiser/stability.h"
#include "equilibrium/results.h"
#include "equilibrium/support.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/engine.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// Smaller amounts of a component as reference are none, mol.
constexpr double noAmount = 1e-15;
/// Relative (absolute at 0) agreement of a dependent row with the amounts of the basis.
constexpr double dependentRowTolerance = 1e-4;
/// Cancelling sums of amounts give exactly 0 at this ratio.
constexpr double cancellation = 1e13;
/// A trial fraction is exp(D) but at most exp(-2): a start well inside the composition range.
constexpr double largestTrialLog = -2;
/// A minimum closes each amount row to this share of what the row holds.
constexpr double balanceTolerance = 1e-5;
/// It holds what came in of each system component to this share of what carries the component.
constexpr double incomingTolerance = 1e-6;
/// A phase without an amount that could form with a larger driving force, over RT, was left out.
constexpr double formingTolerance = 1e-6;

bool takesPart(int name) { return SPWST[name] != WorkingStatus::excluded; }

/// The amount of row k that the basis amounts give.
double rowFromBasis(int k) {
  double sum = 0;
  for (const int i : amountRows()) {
    if (BASISC[i] >= 1) sum += BASAMT[i] * STOICH[BASISC[i]][k];
  }
  return sum;
}

bool agrees(double value, double reference) {
  return reference == 0 ? std::abs(value) < dependentRowTolerance
                        : std::abs(value / reference - 1) < dependentRowTolerance;
}

/// A start fraction from the driving force D, mol/mol; a solute per molality, x = m x(solvent) / F.
double trialFraction(int p, int j) {
  double x = std::max(std::exp(std::min(DRIVFRC(false, j), largestTrialLog)), tiny);
  if (MODELCD[p].aqueous() && j != PHRANGE[p].first && AQPHASE[p].solventFactor > 0) {
    x *= XFRAC[PHRANGE[p].first] / AQPHASE[p].solventFactor;
  }
  return x;
}

/// The compositions of the constituents that a present mixture lacks, by its potentials. A gas that has
/// an amount only through the basis starts from that composition: left without amounts, each of its
/// constituents would start at the negligible amount, and the passes would first spend a dozen damped
/// steps of the common factor lifting them by seven orders of magnitude.
void completePresentMixture(int p) {
  const Range range = PHRANGE[p].all();
  const bool withoutAmounts = hasGas() && p == gasPhase && allOf(range, [](int j) { return SPAMT[j] == 0; });
  if (anyOf(range, [](int j) { return XFRAC[j] == 0; })) {
    int& slot = ASMPHLAT(1);
    const int held = slot;
    slot = p;
    SOLCOMP(1, 1, CompositionUse::assemblage, NROW);
    slot = held;
  }
  for (const int j : range) {
    if (SPWST[j] != WorkingStatus::entered || XFRAC[j] != 0) continue;
    XFRAC[j] = trialFraction(p, j);
    SPAMT[j] = XFRAC[j] * PHAMT[p];
  }
  if (!withoutAmounts) return;
  for (const int j : range) {
    if (SPWST[j] == WorkingStatus::entered) SPAMT[j] = XFRAC[j] * PHAMT[p];
  }
}

/// Trial amounts of an absent mixture: graded by the constituent's number so that no two are alike; a
/// copy of a present phase starts near its composition.
void offerTrialAmounts(int p, double mean) {
  const int present = firstOf(Range{1, NGAPCPY(p)}, [p](int i) { return PHAMT[GAPCOPY[p][i]] > 0; });
  const int copy = present != 0 ? GAPCOPY[p][present] : 0;
  for (const int j : PHRANGE[p].all()) {
    if (!takesPart(j)) continue;
    const double grade = j / (j + 2.0);
    SPTRIAL[j] = copy != 0
                     ? grade * SPAMT[counterpart(j, copy)]
                     : mean * grade * std::max(std::exp(std::min(DRIVFRC(false, j), largestTrialLog)), tiny);
  }
}

int firstMarked(const Preparation& run, bool present) {
  return firstOf(mixturePhases(), [&](int p) { return run.gapMark[p] == 1 && (!present || PHAMT[p] > 0); });
}

/// What the amounts of the constituents hold in each of the rows 1 to `rows` of the formulas, and the
/// sum of the magnitudes of their terms, summed over the constituents in their order. The number of
/// rows is a constant, so that the loop over the rows of a formula unrolls.
struct RowSums {
  PerComponent<double> held{};
  PerComponent<double> carried{};
};

template <int rows, typename Units>
RowSums sumsOverRows(const PerName<Formula>& formulas, const Units& unitsOf) {
  RowSums sums;
  for (const int j : constituents()) {
    if (SPAMT[j] == 0) continue;  // its terms add nothing
    const double n = SPAMT[j] * unitsOf(j);
    for (int k = 1; k <= rows; ++k) {
      const double part = formulas[j][k] * n;
      sums.held[k] += part;
      sums.carried[k] += std::abs(part);
    }
  }
  return sums;
}

/// The sums, each constituent's amount counted in `unitsOf(j)` units of its formula.
template <typename Units>
RowSums sumsOverRows(const PerName<Formula>& formulas, int rows, const Units& unitsOf) {
  return withConstantRows(rows, [&](auto constant) { return sumsOverRows<constant>(formulas, unitsOf); });
}

/// The sums, each constituent's amount counted in units of its formula.
RowSums sumsOverRows(const PerName<Formula>& formulas, int rows) {
  return sumsOverRows(formulas, rows, [](int) { return 1.0; });
}

/// Whether the amounts hold what each amount row has: to balanceTolerance of the larger of the row's
/// amount and the sum of the magnitudes that its constituents carry, so that a row whose terms cancel
/// is measured by its terms.
bool closesBalance() {
  const RowSums sums = sumsOverRows(STOICH, NROW);
  return allOf(amountRows(), [&](int k) {
    return std::abs(sums.held[k] - BAMT[k]) <=
           balanceTolerance * std::max(sums.carried[k], std::abs(BAMT[k]));
  });
}

/// Whether the amounts hold, in each system component itself, what the conditions brought in: the rows
/// that closesBalance() measures are re-expressed in the reference constituents, and a basis of large or
/// nearly dependent formulas can lose there what came in. Only where all conditions are amounts, as a
/// potential condition leaves its components open. A vacancy end-member C:Va of an ionic liquid counts
/// as many formula units C of the file as the mean cation charge that its working formula stands at.
bool holdsIncomingAmounts() {
  if (NPOTC > 0) return true;
  const auto fileUnits = [](int j) {
    if (!isVacancyMember(j)) return 1.0;
    const double Q = PHWORK[SPPHASE[j]].stoichiometry;
    return Q > 0 ? Q : 1.0;
  };
  const RowSums sums = SUBIFLAG ? sumsOverRows(STOICH0, NEL, fileUnits) : sumsOverRows(STOICH0, NEL);
  return allOf(components(), [&](int k) {
    double incoming = 0;
    double brought = 0;
    for (const Condition& condition : INCOND) {
      const double part = condition.converted * STOICH0[condition.name][k];
      incoming += part;
      brought += std::abs(part);
    }
    return std::abs(sums.held[k] - incoming) <= incomingTolerance * std::max(sums.carried[k], brought);
  });
}

/// Whether an entered phase without an amount could still form at the potentials of the minimum: a
/// compound with a positive driving force, or a mixture whose last stability test found it
/// supersaturated.
bool leavesOutAFormingPhase() {
  const bool compound = anyOf(compounds(), [](int c) {
    return SPWST[c] == WorkingStatus::entered && SPAMT[c] <= 0 && DRIVFRC(true, c) > formingTolerance;
  });
  return compound || anyOf(mixturePhases(), [](int p) {
           return PHWST[p] == WorkingStatus::entered && PHAMT[p] <= 0 && PHSSUM[p] > 0 &&
                  std::log(PHSSUM[p]) > formingTolerance;
         });
}

/// The trial amounts of the mixtures and compounds outside the start estimate, by the potentials; a
/// present mixture gets fractions for the constituents that it lacks when `completePresent`.
void offerTrials(Preparation& run, bool completePresent) {
  const Range mixtures = mixturePhases();
  double mean = mixtures.empty() ? 0 : sumOf(mixtures, [](int p) { return PHAMT[p]; }) / mixtures.size();
  mean = std::max(mean, BAMTMIN);
  run.meanPhaseAmount = mean;
  for (const int p : mixtures.descending()) {
    if (PHAMT[p] > 0) {
      if (completePresent) completePresentMixture(p);
    } else if (PHWST[p] >= WorkingStatus::dormant) {
      offerTrialAmounts(p, mean);
    }
  }
  for (const int c : compounds()) {
    STOBIT[c] = phaseOfCompound(c);
    if (SPWST[c] == WorkingStatus::entered) SPTRIAL[c] = DRIVFRC(false, c);
  }
}

}  // namespace

void restoreLoadedRows() {
  if (NPOTC > 0) return;
  Start fresh = Start::fresh;
  static_cast<void>(convertConditions(fresh));
}

Stage finalBasis(Preparation& run) {
  BAMTMIN = 0;
  BAMTMAX = 0;
  for (const int i : amountRows()) {
    const double n = BASAMT[i];
    if (n > 0 && (BAMTMIN == 0 || n < BAMTMIN)) BAMTMIN = n;
    BAMTMAX = std::max(BAMTMAX, n);
  }
  for (const int i : amountRows()) {
    if (BASISC[i] <= NSPEC) continue;
    if (BASAMT[i] > noAmount) {
      ENGSTAT = EngineStatus::massBalanceUnsolvable;
      return Stage::done;
    }
    BASAMT[i] = 0;
  }
  for (const int i : amountRows()) {
    BAMT[i] = BASAMT[i];
    if (BASISC[i] >= 1 && isCompound(BASISC[i])) SPAMT[BASISC[i]] = BASAMT[i];
  }
  for (const int k : Range{NROW + 1, NEL}) {
    if (!agrees(rowFromBasis(k), BAMT[k])) {
      ENGSTAT = EngineStatus::massBalanceUnsolvable;
      return Stage::done;
    }
  }
  STOITRF(NROW, NEL);  // NOLINT(readability-suspicious-call-argument): NROW counts the reference rows
  const bool mixes = anyOf(mixturePhases(), [](int p) {
    return PHWST[p] != WorkingStatus::excluded && countOf(PHRANGE[p].all(), takesPart) > 1;
  });
  if (mixes && EQREDUC(Reduction::afterBasisChange)) {
    // The statuses start over; a restart cannot keep them.
    if (*run.start == Start::restart) startAfresh(run);
    return Stage::decideStatuses;
  }
  for (const int k : Range{NROW + 1, NEL}) BAMT[k] = 0;
  EQSTART(BAMT);
  return Stage::trialCompositions;
}

Stage trialCompositions(Preparation& run) {
  offerTrials(run, true);
  if (*run.start == Start::fresh && !(run.gapRetry && NPOTC > 0)) boundAmounts();
  return Stage::minimise;
}

Stage keepEquilibrium(Preparation& run) {
  // The amounts, and the rows, basis and bounds that went with them, stand: the conditions are those
  // of the equilibrium, or differ in T, P or the amounts brought in. One ideal mixture alone moves to
  // its equilibrium at the conditions of now, which the passes then have only to confirm; where new
  // amounts brought in find no such start, the calculation starts afresh. What the amounts derived from
  // them goes, as at any start.
  PerConstituent<double> amounts{};
  for (const int j : constituents()) amounts[j] = SPAMT[j];
  EQCLEAR();
  for (const int j : constituents()) SPAMT[j] = amounts[j];
  const int p = soleIdealMixture();
  const bool followed = p != 0 && followPotentials(p);
  if (!followed && conditionsDifferFromPrevious()) {
    startAfresh(run);
    return Stage::decideStatuses;
  }
  offerTrials(run, false);
  run.fromEquilibrium = true;
  return Stage::minimise;
}

void boundAmounts() {
  SPAMAX.fill(notAvailable);
  // A row whose entered constituents all carry it with one sign bounds each by b / a.
  for (const int k : Range{ROWFIRST, NEL}) {
    const double b = STOICHSV.BAMT[k];
    if (b == 0) continue;
    const auto entered = [k](int c) {
      return SPWST[c] == WorkingStatus::entered && STOICHSV.STOICH[c][k] != 0;
    };
    const bool positive =
        anyOf(constituents(), [&](int c) { return entered(c) && STOICHSV.STOICH[c][k] > 0; });
    const bool negative =
        anyOf(constituents(), [&](int c) { return entered(c) && STOICHSV.STOICH[c][k] < 0; });
    if (positive && negative) continue;
    for (const int c : constituents()) {
      if (!entered(c)) continue;
      const double bound = b / STOICHSV.STOICH[c][k];
      if (bound > 0) SPAMAX[c] = std::min(SPAMAX[c], bound);
    }
  }
  for (const int c : constituents()) {
    if (RATOMS[c] != 0 && SPAMAX[c] == notAvailable) SPAMAX[c] = BAMTMAX;
  }
}

Stage minimise(Preparation& run) {
  GMRESTART = 0;
  GMIN(*run.start, run.fromEquilibrium);
  return Stage::afterMinimisation;
}

Stage afterMinimisation(Preparation& run) {
  // The minimiser ends its refinement after a fixed number of checks, settled or not: what it leaves
  // is a result only when it is a minimum, in balance and with nothing left to form.
  if (!failed(ENGSTAT) && (!closesBalance() || !holdsIncomingAmounts() || leavesOutAFormingPhase())) {
    ENGSTAT = EngineStatus::allAssemblagesTried;
  }
  if (!failed(ENGSTAT)) {
    const int formed = run.boundaryMode ? firstMarked(run, true) : 0;
    if (formed != 0) {
      // A gap copy formed beside its copy: the search runs again from the compositions found.
      if (*run.start == Start::restart) startAfresh(run);
      run.gapMark[formed] = run.gapMark[GAPCOPY1(formed)] = 2;
      for (const int p : mixturePhases()) {
        if (PHAMT[p] <= 0) continue;
        for (const int j : PHRANGE[p].all()) SPSTART[j] = SPAMT[j];
      }
      for (const int j : PHRANGE[formed].all()) SPSTART[j] = 0;
      *run.start = Start::fresh;
      run.gapRetry = true;
      return Stage::decideStatuses;
    }
    for (const int p : mixturePhases()) {
      if (run.gapMark[p] >= 1 && PHWST[p] >= WorkingStatus::dormant) PHWST[p] = WorkingStatus::active;
      if (NEQSL(p) > 1) SUBLORD(p, SublatticeOrder::amounts);
    }
    for (const int p : mixturePhases()) {
      for (const int j : PHRANGE[p].all()) {
        SPSTART[j] = PHAMT[p] > 0 ? SPAMT[j] : run.meanPhaseAmount * XFRAC[j];
      }
      PHSTAB[p] = PHSSUM[p] > 0 ? std::log(PHSSUM[p]) : noStability;
      if (PHSSUM[p] > 0 && PHSOLE[p] != 0) PHSTAB[p] *= RATOMS[PHSOLE[p]];
    }
    GAPORD();
    return Stage::results;
  }
  if (*run.start == Start::restart || !run.boundaryMode || mixtureConstituents().empty()) return Stage::done;
  if (!ASMITSEEN) ENGSTAT = EngineStatus::massBalanceUnsolvable;
  const int marked = firstMarked(run, false);
  if (marked == 0) return Stage::done;
  for (const int p : Range{marked, NSOL}) {
    if (run.gapMark[p] == 1) run.gapMark[p] = 2;
  }
  restoreLoadedRows();
  ENGSTAT = EngineStatus::ok;
  return Stage::decideStatuses;
}

void amountsOfPotentialConditions() {
  for (const int k : potentialRows()) {
    double incoming = 0;
    for (const Condition& condition : INCOND) {
      if (condition.isAmount()) {
        incoming = SUBCUT(incoming, -condition.converted * STOICH[condition.name][k], cancellation);
      }
    }
    double held = 0;
    for (const int j : constituents()) {
      if (SPAMT[j] != 0) held = SUBCUT(held, -SPAMT[j] * STOICH[j][k], cancellation);
    }
    // What the potential brought in: with the incoming amounts it makes what the equilibrium holds.
    INCOND[POTCOND[k]].converted = SUBCUT(held, incoming, cancellation);
  }
}

Stage results(Preparation& run) {
  for (const int j : constituents()) {
    if (LNACT[j] == 0) LNACT[j] = takesPart(j) ? DRIVFRC(true, j) : logFloor;
  }
  for (const GibbsAdjustment& adjustment : GADJ) {
    double& lnA = LNACT[adjustment.constituent];
    if (lnA != logFloor) lnA += adjustment.A / CECTRL.T + adjustment.B;
  }
  const auto present = [&](int ph, bool holds) {
    return holds || (run.boundaryMode && PHSTAB[ph] > 1e-7 && MAPPATH.previous[ph]);
  };
  for (const int ph : phases()) {
    if (isMixture(ph)) {
      PHPRES[ph] = present(ph, PHAMT[ph] > 0);
    } else {
      const int c = compoundOfPhase(ph);
      PHSTAB[ph] = SPAMT[c] > 0 ? 0 : LNACT[c] != logFloor ? RATOMS[c] * LNACT[c] : noStability;
      // An amount of exactly 1e-75 marks a compound that bounds a free potential without forming.
      if (SPAMT[c] == tiny) {
        if (!FIXPH.full()) FIXPH.add(c);
        --PHRULE;
        SPAMT[c] = 0;
      }
      PHPRES[ph] = present(ph, SPAMT[c] > 0);
    }
    if (!PHPRES[ph] && std::abs(PHSTAB[ph]) < 1e-14) PHSTAB[ph] = -1e-14;
  }
  if (hasGas() && NCONST(gasPhase) > 0 && PHAMT[gasPhase] == 0 && CECTRL.fixedVolume > 0 &&
      PHWST[gasPhase] == WorkingStatus::entered) {
    CECTRL.P = 0;
  }
  const bool potentialAmounts = NPOTC > 0 && CECTRL.P > 0;
  if (potentialAmounts) amountsOfPotentialConditions();
  for (Condition& condition : INCOND) {
    if (condition.isAmount() || potentialAmounts)
      condition.converted *= formulaUnitsPerModelUnit(condition.name);
  }
  if (CECTRL.target.variable == Variable::none || CECTRL.target.mapping()) EQRESULT();
  return Stage::done;
}

}  // namespace phasica
