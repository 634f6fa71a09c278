// The fluid phase IDBS: up to thirteen named species, each with an equation of state of its own.
#pragma once

namespace phasica {

/// Evaluates the pure fluids among the phase's constituents, and their pair parameters, at the T and P of
/// CECTRL. GRT of the phase must hold the ideal gases at 1 bar, and keeps them.
void FLUIDSTD(int phase);

/// Sets MURT of the fluid species to ln f of the pure fluid plus the excess of mixing at XFRAC.
void FLUIDMIX(int phase);

/// V/RT, in dm3/J, of a constituent of a fluid phase as the last FLUIDSTD of that phase found it; 0 for one
/// that is none of the fluid species.
[[nodiscard]] double PVWORK(int constituent);

}  // namespace phasica
