// Aqueous phases with HKF standard states calculate through the exported routines.
#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

TEST(HkfEquilibria, TheHkfDataFilesCalculate) {
  struct Case {
    std::string_view file;
    double T, P;  // K, bar
  };
  for (const Case& c : {Case{"tests/data/files/nacl-aq-hkf.dat", 298.15, 1},
                        Case{"tests/data/files/nacl-aq-hkf.dat", 473.15, 15.54},
                        Case{"tests/data/files/nacl-aq-pitzer-hkf.dat", 298.15, 1}}) {
    SCOPED_TRACE(c.file);
    SCOPED_TRACE(c.T);
    loadSystem(c.file);
    const int32_t none = 0;
    int32_t numcon = 0;
    require(QXTQSETC, "T", none, none, c.T, &numcon);
    require(QXTQSETC, "P", none, none, c.P, &numcon);
    require(QXTQSETC, "IA", none, int32_t{1}, 55.51, &numcon);  // 1 kg of water
    require(QXTQSETC, "IA", none, int32_t{2}, 1.0, &numcon);    // and 1 mol of NaCl
    require(QXTQSETC, "IA", none, int32_t{3}, 1.0, &numcon);
    const double values[2] = {0, 0};
    const double* in = values;
    EXPECT_EQ(call(QXTQCE, " ", none, none, in), 0);
  }
}

// Pure water, H2O = H+ + OH- with the HKF standard states of Shock and Helgeson (1988): neutral water
// has pH 7.00 at 25 C and 1 bar, and 5.64 at 200 C on its saturation pressure, 15.54 bar: half the
// tabulated ion product of water, pKw 14.00 and 11.28. The ions are charged through the component EA.
TEST(HkfEquilibria, PureWaterIsNeutralAtItsIonProduct) {
  for (const auto& [T, P, pH] : {std::tuple{298.15, 1.0, 7.00}, {473.15, 15.54, 5.64}}) {
    SCOPED_TRACE(T);
    loadSystem("tests/data/files/h2o-aq-hkf.dat");
    const int32_t none = 0;
    int32_t numcon = 0;
    require(QXTQSETC, "T", none, none, T, &numcon);
    require(QXTQSETC, "P", none, none, P, &numcon);
    require(QXTQSETC, "IA", none, int32_t{1}, 2 * 55.508, &numcon);  // 1 kg of water: H
    require(QXTQSETC, "IA", none, int32_t{2}, 55.508, &numcon);      // and O
    const double values[2] = {0, 0};
    ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
    double measured = 0;
    require(QXTQGETR, "PH", phaseIndex("AQUEOUS"), none, &measured);
    EXPECT_NEAR(measured, pH, 0.01);
  }
}

// At 1 bar the equation of water has no density below about 238 K. A calculation there is refused as one
// at 0 K is, and a constituent's own properties too; a phase mapping that reaches it fails rather than
// report the point from the standard states of the point before.
TEST(HkfEquilibria, WhereWaterHasNoDensityNothingIsCalculated) {
  loadQuietly("tests/data/files/h2o-aq-hkf.dat");
  const int32_t none = 0;
  int32_t numcon = 0;
  require(QXTQSETC, "P", none, none, 1.0, &numcon);
  require(QXTQSETC, "IA", none, int32_t{1}, 2 * 55.508, &numcon);
  require(QXTQSETC, "IA", none, int32_t{2}, 55.508, &numcon);
  require(QXTQSETC, "T", none, none, 230.0, &numcon);
  const double values[2] = {0, 0};
  EXPECT_EQ(call(QXTQCE, " ", none, none, values), 510);
  double g = 0;
  EXPECT_EQ(call(QXTQGDPC, "G", phaseIndex("AQUEOUS"), int32_t{1}, &g), 510);
  int32_t imapst = 0;
  const double range[2] = {300, 200};
  ASSERT_EQ(call(QXTQMAP, "TF", none, none, range, &imapst), 0);
  EXPECT_EQ(imapst, 1);
  EXPECT_EQ(call(QXTQMAP, "TN", none, none, values, &imapst), 703);
}

// Only the phases that take part need a value: with the aqueous phases eliminated, NaCl at 230 K and
// 1 bar is the solid alone, though water has no density there.
TEST(HkfEquilibria, APhaseEliminatedWhereWaterHasNoDensityLeavesTheOthersToCalculate) {
  for (const bool eliminated : {false, true}) {
    SCOPED_TRACE(eliminated);
    loadSystem("tests/data/files/nacl-aq-hkf.dat");
    require(QXTQCIO, "ERROR", int32_t{0});
    if (eliminated) {
      for (const std::string_view phase : {"AQ_HKF", "AQ_HKF_DAVIES", "AQ_HKF_PITZER"}) {
        require(QXTQCSP, phaseIndex(phase), "ELIMINATED");
      }
    }
    const int32_t none = 0;
    int32_t numcon = 0;
    require(QXTQSETC, "T", none, none, 230.0, &numcon);
    require(QXTQSETC, "IA", none, int32_t{2}, 1.0, &numcon);  // Na
    require(QXTQSETC, "IA", none, int32_t{3}, 1.0, &numcon);  // Cl
    const double values[2] = {0, 0};
    const double* in = values;
    ASSERT_EQ(call(QXTQCE, " ", none, none, in), eliminated ? 0 : 510);
    if (!eliminated) continue;
    double amount = 0;
    require(QXTQGETR, "A", phaseIndex("NaCl(s)"), none, &amount);
    EXPECT_EQ(amount, 1);
  }
}

}  // namespace
}  // namespace phasica::test
