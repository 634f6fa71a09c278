// The copies of a phase that a miscibility gap can fill, and phases that are the same substance.
#pragma once

namespace phasica {

/// Lets only one of several single-constituent phases with the same data per atom take part.
void IDENTPH();

/// Merges the candidate phases at positions first to last of ASMWORK.ASMPHL with a present copy of the
/// same composition.
void GAPMERGE(int first, int last);

/// A demixed start composition for a copy that has converged onto its sibling; false when none is set.
[[nodiscard]] bool GAPSTART(int phase);

/// What SUBLORD carries along when it puts the equivalent sublattices of an ordered phase in order.
enum class SublatticeOrder { amounts = 1, fractionsOnly = 2, residualsAndTrials = 3 };
void SUBLORD(int phase, SublatticeOrder carry);

}  // namespace phasica
