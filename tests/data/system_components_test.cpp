// Other system components: formulas in them, the same equilibrium counted in them, and a call that
// fails changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;

/// The names of TQCSC, one after the other, each padded to the same length.
int32_t changeComponents(const std::vector<std::string>& names, std::size_t length = 12) {
  std::string packed;
  for (const std::string& name : names) packed += name + std::string(length - name.size(), ' ');
  int32_t error = 0;
  QXTQCSC(packed.data(), static_cast<int32_t>(length), &error);
  return error;
}

std::string componentName(int32_t component) {
  std::string name(24, ' ');
  require(QXTQGNSC, component, &name);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::array<double, 3> formulaOf(std::string_view phase, std::string_view constituent = {}) {
  const int32_t p = phaseIndex(phase);
  const int32_t c = constituent.empty() ? 1 : constituentIndex(p, constituent);
  std::array<double, 3> formula{};
  double mass = 0;
  require(QXTQSTPC, p, c, formula.data(), &mass);
  return formula;
}

double get(std::string_view option, int32_t phase = none, int32_t constituent = none) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
}

struct Equilibrium {
  double G, H;
  std::vector<double> gas;  ///< amounts of the gas constituents
  double graphite;
  std::array<double, 3> mu;
};

Equilibrium calculate() {
  const double values[2] = {0, 0};
  EXPECT_EQ(call(QXTQCE, " ", none, none, values), 0);
  Equilibrium e{get("G"), get("H"), {}, get("A", phaseIndex("C(graphite)")), {}};
  int32_t count = 0;
  require(QXTQNOPC, phaseIndex("GAS"), &count);
  for (int32_t j = 1; j <= count; ++j) e.gas.push_back(get("A", phaseIndex("GAS"), j));
  for (int32_t c = 1; c <= 3; ++c) e.mu[c - 1] = get("MU", none, c);
  return e;
}

// C, H and O become CH4, H2O and O2. C 2, H 2, O 1 is CH4 2, H2O -3 and O2 2 in the new components: at
// 1200 K and 1 bar it holds graphite and gas.
// Counted either way it is the same equilibrium, and the potentials of the new components are the sums
// that their formulas make of the old ones.
TEST(SystemComponents, TheSameMixtureInOtherComponentsHasTheSameEquilibrium) {
  loadQuietly("data/c-h-o.dat");
  ASSERT_EQ(setc("T", none, none, 1200), 0);
  ASSERT_EQ(setc("P", none, none, 1), 0);
  for (const auto& [c, n] : {std::pair{1, 2.0}, {2, 2.0}, {3, 1.0}}) ASSERT_EQ(setc("IA", none, c, n), 0);
  const Equilibrium inElements = calculate();
  ASSERT_GT(inElements.graphite, 0);

  require(QXTQREMC, none);
  ASSERT_EQ(changeComponents({"CH4", "H2O", "O2"}), 0);
  EXPECT_EQ(componentName(1), "CH4");
  EXPECT_EQ(componentName(2), "H2O");
  EXPECT_EQ(componentName(3), "O2");
  // CO2 = C + 2 O = CH4 - 2 H2O + 2 O2, and graphite C = CH4 - 2 H2O + O2.
  EXPECT_EQ(formulaOf("GAS", "CO2"), (std::array<double, 3>{1, -2, 2}));
  EXPECT_EQ(formulaOf("C(graphite)"), (std::array<double, 3>{1, -2, 1}));
  for (const auto& [c, n] : {std::pair{1, 2.0}, {2, -3.0}, {3, 2.0}}) ASSERT_EQ(setc("IA", none, c, n), 0);
  const Equilibrium inSpecies = calculate();

  EXPECT_NEAR(inSpecies.G, inElements.G, 1e-9 * std::abs(inElements.G));
  EXPECT_NEAR(inSpecies.H, inElements.H, 1e-7 * std::abs(inElements.H));
  EXPECT_NEAR(inSpecies.graphite, inElements.graphite, 1e-8);
  ASSERT_EQ(inSpecies.gas.size(), inElements.gas.size());
  for (std::size_t j = 0; j < inSpecies.gas.size(); ++j)
    EXPECT_NEAR(inSpecies.gas[j], inElements.gas[j], 1e-8);
  const auto& [C, H, O] = inElements.mu;
  const std::array<double, 3> expected{C + 4 * H, 2 * H + O, 2 * O};
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(inSpecies.mu[k], expected[k], 1e-6 * std::abs(expected[k])) << k;
}

// In CH4, H2O and O2 graphite is CH4 - 2 H2O + O2, and the gas of this mixture holds a negative amount
// of H2O: the amounts of both phases in the components are signed and add up to what came in, while
// fractions of them mean nothing (error 605).
TEST(SystemComponents, SignedAmountsInTheComponentsHaveNoFractions) {
  loadSystem("data/c-h-o.dat");
  require(QXTQCIO, "ERROR", int32_t{0});
  ASSERT_EQ(changeComponents({"CH4", "H2O", "O2"}), 0);
  ASSERT_EQ(setc("T", none, none, 1200), 0);
  const std::array<double, 3> incoming{2, -3, 2};
  for (int32_t c = 1; c <= 3; ++c) ASSERT_EQ(setc("IA", none, c, incoming[c - 1]), 0);
  const Equilibrium e = calculate();
  ASSERT_GT(e.graphite, 0);
  const int32_t graphite = phaseIndex("C(graphite)");
  const int32_t gas = phaseIndex("GAS");
  std::array<double, 3> inGraphite{};
  std::array<double, 3> inGas{};
  ASSERT_EQ(call(QXTQGETR, "AP", graphite, -1, inGraphite.data()), 0);
  EXPECT_EQ(inGraphite, (std::array<double, 3>{e.graphite, -2 * e.graphite, e.graphite}));
  ASSERT_EQ(call(QXTQGETR, "AP", gas, -1, inGas.data()), 0);
  ASSERT_LT(inGas[1], 0);
  for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(inGraphite[c] + inGas[c], incoming[c], 1e-9) << c;
  std::array<double, 3> fractions{};
  for (const int32_t phase : {graphite, gas}) {
    SCOPED_TRACE(phase);
    EXPECT_EQ(call(QXTQGETR, "XP", phase, -1, fractions.data()), PHASICA_NO_COMPONENT_FRACTIONS);
    EXPECT_EQ(call(QXTQGETR, "XP", phase, 2, fractions.data()), PHASICA_NO_COMPONENT_FRACTIONS);
  }
}

// The present components in another order permute every formula, and a second change starts from the
// components of the first.
TEST(SystemComponents, ThePresentComponentsInAnotherOrderPermuteTheFormulas) {
  loadSystem("data/c-h-o.dat");
  ASSERT_EQ(changeComponents({"O", "C", "H"}), 0);
  EXPECT_EQ(componentName(1), "O");
  EXPECT_EQ(formulaOf("GAS", "CH4"), (std::array<double, 3>{0, 1, 4}));
  ASSERT_EQ(changeComponents({"C", "H", "O"}), 0);
  EXPECT_EQ(formulaOf("GAS", "CH4"), (std::array<double, 3>{1, 4, 0}));
  EXPECT_EQ(formulaOf("GAS", "H2O"), (std::array<double, 3>{0, 2, 1}));
}

// A condition on a constituent means the same in any components and stays; one on a component does
// not, and every condition goes: the calculation then has none.
TEST(SystemComponents, ConditionsStayUnlessOneNamesAComponent) {
  const auto calculationAfterChange = [](bool onComponent) {
    loadQuietly("data/c-h-o.dat");
    const int32_t gas = phaseIndex("GAS");
    EXPECT_EQ(setc("T", none, none, 1500), 0);
    EXPECT_EQ(setc("IA", gas, constituentIndex(gas, "CH4"), 1), 0);
    EXPECT_EQ(setc("IA", gas, constituentIndex(gas, "O2"), 2), 0);
    if (onComponent) {
      EXPECT_EQ(setc("IA", none, 1, 0.5), 0);
    }
    EXPECT_EQ(changeComponents({"CH4", "H2O", "O2"}), 0);
    EXPECT_EQ(setc("T", none, none, 1500), 0);
    const double values[2] = {0, 0};
    return call(QXTQCE, " ", none, none, values);
  };
  EXPECT_EQ(calculationAfterChange(false), 0);
  EXPECT_EQ(calculationAfterChange(true), PHASICA_NO_INPUT);
}

// Dependent names, a name that is not there and too few names are refused, and leave the components,
// the formulas and the conditions as they were; so does a system with an ordered SUBO phase.
TEST(SystemComponents, AFailedChangeChangesNothing) {
  loadQuietly("data/c-h-o.dat");
  ASSERT_EQ(setc("IA", none, 1, 1), 0);
  const std::array<double, 3> co2 = formulaOf("GAS", "CO2");
  struct Case {
    std::vector<std::string> names;
    int32_t error;
  };
  const Case cases[] = {
      {{"CO", "CO2", "C(graphite)"}, 308},  // CO2 = 2 CO - C
      {{"CH4", "CH4", "O2"}, 308},
      {{"CH4", "XYZ", "O2"}, 306},
      {{"CH4", std::string(1, '\0'), "O2"}, 307},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[1]);
    EXPECT_EQ(changeComponents(c.names), c.error);
    EXPECT_EQ(componentName(1), "C");
    EXPECT_EQ(componentName(3), "O");
    EXPECT_EQ(formulaOf("GAS", "CO2"), co2);
  }
  // The condition on carbon is still there: with T and P it makes a system that calculates.
  ASSERT_EQ(setc("T", none, none, 1000), 0);
  const double values[2] = {0, 0};
  EXPECT_EQ(call(QXTQCE, " ", none, none, values), 0);

  loadSystem("tests/data/files/al-fe-ni-ordering.dat");
  EXPECT_EQ(changeComponents({"Ni", "Fe", "Al"}), 203);
}

// A restart would go on from the basis of the old components: after a change TQCEN needs a TQCE.
TEST(SystemComponents, TheNextCalculationStartsAfresh) {
  loadQuietly("data/c-h-o.dat");
  ASSERT_EQ(setc("T", none, none, 1500), 0);
  ASSERT_EQ(setc("IA", none, 1, 1), 0);
  ASSERT_EQ(setc("IA", none, 3, 1), 0);
  const double values[2] = {0, 0};
  ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
  ASSERT_EQ(changeComponents({"C", "O", "H"}), 0);
  EXPECT_EQ(call(QXTQCEN, " ", none, none, values), 516);
}

}  // namespace
}  // namespace phasica::test
