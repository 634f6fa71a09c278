// The fluid species above 5000 bar: a reduced equation of state for a fluid of molecules that interact
// by the exp-6 potential, fitted to molecular dynamics (Belonoshko and Saxena, Geochim. Cosmochim. Acta 56
// (1992) 3611). Each species enters through its potential's parameters sigma, epsilon/k and alpha; the
// equation gives the pressure and a Helmholtz-type function of the reduced volume v = V/b,
// b = 0.6022 sigma^3, at the reduced temperature tau = (epsilon/k)/T, and the rise of G/RT at constant T
// between two pressures is
//   G/RT(P2) - G/RT(P1) = Pi(V2) V2 - Pi(V1) V1 + Psi(V1) - Psi(V2),   Pi = P/(10 RT).
#include "models/fluids/exp6_fluid.h"

#include <cmath>
#include <optional>

#include "base/step_control.h"
#include "records/conditions.h"
#include "records/model_state.h"

namespace phasica {
namespace {

/// The parameters of a species' exp-6 potential, and the volumes from which its volume is solved.
struct Exp6Species {
  double sigma;       ///< Angstrom
  double epsilonByK;  ///< K
  double alpha;       ///< steepness of the repulsion
  double startAbove;  ///< cm3/mol, at 50000 bar and above
  double startBelow;  ///< cm3/mol, below 50000 bar
};

constexpr PerFluidSpecies<Exp6Species> exp6Species{{
    {2.844, 446.7, 12.75, 6.65, 12.4},    // H2O
    {3.696, 198.6, 13.9, 10.94, 20.8},    // CO2
    {3.717, 140.9, 14.05, 10.46, 20.17},  // CH4
    {3.653, 90.8, 14.48, 9.46, 18.39},    // CO
    {3.369, 99.5, 14.45, 7.97, 15.5},     // O2
    {2.978, 25.1, 13.34, 3.92, 8.8},      // H2
    {3.363, 109.0, 12.69, 7.19, 14.4},    // S2
    {3.713, 263.5, 13.24, 10.92, 20.8},   // SO2
    {4.155, 248.9, 13.4, 14.22, 27.2},    // COS
    {3.69, 272.5, 13.47, 11.0, 20.8},     // H2S
    {3.685, 107.2, 13.26, 9.0, 18.0},     // N2
    {3.234, 293.6, 13.45, 8.16, 15.3},    // NH3
    {3.431, 122.0, 13.0, 7.77, 15.4},     // Ar
}};

/// The coefficients c1..c29 of the pressure and of the Helmholtz-type function.
using Exp6Coefficients = Array<double, 29>;

constexpr Exp6Coefficients pressureCoefficients{{
    0.49379340772562,  1.7713671900001,   -1.243973587407,   -8.2273822358515, 1.2663975536092,
    1.7143149438371,   18.857674009587,   -0.64967289865578, 1.1063189285996,  3.4320198655789,
    -1.1612231563102,  -2.4091079873367,  0.71546816499211,  4.3524325313683,  7.4080102279637,
    -0.43490428159049, -0.50547191364796, -8.4169648605462,  2.8182877114668,  -5.2049316832836,
    2.6500346498992,   -1.1758949819126,  1.0091147682615,   1.182642554241,   0.10217324632514,
    -0.63676820398637, 0.60142122204215,  3.9520421807612,   -15.639200640842,
}};

constexpr Exp6Coefficients helmholtzCoefficients{{
    0.93505310752562,  1.7369989200001,   -1.309750987407,   -9.1420822358515, 1.1237512136092,
    1.9453299438371,   18.052706684587,   -0.60332346345948, 0.97658909559961, 3.5791184655789,
    -0.98136014874019, -2.2728716873367,  0.62241376399211,  4.3814091923683,  4.8539599279637,
    -0.57662210159049, -0.41115021863796, -6.6474814169462,  2.7156933574668,  -4.7831589683836,
    2.1854023288992,   -1.0380595390227,  0.91537388843151,  0.90857123024104, -0.092226736325144,
    -0.60401350198637, 0.64619486687215,  2.8957490913172,   -11.344386968401,
}};

constexpr double avogadroTimesCubicAngstrom = 0.6022;  ///< N_A 1e-24 cm3: b = 0.6022 sigma^3 cm3/mol
constexpr double alphaOfReference = 12.75;             ///< the steepness at which the terms in a vanish
constexpr double lowerPressure = 5000;                 ///< bar, where the increment starts
constexpr double volumeAtLowerPressure = 20;           ///< cm3/mol, the start of its volume
constexpr double startChangesAt = 50000;               ///< bar, between the two start volumes

// The solution for the volume.
constexpr int maxVolumePasses = 100;
constexpr double volumeTolerance = 1e-12;  ///< relative step at which the volume has converged
constexpr double volumeDifference = 1e-4;  ///< relative step h of the central difference of Pi
constexpr double firstStepRatio = 1;       ///< the volume may at most double in a step at first
constexpr double largestStepRatio = 8;
/// A volume is a root where Pi(V) meets P/(10 RT) to this share of it: a converged solution meets it to
/// some 1e-13, one that came to rest at a minimum of Pi misses it by 1e-4 and more.
constexpr double rootTolerance = 1e-9;

}  // namespace

double FLUIDEOS(Exp6Function function, FluidSpecies s, double V) {
  const Exp6Species& species = exp6Species[indexOf(s)];
  const Exp6Coefficients& c =
      function == Exp6Function::pressure ? pressureCoefficients : helmholtzCoefficients;
  const double b = avogadroTimesCubicAngstrom * species.sigma * species.sigma * species.sigma;
  const double tau = species.epsilonByK / CECTRL.T;
  const double theta = 0.01 / tau;
  const double v = V / b;
  const double rho = 1 / v;
  const double a = species.alpha - alphaOfReference;
  const double L = v > 0 ? -std::log(v) : 0;
  const double F1 = (c[15] * theta + c[3]) * theta + c[1] * tau + c[2];
  const double F2 = (c[16] * theta + c[6]) * theta + c[4] * tau + c[5];
  const double F3 = (c[17] * theta + c[9]) * theta + c[7] * tau + c[8];
  const double F4 = ((c[21] * theta + c[20]) * theta + c[18] * tau + c[19]) * rho;
  const double F5 = c[29] * theta + 0.1 * c[28];
  const double F6 = c[22] * tau + c[11] * theta + 0.1 * c[10];
  const double F7 = c[23] * tau + c[13] * theta + 0.1 * c[12];
  const double E = F3 * std::exp(c[14] * L);
  if (function == Exp6Function::pressure) {
    const double G6 = 0.1 * (c[25] * rho + c[24] * v) + F6;
    const double G7 = 0.1 * (c[27] * rho + c[26] * v) + F7;
    return (1 + G6 * a + G7 * a * a) * (F1 / (v - F5) + (F2 + F4) * rho * rho + E) / b;
  }
  const double L1 = v > F5 ? F1 * std::log(v - F5) : 0;
  const double A0 = (1 + F6 * a + F7 * a * a) * (L1 - (F2 + F4 / 2) * rho + v * E / (1 - c[14]));
  const double A1 = (c[24] + c[26] * a) * (F5 * L1 + v * F1 - L * F2 - F4 + v * v * E / (2 - c[14]));
  const double A2 = (c[25] + c[27] * a) * ((L * F1 + L1) / F5 - (F2 / 2 + F4 / 3) * rho * rho - E / c[14]);
  return A0 + 0.1 * a * (A1 + A2);
}

std::optional<double> FLUIDVOL(FluidSpecies s, double P, double V0) {
  const double target = P / (10 * CECTRL.RT);
  const auto Pi = [s](double V) { return FLUIDEOS(Exp6Function::pressure, s, V); };
  StepControl control{firstStepRatio};
  double V = V0;
  double step = 0;  // relative change of V
  for (int pass = 1; pass <= maxVolumePasses; ++pass) {
    const double h = volumeDifference * V;
    const double slope = Pi(V + h) - Pi(V - h);
    const double previous = step;
    // Newton on Pi(V) = target; a slope of 0 gives no step, which ends the solution.
    step = slope == 0 ? 0 : control.limit(2 * (target - Pi(V)) * h / (slope * V));
    control.STEPCTL(step, previous, largestStepRatio);
    V *= 1 + step;
    if (std::abs(step) <= volumeTolerance) break;
  }
  if (!(std::abs(target - Pi(V)) <= rootTolerance * target)) return std::nullopt;
  return V;
}

double exp6StartVolume(FluidSpecies s, double Pref) {
  const Exp6Species& species = exp6Species[indexOf(s)];
  return Pref >= startChangesAt ? species.startAbove : species.startBelow;
}

std::optional<double> FLUIDHP(FluidSpecies s) {
  const std::optional<double> lower = FLUIDVOL(s, lowerPressure, volumeAtLowerPressure);
  const std::optional<double> upper = FLUIDVOL(s, CECTRL.P, exp6StartVolume(s, TPREF.P));
  if (!lower || !upper) return std::nullopt;
  const double V1 = *lower;
  const double V2 = *upper;
  const auto Pi = [s](double V) { return FLUIDEOS(Exp6Function::pressure, s, V); };
  const auto Psi = [s](double V) { return FLUIDEOS(Exp6Function::helmholtz, s, V); };
  return Pi(V2) * V2 - Pi(V1) * V1 + Psi(V1) - Psi(V2);
}

}  // namespace phasica
