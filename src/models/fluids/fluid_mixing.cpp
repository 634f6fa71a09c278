// The mixing of the fluid's species. Each species has a dipole moment mu (debye), a polarisability
// alpha (A^3) and the energy epsilon (K), diameter sigma (A) and softness kappa of its pair interaction.
// At T and P a species' molar volume gives it an effective diameter d; a pair (i, j) has the parameter
//   W_ij = -K_ij/T,  K_ij = (C_i + C_j)/2 + (sigma_ij/D)^3 epsilon_ij mu_i mu_j + 4 epsilon_ij u (1 - u),
// D = d_i + d_j, u = ((sigma_ij - B)/(D - B))^6, B = b_i + b_j the soft sizes, with a term C of each
// species alone of the same form. The Gibbs energy of mixing beyond the ideal is
//   G/RT = sum over pairs i < j of X^2 W_ij c a/(a + c),
// X = x_i + x_j, phi = x_i/X, psi = V_i/(V_i + V_j), c = phi psi and a = (1 - phi)(1 - psi): within
// its share X of the fluid each pair mixes asymmetrically, as the ratio of its volumes says.
#include "models/fluids/fluid_mixing.h"

#include <cmath>

#include "models/fluids/fluid_species.h"
#include "records/conditions.h"
#include "records/model_state.h"

namespace phasica {
namespace {

struct MixingConstants {
  double mu;       ///< dipole moment, debye
  double alpha;    ///< polarisability, A^3
  double epsilon;  ///< K
  double sigma;    ///< A
  double kappa;    ///< softness
};

constexpr PerFluidSpecies<MixingConstants> mixingConstants{{
    {1.85, 1.59, 3800.0, 2.65, 0.0},   // H2O
    {0.0, 2.65, 4241.6, 3.76, 0.615},  // CO2
    {0.0, 2.6, 2271.3, 3.565, 0.283},  // CH4
    {0.0, 1.95, 1002.0, 3.76, 0.0},    // CO
    {0.0, 1.6, 1943.0, 3.109, 0.308},  // O2
    {0.0, 0.79, 367.0, 2.96, 0.0},     // H2
    {0.0, 2.0, 2000.0, 3.0, 0.3},      // S2
    {1.61, 3.72, 2000.0, 3.0, 0.3},    // SO2
    {0.0, 2.0, 2000.0, 3.0, 0.3},      // COS
    {0.0, 2.0, 2000.0, 3.0, 0.3},      // H2S
    {0.0, 2.0, 1392.0, 3.526, 0.25},   // N2
    {0.0, 2.0, 2000.0, 3.0, 0.3},      // NH3
    {0.0, 2.0, 1465.2, 3.317, 0.121},  // Ar
}};

/// d = 2e8 (21000 V/5.30024e25)^(1/3) A, V in dm3/mol: the diameter of a sphere of the molecule's share
/// of the volume.
constexpr double volumeToDiameter = 21000 / 5.30024e25;
constexpr double diameterScale = 2e8;

/// 4 u (1 - u), u = ((s - b)/(d - b))^6: the repulsion and attraction of a soft sphere.
double softSphere(double s, double b, double d) {
  const double r = (s - b) / (d - b);
  const double r3 = r * r * r;
  const double u = r3 * r3;
  return 4 * u * (1 - u);
}

/// The pair's share X^2 c a/(a + c) of G/RT per unit W, with its parts.
struct PairShare {
  double X, psi, c, a;
};

PairShare pairShare(int i, int j, const PerFluidSpecies<double>& x) {
  const double X = x[i] + x[j];
  const double phi = x[i] / X;
  const double psi = FLVRT[i] / (FLVRT[i] + FLVRT[j]);
  return {X, psi, phi * psi, (1 - phi) * (1 - psi)};
}

}  // namespace

void FLUIDPAIRS() {
  const double RT = CECTRL.RT;
  PerFluidSpecies<double> d{};
  PerFluidSpecies<double> b{};
  PerFluidSpecies<double> C{};
  for (int s = 1; s <= fluidSpeciesCount; ++s) {
    const MixingConstants& k = mixingConstants[s];
    double t = 0;
    if (FLVRT[s] > 0) {
      d[s] = diameterScale * std::cbrt(volumeToDiameter * FLVRT[s] * RT);
      const double ratio = k.sigma / d[s];
      t = ratio * ratio * ratio * k.mu * k.mu;
    }
    b[s] = k.kappa * k.sigma / (k.kappa + 1);
    if (d[s] != b[s]) t += softSphere(k.sigma, b[s], d[s]);
    C[s] = -t * k.epsilon;
  }
  for (int i = 1; i <= fluidSpeciesCount; ++i) {
    const MixingConstants& ki = mixingConstants[i];
    for (int j = i + 1; j <= fluidSpeciesCount; ++j) {
      const MixingConstants& kj = mixingConstants[j];
      // The diameter of the pair, shrunk by the dipole of i that polarises j.
      const double induction =
          std::sqrt(ki.epsilon / kj.epsilon) * kj.alpha * ki.mu / (4 * kj.sigma * kj.sigma * kj.sigma);
      const double sigma = (ki.sigma + kj.sigma) * std::exp(-std::log(1 + induction) / 6);
      const double epsilon = std::sqrt(ki.epsilon * kj.epsilon);
      const double D = d[i] + d[j];
      const double B = b[i] + b[j];
      double K = (C[i] + C[j]) / 2;
      if (D != 0) {
        const double ratio = sigma / D;
        K += ratio * ratio * ratio * epsilon * ki.mu * kj.mu;
      }
      if (B != D) K += epsilon * softSphere(sigma, B, D);
      FLPAIR[i][j] = FLPAIR[j][i] = -K / CECTRL.T;
    }
  }
}

void FLUIDMIX() {
  PerFluidSpecies<double> x{};
  PerFluidSpecies<bool> present{};
  for (int s = 1; s <= fluidSpeciesCount; ++s) {
    present[s] = FLMAP[s] != 0 && XFRAC[FLMAP[s]] > 0;
    if (present[s]) x[s] = XFRAC[FLMAP[s]];
  }
  // mu_i/RT of the mixing = d(n G/RT)/dn_i: the slopes of the pairs with i, less the pairs without it.
  for (int i = 1; i <= fluidSpeciesCount; ++i) {
    if (!present[i]) continue;
    double S = 0;
    for (int j = 1; j <= fluidSpeciesCount; ++j) {
      if (!present[j] || j == i) continue;
      const PairShare p = pairShare(i, j, x);
      const double z = p.a / (p.a + p.c);
      S += (p.psi * z - p.c * p.X + p.c) * z * p.X * FLPAIR[i][j];
      for (int k = j + 1; k <= fluidSpeciesCount; ++k) {
        if (!present[k] || k == i) continue;
        const PairShare q = pairShare(j, k, x);
        S -= q.X * q.X * q.c * q.a * FLPAIR[j][k] / (q.a + q.c);
      }
    }
    MURT[FLMAP[i]] = S + FLLNF[i];
  }
}

}  // namespace phasica
