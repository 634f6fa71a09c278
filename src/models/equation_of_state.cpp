// Brosh's equation of state: the pressure integral of the four Murnaghan-like terms, the thermal
// forms A and B, and the preparation of the weights and reference values that they read.
#include "models/equation_of_state.h"

#include <cmath>

#include "base/elimination.h"
#include "data/derived_data.h"
#include "models/property_driver.h"
#include "models/temperature_terms.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/system.h"
#include "records/upcalls.h"

namespace phasica {
namespace {

constexpr double T0 = 298.15;  ///< K, the reference of the thermal parts

/// The compression s_n = 1 + (n - 1) lambda ((1 + n p/((n - 1) lambda))^(1/n) - 1) of term n at the
/// reduced pressure p = P/K; V/V0 of that term is s_n^-3.
double compression(int n, double lambda, double p) {
  const double a = (n - 1) * lambda;
  return 1 + a * (std::pow(1 + n * p / a, 1.0 / n) - 1);
}

/// The pressure integral over V0 K: sum_n w_n I_n, where I_n is a multiple (2, 8, 18 and 512 for
/// n = 2 to 5) of the integral of s_n^-3 dp from 0 to p, with k = 3 K'.
double pressureIntegral(const Array<double, 4>& w, double k, double p) {
  const double lambda = 1 / (k - 1);
  const double k2 = k * k;
  const double k3 = k2 * k;
  const double k4 = k2 * k2;

  const double s2 = compression(2, lambda, p);
  const double I2 = (k - 2) / (s2 * s2) - 2 * (k - 1) / s2 - (k - 2) + 2 * (k - 1);

  const double s3 = compression(3, lambda, p);
  const double c1 = -(k - 3) * (k - 3);
  const double c2 = 4 * (k2 - 4 * k + 3);
  const double c3 = -2 * (k - 1) * (k - 1);
  const double I3 = c1 / (s3 * s3) + c2 / s3 - c3 * std::log(s3) - c1 - c2;

  const double s4 = compression(4, lambda, p);
  const double d1 = (k - 4) * (k - 4) * (k - 4) / 3;
  const double d2 = -2 * (k3 - 9 * k2 + 24 * k - 16);
  const double d3 = 2 * (k3 - 6 * k2 + 9 * k - 4);
  const double d4 = 2 * (k - 1) * (k - 1) * (k - 1) / 3;
  const double I4 = d1 / (s4 * s4) + d2 / s4 - d3 * std::log(s4) + d4 * s4 - d1 - d2 - d4;

  const double s5 = compression(5, lambda, p);
  const double e1 = -(k - 5) * (k - 5) * (k - 5) * (k - 5);
  const double e2 = 8 * (k4 - 16 * k3 + 90 * k2 - 200 * k + 125);
  const double e3 = -12 * (k4 - 12 * k3 + 46 * k2 - 60 * k + 25);
  const double e4 = -8 * (k4 - 8 * k3 + 18 * k2 - 16 * k + 5);
  const double e5 = (k - 1) * (k - 1) * (k - 1) * (k - 1);
  const double I5 = e1 / (s5 * s5) + e2 / s5 - e3 * std::log(s5) + e4 * s5 + e5 * s5 * s5 - e1 - e2 - e4 - e5;

  return w[1] * I2 + w[2] * I3 + w[3] * I4 + w[4] * I5;
}

/// ln(1 - e^-u), the Einstein free energy over RT of one oscillator (a third of an atom's), u = theta/T.
double einstein(double u) { return std::log(1 - std::exp(-u)); }

/// Thermal form A. The Einstein temperature follows the pressure as theta = theta0 exp(a4 w'/b), with
/// b = (a5 + 1)/3, w = 1.5 a6 and, from q = 6p, e = bq/(sqrt(1 + bq (2w - 1)) + 1 + bq) and
/// w' = e (1 - (1 - w) e): the same as w' = (y w - y - 2w + 1) y + w with y = 1 - e, written so that
/// neither b = 0 nor w = 1/2 divides by 0. The heat capacity that the Einstein term leaves out, taken
/// as X T/298.15 below 298.15 K, with X = Cp/R - 3 a9 E(u0) at 298.15 K and E(u) = u^2 e^u/(e^u - 1)^2,
/// and above as the data's own less the Einstein term's, is removed with pressure: G/RT gains 1 - W
/// times the Gibbs energy over RT whose heat capacity is minus that one.
double thermalFormA(const Array<double, 10>& a, const BroshData& data, double gibbsEnergy, double p) {
  const double T = CECTRL.T;
  const double u0 = a[3] / T0;
  const double u = a[3] / T;
  const double b = (a[5] + 1) / 3;
  const double g = a[7] + 1;
  const double q = 6 * p;
  const double w = 1.5 * a[6];
  const double bq = b * q;
  const double eOverB = q / (std::sqrt(1 + bq * (2 * w - 1)) + 1 + bq);
  const double e = b * eOverB;
  const double uP = u * std::exp(a[4] * eOverB * (1 - (1 - w) * e));
  const double L0 = einstein(u);
  const double thermal = 3 * a[9] * (einstein(uP) - L0);

  const double e0 = std::exp(-u0);
  const double D = 1 / (1 - e0);
  const double Y1 = u0 * D;
  const double Y2 = Y1 * e0;
  double X = data.heatCapacity - 3 * a[9] * Y1 * Y2;
  if (TPREF.T > T0) {
    const double F = std::log(D) + Y2 - D * e0 * u + L0;
    const double H = data.entropy - data.enthalpy / T + gibbsEnergy;
    X = 3 * a[9] * F - (0.5 * T0 / T) * X + X - H;
  } else {
    X = 0.5 * T * X / T0;
  }
  // W = exp((1 - r)/m) (m + r)/(m + 1), r = sqrt(g m q + 1), with (1 - r)/m = -g q/(1 + r): its limit
  // e^(-g q/2) at m = 0 needs no division by m.
  const double m = std::abs(a[8]);
  const double r = std::sqrt(g * m * q + 1);
  const double W = std::exp(-g * q / (1 + r)) * (m + r) / (m + 1);
  return thermal + X * (1 - W);
}

/// c = h/(sqrt(2 h p + 1) + h - 1) = 1/(1 + 2p/(sqrt(2 h p + 1) + 1)), which is finite at h = 0.
double formBCompression(double h, double p) { return 1 / (1 + 2 * p / (std::sqrt(2 * h * p + 1) + 1)); }

/// Thermal form B: an Einstein term whose temperature is theta0 exp(a4 (1 - c^3)), and the work of its
/// thermal pressure, with h = 3 a5 - 1.
double thermalFormB(const Array<double, 10>& a, double VzeroK, double p) {
  const double T = CECTRL.T;
  const double h = 3 * a[5] - 1;
  const double c = formBCompression(h, p);
  const double c3 = c * c * c;
  const double thermal = 3 * a[9] * std::log(1 - std::exp(-a[3] * std::exp(a[4] * (1 - c3)) / T));
  const double f = VzeroK / a[6];
  const double j = 3 * a[9] * a[4] / f;
  const double v = (p - j) * 2 * h + 1;
  const double cShifted = v >= 0 ? formBCompression(h, p - j) : h / (std::sqrt(-v) + h - 1);
  const double h2 = 0.5 * h - 0.5;
  const double beta = (cShifted * h2 - h) * cShifted - (c * h2 - h) * c;
  return (j * c3 + beta) * f + thermal;
}

// ---- The data that the equation of state reads

/// The reduced pressures p = P/K at which the fitted volume is that of the constituent's atoms: 98000
/// and 107800 over a1, that is 2.94e9 and 3.234e9 bar.
constexpr double firstAnchor = 98000;
constexpr double secondAnchor = 107800;

/// The volume of an atom of each component at the two anchor pressures, cm3/mol: a fit in ln Z of the
/// atomic number; none for a component that is no element.
struct AtomicVolumes {
  PerComponent<double> first;
  PerComponent<double> second;
};

AtomicVolumes atomicVolumes() {
  AtomicVolumes volumes{};
  for (const int c : components()) {
    const int Z = ATOMNUM(SPNAME[nameOfComponent(c)].name());
    if (Z > 100) continue;
    const double l = std::log(Z);
    volumes.first[c] = 0.02713 * std::exp(l * (0.97626 - 0.057848 * l));
    volumes.second[c] = 0.025692 * std::exp(l * (0.97914 - 0.057741 * l));
  }
  return volumes;
}

/// The weights w_n of V = V0 sum_n w_n s_n^-3 that give V0 at P = 0, the atoms' volumes at the two
/// anchors, and sum_n 12 (n - 2)/(n - 1) w_n = 8; stored over the multiples 2, 8, 18 and 512 that
/// relate the pressure integrals to them.
Array<double, 4> fittedWeights(int J, const AtomicVolumes& atoms) {
  const Array<double, 10>& a = VOLX[J];
  const double lambda = 1 / (3 * a[2] - 1);
  LinearSystem<4> system{};
  for (const int j : upTo(4)) {
    const int n = j + 1;
    const double s1 = compression(n, lambda, firstAnchor / a[1]);
    const double s2 = compression(n, lambda, secondAnchor / a[1]);
    system.A[1][j] = VOL0[J] / (s1 * s1 * s1);
    system.A[2][j] = VOL0[J] / (s2 * s2 * s2);
    system.A[3][j] = 1;
  }
  system.A[4] = {0, 6, 8, 9};
  for (const int c : components()) {
    if (atoms.first[c] <= 0 || STOICHD[J][c] == 0) continue;
    system.b[1] += atoms.first[c] * STOICHD[J][c];
    system.b[2] += atoms.second[c] * STOICHD[J][c];
  }
  system.b[3] = 1;
  system.b[4] = 8;
  const Array<double, 4> w = GAUSSOLV(system, 1, 4, 4).x;
  return {w[1] / 2, w[2] / 8, w[3] / 18, w[4] / 512};
}

}  // namespace

void EOSPREP() {
  const double T = CECTRL.T;
  const double P = CECTRL.P;
  const double RT = CECTRL.RT;
  CECTRL.T = T0;
  CECTRL.P = 1;
  CECTRL.RT = gasConstant * T0;
  TPREF = {.T = T0, .P = 1};
  const AtomicVolumes atoms = atomicVolumes();
  for (const int p : phaseGroups()) {
    for (const int J : PHRANGE[p].inUse()) {
      if (!SPECDAT[J].type.brosh()) continue;
      // From the data alone: the evaluation at 1 bar must not see the weights of an earlier fit.
      EOSDAT[J] = {};
      if (SPECDAT[J].type.ITYPE <= 96) {
        // A standard state without a value at 1 bar leaves its part out of these values.
        static_cast<void>(PROPDRV(PropertyMode::withoutVolume, J, J, PhaseEvaluation::standardStates));
        EOSDAT[J].heatCapacity = T0 * PROPVEC[J].Cp;
        EOSDAT[J].enthalpy = T0 * PROPVEC[J].H;
        EOSDAT[J].entropy = T0 * PROPVEC[J].S;
      }
      EOSDAT[J].weights = fittedWeights(J, atoms);
    }
  }
  CECTRL.T = T;
  CECTRL.P = P;
  CECTRL.RT = RT;
}

double broshGibbsEnergy(int J, double gibbsEnergy) {
  const Array<double, 10>& a = VOLX[J];
  const double Vzero = TPTERMS.byCode[0] * VOL0[J];  // 0.1 V0/RT
  const double K = 30000 * a[1];                     // bar; the bulk modulus is K/3 = a1 GPa
  const double k = 3 * a[2];                         // K' = a2
  const double p = CECTRL.P / K;
  const double work = Vzero * K * pressureIntegral(EOSDAT[J].weights, k, p);
  const bool formA = SPECDAT[J].type.ITYPE <= 96;
  return work + (formA ? thermalFormA(a, EOSDAT[J], gibbsEnergy, p) : thermalFormB(a, Vzero * K, p));
}

}  // namespace phasica
