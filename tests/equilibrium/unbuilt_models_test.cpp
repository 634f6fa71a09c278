// A calculation refuses a system whose phases need a model that this version does not evaluate, rather
// than return an equilibrium without it.
#include <gtest/gtest.h>

#include <string>

#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

int32_t calculateAt1000K(int32_t component, double amount) {
  const int32_t none = 0;
  int32_t numcon = 0;
  EXPECT_EQ(call(QXTQSETC, "T", none, none, 1000.0, &numcon), 0);
  EXPECT_EQ(call(QXTQSETC, "IA", none, component, amount, &numcon), 0);
  const double values[2] = {0, 0};
  const double* in = values;
  return call(QXTQCE, " ", none, none, in);
}

TEST(UnbuiltModels, ACalculationThatNeedsOneIsRefused) {
  // A quasichemical liquid, and a fluid whose species need the standard states of IDBS.
  for (const char* file : {"tests/data/files/na-k-cl-quas.dat", "tests/data/files/fluid.dat"}) {
    SCOPED_TRACE(file);
    loadSystem(file);
    EXPECT_EQ(calculateAt1000K(1, 1.0), 203);
  }
}

TEST(UnbuiltModels, AnEliminatedPhaseOfSuchAModelDoesNotStandInTheWay) {
  loadSystem("tests/data/files/na-k-cl-quas.dat");
  int32_t count = 0;
  ASSERT_EQ(call(QXTQNOP, &count), 0);
  for (int32_t phase = 1; phase <= count; ++phase) {
    std::string model(6, ' ');
    ASSERT_EQ(call(QXTQMODL, phase, &model), 0);
    if (model.find("QUAS") != std::string::npos) {
      ASSERT_EQ(call(QXTQCSP, phase, "ELIMINATED"), 0);
    }
  }
  const int32_t none = 0;
  int32_t numcon = 0;
  ASSERT_EQ(call(QXTQSETC, "IA", none, 3, 1.0, &numcon), 0);  // Cl, with the Na below: NaCl
  EXPECT_EQ(calculateAt1000K(1, 1.0), 0);
}

}  // namespace
}  // namespace phasica::test
