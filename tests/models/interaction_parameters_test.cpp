// The interaction parameters of a real liquid against a + b T, and the Debye-Hueckel constant of water.
#include "models/interaction_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"

namespace phasica::test {
namespace {

constexpr double R = 8.31451;

void loadLeadTin() {
  require(QXTQINI);
  ASSERT_EQ(loadDataFile(DataForm::ascii, std::string{PHASICA_SOURCE_DIR} + "/data/pb-sn.dat"), 0);
}

void setConditions(double T, double P) {
  CECTRL.T = T;
  CECTRL.P = P;
  TPREF = {T, P};
}

TEST(InteractionParameters, RedlichKisterCoefficientsAreLinearInTemperature) {
  loadLeadTin();
  for (const double T : {500.0, 800.0}) {
    SCOPED_TRACE(T);
    setConditions(T, 1.0);
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    EXPECT_NEAR(XSVAL[2][1], (5125.0 + 1.46424 * T) / (R * T), 1e-13);
    EXPECT_NEAR(XSVAL[2][2], 293.82 / (R * T), 1e-13);
  }
}

TEST(InteractionParameters, WaterAtRoomConditionsHasThePublishedDebyeHueckelConstant) {
  EXPECT_NEAR(WATERDH(1.0, 298.15), 0.3915, 0.5e-4);
}

}  // namespace
}  // namespace phasica::test
