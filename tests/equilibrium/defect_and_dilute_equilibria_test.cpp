// The defect compound of ni-al.dat and the dilute liquid of fe-c-o-wagner.dat, each in equilibrium with
// a second phase through the exported routines: the calculation closes the balance of every component,
// no absent phase could form, the listing names both phases, and the potentials of the constituents
// present, evaluated anew at the amounts that the results give, are those of one set of component
// potentials (the least-squares fit of mu_j = sum_c a_jc pi_c leaves nothing over).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t listChannel = 20;

struct Case {
  std::string_view file;
  double T;                     ///< K
  std::vector<double> amounts;  ///< mol of each system component
  std::vector<std::string_view> coexisting;
};

// B2 on both sides of its ideal composition: with Al3Ni on the Al-rich side, with the liquid on the
// Ni-rich side; the steel liquid saturated with graphite.
const Case kCases[] = {
    {"tests/data/files/ni-al.dat", 1000, {0.7, 0.3}, {"BCC_B2", "Al3Ni"}},
    {"tests/data/files/ni-al.dat", 1000, {0.4, 0.6}, {"LIQUID", "BCC_B2"}},
    {"tests/data/files/fe-c-o-wagner.dat", 1873, {1, 0.3, 0.001}, {"LIQUID", "C(graphite)"}},
};

std::string trimmed(std::string text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

/// A constituent present at equilibrium: its formula in the components and mu/RT.
struct Present {
  std::vector<double> formula;
  double mu;
};

/// The largest |mu_j - sum_c a_jc pi_c| over the constituents, pi the least-squares fit (normal equations,
/// solved by elimination with pivoting).
double misfitOfOnePotentialSet(const std::vector<Present>& present) {
  const std::size_t n = present.front().formula.size();
  std::vector<std::vector<double>> A(n, std::vector<double>(n + 1, 0.0));
  for (const Present& j : present) {
    for (std::size_t r = 0; r < n; ++r) {
      for (std::size_t c = 0; c < n; ++c) A[r][c] += j.formula[r] * j.formula[c];
      A[r][n] += j.formula[r] * j.mu;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivot = k;
    for (std::size_t r = k + 1; r < n; ++r) {
      if (std::abs(A[r][k]) > std::abs(A[pivot][k])) pivot = r;
    }
    std::swap(A[k], A[pivot]);
    for (std::size_t r = 0; r < n; ++r) {
      if (r == k) continue;
      const double f = A[r][k] / A[k][k];
      for (std::size_t c = k; c <= n; ++c) A[r][c] -= f * A[k][c];
    }
  }
  double misfit = 0;
  for (const Present& j : present) {
    double fitted = 0;
    for (std::size_t c = 0; c < n; ++c) fitted += j.formula[c] * A[c][n] / A[c][c];
    misfit = std::max(misfit, std::abs(j.mu - fitted));
  }
  return misfit;
}

/// The constituent of the system that is the stoichiometric phase of that name.
int compoundNamed(std::string_view name) {
  for (const int J : compounds()) {
    if (SPNAME[J].name() == name) return J;
  }
  return 0;
}

void expectEquilibrium(const Case& c) {
  SCOPED_TRACE(testing::Message() << c.file << " at " << c.T << " K");
  loadSystem(c.file);
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, c.T, &numcon);
  const int32_t components = static_cast<int32_t>(c.amounts.size());
  for (int32_t k = 1; k <= components; ++k) {
    require(QXTQSETC, "IA", none, k, c.amounts[static_cast<std::size_t>(k - 1)], &numcon);
  }
  TemporaryFile listing;
  require(QXTQOPEN, listing.path(), listChannel);
  require(QXTQCIO, "LIST", listChannel);
  const double values[2] = {0, 0};
  ASSERT_EQ(call(QXTQCEL, " ", none, none, values), 0);
  require(QXTQCLOS, listChannel);

  int32_t phases = 0;
  require(QXTQNOP, &phases);
  std::vector<double> held(static_cast<std::size_t>(components), 0.0);
  std::vector<std::string> presentPhases;
  std::vector<Present> present;
  struct Constituent {
    std::string phase;
    int32_t number;
    bool present;
  };
  std::vector<Constituent> constituentOf;
  std::vector<std::vector<double>> fractions;
  for (int32_t p = 1; p <= phases; ++p) {
    std::string name(24, ' ');
    require(QXTQGNP, p, &name);
    name = trimmed(name);
    double amount = 0;
    double activity = 0;
    require(QXTQGETR, "A", p, none, &amount);
    require(QXTQGETR, "AC", p, none, &activity);
    if (amount <= 0) {
      EXPECT_LE(activity, 1 + 1e-6) << name << " could form";
      continue;
    }
    presentPhases.push_back(name);
    std::vector<double> atoms(static_cast<std::size_t>(components));
    require(QXTQGETR, "AP", p, int32_t{-1}, atoms.data());
    for (std::size_t k = 0; k < held.size(); ++k) held[k] += atoms[k];
    int32_t constituents = 0;
    require(QXTQNOPC, p, &constituents);
    std::vector<double> x(static_cast<std::size_t>(constituents));
    for (int32_t j = 1; j <= constituents; ++j) {
      double n = 0;
      require(QXTQGETR, "A", p, j, &n);
      x[static_cast<std::size_t>(j - 1)] = n / amount;
      std::vector<double> formula(static_cast<std::size_t>(components));
      double mass = 0;
      require(QXTQSTPC, p, j, formula.data(), &mass);
      if (n > 0) present.push_back({formula, 0});
      constituentOf.push_back({name, j, n > 0});
    }
    fractions.push_back(x);
  }
  // The potentials anew, at the equilibrium's temperature and the amounts of the results.
  setConditions(c.T, 1);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  std::size_t next = 0;
  std::size_t phase = 0;
  for (std::size_t i = 0; i < constituentOf.size(); ++i) {
    const Constituent& k = constituentOf[i];
    if (k.number == 1) {
      const int q = compoundNamed(k.phase) == 0 ? phaseNamed(k.phase) : 0;
      if (q > 0) {
        for (std::size_t j = 0; j < fractions[phase].size(); ++j) {
          XFRAC[PHRANGE[q].first + static_cast<int>(j)] = fractions[phase][j];
        }
        SOLNEVAL(q, SolutionMode::withPairs);
      }
      ++phase;
    }
    if (!k.present) continue;
    const int compound = compoundNamed(k.phase);
    present[next++].mu =
        compound > 0 ? GRT[compound] : MURT[PHRANGE[phaseNamed(k.phase)].first + k.number - 1];
  }
  EXPECT_LT(misfitOfOnePotentialSet(present), 1e-7);
  for (std::size_t k = 0; k < held.size(); ++k) EXPECT_NEAR(held[k], c.amounts[k], 1e-9 * c.amounts[k]);
  std::sort(presentPhases.begin(), presentPhases.end());
  std::vector<std::string> coexisting(c.coexisting.begin(), c.coexisting.end());
  std::sort(coexisting.begin(), coexisting.end());
  EXPECT_EQ(presentPhases, coexisting);
  const std::string text = contentsOf(listing.path());
  for (const std::string_view phase : c.coexisting) EXPECT_NE(text.find(phase), std::string::npos) << phase;
}

TEST(DefectAndDilutePhases, ReachEquilibriumWithASecondPhase) {
  for (const Case& c : kCases) expectEquilibrium(c);
}

}  // namespace
}  // namespace phasica::test
