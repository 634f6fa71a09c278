// The potentials of the system components after a calculation, for every kind of model: they add up to
// the Gibbs energy of the system, and each constituent present has the potential that its formula gives
// them, its standard Gibbs energy plus RT ln a.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t all = -1;
constexpr double logFloor = -172.693881974553;  ///< ln a of a constituent without activity

struct Case {
  std::string_view file;
  double T;                        ///< K
  std::array<double, 3> incoming;  ///< mol of each system component, in the file's order
};

// Per mole of sites (SUBL, SUBE, SUBO) and with the site numbers kept (SUBLM), quadruplets (SUBG), an
// ionic liquid (SUBI), pairs per weight (QUSL, QUSLM beside SUBM and SUBK), pairs of the quasichemical
// liquid (QUAS, beside QMIX), sublattice species (SUBS, present, and absent beside SUBMM, SUBK and SUBP,
// where its species must be measured against the potentials of the equilibrium and not of the phase's
// own stability test), ordinary mixtures, and a stoichiometric phase beside a mixture (graphite with
// ferrite or the gas).
constexpr Case kCases[] = {
    {"tests/data/files/ni-al-ordering.dat", 1000, {0.3, 0.7}},
    {"tests/data/files/fe-ni-c-sube.dat", 1200, {0.7, 0.2, 0.1}},
    {"tests/data/files/fe-ni-c-sube-terms.dat", 1200, {0.7, 0.2, 0.1}},
    {"tests/data/files/al-cr-ni-subl.dat", 1400, {0.2, 0.2, 0.6}},
    {"tests/data/files/cu-fe-s-subg.dat", 1500, {2, 1, 2}},
    {"tests/data/files/cu-fe-s-subg.dat", 1050, {0.2, 0.9, 1.0}},
    {"tests/data/files/cu-fe-s-subg-terms.dat", 1050, {0.2, 0.9, 1.1}},
    {"tests/data/files/ca-si-o-subi.dat", 2300, {1, 1, 3}},
    {"tests/data/files/fe-ni-s-ionic.dat", 1800, {0.5, 0.3, 0.4}},
    {"tests/data/files/na-k-cl-qusl.dat", 1200, {0.5, 0.5, 1}},
    {"tests/data/files/fe-ni-s-sulphides.dat", 1400, {0.3, 0.2, 0.5}},
    {"tests/data/files/cu-ag-au-quas.dat", 1400, {0.4, 0.3, 0.3}},
    {"tests/data/files/na-k-cl-quas.dat", 1200, {0.5, 0.5, 1}},
    {"tests/data/files/na-k-cl-subs.dat", 900, {0.5, 0.5, 1}},
    {"tests/data/files/fe-ni-s-solids.dat", 900, {0.3, 0.2, 0.5}},
    {"tests/data/files/na-mg-cl-salt.dat", 1100, {1, 0.5, 2}},
    {"data/fe-c.dat", 1000, {0.9, 0.1}},
    {"data/fe-c.dat", 1300, {0.97, 0.03}},
    {"data/pb-sn.dat", 450, {0.3, 0.7}},
    {"data/al-zn.dat", 500, {0.6, 0.4}},
    {"data/c-h-o.dat", 1000, {0.5, 0.3, 0.2}},
};

double getr(const char* option, int32_t phase, int32_t constituent) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
}

TEST(ComponentPotentials, AddUpToTheGibbsEnergyAndGiveEveryConstituentPresentItsPotential) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.file << " at " << c.T << " K");
    loadSystem(c.file);
    int32_t components = 0;
    require(QXTQNOSC, &components);
    int32_t numcon = 0;
    require(QXTQSETC, "T", none, none, c.T, &numcon);
    for (int32_t k = 1; k <= components; ++k) require(QXTQSETC, "IA", none, k, c.incoming[k - 1], &numcon);
    const double values[2] = {0, 0};
    ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
    const double RT = R * c.T;

    std::array<double, 3> mu{};
    std::array<double, 3> amount{};
    require(QXTQGETR, "MU", none, all, mu.data());
    require(QXTQGETR, "A", none, all, amount.data());
    // A component that the constituents leave undetermined (a matte on the join Cu2S-FeS leaves one) is
    // reported at the floor; the others are solved with its potential taken as 0, and the amounts lie
    // on the join, so the sums hold with that 0.
    for (double& m : mu) {
      if (std::abs(m - logFloor * RT) < 1e-9 * RT) m = 0;
    }
    double G = 0;
    for (int32_t k = 1; k <= components; ++k) G += amount[k - 1] * mu[k - 1];
    EXPECT_NEAR(G, getr("G", none, none), 1e-7 * std::abs(G));

    int32_t phases = 0;
    require(QXTQNOP, &phases);
    for (int32_t phase = 1; phase <= phases; ++phase) {
      if (!(getr("A", phase, none) > 0)) continue;
      int32_t constituents = 0;
      require(QXTQNOPC, &phase, &constituents);
      for (int32_t j = 1; j <= std::max(constituents, 1); ++j) {
        if (!(getr("A", phase, j) > 0)) continue;
        SCOPED_TRACE(testing::Message() << "phase " << phase << ", constituent " << j);
        std::array<double, 3> formula{};
        double mass = 0;
        require(QXTQSTPC, &phase, &j, formula.data(), &mass);
        double G0 = 0;
        require(QXTQGDPC, "G", phase, j, &G0);
        double fromComponents = 0;
        for (int32_t k = 1; k <= components; ++k) fromComponents += formula[k - 1] * mu[k - 1];
        EXPECT_NEAR(RT * G0 + getr("MU", phase, j), fromComponents, 1e-6 * RT);
      }
    }
  }
}

// Reading a result reads the equilibrium: a temperature set for the next calculation changes nothing in
// it, also where a reference holds the magnetic part of a phase (BCC_A2 and FCC_A1 of Fe-C).
TEST(ComponentPotentials, AreThoseOfTheEquilibriumWhateverTemperatureIsSetAfterIt) {
  loadSystem("data/fe-c.dat");
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, 1000.0, &numcon);
  require(QXTQSETC, "IA", none, int32_t{1}, 0.9, &numcon);
  require(QXTQSETC, "IA", none, int32_t{2}, 0.1, &numcon);
  const double values[2] = {0, 0};
  ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
  std::array<double, 2> atEquilibrium{};
  require(QXTQGETR, "MU", none, all, atEquilibrium.data());

  require(QXTQSETC, "T", none, none, 1100.0, &numcon);
  std::array<double, 2> afterwards{};
  ASSERT_EQ(call(QXTQGETR, "MU", none, all, afterwards.data()), 0);
  EXPECT_EQ(afterwards, atEquilibrium);
}

}  // namespace
}  // namespace phasica::test
