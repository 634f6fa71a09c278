#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace phasica::test {
namespace {

/// The reader's input line: the text padded with blanks to 78 columns.
std::string inputLine(std::string_view text) { return std::string{text}.append(78 - text.size(), ' '); }

TEST(Texts, LengthIsUpToTheLastNonBlankAndNeverZero) {
  const struct {
    std::string_view text;
    int length;
  } cases[] = {{"AB   ", 2}, {"     ", 1}, {"X", 1}, {" A B ", 4}, {" ", 1}};
  for (const auto& [text, length] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(LENTRIM(text), length);
  }
}

TEST(Texts, SetsAreSearchedFromAColumn) {
  EXPECT_EQ(INSET(" ,", ','), 2);
  EXPECT_EQ(INSET("  ", ' '), 1);  // a set of blanks holds the blank
  EXPECT_EQ(INSET("AB", 'C'), 0);
  EXPECT_EQ(INSET("AB  ", ' '), 0);

  const std::string_view text = "  ab,c d";
  const struct {
    int found;
    int expected;
  } cases[] = {
      {FINDSET(text, 1, blankSet), 1},        {FINDSET(text, 3, blankSet), 7},
      {FINDSET(text, 3, blankOrCommaSet), 5}, {FINDSET(text, 8, blankSet), 9},
      {FINDSET(text, 12, blankSet), 12},      {SKIPSET(text, 1, blankSet), 3},
      {SKIPSET(text, 7, blankSet), 8},        {SKIPSET("    ", 2, blankSet), 5},
  };
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].found, cases[i].expected);
  }
}

TEST(Texts, AnIntegerIsReadFromItsColumnToTheNextBlankOrComma) {
  const struct {
    std::string line;
    int column;
    int32_t value;
  } cases[] = {
      {inputLine("  12,34"), 3, 12},       {inputLine("  12,34"), 6, 34}, {inputLine("  1x 5"), 3, 0},
      {inputLine("  -7 5"), 3, -7},        {inputLine("  +7,5"), 3, 7},   {inputLine("  - 5"), 3, 0},
      {inputLine("  99999999999"), 3, 0},  {inputLine("  12"), 79, 0},    {inputLine("  12"), 0, 0},
      {std::string(77, ' ') + "9", 78, 9},
  };
  for (const auto& [line, column, value] : cases) {
    SCOPED_TRACE(line.substr(0, 14) + " from column " + std::to_string(column));
    EXPECT_EQ(RDINTCOL(line, column), value);
  }
}

TEST(Texts, NumbersReadTheSameInEveryLocale) {
  EXPECT_EQ(readInteger(" -2147483648 "), INT32_MIN);
  EXPECT_EQ(readInteger("    "), 0);
  EXPECT_EQ(readReal("1.5d-3"), 1.5e-3);
  EXPECT_EQ(readReal("-2.E+2"), -200);
  EXPECT_EQ(readReal("1,5"), std::nullopt);
}

// The writer widens a fixed field to hold its number: 1e200 with two decimals takes 204 characters, the
// smallest positive double in fixed form some 330. Each must read back as what it stands for.
TEST(Texts, RealsReadBackWhateverTheWidthOfTheirFixedForm) {
  EXPECT_EQ(readReal("1" + std::string(200, '0') + ".00"), 1e200);
  EXPECT_EQ(readReal("-0." + std::string(323, '0') + "49406565"), -4.9406565e-324);
  EXPECT_EQ(readReal("0.67192928-321"), 0.67192928e-321);
  EXPECT_EQ(readReal("1" + std::string(309, '0') + ".00"), std::nullopt);  // beyond the largest double
}

}  // namespace
}  // namespace phasica::test
