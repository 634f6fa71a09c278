// The standard Gibbs energy of each constituent at the current temperature and pressure: the
// polynomial of its temperature interval, its extra power terms, its volume term, ln P for a gas, and
// the additive terms of marked constituents.
#pragma once

namespace phasica {

/// Sets GRT = G/RT of the constituents first..last at T and P of CECTRL, after setting RT and the
/// temperature terms. With a mode above 0 it evaluates the interaction parameters of every mixture
/// phase that it passes. The interval is chosen by the reference temperature of TPREF.
///
/// Not built yet: the standard states of HELZ and of the fluid. It returns false when a constituent of the
/// range needs one of them (or a phase passed needs a parameter adjustment that is not built): its GRT then
/// lacks that contribution and must not be used. It also returns false when water has no density at T and
/// P for an HKF standard state: the GRT of that phase's constituents are then NaN.
[[nodiscard]] bool STDGIBBS(int mode, int first, int last);

}  // namespace phasica
