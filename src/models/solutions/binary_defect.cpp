// A binary compound whose departure from its ideal composition is taken up by two kinds of defect, each
// mixing ideally on its own sites. Wagner and Schottky, Z. Phys. Chem. B 11 (1930) 163.
//
// Their fractions follow from the composition and from the law of mass action:
//   y_b - y_a = D = scale (x_2 - x_ideal),     y_a y_b = K (1 - y_a)(1 - y_b),     K = exp(-L_a - L_b).
#include "models/solutions/binary_defect.h"

#include <cmath>
#include <optional>

#include "base/numeric.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

/// The potential that keeps the phase away from a composition that it cannot have.
constexpr double unusable = 100000;

/// The fraction y of the rarer defect, the root of  y (y + excess) = K (1 - y)(1 - y - excess)  for
/// 0 <= excess < 1, in the form that has no cancellation.
double BDEFROOT(double excess, double K) {
  if (K == 0) return 0;
  const double B = excess + K * (2 - excess);
  return 2 * K * (1 - excess) / (B + std::sqrt(square(excess * (1 - K)) + 4 * K));
}

/// G / RT of sites of which the fraction y < 1 holds a defect of energy L.
double siteEnergy(double y, double L) { return y * (SAFELOG(y, 0) + L) + (1 - y) * std::log1p(-y); }

/// Its derivative by y.
double siteSlope(double y, double L) { return std::log(y / (1 - y)) + L; }

struct DefectEnergy {
  double G;      ///< over RT, per site, relative to the ideal composition
  double slope;  ///< dG/dD
};

/// None when there are not enough sites for the defects.
std::optional<DefectEnergy> defectEnergy(double D, double La, double Lb) {
  const double excess = std::abs(D);
  if (excess >= 1) return {};
  const double K = La + Lb < logHuge ? std::exp(-La - Lb) : 0;
  const double minority = BDEFROOT(excess, K);
  const double majority = minority + excess;
  if (!(majority < 1)) return {};

  const double ya = D > 0 ? minority : majority;
  const double yb = D > 0 ? majority : minority;
  const double y0 = BDEFROOT(0, K);
  const double G = siteEnergy(ya, La) + siteEnergy(yb, Lb) - siteEnergy(y0, La) - siteEnergy(y0, Lb);
  // By the law of mass action the two slopes are opposite. That of the majority cannot underflow.
  if (D > 0) return DefectEnergy{G, siteSlope(yb, Lb)};
  if (D < 0) return DefectEnergy{G, -siteSlope(ya, La)};
  return DefectEnergy{G, (Lb - La) / 2};
}

/// The value of the first or second excess term; 0 when the list ends before it.
double formationEnergy(int phase, int term) {
  const bool given = allOf(upTo(term), [&](int m) { return XSTERMS[phase][m].XSTYPE > 0; });
  return given ? XSVAL[phase][term] : 0;
}

}  // namespace

void shareCompoundEnergy(int phase) {
  const int first = PHRANGE[phase].first;
  GRT[first] = GRT[first + 1] = GRT[first + 2];
}

void BDEFMOD(int phase) {
  const int first = PHRANGE[phase].first;
  const int second = first + 1;
  const int compound = first + 2;
  MURT[first] = MURT[second] = unusable;
  if (XFRAC[first] <= 0 || XFRAC[second] <= 0) return;

  const auto [scale, siteFactor, idealFraction] = BDEFHDR[phase];
  const double D = scale * (XFRAC[second] - idealFraction);
  const auto defects = defectEnergy(D, formationEnergy(phase, 1), formationEnergy(phase, 2));
  if (!defects || scale == 0) return;

  const double G = GRT[compound] + defects->G * siteFactor / scale;
  const double slope = siteFactor * defects->slope;  // dG/dx_2
  const double firstPotential = G - XFRAC[second] * slope;
  MURT[first] = firstPotential - std::log(XFRAC[first]) - GRT[first];
  MURT[second] = firstPotential + slope - std::log(XFRAC[second]) - GRT[second];
}

}  // namespace phasica
