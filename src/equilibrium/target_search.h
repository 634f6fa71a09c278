// The one-dimensional search shared by the targets, the constant-volume pressure search and the phase
// mapping: each point is a whole equilibrium at the value x of one variable, and the search looks for
// the x at which a function y of that equilibrium changes sign. It keeps two brackets with what they
// saved of their equilibria, chooses each next x, and builds the final state between the brackets
// without a further calculation. It knows nothing of what y stands for.
#pragma once

#include <optional>

#include "equilibrium/preparation.h"
#include "records/target_search.h"

namespace phasica {

/// Writes x of TGWORK into the conditions as the target variable of CECTRL asks for it: P = e^x,
/// V = e^x, T = x, or the mixing fraction e^x, which moves every varied condition along its range;
/// then, with a start, calculates the equilibrium there (the outcome is ENGSTAT).
void SETTGV(std::optional<Start> start);

/// Takes the point just evaluated into the brackets: point 1, 2 or 3 at TGWORK's x, whose y the caller
/// has left in TGWORK.points[point].y. Point 1 begins a new search.
void TGBRACK(int point);

/// After each evaluated point: converged (ENGSTAT 0), failed (7, 11, 12 or 13) or the next x, with
/// ENGSTAT negative and `point` the index of the next point.
void TGSTEP(int& point);

/// The final state of a converged search, between the two brackets: x, the conditions, and the
/// equilibrium arrays, from the saved states.
void TGINTERP();

}  // namespace phasica
