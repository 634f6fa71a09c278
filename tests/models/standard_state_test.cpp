// Standard Gibbs energies of a real system against the closed form of its coefficients, and the
// interaction parameters of its liquid against a + b T.
#include "models/standard_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/interaction_parameters.h"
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

/// G of liquid Pb as the file gives it, J/mol, below 600.61 K and between 600.61 and 1200 K.
double liquidLead(double T) {
  return T <= 600.61 ? -2977.961 + 93.949561 * T - 24.5242231 * T * std::log(T) - 0.00365895 * T * T -
                           2.4395E-07 * T * T * T - 6.019E-19 * std::pow(T, 7)
                     : -5677.958 + 146.176046 * T - 32.4913959 * T * std::log(T) + 0.00154613 * T * T;
}

TEST(StandardStates, GibbsEnergyIsTheIntervalPolynomialOfTheFile) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;  // the liquid is the first mixture: Pb, then Sn
  for (const double T : {400.0, 600.61, 900.0}) {
    SCOPED_TRACE(T);
    setConditions(T, 1.0);
    ASSERT_TRUE(STDGIBBS(0, lead, lead));
    EXPECT_NEAR(GRT[lead], liquidLead(T) / (R * T), 1e-12 * std::abs(GRT[lead]));
  }
}

TEST(StandardStates, TheReferenceTemperatureChoosesTheInterval) {
  loadLeadTin();
  const int lead = PHRANGE[2].first;
  CECTRL.T = 600.71;
  CECTRL.P = 1.0;
  TPREF = {600.6, 1.0};  // below the limit 600.61 K: the lower interval also at 600.71 K
  ASSERT_TRUE(STDGIBBS(0, lead, lead));
  const double T = 600.71;
  const double lower = -2977.961 + 93.949561 * T - 24.5242231 * T * std::log(T) - 0.00365895 * T * T -
                       2.4395E-07 * T * T * T - 6.019E-19 * std::pow(T, 7);
  EXPECT_NEAR(GRT[lead], lower / (R * T), 1e-12 * std::abs(GRT[lead]));
}

}  // namespace
}  // namespace phasica::test
