// Positions and refusals as the tables of option keywords are documented; the refusal message is the
// English text of error 201 around the word shown.
#include "frame/keywords.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/settings.h"
#include "support/host.h"

namespace phasica::test {
namespace {

constexpr int refused = PHASICA_UNKNOWN_OPTION;

/// The position that the option selects in the table, or the error number.
template <const auto& table>
int positionIn(std::string_view option) {
  const auto* keyword = findKeyword(table, option);
  return keyword != nullptr ? keyword->position : APISTATE.LASTERR;
}

std::string firstMessageLineTrimmed() {
  const std::string line = firstMessageLine(78);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(Keywords, AWordSelectsTheFirstKeywordItBeginsUnlessItIsRefused) {
  using namespace keywords;
  const struct {
    int (*table)(std::string_view);
    std::string_view option;
    int position;
    std::string_view shown = {};  ///< in the message of a refusal
  } cases[] = {
      {positionIn<ioSetting>, "lang", 4},
      {positionIn<ioSetting>, "LI", 3},
      {positionIn<ioSetting>, "L", refused, "L"},
      {positionIn<ioSetting>, "l", refused, "l"},
      {positionIn<ioSetting>, "FILEX", refused, "FILEX"},
      {positionIn<ioSetting>, "FILE then more words", 1},
      {positionIn<ioSetting>, "e", 2},
      {positionIn<ioSetting>, " FILE", refused, " FILE"},
      {positionIn<ioSetting>, "", refused, " "},
      {positionIn<outputChannel>, "L", 2},
      {positionIn<outputChannel>, "Error", 1},
      {positionIn<outputChannel>, "LISTS", refused, "LISTS"},
      {positionIn<unitCategory>, "t", 3},
      {positionIn<unitCategory>, "amount", 5},
      {positionIn<unitCategory>, "PRESSUREX", refused, "PRESSUREX"},
      {positionIn<status>, "E", refused, "E"},
      {positionIn<status>, "en", 1},
      {positionIn<status>, "EL", 3},
      {positionIn<status>, "d", 2},
      {positionIn<quantity>, "V", 12},
      {positionIn<quantity>, "VT", 2},
      {positionIn<quantity>, "C", refused, "C"},
      {positionIn<quantity>, "CP", 8},
      {positionIn<quantity>, "cpm", 13},
      {positionIn<quantity>, "X", 18},
      {positionIn<quantity>, "XP", 19},
      {positionIn<quantity>, "xpt", 25},
      {positionIn<quantity>, "E", 21},
      {positionIn<quantity>, "P", 1},
      {positionIn<quantity>, "PH", 22},
      {positionIn<quantity>, "A", 4},
      {positionIn<quantity>, "I", 5},
      {positionIn<quantity>, "M", 6},
      {positionIn<quantity>, "VTX", refused, "VTX"},
      {positionIn<target>, "    ", 10},
      {positionIn<target>, "", 10},
      {positionIn<target>, "IA", 5},
      {positionIn<target>, "ia0", 8},
      {positionIn<target>, "MU0", 9},
      {positionIn<target>, "T", 3},
      {positionIn<target>, "I", refused, "I"},
      {positionIn<target>, "m", refused, "m"},
      {positionIn<target>, "IA00", refused, "IA00"},
      {positionIn<mapping>, "IA", refused, "I"},
      {positionIn<mapping>, "PA", refused, "P"},
      {positionIn<mapping>, "mu", refused, "m"},
      {positionIn<mapping>, "P", refused, "P"},
      {positionIn<mapping>, "PF", 1},
      {positionIn<mapping>, "VF", 2},
      {positionIn<mapping>, "iaf", 5},
      {positionIn<mapping>, "MU0", 9},
      {positionIn<mapping>, "TN", 13},
      {positionIn<mapping>, "mun", 15},
      {positionIn<mapping>, "PX", refused, "PX"},
      {positionIn<pureDatum>, "C", 1},
      {positionIn<pureDatum>, "t", 6},
      {positionIn<property>, "V", 5},
      {positionIn<property>, "T", refused, "T"},
      {positionIn<limit>, "P", refused, "P"},
      {positionIn<limit>, "PL", 1},
      {positionIn<limit>, "vh", 4},
      {positionIn<limit>, "THIGH", 6},
      {positionIn<data>, "C", refused, "C"},
      {positionIn<data>, "CH", 9},
      {positionIn<data>, "T", 4},
      {positionIn<data>, "HT", 5},
      {positionIn<data>, "m", 8},
      {positionIn<excessKind>, "g", 1},
      {positionIn<excessKind>, "M", 2},
      {positionIn<excessKind>, "X", refused, "X"},
  };
  startLibrary();
  for (const auto& [table, option, position, shown] : cases) {
    SCOPED_TRACE(testing::Message() << '"' << option << '"');
    EXPECT_EQ(table(option), position);
    if (position == refused) {
      EXPECT_EQ(firstMessageLineTrimmed(),
                " The entered option <" + std::string{shown} + "> cannot be interpreted");
    }
  }
}

}  // namespace
}  // namespace phasica::test
