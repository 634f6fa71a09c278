// The standard Gibbs energies of an aqueous phase after the revised equations of Helgeson, Kirkham and
// Flowers: the solutes from their HKF parameters, with the Born term of the g-function of Shock and
// co-workers, and the solvent from the equation of state of water.
#pragma once

#include "records/model_state.h"

namespace phasica {

/// The constants of the revised equations of Helgeson, Kirkham and Flowers, shared by the HKF standard
/// state and the aqueous model HELZ.
namespace hkf {
inline constexpr double Tr = 298.15;   ///< K
inline constexpr double Pr = 1;        ///< bar
inline constexpr double Theta = 228;   ///< K, the singular temperature of the solvent
inline constexpr double Psi = 2600;    ///< bar, the pressure of the solvent's structural collapse
inline constexpr double eta = 694657;  ///< Angstrom J/mol, N_A e^2 / 2 in the units of the Born equation
inline constexpr double protonRadius = 3.082;  ///< Angstrom, the effective radius of H+ at 298.15 K and 1 bar
}  // namespace hkf

/// Shock, Oelkers, Johnson, Sverjensky and Helgeson, J. Chem. Soc. Faraday Trans. 88 (1992) 803:
/// g = ag (1 - rho)^bg in Angstrom for rho < 1 g/cm3, else 0, with ag and bg quadratic in T - 273.15.
double gFunction(double T, double rho);

/// The term that the g-function loses from 155 to 355 degrees C below 1000 bar, Angstrom:
/// (1000 - P)^3 (-1.504956e-10 + 5.017997e-14 (1000 - P)) (u^4.8 + 36.66666 u^16), u = (T - 428.15)/300
/// and 0 below 155 degrees C.
double gFunctionCorrection(double T, double P);

/// The g-function of the HKF standard state at T (K), P (bar) and rho (g/cm3). The correction is made
/// when the reference state lies from 155 to 355 degrees C and below 1000 bar, with rho >= 0.35 and,
/// from 350 degrees C, P >= 500 bar.
double hkfGFunction(double T, double P, double rho, ReferenceState reference);

/// The effective electrostatic radius of an ion of charge z whose Born coefficient at 298.15 K and 1 bar
/// is omega (J/mol), where the g-function is g (Angstrom): r = |z| g + z^2 / (z / 3.082 + omega / eta),
/// eta = 694657 Angstrom J/mol. A neutral solute has none: 0.
double effectiveRadius(double z, double omega, double g);

/// Sets GRT of the constituents first..last of an aqueous phase at T and P of CECTRL: its first
/// constituent is the solvent water, the others solutes with HKF parameters. The gas phase takes the
/// vapour root of water where there are two, the other phases the liquid. False, with GRT of the range
/// NaN, when water has no density at T and P (at 1 bar below about 238 K).
[[nodiscard]] bool HKFSTD(int phase, int first, int last);

}  // namespace phasica
