// Bounds of the potentials that an assemblage leaves free.
//
// A phase of one constituent c outside the assemblage stays undersaturated while its driving force
// sum_r pi_r a_cr - G_c/RT is not positive. On a free row r, where c has the coefficient a_cr, that
// bounds pi_r by v = -(driving force at pi_r = 0) / a_cr: from above when a_cr > 0, from below when
// a_cr < 0. The free potentials are fixed one row at a time at the bound that matters most, and the
// constituent that fixed each row is recorded in FIXPH.
#include <cmath>

#include "base/array.h"
#include "base/numeric.h"
#include "equilibrium/minimiser/basis.h"
#include "equilibrium/minimiser/compositions.h"
#include "equilibrium/minimiser/stability.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// A candidate that the bound made supersaturated by at least this ln PHSSUM makes the row change sides.
constexpr double supersaturated = 1e-10;
/// The target phase's own bound agrees with another within this relative difference.
constexpr double sameBound = 1e-10;

struct RowBounds {
  double L;  ///< lower bound
  double U;  ///< upper bound
  int LC;    ///< the constituent of the lower bound; 0: none in this cycle
  int UC;    ///< the constituent of the upper bound
  bool open;
};

/// The phase of a phase target, which bounds no row itself; 0 when there is none.
int targetPhase() {
  const Target& target = CECTRL.target;
  const bool phaseTarget = target.goal == Goal::formation || target.goal == Goal::precipitation;
  return phaseTarget ? target.phase : 0;
}

/// The potential of row r at which the driving force of c is 0; c has a non-zero coefficient there.
double zeroDrivePotential(int c, int r) {
  const double saved = PIVEC[r];
  PIVEC[r] = 0;
  const double drive = DRIVFRC(false, c);
  PIVEC[r] = saved;
  return -drive / STOICH[c][r];
}

/// A constituent that also involves another undetermined potential gives no bound.
bool involvesUndetermined(int c, int r) {
  return anyOf(upTo(NROW), [&](int k) { return k != r && STOICH[c][k] != 0 && PIVEC[k] == notAvailable; });
}

class PotentialBounds {
 public:
  PotentialBounds() : rows_{ROWFIRST, NROW}, target_{targetPhase()} {
    everyRowTested_ = !anyOf(rows_, [](int r) { return PIBOUND[r] == notAvailable; });
    for (const int r : rows_) {
      PIVEC[r] = PIBOUND[r];
      bounds_[r] = {.L = -notAvailable, .U = notAvailable, .LC = 0, .UC = 0, .open = true};
    }
  }

  void run() {
    // Each cycle closes a row, so there are at most as many as free rows.
    for (int cycle = 0; cycle < rows_.size(); ++cycle) {
      for (const int r : rows_) bounds_[r].LC = bounds_[r].UC = 0;
      collectBounds();
      const int row = tightestRow();
      if (row == 0) break;
      closeRow(row);
      checkSingleRowCandidates();
      for (const int r : rows_) {
        if (PIVEC[r] != notAvailable) continue;
        if (bounds_[r].LC != 0) bounds_[r].L = -notAvailable;
        if (bounds_[r].UC != 0) bounds_[r].U = notAvailable;
      }
    }
    if (!everyRowTested_) {
      for (const int r : rows_) {
        if (PIVEC[r] == notAvailable) PIVEC[r] = absentPotential;
      }
    }
  }

 private:
  /// The open row of c: the only one it involves or, when every row was tested, the one with the
  /// lowest potential. 0 when it has none of use.
  int boundedRow(int c) const {
    int count = 0, lowest = 0;
    for (const int r : rows_) {
      if (!bounds_[r].open || STOICH[c][r] == 0) continue;
      ++count;
      if (lowest == 0 || PIVEC[r] <= PIVEC[lowest]) lowest = r;
    }
    return count == 1 || (everyRowTested_ && count > 1) ? lowest : 0;
  }

  void collectBounds() {
    for (const int q : phases()) {
      const int c = PHSOLE[q];
      if (c == 0 || q == target_ || !isEntered(c) || !SPFREE[c] || FIXPH.contains(c)) continue;
      const int r = boundedRow(c);
      if (r == 0 || involvesUndetermined(c, r)) continue;
      const double v = zeroDrivePotential(c, r);
      if (v == 0) continue;
      RowBounds& b = bounds_[r];
      if (STOICH[c][r] > 0 && v < b.U) b.U = v, b.UC = c;
      if (STOICH[c][r] < 0 && v > b.L) b.L = v, b.LC = c;
    }
  }

  /// The open row with the smallest bound of either kind (the last on ties); 0 when none.
  int tightestRow() const {
    int row = 0;
    double smallest = notAvailable;
    for (const int r : rows_) {
      const RowBounds& b = bounds_[r];
      if (!b.open) continue;
      if (b.LC != 0 && b.L <= smallest) smallest = b.L, row = r;
      if (b.UC != 0 && b.U <= smallest) smallest = b.U, row = r;
    }
    return smallest < notAvailable ? row : 0;
  }

  void closeRow(int r) {
    RowBounds& b = bounds_[r];
    b.open = false;
    const bool singleRow = NROW == ROWFIRST;
    if (b.LC != 0 && (b.L > PIVEC[r] || (PIVEC[r] == notAvailable && singleRow))) {
      fix(r, b.LC, b.L);
      checkTargetPhase(r, b.UC, b.L, b.U, -1);
    } else if (b.UC != 0 && b.U < PIVEC[r]) {
      fix(r, b.UC, b.U);
      checkTargetPhase(r, b.LC, b.U, b.L, +1);
    }
  }

  static void fix(int r, int c, double value) {
    if (!FIXPH.full()) FIXPH.add(c);
    PIVEC[r] = value;
  }

  /// The target phase fixes the row itself where its constituent lies on the side of the bound that
  /// fixed it; elsewhere the other side's constituent takes over.
  void checkTargetPhase(int r, int other, double fixing, double otherBound, int sign) const {
    if (target_ == 0 || other == 0) return;
    const int t = PHSOLE[target_];
    if (t == 0 || !SPFREE[t] || STOICH[t][r] * sign <= 0) return;
    const double v = zeroDrivePotential(t, r);
    PIVEC[r] = v;
    const bool agreesFixing = std::abs(v - fixing) <= sameBound * std::abs(fixing);
    const bool agreesOther = std::abs(v - otherBound) <= sameBound * std::abs(otherBound);
    if (!agreesFixing || agreesOther) {
      FIXPH.back() = other;
      PIVEC[r] = otherBound;
    }
  }

  /// With one free row, a candidate mixture that the bound makes supersaturated moves the row to the
  /// other side's bound.
  void checkSingleRowCandidates() {
    if (FIXPH.size() != 1 || NROW != ROWFIRST || CAND.CANDA >= CAND.CANDC) return;
    const int r = ROWFIRST;
    RowBounds& b = bounds_[r];
    for (const int k : Range{CAND.CANDA + 1, CAND.CANDC}) {
      const int p = ASMPHLAT(k);
      if (PHDRIVE[p] != untestedDrive) continue;
      SOLCOMP(k, k, CompositionUse::allRowCandidates, NROW);
      if (PHDRIVE[p] < supersaturated) continue;
      if (FIXPH[1] == b.LC && b.UC != 0) {
        FIXPH[1] = b.UC;
        PIVEC[r] = b.U;
      } else if (FIXPH[1] == b.UC && b.LC != 0) {
        FIXPH[1] = b.LC;
        PIVEC[r] = b.L;
      }
      PHSSUM[p] = 0;
      PHDRIVE[p] = untestedDrive;
    }
  }

  const Range rows_;
  const int target_;
  bool everyRowTested_ = false;
  PerComponent<RowBounds> bounds_{};
};

}  // namespace

void POTBND() {
  PotentialBounds{}.run();
  ROWFIRST = NPOTC + 1;
}

}  // namespace phasica
