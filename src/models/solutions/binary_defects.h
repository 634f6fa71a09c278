// A compound of two constituents whose departure from its ideal composition is taken up by two kinds of
// defects, each on its own sites, in equilibrium with each other (BDEF).
#pragma once

namespace phasica {

/// The root y in (0, 1) of y (y + P) = K (1 - y)(1 - y - P), K >= 0, the defect fraction of one kind
/// when the other exceeds it by P. It is the smaller of the two fractions y and y + P when P > 0, the
/// larger when P < 0, and sqrt(K)/(1 + sqrt(K)) for P = 0; 0 when there is none: K = 0 leaves the
/// smaller fraction 0, and P at or beyond 1 or -1 leaves no room for either.
[[nodiscard]] double BDEFROOT(double P, double K);

/// MURT of the phase's first two constituents (the composition's end-points) from its defect
/// equilibrium, less their G/RT and ln x, which the caller adds. The third constituent, the compound's
/// energy, gets nothing.
void BDEFMOD(int phase);

}  // namespace phasica
