// Names, indices, formulas, charges and sublattices of a loaded system, as a host asks for them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "frame/lookup.h"
#include "frame/settings.h"
#include "records/system.h"
#include "support/host.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

using ::testing::HasSubstr;

constexpr int32_t huge = INT32_MAX;
constexpr int32_t lowest = INT32_MIN;

/// A text as the library hands it out in a field of the given width.
std::string padded(std::string_view text, std::size_t width = 24) {
  std::string field{text.substr(0, std::min(text.size(), width))};
  field.resize(width, ' ');
  return field;
}

std::string constituentName(int32_t phase, int32_t constituent) {
  std::string name(24, '?');
  EXPECT_EQ(call(QXTQGNPC, phase, constituent, &name), 0);
  return name;
}

class Queries : public testing::Test {
 protected:
  void SetUp() override {
    startLibrary();
    load(smallSystem());
  }
};

struct PhaseRow {
  int32_t phase;
  std::string_view name;
  std::string_view model;
  int32_t constituents;
};

TEST_F(Queries, EveryPhaseHasANameAModelAndItsConstituents) {
  constexpr PhaseRow phases[] = {{1, "GAS", "IDMX", 3},      {2, "LIQUID#1", "RKMP", 3},
                                 {3, "LIQUID#2", "RKMP", 3}, {4, "SPINEL", "SUBLM", 4},
                                 {5, "SLAG", "GAYE", 2},     {6, "Fe(s)", "PURE", 1},
                                 {7, "FeO(s)", "PURE", 1},   {8, "Fe3O4(s)", "PURE", 1}};
  int32_t count = 0;
  require(QXTQNOP, &count);
  EXPECT_EQ(count, 8);
  require(QXTQNOSC, &count);
  EXPECT_EQ(count, 3);
  for (const auto& [phase, name, model, constituents] : phases) {
    SCOPED_TRACE(name);
    std::string shownName(24, '?');
    std::string shownModel(5, '?');
    int32_t index = 0;
    EXPECT_EQ(call(QXTQGNP, phase, &shownName), 0);
    EXPECT_EQ(shownName, padded(name));
    EXPECT_EQ(call(QXTQINP, name, &index), 0);
    EXPECT_EQ(index, phase);
    EXPECT_EQ(call(QXTQMODL, phase, &shownModel), 0);
    EXPECT_EQ(shownModel, padded(model, 5));
    EXPECT_EQ(call(QXTQNOPC, phase, &count), 0);
    EXPECT_EQ(count, constituents);
  }
}

TEST(QueriesWithoutGas, TheCallerCountsThePhasesFromTheFirstSolution) {
  startLibrary();
  load(smallSystemWithoutGas());
  int32_t count = 0;
  require(QXTQNOP, &count);
  EXPECT_EQ(count, 7);
  constexpr std::pair<int32_t, std::string_view> phases[] = {{1, "LIQUID#1"}, {3, "SPINEL"}, {7, "Fe3O4(s)"}};
  for (const auto& [phase, name] : phases) {
    SCOPED_TRACE(name);
    std::string shownName(24, '?');
    int32_t index = 0;
    EXPECT_EQ(call(QXTQGNP, phase, &shownName), 0);
    EXPECT_EQ(shownName, padded(name));
    EXPECT_EQ(call(QXTQINP, name, &index), 0);
    EXPECT_EQ(index, phase);
  }
  EXPECT_EQ(constituentName(1, 2), padded("FeO2"));
  EXPECT_EQ(constituentName(7, 1), padded("Fe3O4(s)"));
  int32_t index = -1;
  EXPECT_EQ(call(QXTQINP, "GAS", &index), PHASICA_NOT_A_PHASE);
  EXPECT_EQ(index, 0);
  std::string name(24, '?');
  for (const int32_t phase : {0, 8, huge, lowest}) {
    EXPECT_EQ(call(QXTQGNP, phase, &name), PHASICA_BAD_PHASE_INDEX);
    EXPECT_EQ(call(QXTQNOSL, phase, &count), PHASICA_BAD_PHASE_INDEX);
  }
  EXPECT_EQ(call(QXTQNOSL, 3, &count), 0);
  EXPECT_EQ(count, 2);
}

struct LookupRow {
  int32_t phase;  ///< 0: a system component
  std::string_view text;
  int32_t error;
  int32_t index;  ///< -1: left as it was
};

TEST_F(Queries, NamesAreFoundWhenExactOrUniquelyAbbreviated) {
  constexpr std::string_view longest = "ABCDEFGHIJKLMNOPQRSTUVWX";
  constexpr std::string_view tooLong = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  constexpr LookupRow phaseNames[] = {
      {0, "LIQUID#2", 0, 3}, {0, "  SPINEL  ", 0, 4}, {0, "SP", 0, 4},    {0, "Fe3", 0, 8},
      {0, "LIQUID", 302, 0}, {0, "Fe", 302, 0},       {0, "gas", 303, 0}, {0, "", 303, 0},
      {0, longest, 303, 0},  {0, tooLong, 301, 0},
  };
  for (const auto& [unused, text, error, expected] : phaseNames) {
    SCOPED_TRACE(text);
    int32_t index = -1;
    EXPECT_EQ(call(QXTQINP, text, &index), error);
    EXPECT_EQ(index, expected);
  }

  constexpr LookupRow constituentNames[] = {
      {2, "FeO", 0, 1},      {2, " FeO2 ", 0, 2},  {2, "Fe2", 0, 3},    {3, "Fe2O3", 0, 3},
      {1, "O2", 0, 1},       {1, "Fe", 0, 3},      {6, "Fe", 0, 1},     {4, "Fe+3:V", 0, 4},
      {2, "Fe", 302, 0},     {1, "O", 302, 0},     {2, "feo", 304, 0},  {2, "", 304, 0},
      {6, "FeO(s)", 304, 0}, {2, tooLong, 301, 0}, {9, "FeO", 402, -1},
  };
  for (const auto& [phase, text, error, expected] : constituentNames) {
    SCOPED_TRACE(testing::Message() << phase << " " << text);
    int32_t index = -1;
    EXPECT_EQ(call(QXTQINPC, text, phase, &index), error);
    EXPECT_EQ(index, expected);
  }

  constexpr LookupRow componentNames[] = {{0, "Fe", 0, 1},   {0, "e", 0, 3},  {0, "E", 305, 0},
                                          {0, "O2", 305, 0}, {0, "", 305, 0}, {0, tooLong, 301, 0}};
  for (const auto& [unused, text, error, expected] : componentNames) {
    SCOPED_TRACE(text);
    int32_t index = -1;
    EXPECT_EQ(call(QXTQINSC, text, &index), error);
    EXPECT_EQ(index, expected);
  }
}

TEST_F(Queries, ATooLongNameIsNamedWholeInTheMessage) {
  int32_t index = 0;
  EXPECT_EQ(call(QXTQINPC, "  ABCDEFGHIJKLMNOPQRSTUVWXY  ", 2, &index), PHASICA_NAME_TOO_LONG);
  EXPECT_THAT(firstMessageLine(78),
              HasSubstr("<ABCDEFGHIJKLMNOPQRSTUVWXY> contains more than 24 characters"));
}

struct FormulaRow {
  int32_t phase;  ///< 0: a system component
  int32_t index;
  std::string_view name;
  std::array<double, 3> formula;
  double molarMass;  ///< g/mol, from Fe 55.845 and O 15.9994
};

TEST_F(Queries, FormulasAndMassesComeInTheAmountUnit) {
  constexpr FormulaRow rows[] = {
      {1, 1, "O2", {0, 2, 0}, 31.9988},        {1, 2, "O2-", {0, 2, 1}, 31.9988},
      {2, 3, "Fe2O3", {2, 3, 0}, 159.6882},    {4, 4, "Fe+3:Va", {1, 0, 0}, 55.845},
      {5, 1, "Fe+2", {1, 0, -2}, 55.845},      {6, 0, "Fe(s)", {1, 0, 0}, 55.845},
      {8, 1, "Fe3O4(s)", {3, 4, 0}, 231.5326}, {0, 1, "Fe", {1, 0, 0}, 55.845},
      {0, 2, "O", {0, 1, 0}, 15.9994},         {0, 3, "e(GAS)", {0, 0, 1}, 0},
  };
  constexpr std::pair<std::string_view, double> units[] = {{"mol", 0}, {"gram", 1}, {"kg", 1000}};
  for (const auto& [unit, gramsPerUnit] : units) {
    require(QXTQCSU, "AMOUNT", unit);
    for (const auto& [phase, index, name, formula, molarMass] : rows) {
      SCOPED_TRACE(testing::Message() << unit << " " << name);
      std::string shownName(24, '?');
      std::array<double, 3> shownFormula{};
      double mass = -1;
      if (phase == 0) {
        EXPECT_EQ(call(QXTQGNSC, index, &shownName), 0);
        EXPECT_EQ(call(QXTQSTSC, index, shownFormula.data(), &mass), 0);
      } else {
        EXPECT_EQ(call(QXTQGNPC, phase, index, &shownName), 0);
        EXPECT_EQ(call(QXTQSTPC, phase, index, shownFormula.data(), &mass), 0);
      }
      EXPECT_EQ(shownName, padded(name));
      EXPECT_EQ(shownFormula, formula);
      EXPECT_DOUBLE_EQ(mass, gramsPerUnit == 0 ? 1 : molarMass / gramsPerUnit);
    }
  }
}

TEST_F(Queries, IndicesOutOfRangeAreRefusedWhateverTheirSize) {
  constexpr std::array<int32_t, 3> constituentRows[] = {
      {0, 1, 402}, {9, 1, 402},    {huge, 1, 402},   {lowest, 1, 402}, {2, 0, 403},
      {2, 4, 403}, {2, huge, 403}, {2, lowest, 403}, {6, 2, 403},      {6, huge, 403},
      {4, 4, 0},   {6, 0, 0},      {6, lowest, 0}};
  for (const auto& [phase, constituent, error] : constituentRows) {
    SCOPED_TRACE(testing::Message() << phase << " " << constituent);
    std::string name(24, ' ');
    int32_t permitted = 0;
    EXPECT_EQ(call(QXTQGNPC, phase, constituent, &name), error);
    EXPECT_EQ(call(QXTQPCIS, phase, constituent, &permitted), error);
  }

  constexpr std::array<int32_t, 2> componentRows[] = {{0, 401}, {4, 401}, {huge, 401}, {lowest, 401}, {3, 0}};
  for (const auto& [component, error] : componentRows) {
    SCOPED_TRACE(component);
    std::string name(24, ' ');
    EXPECT_EQ(call(QXTQGNSC, component, &name), error);
    EXPECT_EQ(call(QXTQCNSC, component, "Cu"), error);
  }

  constexpr std::array<int32_t, 4> speciesRows[] = {
      {6, 1, 1, 402}, {9, 1, 1, 402},    {huge, 1, 1, 402},   {lowest, 1, 1, 402}, {0, 1, 1, 402},
      {4, 0, 1, 406}, {4, 3, 1, 406},    {4, huge, 1, 406},   {1, 2, 1, 406},      {4, 1, 0, 407},
      {4, 1, 3, 407}, {4, 2, huge, 407}, {4, 2, lowest, 407}, {4, 2, 2, 0}};
  for (const auto& [phase, sublattice, species, error] : speciesRows) {
    SCOPED_TRACE(testing::Message() << phase << " " << sublattice << " " << species);
    std::string name(24, ' ');
    EXPECT_EQ(call(QXTQGNLC, phase, sublattice, species, &name), error);
  }
}

TEST_F(Queries, OnlySomeConstituentsMayReceiveIncomingAmounts) {
  constexpr std::array<int32_t, 3> rows[] = {{4, 4, 0}, {4, 2, 1}, {1, 1, 1}, {2, 3, 1}, {8, 1, 1}};
  for (const auto& [phase, constituent, expected] : rows) {
    SCOPED_TRACE(testing::Message() << phase << " " << constituent);
    int32_t permitted = -1;
    EXPECT_EQ(call(QXTQPCIS, phase, constituent, &permitted), 0);
    EXPECT_EQ(permitted, expected);
  }
}

TEST_F(Queries, ASublatticeModelShowsItsSublatticesAndTheirSpecies) {
  int32_t count = 0;
  require(QXTQNOSL, 4, &count);
  EXPECT_EQ(count, 2);
  constexpr std::array<std::array<std::string_view, 2>, 2> species{{{"Fe+2", "Fe+3"}, {"O-2", "Va"}}};
  for (const int32_t sublattice : {1, 2}) {
    require(QXTQNOLC, 4, sublattice, &count);
    EXPECT_EQ(count, 2);
    for (const int32_t i : {1, 2}) {
      std::string name(24, '?');
      EXPECT_EQ(call(QXTQGNLC, 4, sublattice, i, &name), 0);
      EXPECT_EQ(name, padded(species[sublattice - 1][i - 1]));
    }
  }
  constexpr LookupRow lookups[] = {{1, "Fe+3", 0, 2}, {2, "Va", 0, 2}, {2, "O", 0, 1},    {1, "Fe", 302, 0},
                                   {1, "Va", 311, 0}, {2, "", 311, 0}, {3, "Va", 406, -1}};
  for (const auto& [sublattice, text, error, expected] : lookups) {
    SCOPED_TRACE(testing::Message() << sublattice << " " << text);
    int32_t index = -1;
    EXPECT_EQ(call(QXTQINLC, text, 4, sublattice, &index), error);
    EXPECT_EQ(index, expected);
  }
}

TEST_F(Queries, OtherMixturesShowOneSublatticeThatHoldsTheirConstituents) {
  // SLAG keeps two sublattices of its own, Fe and O, Va, which the caller does not see.
  constexpr std::pair<int32_t, std::string_view> rows[] = {
      {1, "IDMX"}, {2, "RKMP"}, {5, "GAYE"}, {5, "QSOL"}};
  for (const auto& [phase, model] : rows) {
    SCOPED_TRACE(model);
    load(smallSystem());
    setModel(phase + callerPhaseOffset(), ModelCode{model});
    int32_t count = 0;
    require(QXTQNOSL, phase, &count);
    EXPECT_EQ(count, 1);
    int32_t constituents = 0;
    require(QXTQNOPC, phase, &constituents);
    require(QXTQNOLC, phase, 1, &count);
    EXPECT_EQ(count, constituents);
    EXPECT_EQ(call(QXTQNOLC, phase, 2, &count), PHASICA_BAD_SUBLATTICE_INDEX);
    for (int32_t i = 1; i <= constituents; ++i) {
      std::string name(24, '?');
      EXPECT_EQ(call(QXTQGNLC, phase, 1, i, &name), 0);
      EXPECT_EQ(name, constituentName(phase, i));
      int32_t index = 0;
      EXPECT_EQ(call(QXTQINLC, name, phase, 1, &index), 0);
      EXPECT_EQ(index, i);
    }
    std::string name(24, '?');
    EXPECT_EQ(call(QXTQGNLC, phase, 1, constituents + 1, &name), PHASICA_BAD_SPECIES_INDEX);
  }
}

enum class Setting { asRead, aqueousSlag, electronOfSlag };

struct ChargeRow {
  Setting setting;
  int32_t phase;
  int32_t constituent;
  double charge;
};

TEST_F(Queries, AChargeComesFromAqueousDataOrFromThePhasesOwnElectron) {
  constexpr ChargeRow rows[] = {
      {Setting::asRead, 1, 1, 0},          {Setting::asRead, 1, 2, -1},
      {Setting::asRead, 2, 1, 0},          {Setting::asRead, 5, 1, 0},
      {Setting::asRead, 8, 1, 0},          {Setting::aqueousSlag, 5, 1, 2},
      {Setting::aqueousSlag, 5, 2, -2},    {Setting::electronOfSlag, 5, 1, 2},
      {Setting::electronOfSlag, 5, 2, -2}, {Setting::electronOfSlag, 1, 2, 0},
  };
  for (const auto& [setting, phase, constituent, expected] : rows) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(setting) << " " << phase << " " << constituent);
    load(smallSystem());
    if (setting == Setting::aqueousSlag) setModel(5, ModelCode{"IDWZ"});
    if (setting == Setting::electronOfSlag) require(QXTQCNSC, 3, "e(SLAG)");
    double charge = 99;
    EXPECT_EQ(call(QXTQCHAR, phase, constituent, &charge), 0);
    EXPECT_EQ(charge, expected);
  }
}

TEST_F(Queries, ARenamedComponentIsFoundAndShownByItsNewName) {
  require(QXTQCNSC, 3, "F");  // which abbreviates Fe, component 1
  int32_t index = 0;
  EXPECT_EQ(call(QXTQINSC, "F", &index), 0);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(call(QXTQINSC, "Fe", &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(SPNAME51(nameOfComponent(3)).name(), "F");

  require(QXTQCNSC, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
  std::string name(30, '?');
  EXPECT_EQ(call(QXTQGNSC, 1, &name), 0);
  EXPECT_EQ(name, padded("ABCDEFGHIJKLMNOPQRSTUVWX", 30));
  EXPECT_EQ(call(QXTQINSC, "ABCDEFGHIJKLMNOPQRSTUVWX", &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(call(QXTQINSC, "Fe", &index), PHASICA_NOT_A_COMPONENT);
}

TEST(QueriesOfGeneratedSpecies, ABlankNameFindsNoneOfThem) {
  startLibrary();
  SmallSystem system = smallSystem();
  system.mixtures[4].model = "QUAS";
  system.mixtures[4].generated = 1;  // the pair of Fe+2 and O-2, which has no name
  load(system);
  int32_t count = 0;
  require(QXTQNOPC, 5, &count);
  EXPECT_EQ(count, 2);
  for (const std::string_view blank : {"", " ", "    "}) {
    EXPECT_FALSE(FINDNAME(blank, allNames()));
    EXPECT_EQ(APISTATE.LASTERR, PHASICA_UNKNOWN_NAME);
  }
  EXPECT_EQ(FINDNAME("O-2", allNames()), 15);
}

TEST(QueriesBeforeARead, EveryQueryNeedsASystem) {
  require(QXTQINI);
  require(QXTQCIO, "ERROR", 0);
  int32_t count = 0;
  std::string name(24, ' ');
  EXPECT_EQ(call(QXTQNOP, &count), PHASICA_NO_DATA);
  EXPECT_EQ(call(QXTQNOSC, &count), PHASICA_NO_DATA);
  EXPECT_EQ(call(QXTQGNPC, 1, 1, &name), PHASICA_NO_DATA);
  EXPECT_EQ(call(QXTQNOSL, 1, &count), PHASICA_NO_DATA);
}

}  // namespace
}  // namespace phasica::test
