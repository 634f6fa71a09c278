// The aqueous model HELZ: water from its equation of state, solutes with a standard state of the
// Helgeson-Kirkham-Flowers form, and the extended Debye-Hueckel model of Helgeson, Kirkham and Flowers
// (1981) with effective ionic radii, an ion-pair term, pair terms of the data-file and complexes. The
// standard state leaves the properties of water and of the solutes that the activity model reads.
#pragma once

#include "records/constants.h"

namespace phasica {

/// What the standard state of a HELZ phase leaves for its activity model, at the T and P of its
/// last evaluation.
struct HelzWork {
  double rho;                 ///< density of water, g/cm3
  double eps;                 ///< its dielectric constant
  double A;                   ///< Debye-Hueckel constant, decimal logarithms, (kg/mol)^1/2
  double B;                   ///< Debye-Hueckel constant, (kg/mol)^1/2 / cm
  double g;                   ///< g-function of Shock and co-workers, Angstrom
  PerConstituent<double> re;  ///< effective radius of each solute, Angstrom; 0 for a neutral one
  PerConstituent<double> w;   ///< Born coefficient of each solute at T and P, J/mol
};
inline PerMixture<HelzWork> HELZWORK;

/// Sets GRT of the constituents first..last of the HELZ phase at T and P of CECTRL, and the phase's
/// HELZWORK for all its solutes. The solvent is water of the equation of state, with G counted from the
/// elements; a solute j has G = H - T S from the first two coefficients A + B T of its last temperature
/// interval (H298 and -S298) and its HKF parameters. False, with GRT of first..last not a number, when
/// the density of water was not found.
[[nodiscard]] bool HKFHELZ(int phase, int first, int last);

/// The molalities of the phase's solutes into GEXWORK at the present fractions, m = F x with the
/// molality factor F = N / x(solvent); returns F, and 1 without touching GEXWORK when the phase has no
/// solvent.
double helzMolalities(int phase);

/// The excess part of the potentials over RT of the HELZ phase into MURT, with the change to the
/// molality scale for the solutes; molalities into GEXWORK; molality factor, osmotic coefficient, ionic
/// strength and total molality into AQPHASE. Reads the phase's HELZWORK. A phase without solvent gets
/// nothing but F = 1 and zeros. The caller clears MURT of the phase before and adds the standard and
/// ideal-mixing parts after.
void HELZACT(int phase);

}  // namespace phasica
