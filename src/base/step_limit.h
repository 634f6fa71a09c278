// The common step factor of a damped Newton update of several positive amounts.
#pragma once

#include <algorithm>
#include <cmath>

#include "base/step_control.h"

namespace phasica {

/// Sees the full relative step of every amount, and finds the fraction of it that all can take.
/// It also tracks the largest step, whose changes of sign steer the StepControl.
struct StepLimit {
  double STPMAX;         ///< largest relative decrease seen, signed; starts as the least that counts
  double STPMAXP = 0;    ///< the previous change of that amount; 0 while none is tracked
  int STPIDX = 0;        ///< its constituent
  double STPFAC = 1;     ///< the fraction of the step to take
  bool STPFLAG = false;  ///< the full step would make some amount negative

  void STEPLIM(int constituent, double decrease, double previousChange, const StepControl& bounds) {
    if (decrease > 0) {
      STPFLAG = STPFLAG || decrease > 1;
      STPFAC = std::min(STPFAC, bounds.OUT / decrease);
    } else {
      STPFAC = std::min(STPFAC, -bounds.R / decrease);
    }
    if (std::abs(decrease) < std::abs(STPMAX) || previousChange == 0) return;
    if (decrease == STPMAX && STPMAX * previousChange < 0) return;
    STPIDX = constituent;
    STPMAX = decrease;
    STPMAXP = previousChange;
  }
};

}  // namespace phasica
