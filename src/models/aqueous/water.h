// Pure water: the equation of state of Haar, Gallagher and Kell (1984) for its density and Gibbs
// energy, the scaled equation of Levelt Sengers et al. (1983) in a band around the critical point, and
// the dielectric constant of Johnson and Norton (1991). The fluid model, the aqueous standard states and
// the HELZ model all take their water from here.
#pragma once

#include <array>
#include <optional>

namespace phasica {

inline constexpr double waterMolarMass = 18.0154;            ///< g/mol, with the gas constant of the library
inline constexpr double waterCriticalTemperature = 647.073;  ///< K, of this library (the paper's is 647.067)

/// The functions of temperature that the equation of Haar, Gallagher and Kell needs at every density.
struct WaterTemperature {
  double T;                             ///< K
  double reduced;                       ///< T / 647.073
  std::array<double, 7> inversePowers;  ///< (647.073 / T)^n for n = 0 to 6
  double b;                             ///< co-volume of the base function, cm3/g
  double B;                             ///< second virial coefficient of the base function, cm3/g
  double F;                             ///< R T / M, J/g
};

/// The singular part of the critical-region equation at the last state it gave.
struct CriticalRegionState {
  double Delta;  ///< 1 - Tc / T
  double A;      ///< the reduced chemical-potential difference
};

/// The state of pure water that the last evaluation left (the water-state record).
struct WaterState {
  WaterTemperature at;  ///< set by setWaterTemperature()
  double rho;           ///< density, g/cm3 (also after the critical-region equation)
  double g;             ///< HGK's Gibbs term of the last density solve, over R T / M: base and residual parts
  double GRT;           ///< G/RT of water, with the enthalpy counted from the elements at 298.15 K
  double VRT;           ///< V/RT of water, dm3/J
  bool critical;        ///< whether H2OPROPS took the critical-region equation
  CriticalRegionState crit;
};
inline WaterState H2OSTATE;

/// Which root of the equation of state a caller wants where there are two, at a pressure between the
/// spinodals of a subcritical temperature. Where its root does not exist, the other one is taken.
enum class WaterBranch { vapour, liquid };

/// The equation of Haar, Gallagher and Kell at a density, at the temperature of H2OSTATE.
struct HgkPoint {
  double P;       ///< MPa
  double dPdrho;  ///< MPa cm3/g
  double g;       ///< base and residual Gibbs term over R T / M
};

/// Sets the temperature part of H2OSTATE.
void setWaterTemperature(double T);

/// The equation of state at density rho (g/cm3) and the temperature of H2OSTATE. Beyond the pole of the
/// base function (b rho / 4 >= 1) nothing.
[[nodiscard]] std::optional<HgkPoint> hgkAt(double rho);

/// G/RT of water's ideal gas at the temperature of H2OSTATE, less the zero point: f of the book.
double hgkIdealGas();

/// Solves the equation of Haar, Gallagher and Kell for the density at T (K) and P (MPa), on the branch
/// preferred or else on the other one; leaves rho and g in H2OSTATE. Sets the temperature part first.
/// False, with H2OSTATE's rho and g unchanged, when neither branch has a root.
[[nodiscard]] bool HGKHELM(double T, double P, WaterBranch preferred);

/// The densities of saturated liquid and vapour, g/cm3.
struct SaturationDensities {
  double liquid;
  double vapour;
  double P;  ///< MPa; 0 where the densities come from the scaling law near the critical point
};

/// The saturation densities at the temperature of H2OSTATE; the branch of the formula is chosen by the
/// reference temperature of TPREF. Nothing when the iteration on the saturation pressure fails, as it
/// does below about 237 K, where the liquid branch has no root at the saturation pressure.
[[nodiscard]] std::optional<SaturationDensities> H2ODENS();

/// Pure water at P (MPa) and T (K): density, G/RT and V/RT into H2OSTATE, from the critical-region
/// equation in a band around the critical point (chosen by TPREF) and from Haar, Gallagher and Kell
/// elsewhere. False when no root of the density was found; H2OSTATE must not then be used.
[[nodiscard]] bool H2OPROPS(WaterBranch preferred, double P, double T);

/// The critical-region equation of Levelt Sengers, Kamgar-Parsi, Balfour and Sengers (1983) at T (K)
/// and P (MPa): density (g/cm3), G/RT, V/RT and its singular part into H2OSTATE. False outside its
/// range of the chemical-potential difference A, |A| <= 0.6.
[[nodiscard]] bool H2OCRIT(double T, double P);

/// The phase boundary of the critical-region equation below its critical temperature Tc (K).
struct CriticalBoundary {
  double P;       ///< MPa
  double liquid;  ///< density, kg/m3
  double vapour;  ///< density, kg/m3
};
[[nodiscard]] CriticalBoundary criticalBoundary(double T, double Tc = waterCriticalTemperature);

/// Whether H2OPROPS takes the critical-region equation at the reference state (K, MPa).
[[nodiscard]] bool inCriticalBand(double Tref, double Pref);

/// The static dielectric constant of water at T (K) and density rho (g/cm3), after Johnson and Norton,
/// Am. J. Sci. 291 (1991) 541.
double dielectricConstant(double T, double rho);

}  // namespace phasica
