// Every mixture of a fine grid over the C-H-O triangle at 923 K, where graphite, gases rich in each
// element and the boundaries between them all occur: each calculation succeeds, closes the balance and
// leaves no absent phase able to form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t all = -1;

/// C:H:O = n : 200 - m : m - n for 0 <= n < m < 200: 19,900 mixtures of 200 mol each.
std::vector<std::array<double, 3>> triangleGrid() {
  std::vector<std::array<double, 3>> mixtures;
  for (int m = 1; m < 200; ++m) {
    for (int n = 0; n < m; ++n) mixtures.push_back({double(n), double(200 - m), double(m - n)});
  }
  return mixtures;
}

TEST(CompositionGrid, EveryCarbonHydrogenOxygenMixtureAt923KEndsInBalanceWithNothingLeftToForm) {
  loadSystem("data/c-h-o.dat");
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, 923.0, &numcon);
  require(QXTQSETC, "P", none, none, 1.0, &numcon);
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  const std::vector<std::array<double, 3>> grid = triangleGrid();
  ASSERT_EQ(grid.size(), 19900U);
  int failures = 0;
  double worstBalance = 0, worstActivity = 0;
  for (const auto& n : grid) {
    for (int32_t c = 1; c <= 3; ++c) require(QXTQSETC, "IA", none, c, n[c - 1], &numcon);
    const double values[2] = {0, 0};
    const int32_t error = call(QXTQCE, " ", none, none, values);
    std::array<double, 3> held{};
    double mostActiveAbsent = 0;
    for (int32_t p = 1; p <= phases && error == 0; ++p) {
      double amount = 0, activity = 0;
      require(QXTQGETR, "A", p, none, &amount);
      require(QXTQGETR, "AC", p, none, &activity);
      if (amount > 0) {
        std::array<double, 3> atoms{};
        require(QXTQGETR, "AP", p, all, atoms.data());
        for (int c = 0; c < 3; ++c) held[c] += atoms[c];
      } else {
        mostActiveAbsent = std::max(mostActiveAbsent, activity);
      }
    }
    double balance = 0;
    for (int c = 0; c < 3; ++c) {
      if (n[c] > 0) balance = std::max(balance, std::abs(held[c] - n[c]) / n[c]);
    }
    worstBalance = std::max(worstBalance, balance);
    worstActivity = std::max(worstActivity, mostActiveAbsent);
    const bool met = error == 0 && balance <= 1e-5 && mostActiveAbsent <= 1 + 1e-6;
    if (!met && ++failures <= 10) {
      ADD_FAILURE() << "C:H:O = " << n[0] << ":" << n[1] << ":" << n[2] << ": error " << error << ", balance "
                    << balance << ", most active absent phase " << mostActiveAbsent;
    }
  }
  EXPECT_EQ(failures, 0);
  std::cout << "worst balance " << worstBalance << ", most active absent phase " << worstActivity << "\n";
}

}  // namespace
}  // namespace phasica::test
