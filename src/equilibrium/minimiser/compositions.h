// The totals of the phases and the compositions of the mixtures, which follow the component potentials.
#pragma once

namespace phasica {

/// The amount and fractions of a mixture from the amounts of its constituents; the constant-volume
/// pressure when a volume is given.
void PHUPDT(int phase);

/// Which phases SOLCOMP updates, and against which rows.
enum class CompositionUse {
  fixedRowCandidates = 1,  ///< candidates whose constituents lie on fixed rows
  allRowCandidates = 2,    ///< candidates tested against every row
  assemblage = 3,          ///< phases of the assemblage: only their entered constituents of zero amount
};
/// Updates the mixtures at positions first..last of ASMWORK.ASMPHL with the potentials of rows 1..rows.
void SOLCOMP(int first, int last, CompositionUse use, int rows);

}  // namespace phasica
