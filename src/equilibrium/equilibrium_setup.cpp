// Who takes part in a calculation, and in which rows. A fresh calculation starts every name entered
// (eliminated names excluded), removes what cannot occur or cannot be balanced, lets one of several
// identical compounds take part, and keeps only the independent rows. A restart keeps the statuses and
// the basis of the calculation before it, which is sound only while a fresh set-up would give the same
// statuses: a change of temperature can favour another polymorph, or bring an aqueous phase out of its
// range. So a restart first works out the fresh statuses and compares. A restart that goes on from the
// last equilibrium of an ideal gas at another temperature first moves its amounts to first order in the
// step, so that the passes start close to where they end.
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "base/elimination.h"
#include "base/numeric.h"
#include "equilibrium/condition_conversion.h"
#include "equilibrium/equilibrium_stages.h"
#include "equilibrium/gap_copies.h"
#include "equilibrium/minimiser/basis.h"
#include "equilibrium/minimiser/stability.h"
#include "equilibrium/results.h"
#include "equilibrium/support.h"
#include "frame/lookup.h"
#include "frame/units.h"
#include "models/excess_work.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// What a set-up of statuses works from, besides the loaded system, in a plain calculation whose
/// conditions are all incoming amounts: the conditions and the caller's statuses. Only two things in it
/// depend on T and P: the side of the aqueous range, and which of several identical phases takes part.
struct SetUpInputs {
  /// The incoming amounts, by constituent and value (the stoichiometry and amounts of the rows follow).
  struct Amount {
    int name;
    int stream;
    double working;
    bool operator==(const Amount&) const = default;
  };
  List<Amount, maxConditions> amounts;
  PerName<EntryStatus> SPCHAR;
  bool outsideAqueousRange;

  bool operator==(const SetUpInputs& other) const {
    return amounts.size() == other.amounts.size() &&
           std::equal(amounts.begin(), amounts.end(), other.amounts.begin()) && SPCHAR == other.SPCHAR &&
           outsideAqueousRange == other.outsideAqueousRange;
  }
};

/// The statuses that the set-up of the last successful calculation gave: what a restart carries on from;
/// and, for a plain calculation, what that set-up worked from.
struct SetUpRecord {
  bool valid;
  PerName<WorkingStatus> SPWST;
  PerGroup<WorkingStatus> PHWST;
  std::optional<SetUpInputs> inputs;  ///< none but in a plain calculation of incoming amounts
  bool identicalPhases;               ///< whether the set-up had identical phases to choose from
};
SetUpRecord lastSetUp{};

/// What a set-up changes, to be put back when a restart only looked at what a fresh one would give.
auto liveSetUpState() {
  return std::tie(STOICH, BAMT, BASISC, BASAMT, NROW, MAXPHASES, NENTPH, STOICHSV, SPWST, SPFREE, PHWST,
                  PHSOLE, PHBAL, PHDELFLG, SPTRIAL, SPAMT, XFRAC, MURT, GRT, PHAMT, PHSSUM, PIVEC, SPNAME,
                  SPCHAR, SPMARK, CECTRL.target, PHWORK, SITEFR, SITEEQF, ENGSTAT);
}
using SetUpState =
    decltype(std::apply([](auto&... records) { return std::make_tuple(records...); }, liveSetUpState()));
SetUpState savedSetUpState;

bool takesPart(int name) { return SPWST[name] != WorkingStatus::excluded; }

bool onAmountRow(int name) {
  return anyOf(amountRows(), [name](int k) { return STOICH[name][k] != 0; });
}

/// Exchanges two rows with their reference constituents.
void swapRows(int row, int other) {
  if (row == other) return;
  ROWSWAP(row, other);
  std::swap(BASISC[row], BASISC[other]);
  std::swap(BASAMT[row], BASAMT[other]);
}

/// The rank of rows 1..rows over the names that take part; row `replaced` holds row `by` instead.
int rankOfRows(int rows, int replaced = 0, int by = 0) {
  Matrix<double, maxComponents, maxNames> A{};
  int columns = 0;
  for (const int j : allNames()) {
    if (!takesPart(j)) continue;
    ++columns;
    for (const int k : upTo(rows)) A[k][columns] = STOICH[j][k == replaced ? by : k];
  }
  return GAUSRANK(A, rows, columns);
}

/// The phase whose number a target names, or 0.
bool targetNamesPhase(Goal goal) {
  return goal == Goal::phaseProperty || goal == Goal::precipitation || goal == Goal::formation ||
         goal == Goal::componentFraction;
}
bool targetNamesConstituent(Goal goal) { return goal == Goal::activity || goal == Goal::moleFraction; }

/// A copy of a gap that only dormant or excluded constituents would fill gives its statuses to one
/// that has entered constituents, so that the lower-numbered copy is the one that forms; a target of the
/// higher copy moves to the lower one, a constituent to its counterpart.
void orderGapStatuses() {
  const auto formable = [](int j) { return takesPart(j) && SPCHAR[j] != EntryStatus::dormant; };
  for (const int p : mixturePhases()) {
    for (const int q : GAPCOPY[p]) {
      if (q >= p) continue;
      if (!anyOf(PHRANGE[q].all(), formable) && anyOf(PHRANGE[p].all(), formable)) {
        for (const int j : PHRANGE[p].all()) {
          const int i = counterpart(j, q);
          std::swap(SPWST[j], SPWST[i]);
          std::swap(SPNAME[j], SPNAME[i]);
          std::swap(SPCHAR[j], SPCHAR[i]);
          std::swap(SPMARK[j], SPMARK[i]);
        }
      }
      Target& target = CECTRL.target;
      if (targetNamesPhase(target.goal) && target.phase == p) target.phase = q;
      if (targetNamesConstituent(target.goal) && PHRANGE[p].all().contains(target.constituent) &&
          SPPHASE[target.constituent] == p) {
        target.constituent = counterpart(target.constituent, q);
      }
    }
  }
}

Range rangeOf(int phase) {
  return isMixture(phase) ? PHRANGE[phase].all() : Range{compoundOfPhase(phase), compoundOfPhase(phase)};
}

void statusesOf(int phase) { SPSTATUS(rangeOf(phase).first, rangeOf(phase).last); }

void enteredBecomeDormant(int phase) {
  for (const int j : rangeOf(phase)) {
    if (SPWST[j] == WorkingStatus::entered) SPWST[j] = WorkingStatus::dormant;
  }
}

/// A boundary search admits only the phases of the stretch it is on, and the gap copies it retries; a
/// precipitation target only the target phase; a formation target needs its phase able to form.
bool admitTargetPhases(const Preparation& run) {
  if (run.boundaryMode) {
    for (const int ph : phases()) {
      if (MAPPATH.previous[ph] || (isMixture(ph) && run.gapMark[ph] == 1)) continue;
      // A phase that the mapping holds out may still be tested; the others take their own statuses.
      if (MAPPATH.mark[ph] >= MappingMark::heldOut) {
        enteredBecomeDormant(ph);
      } else {
        statusesOf(ph);
      }
    }
  }
  const Target& target = CECTRL.target;
  if (target.goal == Goal::precipitation) {
    for (const int ph : phases()) {
      if (ph != target.phase) statusesOf(ph);
    }
    const bool someActive = anyOf(constituents(), [](int j) { return SPWST[j] == WorkingStatus::active; });
    if (target.variable != Variable::none && !someActive) return false;
  } else if (target.goal == Goal::formation) {
    if (target.value == 0) {
      statusesOf(target.phase);
      if (isMixture(target.phase)) {
        for (const int q : GAPCOPY[target.phase]) statusesOf(q);
      }
    }
    const auto formable = [](int j) {
      return SPWST[j] >= WorkingStatus::active && SPCHAR[j] != EntryStatus::dormant;
    };
    if (!anyOf(rangeOf(target.phase), formable)) return false;
  }
  return true;
}

/// The working status of each mixture as a phase, from those of its constituents.
void phaseStatuses() {
  NENTPH = 0;
  for (const int p : mixturePhases()) {
    const Range range = PHRANGE[p].all();
    if (anyOf(range, [](int j) { return SPWST[j] == WorkingStatus::entered && onAmountRow(j); })) {
      PHWST[p] = WorkingStatus::entered;
      ++NENTPH;
    } else if (!anyOf(range, takesPart)) {
      PHWST[p] = WorkingStatus::excluded;
      PHSSUM[p] = 0;
    } else {
      for (const int j : range) {
        if (SPWST[j] == WorkingStatus::entered) SPWST[j] = WorkingStatus::active;
      }
      const bool active = anyOf(range, [](int j) { return SPWST[j] == WorkingStatus::active; });
      PHWST[p] = active ? WorkingStatus::active : WorkingStatus::dormant;
    }
  }
}

/// A compound balances a row when it has a coefficient on one; one that balances none can only be
/// tested.
void compoundStatuses() {
  for (const int c : compounds()) {
    const int ph = phaseOfCompound(c);
    PHBAL[ph] = true;
    if (SPWST[c] != WorkingStatus::entered) {
      SPTRIAL[c] = -notAvailable;
      PHBAL[ph] = onAmountRow(c);
    } else {
      SPTRIAL[c] = 0;
      if (!onAmountRow(c)) {
        SPWST[c] = WorkingStatus::active;
        SPTRIAL[c] = -notAvailable;
        PHBAL[ph] = false;
      }
    }
  }
  if (!compounds().empty()) PHAMT[NSOL + 1] = 0;
}

/// Whether a restart goes on from the last equilibrium itself, not only from its statuses and basis: in
/// a plain calculation, whose amounts the passes bring into balance where they have moved. The steps of a
/// target or a mapping, and a constant volume, whose pressure is estimated from the basis, start from
/// the basis. So does a system with a mixture that can split into gap copies: from one homogeneous
/// copy outside its spinodal the stability test does not see a gap that has opened since. So does one
/// with a mixture whose results count its amounts in other units than the calculation does (per
/// formula unit, per species, per pair): those amounts are no start of the calculation. Where the
/// amounts brought in have changed, only one ideal mixture alone goes on, following them
/// (restartFollowsNewAmounts).
bool continuesEquilibrium() {
  const bool canSplit =
      anyOf(mixturePhases(), [](int p) { return NGAPCPY(p) > 0 && PHWST[p] >= WorkingStatus::dormant; });
  const bool otherUnits = anyOf(mixturePhases(), [](int p) { return convertsUnits(p); });
  return CECTRL.target.variable == Variable::none && CECTRL.fixedVolume == 0 && !canSplit && !otherUnits;
}

/// The inputs of a set-up of statuses now, when it is that of a plain calculation of incoming amounts
/// in a system without gap copies, whose set-up may exchange the caller's statuses between the copies.
std::optional<SetUpInputs> setUpInputs() {
  const Target& target = CECTRL.target;
  if (target.goal != Goal::none || target.variable != Variable::none) return std::nullopt;
  if (anyOf(mixturePhases(), [](int p) { return NGAPCPY(p) > 0; })) return std::nullopt;
  SetUpInputs inputs{};
  for (const Condition& condition : INCOND) {
    if (!condition.isAmount()) return std::nullopt;
    inputs.amounts.add({condition.name, condition.stream, condition.working});
  }
  inputs.SPCHAR = SPCHAR;
  inputs.outsideAqueousRange = anyOf(mixturePhases(), [](int p) { return MODELCD[p].aqueous(); }) &&
                               (CECTRL.P > highestAqueousPressure || CECTRL.T > highestAqueousTemperature);
  return inputs;
}

/// Per-atom coefficients within this share of each other may be those of identical phases.
constexpr double identicalFormulas = 1e-4;

/// Whether two phases of one constituent each (PHSOLE), which the caller lets take part, have the same
/// formula per atom: only such phases can the set-up choose between by their energy. With the same
/// inputs, a set-up finds the same phases of one constituent.
bool identicalPhasesPossible() {
  const auto alike = [](int c, int d) {
    return allOf(components(), [&](int k) {
      const double a = STOICH0[c][k] * RATOMS[c], b = STOICH0[d][k] * RATOMS[d];
      return a == 0 || b == 0 ? a == b : std::abs(a / b - 1) < identicalFormulas;
    });
  };
  const auto single = [](int ph) { return PHSOLE[ph] != 0 && isEntered(PHSOLE[ph]); };
  for (const int p : phases()) {
    if (!single(p)) continue;
    for (const int q : Range{p + 1, phases().last}) {
      if (single(q) && alike(PHSOLE[p], PHSOLE[q])) return true;
    }
  }
  return false;
}

/// Whether a fresh set-up would give the statuses of the last one because it would work from the same
/// inputs: then it need not be done. Neither of the two ways in which T and P enter can differ: the side
/// of the aqueous range is one of the inputs, and there are no identical phases to choose from.
bool setUpWouldRepeat() {
  return lastSetUp.inputs && !lastSetUp.identicalPhases && lastSetUp.inputs == setUpInputs();
}

/// Whether a restart would go on from the statuses that a fresh set-up gives now. Where it would, the
/// inputs of now give those statuses too, and a later restart from the same inputs need not look again.
bool restartHolds(Preparation& run) {
  if (!lastSetUp.valid) return false;
  if (setUpWouldRepeat()) return true;
  const std::optional<SetUpInputs> inputs = setUpInputs();
  savedSetUpState = liveSetUpState();
  Start fresh = Start::fresh;
  bool same = convertConditions(fresh) && freshStatuses(run);
  same = same && SPWST == lastSetUp.SPWST && PHWST == lastSetUp.PHWST;
  liveSetUpState() = savedSetUpState;
  if (same) lastSetUp.inputs = inputs;
  return same;
}

}  // namespace

bool restartFollowsNewAmounts() {
  const bool amountsAlone = allOf(INCOND, [](const Condition& condition) { return condition.isAmount(); });
  return amountsAlone && continuesEquilibrium() && soleIdealMixture() != 0;
}

void resetWarmStarts() {
  SPSTART.fill(0);
  PHDRIVE.fill(0);
  PIBOUND.fill(notAvailable);
  FIXPH.clear();
  STEPREC = StepLimit{};
  STPFLAG = 0;
  STPPREV = 0;
  GSSTATE = {};
  PAIRFR.fill(0);
  MAGRES.fill({});
  for (const int p : mixturePhases()) {
    SITEFR[p] = {};
    SITEEQF[p] = {};
    if (PHEXCESS[p] == ExcessModel::binaryDefect) BDEFW[p] = {0.01, 0.01, 0.01};  // as after a read
  }
}

void excludeUnbalancedNeutrals() {
  for (const int p : mixturePhases()) {
    if (PHEXCESS[p] != ExcessModel::ionicLiquid) continue;
    PHWORK[p].stoichiometry = 1;
    const Range range = PHRANGE[p].unmarked();
    const auto anion = [](int j) { return SLSPEC[j][2]; };
    const auto neutral = [&](int j) { return VALENCE[p][2][anion(j)] == 0 && anion(j) != VACIDX[p]; };
    const auto entered = [](int j) { return SPWST[j] == WorkingStatus::entered; };
    for (const int j : range) {
      if (!entered(j) || !neutral(j)) continue;
      bool others = false;
      bool sharing = false;
      for (const int i : range) {
        if (i == j || !entered(i) || neutral(i)) continue;
        others = true;
        sharing = sharing || SLSPEC[i][1] == SLSPEC[j][1];
      }
      if (others && !sharing) SPWST[j] = WorkingStatus::excluded;
    }
  }
}

bool reduceRows() {
  // The rows in use first, in their order; those that cannot be balanced behind them.
  int inUse = NPOTC;
  for (const int k : Range{ROWFIRST, NEL}) {
    if (BASISC[k] == -1) swapRows(k, ++inUse);
  }
  for (const int j : allNames()) {
    if (j <= NSPEC) SPAMT[j] = 0;
    if (SPWST[j] == WorkingStatus::entered && SPCHAR[j] == EntryStatus::dormant)
      SPWST[j] = WorkingStatus::active;
  }
  NROW = rankOfRows(inUse);
  MAXPHASES = NROW - NPOTC;
  if (MAXPHASES <= 0) {
    ENGSTAT = EngineStatus::noIndependentAmount;
    return false;
  }
  // A dependent row gives its place to the last row in use when that keeps the rank; an empty row
  // within the rank keeps its place, for it is what excludes.
  int from = ROWFIRST;
  while (inUse > NROW) {
    for (const int r : Range{from, inUse - 1}) {
      if (r <= NROW && BAMT[r] == 0) continue;
      if (rankOfRows(inUse - 1, r, inUse) == NROW) {
        swapRows(r, inUse);
        from = r;
        break;
      }
    }
    --inUse;
  }
  return true;
}

bool gasOverPressure() {
  if (NPOTC == 0 || !hasGas() || NCONST(gasPhase) == 0 || PHWST[gasPhase] != WorkingStatus::entered)
    return false;
  if (MODELCD[gasPhase].is("IDBS")) return false;
  // The activity of a gas is its partial pressure in the caller's unit, that of a condensed
  // constituent is not: only a gas takes ln P off its G/RT, which holds it at P.
  const double lnP = SAFELOG(CECTRL.P * UFACTOR(Dimension::pressure, Direction::toCaller), 0);
  const auto isGas = [](int name) { return name >= 1 && name <= NSPEC && SPPHASE[name] == gasPhase; };
  for (const int k : amountRows()) PIVEC[k] = 0;
  for (const int k : potentialRows()) PIVEC[k] = GRT[BASISC[k]] + BAMT[k] - (isGas(BASISC[k]) ? lnP : 0);
  // The gas constituents that the potentials fix alone: the sum of their partial pressures over P.
  double sum = 0;
  for (const int c : PHRANGE[gasPhase].all()) {
    if (SPWST[c] == WorkingStatus::entered && !onAmountRow(c)) sum += std::exp(DRIVFRC(false, c));
  }
  return sum > 1;
}

bool freshStatuses(Preparation& run) {
  for (const int j : mixtureConstituents()) SPTRIAL[j] = 0;
  for (const int name : allNames()) {
    SPWST[name] = SPCHAR[name] == EntryStatus::eliminated ? WorkingStatus::excluded : WorkingStatus::entered;
    SPFREE[name] = false;
  }
  NROW = NEL;
  // Removing a phase can leave a component unbalanced, and excluding its constituents a phase without
  // its solvent; each round excludes a name or ends.
  PHNOTES(true);
  for (int round = 0; round <= maxNames; ++round) {
    const PerName<WorkingStatus> before = SPWST;
    PHNOTES(false);
    for (const int k : Range{ROWFIRST, NEL}) BASISC[k] = -1;
    static_cast<void>(EQREDUC(Reduction::excludeUnbalanced));
    if (SPWST == before) break;
  }
  if (SUBIFLAG) excludeUnbalancedNeutrals();
  for (const int p : mixturePhases()) {
    const Range range = PHRANGE[p].all();
    PHSOLE[p] = countOf(range, takesPart) == 1 ? firstOf(range, takesPart) : 0;
  }
  for (const int c : compounds()) PHSOLE[phaseOfCompound(c)] = c;
  orderGapStatuses();
  if (!admitTargetPhases(run)) {
    ENGSTAT = EngineStatus::targetPhaseImpossible;
    return false;
  }
  if (!reduceRows()) return false;
  if (phases().size() > 1) IDENTPH();
  phaseStatuses();
  if (gasOverPressure()) {
    ENGSTAT = EngineStatus::impossibleInput;
    return false;
  }
  compoundStatuses();
  return true;
}

void startAfresh(Preparation& run) {
  *run.start = Start::fresh;
  static_cast<void>(convertConditions(*run.start));
  resetWarmStarts();
  STOICHSV = {.STOICH = STOICH, .BAMT = BAMT};
}

void noteOutcome(bool succeeded) { lastSetUp.valid = succeeded; }

Stage setUp(Preparation& run) {
  run.boundaryMode = CECTRL.target.goal == Goal::mappingBoundary;
  TPREF = {.T = CECTRL.T, .P = CECTRL.P};
  // In the engine's mode, in which a QUAS phase counts its energies per pair. A standard state without a
  // value (an aqueous phase where water has no density) leaves no equilibrium at this point, as 0 K does.
  if (!STDGIBBS(3, 1, NSPEC) && anyOf(constituents(), [](int j) {
        return SPCHAR[j] != EntryStatus::eliminated && std::isnan(GRT[j]);
      })) {
    ENGSTAT = EngineStatus::impossibleInput;
    return Stage::done;
  }
  if (run.boundaryMode) {
    const int previous = countOf(phases(), [](int ph) { return MAPPATH.previous[ph]; });
    for (const int p : mixturePhases()) {
      run.gapMark[p] = previous >= 2 && NGAPCPY(p) > 0 && MAPPATH.mark[p] < MappingMark::heldOut &&
                               !MAPPATH.previous[p] && MAPPATH.previous[GAPCOPY1(p)]
                           ? 1
                           : 0;
    }
  }
  if (*run.start == Start::fresh) {
    resetWarmStarts();
    STOICHSV = {.STOICH = STOICH, .BAMT = BAMT};
  }
  return Stage::decideStatuses;
}

Stage decideStatuses(Preparation& run) {
  if (++run.rounds > maxRounds) {
    ENGSTAT = EngineStatus::massBalanceUnsolvable;
    return Stage::done;
  }
  if (*run.start == Start::restart) {
    // A restart that does not hold starts afresh, and so does one whose basis cannot carry amounts
    // beyond its rows: a fresh basis can.
    const auto amountsBeyondRows = [] {
      return CECTRL.target.variable != Variable::mixingFraction &&
             anyOf(Range{NROW + 1, NEL}, [](int k) { return BAMT[k] != 0; });
    };
    if (!restartHolds(run) || amountsBeyondRows()) {
      startAfresh(run);
    } else {
      if (!continuesEquilibrium()) return Stage::clearResults;
      return Stage::keepEquilibrium;
    }
  }
  const std::optional<SetUpInputs> inputs = setUpInputs();
  if (!freshStatuses(run)) return Stage::done;
  lastSetUp.SPWST = SPWST;
  lastSetUp.PHWST = PHWST;
  lastSetUp.inputs = inputs;
  lastSetUp.identicalPhases = identicalPhasesPossible();
  return Stage::clearResults;
}

}  // namespace phasica
