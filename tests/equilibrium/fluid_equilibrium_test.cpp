// A fluid of the IDBS model in equilibrium with graphite, through the exported routines.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "support/host.h"
#include "support/listed_calculation.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t listChannel = 20;

double result(std::string_view option, int32_t phase, int32_t constituent) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
}

double standardGibbsEnergy(int32_t phase, int32_t constituent) {
  double value = 0;
  require(QXTQGDPC, "G", phase, constituent, &value);
  return value;
}

TEST(FluidEquilibria, AWaterCarbonDioxideMethaneFluidMeetsGraphite) {
  // 2 C, 2 H and 1 O at 800 degrees C and 2 kbar: water, graphite, and the fluid that they make. Water
  // comes from the equation of Haar, Gallagher and Kell, CO2 and CH4 from Kerrick and Jacobs' equation,
  // CO, H2 and O2 from the corresponding states.
  loadSystem("tests/data/files/c-o-h-fluid.dat");
  const int32_t none = 0;
  int32_t numcon = 0;
  const std::array<std::string_view, 3> elements{"C", "H", "O"};
  const std::array<double, 3> incoming{2, 2, 1};
  require(QXTQSETC, "T", none, none, 1073.15, &numcon);
  require(QXTQSETC, "P", none, none, 2000.0, &numcon);
  for (std::size_t k = 0; k < 3; ++k)
    require(QXTQSETC, "IA", none, componentIndex(elements[k]), incoming[k], &numcon);
  const ListedCalculation calculated = calculateListed(listChannel);
  ASSERT_EQ(calculated.error, 0);

  const int32_t fluid = phaseIndex("FLUID");
  const int32_t graphite = phaseIndex("C(graphite)");
  EXPECT_GT(result("A", graphite, 0), 0.1);
  EXPECT_GT(result("A", fluid, 0), 0.1);
  // In balance: the constituents hold what came in.
  struct Formula {
    std::string_view name;
    std::array<double, 3> atoms;  // C, H, O
  };
  const Formula species[] = {{"H2O", {0, 2, 1}}, {"CO2", {1, 0, 2}}, {"CH4", {1, 4, 0}},
                             {"CO", {1, 0, 1}},  {"H2", {0, 2, 0}},  {"O2", {0, 0, 2}}};
  std::array<double, 3> held{result("A", graphite, 1), 0, 0};
  for (const Formula& f : species) {
    const double n = result("A", fluid, constituentIndex(fluid, f.name));
    for (std::size_t k = 0; k < 3; ++k) held[k] += n * f.atoms[k];
  }
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(held[k], incoming[k], 1e-9) << elements[k];
  // In equilibrium: CO2 + CH4 = 2 C + 2 H2O, with mu/RT = G/RT of the standard state + ln a.
  const double RT = R * 1073.15;
  const auto mu = [&](int32_t phase, int32_t constituent) {
    return standardGibbsEnergy(phase, constituent) + result("MU", phase, constituent) / RT;
  };
  const double reaction = 2 * mu(graphite, 1) + 2 * mu(fluid, constituentIndex(fluid, "H2O")) -
                          mu(fluid, constituentIndex(fluid, "CO2")) -
                          mu(fluid, constituentIndex(fluid, "CH4"));
  EXPECT_NEAR(reaction, 0, 1e-6);
  // Listed: the fluid's table with its species, and graphite.
  const std::string& text = calculated.listing;
  EXPECT_NE(text.find(" PHASE: FLUID"), std::string::npos);
  for (const Formula& f : species)
    EXPECT_NE(text.find("\n " + std::string{f.name} + " "), std::string::npos) << f.name;
  EXPECT_NE(text.find("\n C(graphite) "), std::string::npos);
}

}  // namespace
}  // namespace phasica::test
