// HELZ phases through TQCE and TQCEL: a salt solution with a complex saturates with halite in charge
// balance and lists the totals of its cation; pure water has the pH of its ion product and lists its
// activity product and the constant of its dissociation; the constant of a complex is that of its
// standard states; where water has no density nothing is calculated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include "models/aqueous/helgeson.h"
#include "models/excess_work.h"
#include "records/conditions.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "results/listing.h"
#include "support/host.h"
#include "support/listed_calculation.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t listChannel = 21;
constexpr double waterMass = 18.01528e-3;  ///< kg/mol

double getr(const char* option, int32_t phase, int32_t constituent) {
  double values[40] = {};
  double* out = values;
  require(QXTQGETR, option, phase, constituent, out);
  return values[0];
}

/// The numbers on the line of `label`'s first appearance after `heading`, behind the label.
std::vector<double> numbersAfter(const std::string& text, std::string_view label,
                                 std::string_view heading = "") {
  const std::size_t at = text.find(label, text.find(heading));
  if (at == std::string::npos) return {};
  const std::size_t end = text.find('\n', at);
  std::istringstream rest{text.substr(at + label.size(), end - at - label.size())};
  std::vector<double> values;
  for (std::string word; rest >> word;) values.push_back(std::strtod(word.c_str(), nullptr));
  return values;
}

/// Calculates with TQCEL at T and P from the incoming amounts of the components, and returns the listing.
std::string listedEquilibrium(std::string_view file, double T, double P,
                              const std::vector<std::pair<std::string_view, double>>& amounts) {
  loadSystem(file);
  require(QXTQCIO, "ERROR", none);
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, T, &numcon);
  require(QXTQSETC, "P", none, none, P, &numcon);
  for (const auto& [component, amount] : amounts) {
    require(QXTQSETC, "IA", none, componentIndex(component), amount, &numcon);
  }
  const ListedCalculation calculated = calculateListed(listChannel);
  EXPECT_EQ(calculated.error, 0);
  return calculated.listing;
}

/// G/RT of a constituent of the phase at the conditions of the last calculation.
double standardEnergy(int32_t phase, int32_t constituent) {
  return GRT[PHRANGE[phase].first + constituent - 1];
}

TEST(HelzEquilibrium, ASaltSolutionWithAComplexSaturatesInChargeBalance) {
  const std::string text = listedEquilibrium("tests/data/files/nacl-aq-helz.dat", 298.15, 1,
                                             {{"H2O", 1 / waterMass}, {"Na", 40.0}, {"Cl", 40.0}});
  const int32_t aq = phaseIndex("AQUEOUS");
  const int32_t halite = phaseIndex("NaCl(s)");
  const int32_t water = constituentIndex(aq, "H2O");
  const int32_t sodium = constituentIndex(aq, "Na+");
  const int32_t chloride = constituentIndex(aq, "Cl-");
  const int32_t pair = constituentIndex(aq, "NaCl(aq)");
  EXPECT_GT(getr("A", halite, 1), 1.0);
  const double kilograms = getr("A", aq, water) * waterMass;
  const double mNa = getr("A", aq, sodium) / kilograms;
  const double mPair = getr("A", aq, pair) / kilograms;
  EXPECT_GT(mNa, 1);
  EXPECT_GT(mPair, 1e-3);
  EXPECT_NEAR(getr("A", aq, chloride) / kilograms, mNa, 1e-9 * mNa);
  // Saturated: a(Na+) a(Cl-) = exp(-(G(Na+) + G(Cl-) - G(NaCl(s)))/RT), on the molality scale, with the
  // Gibbs energies of 25 C from the ions' check values (given to 0.1 J, so ln K to 4e-5); the complex is
  // at its own constant.
  const double RT = R * 298.15;
  const double gHalite = -411120.0 - 72.13 * 298.15;
  const double K = std::exp(-(-257714.2 - 183995.2 - gHalite) / RT);
  EXPECT_NEAR(getr("AC", aq, sodium) * getr("AC", aq, chloride) / K, 1, 4e-5);
  EXPECT_NEAR(std::log(getr("AC", aq, pair) / (getr("AC", aq, sodium) * getr("AC", aq, chloride))),
              standardEnergy(aq, 2) + standardEnergy(aq, 3) - standardEnergy(aq, 4), 1e-6);
  // The listed properties and the total of Na: free and in the complex.
  const std::vector<double> M = numbersAfter(text, "Total solute molality =");
  const std::vector<double> phi = numbersAfter(text, "Osmotic coefficient =");
  ASSERT_EQ(M.size(), 1);
  ASSERT_EQ(phi.size(), 1);
  EXPECT_NEAR(M[0], 2 * mNa + mPair, 1e-4);
  EXPECT_NEAR(std::log(getr("AC", aq, water)), -phi[0] * M[0] * waterMass, 2e-4);
  EXPECT_NE(text.find("Total cationic concentrations in the aqueous solution:"), std::string::npos);
  const std::vector<double> total = numbersAfter(text, " Na+  ", "Total cationic");
  ASSERT_EQ(total.size(), 3);
  EXPECT_NEAR(total[0], getr("A", aq, sodium) + getr("A", aq, pair), 1e-4 * total[0]);
  EXPECT_NEAR(total[1], mNa + mPair, 1e-4 * total[1]);
  EXPECT_NEAR(total[2], std::log10(mNa + mPair), 1e-4);
  EXPECT_EQ(text.find("Activity products"), std::string::npos);      // no H+
  EXPECT_EQ(text.find("Equilibrium constants"), std::string::npos);  // not asked for

  // Asked for, the constant of the complex is that of its standard states; without H+ and OH- there is
  // no row of water.
  // The molalities are those of the results, whatever the last evaluation of the phase, as one of the
  // shifted ones of the properties, left behind; and they are left as they were.
  const int p = phaseNamed("AQUEOUS");
  AQSPEC[p].HZFLAG = true;
  for (const int J : PHRANGE[p].all()) GEXWORK[J] = 2.0;
  const TemporaryFile tables;
  require(QXTQOPEN, tables.path(), listChannel);
  AQREPORT(p, listChannel);
  require(QXTQCLOS, listChannel);
  for (const int J : PHRANGE[p].all()) EXPECT_EQ(GEXWORK[J], 2.0);
  const std::string constants = contentsOf(tables.path());
  EXPECT_NE(constants.find("CONSTITUENT                  logK     logKa     -RTlnKa"), std::string::npos);
  EXPECT_EQ(constants.find(" H2O  ", constants.find("CONSTITUENT")), std::string::npos);
  const std::vector<double> row = numbersAfter(constants, " NaCl(aq)  ");
  ASSERT_EQ(row.size(), 3);
  const double lnKa = standardEnergy(aq, 2) + standardEnergy(aq, 3) - standardEnergy(aq, 4);
  EXPECT_NEAR(row[1], lnKa / std::numbers::ln10, 1e-4);
  EXPECT_NEAR(row[2], -lnKa * RT, 0.01);
  EXPECT_NEAR(row[0], std::log10(mPair / (mNa * mNa)), 1e-4);
}

TEST(HelzEquilibrium, PureWaterIsNeutralAtItsIonProduct) {
  // pH = pK/2 of H2O = H+ + OH-: 7.00 at 25 C and 5.64 at 200 C and 15.54 bar. The listed constant of
  // water is that of the standard states: OH- of Shock and Helgeson (1988), -226830.3 J/mol at 25 C, and
  // water from the elements, G/RT = -123.7137856.
  for (const auto& [T, P, pH] : {std::tuple{298.15, 1.0, 7.00}, {473.15, 15.54, 5.64}}) {
    SCOPED_TRACE(T);
    const std::string text =
        listedEquilibrium("tests/data/files/h2o-aq-helz.dat", T, P, {{"H", 2 * 55.508}, {"O", 55.508}});
    const int32_t aq = phaseIndex("AQUEOUS");
    EXPECT_NEAR(getr("PH", aq, none), pH, 0.01);
    const double RT = R * T;
    const double lnKw = standardEnergy(aq, 2) + standardEnergy(aq, 3) - standardEnergy(aq, 1);
    const std::vector<double> product = numbersAfter(text, "log[act(OH-)*act(H+)**( 1.0)]");
    ASSERT_EQ(product.size(), 1);
    EXPECT_NEAR(product[0], -lnKw / std::numbers::ln10, 1e-4);
    const std::vector<double> row = numbersAfter(text, " H2O  ", "Equilibrium constants");
    ASSERT_EQ(row.size(), 3);
    EXPECT_NEAR(row[1], lnKw / std::numbers::ln10, 1e-4);
    EXPECT_NEAR(row[2], -lnKw * RT, 0.01);
    if (T == 298.15) {
      EXPECT_NEAR(row[2], 226830.3 - 123.7137856 * RT, 0.5);
    }
    // The molalities differ from the activities by the limiting law, log gamma = -A sqrt(I) of each.
    const double I =
        getr("A", aq, constituentIndex(aq, "H+")) / (getr("A", aq, constituentIndex(aq, "H2O")) * waterMass);
    EXPECT_NEAR(row[0] - row[1], -2 * HELZWORK[phaseNamed("AQUEOUS")].A * std::sqrt(I), 2e-4);
    const std::vector<double> total = numbersAfter(text, " H+  ", "Total cationic");
    ASSERT_EQ(total.size(), 3);
    EXPECT_NEAR(total[2], -pH, 0.01);
  }
}

// At 1 bar the equation of water has no density below about 238 K: a calculation there is refused as one
// at 0 K is, and a constituent's own properties too, solvent or solute; a phase mapping that reaches it
// fails rather than report the point from the standard states of the point before.
TEST(HelzEquilibrium, WhereWaterHasNoDensityNothingIsCalculated) {
  loadSystem("tests/data/files/h2o-aq-helz.dat");
  require(QXTQCIO, "ERROR", none);
  int32_t numcon = 0;
  require(QXTQSETC, "P", none, none, 1.0, &numcon);
  require(QXTQSETC, "IA", none, componentIndex("H"), 2 * 55.508, &numcon);
  require(QXTQSETC, "IA", none, componentIndex("O"), 55.508, &numcon);
  require(QXTQSETC, "T", none, none, 230.0, &numcon);
  const double values[2] = {0, 0};
  EXPECT_EQ(call(QXTQCE, " ", none, none, values), 510);
  double g = 0;
  EXPECT_EQ(call(QXTQGDPC, "G", phaseIndex("AQUEOUS"), int32_t{1}, &g), 510);
  EXPECT_EQ(call(QXTQGDPC, "G", phaseIndex("AQUEOUS"), int32_t{3}, &g), 510);
  int32_t imapst = 0;
  const double range[2] = {300, 200};
  ASSERT_EQ(call(QXTQMAP, "TF", none, none, range, &imapst), 0);
  EXPECT_EQ(imapst, 1);
  EXPECT_EQ(call(QXTQMAP, "TN", none, none, values, &imapst), 703);
}

}  // namespace
}  // namespace phasica::test
