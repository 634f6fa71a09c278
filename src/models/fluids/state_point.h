// The temperature and pressure that the functions of water and the other fluids are evaluated at.
#pragma once

#include "records/conditions.h"
#include "records/constants.h"
#include "records/model_state.h"

namespace phasica {

inline constexpr double barPerMegapascal = 10;

/// Values follow T and P. Every choice between two equations follows the reference, so that a
/// numerical derivative stays on one of them.
struct StatePoint {
  double T;  ///< K
  double P;  ///< bar
  ReferenceState reference{T, P};

  double RT() const { return gasConstant * T; }
};

inline StatePoint presentStatePoint() { return {CECTRL.T, CECTRL.P, TPREF}; }

}  // namespace phasica
