// Phase mappings through TQMAP: the boundaries of the reference systems along the temperature, one per
// call and no other; boundaries along the pressure, the volume and the mixing fraction that the
// landmarks fix; the continuation code over the calls; the results that each call leaves; a mapping
// whose two ends have the same phases; and the steps that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/conditions.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;

/// A boundary is found to this, relative, of the variable at which the landmarks put it.
constexpr double boundaryTolerance = 3e-5;

int32_t ce(std::string_view option, double first = 0) {
  const double values[2] = {first, 0};
  return call(QXTQCE, option, none, none, values);
}

int32_t map(std::string_view option, double first, double second, int32_t& imapst, int32_t phase = none,
            int32_t constituent = none) {
  const double values[2] = {first, second};
  return call(QXTQMAP, option, phase, constituent, values, &imapst);
}

double get(std::string_view option, int32_t phase = none, int32_t constituent = none) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
}

int32_t componentIndex(const std::string& name) {
  int32_t index = 0;
  require(QXTQINSC, name, &index);
  return index;
}

std::string phaseName(int32_t phase) {
  std::string name(24, ' ');
  require(QXTQGNP, phase, &name);
  name.erase(name.find_last_not_of(' ') + 1);
  if (const auto hash = name.find('#'); hash != std::string::npos) name.erase(hash);  // a gap's copies
  return name;
}

/// The amount of every phase in the results, by the caller's phase index.
std::vector<double> phaseAmounts() {
  int32_t count = 0;
  require(QXTQNOP, &count);
  std::vector<double> amounts(static_cast<std::size_t>(count));
  require(QXTQGETR, "A", int32_t{-1}, none, amounts.data());
  return amounts;
}

/// The names of the phases with an amount above 0.
std::set<std::string> presentPhases() {
  std::set<std::string> names;
  const std::vector<double> amounts = phaseAmounts();
  for (std::size_t k = 0; k < amounts.size(); ++k) {
    if (amounts[k] > 0) names.insert(phaseName(static_cast<int32_t>(k + 1)));
  }
  return names;
}

std::vector<std::string> fields(const std::string& line, char separator) {
  std::vector<std::string> items;
  std::stringstream stream(line);
  for (std::string item; std::getline(stream, item, separator);) items.push_back(item);
  return items;
}

/// What each call of a mapping reported: the variable, the phases with an amount, the continuation code.
struct Report {
  double x;
  std::set<std::string> phases;
  int32_t imapst;
};

/// Every call of a mapping, from the first, until the continuation code is 0 or a call fails.
struct Trace {
  int32_t error = 0;
  std::vector<Report> calls;
};

Trace trace(std::string_view first, std::string_view next, std::string_view variable, double from, double to,
            int32_t phase = none, int32_t constituent = none) {
  Trace t;
  int32_t imapst = -7;
  t.error = map(first, from, to, imapst, phase, constituent);
  const auto report = [&] {
    const double x = variable == "IA"   ? get("IA", none, constituent)
                     : variable == "MU" ? get("MU", phase, constituent)
                                        : get(variable);
    t.calls.push_back({x, presentPhases(), imapst});
  };
  if (t.error != 0) return t;
  report();
  while (imapst != 0 && t.calls.size() < 40) {
    t.error = map(next, 0, 0, imapst);
    if (t.error != 0) return t;
    report();
  }
  return t;
}

std::vector<int32_t> codes(const Trace& t) {
  std::vector<int32_t> imapst;
  for (const Report& r : t.calls) imapst.push_back(r.imapst);
  return imapst;
}

// ---- The boundaries of the reference systems

/// The boundaries of one mixture of the landmarks: its amounts, its range, and each change of its
/// phases, in rising order.
struct Mixture {
  std::string system;
  std::vector<std::pair<std::string, double>> amounts;  ///< component and mol
  double from, to;                                      ///< K
  std::vector<double> T;                                ///< K
  std::vector<std::set<std::string>> sides;             ///< the phases below and above each
};

std::set<std::string> phaseList(const std::string& text) {
  std::set<std::string> names;
  for (const std::string& name : fields(text, '+')) names.insert(name);
  return names;
}

std::vector<Mixture> boundaryMixtures() {
  std::ifstream file(repositoryFile("tests/reference/landmarks.csv"));
  std::string line;
  std::getline(file, line);  // the header
  std::vector<Mixture> mixtures;
  while (std::getline(file, line)) {
    const auto items = fields(line, ',');
    if (items[1] != "boundary T") continue;
    Mixture row{};
    row.system = items[0];
    std::set<std::string> sides;
    for (const std::string& item : fields(items[2], ';')) {
      const auto eq = item.find('=');
      const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
      if (key.starts_with("n_")) row.amounts.emplace_back(key.substr(2), std::stod(value));
      if (key == "T_from") row.from = std::stod(value);
      if (key == "T_to") row.to = std::stod(value);
      if (key == "below" || key == "above") sides.merge(phaseList(value));
    }
    if (mixtures.empty() || mixtures.back().system != row.system || mixtures.back().amounts != row.amounts) {
      mixtures.push_back(row);
    }
    mixtures.back().T.push_back(std::stod(items[3]));
    mixtures.back().sides.push_back(sides);
  }
  return mixtures;
}

std::string nameOf(const Mixture& mixture) {
  std::string name = mixture.system;
  for (const auto& [component, amount] : mixture.amounts) {
    std::ostringstream text;
    text << "_" << component << amount;
    name += text.str();
  }
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '-' || c == '.'; }, '_');
  return name;
}

void PrintTo(const Mixture& mixture, std::ostream* out) { *out << nameOf(mixture); }

void setAmounts(const Mixture& mixture) {
  require(QXTQREMC, none);
  ASSERT_EQ(setc("P", none, none, 1), 0);
  for (const auto& [component, amount] : mixture.amounts) {
    ASSERT_EQ(setc("IA", none, componentIndex(component), amount), 0);
  }
}

class ReferenceBoundaries : public testing::TestWithParam<Mixture> {};

// The first call reports the start, the second the end, each later one the next boundary: 1, 2, 3, ...,
// and 0 with the last. Each boundary is where the landmarks have it, with the phases of its two sides;
// from the upper end of the range down, the same boundaries come in the opposite order.
void expectBoundaries(const Mixture& mixture, bool upwards) {
  loadQuietly("data/" + mixture.system + ".dat");
  setAmounts(mixture);
  const double start = upwards ? mixture.from : mixture.to, end = upwards ? mixture.to : mixture.from;
  const Trace t = trace("TF", "TN", "T", start, end);
  ASSERT_EQ(t.error, 0);
  ASSERT_EQ(t.calls.size(), mixture.T.size() + 2);
  std::vector<int32_t> expected{1, 2};
  expected.insert(expected.end(), mixture.T.size() - 1, 3);
  expected.push_back(0);
  EXPECT_EQ(codes(t), expected);
  EXPECT_DOUBLE_EQ(t.calls[0].x, start);
  EXPECT_DOUBLE_EQ(t.calls[1].x, end);
  double miss = 0;
  for (std::size_t i = 0; i < mixture.T.size(); ++i) {
    const std::size_t k = upwards ? i : mixture.T.size() - 1 - i;
    const Report& r = t.calls[i + 2];
    EXPECT_NEAR(r.x, mixture.T[k], boundaryTolerance * mixture.T[k]) << "boundary " << k + 1;
    for (const std::string& phase : r.phases) EXPECT_TRUE(mixture.sides[k].contains(phase)) << phase;
    miss = std::max(miss, std::abs(r.x / mixture.T[k] - 1));
  }
  std::cout << nameOf(mixture) << (upwards ? " up" : " down") << ": largest miss " << miss << " of T\n";
}

TEST_P(ReferenceBoundaries, AreReportedOnePerCallAndNoOther) { expectBoundaries(GetParam(), true); }

TEST_P(ReferenceBoundaries, AreReportedDownwardsToo) { expectBoundaries(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Landmarks, ReferenceBoundaries, testing::ValuesIn(boundaryMixtures()),
                         [](const auto& info) { return nameOf(info.param); });

// ---- The other variables

/// A mapping with one boundary, where a landmark puts it.
struct OneBoundary {
  std::string_view what;
  std::string_view file;
  std::function<void()> conditions;
  std::string_view first, next, variable;
  double from, to;
  int32_t constituent;            ///< of IAF: the system component; of MUF: the phase's constituent
  std::function<double()> where;  ///< the boundary, in the caller's units
  std::set<std::string> phases;   ///< of both its sides
  int32_t phase = none;           ///< of MUF
};

void waterAtItsBoilingPoint() {
  // Water boils at 373.1754 K at 1 bar (the landmarks).
  ASSERT_EQ(setc("T", none, none, 373.1754), 0);
  ASSERT_EQ(setc("IA", none, 2, 2), 0);
  ASSERT_EQ(setc("IA", none, 3, 1), 0);
}

void graphiteAtItsLimit() {
  // C 1, H 2, O 1.5 loses its graphite at 951.1075 K at 1 bar (the landmarks).
  ASSERT_EQ(setc("T", none, none, 951.1075), 0);
  ASSERT_EQ(setc("IA", none, 1, 1), 0);
  ASSERT_EQ(setc("IA", none, 2, 2), 0);
  ASSERT_EQ(setc("IA", none, 3, 1.5), 0);
}

/// The volume of the gas where the graphite vanishes: that of the equilibrium at 1 bar.
double volumeAtOneBar() {
  EXPECT_EQ(setc("P", none, none, 1), 0);
  EXPECT_EQ(ce(" "), 0);
  return get("VT");
}

// data/c-h-o.dat: O2 is constituent 18 of the gas, phase 1.
constexpr int32_t gas = 1;
constexpr int32_t O2 = 18;

/// The potential of O2, RT ln p at 1 bar, where C 1, H 2 and O 1.5 lose their graphite.
double oxygenAtTheLastGraphite() {
  graphiteAtItsLimit();
  EXPECT_EQ(setc("P", none, none, 1), 0);
  EXPECT_EQ(ce(" "), 0);
  return get("MU", gas, O2);
}

/// C 1 and H 2 with O2 at a potential: they lose their graphite where that potential is the one above.
void carbonAndHydrogenAtTheLastGraphite() {
  ASSERT_EQ(setc("T", none, none, 951.1075), 0);
  ASSERT_EQ(setc("P", none, none, 1), 0);
  ASSERT_EQ(setc("IA", none, 1, 1), 0);
  ASSERT_EQ(setc("IA", none, 2, 2), 0);
}

void leadTinAtItsLiquidus(double lead) {
  // Pb 0.8, Sn 0.2 has its liquidus at 559.9819 K at 1 bar (the landmarks); Pb moves with Sn.
  ASSERT_EQ(setc("T", none, none, 559.9819), 0);
  ASSERT_EQ(setc("P", none, none, 1), 0);
  ASSERT_EQ(setc("IA", none, 1, lead), 0);
  ASSERT_EQ(setc("IA", none, 2, 1 - lead), 0);
  int32_t imapst = -7;
  ASSERT_EQ(map("IA0", lead, 1.6 - lead, imapst, none, 1), 0);
  EXPECT_EQ(imapst, 0);
}

TEST(Mapping, FindsTheBoundaryOfALandmarkAlongThePressureTheVolumeAndTheMixingFraction) {
  const std::set<std::string> water{"GAS", "H2O(liq)"}, graphite{"GAS", "C(graphite)"};
  const std::set<std::string> liquidus{"FCC_A1", "LIQUID"};
  double V = 0;  // dm3
  loadQuietly("data/c-h-o.dat");
  const double mu = oxygenAtTheLastGraphite();  // J/mol
  const std::vector<OneBoundary> cases{
      {"boiling water, P falls", "c-h-o", waterAtItsBoilingPoint, "PF", "PN", "P", 2, 0.5, 0,
       [] { return 1.0; }, water},
      {"boiling water, P rises", "c-h-o", waterAtItsBoilingPoint, "PF", "PN", "P", 0.5, 2, 0,
       [] { return 1.0; }, water},
      {"the last graphite, V falls", "c-h-o",
       [&] {
         graphiteAtItsLimit();
         V = volumeAtOneBar();
       },
       "VF", "VN", "VT", 200, 100, 0, [&] { return V; }, graphite},
      {"the last graphite, V rises", "c-h-o",
       [&] {
         graphiteAtItsLimit();
         V = volumeAtOneBar();
       },
       "VF", "VN", "VT", 100, 200, 0, [&] { return V; }, graphite},
      {"the liquidus, Sn rises", "pb-sn", [] { leadTinAtItsLiquidus(0.85); }, "IAF", "IAN", "IA", 0.15, 0.25,
       2, [] { return 0.2; }, liquidus},
      {"the liquidus, Sn falls", "pb-sn", [] { leadTinAtItsLiquidus(0.75); }, "IAF", "IAN", "IA", 0.25, 0.15,
       2, [] { return 0.2; }, liquidus},
      {"the last graphite, mu(O2) rises", "c-h-o", carbonAndHydrogenAtTheLastGraphite, "MUF", "MUN", "MU",
       mu - 2000, mu + 2000, O2, [=] { return mu; }, graphite, gas},
      {"the last graphite, mu(O2) falls", "c-h-o", carbonAndHydrogenAtTheLastGraphite, "MUF", "MUN", "MU",
       mu + 2000, mu - 2000, O2, [=] { return mu; }, graphite, gas},
  };
  for (const OneBoundary& c : cases) {
    SCOPED_TRACE(c.what);
    loadQuietly(std::string{"data/"} + std::string{c.file} + ".dat");
    c.conditions();
    const Trace t = trace(c.first, c.next, c.variable, c.from, c.to, c.phase, c.constituent);
    ASSERT_EQ(t.error, 0);
    ASSERT_EQ(codes(t), (std::vector<int32_t>{1, 2, 0}));
    // A mapped amount or potential starts and ends just outside its range: by 1e-8 of its larger end.
    const double ends = 1e-8 * std::max(std::abs(c.from), std::abs(c.to));
    EXPECT_NEAR(t.calls[0].x, c.from, ends);
    EXPECT_NEAR(t.calls[1].x, c.to, ends);
    const double expected = c.where();
    EXPECT_NEAR(t.calls[2].x, expected, boundaryTolerance * std::abs(expected));
    for (const std::string& phase : t.calls[2].phases) EXPECT_TRUE(c.phases.contains(phase)) << phase;
    std::cout << c.what << ": " << t.calls[2].x << " for " << expected << "\n";
  }
}

// ---- The calls

// What TQGETR gives after each call is the equilibrium of the point that the call reports: the same as
// a plain calculation there.
TEST(Mapping, EachCallLeavesTheEquilibriumOfThePointItReports) {
  loadQuietly("data/pb-sn.dat");
  ASSERT_EQ(setc("P", none, none, 1), 0);
  ASSERT_EQ(setc("IA", none, 1, 0.85), 0);
  ASSERT_EQ(setc("IA", none, 2, 0.15), 0);
  struct Point {
    double T, G, H;
    std::vector<double> amounts;
  };
  std::vector<Point> reported;
  int32_t imapst = -7;
  ASSERT_EQ(map("TF", 300, 700, imapst), 0);
  while (true) {
    reported.push_back({get("T"), get("G"), get("H"), phaseAmounts()});
    if (imapst == 0) break;
    ASSERT_EQ(map("TN", 0, 0, imapst), 0);
  }
  ASSERT_EQ(reported.size(), 5U);
  for (const Point& point : reported) {
    SCOPED_TRACE(point.T);
    ASSERT_EQ(setc("T", none, none, point.T), 0);
    ASSERT_EQ(ce(" "), 0);
    EXPECT_NEAR(point.G, get("G"), 1e-9 * std::abs(point.G));
    EXPECT_NEAR(point.H, get("H"), 1e-7 * std::abs(point.H));
    const std::vector<double> amounts = phaseAmounts();
    for (std::size_t k = 0; k < amounts.size(); ++k) EXPECT_NEAR(point.amounts[k], amounts[k], 1e-7) << k + 1;
  }
}

// TQMAPL lists the start, the end and each boundary: the listing of each call shows the temperature
// that the call reports.
TEST(Mapping, TheListedMappingPrintsThePointOfEachCall) {
  loadQuietly("data/pb-sn.dat");
  ASSERT_EQ(setc("P", none, none, 1), 0);
  ASSERT_EQ(setc("IA", none, 1, 0.85), 0);
  ASSERT_EQ(setc("IA", none, 2, 0.15), 0);
  const TemporaryFile file;
  constexpr int32_t channel = 21;
  require(QXTQOPEN, file.path(), channel);
  require(QXTQCIO, "LIST", channel);
  std::vector<double> reported;
  int32_t imapst = -7;
  const double range[2] = {300, 700};
  ASSERT_EQ(call(QXTQMAPL, "TF", none, none, range, &imapst), 0);
  reported.push_back(get("T"));
  while (imapst != 0 && reported.size() < 10) {
    ASSERT_EQ(call(QXTQMAPL, "TN", none, none, range, &imapst), 0);
    reported.push_back(get("T"));
  }
  require(QXTQCLOS, channel);
  std::vector<double> listed;
  std::istringstream listing(contentsOf(file.path()));
  for (std::string line; std::getline(listing, line);) {
    // The temperature line, starred where the mapping searches along it.
    if (line.starts_with(" T = ") || line.starts_with(" *T = "))
      listed.push_back(std::stod(line.substr(line.find('=') + 1)));
  }
  ASSERT_EQ(listed.size(), reported.size());
  for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_NEAR(listed[i], reported[i], 0.005) << i + 1;
}

void aluminiumZincAt600K(double zinc) {
  ASSERT_EQ(setc("T", none, none, 600), 0);
  ASSERT_EQ(setc("P", none, none, 1), 0);
  ASSERT_EQ(setc("IA", none, 1, 1 - zinc), 0);
  ASSERT_EQ(setc("IA", none, 2, zinc), 0);
}

// Al-Zn at 600 K has one FCC phase from 10 to 60 % Zn but for a miscibility gap from 22 % on. A mapping
// over the whole range ends after its second call, since both ends hold the one FCC phase; a narrower one
// finds where the gap begins.
TEST(Mapping, EndsAfterTheSecondCallWhenBothEndsHoldTheSamePhases) {
  loadQuietly("data/al-zn.dat");
  aluminiumZincAt600K(0.3);
  ASSERT_EQ(ce(" "), 0);
  ASSERT_EQ(phaseAmounts().size(), 4U);
  EXPECT_GT(phaseAmounts()[1], 0);  // FCC_A1
  EXPECT_GT(phaseAmounts()[2], 0);  // and its copy FCC_A1#2: the gap

  const auto mapZinc = [](double to) {
    aluminiumZincAt600K(0.1);
    int32_t imapst = -7;
    EXPECT_EQ(map("IA0", 0.9, 1 - to, imapst, none, 1), 0);
    return trace("IAF", "IAN", "IA", 0.1, to, none, 2);
  };
  const Trace whole = mapZinc(0.6);
  ASSERT_EQ(whole.error, 0);
  EXPECT_EQ(codes(whole), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(whole.calls[0].phases, whole.calls[1].phases);

  const Trace narrower = mapZinc(0.4);
  ASSERT_EQ(narrower.error, 0);
  ASSERT_EQ(codes(narrower), (std::vector<int32_t>{1, 2, 0}));
  const double gap = narrower.calls[2].x;
  for (const auto& [zinc, copies] : {std::pair{gap * (1 - 1e-4), 1}, {gap * (1 + 1e-4), 2}}) {
    aluminiumZincAt600K(zinc);
    ASSERT_EQ(ce(" "), 0);
    const std::vector<double> amounts = phaseAmounts();
    EXPECT_EQ(std::count_if(amounts.begin(), amounts.end(), [](double a) { return a > 0; }), copies) << zinc;
  }
  std::cout << "the gap at 600 K begins at " << gap << " mol Zn\n";
}

// C 0.6, H 5.5, O 0.6 at 1 bar deposits graphite only between about 912 and 966 K, a field narrower than
// the step of a search over 300 to 1400 K (100 K): that mapping reports the dew point of the water and
// passes over the graphite. A range with one end inside the field finds each of its boundaries, where a
// plain calculation just inside holds graphite and one just outside none.
TEST(Mapping, PassesOverAFieldWithinOneStepThatANarrowerRangeFinds) {
  loadQuietly("data/c-h-o.dat");
  ASSERT_EQ(setc("P", none, none, 1), 0);
  ASSERT_EQ(setc("IA", none, 1, 0.6), 0);
  ASSERT_EQ(setc("IA", none, 2, 5.5), 0);
  ASSERT_EQ(setc("IA", none, 3, 0.6), 0);
  const auto holdsGraphite = [](const Report& r) { return r.phases.contains("C(graphite)"); };

  const Trace wide = trace("TF", "TN", "T", 300, 1400);
  ASSERT_EQ(wide.error, 0);
  ASSERT_EQ(codes(wide), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_TRUE(std::none_of(wide.calls.begin(), wide.calls.end(), holdsGraphite));

  const auto graphiteAt = [](double T) {
    EXPECT_EQ(setc("T", none, none, T), 0);
    EXPECT_EQ(ce(" "), 0);
    return presentPhases().contains("C(graphite)");
  };
  const Trace forms = trace("TF", "TN", "T", 300, 960);
  ASSERT_EQ(forms.error, 0);
  ASSERT_EQ(codes(forms), (std::vector<int32_t>{1, 2, 3, 0}));
  const double first = forms.calls[3].x;
  const Trace vanishes = trace("TF", "TN", "T", 940, 1400);
  ASSERT_EQ(vanishes.error, 0);
  ASSERT_EQ(codes(vanishes), (std::vector<int32_t>{1, 2, 0}));
  const double last = vanishes.calls[2].x;
  EXPECT_LT(last - first, 100);
  EXPECT_FALSE(graphiteAt(first - 0.01));
  EXPECT_TRUE(graphiteAt(first + 0.01));
  EXPECT_TRUE(graphiteAt(last - 0.01));
  EXPECT_FALSE(graphiteAt(last + 0.01));
  std::cout << "graphite from " << first << " to " << last << " K\n";
}

// A mapping ends with the call that gives 0, or with one that fails. Its mapped conditions are plain
// ones at their first values afterwards: a mapping of Pb alone at 0.15 mol Sn meets the liquidus (Sn 0.2
// of the total) at 0.6 mol Pb, as it would not if the Sn of the mapping before still moved with it.
TEST(Mapping, AFinishedMappingLeavesItsConditionsPlainAtTheirFirstValues) {
  loadQuietly("data/pb-sn.dat");
  ASSERT_EQ(setc("T", none, none, 559.9819), 0);
  ASSERT_EQ(setc("P", none, none, 1), 0);
  ASSERT_EQ(setc("IA", none, 1, 0.8), 0);
  const Trace tin = trace("IAF", "IAN", "IA", 0.15, 0.25, none, 2);
  ASSERT_EQ(tin.error, 0);
  ASSERT_EQ(codes(tin), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_NEAR(tin.calls[2].x, 0.2, boundaryTolerance * 0.2);

  const Trace lead = trace("IAF", "IAN", "IA", 0.7, 0.5, none, 1);
  ASSERT_EQ(lead.error, 0);
  ASSERT_EQ(codes(lead), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_NEAR(lead.calls[2].x, 0.6, boundaryTolerance * 0.6);
  EXPECT_NEAR(get("IA", none, 2), 0.15, 1e-6);
  ASSERT_EQ(ce(" "), 0);
  EXPECT_NEAR(get("IA", none, 2), 0.15, 1e-12);
}

// A mapping left before its last call ends too: neither a calculation in between nor the next mapping
// moves its conditions. The Sn of a mapping left after its second call stays at 0.15 mol while Pb is
// mapped, and the liquidus comes at 0.6 mol Pb.
TEST(Mapping, AMappingLeftUnfinishedLeavesItsConditionsPlainAtTheirFirstValues) {
  for (const bool calculationBetween : {false, true}) {
    SCOPED_TRACE(calculationBetween ? "TQCE in between" : "the next mapping at once");
    loadQuietly("data/pb-sn.dat");
    ASSERT_EQ(setc("T", none, none, 559.9819), 0);
    ASSERT_EQ(setc("P", none, none, 1), 0);
    ASSERT_EQ(setc("IA", none, 1, 0.8), 0);
    int32_t imapst = -7;
    ASSERT_EQ(map("IAF", 0.15, 0.25, imapst, none, 2), 0);
    ASSERT_EQ(map("IAN", 0, 0, imapst), 0);
    ASSERT_EQ(imapst, 2);
    if (calculationBetween) {
      ASSERT_EQ(ce(" "), 0);
      EXPECT_NEAR(get("IA", none, 2), 0.15, 1e-12);
    }
    const Trace lead = trace("IAF", "IAN", "IA", 0.7, 0.5, none, 1);
    ASSERT_EQ(lead.error, 0);
    ASSERT_EQ(codes(lead), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_NEAR(lead.calls[2].x, 0.6, boundaryTolerance * 0.6);
    EXPECT_NEAR(get("IA", none, 2), 0.15, 1e-6);
  }
}

// The next step of a mapping needs a mapping of that variable whose last call asked for it; anything
// since that changed its state ends it.
TEST(Mapping, AStepWithoutAMappingThatAskedForItIsRefused) {
  struct Case {
    std::string_view what;
    std::function<void()> before;
    std::string_view next;
    int32_t error;
  };
  const auto mapFrom = [](double from, double to) {
    return [=] {
      int32_t imapst = -7;
      ASSERT_EQ(map("TF", from, to, imapst), 0);
      EXPECT_EQ(imapst, 1);
    };
  };
  const auto finished = [] {
    int32_t imapst = -7;
    ASSERT_EQ(map("TF", 420, 520, imapst), 0);  // one FCC phase at both ends
    ASSERT_EQ(map("TN", 0, 0, imapst), 0);
    EXPECT_EQ(imapst, 0);
  };
  const std::vector<Case> cases{
      {"no mapping since the read", [] {}, "TN", 512},
      {"a mapping that is complete", finished, "TN", 512},
      {"a mapping along another variable", mapFrom(300, 700), "PN", 512},
      {"a calculation in between",
       [&] {
         mapFrom(300, 700)();
         EXPECT_EQ(ce(" "), 0);
       },
       "TN", 512},
      {"a new temperature in between",
       [&] {
         mapFrom(300, 700)();
         EXPECT_EQ(setc("T", none, none, 400), 0);
       },
       "TN", 512},
      {"a mapping refused since",
       [&] {
         mapFrom(300, 700)();
         int32_t imapst = -7;
         EXPECT_EQ(map("TF", 300, -5, imapst), 507);
       },
       "TN", 512},
      {"a mapping that asked for the step", mapFrom(300, 700), "TN", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadQuietly("data/pb-sn.dat");
    ASSERT_EQ(setc("P", none, none, 1), 0);
    ASSERT_EQ(setc("IA", none, 1, 0.85), 0);
    ASSERT_EQ(setc("IA", none, 2, 0.15), 0);
    c.before();
    int32_t imapst = -7;
    EXPECT_EQ(map(c.next, 0, 0, imapst), c.error);
    EXPECT_EQ(imapst, c.error == 0 ? 2 : -7);
  }
}

// What the first-point options refuse, before anything is calculated.
TEST(Mapping, RefusesARangeThatCannotBeMapped) {
  struct Case {
    std::string_view option;
    double from, to;
    int32_t error;
  };
  const Case cases[] = {
      {"TF", 500, 500, 506}, {"PF", 1, 1, 506},      {"TF", 500, 0, 507},  {"PF", 1, 0, 507},
      {"PF", 0, 2, 509},     {"PF", -1, 2, 509},     {"VF", 10, -1, 507},  {"VF", 0, 10, 507},
      {"IAF", 0.1, -1, 507}, {"IAF", 0.2, 0.2, 506}, {"TF", -5, 500, 510}, {"T", 300, 400, 201},
  };
  for (const auto& [option, from, to, error] : cases) {
    SCOPED_TRACE(testing::Message() << option << " " << from << " " << to);
    loadQuietly("data/pb-sn.dat");
    ASSERT_EQ(setc("P", none, none, 1), 0);
    ASSERT_EQ(setc("IA", none, 1, 0.85), 0);
    ASSERT_EQ(setc("IA", none, 2, 0.15), 0);
    int32_t imapst = -7;
    EXPECT_EQ(map(option, from, to, imapst, none, 2), error);
    EXPECT_EQ(imapst, -7);
  }
}

// A new mapping forgets the target before: its phase and value would otherwise steer the search.
TEST(Mapping, ANewMappingForgetsTheTargetBefore) {
  loadQuietly("data/pb-sn.dat");
  ASSERT_EQ(setc("P", none, none, 1), 0);
  ASSERT_EQ(setc("IA", none, 1, 0.85), 0);
  ASSERT_EQ(setc("IA", none, 2, 0.15), 0);
  ASSERT_EQ(setc("A", 2, none, 0.5), 0);
  ASSERT_NE(CECTRL.target.phase, 0);
  int32_t imapst = -7;
  ASSERT_EQ(map("TF", 300, 700, imapst), 0);
  EXPECT_EQ(CECTRL.target.phase, 0);
  EXPECT_EQ(CECTRL.target.value, 0);
}

}  // namespace
}  // namespace phasica::test
