// Points that the soak (tests/soak/soak.cpp) found to fail, each through the exported routines as the
// soak calculated it: the calculation succeeds, every component is in balance to 1e-7 of its amount and
// no absent phase is able to form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t all = -1;

struct SoakPoint {
  double T;                 ///< K
  double P;                 ///< bar
  std::array<double, 3> n;  ///< mol of each system component
};

/// Calculates a point afresh: the error number of TQCE.
int32_t calculate(const SoakPoint& point, int components) {
  int32_t numcon = 0;
  require(QXTQREMC, none);
  require(QXTQSETC, "T", none, none, point.T, &numcon);
  require(QXTQSETC, "P", none, none, point.P, &numcon);
  for (int32_t c = 1; c <= components; ++c) require(QXTQSETC, "IA", none, c, point.n[c - 1], &numcon);
  const double values[2] = {0, 0};
  return call(QXTQCE, " ", none, none, values);
}

/// Calculates a point afresh and checks the three claims of the soak.
void expectMet(const SoakPoint& point, int components) {
  ASSERT_EQ(calculate(point, components), 0);
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  std::array<double, 3> held{};
  for (int32_t p = 1; p <= phases; ++p) {
    double amount = 0, activity = 0;
    require(QXTQGETR, "A", p, none, &amount);
    require(QXTQGETR, "AC", p, none, &activity);
    if (amount > 0) {
      std::array<double, 3> atoms{};
      require(QXTQGETR, "AP", p, all, atoms.data());
      for (int c = 0; c < components; ++c) held[c] += atoms[c];
    } else {
      EXPECT_LE(activity, 1 + 1e-6) << "phase " << p;
    }
  }
  for (int c = 0; c < components; ++c) {
    EXPECT_NEAR(held[c], point.n[c], 1e-7 * point.n[c]) << "component " << c + 1;
  }
}

/// The mole fractions of the first component in the phases present, in ascending order.
std::vector<double> presentFractionsOfFirst() {
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  std::vector<double> fractions;
  for (int32_t p = 1; p <= phases; ++p) {
    double amount = 0, x = 0;
    require(QXTQGETR, "A", p, none, &amount);
    if (amount == 0) continue;
    require(QXTQGETR, "XP", p, 1, &x);
    fractions.push_back(x);
  }
  std::sort(fractions.begin(), fractions.end());
  return fractions;
}

// Hot gases in which carbon species of a few parts in 1e8 vanished during the passes: the finish gave
// them back their amounts from the potentials, outside the balance, which missed by up to 4e-7.
TEST(SoakFindings, TraceGasSpeciesGivenBackAtTheEndKeepTheBalance) {
  loadSystem("data/c-h-o.dat");
  const std::vector<SoakPoint> points = {
      {4883.5055159670965, 0.001, {0.24505328768992418, 0.91002416400888619, 0}},
      {3847.3587823527173, 1, {0.028178654543619883, 0.0051086506859486427, 0.0088821750375605475}},
      {5842.8988842267954, 10, {16.006251919738421, 1.2857951937651941, 2.5863866347662272}},
      {5697.2950254991147, 100, {0.52274157034792823, 1.6770539357042493, 1.2526819360350665}},
      {2700.569957033043, 0.001, {10.94029638753064, 5.4349373846873368, 6.6959007887088653}},
      {569.30420808712688, 100, {0.0044663629646939781, 0.07342503725593659, 0.0053224075866098791}},
  };
  for (const SoakPoint& point : points) {
    SCOPED_TRACE(testing::Message() << "T " << point.T << " P " << point.P);
    expectMet(point, 3);
  }
}

// Al-Zn just below the top of the fcc miscibility gap (about 37 % Zn at 625 K), where the potentials
// hardly depend on the compositions of the two copies and the passes approach them by a few parts in a
// thousand a pass. The search took that for a stall and ended in 701. The compositions are the common
// tangent of the fcc Gibbs energy of the data-file's Redlich-Kister terms, worked out apart (Newton's
// method on the two tangent conditions).
TEST(SoakFindings, AluminiumZincJustBelowTheTopOfTheFccGapConverges) {
  loadSystem("data/al-zn.dat");
  struct GapPoint {
    SoakPoint point;
    double xLow, xHigh;  ///< mole fraction of Al in the two fcc copies
  };
  const std::vector<GapPoint> points = {
      {{624.8356810605103, 1, {0.054069636664724724, 0.031965637329256995}}, 0.6241327838, 0.6750412585},
      {{625.36509919216223, 1, {0.19578279393272008, 0.11215794589608954}}, 0.6337227372, 0.6656896699},
      {{624.84277746411942, 1, {1.3540994841102794, 0.78726405308878877}}, 0.6242378446, 0.6749393906},
      {{624.75468696781479, 1, {0.47815486339090552, 0.28862446279864484}}, 0.6229623133, 0.6761752919},
      {{624.92190503734196, 1, {0.01861864770064401, 0.011116236384163774}}, 0.6254394498, 0.6737733910},
  };
  for (const auto& [point, xLow, xHigh] : points) {
    SCOPED_TRACE(testing::Message() << "T " << point.T);
    expectMet(point, 2);
    const std::vector<double> fcc = presentFractionsOfFirst();
    ASSERT_EQ(fcc.size(), 2U);
    EXPECT_NEAR(fcc[0], xLow, 1e-7);
    EXPECT_NEAR(fcc[1], xHigh, 1e-7);
  }
}

// Within a tenth of a kelvin of the critical point of the same gap (625.709 K at x(Al) 0.6498 by the same
// terms) the passes approach the two compositions by a share of the distance per pass that tends to
// nothing as the gap closes. The refinement ran out of its checks with the copies up to 0.002 off them,
// and the calculation was reported as a success. A point of the gap now either has both compositions,
// worked out apart as above, or fails as a calculation that found no equilibrium.
TEST(SoakFindings, AtTheTopOfTheFccGapTheCompositionsAreRightOrTheCalculationFails) {
  loadSystem("data/al-zn.dat");
  struct NearCritical {
    double T;            ///< K, for 0.65 mol Al and 0.35 mol Zn at 1 bar
    double xLow, xHigh;  ///< mole fraction of Al in the two fcc copies
  };
  const NearCritical points[] = {
      {625.61, 0.6411747365, 0.6583480481},
      {625.66, 0.6437220345, 0.6558232941},
      {625.69, 0.6459932351, 0.6535656213},
      {625.70, 0.6471530180, 0.6524103481},
  };
  for (const auto& [T, xLow, xHigh] : points) {
    SCOPED_TRACE(testing::Message() << "T " << T);
    const int32_t error = calculate({T, 1, {0.65, 0.35}}, 2);
    if (error != 0) {
      EXPECT_THAT(error, testing::AnyOf(701, 702));
      continue;
    }
    const std::vector<double> fcc = presentFractionsOfFirst();
    ASSERT_EQ(fcc.size(), 2U);
    EXPECT_NEAR(fcc[0], xLow, 1e-7);
    EXPECT_NEAR(fcc[1], xHigh, 1e-7);
  }
}

// Fe-C of 57 % C at 1432 K, fresh: the first passes of an assemblage read the constituent that the step
// tracks as the mixture that had just entered, and divided a listed mixture again and again, so that the
// passes never counted on: the search ran for minutes and ended in 702.
TEST(SoakFindings, IronCarbonWithMoreCarbonThanIronAt1432KEnds) {
  loadSystem("data/fe-c.dat");
  expectMet({1431.7948503501145, 1, {0.253138234872752, 0.34123794975843097}}, 2);
}

}  // namespace
}  // namespace phasica::test
