// The equilibrium listing as a person reads it: whole listings of the real systems (a gas with graphite
// from streams, a magnetic sublattice phase in grams, a miscibility gap, a flame temperature as a target)
// against texts kept beside this file, the results that a listing must leave exactly as they were, a host
// whose locale writes a decimal comma, and the rules of the columns on states made by hand.
#include "results/listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/units.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int32_t listChannel = 20;

void setc(std::string_view option, int32_t phase, int32_t constituent, double value) {
  int32_t numcon = 0;
  require(QXTQSETC, option, phase, constituent, value, &numcon);
}

using Calculation = void (*)(const char*, int32_t, const int32_t*, const int32_t*, const double*, int32_t*);

int32_t calculate(Calculation routine, std::string_view option = " ", double first = 0) {
  const double values[2] = {first, 0};
  return call(routine, option, int32_t{0}, int32_t{0}, values);
}

/// What the library writes on the listing channel while it is alive.
class ListingFile {
 public:
  ListingFile() {
    require(QXTQOPEN, file_.path(), listChannel);
    require(QXTQCIO, "LIST", listChannel);
  }
  std::string text() {
    require(QXTQCLOS, listChannel);
    return contentsOf(file_.path());
  }

 private:
  TemporaryFile file_;
};

// ---- The systems

/// Methane at room temperature and steam at 600 K come in as two streams; at 900 K and 1 bar they give
/// a gas and graphite.
void gasWithGraphite() {
  loadSystem("data/c-h-o.dat");
  const int32_t gas = phaseIndex("GAS");
  const double methane[2] = {298.15, 1}, steam[2] = {600, 1};
  require(QXTQSTTP, "METHANE", methane);
  require(QXTQSTCA, "METHANE", gas, constituentIndex(gas, "CH4"), 1.5);
  require(QXTQSTTP, "STEAM", steam);
  require(QXTQSTCA, "STEAM", gas, constituentIndex(gas, "H2O"), 1.0);
  require(QXTQSTEC, "T", int32_t{0}, 900.0);
  require(QXTQSTEC, "P", int32_t{0}, 1.0);
}

/// 99.5 g of iron and 0.5 g of carbon at 920 K: ferromagnetic bcc iron, a sublattice phase, and graphite.
void magneticInGrams() {
  loadSystem("data/fe-c.dat");
  require(QXTQCSU, "AMOUNT", "gram");
  setc("T", 0, 0, 920);
  setc("P", 0, 0, 1);
  setc("IA", 0, 1, 99.5);
  setc("IA", 0, 2, 0.5);
}

/// A point of the reference table of Al-Zn inside the miscibility gap of the fcc phase.
void miscibilityGap() {
  loadSystem("data/al-zn.dat");
  setc("T", 0, 0, 557.91);
  setc("P", 0, 0, 1);
  setc("IA", 0, 1, 35.956);
  setc("IA", 0, 2, 14.044);
}

/// Methane and oxygen that come in at room temperature and burn at 1 bar without a change of enthalpy: the
/// flame temperature is the target variable.
void adiabaticFlame() {
  loadSystem("data/c-h-o.dat");
  const int32_t gas = phaseIndex("GAS");
  const double cold[2] = {298.15, 1};
  require(QXTQSTTP, "FUEL AND OXYGEN", cold);
  require(QXTQSTCA, "FUEL AND OXYGEN", gas, constituentIndex(gas, "CH4"), 1.0);
  require(QXTQSTCA, "FUEL AND OXYGEN", gas, constituentIndex(gas, "O2"), 2.0);
  require(QXTQSTEC, "P", int32_t{0}, 1.0);
  require(QXTQSTEC, "H", int32_t{0}, 0.0);
}

/// Methane burnt with oxygen at 2000 K in 500 dm3, whose pressure the calculation finds.
void gasAtAVolume() {
  loadSystem("data/c-h-o.dat");
  setc("T", 0, 0, 2000);
  setc("VT", 0, 0, 500);
  setc("IA", 0, 1, 1);
  setc("IA", 0, 2, 4);
  setc("IA", 0, 3, 4);
}

struct Listed {
  std::string_view name;
  void (*setUp)();
  std::string_view option = " ";  ///< of the calculation, and the first of its values
  double first = 0;
};

constexpr Listed kListings[] = {
    {"gas_with_graphite", gasWithGraphite},
    {"magnetic_in_grams", magneticInGrams},
    {"miscibility_gap", miscibilityGap},
    {"adiabatic_flame", adiabaticFlame, "T", 2500},  // from a first guess of 2500 K
};

std::string expectedListing(std::string_view name) {
  return contentsOf(repositoryFile("tests/results/listings/equilibrium_" + std::string{name} + ".txt"));
}

std::string listingOf(const Listed& listed) {
  listed.setUp();
  require(QXTQCIO, "ERROR", int32_t{0});
  ListingFile file;
  EXPECT_EQ(calculate(QXTQCEL, listed.option, listed.first), 0);
  return file.text();
}

TEST(EquilibriumListing, WholeListingsShowTheirTablesColumnForColumn) {
  for (const Listed& listed : kListings) {
    SCOPED_TRACE(listed.name);
    EXPECT_EQ(listingOf(listed), expectedListing(listed.name));
  }
}

// A Pb-Sn alloy of 15 % Sn heated from 500 K to 600 K: the listing of each call, the start, the end,
// and the two boundaries of the fcc + liquid field between them (537.985 K and 569.475 K).
TEST(EquilibriumListing, AMappingListsEachPointItReports) {
  loadSystem("data/pb-sn.dat");
  setc("P", 0, 0, 1);
  setc("IA", 0, 1, 0.85);
  setc("IA", 0, 2, 0.15);
  require(QXTQCIO, "ERROR", int32_t{0});
  ListingFile file;
  const int32_t none = 0;
  int32_t imapst = -1;
  const double range[2] = {500, 600};
  ASSERT_EQ(call(QXTQMAPL, "TF", none, none, range, &imapst), 0);
  for (int calls = 1; imapst != 0 && calls < 10; ++calls) {
    ASSERT_EQ(call(QXTQMAPL, "TN", none, none, range, &imapst), 0);
  }
  EXPECT_EQ(imapst, 0);
  EXPECT_EQ(file.text(), expectedListing("mapping"));
}

// ---- A listing changes no result

/// Every answer of TQGETR: each option for every phase and constituent index, with its error number.
std::vector<double> everyResult() {
  static constexpr std::string_view options[] = {"P",  "VT", "T",  "A",  "IA",  "MU", "AC", "CP",
                                                 "H",  "S",  "G",  "V",  "CPM", "HM", "SM", "GM",
                                                 "VM", "X",  "XP", "AP", "EH",  "PH"};
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  std::vector<double> results;
  for (const std::string_view option : options) {
    for (int32_t phase = -1; phase <= phases; ++phase) {
      for (int32_t constituent = -1; constituent <= maxNames; ++constituent) {
        std::array<double, std::size_t{2} * maxNames> values{};
        double* out = values.data();
        const int32_t error = call(QXTQGETR, option, phase, constituent, out);
        results.push_back(error);
        results.insert(results.end(), values.begin(), values.end());
      }
    }
  }
  return results;
}

/// The results of a calculation, and of a restart from it at another temperature.
std::array<std::vector<double>, 2> resultsOf(const Listed& calculation, bool listed) {
  calculation.setUp();
  require(QXTQCIO, "ERROR", int32_t{0});
  ListingFile file;
  EXPECT_EQ(calculate(listed ? QXTQCEL : QXTQCE, calculation.option, calculation.first), 0);
  std::vector<double> first = everyResult();
  double T = 0;
  require(QXTQGETR, "T", int32_t{0}, int32_t{0}, &T);
  require(QXTQSTEC, "T", int32_t{0}, T + 25);
  EXPECT_EQ(calculate(listed ? QXTQCENL : QXTQCEN), 0);
  return {first, everyResult()};
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
  }
  return true;
}

TEST(EquilibriumListing, LeavesEveryResultAndTheNextRestartAsAnUnlistedCalculationDoes) {
  std::vector<Listed> calculations{std::begin(kListings), std::end(kListings)};
  calculations.push_back({"gas_at_a_volume", gasAtAVolume});
  for (const Listed& calculation : calculations) {
    SCOPED_TRACE(calculation.name);
    const auto plain = resultsOf(calculation, false);
    const auto listed = resultsOf(calculation, true);
    EXPECT_TRUE(sameBits(plain[0], listed[0])) << "after TQCEL";
    EXPECT_TRUE(sameBits(plain[1], listed[1])) << "after TQCENL";
  }
}

// ---- The host's locale

/// A locale that writes 1,5 for 1.5, compiled into a folder of the test's own, since a machine need not
/// have one installed.
std::string decimalCommaLocale() {
  static const std::string name = [] {
    const auto folder = std::filesystem::temp_directory_path() / "phasica-locales";
    std::filesystem::create_directories(folder);
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::string{};
    setenv("LOCPATH", folder.c_str(), 1);
    return std::string{"de_DE.UTF-8"};
  }();
  return name;
}

TEST(EquilibriumListing, AHostWithADecimalCommaGetsTheSameText) {
  const std::string name = decimalCommaLocale();
  ASSERT_FALSE(name.empty()) << "localedef could not make a locale with a decimal comma";
  ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr);
  std::locale::global(std::locale{name});
  std::ostringstream check;
  check << 1.5;
  EXPECT_EQ(check.str(), "1,5");
  for (const Listed& listed : kListings) {
    SCOPED_TRACE(listed.name);
    EXPECT_EQ(listingOf(listed), expectedListing(listed.name));
  }
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

// ---- The rules of the columns, on states made by hand

/// A loaded system in which every constituent and phase takes part, at 1000 K and 1 bar, in global mode,
/// with nothing present: each test gives it what it shows.
struct HandState {
  explicit HandState(std::string_view file) {
    loadQuietly(file);
    SPWST.fill(WorkingStatus::entered);
    PHWST.fill(WorkingStatus::entered);
    CECTRL.T = 1000;
    CECTRL.P = 1;
    CECTRL.RT = R * 1000;
    CECTRL.mode = ConditionMode::global;
  }

  static std::string listing() {
    ListingFile file;
    RESLIST(listChannel);
    return file.text();
  }
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream{text};
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

/// The row of the constituent or phase whose label begins with the name.
std::string rowOf(const std::string& listing, std::string_view name) {
  for (const std::string& line : linesOf(listing)) {
    if (line.starts_with(" " + std::string{name} + " ")) return line;
  }
  return "(no row of " + std::string{name} + ")";
}

TEST(EquilibriumListing, TwoDecimalsTakeTheNarrowestFieldThatLeavesABlank) {
  const struct {
    double x;
    std::string_view line;
  } cases[] = {
      {12.5, " T = 12.50 K"},        {0, " T = 0.00 K"},          {-5, " T = -5.00 K"},
      {-150, " T = -150.00 K"},      {9999.99, " T = 9999.99 K"}, {9999.995, " T = 10000.00 K"},
      {123456.0, " T =123456.00 K"}, {1e6, " T =********* K"},
  };
  for (const auto& [x, expected] : cases) {
    SCOPED_TRACE(x);
    std::string line = " T = K";
    FMTFIX2(line, 5, x);
    EXPECT_EQ(line.size(), 78U);
    EXPECT_EQ(line.substr(0, expected.size()), expected);
    EXPECT_EQ(line.find_first_not_of(' ', expected.size()), std::string::npos);
  }
}

TEST(EquilibriumListing, TheVariableOfATargetIsStarredButNotThatOfAMapping) {
  const HandState state{"data/c-h-o.dat"};
  CECTRL.fixedVolume = 20;
  CECTRL.resultVolume = 19.5;
  const struct {
    Goal goal;
    Variable variable;
    std::string_view line;
  } cases[] = {
      {Goal::none, Variable::none, " T = 1000.00 K\n P = 1.00000E+00 bar\n V = 2.00000E+01 dm3\n"},
      {Goal::systemProperty, Variable::temperature, " *T = 1000.00 K\n"},
      {Goal::formation, Variable::pressure, " *P = 1.00000E+00 bar\n"},
      {Goal::formation, Variable::volume, " *V = 2.00000E+01 dm3\n"},
      {Goal::mappingEnds, Variable::temperature, " T = 1000.00 K\n"},
  };
  for (const auto& [goal, variable, lines] : cases) {
    CECTRL.target.goal = goal;
    CECTRL.target.variable = variable;
    EXPECT_THAT(state.listing(), HasSubstr(lines));
  }
  // The volume condition is shown, and the volume of the result stays for TQGETR.
  EXPECT_EQ(CECTRL.resultVolume, 19.5);
}

TEST(EquilibriumListing, ActivitiesAtTheirClampsAreFlaggedAndTheResultsKept) {
  const HandState state{"data/c-h-o.dat"};
  const int gas = gasPhase;
  const int first = PHRANGE[gas].first;
  const std::string name{SPNAME[first].name()};
  PHAMT[gas] = 1;
  PHSSUM[gas] = 1;
  SPAMT[first] = 1;
  XFRAC[first] = 1;
  const struct {
    double P;
    double activity;
    std::string_view shown;  // the flag and the activity as listed
  } cases[] = {
      {1, 0.25, "  2.5000E-01"},         {0.5, 0.25, "  1.2500E-01"},  // the fugacity in bar
      {1, notAvailable, " >1.0000E+75"}, {1, 1e-80, " <1.0000E-80"},  {0.5, 1.5e-75, " <1.0000E-75"},
  };
  for (const auto& [P, activity, shown] : cases) {
    SCOPED_TRACE(activity);
    CECTRL.P = P;
    ACTIV[first] = activity;
    EXPECT_THAT(rowOf(state.listing(), name), EndsWith(shown));
    EXPECT_EQ(ACTIV[first], activity);
  }
}

TEST(EquilibriumListing, AFluidPhaseListsItsFugacitiesOverThePressureAndKeepsThem) {
  const HandState state{"data/al-zn.dat"};
  const int liquid = phaseNamed("LIQUID");
  setModel(liquid, ModelCode{"IDBS"});
  CECTRL.P = 4;
  const int al = PHRANGE[liquid].first;
  ACTIV[al] = 2;
  XFRAC[al] = 1;
  PHSSUM[liquid] = 0.5;
  for (int listing = 1; listing <= 2; ++listing) {
    EXPECT_THAT(rowOf(state.listing(), "Al"), EndsWith("5.0000E-01"));
    EXPECT_EQ(ACTIV[al], 2);
  }
}

TEST(EquilibriumListing, PhasesAndCompoundsAreOrderedByAmountThenByStabilityOrActivity) {
  const HandState state{"data/fe-c.dat"};
  // fe-c.dat: LIQUID, FCC_A1 and BCC_A2 in this order, then the compounds GRAPHITE and CEMENTITE.
  const struct {
    std::array<double, 3> amounts;  // of LIQUID, FCC_A1, BCC_A2
    std::array<double, 3> sums;
    std::array<double, 2> compounds;  // the amounts of GRAPHITE and CEMENTITE
    std::array<double, 2> activities;
    std::string_view order;  // of the tables
  } cases[] = {
      {{0, 5, 5}, {0.8, 0.9, 1}, {0, 0}, {0.5, 0.7}, "BCC_A2 FCC_A1 LIQUID CEMENTITE GRAPHITE"},
      {{0, 0, 0}, {0.8, 0.8, 0.8}, {2, 2}, {1, 1}, "LIQUID FCC_A1 BCC_A2 GRAPHITE CEMENTITE"},
      {{1, 0, 0}, {1, 0.3, 0.9}, {1, 2}, {1, 1}, "LIQUID BCC_A2 FCC_A1 CEMENTITE GRAPHITE"},
      {{0, 0, 0}, {0.8, 0.8, 0.8}, {2, 2}, {0.9, 1}, "LIQUID FCC_A1 BCC_A2 CEMENTITE GRAPHITE"},
  };
  const int phases[3] = {phaseNamed("LIQUID"), phaseNamed("FCC_A1"), phaseNamed("BCC_A2")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    for (int i = 0; i < 3; ++i) {
      const int p = phases[i];
      PHAMT[p] = c.amounts[i];
      PHSSUM[p] = c.sums[i];
      for (const int j : PHRANGE[p].inUse()) {
        SPAMT[j] = c.amounts[i] / 2;
        XFRAC[j] = 0.5;
        ACTIV[j] = 0.5;
      }
    }
    for (int i = 0; i < 2; ++i) {
      SPAMT[SYSDIM.firstCompound + i] = c.compounds[i];
      ACTIV[SYSDIM.firstCompound + i] = c.activities[i];
    }
    std::string order;
    for (const std::string& line : linesOf(state.listing())) {
      if (line.starts_with(" PHASE:")) order += std::string{trim(line.substr(7, 22))} + " ";
      if (line.starts_with(" GRAPHITE ") || line.starts_with(" CEMENTITE ")) {
        order += std::string{trim(line.substr(0, 25))} + " ";
      }
    }
    EXPECT_EQ(trim(order), c.order);
  }
}

TEST(EquilibriumListing, AFractionIsListedOnlyWhereThisCalculationGaveOne) {
  const HandState state{"data/al-zn.dat"};
  const int liquid = phaseNamed("LIQUID");
  const int al = PHRANGE[liquid].first, zn = al + 1;
  PHAMT[liquid] = 4;
  PHSSUM[liquid] = 1;
  SPAMT[al] = 1;
  SPAMT[zn] = 3;
  XFRAC[al] = 0.25;
  XFRAC[zn] = 0.75;
  ACTIV[al] = ACTIV[zn] = 0.5;
  EXPECT_THAT(rowOf(state.listing(), "Zn"), HasSubstr("3.0000E+00     7.5000E-01"));
  // Now the phase has neither an amount nor a stability sum: no fraction, not that of the listing before.
  PHAMT[liquid] = PHSSUM[liquid] = 0;
  SPAMT[al] = SPAMT[zn] = 0;
  EXPECT_THAT(rowOf(state.listing(), "Zn"), EndsWith(" 0.0000E+00     NOT CALCD.     5.0000E-01"));
}

TEST(EquilibriumListing, MarksTellExtrapolatedTemperaturesAndCompositionsOutsideTheirBounds) {
  const HandState state{"data/al-zn.dat"};
  const int liquid = phaseNamed("LIQUID");
  const int al = PHRANGE[liquid].first, zn = al + 1;
  PHSSUM[liquid] = 0.5;
  XFRAC[al] = 0.3;
  XFRAC[zn] = 0.7;
  ACTIV[al] = ACTIV[zn] = 0.5;
  NLFLAG[liquid] = true;
  NLVAL[al].bound = 0.2;   // at most 0.2
  NLVAL[zn].bound = -0.5;  // at least 0.5: met
  const struct {
    double T;
    std::string_view al, zn;  // the entry status and the mark
  } cases[] = {
      {1000, " C", "  "}, {2000, " C", " T"}, {3000, " B", " T"}};  // Zn's data end at 1700 K, Al's at 2900
  for (const auto& c : cases) {
    CECTRL.T = c.T;
    const std::string listing = state.listing();
    EXPECT_EQ(rowOf(listing, "Al").substr(25, 2), c.al);
    EXPECT_EQ(rowOf(listing, "Zn").substr(25, 2), c.zn);
  }
}

TEST(EquilibriumListing, IncomingConstituentsAreLabelledByNameAndPhaseWithinTheirColumns) {
  const HandState state{"data/c-h-o.dat"};
  const int j = PHRANGE[gasPhase].first;
  const struct {
    std::string_view constituent, phase;
    ConditionKind kind;
    double range;
    std::string_view label;
  } cases[] = {
      {"CO", "GAS", ConditionKind::amount, 0, " CO/GAS/"},
      {"CO", "GAS", ConditionKind::potential, 0, " *CO/GAS/"},
      {"CO", "GAS", ConditionKind::amount, 1, " *CO/GAS/"},  // an amount that a target varies
      {"CARBONMONOXIDE", "GASEOUS_MIXTURE", ConditionKind::amount, 0, " CARBONMONOXIDE/GASEOUS_M/"},
      {"CARBONMONOXIDE", "GASEOUS_MIXTURE", ConditionKind::activity, 0, " *CARBONMONOXIDE/GASEOUS_/"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", "GAS", ConditionKind::amount, 0, " ABCDEFGHIJKLMNOPQRSTUV/G/"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", "GAS", ConditionKind::activity, 0, " *ABCDEFGHIJKLMNOPQRSTU/G/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SPNAME[j] = Name{c.constituent};
    PHNAME[gasPhase] = Name{c.phase};
    INCOND.clear();
    Condition condition{};
    condition.name = j;
    condition.kind = c.kind;
    condition.stream = 1;
    condition.range = c.range;
    condition.converted = 2;
    INCOND.add(condition);
    const std::vector<std::string> lines = linesOf(state.listing());
    const auto heading = std::find(lines.begin(), lines.end(), " STREAM CONSTITUENTS        AMOUNT/mol ");
    ASSERT_NE(heading, lines.end());
    std::string label{c.label};
    label.resize(27, ' ');
    EXPECT_EQ(heading[1], label + " 2.0000E+00");
  }
}

TEST(EquilibriumListing, WarnsOfAnUnsettledResultAndOfAMixingFractionTargetOnSingleConstituents) {
  const HandState state{"data/al-zn.dat"};
  const int liquid = phaseNamed("LIQUID");
  const int al = PHRANGE[liquid].first;
  constexpr std::string_view unstable = "\n The solution is numerically unstable\n";
  constexpr std::string_view repeat =
      " For correct compositions repeat the calculation with the stream constituent\n amounts as input\n";
  const struct {
    EngineStatus status;
    Goal goal;
    Variable variable;
    double liquid;  // its amount, all of it Al
    int sole;       // the only constituent of the liquid that takes part, or 0
    int lines;      // of the warning
  } cases[] = {
      {EngineStatus::unstable, Goal::none, Variable::none, 0, 0, 1},
      // A mapping's -2 only asks for its next call.
      {EngineStatus::unstable, Goal::mappingBoundary, Variable::temperature, 0, 0, 0},
      {EngineStatus::ok, Goal::formation, Variable::mixingFraction, 0, 0, 3},
      {EngineStatus::ok, Goal::formation, Variable::mixingFraction, 1, 0, 0},
      {EngineStatus::unstable, Goal::formation, Variable::mixingFraction, 1, 0, 1},
      {EngineStatus::ok, Goal::formation, Variable::mixingFraction, 1, al, 3},
      {EngineStatus::ok, Goal::formation, Variable::pressure, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases + 1);
    ENGSTAT = c.status;
    CECTRL.target.goal = c.goal;
    CECTRL.target.variable = c.variable;
    CECTRL.target.phase = c.goal == Goal::formation ? liquid : 0;
    PHAMT[liquid] = PHSSUM[liquid] = SPAMT[al] = c.liquid;
    PHSOLE[liquid] = c.sole;
    const std::string listing = state.listing();
    const std::string heading = " STREAM CONSTITUENTS        AMOUNT/mol ";
    const std::string warning =
        c.lines == 0 ? "" : std::string{unstable} + (c.lines == 3 ? std::string{repeat} : std::string{});
    EXPECT_THAT(listing, HasSubstr(heading + "\n" + warning + "\n                           EQUIL AMOUNT"));
  }
}

TEST(EquilibriumListing, WithoutAMixtureTheCompoundsHaveAHeadingOfTheirOwn) {
  loadQuietly("data/c-h-o.dat");
  require(QXTQCSP, phaseIndex("GAS"), "ELIMINATED");
  setc("T", 0, 0, 1000);
  setc("IA", 0, 1, 2);
  ListingFile file;
  ASSERT_EQ(calculate(QXTQCEL), 0);
  const std::string listing = file.text();
  EXPECT_THAT(listing, HasSubstr("\n\n                           EQUIL AMOUNT                    ACTIVITY\n"
                                 "                               mol \n"
                                 " C(graphite)                2.0000E+00                    1.0000E+00\n"
                                 " ****"));
  EXPECT_THAT(listing, Not(HasSubstr("PHASE:")));
}

TEST(EquilibriumListing, NeedsAChannelThatTakesItsFirstLineAndWritesNothingOnNone) {
  miscibilityGap();
  require(QXTQCIO, "ERROR", int32_t{0});
  require(QXTQCIO, "LIST", listChannel);  // no file is open on it
  EXPECT_EQ(calculate(QXTQCEL), PHASICA_CHANNEL_NOT_OPEN);
  double G = 1;
  EXPECT_EQ(call(QXTQGETR, "G", int32_t{0}, int32_t{0}, &G), 0);
  EXPECT_EQ(G, 0);  // nothing was calculated
  require(QXTQCIO, "LIST", int32_t{0});
  EXPECT_EQ(calculate(QXTQCEL), 0);
  require(QXTQGETR, "G", int32_t{0}, int32_t{0}, &G);
  EXPECT_NEAR(G, -1026810.76752, 1e-3);  // the reference table
}

}  // namespace
}  // namespace phasica::test
