// The totals of the phases and the compositions of the mixtures, which follow the component potentials.
#pragma once

namespace phasica {

/// The amount and fractions of a mixture from the amounts of its constituents; the constant-volume
/// pressure when a volume is given.
void PHUPDT(int phase);

/// The amount and fractions of a mixture alone, without its evaluation: its potentials stay those of
/// its last evaluation. False when it has no amount, which leaves the fractions as they were.
bool updateFractions(int phase);

/// Whether the pressure at which the gas fills the given volume has settled to within `tolerance` of
/// itself: the gas was last evaluated at PSAVE and left the pressure for the next pass, which a real gas
/// still moves by about B/V of the difference each pass. So it has without a volume condition, or
/// without the gas in the assemblage.
[[nodiscard]] bool pressureSettled(double tolerance);

/// Which phases SOLCOMP updates, and against which rows.
enum class CompositionUse {
  fixedRowCandidates = 1,  ///< candidates whose constituents lie on fixed rows
  allRowCandidates = 2,    ///< candidates tested against every row
  assemblage = 3,          ///< phases of the assemblage: only their entered constituents of zero amount
};
/// Updates the mixtures at positions first..last of ASMWORK.ASMPHL with the potentials of rows 1..rows.
void SOLCOMP(int first, int last, CompositionUse use, int rows);

}  // namespace phasica
