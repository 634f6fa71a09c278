// The revised and extended scaled equation. Its fields are Delta = 1 - Tc/T and A, the reduced chemical
// potential counted from the phase boundary. The parameters r >= 0 and -1 <= theta <= 1 follow from
//   A = a r^(beta delta) theta (1 - theta^2),   Delta + c A = r (1 - b2 theta^2).
#include "models/fluids/critical_water.h"

#include <cmath>

#include "base/numeric.h"
#include "base/root.h"
#include "models/fluids/hgk.h"

namespace phasica {
namespace {

constexpr double criticalDensity = 0.322778;    ///< g/cm3
constexpr double PcOverTc = 0.034070660379837;  ///< MPa/K
constexpr double betaDelta = 0.325 * 4.82;      ///< product of two critical exponents
constexpr double a = 23.6666;                   ///< scale of A
constexpr double b2 = 1.3757;                   ///< universal constant of the linear model
constexpr double c = -0.017762;                 ///< mixing of the two fields
constexpr double P11 = 0.491775937675718;       ///< slope of the rectilinear diameter
constexpr double widestPotential = 0.6;         ///< |A| stays below it wherever the equation is used

/// The leading singular term and the first correction to scaling.
struct SingularTerm {
  double k, alpha, beta, p0, p2, p4, s0, s2;
};
constexpr SingularTerm singularTerms[] = {{1.4403, 0.1085, 0.325, 0.586534703230779, -1.026243389120214,
                                           0.612903225806452, 1.109430391161019, -1.981395981400671},
                                          {0.2942, -0.3915, 0.825, 0.103245882826119, 0.160322434159192,
                                           -0.169859514687101, 0.246912528778664, -0.843411332867484}};

struct Parameters {
  double r;
  double theta;
};

Parameters parametersAt(double Delta, double A) {
  if (A == 0) return Delta >= 0 ? Parameters{Delta, 0} : Parameters{Delta / (1 - b2), 1};

  // With t = |theta| both equations give r, as a ratio each; t makes them agree.
  const double u = Delta + c * A;
  const double h = std::pow(std::abs(A) / a, 1 / betaDelta);
  const auto byPotential = [](double t) { return std::pow(t * (1 - t * t), 1 / betaDelta); };
  const auto byTemperature = [](double t) { return 1 - b2 * t * t; };
  const double t =
      findRoot([&](double s) { return h * byTemperature(s) - u * byPotential(s); }, 0, 1).value_or(0);
  const double r = std::abs(byTemperature(t)) > 0.1 ? u / byTemperature(t) : h / byPotential(t);
  return {r, std::copysign(t, A)};
}

CriticalState stateAt(double T, double A) {
  const double Delta = 1 - waterCriticalTemperature / T;
  const auto [r, theta] = parametersAt(Delta, A);
  const double theta2 = square(theta);
  double density = 1 + P11 * Delta;
  double pressure = polynomial(Delta, {1, 6.8445, -25.4915, 5.238}) + A * density;
  for (const SingularTerm& term : singularTerms) {
    const double amplitude = a * std::pow(r, 1 - term.alpha);
    density += term.k * (std::pow(r, term.beta) * theta + c * amplitude * (term.s0 + term.s2 * theta2));
    pressure += term.k * amplitude * r * polynomial(theta2, {term.p0, term.p2, term.p4});
  }
  const double potential = polynomial(Delta, {-11.2326, -22.6547, -17.8876, -4.9332}) + A;
  return {.density = criticalDensity * density,
          .P = PcOverTc * T * pressure,
          .gibbs = PcOverTc * T * potential / criticalDensity};
}

}  // namespace

std::optional<CriticalState> H2OCRIT(double T, double P) {
  // P rises steadily with A, also across the phase boundary, where the density jumps.
  const auto A =
      findRoot([&](double trial) { return stateAt(T, trial).P - P; }, -widestPotential, widestPotential);
  if (!A) return std::nullopt;
  return stateAt(T, *A);
}

double criticalBoundaryPressure(double T) { return stateAt(T, 0).P; }

}  // namespace phasica
