// Dielectric constant, g-function and Debye-Hueckel slope of water.
#include "models/aqueous/solvent.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "frame/units.h"
#include "models/fluids/water.h"

namespace phasica {
namespace {

/// The specific volume of the liquid in m3/kg. The 1967 IFC Formulation for Industrial Use, subregion 1.
double liquidVolume(double P, double T) {
  const double beta = P / waterCriticalPressure;
  const double theta = T / waterCriticalTemperature;
  const double Y = 1 - 0.8438375405 * square(theta) - 0.0005362162162 / square(cube(theta));
  constexpr double a5 = 0.0497585887;
  const double Z = std::abs(Y + std::sqrt(std::abs(1.72 * Y * Y - 2 * (0.07342278489 * theta - a5 * beta))));
  const double theta18 = std::pow(theta, 18);

  const double main = 7.982692717 * a5 * std::pow(Z, -5.0 / 17);
  const double thermal = polynomial(theta, {-0.02616571843, 0.00152241179, 0.02284279054}) +
                         242.1647003 * std::pow(0.65371543 - theta, 10) +
                         1.269716088e-10 / (1.15e-06 + theta18 * theta);
  const double cold = polynomial(beta, {2.074838328e-07, 2 * 2.17402035e-08, 3 * 1.105710498e-09}) /
                      (1.51e-05 + std::pow(theta, 11));
  const double hot = 12.93441934 * theta18 * (0.14188 + square(theta)) *
                     (0.0002995284926 - 3 / square(square(7.002753165 + beta)));
  const double compressed = 3 * 1.308119072e-05 * (0.204 - theta) * square(beta) +
                            4 * 6.047626338e-14 * cube(beta) / (theta18 * square(theta));
  return 0.00317 * (main + thermal - cold - hot + compressed);
}

/// The dielectric constant of the liquid. Bradley and Pitzer, J. Phys. Chem. 83 (1979) 1599.
double liquidDielectricConstant(double P, double T) {
  const double atOneKilobar = 342.79 * std::exp((-0.0050866 + 9.469e-07 * T) * T);
  const double C = -2.0525 + 3115.9 / (T - 182.89);
  const double B = -8032.5 + 4214200 / T + 2.1417 * T;
  return atOneKilobar + C * SAFELOG((B + P) / (B + 1000), 0);
}

}  // namespace

/// Johnson and Norton, Am. J. Sci. 291 (1991) 541.
double dielectricConstant(double T, double density) {
  const double t = T / standardTemperature;
  return polynomial(density, {1, 14.70333593 / t, 212.8462733 / t - 115.4445173 + 19.55210915 * t,
                              -83.30347980 / t + 32.13240048 * t - 6.694098645 * t * t,
                              -37.86202045 / (t * t) + 68.87359646 / t - 27.29401652});
}

/// Shock, Oelkers, Johnson, Sverjensky and Helgeson, J. Chem. Soc. Faraday Trans. 88 (1992) 803.
double gFunction(double T, double density) {
  if (density >= 1) return 0;
  const double celsius = T - icePoint;
  return polynomial(celsius, {-2.037662, 5.747e-3, -6.557892e-6}) *
         std::pow(1 - density, polynomial(celsius, {6.107361, -1.074377e-2, 1.268348e-5}));
}

double gFunctionCorrection(const StatePoint& state) {
  constexpr double lowest = 428.15, highest = 628.15;  // K
  if (state.reference.P >= 1000 || state.reference.T < lowest || state.reference.T >= highest) return 0;
  const double u = std::max(0.0, (state.T - lowest) / 300);
  const double dP = 1000 - state.P;
  return -cube(dP) * (-1.504956e-10 + 5.017997e-14 * dP) * (std::pow(u, 4.8) + 36.66666 * std::pow(u, 16));
}

/// Pitzer parameters were fitted with the slope of just these two correlations, so it does not use the
/// HGK equation.
double WATERDH(double P, double T) {
  return 44290.7596 / std::sqrt(std::abs(cube(liquidDielectricConstant(P, T) * T) * liquidVolume(P, T)));
}

}  // namespace phasica
