// The few calls that go against the order of the layers: routines of a lower folder that the work of
// a higher one must run. Each is defined where its work lies and declared here, so that the lower
// folder does not include from the higher.
#pragma once

namespace phasica {

/// Prepares EOSDAT of every constituent that follows Brosh's equation of state: the weights of its four
/// pressure terms, fitted to V0 and to the volumes of its atoms at extreme pressure, and, for the first
/// thermal form, its Cp, H and S at 298.15 K and 1 bar from its standard state. Leaves T, P and RT as
/// they were, and TPREF at 298.15 K and 1 bar. Defined with the equation of state in src/models; the
/// derivation of a read system calls it.
void EOSPREP();

/// Clears every result that the caller can read of the last equilibrium, so that nothing of it is
/// returned after a failed calculation or for a system read since: what EQCLEAR clears, and the phase
/// amounts, the extensive properties, the phases' compositions, Eh, pH and properties, and the volume.
/// Defined with the equilibrium's support routines in src/equilibrium; a read and a failed calculation
/// call it.
void clearResults();

/// Writes the listing of the last equilibrium on the channel: conditions, incoming streams, warnings, a
/// table per mixture, the compounds, the boxes of extensive properties, and the appendix. It reads the
/// results and changes none. Defined with the listings in src/results; the calculation of a listing mode
/// calls it.
void RESLIST(int channel);

}  // namespace phasica
