// Which equation describes which fluid where. Most are fits of the compressibility factor over a range of
// pressure, integrated as  d ln f = Z d ln P  from a pressure where the fugacity is known.
#include "models/fluids/pure_fluid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "models/fluids/exp6.h"
#include "models/fluids/kerrick_jacobs.h"
#include "models/fluids/molar_volume.h"
#include "models/fluids/water.h"

namespace phasica {
namespace {

constexpr double kilobar = 1000;
constexpr double hotFluid = 1273.15;     ///< K: from here on H2O, CO2 and CH4 follow fits too
constexpr double exp6Temperature = 400;  ///< K: the exp-6 equation is not used below

/// Z = a + b p + c p^2 + d p^3 at one temperature, with p = P/unit.
struct Compressibility {
  double a, b, c, d = 0;
  double unit = 1;  ///< bar

  double at(double P) const { return polynomial(P / unit, {a, b, c, d}); }

  /// The fluid at P, given ln f at P0.
  PureFluid integrate(double P0, double logFugacity0, double P) const {
    const auto series = [&](double p) { return polynomial(p / unit, {0, b, c / 2, d / 3}); };
    return {logFugacity0 + a * std::log(P / P0) + series(P) - series(P0), at(P)};
  }
  /// The same from 1 bar, where the fluid is taken as ideal.
  PureFluid fromOneBar(double P) const { return integrate(1, 0, P); }
};

/// RT ln f = c1 ln T + c2 T - c3 at one pressure, in J/mol.
double anchor(const StatePoint& state, double c1, double c2, double c3) {
  return (c1 * std::log(state.T) + c2 * state.T - c3) / state.RT();
}

// ---- Corresponding states. Saxena and Fei, Contrib. Mineral. Petrol. 95 (1987) 370.

Compressibility belowOneKilobar(CriticalPoint critical, double T) {
  const double Tr = T / critical.T;
  return {.a = 1,
          .b = 0.09827 / Tr - 0.2709 / cube(Tr),
          .c = 0.01427 / square(square(Tr)) - 0.00103 / (Tr * std::sqrt(Tr)),
          .unit = critical.P};
}

Compressibility belowFiveKilobars(CriticalPoint critical, double T) {
  const double Tr = T / critical.T;
  return {.a = 1 - 0.5917 / square(Tr),
          .b = 0.09122 / Tr,
          .c = -0.00014164 / square(Tr) - 2.8349e-6 * std::log(Tr),
          .unit = critical.P};
}

Compressibility aboveFiveKilobars(CriticalPoint critical, double T) {
  const double Tr = T / critical.T;
  return {.a = 2.0614 - 2.2351 / square(Tr) - 0.39411 * std::log(Tr),
          .b = 0.055125 / Tr + 0.039344 / square(Tr),
          .c = polynomial(1 / Tr, {0, -1.8935e-6, -1.1092e-5, -2.1892e-5}),
          .d = 5.0527e-11 / Tr - 6.3032e-21 * cube(Tr),
          .unit = critical.P};
}

/// ln f at 1000 bar. CO2 has a fit for it. For the others none was found in print, and the end of the range
/// below stands in as a SUBSTITUTE; it is within 0.05 of their reference equations from 1000 to 3000 K.
double atOneKilobar(Fluid fluid, const StatePoint& state) {
  if (fluid == Fluid::CO2) return anchor(state, 6205.5, 54.832, 38315);
  return belowOneKilobar(speciesOf(fluid).critical, state.T).fromOneBar(kilobar).logFugacity;
}

PureFluid correspondingStates(Fluid fluid, const StatePoint& state) {
  const CriticalPoint critical = speciesOf(fluid).critical;
  if (state.reference.P < kilobar) return belowOneKilobar(critical, state.T).fromOneBar(state.P);
  PureFluid result =
      belowFiveKilobars(critical, state.T).integrate(kilobar, atOneKilobar(fluid, state), state.P);
  if (state.reference.P >= exp6Pressure) result.Z = aboveFiveKilobars(critical, state.T).at(state.P);
  return result;
}

// ---- SO2, H2S and H2. Shi and Saxena, Am. Mineral. 77 (1992) 1038, tables 1b to 1d.

/// Each of a, b, c, d is  q1 + q2 t + q3/t + q4/t^2 + q5/t^3 + q6 ln t.
using ShiSaxenaFit = std::array<std::array<double, 6>, 4>;

constexpr ShiSaxenaFit sulfurDioxideFit{
    {{0.92854, 0.043269, -0.24671, 0.24999, -0.53182, -0.016461},
     {0.00084866, -0.0018379, 0.066787, -0.029427, 0.029003, 0.0054808},
     {-0.00035456, 2.3316e-05, 0.00094159, -0.00081653, 0.00023154, 5.5542e-05}}};
constexpr ShiSaxenaFit thinHydrogenSulfideFit{{{1.4721, 1.1177, 3.9657, -10.028, 4.5484, -3.82},
                                               {0.16066, 0.10887, 0.29014, -0.99593, -0.18627, -0.45515},
                                               {-0.28933, -0.070522, 0.39828, -0.050533, 0.1176, 0.33972}}};
constexpr ShiSaxenaFit denseHydrogenSulfideFit{
    {{0.59941, -0.001557, 0.04525, 0.36687, -0.79248, 0.26058},
     {0.022545, 0.0017473, 0.048253, -0.01989, 0.032794, -0.010985},
     {0.00057375, -2.0944e-06, -0.0011894, 0.0014661, -0.00075605, -0.00027985}}};
constexpr ShiSaxenaFit denseHydrogenFit{{{2.2615, 0, -68.712, -10573, 0, -0.16936},
                                         {-0.00026707, 0, 0.20173, 4.5759, 0, 3.1452e-05},
                                         {-2.3376e-09, 0, 3.4091e-07, -0.0014188, 0, 3.0117e-10},
                                         {-3.2606e-15, 0, 2.4402e-12, -2.4027e-09, 0, 0}}};

/// `units` reduces T and P.
Compressibility shiSaxena(const ShiSaxenaFit& fit, CriticalPoint units, double T) {
  const double t = T / units.T;
  const double logT = std::log(t);
  const auto value = [&](const auto& q) {
    return polynomial(1 / t, {q[0], q[2], q[3], q[4]}) + q[1] * t + q[5] * logT;
  };
  return {value(fit[0]), value(fit[1]), value(fit[2]), value(fit[3]), units.P};
}

PureFluid sulfurDioxide(const StatePoint& state) {
  return shiSaxena(sulfurDioxideFit, speciesOf(Fluid::SO2).critical, state.T).fromOneBar(state.P);
}

PureFluid hydrogenSulfide(const StatePoint& state) {
  constexpr double dense = 500;  // bar
  const CriticalPoint critical = speciesOf(Fluid::H2S).critical;
  const Compressibility thin = shiSaxena(thinHydrogenSulfideFit, critical, state.T);
  if (state.reference.P < dense) return thin.fromOneBar(state.P);
  return shiSaxena(denseHydrogenSulfideFit, critical, state.T)
      .integrate(dense, thin.fromOneBar(dense).logFugacity, state.P);
}

PureFluid hydrogen(const StatePoint& state) {
  if (state.reference.P < kilobar) return correspondingStates(Fluid::H2, state);
  constexpr CriticalPoint notReduced{1, 1};
  return shiSaxena(denseHydrogenFit, notReduced, state.T)
      .integrate(kilobar, atOneKilobar(Fluid::H2, state), state.P);
}

// ---- Water

/// Beyond the reach of the HGK equation. No published fits of this form were found: the three
/// compressibilities are SUBSTITUTES, fitted for this library to IAPWS-95 (docs/models-water-and-fluids.md).
PureFluid fittedWater(const StatePoint& state) {
  const double u = 1 / state.T;
  if (state.reference.P >= exp6Pressure) {
    const Compressibility Z{polynomial(u, {1.156652, -622.4965, 56064.19, 2.223158e+07}),
                            polynomial(u, {-6.131874e-06, 0.198725, -4.139354, -1423.445}),
                            polynomial(u, {9.951721e-11, -1.007413e-06, -0.0001695013, 0.0685008}),
                            polynomial(u, {-4.67693e-16, 3.981741e-12, 1.456743e-09, -4.62043e-07})};
    return {anchor(state, 19483.1, 64.967, 130517), Z.at(state.P)};
  }
  if (state.reference.P >= kilobar) {
    const Compressibility Z{polynomial(u, {0.957481, 227.4116, -257584.8, -1.383688e+08}),
                            polynomial(u, {0, 0.2154355, -247.328, 37218.99}),
                            polynomial(u, {0, -4.274611e-06, 0.02064206, 9.027951})};
    return Z.integrate(kilobar, anchor(state, 35979.4, 29.865, 222943), state.P);
  }
  const Compressibility Z{1, polynomial(u, {0, 0.1394025, 166.5941, -587812.5}),
                          polynomial(u, {0, 1.30844e-05, -0.07633574, 158.4113})};
  return Z.fromOneBar(state.P);
}

PureFluid steam(const StatePoint& state, double idealGas) {
  const WaterState water = H2OPROPS(state, WaterBranch::vapour);
  return {water.GRT - idealGas, idealDensity(state) * waterMolarMass / water.density};
}

/// Below the critical point the fluid is never the liquid, which is a phase of its own in the data: past
/// saturation the vapour goes on as a nearly ideal gas.
PureFluid subcriticalWater(const StatePoint& state, double idealGas) {
  const auto saturation = [](double T) { return barPerMegapascal * H2OPSAT(T / waterCriticalTemperature); };
  if (state.reference.P <= saturation(state.reference.T)) {
    PureFluid vapour = steam(state, idealGas);
    const double superheat = state.T - boilingTemperature(state.P);
    vapour.logFugacity +=
        (state.T - waterCriticalTemperature) * superheat / (2 * state.RT() * (1 + superheat));
    return vapour;
  }
  const StatePoint saturated{state.T, saturation(state.T), state.reference};
  const double d = waterCriticalPressure - state.P;
  return {steam(saturated, idealGas).logFugacity + std::log(state.P / saturated.P) * d / (d + 1), 1};
}

PureFluid water(const StatePoint& state, double idealGas) {
  const auto [T, P] = state.reference;
  if (P >= exp6Pressure || T >= hotFluid) return fittedWater(state);
  if (P >= waterCriticalPressure || T >= waterCriticalTemperature) return steam(state, idealGas);
  return subcriticalWater(state, idealGas);
}

// ---- All species

/// Ideal up to 5000 bar, where a fit takes over for the fugacity.
PureFluid idealBelowFiveKilobars(const StatePoint& state, double c1, double c2, double c3) {
  return {state.reference.P < exp6Pressure ? std::log(state.P) : anchor(state, c1, c2, c3), 1};
}

/// The equations that need no exp-6 increment. Past 5000 bar, H2O, N2, NH3 and Ar keep the fugacity of
/// that pressure; the others are extrapolated.
PureFluid FLUIDLP(Fluid fluid, const StatePoint& state, double idealGas) {
  switch (fluid) {
    case Fluid::H2O: return water(state, idealGas);
    case Fluid::CO2:
    case Fluid::CH4:
      return state.reference.T < hotFluid ? kerrickJacobs(fluid, state) : correspondingStates(fluid, state);
    case Fluid::H2: return hydrogen(state);
    case Fluid::SO2: return sulfurDioxide(state);
    case Fluid::H2S: return hydrogenSulfide(state);
    case Fluid::N2: return idealBelowFiveKilobars(state, 3102, 69.179, 5238);
    case Fluid::NH3: return idealBelowFiveKilobars(state, 13616, 63.916, 80094);
    case Fluid::Ar: return idealBelowFiveKilobars(state, 2302, 70.171, 3873);
    default: return correspondingStates(fluid, state);
  }
}

/// Whether P lies beyond the range of the species' own fit of the volume.
bool outgrowsVolumeFit(Fluid fluid, double P) {
  if (fluid == Fluid::H2O) return P > 100 * kilobar;
  return (fluid == Fluid::SO2 || fluid == Fluid::H2S || fluid == Fluid::H2) && P > 10 * kilobar;
}

PureFluid compressedFluid(Fluid fluid, const StatePoint& state, double idealGas) {
  const PureFluid base = FLUIDLP(fluid, {state.T, exp6Pressure, state.reference}, idealGas);
  const std::optional<Compression> compression = FLUIDHP(fluid, state);
  if (!compression) {  // go on with V = RT/P + b, and the covolume b of 5000 bar
    const Compressibility Z{1, std::max(base.Z - 1, 0.0) / exp6Pressure, 0};
    return Z.integrate(exp6Pressure, base.logFugacity, state.P);
  }
  return {.logFugacity = base.logFugacity + compression->logFugacity,
          .Z = outgrowsVolumeFit(fluid, state.reference.P) ? idealDensity(state) * compression->volume
                                                           : FLUIDLP(fluid, state, idealGas).Z};
}

}  // namespace

PureFluid pureFluid(Fluid fluid, const StatePoint& state, double idealGas) {
  const bool compressed = state.reference.P >= exp6Pressure && state.reference.T >= exp6Temperature;
  PureFluid result = compressed ? compressedFluid(fluid, state, idealGas) : FLUIDLP(fluid, state, idealGas);
  if (result.Z <= 0) result.Z = 1;  // a polynomial outside its range
  return result;
}

}  // namespace phasica
