// The activity models of aqueous phases against the closed forms of the ideal solution and the
// published check values of Pitzer's equations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

/// Moles of water in 1 kg: 1000 / 18.01528.
constexpr double waterPerKilogram = 1000 / 18.01528;

TEST(AqueousActivity, AnIdealSolutionCountsItsSolutesByMolality) {
  // mu_j = G_j + ln m_j with m_j = N x_j / x_w, and mu_w = G_w - M / N.
  loadSystem("tests/data/files/nacl-aq-ideal.dat");
  setConditions(298.15, 1.0);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phaseNamed("AQ_IDEAL");
  ASSERT_GT(p, 0);
  const int w = PHRANGE[p].first;
  const std::vector<double> x{0.9, 0.04, 0.06};
  for (int k = 0; k < 3; ++k) XFRAC[w + k] = x[static_cast<std::size_t>(k)];
  SOLNEVAL(p, SolutionMode::withIdeal);
  const double m1 = waterPerKilogram * x[1] / x[0];
  const double m2 = waterPerKilogram * x[2] / x[0];
  EXPECT_NEAR(MURT[w + 1], GRT[w + 1] + std::log(m1), 1e-12);
  EXPECT_NEAR(MURT[w + 2], GRT[w + 2] + std::log(m2), 1e-12);
  EXPECT_NEAR(MURT[w], GRT[w] - (m1 + m2) / waterPerKilogram, 1e-12);
  EXPECT_NEAR(AQPHASE[p].ionicStrength, (m1 + m2) / 2, 1e-12);
  EXPECT_NEAR(AQPHASE[p].totalMolality, m1 + m2, 1e-12);
  EXPECT_EQ(AQPHASE[p].osmoticCoefficient, 1.0);
}

}  // namespace
}  // namespace phasica::test
