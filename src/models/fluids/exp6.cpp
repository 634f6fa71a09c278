// The exp-6 equation of state in the reduced volume v = V/(N sigma^3), with rho = 1/v:
//   P/RT ~ (1 + G6 a + G7 a^2) (F1/(v - F5) + (F2 + F4 rho) rho^2 + F3 rho^c14),   a = alpha - 12.75.
// The pressure and its integral each have a fit of their own, so there are two sets of coefficients.
#include "models/fluids/exp6.h"

#include <cmath>

#include "base/numeric.h"
#include "models/fluids/molar_volume.h"

namespace phasica {
namespace {

using Exp6Coefficients = Array<double, 29>;
constexpr Exp6Coefficients pressureFit{
    {0.49379340772562,  1.7713671900001,   -1.243973587407,   -8.2273822358515, 1.2663975536092,
     1.7143149438371,   18.857674009587,   -0.64967289865578, 1.1063189285996,  3.4320198655789,
     -1.1612231563102,  -2.4091079873367,  0.71546816499211,  4.3524325313683,  7.4080102279637,
     -0.43490428159049, -0.50547191364796, -8.4169648605462,  2.8182877114668,  -5.2049316832836,
     2.6500346498992,   -1.1758949819126,  1.0091147682615,   1.182642554241,   0.10217324632514,
     -0.63676820398637, 0.60142122204215,  3.9520421807612,   -15.639200640842}};
constexpr Exp6Coefficients helmholtzFit{
    {0.93505310752562,  1.7369989200001,   -1.309750987407,   -9.1420822358515, 1.1237512136092,
     1.9453299438371,   18.052706684587,   -0.60332346345948, 0.97658909559961, 3.5791184655789,
     -0.98136014874019, -2.2728716873367,  0.62241376399211,  4.3814091923683,  4.8539599279637,
     -0.57662210159049, -0.41115021863796, -6.6474814169462,  2.7156933574668,  -4.7831589683836,
     2.1854023288992,   -1.0380595390227,  0.91537388843151,  0.90857123024104, -0.092226736325144,
     -0.60401350198637, 0.64619486687215,  2.8957490913172,   -11.344386968401}};

/// The equation of one species at one temperature, with one of the two fits.
class FLUIDEOS {
 public:
  FLUIDEOS(const Exp6Coefficients& fit, const Exp6Potential& potential, double T)
      : c{fit}, b{0.6022 * cube(potential.sigma)}, a{potential.alpha - 12.75} {
    const double tau = potential.epsilon / T;
    const double theta = 0.01 / tau;
    F1 = c[1] * tau + polynomial(theta, {c[2], c[3], c[15]});
    F2 = c[4] * tau + polynomial(theta, {c[5], c[6], c[16]});
    F3 = c[7] * tau + polynomial(theta, {c[8], c[9], c[17]});
    F4 = c[18] * tau + polynomial(theta, {c[19], c[20], c[21]});
    F5 = c[29] * theta + 0.1 * c[28];
    F6 = c[22] * tau + c[11] * theta + 0.1 * c[10];
    F7 = c[23] * tau + c[13] * theta + 0.1 * c[12];
  }

  /// P/RT, mol/cm3.
  double pressure(double V) const {
    const double v = V / b;
    const double rho = 1 / v;
    const double G6 = 0.1 * (c[25] * rho + c[24] * v) + F6;
    const double G7 = 0.1 * (c[27] * rho + c[26] * v) + F7;
    return polynomial(a, {1, G6, G7}) *
           (F1 / (v - F5) + (F2 + F4 * rho) * rho * rho + F3 * std::pow(rho, c[14])) / b;
  }

  /// The integral of P/RT over V, which is -A/RT up to a constant.
  double work(double V) const {
    const double v = V / b;
    const double rho = 1 / v;
    const double L = -SAFELOG(v, 0);
    const double L1 = F1 * SAFELOG(v - F5, 0);
    const double E = F3 * std::exp(c[14] * L);
    // The integrals of the second factor of the pressure times 1, v and rho.
    const double plain = L1 - (F2 + F4 * rho / 2) * rho + v * E / (1 - c[14]);
    const double timesV = F5 * L1 + v * F1 - L * F2 - F4 * rho + v * v * E / (2 - c[14]);
    const double freeShare = v > F5 ? std::log1p(-F5 * rho) : L;  // F5 passes through 0 as T rises
    const double timesRho = F1 * freeShare / F5 - (F2 / 2 + F4 * rho / 3) * rho * rho - E / c[14];
    return polynomial(a, {1, F6, F7}) * plain +
           0.1 * a * ((c[24] + c[26] * a) * timesV + (c[25] + c[27] * a) * timesRho);
  }

 private:
  const Exp6Coefficients& c;
  double b;  ///< N sigma^3, cm3/mol
  double a;
  double F1, F2, F3, F4, F5, F6, F7;
};

/// The molar volume at a state, from a start volume; both in cm3/mol.
std::optional<double> FLUIDVOL(const Exp6Potential& potential, const StatePoint& state, double start) {
  const FLUIDEOS equation{pressureFit, potential, state.T};
  return solveForVolume([&](double V) { return equation.pressure(V); }, idealDensity(state), start, 1);
}

}  // namespace

std::optional<Compression> FLUIDHP(Fluid fluid, const StatePoint& state) {
  const Exp6Potential& potential = speciesOf(fluid).exp6;
  const StatePoint base{state.T, exp6Pressure};
  const auto V1 = FLUIDVOL(potential, base, 20);
  const auto V2 = FLUIDVOL(potential, state,
                           state.reference.P >= 50000 ? potential.denseStartVolume : potential.startVolume);
  if (!V1 || !V2) return std::nullopt;

  // The integral of V dP, by parts.
  const FLUIDEOS equation{helmholtzFit, potential, state.T};
  const double PV = idealDensity(state) * *V2 - idealDensity(base) * *V1;
  return Compression{.logFugacity = PV - (equation.work(*V2) - equation.work(*V1)), .volume = *V2};
}

}  // namespace phasica
