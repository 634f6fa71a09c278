// The standard state of aqueous solutes by the revised equations of Helgeson, Kirkham and Flowers.
// Tanger and Helgeson, Am. J. Sci. 288 (1988) 19.
#pragma once

#include "base/array.h"
#include "models/fluids/state_point.h"
#include "records/model_code.h"

namespace phasica {

/// eta = N e^2/(8 pi epsilon0) in J Angstrom/mol: an ion of radius r has the Born coefficient eta z^2/r.
inline constexpr double bornConstant = 694657;

/// The Gibbs energies of solutes at one T and P, with the functions that all of them share.
class HkfSolvation {
 public:
  /// From the dielectric constant of water and its g-function.
  HkfSolvation(const StatePoint& state, double epsilon, double g);

  /// G(T, P) - (H298 - T S298) of a constituent with HKF data, J/mol.
  [[nodiscard]] double gibbsEnergy(int solute) const;

 private:
  HkfParameters factors_;  ///< the function of T and P that each parameter multiplies
  double born_;            ///< 1/epsilon - 1
  double g_;
};

/// The effective electrostatic radius of a solute, in Angstrom; 0 for a neutral one.
[[nodiscard]] double effectiveRadius(int solute, double g);

/// Whether a phase takes its standard states from HKFSTD.
constexpr bool hasHkfStandardState(ModelCode code) {
  return code.startsWith("HT") || code.is("PIHZ") || code.is("PICZ");
}

/// Sets GRT of some unmarked constituents of a phase: the solvent by the HGK equation, the solutes by the
/// HKF equations, each starting from the H298 and S298 of its data.
void HKFSTD(int phase, Range range);

}  // namespace phasica
