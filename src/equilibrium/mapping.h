// The phase mapping: one variable (P, V, T or the mixing fraction of mapped conditions) followed from a
// start value to an end value, one call for each point at which the set of stable phases changes.
#pragma once

#include "equilibrium/calculation.h"
#include "records/conditions.h"

namespace phasica {

/// Whether a phase can be present at all: a mixture with an entered constituent; a compound that is
/// entered and had a coefficient on an amount row in the last calculation (PHBAL).
[[nodiscard]] bool PHACTIV(int phase);

/// Searches the next boundary from the point of the last call towards the end of the range, and
/// leaves the equilibrium of the point that it reports, with the phase found in MAPWORK.candidate.
/// The outcome is ENGSTAT: not above 0, or a failure.
void PHMAP(CalculationMode mode, int channel);

/// The working values of the conditions for a mapping call that calculates the start or the end point:
/// the end of the variable in the second call; in the first call of a mixing-fraction mapping each
/// mapped condition just outside its first value.
void mappingWorkingValues();

/// What a mapping does after the equilibrium of its first or second call (`entry`, the continuation
/// code it began with: 0 or -1): the start point's phases are kept, then the end point's, and a
/// mapping whose two ends have the same phases is complete.
void mapRangeEnds(EngineStatus entry);

/// Every call from the third on: the set-up, the boundary search, and whether the boundary found is
/// the last one. The outcome is ENGSTAT: -3 another call, 0 the mapping is complete, or a failure.
void mapNextBoundary(CalculationMode mode, int channel);

/// Whether a step of a mapping along `variable` may follow: such a mapping was set up and its last
/// call asked for another.
[[nodiscard]] bool mappingContinues(Variable variable);

/// A mapping that has ended, complete or failed: its conditions are plain ones again at their values.
void endMapping();

}  // namespace phasica
