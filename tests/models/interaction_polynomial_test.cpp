// The dilute solution of interaction terms (WAGN), one term at a time on the liquid of
// fe-c-o-wagner-terms.dat (Fe the solvent, C and O the solutes): each term's energy as its kind defines
// it, written out here, gives every constituent the slope of that energy less the common correction
// S = (n - 1) G_t of a term of n members. That the potentials of all terms together are the slopes of
// n G is shown by the test of every model's potentials.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "models/excess.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int Fe = 1, C = 2, O = 3;  ///< the liquid's constituents, in the phase's own numbering
using Fractions = std::array<double, 3>;

class DilutePhase : public testing::Test {
 protected:
  void SetUp() override {
    loadSystem("tests/data/files/fe-c-o-wagner-terms.dat");
    setConditions(1873, 1);
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    p = phaseNamed("LIQUID");
    ASSERT_GT(p, 0);
    ASSERT_EQ(PHEXCESS[p], ExcessModel::wagner);
  }

  /// The phase with one term of these members (in the phase's numbering) and value v over RT only.
  void onlyTerm(const std::vector<int>& members, int order, double v) const {
    ExcessSlot& term = XSTERMS[p][1];
    term.XSTYPE = order;
    term.XSCOUNT = 1;
    for (int k = 1; k <= 4; ++k) term.XSIDX[k] = k <= static_cast<int>(members.size()) ? members[k - 1] : 0;
    XSTERMS[p][2].XSTYPE = 0;
    XSVAL[p][1] = v;
  }

  /// The excess potentials of Fe, C and O at these fractions.
  Fractions excessAt(const Fractions& x) const {
    const int offset = PHRANGE[p].offset();
    for (int k = 1; k <= 3; ++k) XFRAC[offset + k] = x[k - 1];
    GEXCESS(p, SolutionMode::withIdeal);
    return {MURT[offset + Fe], MURT[offset + C], MURT[offset + O]};
  }

  int p = 0;
};

TEST_F(DilutePhase, OneSelfTermGivesItsSoluteVxLessHalfVx2AndTheOthersLessHalfVx2) {
  // G = v x^2 / 2: mu_C = v x - v x^2/2, and the solvent and O take -v x^2/2.
  constexpr double v = -7.5;
  onlyTerm({C, C}, 2, v);
  for (const double x : {0.01, 0.2, 0.45}) {
    SCOPED_TRACE(x);
    const Fractions mu = excessAt({0.9 - x, x, 0.1});
    EXPECT_NEAR(mu[C - 1], v * x - v * x * x / 2, 1e-14);
    EXPECT_NEAR(mu[Fe - 1], -v * x * x / 2, 1e-14);
    EXPECT_NEAR(mu[O - 1], -v * x * x / 2, 1e-14);
  }
}

TEST_F(DilutePhase, ALinearTermIsTheSolutesOwnAndTheSolventGetsNothing) {
  onlyTerm({O}, 1, -3.25);
  const Fractions mu = excessAt({0.7, 0.2, 0.1});
  EXPECT_EQ(mu[O - 1], -3.25);
  EXPECT_EQ(mu[C - 1], 0);
  EXPECT_EQ(mu[Fe - 1], 0);
}

TEST_F(DilutePhase, EachKindOfTermGivesTheSlopesOfItsEnergyLessItsCorrection) {
  // G_t of each row of the kinds, written with the weight that the list gives it: equal members count
  // as one only where they stand together.
  struct Case {
    std::vector<int> members;
    int order;
    std::function<double(const Fractions&)> G;  ///< over v
  };
  const auto c = [](const Fractions& x) { return x[C - 1]; };
  const auto o = [](const Fractions& x) { return x[O - 1]; };
  const auto fe = [](const Fractions& x) { return x[Fe - 1]; };
  const Case cases[] = {
      {{C, O}, 2, [&](const Fractions& x) { return c(x) * o(x); }},
      {{C, C}, 2, [&](const Fractions& x) { return c(x) * c(x) / 2; }},
      {{C, C, C}, 3, [&](const Fractions& x) { return std::pow(c(x), 3) / 3; }},
      {{C, C, O}, 3, [&](const Fractions& x) { return c(x) * c(x) * o(x); }},
      {{C, O, O}, 3, [&](const Fractions& x) { return c(x) * o(x) * o(x); }},
      {{Fe, C, O}, 3, [&](const Fractions& x) { return 2 * fe(x) * c(x) * o(x); }},
      {{C, O, C}, 3, [&](const Fractions& x) { return 2 * c(x) * c(x) * o(x); }},  // not C, C, O
      {{C, C, C, C}, 4, [&](const Fractions& x) { return std::pow(c(x), 4) / 4; }},
      {{C, C, C, O}, 4, [&](const Fractions& x) { return std::pow(c(x), 3) * o(x); }},
      {{C, O, O, O}, 4, [&](const Fractions& x) { return c(x) * std::pow(o(x), 3); }},
      {{C, C, O, O}, 4, [&](const Fractions& x) { return 1.5 * c(x) * c(x) * o(x) * o(x); }},
      {{C, C, O, Fe}, 4, [&](const Fractions& x) { return 3 * c(x) * c(x) * o(x) * fe(x); }},
      {{O, C, C, O}, 4, [&](const Fractions& x) { return 3 * o(x) * c(x) * c(x) * o(x); }},
      {{Fe, O, C, C}, 4, [&](const Fractions& x) { return 3 * fe(x) * o(x) * c(x) * c(x); }},
      {{C, O, C, O}, 4, [&](const Fractions& x) { return 6 * c(x) * o(x) * c(x) * o(x); }},
      {{O}, 5, [&](const Fractions& x) { return std::pow(o(x), 5) / 5; }},
      {{C, O, Fe}, 8, [&](const Fractions& x) { return std::pow(c(x), 8) / 8; }},  // a power of the first
  };
  constexpr double v = 4.0;
  const Fractions x{0.55, 0.3, 0.15};
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "order " << t.order << ", first members " << t.members[0]);
    onlyTerm(t.members, t.order, v);
    const Fractions mu = excessAt(x);
    const double S = (t.order - 1) * v * t.G(x);
    for (int k = 0; k < 3; ++k) {
      // The slope by x_k of the energy as written, by differences of fourth order.
      constexpr double h = 1e-4;
      const auto at = [&](double d) {
        Fractions moved = x;
        moved[static_cast<std::size_t>(k)] += d;
        return v * t.G(moved);
      };
      const double slope = (8 * (at(h) - at(-h)) - (at(2 * h) - at(-2 * h))) / (12 * h);
      EXPECT_NEAR(mu[static_cast<std::size_t>(k)], slope - S, 1e-10) << "constituent " << k + 1;
    }
  }
}

TEST_F(DilutePhase, ATermWithAnAbsentMemberOrAPowerBelowTheFloorIsLeftOut) {
  struct Case {
    std::vector<int> members;
    int order;
    Fractions x;
  };
  const Case cases[] = {
      {{C, O}, 2, {0.8, 0.2, 0}},
      {{O, C, C}, 3, {0.8, 0.2, 0}},
      {{O}, 5, {0.8, 0.2, 0}},
      {{O}, 20, {0.9, 0.1 - 1e-10, 1e-10}},  // 19 ln x below ln 1e-75
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "order " << t.order);
    onlyTerm(t.members, t.order, 5.0);
    EXPECT_EQ(excessAt(t.x), (Fractions{0, 0, 0}));
  }
  // Just above the floor the power counts.
  onlyTerm({O}, 7, 5.0);
  EXPECT_NE(excessAt({0.9, 0.1 - 1e-10, 1e-10})[O - 1], 0);
}

}  // namespace
}  // namespace phasica::test
