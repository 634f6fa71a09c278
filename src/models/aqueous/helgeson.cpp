// The aqueous model HELZ.
//
// Standard state. Water is the equation of state of Haar, Gallagher and Kell (1984), near its critical
// point that of Levelt Sengers et al. (1983), with G counted from the elements. A solute has the
// standard state of Helgeson, Kirkham and Flowers, Am. J. Sci. 281 (1981) 1249, as revised by Tanger
// and Helgeson, Am. J. Sci. 288 (1988) 19, written as G = H - T S with
//   H = H298 + c1 (T - Tr) + omega (Z_r - Y_r Tr + 1) - (1 - 1/eps) (w - eta z/(g + 3.082))
//       + a1 (P - Pr) + a2 lp + (a3 (P - Pr) + a4 lp)/(T - Theta) - c2 (1 - r)/(T - Theta)
//   S = S298 + c1 ln(T/Tr) - Y_r omega - (c2 ln(r Tr/T)/Theta + c2 (1 - r)/(T - Theta))/Theta,
// lp = ln((Psi + P)/(Psi + Pr)), r = (T - Theta)/(Tr - Theta), Z_r = -1/eps_r, and the Born coefficient
// w = eta z^2/re of the effective radius re (omega of a neutral solute), which the g-function of Shock,
// Oelkers, Johnson, Sverjensky and Helgeson (1992) widens. It is the standard state of the other HKF
// phases, term by term.
//
// Activity model, after Helgeson, Kirkham and Flowers (1981), in decimal logarithms:
//   log gamma_j = L_j - A z_j^2 sqrt(I)/(1 + a B sqrt(I)) - log(1 + 0.0180154 M),
// a the mean of the solutes' effective diameters, M the total molality, and
//   L_j = b w_j + sum_k V_jk m_k,   b = 2e-11 I sum w / sum z^2 over the ions that pair,
// the ion-pair term, in which w counts in calories as the constant 2e-11 was fitted. The pairing
// matches each cation but the hydrogen ion with the anions in turn, charge for charge, from the
// analytical totals of the basis species (their free molalities and what the complexes hold of them).
// The osmotic coefficient follows from the same terms with the Debye-Hueckel function
//   sigma = (u - 1/u - 2 ln u) A sqrt(I)/X^3,   u = 1 + X,   X = a B sqrt(I).
#include "models/aqueous/helgeson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/numeric.h"
#include "models/aqueous/hkf_standard_state.h"
#include "models/aqueous/water.h"
#include "models/excess_work.h"
#include "models/temperature_terms.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

using namespace hkf;  // Tr, Pr, Theta, Psi, eta, protonRadius

constexpr double Zr = -0.01278034682;    ///< -1/eps of water at 298.15 K and 1 bar
constexpr double Yr = -5.798650444e-05;  ///< 1/K, d(1/eps)/dT there

/// Debye-Hueckel constants from the density (g/cm3) and the dielectric constant of water:
/// A = 1824829.238 sqrt(rho/(eps T))/(eps T) and B = 5029158649 sqrt(rho/(eps T)) per cm.
constexpr double dhA = 1824829.238;
constexpr double dhB = 5029158649;

// The branches of the g-function, taken on the reference state.
constexpr double gFunctionBelow = 500000;  ///< bar
constexpr double correctionBelow = 1000;   ///< bar
constexpr double correctionFrom = 428.15;  ///< K, 155 degrees C
constexpr double correctionTo = 628.15;    ///< K, 355 degrees C

constexpr double calorie = 4.184;           ///< J
constexpr double ionPairFactor = 2e-11;     ///< of the ion-pair term, per calorie of w
constexpr double diameterToCm = 2e-8;       ///< a mean radius in Angstrom, as a diameter in cm
constexpr double waterPerMole = 0.0180154;  ///< kg of water in a mole of it
/// Below this X the Debye-Hueckel function of the osmotic coefficient takes its series.
constexpr double sigmaSeriesBound = 0.01;

double gOfHelz(double T, double P, double rho) {
  if (!(TPREF.P < gFunctionBelow)) return 0;
  double g = gFunction(T, rho);
  if (TPREF.P < correctionBelow && TPREF.T >= correctionFrom && TPREF.T < correctionTo) {
    g -= gFunctionCorrection(T, P);
  }
  return g;
}

/// G of a solute, J/mol.
double soluteEnergy(int j, const HelzWork& work, double T, double P) {
  const HkfParameters& hkf = HKFDAT[j];
  const Interval& last = INTERVALS[SPECDAT[j].intervals.last];
  const double z = CHARGE[j];
  const double y = 1 - 1 / work.eps;
  double H = last.GCOEF[1] + hkf.c1 * (T - Tr) + hkf.omega * (Zr - Yr * Tr + 1);
  double S = hkf.c1 * std::log(T / Tr) - last.GCOEF[2] - Yr * hkf.omega;
  H -= z == 0 ? y * hkf.omega : y * (work.w[j] - eta * z / (work.g + protonRadius));
  const double dP = P - Pr;
  const double lp = std::log((Psi + P) / (Psi + Pr));
  H += dP * hkf.a[1] + lp * hkf.a[2];
  const double D = std::abs(T - Theta);
  if (D > 0) {  // at Theta itself the terms in 1/(T - Theta) are left out
    const double r = D / (Tr - Theta);
    const double cc = hkf.c2 * (1 - r) / D;
    H += (lp * hkf.a[4] + dP * hkf.a[3]) / D - cc;
    S -= (SAFELOG(r * Tr / T, 0) * hkf.c2 / Theta + cc) / Theta;
  }
  return H - S * T;
}

/// (u - 1/u - 2 ln u)/X^3 with u = 1 + X; the series sum_k (-1)^k (k + 1)/(k + 3) X^k where the
/// closed form cancels.
double sigmaFactor(double X) {
  if (std::abs(X) >= sigmaSeriesBound) {
    const double u = 1 + X;
    return (u - 1 / u - 2 * std::log(u)) / cube(X);
  }
  double sum = 0;
  double power = 1;
  for (int k = 0; k < 8; ++k) {
    sum += (k % 2 == 0 ? 1 : -1) * (k + 1) * power / (k + 3);
    power *= X;
  }
  return sum;
}

/// The ion-pair factor b of the activity terms: the pairing of the cations (but the hydrogen ion)
/// with the anions from the analytical totals. 0 without a second cation or without anions.
double ionPairFactorOf(int p, double I) {
  const AqueousSpeciation& aq = AQSPEC[p];
  const int cations = aq.HZN2A;
  const int anions = aq.HZLIST2.size() - cations;
  if (anions <= 0 || cations <= 1) return 0;
  PerConstituent<double> total{};  // analytical totals: free molality and what the complexes hold
  for (const int j : Range{PHRANGE[p].first + 1, PHRANGE[p].lastUnmarked}) total[j] = GEXWORK[j];
  for (const AqueousSpeciation::Complex& complex : aq.HZCPX) {
    for (const AqueousSpeciation::Complex::Part& part : complex.parts) {
      if (part.basis > 0) total[part.basis] += part.HZCOEF * GEXWORK[complex.constituent];
    }
    total[complex.constituent] = 0;
  }
  const HelzWork& work = HELZWORK[p];
  const int hydrogen = aq.HZPAIR2[1];
  double Qz = 0;
  double Qw = 0;
  for (int c = 1; c <= cations; ++c) {
    const int i = aq.HZLIST2[c];
    if (i == hydrogen) continue;
    for (int a = cations + 1; a <= aq.HZLIST2.size(); ++a) {
      const int k = aq.HZLIST2[a];
      const double zi = std::abs(CHARGE[i]);
      const double zk = std::abs(CHARGE[k]);
      const double t1 = std::min(total[k] * zk / zi, total[i]);
      const double t2 = std::min(total[i] * zi / zk, total[k]);
      total[i] -= t1;
      total[k] -= t2;
      Qz += t2 * zk * zk + t1 * zi * zi;
      Qw += (t1 * work.w[i] + t2 * work.w[k]) / calorie;
    }
  }
  return Qz > 0 ? Qw * ionPairFactor * I / Qz : 0;
}

}  // namespace

bool HKFHELZ(int p, int first, int last) {
  const double T = CECTRL.T;
  const double P = CECTRL.P;  // bar
  const int solvent = PHRANGE[p].first;
  if (!H2OPROPS(WaterBranch::liquid, 0.1 * P, T)) {
    // Water has no state here: the constituents have no value, rather than one of an earlier state.
    for (int j = std::max(first, solvent); j <= last; ++j) GRT[j] = std::numeric_limits<double>::quiet_NaN();
    return false;
  }
  HelzWork& work = HELZWORK[p];
  work.rho = H2OSTATE.rho;
  work.eps = dielectricConstant(T, work.rho);
  const double e = 1 / (work.eps * T);
  const double root = std::sqrt(std::abs(work.rho * e));
  work.A = dhA * root * e;
  work.B = dhB * root;
  work.g = gOfHelz(T, P, work.rho);
  for (int j = solvent + 1; j <= PHRANGE[p].lastUnmarked; ++j) {
    const double z = CHARGE[j];
    work.re[j] = effectiveRadius(z, HKFDAT[j].omega, work.g);
    work.w[j] = z == 0 ? HKFDAT[j].omega : eta * z * z / work.re[j];
  }
  const double inverseRT = TPTERMS.inverseRT;
  for (int j = std::max(first, solvent); j <= last; ++j) {
    GRT[j] = j == solvent ? H2OSTATE.GRT : soluteEnergy(j, work, T, P) * inverseRT;
  }
  return true;
}

double helzMolalities(int p) {
  const int solvent = PHRANGE[p].first;
  const double xw = XFRAC[solvent];
  if (xw == 0) return 1;
  const double F = AQPHASE[p].solventFactor / xw;
  for (int j = solvent + 1; j <= PHRANGE[p].lastUnmarked; ++j) GEXWORK[j] = F * XFRAC[j];
  return F;
}

void HELZACT(int p) {
  AqueousState& state = AQPHASE[p];
  const int solvent = PHRANGE[p].first;
  const Range solutes{solvent + 1, PHRANGE[p].lastUnmarked};
  const double xw = XFRAC[solvent];
  if (xw == 0) {
    state = {.molalityFactor = 1,
             .solventFactor = state.solventFactor,
             .osmoticCoefficient = 0,
             .ionicStrength = 0,
             .totalMolality = 0};
    return;
  }
  const double F = helzMolalities(p);
  const double N = state.solventFactor;
  const HelzWork& work = HELZWORK[p];
  double Sz = 0;
  double M = 0;
  double R = 0;
  for (const int j : solutes) {
    Sz += GEXWORK[j] * square(CHARGE[j]);
    M += GEXWORK[j];
    R += work.re[j];
  }
  const double I = Sz / 2;
  const double s = std::sqrt(I);
  const double X = R * diameterToCm * work.B * s / (NCONST(p) - 1);
  const double As = work.A * s;
  const double lc = -std::log10(1 + waterPerMole * M);

  // The activity terms L: the ion-pair term, then the pair terms of the data-file.
  const double b = I > 0 ? ionPairFactorOf(p, I) : 0;
  PerConstituent<double> L{};
  for (const int j : solutes) {
    if (GEXWORK[j] > 0) L[j] = b * work.w[j] / calorie;
  }
  for (const int m : firstSlots(XSTERMS[p])) {
    const int i = XSTERMS[p][m].XSIDX[1];
    const int j = XSTERMS[p][m].XSIDX[2];
    if (!solutes.contains(i) || !solutes.contains(j)) continue;  // the solvent has no molality
    const double V = XSVAL[p][m];
    if (GEXWORK[j] > 0) L[i] += GEXWORK[j] * V;
    if (GEXWORK[i] > 0) L[j] += GEXWORK[i] * V;
  }

  // The osmotic coefficient; none without ions.
  double phi = 0;
  if (I > 0) {
    const double sigma = 1 + X > 0 && X != 0 ? sigmaFactor(X) * As : 0;
    const double v = lc / (waterPerMole * M);
    double sum = 0;
    for (const int j : solutes) {
      if (GEXWORK[j] > 0) sum += GEXWORK[j] * (sigma * square(CHARGE[j]) - L[j] / 2 + v);
    }
    phi = -std::numbers::ln10 / M * sum;
  }

  MURT[solvent] = -(phi * M / N + std::log(xw));
  const double lnF = std::log(F);
  for (const int j : solutes) {
    if (GEXWORK[j] > 0) MURT[j] = (L[j] - As * square(CHARGE[j]) / (1 + X) + lc) * std::numbers::ln10 + lnF;
  }
  state.molalityFactor = F;
  state.osmoticCoefficient = phi;
  state.ionicStrength = I;
  state.totalMolality = M;
}

}  // namespace phasica
