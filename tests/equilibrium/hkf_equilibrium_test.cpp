// Aqueous phases with HKF standard states calculate through the exported routines, once their activity
// models are there too.
#include <gtest/gtest.h>

#include <string_view>

#include "models/excess.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

TEST(HkfEquilibria, TheHkfDataFilesCalculate) {
  if (!excessIsBuilt(ExcessModel::aqueous)) GTEST_SKIP() << "the aqueous activity models are not built";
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

}  // namespace
}  // namespace phasica::test
