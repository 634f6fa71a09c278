// The defect compound (BDEF): the roots of its defect equilibrium against a search of their own, the
// defect fractions and the energy of the B2 phase of ni-al.dat on both sides of its ideal composition,
// and the compositions that the phase cannot take. That its potentials are the slopes of n G is shown by
// the test of every model's potentials.
//
// By hand: defects a and b of fractions y_a, y_b, each on its own sites, cost g_k(y) = y L_k + y ln y +
// (1 - y) ln(1 - y) each. The composition fixes y_b - y_a = D = s (x_Ni - r); the least g_a + g_b at
// constant D has ln(y_a/(1 - y_a)) + L_a + ln(y_b/(1 - y_b)) + L_b = 0, the mass-action law
//   y_a y_b = K (1 - y_a)(1 - y_b),   K = exp(-(L_a + L_b)),
// and at D = 0 both are y_0 = sqrt(K)/(1 + sqrt(K)). The compound counts y_0 as its own, so that per mole
// G/RT = G_AlNi/RT + (f/s) (g_a(y_a) + g_b(y_b) - g_a(y_0) - g_b(y_0)).
#include "models/solutions/binary_defects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/excess.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

/// The smaller defect fraction m of the law m (m + a) = K (1 - m)(1 - m - a), by bisection of
/// ln m + ln(m + a) - ln(1 - m) - ln(1 - m - a) - ln K, which rises from -infinity to +infinity on
/// (0, 1 - a). The halving goes on until the interval no longer shrinks.
double minorityByBisection(double a, double K) {
  double low = 0;
  double high = 1 - a;
  for (;;) {
    const double m = low + (high - low) / 2;
    if (m <= low || m >= high) return m;
    const double law = std::log(m) + std::log(m + a) - std::log(1 - m) - std::log(1 - m - a) - std::log(K);
    (law < 0 ? low : high) = m;
  }
}

TEST(DefectRoots, AreTheMinorityAboveAndTheMajorityBelowTheCompound) {
  // (D, L = -ln K): the case L = 50, D = -0.01, whose majority 0.01 was lost to 0, and others on
  // both sides, with defects scarce, common and favoured (L < 0), and an excess that nearly fills a kind.
  const struct {
    double a;
    double L;
  } cases[] = {{0.01, 50}, {0.01, 5},  {0.3, 20}, {0.3, 0}, {1e-9, 30},
               {0.2, -8},  {0.999, 3}, {0, 12},   {0, -4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "a " << c.a << ", L " << c.L);
    const double K = std::exp(-c.L);
    const double m = minorityByBisection(c.a, K);
    EXPECT_NEAR(BDEFROOT(c.a, K), m, 1e-13 * m);
    EXPECT_NEAR(BDEFROOT(-c.a, K), m + c.a, 1e-13 * (m + c.a));
  }
  EXPECT_DOUBLE_EQ(BDEFROOT(-0.01, std::exp(-50)), 0.01);
}

TEST(DefectRoots, WithoutDefectEnergyLeftTheMinorityIsZeroAndBeyondAFullKindThereIsNone) {
  EXPECT_EQ(BDEFROOT(0.2, 0), 0);
  EXPECT_EQ(BDEFROOT(-0.2, 0), 0.2);
  EXPECT_EQ(BDEFROOT(0, 0), 0);
  for (const double P : {1.0, -1.0, 1.5, -3.0}) {
    SCOPED_TRACE(P);
    EXPECT_EQ(BDEFROOT(P, 1e-3), 0);
  }
}

// ---- The B2 phase of ni-al.dat: defect scale s = 2, site factor f = 1, ideal fraction r = 0.5 of Ni;
// L_a = (120000 - 8 T)/RT, L_b = (110000 - 6 T)/RT.

constexpr double T = 1000;
constexpr double La = (120000 - 8 * T) / (R * T);
constexpr double Lb = (110000 - 6 * T) / (R * T);

class DefectCompound : public testing::Test {
 protected:
  void SetUp() override {
    loadSystem("tests/data/files/ni-al.dat");
    setConditions(T, 1);
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    p = phaseNamed("BCC_B2");
    ASSERT_GT(p, 0);
    ASSERT_EQ(PHEXCESS[p], ExcessModel::binaryDefect);
    Al = PHRANGE[p].first;
    Ni = Al + 1;
    AlNi = Al + 2;
  }

  void setNickel(double x) const {
    XFRAC[Al] = 1 - x;
    XFRAC[Ni] = x;
    XFRAC[AlNi] = 0;
  }

  int p = 0, Al = 0, Ni = 0, AlNi = 0;
};

/// g(y) = y L + y ln y + (1 - y) ln(1 - y).
double defectEnergy(double y, double L) {
  return y > 0 ? y * L + y * std::log(y) + (1 - y) * std::log(1 - y) : 0.0;
}

TEST_F(DefectCompound, MeetsTheMassActionLawOnBothSidesOfTheCompound) {
  // The phase with its two defect energies, with the second missing (0), and with neither.
  const struct {
    int terms;
    double La, Lb;
  } energies[] = {{2, La, Lb}, {1, La, 0}, {0, 0, 0}};
  for (const auto& e : energies) {
    XSTERMS[p][1 + e.terms].XSTYPE = 0;
    const double K = std::exp(-(e.La + e.Lb));
    const double y0 = std::sqrt(K) / (1 + std::sqrt(K));
    for (const double x : {0.3, 0.45, 0.499, 0.5, 0.501, 0.55, 0.7}) {
      SCOPED_TRACE(testing::Message() << e.terms << " terms, x_Ni " << x);
      setNickel(x);
      SOLNEVAL(p, SolutionMode::withPairs);
      const double D = 2 * (x - 0.5);
      const double ya = BDEFW[p][1];
      const double yb = BDEFW[p][3];
      EXPECT_NEAR(yb - ya, D, 1e-15);
      EXPECT_NEAR(std::log(ya * yb / ((1 - ya) * (1 - yb))), -(e.La + e.Lb), 1e-9);
      EXPECT_NEAR(BDEFW[p][2], y0, 1e-14 * y0);

      // The energy per mole from the fractions of the law, found here on their own.
      const double minority = minorityByBisection(std::abs(D), K);
      const double a = D > 0 ? minority : minority - D;
      const double b = a + D;
      const double GD =
          defectEnergy(a, e.La) + defectEnergy(b, e.Lb) - defectEnergy(y0, e.La) - defectEnergy(y0, e.Lb);
      const double G = GRT[AlNi] + GD / 2;
      EXPECT_NEAR((1 - x) * MURT[Al] + x * MURT[Ni], G, 1e-11);
    }
  }
}

TEST_F(DefectCompound, AtItsIdealCompositionTheDefectsCancel) {
  // H = f (L_b - L_a)/2: mu_Al = G_AlNi - r H and mu_Ni = G_AlNi + (1 - r) H.
  setNickel(0.5);
  SOLNEVAL(p, SolutionMode::withPairs);
  const double H = (Lb - La) / 2;
  EXPECT_NEAR(MURT[Al], GRT[AlNi] - 0.5 * H, 1e-12);
  EXPECT_NEAR(MURT[Ni], GRT[AlNi] + 0.5 * H, 1e-12);
}

TEST_F(DefectCompound, WithoutRoomForTheMinorityTheMajorityAloneSetsThePotentials) {
  // L >= ln 1e75 leaves K = 0: the minority is 0 and the majority |D|, and mu_Ni - mu_Al is the slope
  // f (ln(y/(1 - y)) + L) of the kind that holds the excess, Ni's defect b above the compound and Al's
  // defect a, with the sign reversed, below. At D = 0 it is the limit f (L_b - L_a)/2 of every K.
  constexpr double La0 = 100, Lb0 = 80;
  for (const double x : {0.4, 0.5, 0.6}) {
    SCOPED_TRACE(x);
    XSVAL[p][1] = La0;
    XSVAL[p][2] = Lb0;
    setNickel(x);
    SOLNEVAL(p, SolutionMode::withPairs);
    const double D = 2 * (x - 0.5);
    const double y = std::abs(D);
    const double H = D > 0   ? std::log(y / (1 - y)) + Lb0
                     : D < 0 ? -(std::log(y / (1 - y)) + La0)
                             : (Lb0 - La0) / 2;
    const double G = GRT[AlNi] + (D > 0 ? defectEnergy(y, Lb0) : defectEnergy(y, La0)) / 2;
    EXPECT_NEAR(MURT[Ni] - MURT[Al], H, 1e-12);
    EXPECT_NEAR((1 - x) * MURT[Al] + x * MURT[Ni], G, 1e-11);
  }
}

TEST_F(DefectCompound, WithADefectScaleOf0TheDefectsStayThoseOfTheCompound) {
  // s = 0 holds D at 0: (f/s) G_D takes its limit H (x_Ni - r) with H = f (L_b - L_a)/2, so that at every
  // composition mu_Al = G_AlNi - r H and mu_Ni = G_AlNi + (1 - r) H, the values that a tiny scale gives.
  const double H = (Lb - La) / 2;
  for (const double scale : {0.0, 1e-9}) {
    for (const double x : {0.3, 0.6}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", x_Ni " << x);
      BDEFHDR[p].scale = scale;
      setNickel(x);
      SOLNEVAL(p, SolutionMode::withPairs);
      const double tolerance = scale == 0 ? 1e-12 : 1e-4;
      EXPECT_NEAR(MURT[Al], GRT[AlNi] - 0.5 * H, tolerance);
      EXPECT_NEAR(MURT[Ni], GRT[AlNi] + 0.5 * H, tolerance);
    }
  }
}

TEST_F(DefectCompound, AnAbsentEndPointOrAnExcessThatFillsAKindMakesThePhaseUnusable) {
  const struct {
    double scale;
    double x;
  } cases[] = {{2, 0}, {2, 1}, {4, 0.75}, {4, 0.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", x_Ni " << c.x);
    BDEFHDR[p].scale = c.scale;
    setNickel(c.x);
    GEXCESS(p, SolutionMode::withPairs);
    EXPECT_EQ(MURT[Al], 1e5);
    EXPECT_EQ(MURT[Ni], 1e5);
    EXPECT_EQ(MURT[AlNi], 0);
  }
}

}  // namespace
}  // namespace phasica::test
