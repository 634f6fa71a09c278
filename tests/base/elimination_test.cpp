#include "base/elimination.h"

#include <gmock/gmock.h>

#include <cmath>
#include <utility>

#include "base/step_control.h"
#include "records/constants.h"

namespace phasica {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Pointwise;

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

struct RankCase {
  const char* what;
  Matrix<double, 3, 3> A;
  int rows;
  int columns;
  int rank;
};

/// Each differs from the one before it in an entry of the block or in the size of the block alone.
const RankCase kRankCases[] = {
    {"third row the sum of the others", {{{{1, 2, 3}}, {{4, 5, 6}}, {{5, 7, 9}}}}, 3, 3, 2},
    {"zeros", {}, 3, 3, 0},
    {"no rows", {{{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}}}, 0, 3, 0},
    {"no columns", {{{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}}}, 3, 0, 0},
    {"unit matrix", {{{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}}}, 3, 3, 3},
    {"zero diagonal", {{{{0, 0, 0}}, {{0, 0, 1}}, {{0, 1, 0}}}}, 3, 3, 2},
    {"H2, O2 and H2O in H and O", {{{{2, 0, 0}}, {{0, 2, 0}}, {{2, 1, 0}}}}, 3, 2, 2},
    {"the leading block only", {{{{1, 2, 0}}, {{2, 4, 0}}, {{0, 0, 1}}}}, 2, 2, 1},
    {"two rows by three", {{{{1, 1, 0}}, {{1, 1, 1}}, {{7, 7, 7}}}}, 2, 3, 2},
    {"their first two columns", {{{{1, 1, 0}}, {{1, 1, 1}}, {{7, 7, 7}}}}, 2, 2, 1},
    {"a single non-zero far from the diagonal", {{{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, -3}}}}, 3, 3, 1},
    {"the two rows above it", {{{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, -3}}}}, 2, 3, 0},
};

TEST(Elimination, RankCountsTheIndependentRowsOfTheBlock) {
  for (auto [what, A, rows, columns, rank] : kRankCases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(GAUSRANK(A, rows, columns), rank);
  }
}

// A rank kept from the last matrix is that of the matrix asked now: asked again, and after any other.
TEST(Elimination, AKeptRankIsThatOfTheMatrixAskedNow) {
  KnownRank<3, 3> known;
  for (int round = 1; round <= 2; ++round) {
    for (const RankCase& c : kRankCases) {
      SCOPED_TRACE(c.what);
      const auto entry = [&](int i, int j) { return c.A[i][j]; };
      EXPECT_EQ(known.of(c.rows, c.columns, entry), c.rank);
      EXPECT_EQ(known.of(c.rows, c.columns, entry), c.rank);
    }
  }
}

/// The system of the rows 1 0 ... and 1 1+e ..., solvable for any e that is not cut.
LinearSystem<2> nearlyDependent(double e) { return {{{{{1, 1}}, {{1, 1 + e}}}}, {{2, 2 + e}}}; }

TEST(Elimination, TheSolutionCutsOnlyWhatRoundingLeaves) {
  constexpr double twoToThe33 = 8589934592.0;
  constexpr double remainderOfRank = 1 / twoToThe33;               // 1.2e-10: beyond the rank's cut
  constexpr double remainderOfRounding = 1 / (twoToThe33 * 4096);  // 2.8e-14: beyond the solution's
  auto system = nearlyDependent(remainderOfRank);
  EXPECT_EQ(GAUSRANK(system.A, 2, 2), 1);
  system = nearlyDependent(remainderOfRank);
  const auto solved = GAUSSOLV(system, 1, 2, 2);
  EXPECT_THAT(solved.x.elements, ElementsAre(1, 1));
  EXPECT_FALSE(solved.singular);
  system = nearlyDependent(remainderOfRounding);
  const auto cut = GAUSSOLV(system, 1, 2, 2);
  EXPECT_THAT(cut.x.elements, ElementsAre(2, 0));
  EXPECT_THAT(cut.undetermined.elements, ElementsAre(false, true));
}

TEST(Elimination, SolvesSystemsWithKnownSolutions) {
  struct Case {
    const char* what;
    LinearSystem<3> system;
    int first;
    int rows;
    int columns;
    Array<double, 3> x;
    Array<bool, 3> undetermined;
  };
  const Case cases[] = {
      {"pivot found by the search", {{{{{0, 1, 0}}, {{1, 0, 0}}}}, {{2, 3}}}, 1, 2, 2, {3, 2}, {}},
      {"a zero column", {{{{{0, 2, 0}}, {{0, 4, 0}}}}, {{4, 8}}}, 1, 2, 2, {0, 2}, {{true, false}}},
      {"a surplus equation offers the pivot",
       {{{{{0, 0, 0}}, {{0, 1, 0}}, {{2, 0, 0}}}}, {{0, 5, 4}}},
       1,
       3,
       2,
       {2, 5},
       {}},
      {"unknowns from the second on",
       {{{{{9, 9, 9}}, {{9, 1, 1}}, {{9, 1, -1}}}}, {{9, 3, 1}}},
       2,
       3,
       3,
       {0, 2, 1},
       {}},
      {"H2, O2 and H2O from the amounts of H and O and the total",
       {{{{{2, 0, 2}}, {{0, 2, 1}}, {{1, 1, 1}}}}, {{10, 5, 6}}},
       1,
       3,
       3,
       {2, 1, 3},
       {}},
  };
  for (auto [what, system, first, rows, columns, x, undetermined] : cases) {
    SCOPED_TRACE(what);
    const auto solution = GAUSSOLV(system, first, rows, columns);
    EXPECT_THAT(solution.x.elements, Pointwise(DoubleNear(1e-14), x.elements));
    EXPECT_THAT(solution.undetermined.elements, ElementsAreArray(undetermined.elements));
  }
}

TEST(Elimination, OneEliminationSolvesEveryRightHandSideAsASolutionAloneWould) {
  // Each matrix takes its pivots away from the diagonal or leaves an unknown undetermined; each
  // right-hand side is A x for the x beside it, or one that the cut of cancellations shapes.
  struct Case {
    const char* what;
    Matrix<double, 3, 3> A;
    int first;
    int rows;
    int columns;
  };
  const Case cases[] = {
      {"rows and columns exchanged", {{{{0, 1, 5}}, {{2, 0, 0}}, {{0, 3, 1}}}}, 1, 3, 3},
      {"a zero column", {{{{0, 2, 0}}, {{0, 4, 0}}, {{0, 0, 0}}}}, 1, 2, 2},
      {"a surplus equation offers the pivot", {{{{0, 0, 0}}, {{0, 1, 0}}, {{2, 0, 0}}}}, 1, 3, 2},
      {"unknowns from the second on", {{{{9, 9, 9}}, {{9, 1, 1}}, {{9, 1, -1}}}}, 2, 3, 3},
      {"H2, O2 and H2O in H, O and the total", {{{{2, 0, 2}}, {{0, 2, 1}}, {{1, 1, 1}}}}, 1, 3, 3},
  };
  const Array<double, 3> sides[] = {{{1, 2, 3}}, {{-4, 0.5, 1e-9}}, {{1, 1 + 1e-15, 7}}, {{0, 0, 0}}};
  for (const auto& [what, A, first, rows, columns] : cases) {
    SCOPED_TRACE(what);
    Matrix<double, 3, 3> eliminated = A;
    const auto elimination = GAUSELIM(eliminated, first, rows, columns);
    for (const Array<double, 3>& side : sides) {
      LinearSystem<3> alone{A, side};
      const auto expected = GAUSSOLV(alone, first, rows, columns);
      Array<double, 3> b = side;
      const auto solution = GAUSBACK(eliminated, elimination, b);
      EXPECT_THAT(solution.x.elements, ElementsAreArray(expected.x.elements));
      EXPECT_THAT(solution.undetermined.elements, ElementsAreArray(expected.undetermined.elements));
      EXPECT_THAT(b.elements, ElementsAreArray(alone.b.elements));
    }
  }
  // And against the solution known: 2 x1 + 5 x3, ... for x = (1, 2, 3) in the first matrix.
  Matrix<double, 3, 3> A{{{{0, 1, 5}}, {{2, 0, 0}}, {{0, 3, 1}}}};
  const auto elimination = GAUSELIM(A, 1, 3, 3);
  for (const auto& [b, x] : {std::pair{Array<double, 3>{{17, 2, 9}}, Array<double, 3>{{1, 2, 3}}},
                             std::pair{Array<double, 3>{{1, 0, 3}}, Array<double, 3>{{0, 1, 0}}}}) {
    Array<double, 3> side = b;
    EXPECT_THAT(GAUSBACK(A, elimination, side).x.elements, Pointwise(DoubleNear(1e-14), x.elements));
  }
}

TEST(Elimination, OnlyTheRowsAndColumnsOfTheSystemChange) {
  LinearSystem<3> system{{{{{9, 8, 7}}, {{6, 5, 4}}, {{3, 2, 1}}}}, {{9, 8, 7}}};
  const auto solution = GAUSSOLV(system, 3, 1, 3);  // the third unknown, and no equation for it
  EXPECT_THAT(system.A[1].elements, ElementsAre(9, 8, 7));
  EXPECT_THAT(system.A[2].elements, ElementsAre(6, 5, 4));
  EXPECT_THAT(system.A[3].elements, ElementsAre(3, 2, 0));
  EXPECT_THAT(system.b.elements, ElementsAre(9, 8, 0));
  EXPECT_THAT(solution.x.elements, ElementsAre(0, 0, 0));
  EXPECT_THAT(solution.undetermined.elements, ElementsAre(false, false, true));
}

TEST(Elimination, TheSharedSystemHasARowAndAColumnForEveryName) {
  // x = 1, 2, ..., 33 from x(1) = 1 and x(i - 1) + x(i) = 2 i - 1.
  BASMTX system{};
  EXPECT_EQ(system.A.size(), maxNames);
  EXPECT_EQ(system.A[1].size(), maxNames);
  EXPECT_EQ(system.b.size(), maxNames);
  for (const int i : upTo(maxNames)) {
    system.A[i][i] = 1;
    if (i > 1) system.A[i][i - 1] = 1;
    system.b[i] = i > 1 ? 2 * i - 1 : 1;
  }
  const auto solution = GAUSSOLV(system, 1, maxNames, maxNames);
  for (const int i : upTo(maxNames)) EXPECT_EQ(solution.x[i], i);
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
