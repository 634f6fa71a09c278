#include "base/elimination.h"

#include <gmock/gmock.h>

#include <array>

#include "base/sort.h"
#include "base/step_control.h"

namespace phasica {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;

int rankWithLastEntry(double entry) {
  Matrix<double, 3, 3> A{{{{1, 2, 3}}, {{0, 1, 1}}, {{1, 3, entry}}}};
  return GAUSRANK(A, 3, 3);
}

TEST(Elimination, RankIgnoresWhatIsLeftOfACancellation) {
  EXPECT_EQ(rankWithLastEntry(4), 2);
  EXPECT_EQ(rankWithLastEntry(4 + 1e-10), 2);
  EXPECT_EQ(rankWithLastEntry(4 + 1e-6), 3);
}

TEST(Elimination, UnknownsKeepTheirPlacesThroughExchanges) {
  LinearSystem<3> system{{{{{0, 1, 5}}, {{2, 0, 0}}, {{0, 3, 1}}}}, {{17, 2, 9}}};
  EXPECT_THAT(GAUSSOLV(system, 1, 3, 3).x.elements,
              ElementsAre(DoubleNear(1, 1e-14), DoubleNear(2, 1e-14), DoubleNear(3, 1e-14)));
}

TEST(Elimination, ASingularSystemNamesItsUndeterminedUnknown) {
  LinearSystem<2> system{{{{{0, 4}}, {{7, 7}}}}, {{2, 7}}};  // the second equation is not in use
  const auto solution = GAUSSOLV(system, 1, 1, 2);
  EXPECT_THAT(solution.x.elements, ElementsAre(0, 0.5));
  EXPECT_THAT(solution.undetermined.elements, ElementsAre(true, false));
}

TEST(Sorting, EqualKeysKeepTheirOrder) {
  const Array<double, 4> key{1, 3, 3, 2};
  std::array order{1, 2, 3, 4};
  SORTDESC(order, [&](int i) { return key[i]; });
  EXPECT_THAT(order, ElementsAre(2, 3, 4, 1));
}

TEST(StepControl, TheBoundGrowsWhileStepsAgreeAndHalvesWhenTheyAlternate) {
  StepControl control{0.125};
  for (const double expected : {0.125, 0.25, 0.55, 0.55}) {
    control.STEPCTL(1, 1, 1024);
    EXPECT_DOUBLE_EQ(control.R, expected);
  }
  control.STEPCTL(-1, 1, 1024);
  EXPECT_DOUBLE_EQ(control.limit(9), 0.275);
  EXPECT_DOUBLE_EQ(control.limit(-9), -0.275 / 1.275);
}

}  // namespace
}  // namespace phasica
