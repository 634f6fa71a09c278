// From the stored conditions to one minimisation and back: the conversion of the conditions, the
// removal of phases that cannot occur, the equilibrium routine, and the minimiser it calls.
#pragma once

namespace phasica {

/// How a calculation starts: afresh, or from the previous assemblage and basis.
enum class Start { fresh = 1, restart = 2 };

/// Turns the conditions into the amounts and potential rows of the working stoichiometry and calls
/// EQUIL. The outcome is ENGSTAT.
void EQPREP(Start& start);

/// Removes the aqueous and dilute phases that cannot occur (outside their range, or without solvent);
/// with clear, only resets the marks.
void PHNOTES(bool clear);

/// Prepares and runs one minimisation; may turn a restart into a fresh start. The outcome is ENGSTAT.
void EQUIL(Start& start);

/// Whether a restart may go on from the last equilibrium although the amounts brought in have changed:
/// in a plain calculation from amounts alone, whose last equilibrium was one ideal mixture, without gap
/// copies in the system.
[[nodiscard]] bool restartFollowsNewAmounts();

/// The Gibbs energy minimiser: searches the stable assemblage. The outcome is ENGSTAT.
void GMIN(Start start, bool fromEquilibrium);

}  // namespace phasica
