// The expected texts are what gfortran writes for the same layouts and items.
#include "base/formatter.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/array.h"

namespace phasica::test {
namespace {

TEST(Formatter, RealsTakeTheirFortranForms) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  const struct {
    std::string_view layout;
    double value;
    std::string_view text;
  } cases[] = {
      {"F6.5", 0.5, ".50000"},
      {"F6.5", -0.5, "******"},
      {"F7.5", 0.5, "0.50000"},
      {"F4.1", -0.01, "-0.0"},
      {"F5.2", 0.125, " 0.12"},
      {"F5.2", 0.375, " 0.38"},
      {"F3.0", 0.4, " 0."},
      {"F8.2", 99999.996, "********"},
      {"1P,F12.4", -0.0123456, "     -0.1235"},
      {"1P,F12.4", 0.0, "      0.0000"},
      {"E11.4", 1234.56, " 0.1235E+04"},
      {"E10.4", -1234.56, "-.1235E+04"},
      {"1P,E11.4", 9.99996, " 1.0000E+01"},
      {"1P,E10.4", 0.0, "0.0000E+00"},
      {"1P,E10.4", -1.0, "**********"},
      {"1P,E11.4", 1e-100, " 1.0000-100"},
      {"1P,E11.4", 9.99999e99, " 1.0000+100"},
      {"1P,E21.14", 0.1, " 1.00000000000000E-01"},
      {"G12.6", 0.0, " 0.00000    "},
      {"G12.6", -0.5, "-.500000    "},
      {"G12.6", 999999.4, " 999999.    "},
      {"G12.6", 999999.6, "0.100000E+07"},
      {"G12.6", 0.09999996, "0.100000    "},
      {"G12.6", 0.0999999, "0.999999E-01"},
      {"G14.8", -12345678900.0, "-.12345679E+11"},
      {"1P,G13.6", 7.875, "  7.87500    "},
      {"1P,G13.6", 0.07875, " 7.875000E-02"},
      {"G10.6", -1.5, "**********"},
      {"F8.2", infinity, "Infinity"},
      {"F8.2", -infinity, "    -Inf"},
      {"G12.6", std::numeric_limits<double>::quiet_NaN(), "         NaN"},
  };
  for (const auto& [layout, value, text] : cases) {
    EXPECT_EQ(formatted(Layout{layout}, value), text) << layout << " of " << value;
  }
}

TEST(Formatter, TextsAndIntegersKeepToTheirColumns) {
  EXPECT_EQ(formatted("(A3,A6,'|')", "abcde", "abc"), "abc   abc|");
  EXPECT_EQ(formatted("(I3,I3,I2)", -99, -100, 100), "-99*****");
  EXPECT_EQ(formatted("(A,T8,A,T2,A)", "abc", "d", "X"), "aXc    d");
  EXPECT_EQ(formatted("(I2,3X)", 1), " 1");
  EXPECT_EQ(formatted("(1X,A)", ""), " ");
}

TEST(Formatter, ARecordEndsWithItsItems) {
  EXPECT_EQ(formatted("(I2,3X,'a',2X,I2,'b')", 1), " 1   a");
  EXPECT_EQ(formatted("(I2,2(1X,I2):/2X,2(1X,I2))", 1, 2, 3), " 1  2  3");
  EXPECT_EQ(formatted("(I2,2(1X,I2)/'x')", 1, 2, 3), " 1  2  3\nx");
}

TEST(Formatter, SurplusItemsReuseTheLastOutermostGroup) {
  EXPECT_EQ(formatted("(I2,2(1X,I2):/2X,2(1X,I2))", upTo(8)), " 1  2  3\n    4  5\n  6  7\n  8");
  EXPECT_EQ(formatted("(I2,2(I2,2(1X,A)),'|')", 1, 2, "a", "b", 3, "c", "d", 4, "e"),
            " 1 2 a b 3 c d|\n 4 e");
  EXPECT_EQ(formatted("1P E11.4 F8.2 0P F8.2", 1.5, 1.5, 1.5, 2.0),
            " 1.5000E+00   15.00    1.50\n 2.0000E+00");
}

TEST(Formatter, AFreeFormatRecordKeepsEveryNumberWholeAndApart) {
  EXPECT_EQ(freeFormatted("(3I4)", 1000, 2, -300), "1000   2 -300");
  EXPECT_EQ(freeFormatted("(A,F4.1,1X,F4.1,1X,F4.1)", "x", 12345.6, -1.5, 100.0), "x 12345.6 -1.5 100.0");
}

}  // namespace
}  // namespace phasica::test
