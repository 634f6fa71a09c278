// The defect compound of ni-al.dat and the dilute liquid of fe-c-o-wagner.dat, each in equilibrium with
// a second phase through the exported routines: the calculation closes the balance of every component,
// no absent phase could form, the listing names both phases, and the potentials of the constituents
// present, evaluated anew at the amounts that the results give, are those of one set of component
// potentials (the least-squares fit of mu_j = sum_c a_jc pi_c leaves nothing over). For the Al-Ni
// systems the Gibbs energy found is also that of the least of all the splits of a fine grid of
// compositions over the phases, found by brute force; a calculation that cannot reach it must fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/listed_calculation.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t listChannel = 20;

constexpr std::string_view niAl = "tests/data/files/ni-al.dat";
constexpr std::string_view niAlStiff = "tests/data/files/ni-al-stiff.dat";

struct Case {
  std::string_view file;
  double T;                     ///< K
  std::vector<double> amounts;  ///< mol of each system component
  std::vector<std::string_view> coexisting;
  /// The passes may fail to reach this equilibrium: then the calculation must end in an error 7xx.
  bool mayFail = false;
  /// How far, over RT, the potentials may lie from one set of component potentials.
  double misfit = 1e-7;
};

// B2 on both sides of its ideal composition: with Al3Ni on the Al-rich side, with the liquid on the
// Ni-rich side; the steel liquid saturated with graphite. Its defects take the B2 of ni-al.dat far from
// its ideal composition, to x(Al) 0.06 with the liquid at 700 K and to 0.0006 at 1300 K, and to 0.998
// with Al3Ni at 700 K (by the splits below). These ended in error 701 while the B2 was moved back to
// its ideal composition when it entered, or when the passes had converged and the basis was set up
// once more (x(Al) 0.8).
const Case kCases[] = {
    {niAl, 1000, {0.7, 0.3}, {"BCC_B2", "Al3Ni"}},
    {niAl, 1000, {0.4, 0.6}, {"LIQUID", "BCC_B2"}},
    {niAl, 700, {0.1, 0.9}, {"LIQUID", "BCC_B2"}},
    {niAl, 700, {0.4, 0.6}, {"LIQUID", "BCC_B2"}},
    {niAl, 700, {0.9, 0.1}, {"BCC_B2", "Al3Ni"}},
    {niAl, 700, {0.8, 0.2}, {"BCC_B2", "Al3Ni"}},
    {niAl, 1000, {0.1, 0.9}, {"LIQUID", "BCC_B2"}},
    {niAl, 1300, {0.1, 0.9}, {"LIQUID", "BCC_B2"}},
    // The refinement ends when every relative residual is below 1e-8 and takes its last full step; in the
    // B2 at x(Al) 0.502 the potentials bend about 130 times as fast as the ideal terms that the step is
    // made for, so that the step can leave those of the two phases up to 1.3e-6 apart (here 4e-7).
    {niAl, 1300, {0.6, 0.4}, {"LIQUID", "BCC_B2"}, false, 1e-6},
    // The liquid alone, between its two fields with the B2: the B2 that the liquid had entered beside
    // was divided at every second pass, taken for the entering phase, and TQCE ended in 702.
    {niAl, 1000, {0.225, 0.775}, {"LIQUID"}},
    {"tests/data/files/fe-c-o-wagner.dat", 1873, {1, 0.3, 0.001}, {"LIQUID", "C(graphite)"}},
};

std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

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

// ---- The least Gibbs energy of Al-Ni by brute force

/// G/RT of one mole of atoms of a phase at the mole fraction x of Al.
struct GridPoint {
  double x;
  double g;
};

/// G/RT per mole of atoms of the mixture q, Al its first constituent and Ni its second, from the
/// potentials of the model: x mu_Al + (1 - x) mu_Ni.
double mixtureEnergy(int q, double x) {
  const int Al = PHRANGE[q].first;
  for (const int j : PHRANGE[q].all()) XFRAC[j] = 0;
  XFRAC[Al] = x;
  XFRAC[Al + 1] = 1 - x;
  SOLNEVAL(q, SolutionMode::withPairs);
  return x * MURT[Al] + (1 - x) * MURT[Al + 1];
}

/// The least G/RT of one mole of Al_X Ni_(1-X) over every split into one or two of the grid's states
/// (a phase at a composition of the grid): the lower convex hull of the points (x, G/RT) of LIQUID and
/// BCC_B2 and of Al3Ni at x = 3/4. The grid is even in steps of 1e-5, runs down to 1e-12 of either pure
/// metal in steps of a factor 1.2, and is finer about the B2's ideal composition, where its energy
/// bends most: steps of 1e-6 within 0.005 and of 1e-9 within 1e-4 of it.
class LeastEnergy {
 public:
  LeastEnergy(std::string_view file, double T) {
    loadSystem(file);
    setConditions(T, 1);
    EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
    std::vector<double> grid;
    for (int i = 1; i < 100000; ++i) grid.push_back(i * 1e-5);
    for (double x = 1e-5; x > 1e-12; x /= 1.2) {
      grid.push_back(x);
      grid.push_back(1 - x);
    }
    std::vector<GridPoint> points;
    for (const std::string_view name : {"LIQUID", "BCC_B2"}) {
      const int q = phaseNamed(name);
      for (const double x : grid) points.push_back({x, mixtureEnergy(q, x)});
    }
    const int B2 = phaseNamed("BCC_B2");
    const double ideal = 1 - BDEFHDR[B2].idealFraction;  // of Al, the first constituent
    for (int i = -5000; i <= 5000; ++i)
      points.push_back({ideal + i * 1e-6, mixtureEnergy(B2, ideal + i * 1e-6)});
    for (int i = -100000; i <= 100000; ++i)
      points.push_back({ideal + i * 1e-9, mixtureEnergy(B2, ideal + i * 1e-9)});
    const int Al3Ni = compoundNamed("Al3Ni");
    points.push_back({0.75, GRT[Al3Ni] / 4});
    std::sort(points.begin(), points.end(),
              [](const GridPoint& a, const GridPoint& b) { return a.x < b.x || (a.x == b.x && a.g < b.g); });
    for (const GridPoint& p : points) {
      while (hull_.size() >= 2 && !below(hull_[hull_.size() - 2], hull_.back(), p)) hull_.pop_back();
      hull_.push_back(p);
    }
  }

  /// G/RT of the least split at X.
  double at(double X) const {
    const auto upper =
        std::lower_bound(hull_.begin(), hull_.end(), X, [](const GridPoint& p, double x) { return p.x < x; });
    const GridPoint& b = *upper;
    const GridPoint& a = *(upper - 1);
    return a.g + (b.g - a.g) * (X - a.x) / (b.x - a.x);
  }

 private:
  /// Whether b lies below the chord from a to c.
  static bool below(const GridPoint& a, const GridPoint& b, const GridPoint& c) {
    return (b.g - a.g) * (c.x - a.x) < (c.g - a.g) * (b.x - a.x);
  }

  std::vector<GridPoint> hull_;
};

void expectEquilibrium(const Case& c) {
  SCOPED_TRACE(testing::Message() << c.file << " at " << c.T << " K");
  loadSystem(c.file);
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, c.T, &numcon);
  const int32_t components = static_cast<int32_t>(c.amounts.size());
  for (int32_t k = 1; k <= components; ++k) {
    require(QXTQSETC, "IA", none, k, c.amounts[static_cast<std::size_t>(k - 1)], &numcon);
  }
  const ListedCalculation calculated = calculateListed(listChannel);
  const int32_t error = calculated.error;
  if (c.mayFail && error != 0) {
    EXPECT_EQ(error / 100, 7) << error;
    return;
  }
  ASSERT_EQ(error, 0);
  double G = 0;  // J
  require(QXTQGETR, "G", none, none, &G);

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
  EXPECT_LT(misfitOfOnePotentialSet(present), c.misfit);
  for (std::size_t k = 0; k < held.size(); ++k) EXPECT_NEAR(held[k], c.amounts[k], 1e-9 * c.amounts[k]);
  std::sort(presentPhases.begin(), presentPhases.end());
  std::vector<std::string> coexisting(c.coexisting.begin(), c.coexisting.end());
  std::sort(coexisting.begin(), coexisting.end());
  EXPECT_EQ(presentPhases, coexisting);
  const std::string& text = calculated.listing;
  for (const std::string_view phase : c.coexisting) EXPECT_NE(text.find(phase), std::string::npos) << phase;

  if (c.file == niAl || c.file == niAlStiff) {
    const double total = c.amounts[0] + c.amounts[1];
    const double found = G / (R * c.T) / total;
    const double least = LeastEnergy(c.file, c.T).at(c.amounts[0] / total);
    EXPECT_LE(found, least + 1e-10 * std::abs(least));
    EXPECT_NEAR(found, least, 1e-8 * std::abs(least));
  }
}

TEST(DefectAndDilutePhases, ReachEquilibriumWithASecondPhase) {
  for (const Case& c : kCases) expectEquilibrium(c);
}

// ni-al-stiff.dat: the B2 of ni-al.dat with the defect energies 160000 and 150000 J/mol, a compound
// within 3e-5 of its ideal composition at 700 K. Its passes crawl, and ran out of checks with 0.004 of
// the 0.3 mol Ni and 0.006 of the 0.55 mol missing from the balance, reported as a result.
TEST(DefectAndDilutePhases, ANarrowCompoundIsFoundOrTheCalculationFails) {
  const Case cases[] = {
      {niAlStiff, 700, {0.7, 0.3}, {"BCC_B2", "Al3Ni"}, true},
      {niAlStiff, 700, {0.45, 0.55}, {"LIQUID", "BCC_B2"}, true},
  };
  for (const Case& c : cases) expectEquilibrium(c);
}

// ---- Liquid and B2 where the B2 lies next to its ideal composition

/// The two phases of a two-phase equilibrium, as mole fractions of Al (the first constituent of both).
struct Tangent {
  double liquid;
  double B2;
};

/// mu/RT of Al and of Ni in the mixture q at the mole fraction x of Al.
std::array<double, 2> potentialsAt(int q, double x) {
  const int Al = PHRANGE[q].first;
  for (const int j : PHRANGE[q].all()) XFRAC[j] = 0;
  XFRAC[Al] = x;
  XFRAC[Al + 1] = 1 - x;
  SOLNEVAL(q, SolutionMode::withPairs);
  return {MURT[Al], MURT[Al + 1]};
}

/// The common tangent of the liquid and the B2 of ni-al.dat at T, by Newton's method on the two
/// equations mu_Al(liquid) = mu_Al(B2) and mu_Ni(liquid) = mu_Ni(B2), from the start given (the side of
/// the compound decides which of its two tangents is found). The B2's potentials bend some 600 times as
/// fast as ideal ones next to its ideal composition, so that its step is held to 0.01.
Tangent commonTangent(double T, Tangent start) {
  loadSystem(niAl);
  setConditions(T, 1);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int liquid = phaseNamed("LIQUID");
  const int B2 = phaseNamed("BCC_B2");
  Tangent x = start;
  constexpr double h = 1e-8;
  double residual = 1;
  for (int step = 0; step < 200 && residual > 1e-12; ++step) {
    const auto l = potentialsAt(liquid, x.liquid);
    const auto b = potentialsAt(B2, x.B2);
    const auto lh = potentialsAt(liquid, x.liquid + h);
    const auto bh = potentialsAt(B2, x.B2 + h);
    const double f[2] = {l[0] - b[0], l[1] - b[1]};
    // J = d f / d (x_liquid, x_B2)
    const double J[2][2] = {{(lh[0] - l[0]) / h, -(bh[0] - b[0]) / h},
                            {(lh[1] - l[1]) / h, -(bh[1] - b[1]) / h}};
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    const double dl = -(f[0] * J[1][1] - J[0][1] * f[1]) / det;
    const double db = -(J[0][0] * f[1] - J[1][0] * f[0]) / det;
    x.liquid += std::clamp(dl, -0.05, 0.05);
    x.B2 += std::clamp(db, -0.01, 0.01);
    residual = std::max(std::abs(f[0]), std::abs(f[1]));
  }
  EXPECT_LT(residual, 1e-12) << "no tangent at " << T << " K";
  return x;
}

struct TangentCase {
  double T;       ///< K
  double Al, Ni;  ///< mol
  Tangent start;  ///< of the search for the tangent
  /// TQCE ends in 701 here: the passes of liquid + B2 lose the B2 (see below).
  bool mayFail;
};

// Random points of 600-1500 K and 0.01-1.01 mol of each metal at 1 bar where TQCE ends in 701, although
// the liquid and the B2 have a common tangent about the overall composition (and TQCEN from the same
// amounts 4 K lower reaches four of them). The liquid enters beside the B2 that has converged alone at
// the overall composition; the passes then swing the B2's composition across its ideal one (x(Al) 0.444,
// 0.501, 0.437, ..., 0.335), since a pass solves equations linearised with ideal mixing terms while the
// B2's potentials bend some 600 times as fast there; the B2's residuals are then the largest on every
// pass, its amount is driven out at a step factor that falls to 1e-12, and every assemblage tried after
// that fails too. A mended calculation must give the tangent: flip the row.
const TangentCase kTangentCases[] = {
    {1344.36, 0.484, 0.615, {0.40, 0.49}, true},
    {1357.081613, 0.988869, 0.798125, {0.62, 0.51}, true},
    {1347.316541, 0.500410, 0.680371, {0.40, 0.49}, true},
    {1242.551196, 0.543353, 0.871130, {0.40, 0.49}, true},
    {742.085646, 0.374080, 0.728146, {0.40, 0.49}, true},
    {1385.169863, 0.941896, 0.869378, {0.62, 0.51}, true},
    {1292.984930, 0.956605, 0.675183, {0.62, 0.51}, true},
};

TEST(DefectAndDilutePhases, LiquidAndB2NextToTheCompoundLieOnTheirCommonTangent) {
  for (const TangentCase& c : kTangentCases) {
    SCOPED_TRACE(testing::Message() << c.T << " K, " << c.Al << " mol Al, " << c.Ni << " mol Ni");
    const double total = c.Al + c.Ni;
    const double X = c.Al / total;
    const Tangent tangent = commonTangent(c.T, c.start);
    ASSERT_LT((tangent.liquid - X) * (tangent.B2 - X), 0) << "the overall composition is not between them";
    // The lever rule, and the split is the least Gibbs energy of all (brute force, no Al3Ni beside).
    const double liquidAmount = total * (tangent.B2 - X) / (tangent.B2 - tangent.liquid);
    const double split = (liquidAmount * mixtureEnergy(phaseNamed("LIQUID"), tangent.liquid) +
                          (total - liquidAmount) * mixtureEnergy(phaseNamed("BCC_B2"), tangent.B2)) /
                         total;
    const double least = LeastEnergy(niAl, c.T).at(X);
    EXPECT_NEAR(split, least, 1e-8 * std::abs(least));

    loadSystem(niAl);
    require(QXTQCIO, "ERROR", none);
    int32_t numcon = 0;
    require(QXTQSETC, "T", none, none, c.T, &numcon);
    require(QXTQSETC, "IA", none, int32_t{1}, c.Al, &numcon);
    require(QXTQSETC, "IA", none, int32_t{2}, c.Ni, &numcon);
    const double values[2] = {0, 0};
    const int32_t error = call(QXTQCE, " ", none, none, values);
    if (c.mayFail && error != 0) {
      EXPECT_EQ(error / 100, 7) << error;
      continue;
    }
    EXPECT_EQ(error, 0);
    if (error != 0) continue;
    const auto amountAndFraction = [](std::string_view name) {
      const int32_t p = phaseIndex(name);
      double amount = 0;
      double Al = 0;
      require(QXTQGETR, "A", p, none, &amount);
      require(QXTQGETR, "A", p, int32_t{1}, &Al);
      return std::array<double, 2>{amount, Al / amount};
    };
    const auto liquid = amountAndFraction("LIQUID");
    const auto B2 = amountAndFraction("BCC_B2");
    EXPECT_NEAR(liquid[1], tangent.liquid, 1e-8);
    EXPECT_NEAR(B2[1], tangent.B2, 1e-8);
    EXPECT_NEAR(liquid[0], liquidAmount, 1e-7 * total);
    EXPECT_NEAR(B2[0], total - liquidAmount, 1e-7 * total);
  }
}

}  // namespace
}  // namespace phasica::test
