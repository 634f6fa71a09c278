// The equation of state of water of Haar, Gallagher and Kell, NBS/NRC Steam Tables (1984), appendix A.
// As there, T is in K, P in MPa, the density in g/cm3 and energies in J/g.
#pragma once

namespace phasica {

inline constexpr double waterMolarMass = 18.0154;            ///< g/mol
inline constexpr double waterCriticalTemperature = 647.073;  ///< K

/// RT of a gram of water, J/g.
[[nodiscard]] double specificRT(double T);

/// Which density is wanted where the equation has two, one of them metastable.
enum class WaterBranch { vapour, liquid };

struct HgkState {
  double density;
  double P;
  double slope;  ///< dP/d(density)
  double g;      ///< G/RT less hgkIdealGas(T)
};

/// The part of G/RT that depends on T alone. Its zero is the equation's own.
[[nodiscard]] double hgkIdealGas(double T);

/// Water at a given density.
[[nodiscard]] HgkState hgkState(double T, double density);

/// Water at a given pressure: on the preferred branch, or on the other where that one does not reach.
/// Where neither does, which is far below the freezing point, it is the ideal gas.
[[nodiscard]] HgkState HGKHELM(double T, double P, WaterBranch preferred);

}  // namespace phasica
