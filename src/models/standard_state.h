// The standard Gibbs energy of each constituent at the current temperature and pressure: the
// polynomial of its temperature interval, its extra power terms, its volume term, ln P for a gas, and
// the additive terms of marked constituents.
#pragma once

namespace phasica {

/// Sets GRT = G/RT of the constituents first..last at T and P of CECTRL, after setting RT and the
/// temperature terms. With a mode above 0 it evaluates the interaction parameters of every mixture
/// phase that it passes. The interval is chosen by the reference temperature of TPREF.
///
/// It returns false when the density of water for an aqueous standard state or for the water of a fluid
/// was not found: the GRT of an HKF phase's constituents are then NaN, and a GRT without that
/// contribution must not be used.
[[nodiscard]] bool STDGIBBS(int mode, int first, int last);

/// Whether STDGIBBS can find a standard state without a value: only that of an aqueous phase (water
/// without a density) or of a fluid (no volume) can lack one.
[[nodiscard]] bool standardStatesCanLackValues();

}  // namespace phasica
