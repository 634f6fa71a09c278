// The revised Helgeson-Kirkham-Flowers standard state of aqueous solutes and the standard state of their
// solvent, for the aqueous phases whose codes begin with HT, and PIHZ and PICZ.
//
// Helgeson, Kirkham and Flowers, Am. J. Sci. 281 (1981) 1249; Tanger and Helgeson, Am. J. Sci. 288
// (1988) 19; Shock and Helgeson, Geochim. Cosmochim. Acta 52 (1988) 2009; the g-function of Shock,
// Oelkers, Johnson, Sverjensky and Helgeson (1992). For a solute, on the scale G(298.15 K, 1 bar) =
// H298 - 298.15 S298,
//
//   G = H298 - S298 T - c1 (T ln(T/Tr) - T + Tr) + a1 (P - Pr) + a2 ln((Psi + P)/(Psi + Pr))
//       - c2 [((1/(T - Theta) - 1/(Tr - Theta)) (Theta - T)/Theta - T/Theta^2 ln(Tr (T - Theta)/(T (Tr -
//       Theta)))]
//       + (a3 (P - Pr) + a4 ln((Psi + P)/(Psi + Pr)))/(T - Theta)
//       + omega (1/eps - 1) - omega_r (1/eps_r - 1) + omega_r Y_r (T - Tr),
//
// with omega = omega_r for a neutral solute and, for an ion, eta (z^2/r - z/(3.082 + g)), r the effective
// radius. The solvent is water of Haar, Gallagher and Kell with G and S zero for the liquid at 298.15 K
// and 1 bar, on top of H298 - S298 T of its data.
#include "models/aqueous/hkf_standard_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/heat_capacity.h"
#include "models/aqueous/water.h"
#include "models/temperature_terms.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/system.h"

namespace phasica {
namespace {

using namespace hkf;  // Tr, Pr, Theta, Psi, eta, protonRadius

constexpr double epsr = 78.24514565;     ///< dielectric constant of water at 298.15 K and 1 bar
constexpr double Yr = -5.798649609e-05;  ///< 1/K, the Born function Y = d(1/eps)/dT there

/// The zero point of water that makes G and S of the liquid zero at 298.15 K and 1 bar.
constexpr double solventConstant = 8.4131172;
constexpr double solventByT = 4101.288442;  ///< K

// Where the g-function has its correction, in degrees C and bar of the reference state.
constexpr double correctionFrom = 155;
constexpr double correctionTo = 355;
constexpr double correctionBelow = 1000;        ///< bar
constexpr double correctionDensity = 0.35;      ///< g/cm3, the least
constexpr double correctionHighFrom = 350;      ///< degrees C: from here only at 500 bar and more
constexpr double correctionHighPressure = 500;  ///< bar

constexpr double zeroCelsius = 273.15;  ///< K

/// The terms of the solutes' G that depend only on T and P.
struct SharedTerms {
  double dP;         ///< P - Pr
  double lp;         ///< ln((Psi + P)/(Psi + Pr))
  double byD;        ///< 1/(T - Theta); 0 at Theta, where its terms are left out
  double c1Term;     ///< (T - Tr) - T ln(T/Tr)
  double c2Term;     ///< the bracket of c2, times -1
  double omegaTerm;  ///< Y_r (T - Tr) - 1/eps_r + 1
  double Yb;         ///< 1/eps - 1
  double g;          ///< Angstrom
};

SharedTerms sharedTerms(double T, double P, double eps, double g) {
  const double D = std::abs(T - Theta);
  SharedTerms terms{.dP = P - Pr,
                    .lp = std::log((Psi + P) / (Psi + Pr)),
                    .byD = 0,
                    .c1Term = (T - Tr) - T * std::log(T / Tr),
                    .c2Term = 0,
                    .omegaTerm = Yr * (T - Tr) - 1 / epsr + 1,
                    .Yb = 1 / eps - 1,
                    .g = g};
  if (D > 0) {
    const double d = 1 / D - 1 / (Tr - Theta);
    terms.byD = 1 / D;
    terms.c2Term = (std::log(D * Tr / ((Tr - Theta) * T)) / Theta + d) * T / Theta - d;
  }
  return terms;
}

/// omega at T and P of a solute: eta z^2/r - eta z/(3.082 + g), written so that it has no pole.
double bornCoefficient(double z, double omega, double g) {
  if (z == 0) return omega;
  const double X = protonRadius * omega + eta * z;
  return X / (g * X / std::abs(eta * z) + protonRadius) - eta * z / (g + protonRadius);
}

double soluteEnergy(const HkfParameters& p, double z, const SharedTerms& t) {
  const double G = p.c2 * t.c2Term + p.c1 * t.c1Term + p.a[1] * t.dP + p.a[2] * t.lp +
                   (p.a[3] * t.dP + p.a[4] * t.lp) * t.byD + p.omega * t.omegaTerm;
  return G + bornCoefficient(z, p.omega, t.g) * t.Yb;
}

}  // namespace

double gFunction(double T, double rho) {
  if (!(rho < 1)) return 0;
  const double tc = T - zeroCelsius;
  const double ag = -2.037662 + tc * (5.747e-3 - 6.557892e-6 * tc);
  const double bg = 6.107361 + tc * (-1.074377e-2 + 1.268348e-5 * tc);
  return ag * std::pow(1 - rho, bg);
}

double gFunctionCorrection(double T, double P) {
  const double u = std::max(0.0, (T - zeroCelsius - correctionFrom) / 300);
  const double below = 1000 - P;
  return below * below * below * (-1.504956e-10 + 5.017997e-14 * below) *
         (std::pow(u, 4.8) + 36.66666 * std::pow(u, 16));
}

double hkfGFunction(double T, double P, double rho, ReferenceState reference) {
  const double g = gFunction(T, rho);
  const double tr = reference.T - zeroCelsius;
  const double pr = reference.P;
  const bool corrected = tr >= correctionFrom && tr < correctionTo && pr < correctionBelow &&
                         rho >= correctionDensity &&
                         (tr < correctionHighFrom || pr >= correctionHighPressure);
  return corrected ? g - gFunctionCorrection(T, P) : g;
}

double effectiveRadius(double z, double omega, double g) {
  if (z == 0) return 0;
  return std::abs(z) * g + z * z / (z / protonRadius + omega / eta);
}

bool HKFSTD(int phase, int first, int last) {
  const double T = CECTRL.T;
  const double P = CECTRL.P;  // bar
  const WaterBranch branch = phase == gasPhase ? WaterBranch::vapour : WaterBranch::liquid;
  if (!HGKHELM(T, 0.1 * P, branch)) {
    // Water has no state here: the constituents have no value, rather than one of an earlier state.
    for (int J = first; J <= last; ++J) GRT[J] = std::numeric_limits<double>::quiet_NaN();
    return false;
  }
  const double rho = H2OSTATE.rho;
  const double solvent = H2OSTATE.g + hgkIdealGas() + solventConstant + solventByT / T;
  const SharedTerms terms = sharedTerms(T, P, dielectricConstant(T, rho), hkfGFunction(T, P, rho, TPREF));
  const double inverseRT = TPTERMS.inverseRT;
  for (int J = first; J <= last; ++J) {
    const HeatCapacityForm form = CPGCONV(J);
    const double reference = (form.H298 - form.S298 * T) * inverseRT;
    GRT[J] = J == PHRANGE[phase].first ? reference + solvent
                                       : reference + soluteEnergy(HKFDAT[J], CHARGE[J], terms) * inverseRT;
  }
  return true;
}

}  // namespace phasica
