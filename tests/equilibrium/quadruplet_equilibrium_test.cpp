// A matte of the quadruplet model (SUBG) beside a solid sulphide, calculated and listed through the
// exported routines: the amounts balance, the sulphide has one potential in both phases, and the listing
// gives the quadruplet fractions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t all = -1;
constexpr int32_t listChannel = 22;

struct Case {
  std::string_view file;
  double T;                        ///< K
  std::array<double, 3> incoming;  ///< mol of Cu, Fe and S
  std::string_view solid;          ///< the sulphide that forms beside the matte
  std::string_view inMatte;        ///< the same sulphide as a pair of the matte
  std::size_t quadruplets;         ///< that the listing gives
};

// On the join Cu2S-FeS, and with more sulphur than the join holds, which the disulphide and Fe+3 of the
// second file take up.
constexpr Case kCases[] = {
    {"tests/data/files/cu-fe-s-subg.dat", 1050, {0.2, 0.9, 1.0}, "FeS(s)", "FeS", 3},
    {"tests/data/files/cu-fe-s-subg.dat", 1050, {1.8, 0.1, 1.0}, "Cu2S(s)", "Cu2S", 3},
    {"tests/data/files/cu-fe-s-subg-terms.dat", 1050, {0.2, 0.9, 1.1}, "FeS(s)", "FeS", 18},
};

/// mu/RT of a constituent: its standard G/RT and ln a.
double potential(int32_t phase, int32_t constituent, double RT) {
  double G = 0;
  double mu = 0;
  require(QXTQGDPC, "G", phase, constituent, &G);
  require(QXTQGETR, "MU", phase, constituent, &mu);
  return G + mu / RT;
}

/// The fractions of the block "Mole fraction of quadruplets in MATTE:" of a listing, by name.
std::vector<std::pair<std::string, double>> quadrupletBlock(const std::string& listing) {
  std::vector<std::pair<std::string, double>> block;
  std::istringstream lines{listing};
  std::string line;
  while (std::getline(lines, line) && line != " Mole fraction of quadruplets in MATTE:") {
  }
  while (std::getline(lines, line) && line.size() > 36) {
    block.emplace_back(line.substr(1, line.find(' ', 1) - 1), std::stod(line.substr(36)));
  }
  return block;
}

TEST(QuadrupletEquilibrium, AMatteBesideASolidSulphideBalancesAndSharesItsPotential) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.file << " at " << c.T << " K, Cu " << c.incoming[0] << " mol");
    loadSystem(c.file);
    int32_t numcon = 0;
    const std::array<double, 3>& incoming = c.incoming;
    require(QXTQSETC, "T", none, none, c.T, &numcon);
    for (int32_t k = 1; k <= 3; ++k) require(QXTQSETC, "IA", none, k, incoming[k - 1], &numcon);
    const double values[2] = {0, 0};
    ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);

    const int32_t matte = phaseIndex("MATTE");
    const int32_t solid = phaseIndex(c.solid);
    double amount = 0;
    require(QXTQGETR, "A", matte, none, &amount);
    EXPECT_GT(amount, 0.05);
    require(QXTQGETR, "A", solid, none, &amount);
    EXPECT_GT(amount, 0.05);

    // Every mole of each component that came in is in one of the phases.
    int32_t phases = 0;
    require(QXTQNOP, &phases);
    std::array<double, 3> found{};
    for (int32_t p = 1; p <= phases; ++p) {
      std::array<double, 3> inPhase{};
      require(QXTQGETR, "AP", p, all, inPhase.data());
      for (std::size_t k = 0; k < 3; ++k) found[k] += inPhase[k];
    }
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(found[k], incoming[k], 1e-9) << "component " << k + 1;

    // The sulphide at unit activity as the solid, and with the same potential as a pair of the matte.
    double activity = 0;
    require(QXTQGETR, "AC", solid, int32_t{1}, &activity);
    EXPECT_NEAR(activity, 1, 1e-9);
    const double RT = R * c.T;
    EXPECT_NEAR(potential(matte, constituentIndex(matte, c.inMatte), RT), potential(solid, 1, RT), 1e-7);
    double G = 0;
    require(QXTQGETR, "G", none, none, &G);

    // The listing of the same calculation gives the quadruplets of the matte that are present, their
    // fractions summing to 1 in its four digits.
    const TemporaryFile file;
    require(QXTQOPEN, file.path(), listChannel);
    require(QXTQCIO, "LIST", listChannel);
    ASSERT_EQ(call(QXTQCEL, " ", none, none, values), 0);
    require(QXTQCLOS, listChannel);
    const auto block = quadrupletBlock(contentsOf(file.path()));
    EXPECT_EQ(block.size(), c.quadruplets);
    if (block.empty()) continue;
    double sum = 0;
    for (const auto& [name, fraction] : block) {
      EXPECT_EQ(std::count(name.begin(), name.end(), '-'), 3) << name;
      EXPECT_GT(fraction, 0) << name;
      sum += fraction;
    }
    EXPECT_NEAR(sum, 1, 1e-3);
    EXPECT_EQ(block.front().first, "Cu-Cu-S-S");
    double listedG = 0;
    require(QXTQGETR, "G", none, none, &listedG);
    EXPECT_EQ(listedG, G);
  }
}

// The fractions of the matte's pairs Cu2S and FeS are its equivalent fractions, Cu-Cu-S-S and
// Fe-Fe-S-S with half of Cu-Fe-S-S each (the coordination numbers of the file are alike): so the
// results give them where the matte is present (1050 K) and where it is absent (500 K).
TEST(QuadrupletEquilibrium, ThePairFractionsAreTheEquivalentFractionsOfTheQuadruplets) {
  for (const auto& [T, present] : {std::pair{1050.0, true}, {500.0, false}}) {
    SCOPED_TRACE(T);
    loadSystem("tests/data/files/cu-fe-s-subg.dat");
    int32_t numcon = 0;
    require(QXTQSETC, "T", none, none, T, &numcon);
    const std::array<double, 3> incoming{0.2, 0.9, 1.0};
    for (int32_t k = 1; k <= 3; ++k) require(QXTQSETC, "IA", none, k, incoming[k - 1], &numcon);
    const double values[2] = {0, 0};
    ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
    const int32_t matte = phaseIndex("MATTE");
    double amount = 0;
    require(QXTQGETR, "A", matte, none, &amount);
    EXPECT_EQ(amount > 0, present);
    const auto quadruplet = [matte](int32_t i1, int32_t i2) {
      double fraction = -1;
      require(QXTQBOND, matte, i1, i2, int32_t{3}, int32_t{3}, &fraction);  // S is number 3
      return fraction;
    };
    const double cuCu = quadruplet(1, 1), feFe = quadruplet(2, 2), cuFe = quadruplet(1, 2);
    const int offset = PHRANGE[matte + callerPhaseOffset()].offset();
    EXPECT_NEAR(XFRAC[offset + constituentIndex(matte, "Cu2S")], cuCu + cuFe / 2, 1e-10);
    EXPECT_NEAR(XFRAC[offset + constituentIndex(matte, "FeS")], feFe + cuFe / 2, 1e-10);
  }
}

}  // namespace
}  // namespace phasica::test
