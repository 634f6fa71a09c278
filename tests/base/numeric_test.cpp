#include "base/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace phasica::test {
namespace {

TEST(Ranges, AnEmptyRangeChangesNothingAndSumsToZero) {
  Array<double, 6> a{};
  a.fill(2);
  const Array<double, 6> before = a;
  const Range empty{5, 4};
  ARRSET(empty, a, 7.0);
  ARRCPY(empty, a, Array<double, 6>{});
  ARRADD(empty, a, a);
  ARRDIV(empty, a, 3);
  EXPECT_EQ(a, before);
  EXPECT_EQ(ARRSUM(empty, a), 0);
  EXPECT_EQ(ARRDOT(empty, a, a), 0);
  EXPECT_EQ(ARRSUM(Range{2, 4}, a), 6);
}

TEST(Ranges, DivisionGoesThroughTheReciprocalAndSkipsZero) {
  Array<double, 3> a{{1, 5, 7}};
  ARRDIV(upTo(3), a, 0);
  EXPECT_EQ(a, (Array<double, 3>{{1, 5, 7}}));
  ARRDIV(upTo(3), a, 4);
  EXPECT_EQ(a, (Array<double, 3>{{0.25, 1.25, 1.75}}));
  // 5/3 and 7/3 are one bit above 5 (1/3) and 7 (1/3), which is what is wanted.
  Array<double, 3> b{{3, 5, 7}};
  ARRDIV(upTo(3), b, 3);
  EXPECT_EQ(b[2], 1.6666666666666665);
  EXPECT_EQ(b[3], 2.333333333333333);
}

TEST(Numbers, ACancellationBelowTheToleranceLeavesExactlyZero) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double a, b, tolerance, difference;
  } cases[] = {
      {1 + 1e-15, 1, 1e13, 0}, {1.1, 1, 1e13, 0.10000000000000009},
      {1 + 1e-8, 1, 1e7, 0},   {1 + 0x1p-20, 1, 1e7, 0x1p-20},
      {3, 0, 1e13, 3},         {nan, 1, 1e13, 0},
      {1, nan, 1e13, 0},
  };
  for (const auto& [a, b, tolerance, difference] : cases) {
    SCOPED_TRACE(testing::Message() << a << " - " << b);
    EXPECT_EQ(SUBCUT(a, b, tolerance), difference);
  }
}

TEST(Numbers, TheLogarithmOfANonPositiveNumberIsTheFallback) {
  EXPECT_EQ(SAFELOG(1, -5), 0);
  EXPECT_EQ(SAFELOG(0, -5), -5);
  EXPECT_EQ(SAFELOG(-1, 0), 0);
  EXPECT_EQ(SAFELOG(std::numeric_limits<double>::quiet_NaN(), 2), 2);
  EXPECT_DOUBLE_EQ(SAFELOG(std::exp(2.0), 0), 2);
}

}  // namespace
}  // namespace phasica::test
