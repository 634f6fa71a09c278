// The bookkeeping that keeps the search over phase assemblages finite: the code of an assemblage, the
// list of those tried, the proposal of a phase to enter, the choice of one to leave, and the exhaustive
// enumeration of subsets.
#pragma once

#include "records/engine.h"

namespace phasica {

/// Sets (add) or clears the bit of a phase in a code; the caller knows that it is clear, or set.
void ASMBIT(int phase, bool add, AssemblageCode& code);

/// What ASMTRIED asks of the current assemblage.
enum class TriedChange { withPhase = 1, withoutPhase = 2, asItIs = 3 };
/// Whether the current assemblage, changed so, was tried before in this minimisation, or belongs to the
/// part of the enumeration already passed.
[[nodiscard]] bool ASMTRIED(int phase, TriedChange change);

/// Proposes a phase to enter with its stability measure, unless that would repeat a cycle.
void ASMADD(int phase, double measure);

enum class Dropped { nothing = 0, compound = 1, mixture = 2 };
/// Removes a phase: phase > 0 that one (its natural number), 0 the best choice, -P the best choice that
/// keeps the gap copies of P, which has just entered, paired.
[[nodiscard]] Dropped ASMDROP(int phase);

/// Moves each present mixture onto the lowest-numbered empty copy of its miscibility gap.
void ASMCOPY();

/// Advances the exhaustive enumeration to the next usable subset, with its start amounts.
void ASMENUM();

}  // namespace phasica
