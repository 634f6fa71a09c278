// The models of a host: what the library asks of the hooks, what it makes of their answers, and that
// with the library's empty hooks every user model is ideal. The hooks of the test programs
// (tests/support/user_hooks.h) are empty too until a test gives them their known models.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/equilibrium_misses.h"
#include "support/host.h"
#include "support/listed_calculation.h"
#include "support/model_conditions.h"
#include "support/user_hooks.h"

namespace phasica::test {
namespace {

/// Loads the file and evaluates the phase at T and 1 bar, at the mole fractions x of its constituents.
int evaluatedAt(std::string_view file, std::string_view phase, double T, const std::vector<double>& x) {
  loadSystem(file);
  setConditions(T, 1.0);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phase == "GAS" ? gasPhase : phaseNamed(phase);
  const Range all = PHRANGE[p].all();
  EXPECT_EQ(all.size(), static_cast<int>(x.size()));
  for (const int J : all) XFRAC[J] = x[static_cast<std::size_t>(J - all.first)];
  SOLNEVAL(p, SolutionMode::withPairs);
  return p;
}

int termsOf(int p) {
  int terms = 0;
  for ([[maybe_unused]] const int m : firstSlots(XSTERMS[p])) ++terms;
  return terms;
}

/// The pairs that the gas hook is asked for with the constituents `present`: the pure terms in order,
/// then the pairs in order.
std::vector<std::pair<int, int>> pairsInOrder(const std::vector<int>& present) {
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(present.size() * (present.size() + 1) / 2);
  for (const int i : present) pairs.emplace_back(i, i);
  for (std::size_t a = 0; a < present.size(); ++a) {
    for (std::size_t b = a + 1; b < present.size(); ++b) pairs.emplace_back(present[a], present[b]);
  }
  return pairs;
}

TEST(UserModels, WithEmptyHooksEveryUserPhaseIsIdealAndEachTermIsHandedOverOnce) {
  const struct {
    std::string_view file;
    std::string_view phase;
    std::vector<double> x;
  } phases[] = {
      {"tests/data/files/cu-ag-user.dat", "LIQUID", {0.3, 0.7}},         // USPL: 3 terms
      {"tests/data/files/cu-ag-user.dat", "FCC_A1", {0.6, 0.4}},         // USXS: 2 terms
      {"tests/data/files/cu-ag-regular.dat", "LIQUID_UX", {0.2, 0.8}},   // USXL
      {"tests/data/files/user-gas.dat", "GAS", {0.1, 0.2, 0.3, 0.4}},    // USGT
      {"tests/data/files/user-gas.dat", "GAS", {0.5, 0.0, 0.25, 0.25}},  // CO2 absent
  };
  for (const auto& c : phases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.phase << " x1 " << c.x[0]);
    const HostModels hooks{HookModel::empty};
    const int p = evaluatedAt(c.file, c.phase, 1200, c.x);
    std::vector<int> present;
    for (const int J : PHRANGE[p].all()) {
      const double x = XFRAC[J];
      EXPECT_NEAR(MURT[J], x > 0 ? GRT[J] + std::log(x) : GRT[J], 1e-12) << SPNAME[J].name();
      if (x > 0) present.push_back(J - PHRANGE[p].offset());
    }
    const ExcessModel model = PHEXCESS[p];
    EXPECT_EQ(hooks.calls().excess, model == ExcessModel::userExcess ? termsOf(p) : 0);
    EXPECT_EQ(hooks.calls().solution, model == ExcessModel::userPair ? termsOf(p) : 0);
    using Pairs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(hooks.calls().gasPairs, model == ExcessModel::virialGas ? pairsInOrder(present) : Pairs{});
    if (model == ExcessModel::userPair) {
      EXPECT_EQ(AQPHASE[p].osmoticCoefficient, 1.0);
    }
  }
}

// An exception of a host's model does not pass into the host: the call is abandoned with its number and
// message, and the next calculation, with a model that works, succeeds.
TEST(UserModels, AModelThatThrowsAbandonsTheCalculationAndTheNextOneSucceeds) {
  for (const std::string_view phase : {"LIQUID", "FCC_A1"}) {  // USPL, USXS
    SCOPED_TRACE(phase);
    loadSystem("tests/data/files/cu-ag-user.dat");
    const int32_t none = 0;
    int32_t numcon = 0;
    require(QXTQSETC, "T", none, none, 1000.0, &numcon);
    require(QXTQSETC, "IA", none, int32_t{1}, 0.3, &numcon);
    require(QXTQSETC, "IA", none, int32_t{2}, 0.7, &numcon);
    const int32_t other = phase == "LIQUID" ? 2 : 1;
    require(QXTQCSP, other, "ELIMINATED");
    const double limits[2] = {0, 0};
    const double* in = limits;
    {
      const HostModels hooks{HookModel::throws};
      EXPECT_EQ(call(QXTQCE, " ", none, none, in), PHASICA_CALL_ABANDONED);
    }
    std::string lines(std::size_t{3} * 78, ' ');
    int32_t error = -1;
    QXTQERR(lines.data(), 78, &error);
    EXPECT_EQ(lines.substr(0, 78).find(" The call was abandoned"), 0U) << lines.substr(0, 78);
    const HostModels hooks{HookModel::empty};
    EXPECT_EQ(call(QXTQCE, " ", none, none, in), 0);
    double activity = 0;
    require(QXTQGETR, "AC", int32_t{3 - other}, int32_t{1}, &activity);
    EXPECT_NEAR(activity, 0.3, 1e-9);  // ideal, with the empty hooks
  }
}

TEST(UserModels, WithEmptyHooksAUserAqueousPhaseIsTheIdealMolalSolution) {
  // ln gamma = 0 and phi = 1: the potentials of the ideal aqueous model IDWZ, whose phase has the same
  // constituents; USERGP is asked once for the phase and once for its term.
  const HostModels hooks{HookModel::empty};
  const std::vector<double> x{0.9, 0.06, 0.04};
  std::vector<double> ideal;
  for (const std::string_view phase : {"AQ_IDEAL", "AQ_USER"}) {
    SCOPED_TRACE(phase);
    const int p = evaluatedAt("tests/data/files/nacl-aq-ideal.dat", phase, 298.15, x);
    EXPECT_EQ(AQPHASE[p].osmoticCoefficient, 1.0);
    for (const int J : PHRANGE[p].all()) {
      if (phase == "AQ_IDEAL") {
        ideal.push_back(MURT[J]);
      } else {
        EXPECT_NEAR(MURT[J], ideal[static_cast<std::size_t>(J - PHRANGE[p].first)], 1e-12)
            << SPNAME[J].name();
      }
    }
  }
  EXPECT_EQ(hooks.calls().solution, 2);
}

TEST(UserModels, TheKnownModelsOfTheHooksGiveTheRedlichKisterPhaseOfTheSameTerms) {
  // LIQUID_UX and LIQUID_UP hand the terms L0 and L1 of LIQUID_RK to the hooks, which give back
  // x_a x_b L_k (x_a - x_b)^k: as an excess energy (USERGX), and as its potentials (USERGP).
  const HostModels hooks;
  for (const std::vector<double>& x : {std::vector<double>{0.3, 0.7}, {0.85, 0.15}, {1.0, 0.0}}) {
    SCOPED_TRACE(testing::Message() << "x1 " << x[0]);
    std::vector<std::vector<double>> mu;
    for (const std::string_view phase : {"LIQUID_RK", "LIQUID_UX", "LIQUID_UP"}) {
      const int p = evaluatedAt("tests/data/files/cu-ag-regular.dat", phase, 1400, x);
      mu.push_back({MURT[PHRANGE[p].first], MURT[PHRANGE[p].first + 1]});
      // Each evaluation starts the osmotic coefficient from 1; each term of USERGP adds 0.25.
      if (phase == "LIQUID_UP") {
        EXPECT_EQ(AQPHASE[p].osmoticCoefficient, 1.5);
      }
    }
    if (x[1] > 0) {
      ASSERT_GT(std::abs(mu[0][1] - GRT[2] - std::log(x[1])), 0.05);  // the terms count
    }
    for (std::size_t k = 1; k < mu.size(); ++k) {
      EXPECT_NEAR(mu[k][0], mu[0][0], 1e-12);
      if (x[1] > 0) {
        EXPECT_NEAR(mu[k][1], mu[0][1], 1e-12);
      }
    }
  }
}

TEST(UserModels, AGasOfEqualVirialTermsAddsThatTermToEveryPotential) {
  // With b_ij = b for all pairs, mu_i/RT = 2 sum_j x_j b - b = b for each constituent present.
  const HostModels hooks;
  loadSystem("tests/data/files/user-gas.dat");
  constexpr double T = 800;
  constexpr double Vc = 120;  // cm3/mol: the hooks' B of every pair is -Vc
  for (const int J : PHRANGE[gasPhase].all()) VIRDAT[J].Vc = Vc;
  setConditions(T, 50);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  const std::vector<double> x{0.4, 0.3, 0.0, 0.3};
  for (const int J : PHRANGE[gasPhase].all()) XFRAC[J] = x[static_cast<std::size_t>(J - 1)];
  SOLNEVAL(gasPhase, SolutionMode::withPairs);
  const double b = -Vc * 0.1 * 50 / (R * T);
  for (const int J : PHRANGE[gasPhase].all()) {
    SCOPED_TRACE(SPNAME[J].name());
    EXPECT_NEAR(MURT[J], x[J - 1] > 0 ? GRT[J] + std::log(x[J - 1]) + b : GRT[J], 1e-12);
  }
}

TEST(UserModels, EachCodesFileReachesEquilibriumWithASecondPhaseAndIsListed) {
  const struct {
    std::string_view file;
    double T;
    double P;
    std::vector<double> incoming;  ///< of the system components
    std::string_view phase;        ///< the user phase, which the listing shows
    /// The aqueous phase is the ideal molal solution: the known model's limiting law, at the ionic
    /// strength of a saturated brine, would dissolve any amount of salt.
    HookModel model = HookModel::knownModels;
  } systems[] = {
      {"tests/data/files/cu-ag-user.dat", 1150, 1, {0.8, 0.2}, "FCC_A1"},  // USPL liquid and USXS fcc
      {"tests/data/files/user-gas.dat", 900, 20, {2, 1, 1}, "GAS"},        // USGT gas and graphite
      {"tests/data/files/nacl-aq-ideal.dat", 298.15, 1, {55.508, 10, 10}, "AQ_USER", HookModel::empty},
  };
  for (const auto& s : systems) {
    SCOPED_TRACE(s.file);
    HostModels hooks{s.model};
    loadQuietly(s.file);
    const int32_t none = 0;
    int32_t numcon = 0;
    for (const std::string_view other : {"AQ_IDEAL", "AQ_DAVIES", "AQ_DEBYE_HUECKEL"}) {  // the USXZ alone
      int32_t phase = 0;
      if (call(QXTQINP, other, &phase) == 0) require(QXTQCSP, phase, "ELIMINATED");
    }
    require(QXTQSETC, "T", none, none, s.T, &numcon);
    require(QXTQSETC, "P", none, none, s.P, &numcon);
    for (int32_t c = 1; c <= static_cast<int32_t>(s.incoming.size()); ++c) {
      require(QXTQSETC, "IA", none, c, s.incoming[static_cast<std::size_t>(c - 1)], &numcon);
    }
    const double values[2] = {0, 0};
    ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
    EXPECT_GT(hooks.calls().excess + hooks.calls().solution + static_cast<int>(hooks.calls().gasPairs.size()),
              0);
    const EquilibriumMisses misses = missesOfLastEquilibrium(s.incoming, s.T);
    EXPECT_EQ(misses.phasesPresent, 2);
    EXPECT_LT(misses.balance, 1e-9);
    EXPECT_LT(misses.potential, 1e-6);

    const ListedCalculation listed = calculateListed(21);
    EXPECT_EQ(listed.error, 0);
    EXPECT_NE(listed.listing.find(std::string{s.phase}), std::string::npos);
  }
}

}  // namespace
}  // namespace phasica::test
