#include "base/sort.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace phasica {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr double none = 1e75;  ///< the key that the listing gives the gas phase, so that it stays first

TEST(Sorting, KeysGoDownAndCarryTheirEntries) {
  struct Case {
    const char* what;
    Range positions;
    SortStart start;
    Array<double, 5> keys;
    Array<int, 5> order;  ///< before the sort; 0 where the sort numbers the positions
    Array<double, 5> sortedKeys;
    Array<int, 5> sortedOrder;
  };
  const Case cases[] = {
      {"equal keys keep their order",
       {1, 4},
       SortStart::numbered,
       {1, 3, 3, 2, 9},
       {0, 0, 0, 0, 7},
       {3, 3, 2, 1, 9},
       {2, 3, 4, 1, 7}},
      {"reversed", {1, 5}, SortStart::numbered, {1, 2, 3, 4, 5}, {}, {5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}},
      {"already in order",
       {1, 5},
       SortStart::numbered,
       {5, 4, 4, 0, -1},
       {},
       {5, 4, 4, 0, -1},
       {1, 2, 3, 4, 5}},
      {"only the positions of the range",
       {2, 4},
       SortStart::numbered,
       {0, 1, 3, 2, 9},
       {7, 0, 0, 0, 7},
       {0, 3, 2, 1, 9},
       {7, 3, 4, 2, 7}},
      {"absent ones last",
       {1, 4},
       SortStart::numbered,
       {-none, -2.5, -none, -0.5, 0},
       {0, 0, 0, 0, 7},
       {-0.5, -2.5, -none, -none, 0},
       {4, 2, 1, 3, 7}},
      {"the caller's order",
       {1, 4},
       SortStart::asTheyAre,
       {1, 2, 2, 0, 9},
       {9, 8, 7, 6, 5},
       {2, 2, 1, 0, 9},
       {8, 7, 9, 6, 5}},
      {"one entry is numbered",
       {3, 3},
       SortStart::numbered,
       {1, 2, 3, 4, 5},
       {7, 7, 0, 7, 7},
       {1, 2, 3, 4, 5},
       {7, 7, 3, 7, 7}},
      {"no entry",
       {3, 2},
       SortStart::numbered,
       {1, 2, 3, 4, 5},
       {7, 7, 7, 7, 7},
       {1, 2, 3, 4, 5},
       {7, 7, 7, 7, 7}},
  };
  for (auto [what, positions, start, keys, order, sortedKeys, sortedOrder] : cases) {
    SCOPED_TRACE(what);
    SORTDESC(positions, keys, order, start);
    EXPECT_THAT(keys.elements, ElementsAreArray(sortedKeys.elements));
    EXPECT_THAT(order.elements, ElementsAreArray(sortedOrder.elements));
  }
}

TEST(Sorting, TheOrderIsThatOfAStableSort) {
  std::mt19937 random{1};
  std::uniform_int_distribution<int> someKey{0, 3};
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 1 + trial % 33;
    Array<double, 33> keys{};
    Array<int, 33> order{};
    std::vector<int> expected;
    for (const int i : upTo(n)) {
      keys[i] = someKey(random);
      expected.push_back(i);
    }
    const Array<double, 33> original = keys;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return original[a] > original[b]; });
    SORTDESC(upTo(n), keys, order, SortStart::numbered);
    EXPECT_THAT(std::vector(order.begin(), order.begin() + n), ElementsAreArray(expected));
  }
}

TEST(Sorting, ASecondSortByOtherKeysKeepsTheFirstOrderAmongItsTies) {
  // Entries 1 to 5 by a first key, then by an amount: the amount decides, the first key breaks its ties.
  Array<double, 5> keys{1, 5, 2, 4, 3};
  const Array<double, 5> amount{2, 0, 2, 1, 0};
  Array<int, 5> order{};
  SORTDESC(upTo(5), keys, order, SortStart::numbered);
  ASSERT_THAT(order.elements, ElementsAre(2, 4, 5, 3, 1));
  rekey(upTo(5), keys, order, [&](int entry) { return amount[entry]; });
  SORTDESC(upTo(5), keys, order, SortStart::asTheyAre);
  EXPECT_THAT(order.elements, ElementsAre(3, 1, 4, 2, 5));
  EXPECT_THAT(keys.elements, ElementsAre(2, 2, 1, 0, 0));
}

TEST(Sorting, APositionLeftOutOfTheNewKeysKeepsItsPlace) {
  // Phases: the gas first by its key, then the others by their amounts.
  Array<double, 4> keys{0, none, 0, 0};
  const Array<double, 4> amount{3, 0, 1, 2};
  Array<int, 4> order{};
  SORTDESC(upTo(4), keys, order, SortStart::numbered);
  rekey({2, 4}, keys, order, [&](int phase) { return amount[phase]; });
  SORTDESC(upTo(4), keys, order, SortStart::asTheyAre);
  EXPECT_THAT(order.elements, ElementsAre(2, 1, 4, 3));
}

}  // namespace
}  // namespace phasica
