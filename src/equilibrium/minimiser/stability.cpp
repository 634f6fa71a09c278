// When the amounts of a fixed assemblage have settled: has it converged, has it stalled, and is some
// phase outside it more stable than its component potentials allow?
//
// A phase outside the assemblage is supersaturated when some composition of it lies below the tangent
// plane of the potentials pi_j (over RT): a compound when its driving force sum_j pi_j a_ij - G_i/RT is
// positive, a mixture when its trial amounts at equilibrium with the potentials sum to more than 1.
// Candidates that touch the rows whose potentials the assemblage leaves free are first brought to their
// own internal equilibrium, which fixes those potentials; the lowest potential any of them gives a row
// bounds it. The most supersaturated phase per atom is proposed to enter.
#include "equilibrium/minimiser/stability.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/elimination.h"
#include "base/numeric.h"
#include "base/step_control.h"
#include "equilibrium/gap_copies.h"
#include "equilibrium/minimiser/assemblage_code.h"
#include "equilibrium/minimiser/basis.h"
#include "equilibrium/minimiser/compositions.h"
#include "equilibrium/results.h"
#include "models/component_potentials.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

constexpr double unboundedPotential = notAvailable;
constexpr double trackedResidual = 1e-7;  ///< a residual below it is not tracked by the step
constexpr double proposalFloor = 1e-10;   ///< the smallest stability measure that is proposed
constexpr double supersaturated = 1e-7;   ///< a driving force above it makes a phase enter
constexpr double vanishingAmount = 1e-68;
constexpr int maxTestPasses = 12000;
constexpr int maxTestStarts = 4 * maxConstituents;  ///< new demixed starts of one candidate
constexpr double largestStepRatio = 32;
/// The passes of an assemblage from which the iteration watches for a stall.
constexpr int stallWatchedFrom = 1500;

bool hasMixtures() { return !mixtureConstituents().empty(); }
int assemblageMixtures() { return ASMWORK.ASMPHL.size(); }
bool isAqueous(int phase) { return MODELCD[phase].aqueous(); }
int solventOf(int phase) { return PHRANGE[phase].first; }
bool entered(int phase) { return PHWST[phase] == WorkingStatus::entered; }

/// The state of the scan over the candidate phases on free rows.
struct CandidateScan {
  int best = 0;                    ///< the phase that gave the lowest bound so far
  double lowest = notAvailable;    ///< that bound
  PerComponent<double> freeSaved;  ///< the free potentials as the call found them
};

// ---- The tolerance and the stall

/// No potential that the assemblage fixes has moved since the basis was set up; an empty range of rows
/// shows no stall.
bool fixedPotentialsUnmoved() {
  const Range fixed{ROWFIRST, ASMWORK.ASMRANK};
  if (fixed.empty()) return false;
  return allOf(fixed, [](int k) { return std::abs(PIPREV[k] - PIVEC[k]) <= 1e-12 * std::abs(PIVEC[k]); });
}

bool amountsSettled(double tolerance) {
  for (const int p : ASMWORK.ASMPHL) {
    for (const int i : PHRANGE[p].all()) {
      if (SPAMT[i] > 0 && std::abs(SPDELTA[i]) > tolerance * SPAMT[i]) return false;
    }
  }
  return true;
}

/// The largest change of an amount of the assemblage's mixtures in the last pass, relative to it.
double largestChange() {
  double largest = 0;
  for (const int p : ASMWORK.ASMPHL) {
    for (const int i : PHRANGE[p].all()) {
      if (SPAMT[i] > 0) largest = std::max(largest, std::abs(SPDELTA[i]) / SPAMT[i]);
    }
  }
  return largest;
}

/// The largest change of the last pass that the check saw, to tell amounts that approach their
/// limit from amounts that do not.
struct LastChange {
  int entry = 0;  ///< the assemblage, by its place in the tried list
  int pass = 0;   ///< GMITER
  double change = 0;
};
LastChange LASTCHANGE;

/// Whether the amounts move towards a limit: their largest change has fallen since the pass before.
/// Near the top of a miscibility gap the passes approach the compositions of the two copies by a
/// constant share of the distance per pass, however slowly, while the potentials hardly move. Only the
/// watch for a stall asks, from the pass after the first that records the change.
bool amountsApproachALimit() {
  if (GMITER < stallWatchedFrom - 1) return false;
  const LastChange last = LASTCHANGE;
  LASTCHANGE = {.entry = TRIED.size(), .pass = GMITER, .change = largestChange()};
  return last.entry == LASTCHANGE.entry && last.pass == GMITER - 1 && LASTCHANGE.change < last.change;
}

// ---- The rows of one candidate

/// Exchanges two component rows with their potentials and bounds.
void exchangeRows(int row, int other) {
  if (row == other) return;
  ROWSWAP(row, other);
  std::swap(PIVEC[row], PIVEC[other]);
  std::swap(PIBOUND[row], PIBOUND[other]);
}

/// Drops the free rows that no participant touches behind the others; false when a participant's
/// coefficients on a row all have one sign, so that the phase cannot fix that row's potential.
bool keepTouchedRows(int& lastRow) {
  const int rank = ASMWORK.ASMRANK;
  for (int r = rank + 1; r <= lastRow;) {
    bool positive = false, negative = false;
    for (const int i : PHCLIST) {
      positive = positive || STOICH[i][r] > 0;
      negative = negative || STOICH[i][r] < 0;
    }
    if (positive && negative) {
      ++r;
    } else if (!positive && !negative) {
      exchangeRows(r, lastRow);
      --lastRow;
      r = rank + 1;
    } else {
      return false;
    }
  }
  return true;
}

/// NROWX: the last row whose potential the participants determine. The rows they leave undetermined go
/// behind it, in the order of one participant's coefficients, and a row that no other mixture touches
/// becomes row NROWX.
void determinedRows(int phase, int lastRow) {
  const int rank = ASMWORK.ASMRANK;
  static Matrix<double, maxConstituents, maxComponents> coefficients;
  const int columns = lastRow - ROWFIRST + 1;
  for (const int m : PHCLIST.positions()) {
    for (const int c : upTo(columns)) coefficients[m][c] = STOICH[PHCLIST[m]][ROWFIRST + c - 1];
  }
  NROWX = rank + (columns > 0 ? GAUSRANK(coefficients, PHCLIST.size(), columns) : 0);
  if (NROWX >= lastRow) return;
  const Range open{NROWX, lastRow};
  const int* lead = std::find_if(PHCLIST.begin(), PHCLIST.end(), [&](int i) {
    return allOf(open, [&](int r) { return STOICH[i][r] != 0; });
  });
  if (lead != PHCLIST.end()) {
    for (const int r : open) {
      int largest = r;
      for (const int s : Range{r + 1, lastRow}) {
        if (STOICH[*lead][s] > STOICH[*lead][largest]) largest = s;
      }
      exchangeRows(r, largest);
    }
  }
  const auto touchedElsewhere = [&](int r) {
    return anyOf(mixtureConstituents(),
                 [&](int i) { return SPPHASE[i] != phase && SPPART(i) && STOICH[i][r] != 0; });
  };
  const int untouched = firstOf(open, [&](int r) { return !touchedElsewhere(r); });
  // The untouched row takes the place of row NROWX.
  if (untouched > NROWX) exchangeRows(untouched, NROWX);  // NOLINT(readability-suspicious-call-argument)
}

// ---- The stability test of a candidate on free rows

/// The start of a candidate: its offered composition, scaled to one formula unit (an aqueous phase to
/// 0.99 of solvent), or a copy's trial composition. A calculation started afresh has no composition of
/// an earlier one to offer: the candidate then starts from its trial amounts, those the preparation
/// offered or its last test left. With no start its test would fail, and a free row that only such
/// candidates fix would count as absent, which hides every constituent that carries the row: a gas on
/// the tie line of two compounds could then never enter.
void startComposition(int phase, int copy, bool marked) {
  for (const int i : PHRANGE[phase].all()) {
    if (!PHCLIST.contains(i)) SPTRIAL[i] = 0;  // no amount for what does not take part
  }
  if (marked) {
    for (const int i : PHCLIST) SPTRIAL[i] = SPTRIAL[counterpart(i, copy)];
    return;
  }
  const bool earlier = anyOf(PHCLIST, [](int i) { return SPSTART[i] != 0; });
  const PerName<double>& offered = earlier ? SPSTART : SPTRIAL;
  double s = sumOf(PHCLIST, [&](int i) { return offered[i]; });
  double factor = s == 0 ? 0 : 1 / s;
  const int solvent = solventOf(phase);
  const bool solventTakesPart = isAqueous(phase) && PHCLIST.contains(solvent);
  if (isAqueous(phase) && s != 0) {
    if (solventTakesPart && offered[solvent] < s) s -= offered[solvent];
    factor = 0.01 / s;
  }
  for (const int i : PHCLIST) SPTRIAL[i] = factor * offered[i];
  if (solventTakesPart) SPTRIAL[solvent] = 0.99;
}

enum class TestEnd { failed, finished };

/// The descent of a candidate onto its internal equilibrium at the fixed potentials, with the
/// potentials of rows ROWFIRST..NROWX following from the phase (the Newton system of the mixture),
/// each amount stepped by n_i := n_i - f (mu_i - sum_j pi_j a_ij) n_i.
class StabilityTest {
 public:
  explicit StabilityTest(int phase) : p_{phase} {}

  TestEnd run() {
    GSSTATE = {.GSRESTART = 0, .GSNEXT = 0, .GSFIRST = true};
    setUpPasses();
    int starts = 0;
    for (;;) {
      ++GMWORK;
      PHUPDT(p_);
      if (!(PHAMT[p_] > 0)) return TestEnd::failed;
      if (NGAPCPY(p_) > 0 && GSSTATE.GSRESTART == GSSTATE.GSNEXT && ++starts <= maxTestStarts &&
          GAPSTART(p_)) {
        setUpPasses();
        continue;
      }
      if (!followFreePotentials()) return TestEnd::failed;
      if (!revived_ && reviveVanished()) PHUPDT(p_);
      if (!stepAmounts()) return TestEnd::failed;
      // Pass control, in this order.
      if (passes_ >= maxTestPasses) return NLFLAG[p_] ? TestEnd::finished : TestEnd::failed;
      if (passes_ == 1 || (STEPREC.STPMAXP != 0 && PHAMT[p_] < notAvailable)) {
        control_.STEPCTL(STEPREC.STPMAX, STEPREC.STPMAXP, largestStepRatio);
        continue;
      }
      if (revived_) {
        passes_ = 0;
        revived_ = false;
        continue;
      }
      if (allOf(PHRANGE[p_].all(), [](int i) { return SPAMT[i] < vanishingAmount; })) return TestEnd::failed;
      if (STEPREC.STPMAX == trackedResidual) return TestEnd::finished;
      if (!(PHAMT[p_] < notAvailable)) return TestEnd::finished;
    }
  }

 private:
  void setUpPasses() {
    for (const int i : PHRANGE[p_].all()) {
      SPAMT[i] = SPDELTA[i] = SPTRIAL[i];
      SPREVIV[i] = 0;
    }
    control_ = StepControl{1.0};
    passes_ = 0;
    revived_ = false;
  }

  /// The potentials of rows ROWFIRST..NROWX from the phase's internal equilibrium, which also puts its
  /// chemical potentials on the scale of its amounts (ln PHAMT added), as the step compares amounts.
  /// PHCOMPOT returns at once over an empty range of rows, when the phase determines no free potential,
  /// and leaves that term out: the descent would then never settle but scale every amount alike.
  bool followFreePotentials() const {
    if (NROWX >= ROWFIRST) return PHCOMPOT(p_, ROWFIRST, NROWX) == 0;
    const double lnAmount = SAFELOG(PHAMT[p_], logFloor);
    for (const int i : PHRANGE[p_].all()) {
      if (SPAMT[i] > 0) MURT[i] += lnAmount;
    }
    return true;
  }

  /// Offers the participants without amount again, at exp(sum_j pi_j a_ij - G_i/RT), twice at most.
  bool reviveVanished() {
    double amax = tiny;
    for (const int i : PHRANGE[p_].all()) amax = std::max(amax, SPAMT[i]);
    for (const int i : PHCLIST) {
      if (SPAMT[i] != 0 || SPREVIV[i] >= 2) continue;
      const double v = std::clamp(EQRESID(false, NROWX, i) + MURT[i] - GRT[i], logFloor, logHuge);
      if (!(std::abs(v) < logHuge)) continue;
      SPAMT[i] = isAqueous(p_) && i == solventOf(p_) ? amax : std::min(std::exp(v), amax);
      ++SPREVIV[i];
      revived_ = true;
    }
    return revived_;
  }

  /// One damped Newton step of the amounts; false when no step can be taken.
  bool stepAmounts() {
    STEPREC.STPFAC = 1;
    STEPREC.STPMAX = trackedResidual;
    STEPREC.STPMAXP = 0;
    const Range all = PHRANGE[p_].all();
    for (const int i : all) {
      if (!(SPAMT[i] > 0)) continue;
      STPPREV = SPDELTA[i] - SPAMT[i];
      SPDELTA[i] = -EQRESID(false, NROWX, i);
      if (std::abs(SPDELTA[i]) > trackedResidual) STEPREC.STEPLIM(i, SPDELTA[i], STPPREV, control_);
    }
    if (STEPREC.STPFAC < vanishingAmount) return false;
    for (const int i : all) {
      if (!(SPAMT[i] > 0)) continue;
      const double old = SPAMT[i];
      SPAMT[i] = old - STEPREC.STPFAC * SPDELTA[i] * old;
      SPDELTA[i] = old;
      if (SPAMT[i] < tiny) {
        SPAMT[i] = 0;
        if (SPREVIV[i] > 0) revived_ = false;
      }
    }
    ++passes_;
    return true;
  }

  const int p_;
  StepControl control_{1.0};
  int passes_ = 0;
  bool revived_ = false;
};

/// Whether a candidate with gap copies stands for a copy that is tested before it.
bool isMarkedCopy(int p) {
  if (NGAPCPY(p) == 0) return false;
  const int first = GAPCOPY1(p), second = GAPCOPY2(p);
  if (PHWST[second] == WorkingStatus::active && PHWST[p] >= WorkingStatus::entered &&
      PHWST[first] == WorkingStatus::active) {
    return false;
  }
  return (first < p && PHWST[first] == PHWST[p]) || (second < p && PHWST[second] == PHWST[p]) ||
         (PHWST[p] == WorkingStatus::active && (entered(first) || entered(second)));
}

/// The free rows that the test of a candidate set. A test that fails on a row touched with one sign
/// has set none, and NROWX may still be the last unknown of the assemblage's system, which counts its
/// phases behind its rows: the rows stop at the last one.
Range testedRows() { return {ROWFIRST, std::min(NROWX, NROW)}; }

void failTest(int p) {
  for (const int r : testedRows()) PIVEC[r] = unboundedPotential;
  PHDRIVE[p] = untestedDrive;
  for (const int i : PHRANGE[p].all()) XFRAC[i] = SPTRIAL[i] = 0;
}

void finishTest(int p) {
  PHSSUM[p] = 0;
  for (const int i : PHRANGE[p].all()) {
    if (SPWST[i] == WorkingStatus::excluded) continue;
    SPTRIAL[i] = SPAMT[i];
    PHSSUM[p] += SPAMT[i];
    LNACT[i] = DRIVFRC(true, i);
  }
  const bool solventPresent = !isAqueous(p) || SPAMT[solventOf(p)] > 0;
  PHDRIVE[p] = PHSSUM[p] > 1 && solventPresent ? std::log(PHSSUM[p]) : 0;
}

/// The candidate at a position of groups B and C: its stability at the fixed potentials, and the bounds
/// on the free potentials that it gives.
void testCandidate(int p, CandidateScan& scan) {
  const int copy = NGAPCPY(p) > 0 ? GAPCOPY1(p) : p;
  const bool marked = isMarkedCopy(p);
  if (marked && PHDRIVE[copy] < 0) {
    PHDRIVE[p] = untestedDrive;
    return;
  }
  PHCLIST.clear();
  for (const int i : PHRANGE[p].all()) {
    if (SPPART(i)) PHCLIST.add(i);
  }
  int lastRow = NROW;
  TestEnd end = TestEnd::failed;
  if (keepTouchedRows(lastRow)) {
    determinedRows(p, lastRow);
    startComposition(p, copy, marked);
    end = StabilityTest{p}.run();
  }
  if (end == TestEnd::failed) {
    failTest(p);
  } else {
    finishTest(p);
  }
  for (const int i : PHRANGE[p].all()) SPAMT[i] = 0;
  PHAMT[p] = 0;
  for (const int r : testedRows()) {
    if (!(PIBOUND[r] - PIVEC[r] > 1e-6 * std::abs(PIBOUND[r]))) continue;
    if (PIVEC[r] < scan.lowest) {
      const bool keepBest =
          scan.best != 0 && PIBOUND[r] == unboundedPotential && PHWST[scan.best] >= WorkingStatus::entered;
      if (!keepBest) scan.best = p;
      scan.lowest = PIVEC[r];
    }
    PIBOUND[r] = PIVEC[r];
  }
}

/// After the bounds: single-constituent candidates from their driving force, and the compositions of
/// the best candidate and of those whose test failed from the bounded potentials.
void settleCandidates(const CandidateScan& scan) {
  const int fixed = FIXPH.size();
  for (const int k : Range{CAND.CANDA + 1, CAND.CANDC}) {
    const int p = ASMPHLAT(k);
    if (isAqueous(p) && !(SPTRIAL[solventOf(p)] > 0)) continue;
    const int c = PHSOLE[p];
    if (c != 0 && SPFREE[c]) {
      const double d = DRIVFRC(true, c);
      if (d > logFloor) {
        PHSSUM[p] = std::exp(d);
        if (d > 0) PHDRIVE[p] = d;
        XFRAC[c] = 1;
        SPTRIAL[c] = 1;
      }
    } else if ((fixed > 0 && p == scan.best) ||
               (PHDRIVE[p] == untestedDrive && (fixed > 0 || scan.best == 0))) {
      SOLCOMP(k, k, CompositionUse::allRowCandidates, NROW);
      for (const int i : PHRANGE[p].all()) {
        if (SPWST[i] != WorkingStatus::excluded) LNACT[i] = DRIVFRC(true, i);
      }
    }
  }
}

void testFreeRowCandidates() {
  const int savedLastRow = NROWX;
  CandidateScan scan;
  for (const int k : Range{CAND.CANDA + 1, CAND.CANDC}) testCandidate(ASMPHLAT(k), scan);
  if (anyOf(Range{ROWFIRST, NROW}, [](int r) { return PIBOUND[r] == unboundedPotential; })) scan.best = 0;
  POTBND();
  settleCandidates(scan);
  GAPMERGE(CAND.CANDA + 1, CAND.CANDC);
  STPFLAG = 0;
  STEPREC.STPFLAG = false;
  NROWX = savedLastRow;
  STEPREC.STPIDX = 0;
  STEPREC.STPMAX = proposalFloor;
}

// ---- Proposals

/// The mixtures of groups A and B, measured per atom.
void proposeMixtures() {
  const int firstCandidate = assemblageMixtures() + 1;
  if (firstCandidate <= CAND.CANDA) {
    SOLCOMP(firstCandidate, CAND.CANDA, CompositionUse::fixedRowCandidates, ASMWORK.ASMRANK);
    GAPMERGE(firstCandidate, CAND.CANDA);
  }
  for (const int k : Range{firstCandidate, CAND.CANDB}) {
    const int p = ASMPHLAT(k);
    if (!(PHSSUM[p] > 0)) continue;
    const double m = PHDRIVE[p] / STABSUM(p);
    if (!(m >= STEPREC.STPMAX && PHDRIVE[p] >= proposalFloor)) continue;
    const bool alone = NGAPCPY(p) == 0 && SUBOPART[p] == 0;
    // A phase that is hardly supersaturated, alone or with an empty first copy, is proposed once for
    // each of its constituents that lies exactly on the potentials.
    const bool hardlyDriven = alone
                                  ? !(PHDRIVE[p] > supersaturated)
                                  : PHAMT[GAPCOPY1(p)] == 0 && NGAPCPY(p) > 0 && PHDRIVE[p] < supersaturated;
    if (hardlyDriven) {
      for (const int i : PHRANGE[p].all()) {
        if (SPWST[i] == WorkingStatus::entered && !SPFREE[i] && DRIVFRC(true, i) == 0) ASMADD(p, m);
      }
      continue;
    }
    // Of two copies, an empty second one numbered before the phase is proposed in its place, under the
    // phase's own number.
    const bool secondStandsIn = NGAPCPY(p) >= 2 && !(p < GAPCOPY2(p) || PHAMT[GAPCOPY2(p)] > 0);
    if (!secondStandsIn) {
      ASMADD(p, m);
      continue;
    }
    const int second = GAPCOPY2(p);
    ASMADD(second, m);
    if (STEPREC.STPIDX == second) STEPREC.STPIDX = p;
  }
}

/// The compounds at positions of the candidate order, by their driving force per atom. SPTRIAL of a
/// position holds the driving force, 0 for a present compound and -1e75 for one that cannot enter.
void sweepCompounds(Range positions) {
  const bool noMixtureConstituents = !hasMixtures();
  for (const int m : positions) {
    const int i = STOORD[m];  // the compound at the position
    if (SPAMT[i] > 0) {
      SPTRIAL[m] = 0;
      continue;
    }
    if (SPWST[i] != WorkingStatus::entered || (noMixtureConstituents && SPFREE[i])) {
      SPTRIAL[m] = -notAvailable;
      continue;
    }
    SPTRIAL[m] = DRIVFRC(true, i);
    if (SPTRIAL[m] <= supersaturated) continue;
    const double perAtom = RATOMS[i] * SPTRIAL[m];
    if (perAtom > STEPREC.STPMAX * (1 + 1e-12)) ASMADD(phaseOfCompound(m), perAtom);
  }
}

}  // namespace

double DRIVFRC(bool checkAbsent, int constituent) {
  double sum = 0;
  for (const int j : upTo(NROW)) {
    const double a = STOICH[constituent][j];
    if (a == 0) continue;
    if (checkAbsent && PIVEC[j] == absentPotential) return logFloor;
    sum += PIVEC[j] * a;
  }
  return sum - GRT[constituent];
}

double EQRESID(bool checkAbsent, int rows, int constituent) {
  double sum = 0;
  for (const int j : upTo(rows)) {
    const double a = STOICH[constituent][j];
    if (a == 0) continue;
    if (checkAbsent && PIVEC[j] == absentPotential) return logFloor;
    sum += PIVEC[j] * a;
  }
  return sum - MURT[constituent];
}

double STABSUM(int phase) {
  if (VACPHASE(phase)) return 1;
  double atoms = 0;
  for (const int i : PHRANGE[phase].all()) {
    if (XFRAC[i] > 0 && RATOMS[i] > 0) atoms += XFRAC[i] / RATOMS[i];
  }
  return atoms;
}

double convergenceTolerance() {
  if (GMITER < 500) return GMTOL;
  if (GMITER < 1000) return 1e-6;
  if (GMITER < 1500) return 1e-5;
  return 1e-4;
}

IterationResult ASMITER() {
  // The passes have stalled when the potentials that the assemblage fixes stand still while the amounts
  // do not approach a limit. Near the top of a miscibility gap the potentials hardly depend on the
  // compositions of the two copies, which the passes approach slowly but steadily: that is no stall.
  const bool approaching = amountsApproachALimit();
  if (GMITER >= stallWatchedFrom && ASMWORK.size() > 1 && fixedPotentialsUnmoved() && !approaching) {
    return IterationResult::stalled;
  }
  const double tolerance = convergenceTolerance();
  if (!amountsSettled(tolerance) || !pressureSettled(tolerance)) return IterationResult::goOn;

  const int rank = ASMWORK.ASMRANK;
  FIXPH.clear();
  STEPREC.STPIDX = 0;
  STEPREC.STPMAX = proposalFloor;
  static PerComponent<double> freePotentials;  // as the call found them, by row position
  // The tests of the candidates on free rows solve their own systems into PHCSOL. When nothing enters,
  // the passes go on with the step of the assemblage's system, whose new amounts of the compounds must
  // not be those unknowns.
  static Array<double, smallSystemSize> solution;
  if (rank < NROW) {
    ROWFIRST = rank + 1;
    freePotentials = PIVEC;
    solution = PHCSOL;
    ARRSET(Range{ROWFIRST, NROW}, PIBOUND, unboundedPotential);
    if (CAND.CANDC == CAND.CANDA) POTBND();
  }

  const int firstCandidate = assemblageMixtures() + 1;
  if (hasMixtures() && firstCandidate <= CAND.CANDC && CAND.CANDA < CAND.CANDC) testFreeRowCandidates();
  if (hasMixtures() && firstCandidate <= CAND.CANDB) proposeMixtures();

  const int lastSwept = STOSWEEP();
  ARRSET(Range{lastSwept + 1, NSPEC}, SPTRIAL, -notAvailable);
  sweepCompounds({SYSDIM.firstCompound, lastSwept});
  if (STEPREC.STPIDX > 0) return IterationResult::addPhase;
  if (STPFLAG == 1) return IterationResult::stalled;
  if (lastSwept < NSPEC) {
    sweepCompounds({lastSwept + 1, NSPEC});
    if (STEPREC.STPIDX > 0) return IterationResult::addPhase;
    if (STPFLAG == 1) return IterationResult::stalled;
  }

  GMMODE = 0;
  ARRCPY(upTo(NROW), PIBOUND, PIVEC);
  if (rank < NROW) {
    ARRCPY(Range{rank + 1, NROW}, PIVEC, freePotentials);
    PHCSOL = solution;
  }
  return IterationResult::goOn;
}

void forgetLastChange() { LASTCHANGE = {}; }

}  // namespace phasica
