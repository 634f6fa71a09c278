// Water near its critical point: the scaled equation of Levelt Sengers, Kamgar-Parsi, Balfour and
// Sengers, J. Phys. Chem. Ref. Data 12 (1983) 1, in the parametric form of the linear model, with the
// critical temperature of this library (647.073 K, the paper's being 647.067 K).
//
// The equation gives the density and the pressure as functions of T and of A, the reduced difference
// of the chemical potential from its value on the critical isochore. P rises steadily with A, with
// dP/dA = (Pc/Tc) T rho/rho_c, so P(A) = P is solved by bracketed Newton steps on A (the library's own
// recipe); the parametric variables r >= 0 and |theta| <= 1 of a trial A come from a bisection.
#include <cmath>

#include "models/aqueous/water.h"

namespace phasica {
namespace {

constexpr double criticalDensity = 322.778;                  ///< kg/m3
constexpr double pressureByTemperature = 0.034070660379837;  ///< Pc/Tc, MPa/K

// Critical exponents and the constants of the linear model.
constexpr double beta = 0.325;
constexpr double delta = 4.82;
constexpr double a = 23.6666;
constexpr double b2 = 1.3757;
constexpr double c = -0.017762;
constexpr double P1 = 6.8445;
constexpr double P2 = -25.4915;
constexpr double P3 = 5.238;
constexpr double P11 = 0.491775937675718;

/// The leading and the first correction term of the scaled pressure and density.
struct ScalingTerm {
  double k;
  double alpha;
  double beta;
  double p0, p2, p4;  ///< of the pressure
  double s0, s2;      ///< of the density
};
constexpr std::array<ScalingTerm, 2> scalingTerms{{
    {1.4403, 0.1085, 0.325, 0.586534703230779, -1.026243389120214, 0.612903225806452, 1.109430391161019,
     -1.981395981400671},
    {0.2942, -0.3915, 0.825, 0.103245882826119, 0.160322434159192, -0.169859514687101, 0.246912528778664,
     -0.843411332867484},
}};

// G/RT = ((g0 + g1 Delta + g2 Delta^2 + g3 Delta^3 + A) (Pc/Tc) T / rho_c - (3.5144 T + 15971)) / F,
// with (Pc/Tc) T / rho_c in J/g.
constexpr std::array<double, 4> potentialTerms{-11.2326, -22.6547, -17.8876, -4.9332};

constexpr double largestA = 0.6;  ///< the bracket of A: the band never needs more
constexpr int maxPasses = 100;
constexpr double ATolerance = 1e-14;

/// A state of the linear model.
struct ScaledState {
  double Delta;
  double A;
  double rho;  ///< kg/m3
  double P;    ///< MPa
};

/// rho and P from r and theta.
ScaledState fromParameters(double T, double Delta, double A, double r, double theta) {
  const double theta2 = theta * theta;
  double density = 1 + P11 * Delta;
  double pressure = 1 + Delta * (P1 + Delta * (P2 + Delta * P3)) + A * (1 + P11 * Delta);
  for (const ScalingTerm& j : scalingTerms) {
    density +=
        j.k * (std::pow(r, j.beta) * theta + c * a * std::pow(r, 1 - j.alpha) * (j.s0 + j.s2 * theta2));
    pressure += a * j.k * std::pow(r, 2 - j.alpha) * (j.p0 + theta2 * (j.p2 + theta2 * j.p4));
  }
  return {Delta, A, criticalDensity * density, pressureByTemperature * T * pressure};
}

/// The state at T and A. From A = a r^(beta delta) theta (1 - theta^2) and Delta + c A =
/// r (1 - b2 theta^2), t = |theta| is the root of h^e (1 - b2 t^2) = u (t (1 - t^2))^e with u = Delta + c A,
/// h = |A|/a, e = 1/(beta delta): below 1/sqrt(b2) for u > 0, above it for u < 0. On the phase boundary
/// (A = 0 below Tc) theta is +1 on the liquid side and -1 on the vapour side.
ScaledState scaledState(double T, double Tc, double A, double boundarySide = 1) {
  const double Delta = 1 - Tc / T;
  if (A == 0) {
    if (Delta >= 0) return fromParameters(T, Delta, A, Delta, 0);
    return fromParameters(T, Delta, A, Delta / (1 - b2), boundarySide);
  }
  const double u = Delta + c * A;
  const double h = std::abs(A) / a;
  const double e = 1 / (beta * delta);
  const double he = std::pow(h, e);
  const double middle = 1 / std::sqrt(b2);
  double t = middle;
  if (u != 0) {
    double low = u > 0 ? 0 : middle;
    double high = u > 0 ? middle : 1;
    for (int pass = 1; pass <= maxPasses && high - low > 1e-16; ++pass) {
      t = 0.5 * (low + high);
      const double f = he * (1 - b2 * t * t) - u * std::pow(t * (1 - t * t), e);
      (f > 0 ? low : high) = t;
    }
    t = 0.5 * (low + high);
  }
  const double shape = 1 - b2 * t * t;
  const double r = std::abs(shape) <= 0.1 ? std::pow(h / (t * (1 - t * t)), e) : u / shape;
  return fromParameters(T, Delta, A, r, std::copysign(t, A));
}

}  // namespace

CriticalBoundary criticalBoundary(double T, double Tc) {
  const ScaledState liquid = scaledState(T, Tc, 0, 1);
  const ScaledState vapour = scaledState(T, Tc, 0, -1);
  return {.P = liquid.P, .liquid = liquid.rho, .vapour = vapour.rho};
}

bool H2OCRIT(double T, double P) {
  const double Tc = waterCriticalTemperature;
  double low = -largestA, high = largestA;
  if (!(scaledState(T, Tc, low).P <= P && P <= scaledState(T, Tc, high).P)) return false;
  // Newton steps on A, bisecting where a step would leave the bracket.
  double A = 0;
  ScaledState state = scaledState(T, Tc, A, P >= criticalBoundary(T, Tc).P ? 1 : -1);
  for (int pass = 1; pass <= maxPasses; ++pass) {
    const double residual = state.P - P;
    if (residual == 0) break;
    (residual > 0 ? high : low) = A;
    const double slope = pressureByTemperature * T * state.rho / criticalDensity;
    double next = A - residual / slope;
    if (!(next > low && next < high)) next = 0.5 * (low + high);
    const double step = next - A;
    A = next;
    state = scaledState(T, Tc, A);
    if (std::abs(step) <= ATolerance || high - low <= ATolerance) break;
  }
  setWaterTemperature(T);
  const double F = H2OSTATE.at.F;
  const double D = state.Delta;
  const double potential =
      potentialTerms[0] + D * (potentialTerms[1] + D * (potentialTerms[2] + D * potentialTerms[3])) + A;
  H2OSTATE.rho = 0.001 * state.rho;  // g/cm3, as the equation of Haar, Gallagher and Kell leaves it
  H2OSTATE.GRT = (potential * 1000 * pressureByTemperature * T / criticalDensity - (3.5144 * T + 15971)) / F;
  H2OSTATE.VRT = 0.001 / (H2OSTATE.rho * F);
  H2OSTATE.crit = {.Delta = D, .A = A};
  return true;
}

}  // namespace phasica
