// Entered, dormant and eliminated: the statuses of phases and constituents as a host reads and sets them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "records/conditions.h"
#include "records/system.h"
#include "support/host.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

using ::testing::HasSubstr;

/// The data-file markers of the small system as read, constituents 1 to 18.
constexpr std::string_view marksAsRead = "     +  +# ##!# #-";

/// The data-file markers of every constituent, in order.
std::string marks() {
  std::string all;
  for (const int s : constituents()) all += SPMARK[s];
  return all;
}

/// The markers as read with some replaced: `{{6, '?'}}` for constituent 6 marked ?.
std::string marksWith(std::initializer_list<std::pair<int, char>> changes,
                      std::string_view before = marksAsRead) {
  std::string all{before};
  for (const auto& [s, mark] : changes) all[static_cast<std::size_t>(s) - 1] = mark;
  return all;
}

/// A marked constituent shows its status in the second alphabet, and every marker says the status.
void expectMarkersSayTheStatuses() {
  for (const int s : constituents()) {
    SCOPED_TRACE(s);
    EXPECT_EQ(STATCHR(SPMARK[s]), SPCHAR[s]);
    const bool secondAlphabet = SPMARK[s] == '+' || SPMARK[s] == '-' || SPMARK[s] == '?';
    EXPECT_EQ(secondAlphabet, !SPFLAG[s]);
  }
}

/// A status word as the library hands it out in a field of ten characters.
std::string padded(std::string_view word) {
  std::string field{word};
  field.resize(10, ' ');
  return field;
}

std::string phaseStatus(int32_t phase, int32_t width = 10) {
  std::string word(static_cast<std::size_t>(width), '?');
  EXPECT_EQ(call(QXTQGSP, phase, &word), 0);
  return word;
}

std::string constituentStatus(int32_t phase, int32_t constituent) {
  std::string word(10, '?');
  EXPECT_EQ(call(QXTQGSPC, phase, constituent, &word), 0);
  return word;
}

/// Sets a status by TQCSP, or by TQCSPC for a constituent index other than 0.
int32_t setStatus(int32_t phase, int32_t constituent, std::string_view word) {
  return constituent == 0 ? call(QXTQCSP, phase, word) : call(QXTQCSPC, phase, constituent, word);
}

class Statuses : public testing::Test {
 protected:
  void SetUp() override { reload(smallSystem()); }

  /// The system as read, after a calculation, so that a change of status shows in PREVCALC.
  static void reload(const SmallSystem& system) {
    startLibrary();
    load(system);
    PREVCALC = true;
  }
};

TEST_F(Statuses, APhaseIsAsActiveAsItsMostActiveConstituent) {
  ASSERT_EQ(marks(), marksAsRead);
  constexpr std::pair<int32_t, std::string_view> phases[] = {
      {1, "ENTERED"}, {2, "ENTERED"},    {4, "ENTERED"}, {5, "DORMANT"},
      {6, "ENTERED"}, {7, "ELIMINATED"}, {8, "DORMANT"}};
  for (const auto& [phase, word] : phases) {
    SCOPED_TRACE(phase);
    EXPECT_EQ(phaseStatus(phase), padded(word));
  }
  EXPECT_EQ(phaseStatus(5, 3), "DOR");

  constexpr std::tuple<int32_t, int32_t, std::string_view> constituents[] = {
      {4, 1, "ELIMINATED"}, {4, 2, "ENTERED   "}, {5, 1, "DORMANT   "},
      {2, 3, "ENTERED   "}, {8, 1, "DORMANT   "}, {7, 0, "ELIMINATED"}};
  for (const auto& [phase, constituent, word] : constituents) {
    SCOPED_TRACE(testing::Message() << phase << " " << constituent);
    EXPECT_EQ(constituentStatus(phase, constituent), word);
  }
}

struct PhaseChange {
  int32_t phase;
  std::string_view word;
  std::string_view status;
  std::string marks;  ///< of all constituents afterwards
};

TEST_F(Statuses, APhaseTakesTheStatusForAllItsConstituentsButNotForItsCopies) {
  const PhaseChange changes[] = {
      {2, "D", "DORMANT", marksWith({{4, '!'}, {5, '!'}, {6, '-'}})},
      {2, "el", "ELIMINATED", marksWith({{4, '#'}, {5, '#'}, {6, '?'}})},
      {3, "Dormant", "DORMANT", marksWith({{7, '!'}, {8, '!'}, {9, '-'}})},
      {4, "EN", "ENTERED", marksWith({{10, ' '}, {12, ' '}, {13, ' '}})},
      {4, "ELIMINATED", "ELIMINATED", marksWith({{11, '#'}})},
      {5, "ent", "ENTERED", marksWith({{14, ' '}, {15, ' '}})},
      {7, "EN", "ENTERED", marksWith({{17, ' '}})},
      {6, "dor", "DORMANT", marksWith({{16, '!'}})},
      {8, "EN", "ENTERED", marksWith({{18, '+'}})},
      {8, "EL", "ELIMINATED", marksWith({{18, '?'}})},
  };
  for (const auto& [phase, word, status, after] : changes) {
    SCOPED_TRACE(testing::Message() << phase << " " << word);
    reload(smallSystem());
    EXPECT_EQ(call(QXTQCSP, phase, word), 0);
    EXPECT_EQ(marks(), after);
    expectMarkersSayTheStatuses();
    int32_t count = 0;
    require(QXTQNOPC, phase, &count);
    for (int32_t i = 1; i <= count; ++i) EXPECT_EQ(constituentStatus(phase, i), padded(status));
    EXPECT_EQ(phaseStatus(phase), padded(status));
  }
}

struct ConstituentChange {
  int32_t phase;
  int32_t constituent;
  std::string_view word;
  std::string marks;  ///< of all constituents afterwards
};

TEST_F(Statuses, AConstituentTakesTheStatusInTheGapCopiesToo) {
  const ConstituentChange changes[] = {
      {2, 3, "EL", marksWith({{6, '?'}, {9, '?'}})},
      {3, 1, "D", marksWith({{4, '!'}, {7, '!'}})},
      {2, 2, "ELIM", marksWith({{5, '#'}, {8, '#'}})},
      {4, 1, "EN", marksWith({{10, ' '}})},
      {5, 2, "DORMANT", marksWith({{15, '!'}})},
      {1, 2, "d", marksWith({{2, '!'}})},
      {8, 1, "EN", marksWith({{18, '+'}})},
      {7, 0, "D", marksWith({{17, '!'}})},
  };
  for (const auto& [phase, constituent, word, after] : changes) {
    SCOPED_TRACE(testing::Message() << phase << " " << constituent << " " << word);
    reload(smallSystem());
    EXPECT_EQ(call(QXTQCSPC, phase, constituent, word), 0);
    EXPECT_EQ(marks(), after);
    expectMarkersSayTheStatuses();
  }
}

TEST_F(Statuses, ACopyWithoutTheConstituentKeepsTheNextPhaseAsItWas) {
  SmallSystem system = smallSystem();
  system.mixtures[2].constituents.pop_back();  // LIQUID#2 lacks Fe2O3; SPINEL follows at once
  reload(system);
  const std::string before = marks();
  EXPECT_EQ(call(QXTQCSPC, 2, 3, "D"), 0);
  EXPECT_EQ(marks(), marksWith({{6, '-'}}, before));
  EXPECT_EQ(constituentStatus(4, 1), "ELIMINATED");
}

TEST_F(Statuses, APhaseTakesTheStatusForTheSpeciesThatItsModelGeneratesToo) {
  SmallSystem system = smallSystem();
  system.mixtures[4].model = "QUAS";
  system.mixtures[4].generated = 1;  // the pair of Fe+2 and O-2, constituent 16
  reload(system);
  EXPECT_EQ(call(QXTQCSP, 5, "D"), 0);
  EXPECT_EQ(marks().substr(13, 3), "!!!");
  EXPECT_EQ(call(QXTQCSP, 5, "EL"), 0);
  EXPECT_EQ(marks().substr(13, 3), "###");
  std::string word(10, ' ');
  EXPECT_EQ(call(QXTQGSPC, 5, 3, &word), PHASICA_BAD_CONSTITUENT_INDEX);
}

TEST(StatusesWithoutGas, TheCallersPhaseOneIsTheFirstSolution) {
  startLibrary();
  load(smallSystemWithoutGas());
  const std::string before = marks();
  EXPECT_EQ(call(QXTQCSPC, 1, 1, "D"), 0);
  EXPECT_EQ(marks(), marksWith({{1, '!'}, {4, '!'}}, before));
  EXPECT_EQ(call(QXTQCSP, 7, "EL"), 0);
  EXPECT_EQ(marks(), marksWith({{1, '!'}, {4, '!'}, {15, '?'}}, before));
  EXPECT_EQ(phaseStatus(7), "ELIMINATED");
  EXPECT_EQ(call(QXTQCSP, INT32_MAX, "EN"), PHASICA_BAD_PHASE_INDEX);
}

TEST_F(Statuses, SomeModelsTakeAStatusForTheWholePhaseOnly) {
  constexpr std::pair<std::string_view, int32_t> models[] = {
      {"SUBG", 309}, {"SUBGM", 309}, {"SUBS", 309}, {"BDEF", 309}, {"QUAS", 309},
      {"SUBSM", 0},  {"BDEFM", 0},   {"QUASM", 0},  {"SUBL", 0},   {"SUBLM", 0}};
  for (const auto& [model, error] : models) {
    SCOPED_TRACE(model);
    reload(smallSystem());
    setModel(4, ModelCode{model});
    EXPECT_EQ(call(QXTQCSPC, 4, 2, "D"), error);
    if (error == 0) {
      EXPECT_EQ(marks(), marksWith({{11, '!'}}));
      continue;
    }
    EXPECT_THAT(firstMessageLine(78), HasSubstr("Status for Fe+3:O-2/SPINEL/ cannot be changed"));
    EXPECT_EQ(marks(), marksAsRead);
    EXPECT_TRUE(PREVCALC);
    EXPECT_EQ(call(QXTQCSP, 4, "D"), 0);
    EXPECT_EQ(phaseStatus(4), "DORMANT   ");
  }
}

TEST_F(Statuses, ABinaryDefectPhaseKeepsItsThirdConstituentAsItIs) {
  constexpr std::pair<std::string_view, std::string_view> models[] = {{"BDEF", "  # "}, {"BDEFM", "    "}};
  for (const auto& [model, spinel] : models) {
    SCOPED_TRACE(model);
    reload(smallSystem());
    setModel(4, ModelCode{model});
    EXPECT_EQ(call(QXTQCSP, 4, "EN"), 0);
    EXPECT_EQ(marks().substr(9, 4), spinel);
  }
}

TEST_F(Statuses, OnlyAChangeOfStatusCallsForANewCalculation) {
  constexpr std::tuple<int32_t, int32_t, std::string_view, bool> calls[] = {
      {1, 0, "EN", true}, {2, 0, "EN", true}, {8, 0, "D", true},   {2, 3, "EN", true},
      {7, 1, "EL", true}, {5, 0, "D", false}, {8, 1, "EL", false}, {2, 3, "D", false}};
  for (const auto& [phase, constituent, word, unchanged] : calls) {
    SCOPED_TRACE(testing::Message() << phase << " " << constituent << " " << word);
    reload(smallSystem());
    EXPECT_EQ(setStatus(phase, constituent, word), 0);
    EXPECT_EQ(PREVCALC, unchanged);
  }
}

TEST_F(Statuses, AFailedChangeChangesNothing) {
  constexpr std::tuple<int32_t, int32_t, std::string_view, int32_t> calls[] = {
      {2, 0, "E", 201},          {2, 0, "X", 201}, {2, 0, "", 201},           {2, 1, "E", 201},
      {2, 1, "entering", 201},   {9, 0, "X", 402}, {0, 0, "EN", 402},         {INT32_MAX, 0, "EN", 402},
      {INT32_MIN, 1, "EN", 402}, {2, 4, "X", 403}, {2, INT32_MAX, "EN", 403}, {6, 2, "EN", 403}};
  for (const auto& [phase, constituent, word, error] : calls) {
    SCOPED_TRACE(testing::Message() << phase << " " << constituent << " " << word);
    EXPECT_EQ(setStatus(phase, constituent, word), error);
    EXPECT_EQ(marks(), marksAsRead);
    EXPECT_TRUE(PREVCALC);
  }
  std::string word(10, ' ');
  EXPECT_EQ(call(QXTQGSP, 9, &word), PHASICA_BAD_PHASE_INDEX);
  EXPECT_EQ(call(QXTQGSPC, 2, 0, &word), PHASICA_BAD_CONSTITUENT_INDEX);
}

}  // namespace
}  // namespace phasica::test
