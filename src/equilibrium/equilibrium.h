// One equilibrium at the working values of the conditions.
#pragma once

#include "records/equilibrium_state.h"

namespace phasica {

enum class Start {
  fresh,     ///< from the conditions alone
  previous,  ///< from the amounts and the basis of the last equilibrium, where they can serve
};

/// Calculates the equilibrium at the T, P (or volume) of CECTRL and the working values of INCOND.
/// It leaves the state in the models' own units: SPAMT, XFRAC, PHAMT, LNACT, PHSSUM, PHSTAB, PHPRES and the
/// converted amounts. EQRESULT turns that into results. The status is also left in ENGSTAT.
///
/// A restart that cannot serve, or that fails, is calculated fresh. At a fixed volume, a pressure of
/// exactly 0 on return means that no gas forms.
[[nodiscard]] EngineStatus EQPREP(Start start);

/// The next calculation starts fresh, whatever it is asked to do.
void forgetRestart();

}  // namespace phasica
