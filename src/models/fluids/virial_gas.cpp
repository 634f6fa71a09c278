// The virial gas,  P V / RT = 1 + sum_ij x_i x_j b_ij  with  b_ij = B_ij P / RT.
// The coefficients come from Tsonopoulos' correlation (IDVT) or from the host (USG.).
#include "models/fluids/virial_gas.h"

#include <cmath>

#include "base/numeric.h"
#include "models/solutions/user_models.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// B Pc / (R Tc) of a non-polar gas at t = Tc / T. Tsonopoulos, AIChE J. 20 (1974) 263.
double reducedCoefficient(double t, double acentric) {
  const double t2 = square(t);
  const double t3 = cube(t);
  const double t8 = square(square(t2));
  const double f0 = 0.1445 - 0.330 * t - 0.1385 * t2 - 0.0121 * t3 - 0.000607 * t8;
  const double f1 = 0.0637 + 0.331 * t2 - 0.423 * t3 - 0.008 * t8;
  return f0 + acentric * f1;
}

double pureTerm(const CriticalData& gas, double P, double T) {
  if (gas.Tc == 0 || gas.Pc == 0) return 0;
  const double t = gas.Tc / T;
  return t * P / gas.Pc * reducedCoefficient(t, gas.acentric);
}

/// Combining rules: the geometric mean of Tc, and the arithmetic means of Vc^(1/3), of the critical
/// compressibility factor and of the acentric factor.
double crossTerm(const CriticalData& a, const CriticalData& b, double P, double T) {
  const double compressibilities = a.Pc * a.Vc / a.Tc + b.Pc * b.Vc / b.Tc;
  if (compressibilities == 0) return 0;
  const double volumes = cube(std::cbrt(std::abs(a.Vc)) + std::cbrt(std::abs(b.Vc)));
  const double t = std::sqrt(std::abs(a.Tc * b.Tc)) / T;
  return P * volumes / (4 * T * compressibilities) * reducedCoefficient(t, (a.acentric + b.acentric) / 2);
}

/// b_ij by the correlation. A gas without critical data takes its partner's pure term as their cross term.
double TSONOB(int i, int j, double P, double T) {
  if (i == j || VIRDAT[i].Tc == 0) return pureTerm(VIRDAT[j], P, T);
  if (VIRDAT[j].Tc == 0) return pureTerm(VIRDAT[i], P, T);
  return crossTerm(VIRDAT[i], VIRDAT[j], P, T);
}

struct VirialSums {
  PerConstituent<double> row;  ///< sum_j x_j b_ij
  double mixture;              ///< sum_ij x_i x_j b_ij
};

/// Over the gases that are present. A hook is promised the pure terms first, then the pairs in order.
VirialSums virialSums(double P) {
  const auto b = MODELCD[gasPhase].is("IDVT") ? TSONOB : userVirialTerm;
  const Range gases = PHRANGE[gasPhase].unmarked();
  const auto& x = XFRAC;
  VirialSums sums{};
  for (const int i : gases) {
    if (x[i] > 0) sums.row[i] = x[i] * b(i, i, P, CECTRL.T);
  }
  for (const int i : gases) {
    for (const int j : Range{i + 1, gases.last}) {
      if (x[i] <= 0 || x[j] <= 0) continue;
      const double cross = b(i, j, P, CECTRL.T);
      sums.row[i] += x[j] * cross;
      sums.row[j] += x[i] * cross;
    }
  }
  sums.mixture = ARRDOT(gases, x, sums.row);
  return sums;
}

}  // namespace

void GASVIRIAL() {
  const VirialSums sums = virialSums(CECTRL.P);
  for (const int i : PHRANGE[gasPhase].unmarked()) {
    if (XFRAC[i] > 0) MURT[i] = 2 * sums.row[i] - sums.mixture;
  }
}

RefinedPressure realGasPressure(double idealPressure, double previousPressure) {
  using enum RefinedPressure::Outcome;
  constexpr double leastRelativeChange = 1e-5;
  // Marked constituents are ideal: the others interact at their fractions among themselves.
  const double unmarkedShare = ARRSUM(PHRANGE[gasPhase].unmarked(), XFRAC);
  const double departure = unmarkedShare > 0 ? virialSums(previousPressure).mixture / unmarkedShare : 0;
  const double P = idealPressure * (1 + departure);
  if (P > 0) return {P, positive};
  const double magnitude = std::abs(P);
  const bool unchanged = std::abs(previousPressure - magnitude) < leastRelativeChange * magnitude;
  return {magnitude, unchanged ? stalled : negated};
}

}  // namespace phasica
