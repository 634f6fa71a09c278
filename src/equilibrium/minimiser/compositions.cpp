// The totals of the mixtures and the compositions that the component potentials ask of them.
//
// At given potentials pi_j (over RT) of the component rows, a mixture is in equilibrium with them when
// every constituent i that takes part has mu_i/RT = s_i = sum_j pi_j a_ij. Its trial amounts then
// satisfy n_i = x_i exp(s_i - mu_i/RT); for an ideal mixture (mu_i/RT = G_i/RT + ln x_i) this is the
// closed form n_i = exp(s_i - G_i/RT). The sum S of the trial amounts measures the stability of the
// phase against the potentials: S > 1 means that it is supersaturated, by ln S per formula unit.
// The amounts are found by damped successive substitution, each relative step held within the
// bounds of a StepControl.
//
// In a calculation at a given total volume V the pressure follows from the gas phase:
// P = 0.01 RT n_gas / (V - V_other), bar, with RT in J/mol and volumes in dm3 (0.01 bar dm3 = 1 J).
#include "equilibrium/minimiser/compositions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numeric.h"
#include "base/step_control.h"
#include "equilibrium/gap_copies.h"
#include "equilibrium/results.h"
#include "models/component_potentials.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/bonds.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

// ---- The pressure at a given volume

/// What the evaluation of the condensed volume may change of the minimiser's state, which the pass
/// that called for the pressure goes on with. The standard states are evaluated afresh instead.
struct MinimiserState {
  PerName<double> MURT, LNACT, SPAMT, XFRAC, SPDELTA, SPTRIAL;
  PerGroup<double> PHAMT;
  PerMixture<double> PHSSUM, PHDRIVE;
  PerName<Formula> STOICH;
  PerComponent<double> BAMT, PIVEC;
  Array<double, smallSystemSize> PHCSOL;
  List<Participant, maxConstituents> PHCL2;
  List<int, maxConstituents> PHCLIST;
  int NPOTC, NROW, NPI, ROWFIRST, NROWX;
  Assemblage ASMWORK;
  BondFractions BONDWK;
  PerMixture<IonicScale> PHWORK;
  StepLimit STEPREC;
  double STPPREV;
  int STPFLAG;
};
MinimiserState SAVEDSTATE;  // static: a calculation allocates nothing

void saveMinimiserState() {
  MinimiserState& s = SAVEDSTATE;
  s.MURT = MURT, s.LNACT = LNACT, s.SPAMT = SPAMT, s.XFRAC = XFRAC, s.SPDELTA = SPDELTA;
  s.SPTRIAL = SPTRIAL, s.PHAMT = PHAMT, s.PHSSUM = PHSSUM, s.PHDRIVE = PHDRIVE, s.STOICH = STOICH,
  s.BAMT = BAMT, s.PIVEC = PIVEC;
  s.PHCSOL = PHCSOL, s.PHCL2 = PHCL2, s.PHCLIST = PHCLIST;
  s.NPOTC = NPOTC, s.NROW = NROW, s.NPI = NPI, s.ROWFIRST = ROWFIRST, s.NROWX = NROWX;
  s.ASMWORK = ASMWORK, s.BONDWK = BONDWK, s.PHWORK = PHWORK;
  s.STEPREC = STEPREC, s.STPPREV = STPPREV, s.STPFLAG = STPFLAG;
}

void restoreMinimiserState() {
  const MinimiserState& s = SAVEDSTATE;
  MURT = s.MURT, LNACT = s.LNACT, SPAMT = s.SPAMT, XFRAC = s.XFRAC, SPDELTA = s.SPDELTA;
  SPTRIAL = s.SPTRIAL, PHAMT = s.PHAMT, PHSSUM = s.PHSSUM, PHDRIVE = s.PHDRIVE, STOICH = s.STOICH,
  BAMT = s.BAMT, PIVEC = s.PIVEC;
  PHCSOL = s.PHCSOL, PHCL2 = s.PHCL2, PHCLIST = s.PHCLIST;
  NPOTC = s.NPOTC, NROW = s.NROW, NPI = s.NPI, ROWFIRST = s.ROWFIRST, NROWX = s.NROWX;
  ASMWORK = s.ASMWORK, BONDWK = s.BONDWK, PHWORK = s.PHWORK;
  STEPREC = s.STEPREC, STPPREV = s.STPPREV, STPFLAG = s.STPFLAG;
}

/// The standard states at the pressure in use, which also picks their branches.
void evaluateStandardStates() {
  TPREF.P = CECTRL.P;
  // A standard state without a value at this pressure was refused before the calculation; the pass
  // goes on with what it has.
  static_cast<void>(STDGIBBS(3, 1, NSPEC));
}

/// The pressure at which the gas fills what the condensed phases leave of the volume. The gas model
/// is then evaluated at the previous pressure, PSAVE, and may correct the new one.
void updatePressure() {
  evaluateStandardStates();
  if (phases().size() > 1) IDENTPH();
  PSAVE = CECTRL.P;
  saveMinimiserState();
  EQEXTPR(gasPhase + 1, SYSDIM.lastPhase);
  const double otherVolume = CECTRL.resultVolume;
  // The property evaluation leaves the standard states of its last shifted T or P behind, and works
  // in the records of the minimiser.
  restoreMinimiserState();
  evaluateStandardStates();
  const double room = CECTRL.fixedVolume - otherVolume;
  const double P = 0.01 * CECTRL.RT * PHAMT[gasPhase] / room;
  // No room at all, or no volume to compare: no pressure follows. A non-positive value keeps the
  // previous pressure and raises the alarm, as a negative room does.
  CECTRL.P = room != 0 && std::isfinite(P) ? P : -PSAVE;
}

/// A pressure that came out non-positive: the volume cannot be met by the gas at this step.
void flagNonPositivePressure(int phase) {
  if (CECTRL.fixedVolume > 0 && phase <= gasPhase && CECTRL.P <= 0) {
    STPFLAG = 1;
    CECTRL.P = -CECTRL.P;
  }
}

// ---- The composition update

constexpr double largestStartLog = -0.5;  ///< a new constituent starts at no more than exp(-0.5)
constexpr double revivedAmount = 1e-68;
constexpr double unsetTrial = 1e68;  ///< a trial amount above it is a leftover, not a start
constexpr int maxRestarts = 4 * maxConstituents;
constexpr double cornerShare = 0.01;  ///< what the other constituents hold at a corner start

/// The sum s_i = sum_j pi_j a_ij over rows 1 to rows.
double potentialSum(int i, int rows) {
  double s = 0;
  for (const int j : upTo(rows)) {
    if (STOICH[i][j] != 0) s += PIVEC[j] * STOICH[i][j];
  }
  return s;
}

/// The potential sum of i, or nothing when i holds a component that is absent.
std::optional<double> potentialSumIfPresent(int i, int rows) {
  double s = 0;
  for (const int j : upTo(rows)) {
    const double a = STOICH[i][j];
    if (a == 0) continue;
    if (PIVEC[j] == absentPotential) return std::nullopt;
    s += PIVEC[j] * a;
  }
  return s;
}

bool isEnteredOnAmountRows(int i) { return SPWST[i] == WorkingStatus::entered && !SPFREE[i]; }

/// Every fraction of the phase within the tolerance of the other copy's.
bool sameFractions(int phase, int copy, double tolerance) {
  return allOf(PHRANGE[phase].all(),
               [&](int i) { return std::abs(XFRAC[i] - XFRAC[counterpart(i, copy)]) < tolerance; });
}

/// A present copy that is not vacancy-dominated has already been found supersaturated: the lower copy
/// speaks for the phase.
bool copyTestedFirst(int phase) {
  const int first = GAPCOPY1(phase), second = GAPCOPY2(phase);
  if (first < phase && PHWST[first] == WorkingStatus::entered && PHDRIVE[first] > 1e-7 && !VACPHASE(first)) {
    return true;
  }
  return second != first && second <= phase && PHWST[second] == WorkingStatus::entered &&
         PHDRIVE[second] > 1e-7 && PHAMT[second] == 0 && !VACPHASE(second);
}

/// The other ordered mixtures with equivalent sublattices, whose fractions are put in canonical order
/// while a phase with copies is updated, so that compositions can be compared.
struct OrderedFractions {
  PerName<double> saved;
  PerMixture<bool> held;
};
OrderedFractions ORDERED;

void orderOtherPhases(int phase) {
  ORDERED.held.fill(false);
  for (const int q : Range{gasPhase + 1, NSOL}) {
    if (q == phase || NEQSL(q) == 0) continue;
    for (const int i : PHRANGE[q].all()) ORDERED.saved[i] = XFRAC[i];
    ORDERED.held[q] = true;
    SUBLORD(q, SublatticeOrder::fractionsOnly);
  }
}

void restoreOtherPhases() {
  for (const int q : Range{gasPhase + 1, NSOL}) {
    if (!ORDERED.held[q]) continue;
    for (const int i : PHRANGE[q].all()) XFRAC[i] = ORDERED.saved[i];
    ORDERED.held[q] = false;
  }
}

/// The iteration of one phase.
class CompositionUpdate {
 public:
  CompositionUpdate(int phase, CompositionUse use, int rows)
      : p_{phase}, use_{use}, rows_{rows}, ceiling_{use == CompositionUse::assemblage ? 1024.0 : 1.0} {}

  void run() {
    PHDRIVE[p_] = 0;
    const bool copies = NGAPCPY(p_) > 0;
    const bool candidate = use_ != CompositionUse::assemblage;
    if (candidate && copies) orderOtherPhases(p_);
    if (chooseParticipants() &&
        !(use_ == CompositionUse::fixedRowCandidates && copies && copyTestedFirst(p_))) {
      iterate();
      if (candidate && mayHaveOtherWells() && !(PHDRIVE[p_] > 0)) descendFromCorners();
    }
    restoreOtherPhases();
  }

 private:
  /// The constituents whose amounts are iterated, with their potential sums and start amounts;
  /// false when there is none.
  bool chooseParticipants() {
    const Range all = PHRANGE[p_].all();
    PHCLIST.clear();
    if (use_ == CompositionUse::assemblage) ARRSET(all, SPTRIAL, 0.0);
    for (const int i : all) {
      const bool take =
          use_ == CompositionUse::assemblage ? SPAMT[i] == 0 && isEnteredOnAmountRows(i) : SPPART(i);
      const std::optional<double> sum = take ? potentialSumIfPresent(i, rows_) : std::nullopt;
      if (take && !sum) XFRAC[i] = 0;  // on an absent component
      if (!sum) {
        SPTRIAL[i] = XFRAC[i];
        continue;
      }
      PHCLIST.add(i);
      s_[i] = *sum;
      if (SPTRIAL[i] == 0 || SPTRIAL[i] > unsetTrial) {
        SPTRIAL[i] = std::exp(std::clamp(s_[i] - GRT[i], logFloor, largestStartLog));
      }
      SPDELTA[i] = 0;
    }
    return !PHCLIST.empty();
  }

  /// An excess energy can bend the Gibbs energy of a mixture into more than one well, and a descent
  /// ends in the well that its start lies in. Gap copies and ordered partners have restarts of their
  /// own; an ideal mixture has a single well; an aqueous phase lives near its solvent's corner.
  bool mayHaveOtherWells() const {
    return NGAPCPY(p_) == 0 && SUBOPART[p_] == 0 && PHEXCESS[p_] != ExcessModel::none &&
           !MODELCD[p_].aqueous() && PHCLIST.size() >= 2;
  }

  /// A candidate that came out unsaturated is descended again from the corner of each constituent that
  /// takes part, and keeps the highest trial sum: a supersaturated well far from the first start is
  /// not missed. The best descent is repeated from its end, which settles at once, so that the
  /// evaluation of the phase belongs to the composition reported.
  void descendFromCorners() {
    const Range all = PHRANGE[p_].all();
    for (const int i : all) best_.SPTRIAL[i] = SPTRIAL[i];
    best_.PHSSUM = PHSSUM[p_];
    bool lastIsBest = true;
    const double minor = cornerShare / (PHCLIST.size() - 1);
    for (const int corner : PHCLIST) {
      for (const int i : PHCLIST) {
        SPTRIAL[i] = i == corner ? 1 - cornerShare : minor;
        SPDELTA[i] = 0;
      }
      PHDRIVE[p_] = 0;
      iterate();
      lastIsBest = PHSSUM[p_] > best_.PHSSUM;
      if (!lastIsBest) continue;
      for (const int i : all) best_.SPTRIAL[i] = SPTRIAL[i];
      best_.PHSSUM = PHSSUM[p_];
    }
    if (lastIsBest) return;
    for (const int i : all) SPTRIAL[i] = best_.SPTRIAL[i];
    for (const int i : PHCLIST) SPDELTA[i] = 0;
    PHDRIVE[p_] = 0;
    iterate();
  }

  /// Sets the start from the trial amounts; false when they are not positive.
  bool start(bool firstRestartMode) {
    const Range all = PHRANGE[p_].all();
    PHSSUM[p_] = ARRSUM(all, SPTRIAL);
    if (!(PHSSUM[p_] > 0)) return false;
    ARRDIVCPY(all, XFRAC, SPTRIAL, PHSSUM[p_]);
    const bool copies = NGAPCPY(p_) > 0;
    if (!copies && SUBOPART[p_] == 0) {
      passLimit_ = 750, tolerance_ = 1e-7;
    } else if (use_ == CompositionUse::assemblage) {
      passLimit_ = 1500, tolerance_ = 1e-10;
    } else if (!copies || PHAMT[GAPCOPY1(p_)] == 0) {
      passLimit_ = 12000, tolerance_ = 1e-10;
    } else {
      passLimit_ = 27000, tolerance_ = 1e-10;
    }
    GSSTATE = {.GSRESTART = 0, .GSNEXT = 0, .GSFIRST = firstRestartMode};
    resetDamping();
    fine_ = false;
    return true;
  }

  void resetDamping() {
    control_ = StepControl{0.5};
    passes_ = 0;
  }

  void iterate() {
    if (!start(true)) return;
    const bool candidate = use_ != CompositionUse::assemblage;
    const bool copies = NGAPCPY(p_) > 0;
    int restarts = 0;
    for (;;) {
      ++GMWORK;
      if (++passes_ >= passLimit_) {
        if (candidate && PHSSUM[p_] > 1 + std::max(tolerance_, 1e-10)) PHDRIVE[p_] = std::log(PHSSUM[p_]);
        return;
      }
      SOLNEVAL(p_, SolutionMode::withPairs);
      followEvaluatedFractions();
      const double oldSum = PHSSUM[p_];
      updateAmounts();
      const Range all = PHRANGE[p_].all();
      PHSSUM[p_] = ARRSUM(all, SPTRIAL);
      if (!(PHSSUM[p_] > 0)) {
        ARRSET(all, XFRAC, 0.0);
        return;
      }
      ARRDIVCPY(all, XFRAC, SPTRIAL, PHSSUM[p_]);

      if (passes_ >= 2 && largest_ == tolerance_ && std::abs(PHSSUM[p_] - oldSum) < oldSum * tolerance_) {
        if (!candidate) return;
        if (copies && GSSTATE.GSNEXT < GSSTATE.GSRESTART) {
          if (GSSTATE.GSFIRST && NGAPCPY(p_) == 2 && NEQSL(p_) == 0 && GSSTATE.GSNEXT > 3 &&
              GAPCOPY2(p_) < p_ && anyOf(GAPCOPY[p_], [&](int c) { return sameFractions(p_, c, 0.001); }) &&
              ++restarts <= maxRestarts) {
            if (!start(false)) return;
            continue;
          }
          if (anyOf(GAPCOPY[p_], [&](int c) { return PHAMT[c] > 0 && sameFractions(p_, c, 1e-5); })) {
            ARRCPY(all, SPTRIAL, XFRAC);
            PHSSUM[p_] = 1;
            return;
          }
        }
        if (fine_ || control_.R != ceiling_) {
          if (PHSSUM[p_] > 1) PHDRIVE[p_] = std::log(PHSSUM[p_]);
          return;
        }
        startFineStage();
        continue;
      }
      if (candidate && copies && GSSTATE.GSRESTART == GSSTATE.GSNEXT && ++restarts <= maxRestarts &&
          GAPSTART(p_)) {
        resetDamping();  // a new demixed start: the history of the steps belongs to the old one
        continue;
      }
      control_.STEPCTL(largest_, previousOfLargest_, ceiling_);
    }
  }

  /// A model that rewrites the fractions it evaluates leaves the trial amounts behind them; the
  /// amounts of an ionic liquid's vacancy members count the mean cation charge, so their sums move.
  void followEvaluatedFractions() {
    if (use_ != CompositionUse::assemblage && PHCLIST.size() >= 2 && MSLFLAG[p_]) {
      const double A = control_.R;
      const bool overshoots = A >= ceiling_ && anyOf(PHCLIST, [&](int i) {
                                return PHSSUM[p_] * XFRAC[i] > (1 + A) * SPTRIAL[i];
                              });
      if (!overshoots) {
        for (const int i : PHCLIST) SPTRIAL[i] = PHSSUM[p_] * XFRAC[i];
      }
    } else if (PHEXCESS[p_] == ExcessModel::ionicLiquid) {
      for (const int i : PHCLIST) {
        if (XFRAC[i] > 0 && SPTRIAL[i] > 0) s_[i] = potentialSum(i, rows_);
      }
    }
  }

  /// n_i moves towards x_i exp(s_i - mu_i/RT), by at most A n_i up and B n_i down.
  void updateAmounts() {
    const double dropBelow = std::max(PHSSUM[p_], 1.0) * tiny;
    const double A = control_.R, B = control_.OUT;
    largest_ = tolerance_;
    previousOfLargest_ = 0;
    dropped_ = false;
    for (const int i : PHCLIST) {
      if (XFRAC[i] <= tiny || SPTRIAL[i] <= dropBelow) {
        XFRAC[i] = SPTRIAL[i] = 0;
        dropped_ = true;
        continue;
      }
      const double v = std::min(s_[i] - MURT[i], logHuge);
      double d = v <= logFloor ? -SPTRIAL[i] : std::exp(v) * XFRAC[i] - SPTRIAL[i];
      d = d > 0 ? std::min(d, A * SPTRIAL[i]) : std::max(d, -B * SPTRIAL[i]);
      SPTRIAL[i] += d;
      const double n = SPTRIAL[i];
      if (d != 0 && std::abs(d) >= std::abs(largest_) * n &&
          (d != largest_ * n || largest_ * SPDELTA[i] > 0)) {
        largest_ = d / n;
        previousOfLargest_ = SPDELTA[i];
      }
      SPDELTA[i] = d;
    }
  }

  /// Converged with the full step: once more at a hundredth of the tolerance, with the constituents that
  /// dropped out offered again.
  void startFineStage() {
    if (dropped_) {
      for (const int i : PHCLIST) {
        if (SPTRIAL[i] == 0) {
          SPTRIAL[i] = revivedAmount;
          XFRAC[i] = PHSSUM[p_] * revivedAmount;
        }
      }
    }
    passLimit_ = 6000;
    passes_ = 0;
    tolerance_ *= 0.01;
    fine_ = true;
  }

  const int p_;
  const CompositionUse use_;
  const int rows_;
  const double ceiling_;  ///< the largest damping ratio A
  StepControl control_{0.5};
  int passes_ = 0;
  int passLimit_ = 0;
  double tolerance_ = 0;
  bool fine_ = false;
  bool dropped_ = false;
  double largest_ = 0;            ///< the largest relative change of the pass, signed
  double previousOfLargest_ = 0;  ///< the change of that amount in the pass before
  // Scratch, left unset: each entry is written before it is read.
  PerName<double> s_;  ///< potential sums of the participants
  struct {
    PerName<double> SPTRIAL;
    double PHSSUM;
  } best_;  ///< the best descent from the corners so far
};

}  // namespace

bool updateFractions(int phase) {
  const Range all = PHRANGE[phase].all();
  PHAMT[phase] = ARRSUM(all, SPAMT);
  if (PHAMT[phase] == 0) return false;
  ARRDIVCPY(all, XFRAC, SPAMT, PHAMT[phase]);
  return true;
}

void PHUPDT(int phase) {
  if (!updateFractions(phase)) return;
  if (CECTRL.fixedVolume > 0 && phase == gasPhase) {
    updatePressure();
    flagNonPositivePressure(phase);  // before any model sees the pressure
  }
  SOLNEVAL(phase, SolutionMode::refreshAmounts);
  flagNonPositivePressure(phase);  // the gas model may correct the pressure
}

bool pressureSettled(double tolerance) {
  if (!(CECTRL.fixedVolume > 0) || !ASMWORK.ASMPHL.contains(gasPhase) || PHAMT[gasPhase] <= 0) return true;
  return std::abs(CECTRL.P - PSAVE) <= tolerance * CECTRL.P;
}

void SOLCOMP(int first, int last, CompositionUse use, int rows) {
  for (const int k : Range{first, last}) {
    CompositionUpdate{ASMPHLAT(k), use, rows}.run();
  }
}

}  // namespace phasica
