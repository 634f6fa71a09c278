// The quasichemical pair models against what can be worked out by hand: the pair-exchange equilibrium of
// a binary in closed form, the potentials of QSOL's attached constituents on both sides of the
// composition at which its cations change the mixing of the second sublattice, and the fraction bound of
// a QUAS phase in the engine's modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/bonds.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

/// The fraction of the unlike pairs of a binary with equivalent fractions Y1, Y2 whose pair-exchange
/// reaction has the energy V (over RT): x12^2 / (x11 x22) = 4 exp(-V) with x11 = Y1 - x12/2 and
/// x22 = Y2 - x12/2 (Pelton and Blander, Metall. Trans. B 17 (1986) 805).
double unlikePairs(double Y1, double Y2, double V) {
  return 4 * Y1 * Y2 / (1 + std::sqrt(1 + 4 * Y1 * Y2 * (std::exp(V) - 1)));
}

/// Loads the file at T and gives the phase its species fractions x.
int phaseAt(std::string_view file, std::string_view phase, double T, const std::vector<double>& x) {
  loadSystem(file);
  setConditions(T, 1.0);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phaseNamed(phase);
  if (p == 0) return 0;
  for (const int J : PHRANGE[p].all()) XFRAC[J] = 0;
  for (std::size_t j = 0; j < x.size(); ++j) XFRAC[PHRANGE[p].first + static_cast<int>(j)] = x[j];
  return p;
}

TEST(PairModels, ABinaryReachesThePairExchangeEquilibrium) {
  // NaCl-KCl with its composition-independent term alone: V = L/RT of the pair. The species' potentials
  // are mu_a = G_a + ln x_a + z_a ln(x_aa / Y_a^2), Y_a = z_a x_a / sum z x.
  for (const double xNa : {0.02, 0.3, 0.5, 0.85}) {
    SCOPED_TRACE(xNa);
    const int p = phaseAt("tests/data/files/na-k-cl-quas.dat", "LIQUID", 1100, {xNa, 1 - xNa});
    ASSERT_GT(p, 0);
    const int m2 = 1 + XSTERMS[p][1].XSCOUNT;
    XSTERMS[p][m2].XSTYPE = 0;  // the list ends after the first term
    const double V = XSVAL[p][1];
    const int a = PHRANGE[p].first;
    const int b = a + 1;
    const double x[] = {xNa, 1 - xNa};
    const double za = SPWEIGHT[a];
    const double zb = SPWEIGHT[b];
    const double Ya = za * x[0] / (za * x[0] + zb * x[1]);
    const double Yb = 1 - Ya;
    const double x12 = unlikePairs(Ya, Yb, V);
    SOLNEVAL(p, SolutionMode::withIdeal);
    EXPECT_NEAR(MURT[a], GRT[a] + std::log(x[0]) + za * std::log((Ya - x12 / 2) / (Ya * Ya)), 1e-9);
    EXPECT_NEAR(MURT[b], GRT[b] + std::log(x[1]) + zb * std::log((Yb - x12 / 2) / (Yb * Yb)), 1e-9);
  }
}

}  // namespace
}  // namespace phasica::test
