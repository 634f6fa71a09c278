// The cell model of slags against what can be worked out without it: the configurational mixing of a
// phase without terms (Temkin's ideal ionic mixture where every constituent has one cation and one anion),
// the quasichemical distribution of the cells under one cell energy, the phase at the limits of what it
// can solve and hold, and a slag in equilibrium with silica through the exported routines. That the
// potentials are the slopes of the Gibbs energy for every kind of term is a row of potentials_test.cpp.
#include "models/solutions/cell_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/excess.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr std::string_view feoSio2 = "tests/data/files/feo-sio2-gaye.dat";  // SLAG: FeO, SiO2, FeO1.5
constexpr std::string_view feOS =
    "tests/data/files/fe-o-s-gaye.dat";  // OXYSULPHIDE: FeO, FeO1.5, FeS, FeS1.5

int loadedPhase(std::string_view file, std::string_view phase, double T) {
  loadSystem(file);
  setConditions(T, 1.0);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  return phaseNamed(phase);
}

void setFractions(int p, const std::vector<double>& x) {
  const Range unmarked = PHRANGE[p].unmarked();
  ASSERT_EQ(static_cast<std::size_t>(unmarked.size()), x.size());
  for (const int J : unmarked) XFRAC[J] = x[static_cast<std::size_t>(J - unmarked.first)];
}

/// mu/RT - G/RT of the unmarked constituents, as the solution-phase evaluation gives them.
std::vector<double> mixingPotentials(int p) {
  SOLNEVAL(p, SolutionMode::withIdeal);
  std::vector<double> mu;
  for (const int J : PHRANGE[p].unmarked()) mu.push_back(MURT[J] - GRT[J]);
  return mu;
}

/// Ends the phase's list of terms before slot m.
void endTermsAt(int p, int m) { XSTERMS[p][m].XSTYPE = 0; }

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t j = 0; j < actual.size(); ++j)
    EXPECT_NEAR(actual[j], expected[j], tolerance) << "at " << j;
}

// ---- The configurational part

/// The cation and the anion of a constituent are the integers of its model record; q1 and q2 its
/// cations and anions per formula.
struct Unit {
  int cation;
  int anion;
  double q1;
  double q2;
};

std::vector<Unit> unitsOf(int p) {
  std::vector<Unit> units;
  for (const int J : PHRANGE[p].unmarked())
    units.push_back({SLIDX[J][1], SLIDX[J][2], SLCOEF[J][1], SLCOEF[J][2]});
  return units;
}

/// The cations in the order in which the constituents present first show them.
std::vector<int> cationOrder(const std::vector<Unit>& units, const std::vector<double>& x) {
  std::vector<int> order;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (x[i] > 0 && std::find(order.begin(), order.end(), units[i].cation) == order.end()) {
      order.push_back(units[i].cation);
    }
  }
  return order;
}

/// The potentials of the configurational entropy of the cells: the anions mix by their amounts A_a =
/// sum x q2, and the cations are taken off one after another in their order, each splitting the
/// anions left, T_k = sum_{j >= k} n_j with n_k = sum x q2 of cation k, into its own and the rest with
/// the weight 2 c_k = q1/q2 of its constituents:
///   S = sum_k 2 c_k (n_k ln(n_k/T_k) + T_{k+1} ln(T_{k+1}/T_k)) + sum_a A_a ln(A_a/T_1),
/// and mu_i = dS/dN_i. (Each cation's constituents here have one weight.)
std::vector<double> configurational(const std::vector<Unit>& units, const std::vector<double>& x) {
  const std::vector<int> order = cationOrder(units, x);
  std::map<int, double> n, A, c;
  for (std::size_t i = 0; i < units.size(); ++i) {
    n[units[i].cation] += x[i] * units[i].q2;
    A[units[i].anion] += x[i] * units[i].q2;
    c[units[i].cation] = units[i].q1 / (2 * units[i].q2);
  }
  std::vector<double> T(order.size() + 1, 0.0);
  for (std::size_t k = order.size(); k-- > 0;) T[k] = n[order[k]] + T[k + 1];
  std::vector<double> mu;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (x[i] <= 0) {
      mu.push_back(0);
      continue;
    }
    const std::size_t k =
        static_cast<std::size_t>(std::find(order.begin(), order.end(), units[i].cation) - order.begin());
    double dS = k + 1 < order.size() ? c[order[k]] * std::log(n[order[k]] / T[k]) : 0.0;
    for (std::size_t j = 0; j < k; ++j) dS += c[order[j]] * std::log(T[j + 1] / T[j]);
    mu.push_back(2 * units[i].q2 * dS + units[i].q2 * std::log(A[units[i].anion] / T[0]));
  }
  return mu;
}

/// Temkin's ideal ionic mixture: mu = ln y_cation + ln y_anion, y the fractions on the two sublattices.
std::vector<double> temkin(const std::vector<Unit>& units, const std::vector<double>& x) {
  std::map<int, double> cations, anions;
  for (std::size_t i = 0; i < units.size(); ++i) {
    cations[units[i].cation] += x[i];
    anions[units[i].anion] += x[i];
  }
  std::vector<double> mu;
  for (std::size_t i = 0; i < units.size(); ++i) {
    mu.push_back(x[i] > 0 ? std::log(cations[units[i].cation]) + std::log(anions[units[i].anion]) : 0.0);
  }
  return mu;
}

TEST(CellModel, WithoutTermsThePhaseMixesByItsConfigurationAlone) {
  struct Case {
    const char* what;
    std::string_view file;
    std::string_view phase;
    std::vector<double> x;
    bool oneSiteEach;  ///< every constituent taken as one cation and one anion: Temkin's mixture
  };
  const Case cases[] = {
      {"one anion, one site each: ln x", feoSio2, "SLAG", {0.5, 0.3, 0.2}, true},
      {"two anions, one site each", feOS, "OXYSULPHIDE", {0.3, 0.2, 0.1, 0.4}, true},
      {"the sites of the data-file", feOS, "OXYSULPHIDE", {0.3, 0.2, 0.1, 0.4}, false},
      {"the first constituent absent: Fe+3 comes first", feOS, "OXYSULPHIDE", {0, 0.3, 0.45, 0.25}, false},
      {"three cations of different sites", feoSio2, "SLAG", {0.45, 0.35, 0.2}, false},
      {"one constituent", feoSio2, "SLAG", {0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int p = loadedPhase(c.file, c.phase, 1800);
    endTermsAt(p, 1);
    if (c.oneSiteEach) {
      for (const int J : PHRANGE[p].unmarked()) SLCOEF[J] = {{1.0, 1.0}};
    }
    setFractions(p, c.x);
    const std::vector<Unit> units = unitsOf(p);
    expectNear(mixingPotentials(p), c.oneSiteEach ? temkin(units, c.x) : configurational(units, c.x), 1e-11);
  }
}

// ---- One cell energy

TEST(CellModel, OneCellEnergyGivesTheQuasichemicalDistributionOfTheCells) {
  // FeO and FeO1.5 around the one anion O, with the energy F of the cells Fe+2 O Fe+3, whose factor is
  // r = exp(-F). With the anion fractions Y_k of the cations, the cells k-O-k, y_kk, and the mixed ones,
  // s, meet y_kk + s = Y_k and s^2 = r^2 y_11 y_22:
  //   s = 2 Y1 Y2 / (1 + sqrt(1 + 4 Y1 Y2 (exp(2F) - 1))),
  // and each constituent has, beyond its configurational part, q2 ln(y_kk / Y_k^2).
  for (const double F : {1.5, -1.0}) {
    for (const double x1 : {0.3, 0.7}) {
      SCOPED_TRACE(testing::Message() << "F " << F << ", x(FeO) " << x1);
      const int p = loadedPhase(feOS, "OXYSULPHIDE", 1600);
      XSTERMS[p][1] = XSTERMS[p][3];  // the term of order 1 between FeO and FeO1.5, part 0
      ASSERT_EQ(XSTERMS[p][1].XSTYPE, 1);
      ASSERT_EQ(XSTERMS[p][1].XSIDX[3], 0);
      XSVAL[p][1] = F;
      endTermsAt(p, 2);
      const std::vector<double> x{x1, 1 - x1, 0, 0};
      setFractions(p, x);
      const std::vector<Unit> units = unitsOf(p);
      const double n1 = x1 * units[0].q2;
      const double n2 = (1 - x1) * units[1].q2;
      const double Y1 = n1 / (n1 + n2);
      const double Y2 = n2 / (n1 + n2);
      const double s = 2 * Y1 * Y2 / (1 + std::sqrt(1 + 4 * Y1 * Y2 * (std::exp(2 * F) - 1)));
      std::vector<double> expected = configurational(units, x);
      expected[0] += units[0].q2 * std::log((Y1 - s) / (Y1 * Y1));
      expected[1] += units[1].q2 * std::log((Y2 - s) / (Y2 * Y2));
      PIVEC = {{-1e5, -2e5, -3e5}};
      expectNear(mixingPotentials(p), expected, 1e-10);
      EXPECT_EQ(PIVEC, (PerComponent<double>{{-1e5, -2e5, -3e5}})) << "the component potentials changed";
    }
  }
}

TEST(CellModel, ATermCountsForItsPairOfCationsWhicheverMemberComesFirst) {
  // The cations take their slots in the order of the constituents, Fe+2, Si+4, Fe+3; the terms of part 0
  // between two cations around one anion are symmetric in their members.
  const int p = loadedPhase(feoSio2, "SLAG", 1800);
  setFractions(p, {0.45, 0.35, 0.2});
  const std::vector<double> asWritten = mixingPotentials(p);
  int swapped = 0;
  for (const int m : firstSlots(XSTERMS[p])) {
    Array<int, maxTermIntegers>& members = XSTERMS[p][m].XSIDX;
    if (members[3] != 0) continue;
    std::swap(members[1], members[2]);
    ++swapped;
  }
  ASSERT_EQ(swapped, 3);
  expectNear(mixingPotentials(p), asWritten, 1e-12);
}

// ---- What it cannot solve, and what takes no part

TEST(CellModel, ASingularJacobianLeavesTheIdealMixtureNotActivitiesOfOne) {
  // FeO and FeS: one cation between two anions, and a term that sets the exponent of the cells around O
  // to -100. Their factor falls as exp(-100 t) on the way to t = 1 while the anions' balance keeps the
  // cells at the anions' amounts, so that the Jacobian of the balances, 2 sqrt(A_O exp(-100 t)), falls
  // below the pivot limit.
  const int p = loadedPhase(feOS, "OXYSULPHIDE", 1600);
  ExcessSlot& term = XSTERMS[p][1];
  term.XSTYPE = 1;
  term.XSIDX[1] = 3;  // FeS
  term.XSIDX[2] = 1;  // FeO
  term.XSIDX[3] = 0;
  XSVAL[p][1] = -100;
  endTermsAt(p, 2);
  const std::vector<double> x{0.6, 0, 0.4, 0};
  setFractions(p, x);
  const Range unmarked = PHRANGE[p].unmarked();
  for (const int J : unmarked) MURT[J] = 7;
  EXPECT_FALSE(GAYECELL(p));
  for (const int J : unmarked) {
    const double xJ = x[static_cast<std::size_t>(J - unmarked.first)];
    EXPECT_EQ(MURT[J], xJ > 0 ? std::log(xJ) : 0.0) << J;
  }
}

TEST(CellModel, APhaseThatIsNoSetOfCellsMixesIdeally) {
  // A constituent without anions would divide by its anions' amount, and a second constituent of one
  // cation and one anion would leave the first without a potential of its own.
  for (const bool noAnions : {true, false}) {
    SCOPED_TRACE(noAnions ? "FeO1.5 without anions" : "FeO1.5 with the cation and anion of FeO");
    const int p = loadedPhase(feoSio2, "SLAG", 1800);
    const Range unmarked = PHRANGE[p].unmarked();
    const int J = unmarked.first + 2;
    if (noAnions) {
      SLCOEF[J][2] = 0;
    } else {
      SLSPEC[J] = SLSPEC[unmarked.first];
    }
    const std::vector<double> x{0.45, 0.35, 0.2};
    setFractions(p, x);
    EXPECT_FALSE(GAYECELL(p));
    for (const int K : unmarked)
      EXPECT_EQ(MURT[K], std::log(x[static_cast<std::size_t>(K - unmarked.first)]));
  }
}

TEST(CellModel, AConstituentOfAFractionOf1e53TakesNoPartAndMixesIdeally) {
  const int p = loadedPhase(feoSio2, "SLAG", 1800);
  setFractions(p, {0.6, 0.4, 0});
  const std::vector<double> without = mixingPotentials(p);
  setFractions(p, {0.6, 0.4, 1e-53});
  const std::vector<double> dilute = mixingPotentials(p);
  EXPECT_EQ(dilute[0], without[0]);
  EXPECT_EQ(dilute[1], without[1]);
  EXPECT_EQ(dilute[2], std::log(1e-53));
  setFractions(p, {0.6, 0.4, 2e-53});
  EXPECT_GT(std::abs(mixingPotentials(p)[2] - std::log(2e-53)), 0.1) << "present, it has its excess";
}

// ---- As many cations as the reader admits

/// A melt of 15 cations, each with the anions O and S: 30 constituents, and terms between neighbouring
/// cations around O and of each cation between O and S.
std::string fifteenCations() {
  std::string text = " fifteen cations and two anions\n  3  2  0  30  0\n";
  text += " Fe                       O                        S\n  55.845  15.9994  32.065\n";
  text += "  6  1  2  3  4  5  6\n  6  1  2  3  4  5  6\n MELT\n GAYE\n";
  for (int k = 1; k <= 15; ++k) {
    for (const int anion : {1, 2}) {
      const std::string number = std::to_string(k);
      text += " C" + number + (anion == 1 ? "O" : "S") + "\n";
      text += anion == 1 ? "  1  1  1.0  1.0  0.0\n" : "  1  1  1.0  0.0  1.0\n";
      text += "  6000.0  " + std::to_string(-250000 - 1000 * k) + ".0  50.0  0.0  0.0  0.0  0.0\n";
      text += "  1.0  " + number + "  1.0  " + std::to_string(anion) + "\n";
    }
  }
  for (int k = 1; k <= 15; ++k) {
    const std::string oxide = std::to_string(2 * k - 1);
    if (k < 15) {
      text += "  2\n  " + oxide + "  " + std::to_string(2 * k + 1) + "  " + std::to_string(k % 2) + "  " +
              std::to_string(-3000 * k) + ".0  0.0  0.0  0.0  0.0  0.0\n";
    }
    text += "  2\n  " + oxide + "  " + std::to_string(2 * k) + "  0  -2000.0  0.0  0.0  0.0  0.0  0.0\n";
  }
  return text + "  0\n";
}

/// sum_J n_J dmu_J along the amounts n + t d at t = 0, by differences of fourth order: 0 by Gibbs-Duhem
/// when the potentials are the slopes of the Gibbs energy.
double gibbsDuhem(int p, const std::vector<double>& n, const std::vector<double>& d) {
  const auto at = [&](double t) {
    std::vector<double> x = n;
    double N = 0;
    for (std::size_t j = 0; j < x.size(); ++j) N += x[j] += t * d[j];
    for (double& xj : x) xj /= N;
    setFractions(p, x);
    return mixingPotentials(p);
  };
  constexpr double h = 1e-4;
  const std::vector<double> plus = at(h), minus = at(-h), plus2 = at(2 * h), minus2 = at(-2 * h);
  double slope = 0;
  for (std::size_t j = 0; j < n.size(); ++j) {
    slope += n[j] * (8 * (plus[j] - minus[j]) - (plus2[j] - minus2[j])) / (12 * h);
  }
  return slope;
}

TEST(CellModel, FifteenCationsAndTwoAnionsAreSolved) {
  const TemporaryFile file{fifteenCations()};
  require(QXTQINI);
  ASSERT_EQ(loadDataFile(DataForm::ascii, file.path()), 0);
  setConditions(1500, 1.0);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phaseNamed("MELT");
  ASSERT_EQ(NSLPH(p), 30);
  std::vector<double> n;
  for (int j = 1; j <= 30; ++j) n.push_back(1 + std::fmod(0.37 * j * j, 1.0));
  double N = 0;
  for (const double nj : n) N += nj;
  std::vector<double> x;
  x.reserve(n.size());
  for (const double nj : n) x.push_back(nj / N);
  setFractions(p, x);
  EXPECT_TRUE(GAYECELL(p));
  // Along the first and the last constituent's amounts, and along all of them.
  std::vector<double> first(30, 0.0), last(30, 0.0), all(30, 1.0);
  first.front() = 1;
  last.back() = 1;
  for (const auto& d : {first, last, all}) EXPECT_NEAR(gibbsDuhem(p, n, d), 0, 1e-7);
  endTermsAt(p, 1);
  setFractions(p, x);
  for (const int J : PHRANGE[p].unmarked()) SLCOEF[J] = {{1.0, 1.0}};
  expectNear(mixingPotentials(p), temkin(unitsOf(p), x), 1e-11);
}

// ---- In equilibrium

constexpr int32_t none = 0;

/// Fe 1, Si 4 and O 9.05 mol at 1400 K: a silica-rich slag with a little FeO1.5, saturated with silica.
void slagWithSilica() {
  loadSystem(feoSio2);
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, 1400.0, &numcon);
  const double incoming[] = {1, 4, 9.05};
  for (int32_t c = 1; c <= 3; ++c) require(QXTQSETC, "IA", none, c, incoming[c - 1], &numcon);
}

using Calculation = void (*)(const char*, int32_t, const int32_t*, const int32_t*, const double*, int32_t*);

int32_t calculate(Calculation routine) {
  const double values[2] = {0, 0};
  return call(routine, " ", none, none, values);
}

TEST(CellModel, ASlagMeetsSilicaInBalanceWithEqualPotentials) {
  slagWithSilica();
  ASSERT_EQ(calculate(QXTQCE), 0);
  const double RT = R * 1400;
  double pi[3] = {};
  for (int32_t c = 1; c <= 3; ++c) require(QXTQGETR, "MU", none, c, &pi[c - 1]);
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  double held[3] = {};
  std::vector<std::string> present;
  for (int32_t phase = 1; phase <= phases; ++phase) {
    double amount = 0;
    require(QXTQGETR, "A", phase, none, &amount);
    std::string name(24, ' ');
    require(QXTQGNP, phase, &name);
    name.erase(name.find_last_not_of(' ') + 1);
    if (amount <= 0) {
      double activity = 0;
      require(QXTQGETR, "AC", phase, none, &activity);
      EXPECT_LE(activity, 1 + 1e-7) << name << " would form";
      continue;
    }
    present.push_back(name);
    std::array<double, 3> atoms{};
    require(QXTQGETR, "AP", phase, int32_t{-1}, atoms.data());
    for (int c = 0; c < 3; ++c) held[c] += atoms[c];
    // Every constituent present: G + RT ln a = sum of its components' potentials.
    int32_t count = 0;
    require(QXTQNOPC, phase, &count);
    for (int32_t j = 1; j <= count; ++j) {
      double x = 1, mu = 0;
      if (count > 1) require(QXTQGETR, "X", phase, j, &x);
      if (x <= 0) continue;
      require(QXTQGETR, "MU", phase, j, &mu);
      const int internal = phase + callerPhaseOffset();
      const int J = isMixture(internal) ? PHRANGE[internal].first + j - 1 : compoundOfPhase(internal);
      double sum = 0;
      for (int c = 0; c < 3; ++c) sum += STOICHD[J][c + 1] * pi[c];
      EXPECT_NEAR(GRT[J] * RT + mu, sum, 1e-9 * std::abs(sum)) << name << " constituent " << j;
    }
  }
  EXPECT_EQ(present, (std::vector<std::string>{"SLAG", "SiO2(s)"}));
  const double incoming[] = {1, 4, 9.05};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(held[c], incoming[c], 1e-12 * incoming[c]) << "component " << c + 1;
}

TEST(CellModel, TheListingShowsTheSlagAndItsConstituents) {
  const TemporaryFile listing;
  constexpr int32_t channel = 20;
  slagWithSilica();
  require(QXTQOPEN, listing.path(), channel);
  require(QXTQCIO, "LIST", channel);
  ASSERT_EQ(calculate(QXTQCEL), 0);
  require(QXTQCLOS, channel);
  const std::string text = contentsOf(listing.path());
  for (const char* shown : {"SLAG", "FeO1.5", "SiO2(s)"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

}  // namespace
}  // namespace phasica::test
