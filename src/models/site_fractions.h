// The site fractions of a sublattice phase from the mole fractions of its constituents, and the
// bookkeeping that relates an ordered SUBO phase to its disordered partner.
#pragma once

namespace phasica {

enum class SiteFractionStep {
  clear,      ///< SITEFR and SITEEQF of the phase to 0
  sum,        ///< SITEFR from the mole fractions of the unmarked constituents
  normalise,  ///< normalise, form SITEEQF, and for some models rewrite the mole fractions
};
void SITEFRY(int phase, SiteFractionStep step);

/// The steps of SITEFRY that the phase's model needs before it is evaluated.
void SITEFRAC(int phase);

enum class OrderingStep {
  partnerAmounts = 1,      ///< the amounts of the partner's species in the ordered phase
  partnerComposition = 2,  ///< the other phase at the ordered one's composition; undo with restore
  partnerPotentials = 3,   ///< evaluate there, and combine the potentials
  restore = 4,
};
/// The ordered SUBO phase and its partner (or the ordered phase itself).
void SITEBOOK(OrderingStep step, int ordered, int other);

}  // namespace phasica
