// From the state that the minimiser leaves to the results that the caller reads.
#pragma once

namespace phasica {

/// Turns the state left by EQPREP into results. It converts in place, so it runs once per state.
void EQRESULT();

/// Clears every result, as after a failure.
void EQCLEAR();

}  // namespace phasica
