// The calculation routines of the interface and the control between them and the equilibrium routine.
#pragma once

#include "records/equilibrium_state.h"

namespace phasica {

/// The six calculation routines: TQCE, TQCEL, TQCEN, TQCENL, TQMAP, TQMAPL.
enum class CalculationMode { plain = 1, listed = 2, restart = 3, restartListed = 4, map = 5, mapListed = 6 };

/// Runs the calculation of a mode, with the listing on the channel; the outcome is ENGSTAT.
void EQCALC(CalculationMode mode, int channel);

/// Whether a restart (TQCEN) has to calculate afresh: after a failure, or when the conditions, taken at
/// their working values, change what the preparation lets take part.
[[nodiscard]] bool restartMustBeFresh();

/// Whether the conditions, at their working values, differ from those that the previous calculation
/// took, whatever T and P: a restart then follows new amounts brought in.
[[nodiscard]] bool conditionsDifferFromPrevious();

/// The number of phases that one set holds and the other does not.
[[nodiscard]] int ASMDIFF(const PhaseSet& first, const PhaseSet& second);

/// Whether two assemblages may be taken as the two sides of one phase boundary: they are the same, or
/// hold different numbers of phases, or as many as the phase rule allows (`phaseRule`), or they exchange
/// two single-constituent phases that involve the same amount rows.
[[nodiscard]] bool ASMOK(const PhaseSet& first, const PhaseSet& second, int phaseRule);

}  // namespace phasica
