// A real gas truncated after its second virial coefficients. With b_ij = B_ij P/(R T) and the mole
// fractions x of the gas, the excess Gibbs energy per mole is G/RT = sum_ij x_i x_j b_ij, so that
//   mu_i/RT = 2 sum_j x_j b_ij - sum_jk x_j x_k b_jk   and   P V = n R T (1 + sum_jk x_j x_k b_jk).
// IDVT takes B from the Tsonopoulos correlation and the critical data of the constituents; the codes
// USG. take b from the host's USERGG. At constant volume the engine gives the gas the ideal-gas pressure
// of its amount; the gas is then evaluated at the pressure before, PSAVE, and makes the new pressure real.
#include "models/solutions/virial_gas.h"

#include <cmath>
#include <utility>

#include "phasica.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/engine.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// A pressure that no longer moves by more than this share is taken as settled.
constexpr double settledPressure = 1e-5;

/// Tsonopoulos, AIChE J. 20 (1974) 263, for normal fluids, without the polar term:
/// B Pc/(R Tc) = f0(t) + omega f1(t), t = Tc/T.
double reducedVirialCoefficient(double t, double omega) {
  const double t2 = t * t;
  const double t3 = t2 * t;
  const double t8 = t2 * t2 * t2 * t2;
  const double f0 = 0.1445 - 0.330 * t - 0.1385 * t2 - 0.0121 * t3 - 0.000607 * t8;
  const double f1 = 0.0637 + 0.331 * t2 - 0.423 * t3 - 0.008 * t8;
  return f0 + omega * f1;
}

/// b of one constituent alone: (Tc/Pc)(P/T) F(Tc/T). Without a critical pressure, none.
double pureTerm(const CriticalData& c, double P, double T) {
  if (c.Pc == 0) return 0;
  const double t = c.Tc / T;
  return t * P / c.Pc * reducedVirialCoefficient(t, c.acentric);
}

/// b of an unlike pair by the combining rules without a binary parameter: Tc_ij = sqrt(Tc_i Tc_j),
/// Vc_ij = ((Vc_i^1/3 + Vc_j^1/3)/2)^3, Zc_ij = (Zc_i + Zc_j)/2, Pc_ij = Zc_ij R Tc_ij/Vc_ij and
/// omega_ij = (omega_i + omega_j)/2. Only the ratio Tc_ij/Pc_ij = Vc_ij/(R Zc_ij) enters; without critical
/// volumes or pressures it has none, and the pair no term.
double crossTerm(const CriticalData& a, const CriticalData& c, double P, double T) {
  const double compressibilities = a.Pc * a.Vc / a.Tc + c.Pc * c.Vc / c.Tc;  // 2 R Zc_ij
  if (compressibilities == 0) return 0;
  const double rootSum = std::cbrt(std::abs(a.Vc)) + std::cbrt(std::abs(c.Vc));
  const double factor = P * rootSum * rootSum * rootSum / (4 * T * compressibilities);
  const double t = std::sqrt(std::abs(a.Tc * c.Tc)) / T;
  return factor * reducedVirialCoefficient(t, (a.acentric + c.acentric) / 2);
}

/// The host's b of a pair, with the critical data as columns and the model's code.
class HostVirialTerms {
 public:
  explicit HostVirialTerms(int count) : count_{count}, model_{MODELCD[gasPhase].text()} {
    for (const int i : upTo(count)) {
      acentric_[i] = VIRDAT[i].acentric;
      Pc_[i] = VIRDAT[i].Pc;
      Tc_[i] = VIRDAT[i].Tc;
      Vc_[i] = VIRDAT[i].Vc;
    }
  }

  double operator()(int i, int j, double P, double T) const {
    const int32_t first = i;
    const int32_t second = j;
    const int32_t count = count_;
    double b = 0;
    USERGG(&first, &second, &P, &T, acentric_.begin(), Pc_.begin(), Tc_.begin(), Vc_.begin(),
           model_.view().data(), model_.size(), &count, &b);
    return b;
  }

 private:
  int count_;
  Text<5> model_;
  PerConstituent<double> acentric_{};
  PerConstituent<double> Pc_{};
  PerConstituent<double> Tc_{};
  PerConstituent<double> Vc_{};
};

/// sum_jk x_j x_k b_jk of the gas, and the excess potentials 2 sum_j x_j b_ij - that sum into MURT of
/// the constituents present; the pure terms are asked for first, then the pairs in order.
template <class Terms>
double addVirialTerms(Range gas, double P, double T, const Terms& b) {
  PerConstituent<double> pure{};  // x_i b_ii
  for (const int i : gas) {
    if (XFRAC[i] > 0) pure[i] = XFRAC[i] * b(i, i, P, T);
  }
  double S = 0;
  for (const int i : gas) {
    if (XFRAC[i] <= 0) continue;
    for (int j = i + 1; j <= gas.last; ++j) {
      if (XFRAC[j] <= 0) continue;
      const double bij = b(i, j, P, T);
      MURT[i] += bij * XFRAC[j];
      MURT[j] += bij * XFRAC[i];
      S += bij * XFRAC[i] * XFRAC[j];
    }
  }
  S *= 2;
  for (const int i : gas) {
    if (XFRAC[i] <= 0) continue;
    MURT[i] += pure[i];
    S += pure[i] * XFRAC[i];
  }
  for (const int i : gas) {
    if (XFRAC[i] > 0) MURT[i] = 2 * MURT[i] - S;
  }
  return S;
}

}  // namespace

double TSONOB(int i, int j, double P, double T) {
  const CriticalData& a = VIRDAT[i];
  const CriticalData& c = VIRDAT[j];
  if (a.Tc == 0 && c.Tc == 0) return 0;
  // A constituent without critical data takes its partner's own term for the pair.
  if (i == j || a.Tc == 0) return pureTerm(c, P, T);
  if (c.Tc == 0) return pureTerm(a, P, T);
  return crossTerm(a, c, P, T);
}

void GASVIRIAL(SolutionMode mode) {
  const bool constantVolume = CECTRL.fixedVolume > 0 && mode == SolutionMode::refreshAmounts;
  if (constantVolume) std::swap(CECTRL.P, PSAVE);  // the terms at the pressure before
  const Range gas = PHRANGE[gasPhase].all();
  const double P = CECTRL.P;
  const double T = CECTRL.T;
  double S = 0;
  if (MODELCD[gasPhase].is("IDVT")) {
    S = addVirialTerms(gas, P, T, [](int i, int j, double p, double t) { return TSONOB(i, j, p, t); });
  } else {
    S = addVirialTerms(gas, P, T, HostVirialTerms{gas.last});
  }
  if (!constantVolume) return;
  std::swap(CECTRL.P, PSAVE);
  // The ideal-gas pressure of the volume, made real with the terms of the pressure before.
  double& pressure = CECTRL.P;
  pressure += pressure * S;
  if (pressure > 0) return;
  pressure = std::abs(pressure);
  STPFLAG = std::abs(PSAVE - pressure) < settledPressure * pressure ? 2 : 1;
}

}  // namespace phasica
