// G = H298 - T S298 + the heat-capacity terms c1, c2 + the volume terms a1 to a4 + the Born energy.
#include "models/aqueous/hkf.h"

#include <cmath>

#include "base/numeric.h"
#include "data/heat_capacity.h"
#include "models/aqueous/molality.h"
#include "models/aqueous/solvent.h"
#include "models/fluids/water.h"

namespace phasica {
namespace {

constexpr double Tr = standardTemperature;
constexpr double Pr = 1;                           ///< bar
constexpr double Theta = 228;                      ///< K: the singular temperature of supercooled water
constexpr double Psi = 2600;                       ///< bar
constexpr double protonRadius = 3.082;             ///< Angstrom, at Tr and Pr
constexpr double standardEpsilon = 78.24514565;    ///< dielectric constant at Tr and Pr
constexpr double standardBornY = -5.798649609e-5;  ///< -d(1/epsilon)/dT there, 1/K

/// The Born coefficient at T and P, counted from that of the hydrogen ion.
double conventionalOmega(int solute, double g) {
  const double z = CHARGE[solute];
  if (z == 0) return HKFDAT[solute].omega;
  return bornConstant * z * (z / effectiveRadius(solute, g) - 1 / (g + protonRadius));
}

/// The correction of the g-function was not fitted to steam, nor to the liquid near the critical point.
bool withinCorrectedRegion(ReferenceState reference, double density) {
  return density >= 0.35 && (reference.T < 623.15 || reference.P >= 500);
}

}  // namespace

HkfSolvation::HkfSolvation(const StatePoint& state, double epsilon, double g)
    : factors_{}, born_{1 / epsilon - 1}, g_{g} {
  const double T = state.T;
  factors_.a[1] = state.P - Pr;
  factors_.a[2] = std::log((Psi + state.P) / (Psi + Pr));
  factors_.c1 = T - Tr - T * std::log(T / Tr);
  factors_.omega = standardBornY * (T - Tr) - 1 / standardEpsilon + 1;

  const double D = std::abs(T - Theta);
  if (D == 0) return;  // the remaining terms have their pole here
  const double d = 1 / D - 1 / (Tr - Theta);
  factors_.a[3] = factors_.a[1] / D;
  factors_.a[4] = factors_.a[2] / D;
  factors_.c2 = (std::log(D * Tr / ((Tr - Theta) * T)) / Theta + d) * T / Theta - d;
}

double HkfSolvation::gibbsEnergy(int solute) const {
  const auto& [a, c1, c2, omega] = HKFDAT[solute];
  return ARRDOT(upTo(a.size()), a, factors_.a) + c1 * factors_.c1 + c2 * factors_.c2 +
         omega * factors_.omega + conventionalOmega(solute, g_) * born_;
}

double effectiveRadius(int solute, double g) {
  const double z = CHARGE[solute];
  if (z == 0) return 0;
  return g * std::abs(z) + z * z / (z / protonRadius + HKFDAT[solute].omega / bornConstant);
}

void HKFSTD(int phase, Range range) {
  const StatePoint state = presentStatePoint();
  const WaterState water =
      waterFromStandardLiquid(state, phase == gasPhase ? WaterBranch::vapour : WaterBranch::liquid);
  double g = gFunction(state.T, water.density);
  if (withinCorrectedRegion(state.reference, water.density)) g += gFunctionCorrection(state);
  const HkfSolvation solvation{state, dielectricConstant(state.T, water.density), g};

  for (const int j : range) {
    const HeatCapacityForm data = CPGCONV(j);
    GRT[j] = (data.H298 - state.T * data.S298) / state.RT();
    GRT[j] += j == solventOf(phase) ? water.GRT : solvation.gibbsEnergy(j) / state.RT();
  }
}

}  // namespace phasica
