// The fraction of a constituent on its sublattice, and the properties of a constituent on its own.
#include <gtest/gtest.h>

#include <cmath>

#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int graphite = 25;  // in data/c-h-o.dat, the caller's phase 2

double gdpc(const char* option, int32_t phase, int32_t constituent) {
  double value = 0;
  EXPECT_EQ(call(QXTQGDPC, option, phase, constituent, &value), 0) << option;
  return value;
}

TEST(ConstituentValues, PropertiesAloneAreThoseOfTheDataAndChangeNoResult) {
  loadSystem("data/c-h-o.dat");
  const double T = 1000;
  CECTRL.T = T;
  CECTRL.P = 1;
  // H = G - T dG/dT of the interval's terms a + b T + c T ln T + d T^2 + e T^3 + f/T and its extra terms.
  const Interval& data = intervalAt(graphite, T);
  ASSERT_EQ(NTERMA(), 6);
  const auto& c = data.GCOEF;
  double H = c[1] - c[3] * T - c[4] * T * T - 2 * c[5] * T * T * T + 2 * c[6] / T;
  for (const PowerTerm& term : data.GTERMS) {
    H += term.logarithmic() ? term.coefficient * (std::log(T) - 1)
                            : (1 - term.GEXPO) * term.coefficient * std::pow(T, term.GEXPO);
  }
  PROPVEC[graphite] = {.Cp = 1, .H = 2, .S = 3, .G = 4, .V = 5};  // as the last calculation left them
  TPREF = {.T = 1234, .P = 5};
  EXPECT_NEAR(gdpc("H", 2, 1), H / (R * T), 1e-6 * std::abs(H / (R * T)));
  EXPECT_EQ(PROPVEC[graphite].H, 2);
  EXPECT_EQ(TPREF.T, 1234);
  EXPECT_EQ(gdpc("T", 2, 1), data.TINTERV);
  CECTRL.T = 1e5;  // beyond every interval: the last one's limit
  EXPECT_EQ(gdpc("T", 2, 1), INTERVALS[SPECDAT[graphite].intervals.last].TINTERV);
  double value = 0;
  EXPECT_EQ(call(QXTQGDPC, "Q", 2, 1, &value), 201);
  EXPECT_EQ(call(QXTQGDPC, "H", 2, 2, &value), 403);
}

TEST(ConstituentValues, FractionsOnASublatticeOrOfTheConstituents) {
  loadSystem("data/fe-c.dat");  // LIQUID (RKMP) is the caller's phase 1, FCC_A1 (SUBL) phase 2
  const int liquid = phaseNamed("LIQUID");
  const int fcc = phaseNamed("FCC_A1");
  XFRAC[PHRANGE[liquid].first + 1] = 0.25;
  SITEFR[fcc][2][1] = 0.125;
  double value = 0;
  const int32_t one = 1;
  ASSERT_EQ(call(QXTQGTLC, liquid - callerPhaseOffset(), one, 2, &value), 0);
  EXPECT_EQ(value, 0.25);
  ASSERT_EQ(call(QXTQGTLC, fcc - callerPhaseOffset(), 2, one, &value), 0);
  EXPECT_EQ(value, 0.125);
  EXPECT_EQ(call(QXTQGTLC, liquid - callerPhaseOffset(), 2, one, &value), 406);
  EXPECT_EQ(call(QXTQGTLC, fcc - callerPhaseOffset(), 2, 3, &value), 407);
}

}  // namespace
}  // namespace phasica::test
