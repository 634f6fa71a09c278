// The pure-fluid states of the species of an IDBS fluid: ln f (f in bar) and V/RT at T and P. Below
// 5000 bar each species has a form of its own:
//   CO2, CH4 below 1273.15 K   the hard-sphere modified Redlich-Kwong equation of Kerrick and Jacobs,
//                              Am. J. Sci. 281 (1981) 735;
//   CO, O2, S2, COS, and CO2, CH4 from 1273.15 K   the corresponding-states forms of Saxena and Fei,
//                              Geochim. Cosmochim. Acta 51 (1987) 783, a virial form below 1000 bar and
//                              from the fugacity at 1000 bar above;
//   SO2, H2S, H2               the fits of Shi and Saxena, Am. Mineral. 77 (1992) 1038;
//   H2O                        the equation of Haar, Gallagher and Kell (1984) below 1273.15 K, this
//                              library's own fits to IAPWS-95 above;
//   N2, NH3, Ar                the ideal gas.
// With Z = a + b p + c p^2 + d p^3 over a pressure range from p0,
//   ln f(p) - ln f(p0) = a ln(p/p0) + b (p - p0) + c (p^2 - p0^2)/2 + d (p^3 - p0^3)/3.
// From 5000 bar on (at 400 K and above) ln f is its value at 5000 bar plus the rise that the exp-6 fluid
// gives from there (exp6_fluid.cpp). Every branch is chosen by the reference state TPREF and every value
// computed at CECTRL, so that no difference of a property crosses a branch; the jumps at the ends of the
// fits' ranges are those of the fits.
#include "models/fluids/fluid_standard_states.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/root.h"
#include "base/step_control.h"
#include "models/aqueous/water.h"
#include "models/fluids/exp6_fluid.h"
#include "models/fluids/fluid_mixing.h"
#include "models/property_driver.h"
#include "records/conditions.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

using enum FluidSpecies;

constexpr double highPressure = 5000;      ///< bar, from here the exp-6 fluid gives the rise of ln f
constexpr double highPressureFromT = 400;  ///< K, below which it does not
constexpr double fitPressure = 1000;       ///< bar, where the high-pressure fits start from G1000
constexpr double sulphidePressure = 500;   ///< bar, between the two fits of H2S
constexpr double ln500 = 6.214608098422191;
constexpr double kerrickJacobsUpTo = 1273.15;  ///< K, CO2 and CH4 take the corresponding states above
constexpr double waterFitsFrom = 1273.15;      ///< K, water takes its fits above
/// Above these (bar, at 400 K and above) the fits' volumes give way to the exp-6 fluid's.
constexpr double fitVolumesUpTo = 10000;
constexpr double waterFitVolumesUpTo = 100000;

// Water.
constexpr double waterTc = 647.073;  ///< K
constexpr double waterPc = 220.64;   ///< bar
constexpr double waterPcMPa = 22.064;
constexpr double triplePointT = 273.16;      ///< K
constexpr double triplePointP = 0.00611646;  ///< bar

/// The critical constants of the species that the corresponding-states forms reduce by.
struct Critical {
  double Tc;  ///< K
  double Pc;  ///< bar
};
constexpr Array<Critical, 10> critical{{
    {647.073, 220.64},  // H2O
    {304.15, 73.8659},  // CO2
    {191.05, 46.4069},  // CH4
    {133.15, 34.9571},  // CO
    {154.75, 50.7638},  // O2
    {33.25, 12.9696},   // H2
    {208.15, 72.954},   // S2
    {430.95, 78.7295},  // SO2
    {377.95, 65.8612},  // COS
    {373.55, 90.0779},  // H2S
}};

/// A coefficient of Shi and Saxena's fits: q1 + q2 t + q3/t + q4/t^2 + q5/t^3 + q6 ln t.
struct ShiSaxenaTerm {
  double q1, q2, q3, q4, q5, q6;

  double at(double t) const {
    return q1 + q2 * t + q3 / t + q4 / (t * t) + q5 / (t * t * t) + q6 * std::log(t);
  }
};

/// A compressibility Z = a + b p + c p^2 + d p^3 at one temperature.
struct Cubic {
  double a, b, c, d;

  double Z(double p) const { return a + p * (b + p * (c + p * d)); }
  /// The integral of Z/p from p0 to p.
  double lnfRise(double p0, double p) const {
    return a * std::log(p / p0) + b * (p - p0) + c * (p * p - p0 * p0) / 2 +
           d * (p * p * p - p0 * p0 * p0) / 3;
  }
};

/// Shi and Saxena (1992), tables 1b to 1d, in T/Tc and P/Pc for SO2 and H2S and in T and P for H2.
struct ShiSaxenaFit {
  ShiSaxenaTerm a, b, c, d;

  Cubic at(double t) const { return {a.at(t), b.at(t), c.at(t), d.at(t)}; }
};
constexpr ShiSaxenaFit sulphurDioxide{
    {0.92854, 0.043269, -0.24671, 0.24999, -0.53182, -0.016461},
    {0.00084866, -0.0018379, 0.066787, -0.029427, 0.029003, 0.0054808},
    {-0.00035456, 2.3316e-05, 0.00094159, -0.00081653, 0.00023154, 5.5542e-05},
    {}};
constexpr ShiSaxenaFit hydrogenSulphideBelow500{{1.4721, 1.1177, 3.9657, -10.028, 4.5484, -3.82},
                                                {0.16066, 0.10887, 0.29014, -0.99593, -0.18627, -0.45515},
                                                {-0.28933, -0.070522, 0.39828, -0.050533, 0.1176, 0.33972},
                                                {}};
constexpr ShiSaxenaFit hydrogenSulphideFrom500{
    {0.59941, -0.001557, 0.04525, 0.36687, -0.79248, 0.26058},
    {0.022545, 0.0017473, 0.048253, -0.01989, 0.032794, -0.010985},
    {0.00057375, -2.0944e-06, -0.0011894, 0.0014661, -0.00075605, -0.00027985},
    {}};
constexpr ShiSaxenaFit hydrogenFrom1000{{2.2615, 0, -68.712, -10573, 0, -0.16936},
                                        {-0.00026707, 0, 0.20173, 4.5759, 0, 3.1452e-05},
                                        {-2.3376e-09, 0, 3.4091e-07, -0.0014188, 0, 3.0117e-10},
                                        {-3.2606e-15, 0, 2.4402e-12, -2.4027e-09, 0, 0}};

/// A coefficient of the fits of water: q0 + q1/T + q2/T^2 + q3/T^3.
struct WaterTerm {
  double q0, q1, q2, q3;

  double at(double T) const { return q0 + (q1 + (q2 + q3 / T) / T) / T; }
};
struct WaterFit {
  WaterTerm a, b, c, d;

  Cubic at(double T) const { return {a.at(T), b.at(T), c.at(T), d.at(T)}; }
};
// Not published: this library's own fits of Z of water to the IAPWS-95 formulation (Wagner and Pruss,
// J. Phys. Chem. Ref. Data 31 (2002) 387) from 1273 to 5000 K, over 1 to 1000 bar (one set for every
// segment below 1000 bar), 1000 to 5000 bar, and 5000 to 100000 bar (that set for the volume only).
// Against IAPWS-95, Z is within 0.11 %, 1.1 % and 4 %.
constexpr WaterFit waterBelow1000{
    {1, 0, 0, 0}, {0, 0.1394025, 166.5941, -587812.5}, {0, 1.30844e-05, -0.07633574, 158.4113}, {}};
constexpr WaterFit waterTo5000{{0.957481, 227.4116, -257584.8, -1.383688e+08},
                               {0, 0.2154355, -247.328, 37218.99},
                               {0, -4.274611e-06, 0.02064206, 9.027951},
                               {}};
constexpr WaterFit waterFrom5000{{1.156652, -622.4965, 56064.19, 2.223158e+07},
                                 {-6.131874e-06, 0.198725, -4.139354, -1423.445},
                                 {9.951721e-11, -1.007413e-06, -0.0001695013, 0.0685008},
                                 {-4.67693e-16, 3.981741e-12, 1.456743e-09, -4.62043e-07}};

/// The fugacity at 1000 bar, G1000 = (1000/RT)(k1 ln T + k2/T^3 + k3 T^3 + k4/T^2 + k5 T^2 + k6/T + k7 T
/// + k8), of the rows that were published: those of water and CO2 (Saxena and Fei, 1987).
struct Row1000 {
  double k1, k2, k3, k4, k5, k6, k7, k8;
};
constexpr Row1000 water1000{35.9794, 0, 0, 0, 0, 0, 0.029865, -222.943};
constexpr Row1000 carbonDioxide1000{6.2055, 0, 0, 0, 0, 0, 0.054832, -38.315};

/// ln f at 5000 bar of N2, NH3 and Ar, (c1 ln T + c2 T - c3)/RT; each row assigned to the species whose
/// reference equation of state it reproduces (within 0.03, 0.16 and 0.07 from 400 to 3000 K).
struct Row5000 {
  double c1, c2, c3;
};
constexpr Row5000 nitrogen5000{3102, 69.179, 5238};
constexpr Row5000 ammonia5000{13616, 63.916, 80094};
constexpr Row5000 argon5000{2302, 70.171, 3873};
constexpr Row5000 water5000{19483.1, 64.967, 130517};

/// Kerrick and Jacobs (1981): b (cm3/mol) and a(V) = c + d/V + e/V^2, each of c, d, e a quadratic in T
/// (bar cm6 K^0.5/mol^2).
struct KerrickJacobs {
  double b;
  double c0, c1, c2;
  double d0, d1, d2;
  double e0, e1, e2;
};
constexpr KerrickJacobs kerrickJacobsCO2{58,       28310000, 107210,        -8.81,     9380000000,
                                         -8530000, 1189,     -368654000000, 715900000, 153400};
constexpr KerrickJacobs kerrickJacobsCH4{60,       13403000, 92800,         2.7,       5216000000,
                                         -6800000, 3280,     -233220000000, 673800000, 317900};

// The volume solution of the Redlich-Kwong equation.
constexpr int maxVolumePasses = 100;
constexpr double volumeTolerance = 1e-12;
constexpr double volumeDifference = 1e-4;
constexpr double firstStepRatio = 0.1;  ///< the relative step is held within [-1/11, 0.1] at first
constexpr double largestStepRatio = 8;
/// A volume is a root where Z(V)/V meets P/(10 RT) to this share of it.
constexpr double rootTolerance = 1e-9;

/// What the evaluation works with: T and P, and the reference state that picks the branches.
struct State {
  double T;      ///< K
  double P;      ///< bar
  double RT;     ///< J/mol
  double Tref;   ///< K
  double Pref;   ///< bar
  double ideal;  ///< V/RT of the ideal gas, 0.01/P, dm3/J
  /// Whether the exp-6 fluid gives the rise of ln f from 5000 bar.
  bool withExp6Rise;
  /// Where ln f is integrated to: P, or 5000 bar when the exp-6 fluid gives the rest.
  double upTo;

  /// Whether the exp-6 fluid's volume takes the place of a fit's, which ends at `fitEnd` bar.
  bool beyondFit(double fitEnd) const { return Pref > fitEnd && Tref >= highPressureFromT; }
};

State currentState() {
  const double P = CECTRL.P;
  const bool withExp6Rise = TPREF.P >= highPressure && TPREF.T >= highPressureFromT;
  return {.T = CECTRL.T,
          .P = P,
          .RT = CECTRL.RT,
          .Tref = TPREF.T,
          .Pref = TPREF.P,
          .ideal = 0.01 / P,
          .withExp6Rise = withExp6Rise,
          .upTo = withExp6Rise ? highPressure : P};
}

struct PureFluid {
  double lnf;
  double VRT;  ///< dm3/J
};

/// V/RT of the exp-6 fluid at P; nothing where it has no volume there.
std::optional<double> exp6VolumeOverRT(const State& s, FluidSpecies species) {
  const std::optional<double> V = FLUIDVOL(species, s.P, exp6StartVolume(species, s.Pref));
  if (!V) return std::nullopt;
  return 0.001 * *V / s.RT;
}

// ---- Corresponding states (Saxena and Fei, 1987)

/// The virial form below 1000 bar, Z = 1 + B Pr + C Pr^2, integrated from 1 bar to P.
PureFluid saxenaFeiVirial(const State& s, Critical k, double P) {
  const double Tr = s.T / k.Tc;
  const double B = 0.09827 / Tr - 0.2709 / (Tr * Tr * Tr);
  const double C = 0.01427 / (Tr * Tr * Tr * Tr) - 0.00103 / std::pow(Tr, 1.5);
  const double Pr = P / k.Pc;
  const double atOneBar = 1 / k.Pc;
  const double lnf = std::log(P) + B * (Pr - atOneBar) + C * (Pr * Pr - atOneBar * atOneBar) / 2;
  return {lnf, (1 + B * Pr + C * Pr * Pr) * s.ideal};
}

double fugacityAt1000(const State& s, const Row1000& k) {
  const double T = s.T;
  const double T2 = T * T;
  const double T3 = T2 * T;
  return 1000 / s.RT *
         (k.k1 * std::log(T) + k.k2 / T3 + k.k3 * T3 + k.k4 / T2 + k.k5 * T2 + k.k6 / T + k.k7 * T + k.k8);
}

/// G1000 = ln f at 1000 bar: CO2's published row. Of CH4, CO, O2, H2, S2 and COS no rows were found;
/// as a substitute they take the virial form at 1000 bar, which also makes ln f continuous there. It lies
/// within 0.05 of the reference equations of state from 1000 to 3000 K (COS 0.12), within 0.3 from 300 K.
double lnfAt1000(const State& s, FluidSpecies species) {
  if (species == CO2) return fugacityAt1000(s, carbonDioxide1000);
  return saxenaFeiVirial(s, critical[indexOf(species)], fitPressure).lnf;
}

/// From 1000 bar: Z = A + B Pr + C Pr^2 from G1000; from 5000 bar the volume by a cubic in Pr.
PureFluid saxenaFeiDense(const State& s, FluidSpecies species) {
  const Critical k = critical[indexOf(species)];
  const double Tr = s.T / k.Tc;
  const double Tr2 = Tr * Tr;
  const double Tr3 = Tr2 * Tr;
  const Cubic Z{1 - 0.5917 / Tr2, 0.09122 / Tr, -0.00014164 / Tr2 - 2.8349e-6 * std::log(Tr), 0};
  const double lnf = lnfAt1000(s, species) + Z.lnfRise(fitPressure / k.Pc, s.upTo / k.Pc);
  const double Pr = s.P / k.Pc;
  if (s.Pref < highPressure) return {lnf, Z.Z(Pr) * s.ideal};
  const Cubic dense{2.0614 - 2.2351 / Tr2 - 0.39411 * std::log(Tr), 0.055125 / Tr + 0.039344 / Tr2,
                    -1.8935e-6 / Tr - 1.1092e-5 / Tr2 - 2.1892e-5 / Tr3, 5.0527e-11 / Tr - 6.3032e-21 * Tr3};
  return {lnf, dense.Z(Pr) * s.ideal};
}

PureFluid correspondingStates(const State& s, FluidSpecies species) {
  if (s.Pref < fitPressure) return saxenaFeiVirial(s, critical[indexOf(species)], s.P);
  return saxenaFeiDense(s, species);
}

// ---- Shi and Saxena's fits (1992)

/// SO2 and H2S below 500 bar, from 1 bar, in T/Tc and P/Pc.
PureFluid reducedFit(const State& s, FluidSpecies species, const ShiSaxenaFit& fit) {
  const Critical k = critical[indexOf(species)];
  const Cubic Z = fit.at(s.T / k.Tc);
  // ln f = a ln P + b (Pr - 1/Pc) + c (Pr^2 - 1/Pc^2)/2: ln f is 0 at 1 bar, though Z is not 1 there.
  const double lnf = Z.lnfRise(1 / k.Pc, s.upTo / k.Pc);
  return {lnf, Z.Z(s.P / k.Pc) * s.ideal};
}

PureFluid hydrogenSulphide(const State& s) {
  if (s.Pref < sulphidePressure) return reducedFit(s, H2S, hydrogenSulphideBelow500);
  const Critical k = critical[indexOf(H2S)];
  const double t = s.T / k.Tc;
  const Cubic below = hydrogenSulphideBelow500.at(t);
  const Cubic above = hydrogenSulphideFrom500.at(t);
  const double p1 = 1 / k.Pc;
  const double p500 = sulphidePressure / k.Pc;
  const double to500 = below.a * ln500 + below.b * (p500 - p1) + below.c * (p500 * p500 - p1 * p1) / 2;
  return {to500 + above.lnfRise(p500, s.upTo / k.Pc), above.Z(s.P / k.Pc) * s.ideal};
}

/// H2 from 1000 bar in T and P themselves; below it the virial form.
PureFluid hydrogen(const State& s) {
  if (s.Pref < fitPressure) return saxenaFeiVirial(s, critical[indexOf(H2)], s.P);
  const Cubic Z = hydrogenFrom1000.at(s.T);
  return {lnfAt1000(s, H2) + Z.lnfRise(fitPressure, s.upTo), Z.Z(s.P) * s.ideal};
}

// ---- The hard-sphere modified Redlich-Kwong equation (Kerrick and Jacobs, 1981)

/// Z = (1 + y + y^2 - y^3)/(1 - y)^3 - a(V)/(V + b), y = b/(4V), with c, d, e over 10 R T^1.5.
struct RedlichKwong {
  double b, c, d, e;

  double a(double V) const { return c + (d + e / V) / V; }
  double Z(double V) const {
    const double y = b / (4 * V);
    return (1 + y * (1 + y * (1 - y))) / ((1 - y) * (1 - y) * (1 - y)) - a(V) / (V + b);
  }
};

RedlichKwong redlichKwong(const State& s, const KerrickJacobs& k) {
  const double T = s.T;
  const double scale = 0.1 / (s.RT * std::sqrt(T));
  return {k.b, (k.c0 + T * (k.c1 + T * k.c2)) * scale, (k.d0 + T * (k.d1 + T * k.d2)) * scale,
          (k.e0 + T * (k.e1 + T * k.e2)) * scale};
}

/// Newton on Z(V)/V = P/(10 RT) from V (cm3/mol); nothing where it ends on no root.
std::optional<double> redlichKwongRoot(const State& s, const RedlichKwong& eq, double P, double V) {
  const double target = P / (10 * s.RT);
  const auto f = [&eq, target](double V) { return eq.Z(V) / V - target; };
  StepControl control{firstStepRatio};
  double step = 0;
  for (int pass = 1; pass <= maxVolumePasses; ++pass) {
    const double h = volumeDifference * V;
    const double slope = f(V + h) - f(V - h);
    const double previous = step;
    step = slope == 0 ? 0 : control.limit(-f(V) * 2 * h / (V * slope));
    control.STEPCTL(step, previous, largestStepRatio);
    V *= 1 + step;
    if (std::abs(step) <= volumeTolerance) break;
  }
  if (!(std::abs(f(V)) <= rootTolerance * target)) return std::nullopt;
  return V;
}

/// The volume (cm3/mol) at P: from the ideal gas's volume, or from twice the pole at b/4 where that lies
/// closer to the pole, which a start beyond it would reach. Below the critical temperature of the
/// equation (CO2 below some 310 K) the gas may have no volume at P, where the solution from the gas's
/// side comes to rest at the end of its branch; the liquid's volume is then solved from twice the pole.
/// Nothing when neither is a root.
std::optional<double> redlichKwongVolume(const State& s, const RedlichKwong& eq, double P) {
  const double nearPole = eq.b / 2;
  const double start = std::max(10 * s.RT / P, nearPole);
  const std::optional<double> V = redlichKwongRoot(s, eq, P, start);
  if (V || start == nearPole) return V;
  return redlichKwongRoot(s, eq, P, nearPole);
}

double redlichKwongLnf(const RedlichKwong& eq, double V, double P) {
  const double y = eq.b / (4 * V);
  const double Z = eq.Z(V);
  const double D1 = eq.e / eq.b;
  const double D2 = (D1 - eq.d) / eq.b;
  const double D3 = (D2 + eq.c) / eq.b;
  double lnf = std::log(P) + y * (8 - y * (9 - 3 * y)) / ((1 - y) * (1 - y) * (1 - y)) -
               eq.a(V) / (V + eq.b) + D3 * std::log(V / (V + eq.b)) + (D2 - D1 / (2 * V)) / V;
  if (Z > 0) lnf -= std::log(Z);
  return lnf;
}

std::optional<PureFluid> kerrickJacobs(const State& s, const KerrickJacobs& k) {
  const RedlichKwong eq = redlichKwong(s, k);
  const std::optional<double> V = redlichKwongVolume(s, eq, s.P);
  const std::optional<double> Vlnf = s.upTo == s.P ? V : redlichKwongVolume(s, eq, s.upTo);
  if (!V || !Vlnf) return std::nullopt;
  return PureFluid{redlichKwongLnf(eq, *Vlnf, s.upTo), 0.001 * *V / s.RT};
}

// ---- Water

/// Above the range of the water equation: this library's own fits to IAPWS-95. Nothing where the exp-6
/// fluid that gives the volume beyond them has none.
std::optional<PureFluid> waterFits(const State& s) {
  if (s.Pref >= highPressure) {
    const double lnf = (water5000.c1 * std::log(s.T) + water5000.c2 * s.T - water5000.c3) / s.RT;
    if (!s.beyondFit(waterFitVolumesUpTo)) return PureFluid{lnf, waterFrom5000.at(s.T).Z(s.P) * s.ideal};
    const std::optional<double> VRT = exp6VolumeOverRT(s, H2O);
    if (!VRT) return std::nullopt;
    return PureFluid{lnf, *VRT};
  }
  if (s.Pref >= fitPressure) {
    const Cubic Z = waterTo5000.at(s.T);
    return PureFluid{fugacityAt1000(s, water1000) + Z.lnfRise(fitPressure, s.P), Z.Z(s.P) * s.ideal};
  }
  const Cubic Z = waterBelow1000.at(s.T);
  return PureFluid{Z.lnfRise(1, s.P), Z.Z(s.P) * s.ideal};
}

/// The saturation temperature (K) of water at P (bar) below the critical pressure: the root of
/// H2OPSAT(T/Tc) = P/10, bracketed about a first estimate from the line of ln P in 1/T through the
/// triple and the critical points.
double saturationTemperature(double P) {
  const auto f = [P](double T) { return H2OPSAT(T / waterTc) - P / 10; };
  const double estimate =
      waterTc / (1 - (waterTc / triplePointT - 1) * std::log(P / waterPc) / std::log(waterPc / triplePointP));
  double lower = estimate - 2;
  double upper = std::min(estimate, waterTc);
  if (f(upper) < 0) upper = waterTc;  // where the saturation pressure is 22.064 MPa, above P/10
  // The saturation pressure vanishes as T falls: below a few kelvin it is 0, under any P > 0.
  for (int halving = 0; halving < 12 && f(lower) > 0; ++halving) lower /= 2;
  return findRoot(f, lower, upper).value_or(upper);
}

/// Water by the equation of Haar, Gallagher and Kell at P (bar), on its vapour branch where it has two:
/// ln f as G/RT less the data-file's G/RT of the constituent (its ideal gas at 1 bar). Nothing when the
/// equation has no density there.
std::optional<PureFluid> waterEquation(const State& s, double P, double dataFileGRT) {
  if (!H2OPROPS(WaterBranch::vapour, P / 10, s.T)) return std::nullopt;
  return PureFluid{H2OSTATE.GRT - dataFileGRT, H2OSTATE.VRT};
}

std::optional<PureFluid> water(const State& s, double dataFileGRT) {
  if (s.Pref >= highPressure || s.Tref >= waterFitsFrom) return waterFits(s);
  if (s.Pref >= waterPc || s.Tref >= waterTc) return waterEquation(s, s.P, dataFileGRT);
  const double Ts = saturationTemperature(s.P);
  if (s.Tref >= saturationTemperature(s.Pref)) {
    // The vapour, drawn down a little towards the critical temperature.
    std::optional<PureFluid> vapour = waterEquation(s, s.P, dataFileGRT);
    if (vapour) vapour->lnf += (s.T - waterTc) * (s.T - Ts) / (2 * s.RT * (1 + s.T - Ts));
    return vapour;
  }
  // On the liquid's side of saturation the vapour at the saturation pressure ps is extended as a gas:
  // ln f rises by ln(P/ps), scaled by (Pc - P)/(Pc - P + 1), and the volume is the ideal gas's.
  const double ps = H2OPSAT(s.T / waterTc);  // MPa
  const std::optional<PureFluid> saturated = waterEquation(s, 10 * ps, dataFileGRT);
  if (!saturated) return std::nullopt;
  const double d = waterPc - s.P;
  return PureFluid{saturated->lnf + d * std::log(s.P / (10 * ps)) / (d + 1), s.ideal};
}

// ---- The species together

PureFluid nitrogenAmmoniaArgon(const State& s, const Row5000& row) {
  if (s.Pref < highPressure) return {std::log(s.P), s.ideal};
  return {(row.c1 * std::log(s.T) + row.c2 * s.T - row.c3) / s.RT, s.ideal};
}

/// The exp-6 fluid's volume beyond the fits of SO2, H2S and H2, which turn negative there; nothing where
/// the exp-6 fluid has none.
std::optional<PureFluid> withFitVolumeLimit(const State& s, FluidSpecies species, PureFluid fluid) {
  if (!s.beyondFit(fitVolumesUpTo)) return fluid;
  const std::optional<double> VRT = exp6VolumeOverRT(s, species);
  if (!VRT) return std::nullopt;
  fluid.VRT = *VRT;
  return fluid;
}

std::optional<PureFluid> pureFluid(const State& s, FluidSpecies species) {
  switch (species) {
    case H2O: return water(s, GRT[FLMAP[indexOf(H2O)]]);
    case CO2:
      return s.Tref < kerrickJacobsUpTo ? kerrickJacobs(s, kerrickJacobsCO2) : correspondingStates(s, CO2);
    case CH4:
      return s.Tref < kerrickJacobsUpTo ? kerrickJacobs(s, kerrickJacobsCH4) : correspondingStates(s, CH4);
    case CO:
    case O2:
    case S2:
    case COS: return correspondingStates(s, species);
    case H2: return withFitVolumeLimit(s, H2, hydrogen(s));
    case SO2: return withFitVolumeLimit(s, SO2, reducedFit(s, SO2, sulphurDioxide));
    case H2S: return withFitVolumeLimit(s, H2S, hydrogenSulphide(s));
    case N2: return nitrogenAmmoniaArgon(s, nitrogen5000);
    case NH3: return nitrogenAmmoniaArgon(s, ammonia5000);
    case Ar: return nitrogenAmmoniaArgon(s, argon5000);
  }
  return std::nullopt;
}

FluidSpecies speciesAt(int s) { return static_cast<FluidSpecies>(s); }

/// The species of that name, or 0.
int speciesNamed(std::string_view name) {
  for (int s = 1; s <= fluidSpeciesCount; ++s) {
    if (fluidSpeciesNames[s - 1] == name) return s;
  }
  return 0;
}

}  // namespace

double H2OPSAT(double theta) {
  if (theta >= 1) return waterPcMPa;
  // Saul and Wagner, J. Phys. Chem. Ref. Data 16 (1987) 893.
  constexpr double a1 = -7.85823, a2 = 1.83991, a3 = -11.7811, a4 = 22.6705, a5 = -15.9393, a6 = 1.77516;
  const double tau = 1 - theta;
  const double root = std::sqrt(tau);
  const double tau3 = tau * tau * tau;
  const double sum = a1 * tau + a2 * tau * root + a3 * tau3 + a4 * tau3 * root + a5 * tau3 * tau +
                     a6 * tau3 * tau3 * tau * root;
  return waterPcMPa * std::exp(sum / theta);
}

bool FLUIDLP() {
  const State s = currentState();
  bool complete = true;
  for (int i = 1; i <= fluidSpeciesCount; ++i) {
    if (FLMAP[i] == 0) continue;
    const std::optional<PureFluid> fluid = pureFluid(s, speciesAt(i));
    if (!fluid) {
      complete = false;
      continue;
    }
    FLLNF[i] = fluid->lnf;
    // Where a fit's compressibility has turned negative, the ideal gas's volume.
    FLVRT[i] = fluid->VRT > 0 ? fluid->VRT : s.ideal;
  }
  return complete;
}

bool FLUIDSTD(int phase) {
  const PhaseRange& range = PHRANGE[phase];
  FLMAP.fill(0);
  for (const int J : range.all()) PVWORK[J] = 0;
  if (!(CECTRL.P > 0)) return true;
  for (const int J : range.unmarked()) {
    const int s = speciesNamed(SPNAME[J].name());
    if (s > 0) FLMAP[s] = J;
  }
  if (!FLUIDLP()) return false;
  const State s = currentState();
  for (int i = 1; i <= fluidSpeciesCount; ++i) {
    if (FLMAP[i] == 0) continue;
    if (s.withExp6Rise) {
      const std::optional<double> rise = FLUIDHP(speciesAt(i));
      if (!rise) return false;
      FLLNF[i] += *rise;
    }
    PVWORK[FLMAP[i]] = FLVRT[i];
  }
  FLUIDPAIRS();
  return true;
}

}  // namespace phasica
