// The binary defect model: a compound of the constituents 1 and 2 whose composition departs from its
// ideal fraction r of constituent 2 through defects of two kinds, a and b, each on sites of its own
// (Wagner and Schottky, Z. phys. Chem. B 11 (1930) 163). With s the defect scale, the defect excess
// D = s (x2 - r) fixes the difference of the two defect fractions, y_b - y_a = D. Each kind costs
//   g_k(y) = y L_k + y ln y + (1 - y) ln(1 - y)      (L_k its energy over RT)
// per site, and the two settle where g_a + g_b is least at constant D, which is the law of mass action
//   y_a y_b / ((1 - y_a)(1 - y_b)) = K = exp(-(L_a + L_b)).
// At the ideal composition both fractions are y_0 = sqrt(K)/(1 + sqrt(K)), the compound's own disorder,
// which is part of its energy G_c (the third constituent). With f the site factor, per mole
//   G/RT = G_c/RT + (f/s) G_D,   G_D = g_a(y_a) + g_b(y_b) - g_a(y_0) - g_b(y_0),
// and since G_D is least in y_a, dG/dx2 = f dG_D/dD = f (ln(y_b/(1 - y_b)) + L_b) = H. So
// mu_1 = G - x2 H and mu_2 = G + (1 - x2) H. L_a and L_b are the phase's first two excess terms; a
// term that the phase does not have counts as 0.
#include "models/solutions/binary_defects.h"

#include <cmath>

#include "base/numeric.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The potential over RT that marks a composition that the phase cannot take: a constituent is absent,
/// or the defect excess fills every site of a kind.
constexpr double unusable = 1e5;

/// Where a root fails, its fraction starts the next evaluation from here.
constexpr double failedStart = 0.5;

/// A fraction together with its complement 1 - y, each as precise as the other.
struct Fraction {
  double y;
  double rest;
};

/// The two roots of the law y (y + a) = K (1 - y)(1 - y - a), 0 <= a < 1.
struct DefectFractions {
  Fraction minority;  ///< y
  Fraction majority;  ///< y + a
};

/// The smaller root m for 0 <= K <= 1, of (1 - K) m^2 + B m - K (1 - a) = 0 with B = a + K (2 - a), in
/// the form without cancellation, m = 2 K (1 - a) / (B + sqrt(B^2 + 4 K (1 - K)(1 - a))); the root is
/// written as B^2 + 4 K (1 - K)(1 - a) = a^2 (1 - K)^2 + 4 K, which has no cancellation either.
double smallerRoot(double a, double K) {
  if (K == 0) return 0;
  const double B = a + K * (2 - a);
  return 2 * K * (1 - a) / (B + std::sqrt(square(a * (1 - K)) + 4 * K));
}

/// The law keeps its form when each fraction is replaced by its complement and K by 1/K. For K > 1 the
/// complement of the majority is the smaller root with 1/K, and the fractions near 1 keep their
/// complements.
DefectFractions defectFractions(double a, double K) {
  if (K <= 1) {
    const double m = smallerRoot(a, K);
    return {.minority = {m, 1 - m}, .majority = {m + a, (1 - a) - m}};
  }
  const double u = smallerRoot(a, 1 / K);
  return {.minority = {(1 - a) - u, a + u}, .majority = {1 - u, u}};
}

/// BDEFROOT with the complement of its root.
Fraction defectRoot(double P, double K) {
  const double a = std::abs(P);
  if (!(a < 1) || !(K >= 0)) return {0, 1};
  const DefectFractions roots = defectFractions(a, K);
  return P > 0 ? roots.minority : roots.majority;
}

/// y ln y + (1 - y) ln(1 - y), with 0 ln 0 = 0.
double mixing(Fraction f) {
  const auto xlnx = [](double x) { return x > 0 ? x * std::log(x) : 0.0; };
  return xlnx(f.y) + xlnx(f.rest);
}

/// ln(y/(1 - y)) + L, the slope of the energy of a defect kind by its fraction.
double slope(Fraction f, double L) { return std::log(f.y) - std::log(f.rest) + L; }

/// What one kind of defect adds to G_D, and the slope of G_D by its fraction.
struct KindPart {
  double G;
  double slope;
};

/// The part of a kind of fraction y and energy L, the other kind's energy being Lother, where the
/// composition departs by D from the compound in the direction of this kind (-D for the other). Only
/// K = 0 leaves a fraction at 0; then the slope follows from the other kind, whose fraction is |D|, and
/// at D = 0 from the limit K -> 0 of the roots y_0, (L - Lother)/2 for every K.
KindPart kindPart(Fraction y, double L, double Lother, double D) {
  if (y.y > 0) return {.G = y.y * L + mixing(y), .slope = slope(y, L)};
  return {.G = 0, .slope = D != 0 ? std::log(std::abs(1 / D - 1)) - Lother : (L - Lother) / 2};
}

struct DefectEnergies {
  double La;
  double Lb;
};

/// The values over RT of the phase's first and second excess terms; a missing one is 0.
DefectEnergies defectEnergies(int p) {
  double L[2] = {0, 0};
  int found = 0;
  const auto& terms = XSTERMS[p];
  for (int m = 1; found < 2 && m < maxExcessSlots && terms[m].XSTYPE > 0;
       m += std::max(1, terms[m].XSCOUNT)) {
    L[found++] = XSVAL[p][m];
  }
  return {L[0], L[1]};
}

}  // namespace

double BDEFROOT(double P, double K) { return defectRoot(P, K).y; }

void BDEFMOD(int p) {
  const int first = PHRANGE[p].first;
  const int second = first + 1;
  const int compound = first + 2;
  const DefectHeader& header = BDEFHDR[p];
  const double x1 = XFRAC[first];
  const double x2 = XFRAC[second];
  const double D = (x2 - header.idealFraction) * header.scale;
  if (x1 == 0 || x2 == 0 || !(std::abs(D) < 1)) {
    MURT[first] = unusable;
    MURT[second] = unusable;
    return;
  }
  const DefectEnergies energies = defectEnergies(p);
  const double La = energies.La;
  const double Lb = energies.Lb;
  const double L = La + Lb;
  const double K = L < logHuge ? std::exp(-L) : 0.0;
  const Fraction ya = defectRoot(D, K);
  const Fraction yb = defectRoot(-D, K);
  const Fraction y0 = defectRoot(0, K);
  Array<double, 3>& start = BDEFW[p];
  start[2] = y0.y;

  // G_D, and the slopes A of kind a and B of kind b, which the law makes opposite: A = -B.
  const KindPart a = kindPart(ya, La, Lb, D);
  const KindPart b = kindPart(yb, Lb, La, -D);
  start[1] = ya.y > 0 ? ya.y : failedStart;
  start[3] = yb.y > 0 ? yb.y : failedStart;
  const double G = -2 * mixing(y0) - y0.y * L + a.G + b.G;
  const double A = a.slope;
  const double B = b.slope;

  // The defect energy per mole, (f/s) G_D. A defect scale of 0 holds D at 0 whatever the composition;
  // there (f/s) G_D takes its limit for s -> 0, H (x2 - r), the slope of G_D at D = 0 times the departure
  // from the compound, so that the potentials remain the slopes of one energy.
  const double H = header.siteFactor * (B - A) / 2;
  const double defects =
      header.scale != 0 ? G * header.siteFactor / header.scale : H * (x2 - header.idealFraction);
  const double Gm = defects + GRT[compound] - x2 * H;
  MURT[first] = Gm - std::log(x1) - GRT[first];
  MURT[second] = Gm + H - std::log(x2) - GRT[second];
}

}  // namespace phasica
