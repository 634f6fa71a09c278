// Salt solutions that saturate with halite through TQCE and TQCEL, one aqueous phase of each model
// without HKF data at a time: charge balance, the solubility product, the water activity from the
// osmotic coefficient, and the listed aqueous properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "support/host.h"
#include "support/listed_calculation.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t listChannel = 21;
constexpr double T = 298.15;
constexpr double waterMass = 18.01528e-3;  ///< kg/mol

/// G at 25 C of the data-files' Na+, Cl- (G = H298 - T S298 of Shock and Helgeson 1988) and NaCl(s)
/// (H298 - T S298 of its heat-capacity record), J/mol.
constexpr double gSodium = -240299.672 - 58.40864 * T;
constexpr double gChloride = -167079.672 - 56.73504 * T;
constexpr double gHalite = -411120.0 - 72.13 * T;

/// The solubility product a(Na+) a(Cl-) of halite, on the molality scale.
double solubilityProduct() { return std::exp(-(gSodium + gChloride - gHalite) / (R * T)); }

double getr(const char* option, int32_t phase, int32_t constituent) {
  double values[40] = {};
  double* out = values;
  require(QXTQGETR, option, phase, constituent, out);
  return values[0];
}

/// The first number after `label` in the text.
double numberAfter(const std::string& text, std::string_view label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return NAN;
  std::istringstream rest{text.substr(at + label.size())};
  std::string word;
  rest >> word;
  if (word == "=") rest >> word;
  return std::strtod(word.c_str(), nullptr);
}

/// 1 kg of water with 10 mol of NaCl, in the named aqueous phase alone, listed on a file.
std::string saturate(std::string_view file, std::string_view phase) {
  loadSystem(file);
  require(QXTQCIO, "ERROR", none);
  int32_t count = 0;
  require(QXTQNOP, &count);
  for (int32_t p = 1; p <= count; ++p) {
    std::string name(24, ' ');
    require(QXTQGNP, p, &name);
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.starts_with("AQ_") && name != phase) require(QXTQCSP, p, "ELIMINATED");
  }
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, T, &numcon);
  require(QXTQSETC, "P", none, none, 1.0, &numcon);
  require(QXTQSETC, "IA", none, componentIndex("H2O"), 1 / waterMass, &numcon);
  require(QXTQSETC, "IA", none, componentIndex("Na"), 10.0, &numcon);
  require(QXTQSETC, "IA", none, componentIndex("Cl"), 10.0, &numcon);
  const ListedCalculation calculated = calculateListed(listChannel);
  EXPECT_EQ(calculated.error, 0);
  return calculated.listing;
}

TEST(AqueousEquilibrium, ASaltSolutionSaturatesInChargeBalance) {
  const struct {
    std::string_view file;
    std::string_view phase;
    bool slope;  ///< the model has a Debye-Hueckel term, whose slope is listed
    bool pitzer = false;
  } cases[] = {
      {"tests/data/files/nacl-aq-ideal.dat", "AQ_IDEAL", false},
      {"tests/data/files/nacl-aq-ideal.dat", "AQ_DAVIES", true},
      {"tests/data/files/nacl-aq-ideal.dat", "AQ_DEBYE_HUECKEL", true},
      {"tests/data/files/nacl-aq-pitzer.dat", "AQ_PITZER", true, true},
      {"tests/data/files/nacl-aq-pitzer.dat", "AQ_PITZER_W", true, true},
      {"tests/data/files/nacl-aq-pitzer.dat", "AQ_PIMZ", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    const std::string text = saturate(c.file, c.phase);
    const int32_t aq = phaseIndex(c.phase);
    const int32_t halite = phaseIndex("NaCl(s)");
    const int32_t water = constituentIndex(aq, "H2O");
    const int32_t sodium = constituentIndex(aq, "Na+");
    const int32_t chloride = constituentIndex(aq, "Cl-");
    EXPECT_GT(getr("A", halite, 1), 1.0);
    const double nw = getr("A", aq, water);
    const double m = getr("A", aq, sodium) / (nw * waterMass);
    EXPECT_NEAR(getr("A", aq, chloride) / (nw * waterMass), m, 1e-9 * m);
    // Saturated: a(Na+) a(Cl-) = K, with the activities on the molality scale.
    EXPECT_NEAR(getr("AC", aq, sodium) * getr("AC", aq, chloride) / solubilityProduct(), 1, 1e-7);
    if (c.phase == "AQ_IDEAL") {
      EXPECT_NEAR(m, std::sqrt(solubilityProduct()), 1e-6);
    }
    // The listed properties: M = 2 m, I = m, and ln a(H2O) = -phi M / N.
    const double M = numberAfter(text, "Total solute molality");
    const double phi = numberAfter(text, "Osmotic coefficient");
    EXPECT_NEAR(M, 2 * m, 1e-4);
    EXPECT_NEAR(numberAfter(text, "Ionic strength"), m, 1e-4);
    EXPECT_NEAR(std::log(getr("AC", aq, water)), -phi * 2 * m * waterMass, 2e-4);
    EXPECT_EQ(text.find("Debye-Hueckel slope") != std::string::npos, c.slope);
    if (c.slope) {
      EXPECT_NEAR(numberAfter(text, "Debye-Hueckel slope"), 0.3915, 1e-4);
    }
    if (c.pitzer) {
      // The measured solubility, 35.9 g in 100 g of water, is 6.14 mol/kg; the Gibbs energies of the
      // file, from two sources, are good to about 100 J/mol, 2 % in m.
      EXPECT_NEAR(m, 6.14, 0.1);
    }
  }
}

TEST(AqueousEquilibrium, PureWaterIsNeutralAt25C) {
  // H2O = H+ + OH- with the Gibbs energies of formation of Wagman et al. (1982): -237.129 and -157.244
  // kJ/mol, so pK = 79885 / (R T ln 10) = 13.995 and pH = 7.00.
  loadSystem("tests/data/files/water-ions.dat");
  require(QXTQCIO, "ERROR", none);
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, T, &numcon);
  require(QXTQSETC, "P", none, none, 1.0, &numcon);
  require(QXTQSETC, "IA", none, componentIndex("H"), 2 / waterMass, &numcon);
  require(QXTQSETC, "IA", none, componentIndex("O"), 1 / waterMass, &numcon);
  const double values[2] = {0, 0};
  ASSERT_EQ(call(QXTQCE, " ", none, none, values), 0);
  const int32_t aq = phaseIndex("AQUEOUS");
  EXPECT_NEAR(getr("PH", aq, none), 7.00, 0.01);
  const double pK = (-157244.0 + 237129.0) / (R * T * std::log(10.0));
  EXPECT_NEAR(getr("PH", aq, none), pK / 2, 1e-6);
}

}  // namespace
}  // namespace phasica::test
