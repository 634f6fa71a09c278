// The magnetic contribution of one constituent: the polynomial f(tau) of its branch and the
// temperature derivatives of ln(beta + 1) f(T/Tc).
#include "models/magnetic.h"

#include <cmath>

#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// Below Tc: f = 1 + C1/tau + C2 tau^3 + C3 tau^9 + C4 tau^15.
TauFunction belowCritical(const Array<double, 7>& C, double tau) {
  const double tau3 = tau * tau * tau;
  const double tau9 = tau3 * tau3 * tau3;
  const double A1 = C[1] / tau;
  const double A2 = C[2] * tau3;
  const double A3 = C[3] * tau9;
  const double A4 = C[4] * tau9 * tau3 * tau3;
  return {.f = 1 + A1 + A2 + A3 + A4,
          .D1 = A1 - 3 * A2 - 9 * A3 - 15 * A4,
          .D2 = A1 + 9 * A2 + 81 * A3 + 225 * A4,
          .D3 = -A1 + 27 * A2 + 729 * A3 + 3375 * A4};
}

/// Above Tc: f = C5 tau^-5 + C6 tau^-15 + C7 tau^-25, from 1/tau = Tc/T, so that Tc = 0 gives f = 0.
TauFunction aboveCritical(const Array<double, 7>& C, double inverseTau) {
  const double u5 = std::pow(inverseTau, 5);
  const double u15 = u5 * u5 * u5;
  const double A2 = C[5] * u5;
  const double A3 = C[6] * u15;
  const double A4 = C[7] * u15 * u5 * u5;
  return {.f = A2 + A3 + A4,
          .D1 = 5 * A2 + 15 * A3 + 25 * A4,
          .D2 = 25 * A2 + 225 * A3 + 625 * A4,
          .D3 = -125 * A2 - 3375 * A3 - 15625 * A4};
}

}  // namespace

TauFunction tauFunction(const Array<double, 7>& C, double Tc) {
  const double T = CECTRL.T;
  return Tc >= TPREF.T ? belowCritical(C, T / Tc) : aboveCritical(C, Tc / T);
}

Properties MAGNET(int phase, int J) {
  const bool sharesPhaseData = isMixture(phase) && J <= PHRANGE[phase].lastUnmarked;
  const int J0 = sharesPhaseData ? PHRANGE[phase].first : J;
  const double Tc = antiferromagnetic(SPMAG[J].Tc, MAGAFM[J0]);
  const double beta = antiferromagnetic(SPMAG[J].beta, MAGAFM[J0]);
  const double T = CECTRL.T;
  const TauFunction tau = tauFunction(MAGPOLY[J0], Tc);
  const double L = std::log(beta + 1);
  Properties magnetic{};
  magnetic.G = L * tau.f;
  magnetic.H = L * tau.D1;
  magnetic.Cp = L * (tau.D1 - tau.D2) / T;
  magnetic.S = (magnetic.H - magnetic.G) / T;
  MAGPROP = magnetic;
  return magnetic;
}

double activityReference(int J) {
  const int p = SPPHASE[J];
  if (!isMixture(p) || !MODELCD[p].magnetic() || !PHRANGE[p].unmarked().contains(J)) return GRT[J];
  return GRT[J] + MAGNET(p, J).G;
}

}  // namespace phasica
