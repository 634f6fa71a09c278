// Copies of a mixture phase, which hold the two or three sides of a miscibility gap.
#pragma once

namespace phasica {

/// Exchanges the amounts, compositions and potentials of two copies.
void PHSWAP(int phase, int copy);

/// Whether the phase consists of little but vacancies, and so is no phase at all.
[[nodiscard]] bool VACPHASE(int phase);

}  // namespace phasica
