// Standard Gibbs energies of a real system against the closed form of its coefficients, the volume of
// every volume form against its own P(V), and the interaction parameters of a liquid against a + b T.
#include "models/standard_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "models/exponential_integral.h"
#include "models/interaction_parameters.h"
#include "models/temperature_terms.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

void loadLeadTin() { loadSystem("data/pb-sn.dat"); }

/// G of liquid Pb as the file gives it, J/mol, below 600.61 K and between 600.61 and 1200 K.
double liquidLead(double T) {
  return T <= 600.61 ? -2977.961 + 93.949561 * T - 24.5242231 * T * std::log(T) - 0.00365895 * T * T -
                           2.4395E-07 * T * T * T - 6.019E-19 * std::pow(T, 7)
                     : -5677.958 + 146.176046 * T - 32.4913959 * T * std::log(T) + 0.00154613 * T * T;
}

/// G of methane in c-h-o.dat, J/mol: its terms 1, T, T ln T, T^2, T^3 and 1/T, and two extra terms in
/// T^4 and T^5, below and above 1000 K.
double methane(double T) {
  return T <= 1000 ? -85195.853936676 + 81.4088631072039 * T - 42.8186965816463 * T * std::log(T) +
                         0.056833744971194 * T * T - 6.81513499731915E-05 * T * T * T +
                         3.35866728092272E-08 * std::pow(T, 4) - 6.9298928205078E-12 * std::pow(T, 5)
                   : -83192.039566205 - 69.4894055641033 * T - 13.5986008574993 * T * std::log(T) -
                         0.0419229213727725 * T * T + 4.6688226050759E-06 * T * T * T -
                         3.70659932196514E-10 * std::pow(T, 4) + 1.31169224608342E-14 * std::pow(T, 5);
}

/// G of Fe(s) in gibbs-terms-1236.dat, J/mol, whose four terms are 1, T, T ln T and 1/T.
double ironWithInverseT(double T) {
  return T <= 1811 ? 1225.7 + 124.134 * T - 23.5143 * T * std::log(T) + 77359.0 / T
                   : -25610.470342 + 307.6555154697 * T - 46.0 * T * std::log(T);
}

/// G of Fe(s) in gibbs-terms-1237.dat, J/mol, whose four terms are 1, T, T ln T and P.
double ironWithP(double T, double P) { return 1225.7 + 124.134 * T - 23.5143 * T * std::log(T) + 0.709 * P; }

struct PolynomialCase {
  const char* file;
  int phase;         ///< 0: the constituent's name is the only one of its kind
  const char* name;  ///< of the constituent
  double T;          ///< K
  double P;          ///< bar
  double G;          ///< J/mol, as its file gives it
};

TEST(StandardStates, GibbsEnergyIsTheIntervalPolynomialOfTheFile) {
  // Liquid Pb is the first constituent of the first mixture; each file is taken at two or three
  // temperatures in turn, so that nothing of one temperature stays for the next.
  const PolynomialCase kCases[] = {
      {"data/pb-sn.dat", 2, "Pb", 400.0, 1.0, liquidLead(400.0)},
      {"data/pb-sn.dat", 2, "Pb", 600.61, 1.0, liquidLead(600.61)},
      {"data/pb-sn.dat", 2, "Pb", 900.0, 1.0, liquidLead(900.0)},
      {"data/c-h-o.dat", gasPhase, "CH4", 500.0, 1.0, methane(500.0)},
      {"data/c-h-o.dat", gasPhase, "CH4", 2500.0, 1.0, methane(2500.0)},
      {"tests/data/files/gibbs-terms-1236.dat", 0, "Fe(s)", 1000.0, 1.0, ironWithInverseT(1000.0)},
      {"tests/data/files/gibbs-terms-1236.dat", 0, "Fe(s)", 2500.0, 1.0, ironWithInverseT(2500.0)},
      {"tests/data/files/gibbs-terms-1237.dat", 0, "Fe(s)", 1000.0, 10.0, ironWithP(1000.0, 10.0)},
      {"tests/data/files/gibbs-terms-1237.dat", 0, "Fe(s)", 1500.0, 100.0, ironWithP(1500.0, 100.0)},
  };
  std::string loaded;
  for (const PolynomialCase& row : kCases) {
    SCOPED_TRACE(std::string{row.file} + " " + row.name + " " + std::to_string(row.T));
    if (loaded != row.file) loadSystem(loaded = row.file);
    const Range candidates = row.phase == 0 ? upTo(NSPEC) : PHRANGE[row.phase].inUse();
    const int J = firstOf(candidates, [&](int j) { return SPNAME[j].name() == row.name; });
    ASSERT_GT(J, 0);
    setConditions(row.T, row.P);
    ASSERT_TRUE(STDGIBBS(0, J, J));
    // At 1 bar the ln P of a gas constituent is 0.
    EXPECT_NEAR(GRT[J], row.G / (R * row.T), 1e-12 * std::abs(GRT[J]));
  }
}

TEST(StandardStates, TheReferenceTemperatureChoosesTheInterval) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  CECTRL.T = 600.71;
  CECTRL.P = 1.0;
  TPREF = {600.6, 1.0};  // below the limit 600.61 K: the lower interval also at 600.71 K
  ASSERT_TRUE(STDGIBBS(0, lead, lead));
  const double T = 600.71;
  const double lower = -2977.961 + 93.949561 * T - 24.5242231 * T * std::log(T) - 0.00365895 * T * T -
                       2.4395E-07 * T * T * T - 6.019E-19 * std::pow(T, 7);
  EXPECT_NEAR(GRT[lead], lower / (R * T), 1e-12 * std::abs(GRT[lead]));
}

/// The volume part of G, J/mol, as the volume forms define it: 0.1 V (P - 1) for a constant volume;
/// 0.1 V0 (e^I P - 1) for an extended one without compressibility, I from ln(T/T0) below type code 25
/// and from (T^3 - T0^3)/3 from there on, and nothing once |I| reaches ln 1e75.
struct VolumeCase {
  int type;
  double V0;                ///< cm3/mol
  std::array<double, 4> a;  ///< a1 to a4 of the thermal expansion
  double expected(double T, double P) const {
    const double T0 = 298.15;
    switch ((type - 1) % 3) {
      case 0: return 0;
      case 1: return 0.1 * V0 * (P - 1);
    }
    const double third = type < 25 ? std::log(T / T0) : (T * T * T - T0 * T0 * T0) / 3;
    const double I = a[0] * (T - T0) + a[1] * (T * T - T0 * T0) / 2 + a[2] * third + a[3] * (1 / T0 - 1 / T);
    return std::abs(I) >= std::log(1e75) ? 0 : 0.1 * V0 * (std::exp(I) * P - 1);
  }
};

constexpr VolumeCase kVolumeCases[] = {
    {1, 18.0, {}},                         // no volume
    {2, 18.0, {}},                         // constant volume
    {3, 18.0, {3e-5, 1e-8, 0.02, 2.0}},    // extended, ln(T/T0)
    {24, 18.0, {3e-5, 1e-8, 0.02, 2.0}},   // the last code of the logarithmic form
    {27, 18.0, {3e-5, 1e-8, 2e-11, 2.0}},  // the first of the cubic form
    {51, 18.0, {3e-5, 1e-8, 2e-11, 2.0}},  // cubic as well
    {3, 18.0, {0.5, 0.0, 0.0, 0.0}},       // e^I out of range: no volume term
    {3, 0.0, {3e-5, 1e-8, 0.02, 2.0}},     // V0 = 0: no volume term
};

TEST(StandardStates, VolumeTermFollowsTheVolumeFormOfTheTypeCode) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  const double T = 900.0;
  const double P = 50.0;
  for (const VolumeCase& c : kVolumeCases) {
    SCOPED_TRACE(c.type);
    SPECDAT[lead].type = {c.type};
    VOL0[lead] = c.V0;
    VOLX[lead] = {};
    for (int i = 1; i <= 4; ++i) VOLX[lead][i] = c.a[i - 1];
    setConditions(T, P);
    ASSERT_TRUE(STDGIBBS(0, lead, lead));
    EXPECT_NEAR(GRT[lead], (liquidLead(T) + c.expected(T, P)) / (R * T), 1e-12 * std::abs(GRT[lead]));
  }
}

/// A compressible extended volume: V0 e^I at zero pressure, compressed by P(V) of the third-order
/// Birch-Murnaghan form below type code 49 and of the Vinet form from there on, with
/// K0 = 1e6/(a5 + a6 T + a7 T^2 + a8 T^3) bar and K' = a9 + a10 (T - T0) ln(T/T0).
struct CompressibleCase {
  int type;
  std::array<double, 10> a;
  bool vinet() const { return type >= 49; }

  /// P(V), bar, in the textbook forms: Birch-Murnaghan with x = (Vz/V)^(1/3),
  /// 1.5 K0 (x^7 - x^5) (1 + 0.75 (K' - 4) (x^2 - 1)); Vinet with y = (V/Vz)^(1/3),
  /// 3 K0 (1 - y) exp(1.5 (K' - 1) (1 - y))/y^2.
  double pressure(double V, double Vz, double K0, double Kp) const {
    if (vinet()) {
      const double y = std::cbrt(V / Vz);
      return 3 * K0 * (1 - y) * std::exp(1.5 * (Kp - 1) * (1 - y)) / (y * y);
    }
    const double x = std::cbrt(Vz / V);
    return 1.5 * K0 * (std::pow(x, 7) - std::pow(x, 5)) * (1 + 0.75 * (Kp - 4) * (x * x - 1));
  }

  /// The volume at T and P, cm3/mol, by bisection of P(V) = P below the zero-pressure volume.
  double volume(double V0, double T, double P) const {
    const double T0 = 298.15;
    const double third = type < 25 ? std::log(T / T0) : (T * T * T - T0 * T0 * T0) / 3;
    const double I = a[0] * (T - T0) + a[1] * (T * T - T0 * T0) / 2 + a[2] * third + a[3] * (1 / T0 - 1 / T);
    const double Vz = V0 * std::exp(I);
    const double K0 = 1e6 / (a[4] + a[5] * T + a[6] * T * T + a[7] * T * T * T);
    const double Kp = a[8] + a[9] * (T - T0) * std::log(T / T0);
    double low = 0.3 * Vz;
    double high = Vz;
    for (int pass = 0; pass < 200; ++pass) {
      const double middle = 0.5 * (low + high);
      (pressure(middle, Vz, K0, Kp) > P ? low : high) = middle;
    }
    return 0.5 * (low + high);
  }
};

constexpr CompressibleCase kCompressibleCases[] = {
    {3, {3e-5, 1e-8, 0.02, 2.0, 5.0, 1e-3, 0, 0, 4.0, 0}},        // Birch-Murnaghan, second order
    {24, {3e-5, 1e-8, 0.02, 2.0, 4.0, 0, 1e-6, 0, 6.0, 1e-3}},    // K' rising with T
    {27, {3e-5, 1e-8, 2e-11, 2.0, 3.0, 0, 0, 2e-9, 3.0, 0}},      // cubic expansion, K' below 4
    {51, {3e-5, 1e-8, 2e-11, 2.0, 5.0, 1e-3, 0, 0, 4.5, 0}},      // Vinet
    {72, {3e-5, 1e-8, 2e-11, 2.0, 4.0, 0, 1e-6, 0, 6.0, -1e-3}},  // Vinet, K' falling with T
    {51, {3e-5, 1e-8, 2e-11, 2.0, 5.0, 0, 0, 0, 1.0, 0}},         // Vinet at K' = 1
};

/// G/RT of the lead constituent at T and P with a compressible extended volume.
double compressedGibbsEnergy(int lead, const CompressibleCase& c, double V0, double T, double P) {
  SPECDAT[lead].type = {c.type};
  VOL0[lead] = V0;
  for (int i = 1; i <= 10; ++i) VOLX[lead][i] = c.a[i - 1];
  setConditions(T, P);
  EXPECT_TRUE(STDGIBBS(0, lead, lead));
  return GRT[lead];
}

TEST(StandardStates, PressureSlopeOfACompressibleVolumeIsTheVolumeOfItsEquationOfState) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  const double V0 = 18.0;
  const double h = 1.0;  // bar
  for (const CompressibleCase& c : kCompressibleCases) {
    for (const double T : {298.15, 900.0}) {
      for (const double P : {1.0, 5e3, 6e4}) {
        SCOPED_TRACE(testing::Message() << c.type << " K' " << c.a[8] << " T " << T << " P " << P);
        const double slope =
            (compressedGibbsEnergy(lead, c, V0, T, P + h) - compressedGibbsEnergy(lead, c, V0, T, P - h)) /
            (2 * h);
        const double expected = c.volume(V0, T, P);
        EXPECT_NEAR(slope * R * T / 0.1, expected, 1e-8 * expected);
      }
    }
  }
}

TEST(StandardStates, CompressibleVolumeEndsWhenItsSolutionFails) {
  // A compressibility that rounds K0 = 1e6/kappa to infinity makes the volume NaN; its free energy
  // must still end, as a NaN.
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  for (const int type : {3, 51}) {
    SCOPED_TRACE(type);
    const double G =
        compressedGibbsEnergy(lead, {type, {3e-5, 0, 0, 0, 1e-320, 0, 0, 0, 4.0, 0}}, 18.0, 900, 6e4);
    EXPECT_FALSE(std::isfinite(G));
  }
}

TEST(StandardStates, VinetAtKPrimeOneIsTheLimitOfItsNeighbours) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  const double T = 900.0;
  const double P = 6e4;
  const auto withKp = [&](double Kp) {
    return compressedGibbsEnergy(lead, {51, {3e-5, 1e-8, 2e-11, 2.0, 5.0, 0, 0, 0, Kp, 0}}, 18.0, T, P);
  };
  const double atOne = withKp(1.0);
  ASSERT_TRUE(std::isfinite(atOne));
  EXPECT_NEAR(atOne, 0.5 * (withKp(1 - 1e-6) + withKp(1 + 1e-6)), 1e-11 * std::abs(atOne));
}

// ---- Brosh's equation of state and the exponential-integral form, on the file of every type code

void loadTypeCodes() { loadSystem("tests/data/files/type-codes.dat"); }

int constituentNamed(std::string_view name) {
  for (const int J : constituents()) {
    if (SPNAME[J].name() == name) return J;
  }
  ADD_FAILURE() << "no constituent " << name;
  return 1;
}

double gibbsEnergy(int J, double T, double P) {
  setConditions(T, P);
  EXPECT_TRUE(STDGIBBS(0, J, J));
  return GRT[J];
}

/// The volume, cm3/mol, as RT/0.1 times the pressure slope of G/RT: a five-point difference with
/// h = P/100, whose error is of order (h/K)^4 and the rounding of G over h.
double volumeFromSlope(int J, double T, double P) {
  const double h = 0.01 * P;
  const auto G = [&](double p) { return gibbsEnergy(J, T, p); };
  const double slope = (G(P - 2 * h) - 8 * G(P - h) + 8 * G(P + h) - G(P + 2 * h)) / (12 * h);
  return slope * R * T / 0.1;
}

/// Brosh's pressure integral alone: V = V0 sum_n w_n s_n^-3, n = 2 to 5, with the compression
/// s_n = 1 + (n - 1) lambda ((1 + n p/((n - 1) lambda))^(1/n) - 1), p = P/(30000 a1), lambda = 1/(3 a2 - 1),
/// and w_n = 2, 8, 18 and 512 times the stored weights (the integrals of the data are those multiples).
double broshVolume(int J, double P) {
  const Array<double, 10>& a = VOLX[J];
  const double lambda = 1 / (3 * a[2] - 1);
  const double p = P / (30000 * a[1]);
  constexpr std::array<double, 4> multiple{2, 8, 18, 512};
  double sum = 0;
  for (int n = 2; n <= 5; ++n) {
    const double c = (n - 1) * lambda;
    const double s = 1 + c * (std::pow(1 + n * p / c, 1.0 / n) - 1);
    sum += multiple[n - 2] * EOSDAT[J].weights[n - 1] / (s * s * s);
  }
  return VOL0[J] * sum;
}

/// The exponential-integral form, type codes from 121: the bulk modulus K = e^((Vz - V)/C)/Q about
/// the zero-pressure volume Vz = V0 exp(a1 + a2 T + a3 T^2 + a4 T^3), with Q = a5 + ... + a8 T^3 (1/bar)
/// and C = 1e6 (a9 + a10 T) cm3, so P(V) = 1 + (1/Q) integral from V to Vz of e^((Vz - v)/C)/v dv. The
/// integral by Simpson's rule, and V by bisection.
double exponentialIntegralVolume(int J, double T, double P) {
  const Array<double, 10>& a = VOLX[J];
  const double Vz = VOL0[J] * std::exp(a[1] + a[2] * T + a[3] * T * T + a[4] * T * T * T);
  const double Q = a[5] + a[6] * T + a[7] * T * T + a[8] * T * T * T;
  const double C = 1e6 * (a[9] + a[10] * T);
  const auto pressure = [&](double V) {
    constexpr int intervals = 2000;
    const double width = (Vz - V) / intervals;
    const auto f = [&](double v) { return std::exp((Vz - v) / C) / v; };
    double sum = f(V) + f(Vz);
    for (int i = 1; i < intervals; ++i) sum += (i % 2 == 1 ? 4 : 2) * f(V + i * width);
    return 1 + sum * width / 3 / Q;
  };
  double low = 0.05 * Vz;
  double high = 1.5 * Vz;
  for (int pass = 0; pass < 200; ++pass) {
    const double middle = 0.5 * (low + high);
    (pressure(middle) > P ? low : high) = middle;
  }
  return 0.5 * (low + high);
}

/// The volume of constituent J at T and P as its volume form defines it, found without the library's
/// solutions.
double expectedVolume(int J, double T, double P) {
  const TypeCode type = SPECDAT[J].type;
  switch (type.volumeClass()) {
    case VolumeClass::none: return 0;
    case VolumeClass::constant: return VOL0[J];
    case VolumeClass::extended: break;
  }
  if (type.ITYPE >= 121) return exponentialIntegralVolume(J, T, P);
  if (type.brosh()) return broshVolume(J, P);
  CompressibleCase form{type.ITYPE, {}};
  for (int i = 1; i <= 10; ++i) form.a[static_cast<std::size_t>(i - 1)] = VOLX[J][i];
  return form.volume(VOL0[J], T, P);
}

TEST(StandardStates, EveryTypeCodeHasTheVolumeOfItsForm) {
  loadTypeCodes();
  // The thermal parts of Brosh's forms are switched off (a9 = 0, and a7 = -1 for form A), so that the
  // volume is that of the pressure integral, whose weights the read has fitted.
  for (const int J : constituents()) {
    if (!SPECDAT[J].type.brosh()) continue;
    VOLX[J][9] = 0;
    if (SPECDAT[J].type.ITYPE <= 96) VOLX[J][7] = -1;
  }
  for (const int J : constituents()) {
    for (const double T : {298.15, 1000.0}) {
      for (const double P : {3e4, 3e5}) {
        SCOPED_TRACE(testing::Message()
                     << SPNAME[J].name() << " (" << SPECDAT[J].type.ITYPE << ") T " << T << " P " << P);
        const double expected = expectedVolume(J, T, P);
        EXPECT_NEAR(volumeFromSlope(J, T, P), expected, 1e-7 * std::abs(expected) + 1e-12);
      }
    }
  }
}

/// Thomas-Fermi-like volume of an atom of atomic number Z at 2.94e9 bar (first) and 3.234e9 bar, cm3/mol.
double atomicVolume(int Z, bool first) {
  const double l = std::log(Z);
  return first ? 0.02713 * std::exp(l * (0.97626 - 0.057848 * l))
               : 0.025692 * std::exp(l * (0.97914 - 0.057741 * l));
}

TEST(StandardStates, EquationOfStateReachesV0AtZeroAndTheAtomicVolumesAtExtremePressure) {
  loadTypeCodes();
  constexpr int Mg = 12, Si = 14, O = 8;
  for (const std::string_view name : {"MgSiO3(en)", "MgSiO3(pv)"}) {
    SCOPED_TRACE(name);
    const int J = constituentNamed(name);
    VOLX[J][9] = 0;
    VOLX[J][7] = -1;
    const Array<double, 4>& w = EOSDAT[J].weights;
    EXPECT_NEAR(2 * w[1] + 8 * w[2] + 18 * w[3] + 512 * w[4], 1.0, 1e-12);  // V(0) = V0
    const double T = 298.15;
    for (const bool first : {true, false}) {
      const double P = (first ? 98000.0 : 107800.0) * 30000;
      const double atoms = atomicVolume(Mg, first) + atomicVolume(Si, first) + 3 * atomicVolume(O, first);
      EXPECT_NEAR(volumeFromSlope(J, T, P), atoms, 1e-7 * atoms);
    }
  }
}

TEST(StandardStates, FormATakesTheHeatCapacityEnthalpyAndEntropyOfItsPolynomialAt298K) {
  // MgSiO3(en): G = a + b T + c T ln T + d T^2 + f/T, J/mol, so Cp = -c - 2 d T - 2 f/T^2,
  // H = a - c T - d T^2 + 2 f/T and S = -b - c (1 + ln T) - 2 d T + f/T^2. The read prepared them at
  // 1 bar, where the fading of the non-Einstein heat capacity, X (1 - W) with X ~ -10 and
  // 1 - W ~ 6 p/2 = 3/K ~ 3e-6, adds some 3e-5 to G/RT, H/R/T and S/R, and less to Cp/R.
  loadTypeCodes();
  const BroshData& data = EOSDAT[constituentNamed("MgSiO3(en)")];
  const double a = -1585921.11311, b = 642.2395482, c = -102.7, d = -0.0099, f = 1315000.0;
  const double T = 298.15;
  const double Cp = -c - 2 * d * T - 2 * f / (T * T);
  const double H = a - c * T - d * T * T + 2 * f / T;
  const double S = -b - c * (1 + std::log(T)) - 2 * d * T + f / (T * T);
  EXPECT_NEAR(data.heatCapacity, Cp / R, 1e-4);
  EXPECT_NEAR(data.enthalpy, H / R, 1e-4 * T);
  EXPECT_NEAR(data.entropy, S / R, 1e-4);
}

TEST(StandardStates, FormAAddsNothingAtZeroPressure) {
  // The pressure integral is 0 at P = 0, the Einstein temperature is theta0 and the factor W is 1.
  loadTypeCodes();
  const int J = constituentNamed("MgSiO3(en)");
  for (const double T : {250.0, 1000.0}) {  // either side of 298.15 K, where the thermal part changes form
    SCOPED_TRACE(T);
    const double withVolume = gibbsEnergy(J, T, 0);
    VOL0[J] = 0;
    const double without = gibbsEnergy(J, T, 0);
    VOL0[J] = 31.33;
    EXPECT_NEAR(withVolume, without, 1e-12 * std::abs(without));
  }
}

/// The thermal part of Brosh's form A over RT, as its equations are first written: the Einstein
/// temperature at pressure, and the heat capacity X that the Einstein term leaves out, faded by W.
/// `g` is G/RT of the polynomial at T; the reference temperature is T.
double formAThermalPart(const Array<double, 10>& a, const BroshData& data, double g, double T, double P) {
  const double T0 = 298.15;
  const double p = P / (30000 * a[1]);
  const double u0 = a[3] / T0, u = a[3] / T;
  const double b = (a[5] + 1) / 3, gPlus = a[7] + 1, q = 6 * p, w = 1.5 * a[6];
  const double z = 0.5 / (w - 0.5);
  const double y = 1 / (z * std::sqrt(b * q / z + 1) + 1 - z);
  const double wP = (y * w - y - 2 * w + 1) * y + w;
  const double uP = u * std::exp(wP * a[4] / b);
  const double L0 = std::log(1 - std::exp(-u));
  const double Th = 3 * a[9] * (std::log(1 - std::exp(-uP)) - L0);
  const double e0 = std::exp(-u0), D = 1 / (1 - e0), Y1 = u0 * D, Y2 = Y1 * e0;
  double X = data.heatCapacity - 3 * a[9] * Y1 * Y2;
  if (T > T0) {
    const double F = std::log(D) + Y2 - D * e0 * u + L0;
    const double H = data.entropy - data.enthalpy / T + g;
    X = 3 * a[9] * F - (149.075 / T) * X + X - H;
  } else {
    X = 0.5 * T * X / T0;
  }
  const double m = std::abs(a[8]), r = std::sqrt(gPlus * m * q + 1);
  const double W = std::exp((1 - r) / m) * (m + r) / (m + 1);
  return Th + X * (1 - W);
}

/// The thermal part of Brosh's form B over RT, as first written: an Einstein term at
/// theta0 exp(a4 (1 - c^3)) and the work of its thermal pressure.
double formBThermalPart(const Array<double, 10>& a, double V0, double T, double P) {
  const double K = 30000 * a[1];
  const double p = P / K;
  const double h = 3 * a[5] - 1;
  const double c = h / (std::sqrt(2 * h * p + 1) + h - 1);
  const double Th = 3 * a[9] * std::log(1 - std::exp(-a[3] * std::exp(a[4] * (1 - c * c * c)) / T));
  const double f = 0.1 * V0 / (R * T) * K / a[6];
  const double j = 3 * a[9] * a[4] / f;
  const double cP = h / (std::sqrt(std::abs((p - j) * 2 * h + 1)) + h - 1);
  const double h2 = 0.5 * h - 0.5;
  const double beta = (cP * h2 - h) * cP - (c * h2 - h) * c;
  return (j * c * c * c + beta) * f + Th;
}

TEST(StandardStates, EquationOfStateThermalPartsAreThoseOfTheirEquations) {
  // What the thermal part adds: G/RT less that with it switched off (a9 = 0, and a7 = -1 for form A),
  // which leaves the pressure integral; at T on either side of 298.15 K, where form A changes.
  struct Case {
    std::string_view name;
    int parameter;  ///< one changed from the file's value, 0 for none
    double value;
  };
  constexpr Case kCases[] = {
      {"MgSiO3(en)", 0, 0},
      {"MgSiO3(en)", 6, 0.2},  // w = 0.3 < 1/2
      {"MgSiO3(pv)", 0, 0},
      {"MgSiO3(pv)", 6, 100.0},  // (p - j) 2h + 1 < 0
  };
  loadTypeCodes();
  for (const auto& [name, parameter, value] : kCases) {
    const int J = constituentNamed(name);
    const Array<double, 10> file = VOLX[J];
    if (parameter > 0) VOLX[J][parameter] = value;
    const Array<double, 10> a = VOLX[J];
    const double V0 = VOL0[J];
    const bool formA = SPECDAT[J].type.ITYPE <= 96;
    for (const double T : {250.0, 1000.0}) {
      for (const double P : {1e4, 2e5}) {
        SCOPED_TRACE(testing::Message()
                     << name << " a" << parameter << " = " << value << ", T " << T << ", P " << P);
        const double G = gibbsEnergy(J, T, P);
        VOLX[J][9] = 0;
        if (formA) VOLX[J][7] = -1;
        const double withoutThermalPart = gibbsEnergy(J, T, P);
        VOLX[J] = a;
        VOL0[J] = 0;
        const double polynomial = gibbsEnergy(J, T, P);
        VOL0[J] = V0;
        const double expected =
            formA ? formAThermalPart(a, EOSDAT[J], polynomial, T, P) : formBThermalPart(a, V0, T, P);
        EXPECT_NEAR(G - withoutThermalPart, expected, 1e-12 * std::abs(G));
      }
    }
    VOLX[J] = file;
  }
}

TEST(StandardStates, EquationOfStateAtASingularParameterIsTheLimitOfItsNeighbours) {
  // Form A at a8 = 0, a6 = 1/3 (w = 1/2) and a5 = -1 (b = 0), form B at a5 = 1/3 (h = 0): each divides
  // by 0 as first written. Linear extrapolation from v + d and v + 2d is exact to order d^2.
  struct Case {
    std::string_view name;
    int parameter;
    double value;
  };
  constexpr Case kCases[] = {{"MgSiO3(en)", 8, 0.0},
                             {"MgSiO3(en)", 6, 1.0 / 3},
                             {"MgSiO3(en)", 5, -1.0},
                             {"MgSiO3(pv)", 5, 1.0 / 3}};
  loadTypeCodes();
  for (const auto& [name, parameter, value] : kCases) {
    SCOPED_TRACE(testing::Message() << name << " a" << parameter << " = " << value);
    const int J = constituentNamed(name);
    const double d = 1e-6;
    const auto G = [&, parameter = parameter](double v) {
      VOLX[J][parameter] = v;
      return gibbsEnergy(J, 1000, 1e5);
    };
    const double atValue = G(value);
    ASSERT_TRUE(std::isfinite(atValue));
    EXPECT_NEAR(atValue, 2 * G(value + d) - G(value + 2 * d), 1e-10 * std::abs(atValue));
  }
}

TEST(StandardStates, ExponentialIntegralFormWithoutAPositiveScaleKeepsItsVolume) {
  // E1(x0) is real only for x0 = V0 e^I / C > 0. With C = 0, as the form says, and with C < 0, for which
  // it says nothing, V stays V0 e^I.
  loadTypeCodes();
  const int J = constituentNamed("Mg2SiO4(rw)");
  const double T = 1000;
  const Array<double, 10>& a = VOLX[J];
  const double V = VOL0[J] * std::exp(a[1] + a[2] * T + a[3] * T * T + a[4] * T * T * T);
  for (const double a9 : {0.0, -3.965e-5}) {
    SCOPED_TRACE(a9);
    VOLX[J][9] = a9;
    EXPECT_NEAR(volumeFromSlope(J, T, 3e4), V, 1e-9 * V);
  }
}

TEST(StandardStates, ExponentialIntegralMatchesItsTable) {
  // E1(x), Abramowitz and Stegun, Table 5.1, to 17 digits; the slope against a central difference.
  constexpr std::pair<double, double> kValues[] = {
      {0.001, 6.331539364136149332},    {0.5, 0.55977359477616081175},   {1.0, 0.21938393439552027368},
      {2.0, 0.048900510708061119567},   {5.0, 0.0011482955912753257973}, {10.0, 4.1569689296853242774e-6},
      {50.0, 3.7832640295504590187e-24}};
  for (const auto& [x, E1] : kValues) {
    SCOPED_TRACE(x);
    const ExponentialIntegral at = E1INTEG(x);
    EXPECT_NEAR(at.E1, E1, 1e-14 * E1);  // convergence to 1e-15, and the rounding of some 50 passes
    EXPECT_EQ(TPTERMS.E1, at.E1);
    const double h = 1e-5 * std::min(x, 1.0);
    const double slope = (E1INTEG(x + h).E1 - E1INTEG(x - h).E1) / (2 * h);
    EXPECT_NEAR(at.slope, slope, 1e-8 * std::abs(slope));
  }
}

TEST(StandardStates, ExponentialIntegralEndsForEveryArgument) {
  // Neither expansion converges for NaN: the pass bound ends them.
  EXPECT_TRUE(std::isnan(E1INTEG(std::numeric_limits<double>::quiet_NaN()).E1));
  EXPECT_TRUE(std::isfinite(E1INTEG(1e-300).E1));
  EXPECT_EQ(E1INTEG(800).E1, 0);
}

TEST(StandardStates, ExtraTermWithExponentZeroOr99IsTheLogarithm) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  const double T = 400.0;
  Interval& lower = INTERVALS[SPECDAT[lead].intervals.first];
  ASSERT_EQ(lower.GTERMS.size(), 1);  // -6.019E-19 T^7
  for (const double exponent : {0.0, 99.0}) {
    SCOPED_TRACE(exponent);
    lower.GTERMS[1].GEXPO = exponent;
    setConditions(T, 1.0);
    ASSERT_TRUE(STDGIBBS(0, lead, lead));
    const double expected = liquidLead(T) + 6.019E-19 * std::pow(T, 7) - 6.019E-19 * std::log(T);
    EXPECT_NEAR(GRT[lead], expected / (R * T), 1e-12 * std::abs(GRT[lead]));
  }
}

TEST(StandardStates, GasConstituentsTakeLnPAndNoneAtPressuresOfZeroOrLess) {
  // pressure, bar, and the term that it adds to G/RT of every gas constituent
  constexpr std::pair<double, double> kPressures[] = {
      {10.0, 2.302585092994046}, {1e-3, -6.907755278982137}, {0.0, 0.0}, {-5.0, 0.0}};
  loadSystem("data/c-h-o.dat");
  const double T = 1500.0;
  const Range gas = PHRANGE[gasPhase].inUse();
  ASSERT_GT(gas.size(), 1);
  setConditions(T, 1.0);
  ASSERT_TRUE(STDGIBBS(0, 1, NSPEC));
  std::vector<double> atOneBar;
  for (const int J : gas) atOneBar.push_back(GRT[J]);
  for (const auto& [P, lnP] : kPressures) {
    SCOPED_TRACE(P);
    setConditions(T, P);
    ASSERT_TRUE(STDGIBBS(0, 1, NSPEC));
    for (const int J : gas) EXPECT_NEAR(GRT[J] - atOneBar[J - gas.first], lnP, 1e-9);
  }
}

}  // namespace
}  // namespace phasica::test
