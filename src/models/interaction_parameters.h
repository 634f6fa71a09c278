// The interaction parameters of a mixture phase at the current temperature and pressure, and the
// adjustments of its standard Gibbs energies that its model expects.
#pragma once

namespace phasica {

/// Fills XSVAL of the phase from its excess coefficients at T and P (through TPTERMS, which the
/// standard states have just set) and adjusts GRT of its constituents by model: site numbers,
/// SUBS end-members, the quadruplets of SUBG with its pair energies SUBGPG, QUSL and QUAS constituent
/// factors, BDEF reference, fraction bounds; sets the Debye-Hueckel slope of water for an aqueous phase.
/// Mode 3 alone adjusts a QUAS phase. Returns whether every adjustment that the phase needs is built:
/// all of them are.
[[nodiscard]] bool XPAREVAL(int phase, int mode);

/// Debye-Hueckel constant of liquid water at P (bar) and T (K), (kg/mol)^(1/2).
double WATERDH(double P, double T);

}  // namespace phasica
