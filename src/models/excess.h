// The excess part of the chemical potentials of a solution phase, chosen by its model.
#pragma once

#include "models/excess_work.h"
#include "records/model_code.h"

namespace phasica {

/// Whether GEXCESS evaluates a model; the others come with their own routines.
constexpr bool excessIsBuilt(ExcessModel model) {
  using enum ExcessModel;
  switch (model) {
    case none:
    case redlichKister:
    case hochArpshofen:
    case quadruplet:
    case kohlerToop:
    case ionicLiquid:
    case equivalentFractions:
    case compoundEnergy:
    case quasichemicalSublattice:
    case pairSum:
    case aqueous:
    case helgeson:
    case cell:
    case binaryDefect:
    case wagner:
    case quasichemicalPair:
    case fluid:
    case virialGas:
    case userPair:
    case userAqueous:
    case userExcess: return true;
    default: return false;
  }
}

/// Sets MURT of the phase's constituents to their excess potentials over RT, then adds the magnetic
/// term, the charged-gas term and the fraction bounds.
void GEXCESS(int phase, SolutionMode mode);

}  // namespace phasica
