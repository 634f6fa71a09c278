// Chooses between the two equations of state of water and puts their energies on the scale of the data.
#include "models/fluids/water.h"

#include <cmath>

#include "base/numeric.h"
#include "base/root.h"
#include "models/fluids/critical_water.h"

namespace phasica {
namespace {

/// The band is a wedge between two straight lines. Below 645.3 K, where they close in on the phase
/// boundary, that boundary is its upper edge.
bool inCriticalBand(ReferenceState reference) {
  const double T = reference.T;
  const double P = reference.P / barPerMegapascal;
  if (T < 643 || T >= 695 || P < 20.994569113594 + 0.17577751704627 * (T - 643)) return false;
  if (P < 21.581405787526 + 0.38029364612623 * (T - 645.3)) return true;
  return T < 645.3 && P <= criticalBoundaryPressure(T);
}

/// ln(Psat/Pc). Saul and Wagner, J. Phys. Chem. Ref. Data 16 (1987) 893.
double logReducedSaturation(double theta) {
  if (theta >= 1) return 0;
  const double tau = 1 - theta;
  const double whole = polynomial(tau, {-7.85823, 0, -11.7811, -15.9393});
  const double halves = polynomial(tau, {1.83991, 0, 22.6705, 0, 0, 0, 1.77516});
  return tau * (whole + std::sqrt(tau) * halves) / theta;
}

}  // namespace

WaterState H2OPROPS(const StatePoint& state, WaterBranch preferred) {
  const double T = state.T;
  const double P = state.P / barPerMegapascal;
  const double fromElements = -(3.5144 * T + 15971);  // J/g: the zero of the steam tables
  if (inCriticalBand(state.reference)) {
    if (const auto water = H2OCRIT(T, P))
      return {water->density, (water->gibbs + fromElements) / specificRT(T)};
  }
  const HgkState water = HGKHELM(T, P, preferred);
  return {water.density,
          water.g + hgkIdealGas(T) + 7.6180802 + 4328.455039 / T + fromElements / specificRT(T)};
}

WaterState waterFromStandardLiquid(const StatePoint& state, WaterBranch preferred) {
  const HgkState water = HGKHELM(state.T, state.P / barPerMegapascal, preferred);
  return {water.density, water.g + hgkIdealGas(state.T) + 8.4131172 + 4101.288442 / state.T};
}

double H2OPSAT(double theta) { return 22.064 * std::exp(logReducedSaturation(theta)); }

double boilingTemperature(double P) {
  constexpr double coldest = 100;  // Tc/T at which the vapour pressure is below any double
  const double target = std::log(P / waterCriticalPressure);
  // ln Psat is nearly linear in Tc/T.
  const auto ratio = findRoot([&](double v) { return logReducedSaturation(1 / v) - target; }, 1, coldest);
  return waterCriticalTemperature / ratio.value_or(1);
}

}  // namespace phasica
