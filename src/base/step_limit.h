// The common step factor of a damped Newton update of several positive amounts.
//
// Each amount n takes the step n := n - f d n, d its relative correction. The factor f is the largest
// that keeps every relative decrease within OUT and every relative increase within R, the bounds of
// a StepControl; the correction of largest magnitude is tracked, since the changes of its sign from one
// pass to the next are what that controller steers by.
#pragma once

#include <algorithm>
#include <cmath>

#include "base/step_control.h"

namespace phasica {

/// The step record of one pass. The caller starts each pass afresh, with the threshold below which a
/// correction is not tracked in STPMAX.
struct StepLimit {
  double STPMAX;         ///< the tracked correction, signed: the threshold until one is tracked
  double STPMAXP = 0;    ///< the correction that the tracked amount had in the pass before; 0: none
  int STPIDX = 0;        ///< the tracked amount's constituent; 0: none
  double STPFAC = 1;     ///< the fraction f of the full step that every amount can take
  bool STPFLAG = false;  ///< some relative decrease exceeds 1: the full step would make an amount negative

  /// Takes in the relative correction d of a constituent's amount (positive: it decreases) and the
  /// correction that the same amount had in the pass before (0: none).
  void STEPLIM(int constituent, double correction, double previousCorrection, const StepControl& bounds) {
    if (correction > 0) {
      STPFLAG = STPFLAG || correction > 1;
      STPFAC = std::min(STPFAC, bounds.OUT / correction);
    } else if (correction < 0) {
      STPFAC = std::min(STPFAC, -bounds.R / correction);
    }  // a zero correction takes any step
    // The largest correction, the later one on a tie; an amount without a history is not tracked, nor
    // one that only ties with the tracked value while its own correction has changed sign since the pass
    // before.
    if (std::abs(correction) < std::abs(STPMAX) || previousCorrection == 0) return;
    if (correction == STPMAX && STPMAX * previousCorrection < 0) return;
    STPIDX = constituent;
    STPMAX = correction;
    STPMAXP = previousCorrection;
  }
};

}  // namespace phasica
