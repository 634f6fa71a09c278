// The appendix of the equilibrium listing: whole appendices of real equilibria against their expected
// texts and against what TQGETR gives, the magnetic block taken at the results, a listing that changes no
// result, and the block of each model family, the gap copies, notes and footnotes on small systems.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/channels.h"
#include "frame/units.h"
#include "records/bonds.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "records/upcalls.h"
#include "results/listing.h"
#include "support/host.h"
#include "support/model_conditions.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

constexpr int32_t listChannel = 21;
constexpr int32_t none = 0;

ListingState unmarked() {
  ListingState state{};
  state.mark.fill(' ');
  return state;
}

/// The appendix as it comes out on a channel of its own.
std::string appendixText(const ListingState& state = unmarked()) {
  const TemporaryFile file;
  EXPECT_TRUE(openChannel(listChannel, file.path(), FileAccess::textOrNew));
  RESAPPX(listChannel, state);
  EXPECT_TRUE(closeChannel(listChannel));
  return contentsOf(file.path());
}

std::string expectedText(std::string_view name) {
  return contentsOf(repositoryFile("tests/results/listings/" + std::string{name}));
}

// ---- Real equilibria

struct Calculation {
  std::string_view file;
  double T;                     ///< K
  double P;                     ///< bar
  std::vector<double> amounts;  ///< mol of each component
  std::string_view amountUnit;  ///< the caller's while the appendix is written
};

void calculate(const Calculation& calculation) {
  loadSystem(calculation.file);
  require(QXTQCIO, "ERROR", none);  // the queries of a test ask for what is not there too
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, calculation.T, &numcon);
  require(QXTQSETC, "P", none, none, calculation.P, &numcon);
  for (int32_t c = 1; c <= static_cast<int32_t>(calculation.amounts.size()); ++c) {
    require(QXTQSETC, "IA", none, c, calculation.amounts[static_cast<std::size_t>(c) - 1], &numcon);
  }
  const double values[2] = {0, 0};
  require(QXTQCE, " ", none, none, values);
  require(QXTQCSU, "AMOUNT", calculation.amountUnit);
}

// fcc (antiferromagnetic) beside bcc (ferromagnetic), both with carbon on their interstitial sites, listed
// with amounts in grams; the gas beside graphite; and coesite, a compound of constant volume in a system
// without mixtures. Its heat capacity is 46 + 0.034 T - 1.1e6/T^2 J/(mol K), 78.9 at 1000 K, and its
// density 60.0843 g over 20.66 cm3. Of a compound whose volume changes with T and P the expansivity and
// the bulk modulus are differences of differences, with fewer good digits than the table shows.
const Calculation feC{"data/fe-c.dat", 1020.11, 1, {49.643, 0.35699}, "gram"};
const Calculation gasAndGraphite{"data/c-h-o.dat", 1000, 1, {2, 2, 1}, "mol"};
const Calculation coesite{"tests/data/files/type-codes.dat", 1000, 60000, {0, 1, 2}, "mol"};

TEST(ListingAppendix, RealEquilibriaGiveTheirExpectedTexts) {
  const struct {
    const Calculation& calculation;
    std::string_view expected;
  } cases[] = {
      {feC, "appendix_fe_c_grams.txt"},
      {gasAndGraphite, "appendix_gas_graphite.txt"},
      {coesite, "appendix_coesite.txt"},
  };
  for (const auto& [calculation, expected] : cases) {
    SCOPED_TRACE(expected);
    calculate(calculation);
    EXPECT_EQ(appendixText(), expectedText(expected));
  }
}

/// The numbers on the first line after `after` that begins with `label` behind its blank.
std::vector<double> numbersOn(const std::string& text, std::string_view after, std::string_view label) {
  std::vector<double> numbers;
  if (text.find(after) == std::string::npos) return numbers;
  std::istringstream lines{text.substr(text.find(after))};
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(" " + std::string{label} + " ")) continue;
    std::istringstream words{line};
    for (std::string word; words >> word;) {
      char* end = nullptr;
      const double x = std::strtod(word.c_str(), &end);
      if (*end == '\0') numbers.push_back(x);
    }
    break;
  }
  return numbers;
}

double getr(const char* option, int32_t phase, int32_t constituent) {
  double values[40] = {};
  double* out = values;
  require(QXTQGETR, option, phase, constituent, out);
  return values[0];
}

int32_t phaseIndex(const char* name) {
  int32_t index = 0;
  require(QXTQINP, name, &index);
  return index;
}

/// A number printed with so many significant digits is the value, rounded.
void expectPrinted(double printed, double value, int digits) {
  const double lastDigit = std::pow(10.0, std::floor(std::log10(std::abs(value))) - (digits - 1));
  EXPECT_NEAR(printed, value, 0.50001 * lastDigit);
}

/// The line of the text that begins so, without its line feed; empty when there is none.
std::string lineStarting(const std::string& text, std::string_view prefix) {
  std::istringstream lines{text};
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(prefix)) return line;
  }
  return "";
}

TEST(ListingAppendix, ItsNumbersAreTheResultsThatTheCallerReads) {
  calculate(feC);
  std::string text = appendixText();
  for (const char* name : {"FCC_A1", "BCC_A2"}) {
    SCOPED_TRACE(name);
    const int32_t p = phaseIndex(name);
    const std::string heading = std::string{"constituents in "} + name;
    for (const auto& [label, species] : {std::pair{"C", 1}, std::pair{"Va", 2}}) {
      double y = 0;
      require(QXTQGTLC, p, 2, species, &y);
      expectPrinted(numbersOn(text, heading, label).at(0), y, 5);
    }
  }
  // The mass fractions of the components, phase by phase in the order of the columns.
  for (const auto& [label, component] : {std::pair{"Fe", 1}, std::pair{"C", 2}}) {
    const std::vector<double> row = numbersOn(text, "fraction of system components", label);
    ASSERT_EQ(row.size(), 2U);
    expectPrinted(row[0], getr("XP", phaseIndex("FCC_A1"), component), 5);
    expectPrinted(row[1], getr("XP", phaseIndex("BCC_A2"), component), 5);
  }

  calculate(gasAndGraphite);
  text = appendixText();
  for (const auto& [label, component] : {std::pair{"C", 1}, std::pair{"H", 2}, std::pair{"O", 3}}) {
    expectPrinted(numbersOn(text, "fraction of system components", label).at(0), getr("XP", 1, component), 5);
  }

  calculate(coesite);
  text = appendixText();
  const int32_t p = phaseIndex("SiO2(coe)");
  const std::vector<double> extensive = numbersOn(text, "Cp/", "SiO2(coe)");
  ASSERT_EQ(extensive.size(), 5U);
  for (std::size_t k = 0; k < 5; ++k) {
    expectPrinted(extensive[k], getr(std::array{"CP", "H", "S", "G", "V"}[k], p, 0), 6);
  }
  require(QXTQCSU, "AMOUNT", "gram");  // amounts as masses, for the densities
  const double density = getr("A", p, 0) / (1000 * getr("V", p, 0));
  expectPrinted(numbersOn(text, "Dens/", "SiO2(coe)").at(0), density, 6);
  expectPrinted(numbersOn(text, "", "System").at(0), density, 6);
}

/// Every value that TQGETR and TQGTLC hand out of the last equilibrium, with the error number of each
/// query, in one row.
std::vector<double> resultsAsRead() {
  std::vector<double> row;
  const auto read = [&](const char* option, int32_t phase, int32_t constituent, int count) {
    double values[64] = {};
    double* out = values;
    row.push_back(call(QXTQGETR, option, phase, constituent, out));
    row.insert(row.end(), values, values + count);
  };
  int32_t phaseCount = 0;
  require(QXTQNOP, &phaseCount);
  for (const char* option : {"P", "VT", "T", "A", "CP", "H", "S", "G", "V", "HM", "GM"})
    read(option, 0, 0, 1);
  for (const char* option : {"A", "IA", "MU", "AC", "X"}) read(option, 0, -1, NEL);
  for (int32_t p = 1; p <= phaseCount; ++p) {
    int32_t count = 0;
    require(QXTQNOPC, p, &count);
    for (const char* option : {"A", "MU", "AC", "CP", "H", "S", "G", "V", "CPM", "HM", "SM", "GM", "VM"}) {
      read(option, p, 0, 1);
      read(option, p, -1, count);
    }
    for (const char* option : {"XP", "AP"}) read(option, p, -1, NEL);
    for (const char* option : {"EH", "PH"}) read(option, p, 0, 1);
    int32_t sublattices = 0;
    if (call(QXTQNOSL, p, &sublattices) != 0) continue;
    for (int32_t s = 1; s <= sublattices; ++s) {
      int32_t species = 0;
      require(QXTQNOLC, p, s, &species);
      for (int32_t k = 1; k <= species; ++k) {
        double y = 0;
        row.push_back(call(QXTQGTLC, p, s, k, &y));
        row.push_back(y);
      }
    }
  }
  return row;
}

TEST(ListingAppendix, ChangesNoResult) {
  for (const Calculation& calculation : {feC, gasAndGraphite, coesite}) {
    SCOPED_TRACE(calculation.file);
    calculate(calculation);
    // As a shifted evaluation at another composition would leave it: the listing takes its own, and
    // leaves this one.
    for (const int p : mixturePhases()) MAGRES[p] = {.Tc = 500, .beta = 1};
    const std::vector<double> before = resultsAsRead();
    const PerName<double> potentials = MURT;
    const ReferenceState reference = TPREF;
    static_cast<void>(appendixText());
    EXPECT_EQ(resultsAsRead(), before);
    for (const int p : mixturePhases()) EXPECT_EQ(MAGRES[p].Tc, 500) << p;
    EXPECT_EQ(MURT, potentials);
    EXPECT_EQ(TPREF.T, reference.T);
    EXPECT_EQ(TPREF.P, reference.P);
  }
}

/// The lines of the text from the one that begins with `first`, so many of them.
std::string linesFrom(const std::string& text, std::string_view first, int count) {
  const std::size_t start = text.find(first);
  if (start == std::string::npos) return "";
  std::size_t end = start;
  for (int i = 0; i < count && end != std::string::npos; ++i) end = text.find('\n', end + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// In fe-c.dat the end-members of each phase share the Tc and beta of pure iron, so any composition
// mixes them unchanged: bcc 1043 K and 2.22; fcc a Neel temperature of 201 K and 2.1, both taken times its
// antiferromagnetic factor 1/3.
TEST(ListingAppendix, MagneticPropertiesAreTakenAtTheResultsWhateverWasEvaluatedLast) {
  const struct {
    std::string_view temperatureUnit;
    bool withoutMagneticData;  ///< the constituents' Tc and beta set to 0 after the calculation
    std::string_view expected;
  } cases[] = {
      {"K", false,
       " Magnetic properties for FCC_A1:\n"
       " Neel temperature = 67.00 K\n"
       " Average magnetic moment/atom =  7.0000E-01\n"
       " Magnetic properties for BCC_A2:\n"
       " Curie temperature = 1043.00 K\n"
       " Average magnetic moment/atom =  2.2200E+00\n"},
      {"C", false,
       " Magnetic properties for FCC_A1:\n"
       " Neel temperature = -206.15 C\n"
       " Average magnetic moment/atom =  7.0000E-01\n"
       " Magnetic properties for BCC_A2:\n"
       " Curie temperature = 769.85 C\n"
       " Average magnetic moment/atom =  2.2200E+00\n"},
      // A moment and a temperature of 0 print nothing.
      {"K", true, ""},
  };
  for (const auto& [unit, withoutMagneticData, expected] : cases) {
    SCOPED_TRACE(testing::Message() << unit << withoutMagneticData);
    calculate(feC);
    require(QXTQCSU, "TEMPERATURE", unit);
    // What the last evaluation of each phase may have left, at another composition and temperature.
    MAGRES[phaseNamed("FCC_A1")] = {.Tc = -300, .beta = 0.5};
    MAGRES[phaseNamed("BCC_A2")] = {.Tc = 900, .beta = 1.5};
    if (withoutMagneticData) {
      for (const int J : mixtureConstituents()) SPMAG[J] = {};
    }
    std::string magnetic;
    const std::string text = appendixText();
    for (const char* name : {"FCC_A1:", "BCC_A2:"}) {
      const std::string block = linesFrom(text, std::string{" Magnetic properties for "} + name, 3);
      if (!block.empty()) magnetic += block + "\n";
    }
    EXPECT_EQ(magnetic, expected);
  }
}

// ---- Small systems, their results set by hand

/// Loads the system, with every result cleared and every constituent taking part.
void loadSmall(const SmallSystem& system) {
  require(QXTQINI);
  load(system);
  clearResults();
  SPWST.fill(WorkingStatus::entered);
  PHDELFLG.fill(Removal::none);
  MAGRES.fill({});
  AQPHASE.fill({});
  BONDWK = {};
  CECTRL.T = 1000;
  CECTRL.P = 1;
  CECTRL.RT = R * 1000;
}

/// The phase present with one mole, and its constituents at these mole fractions.
void present(int p, const std::vector<double>& x) {
  PHAMT[p] = 1;
  PHSSUM[p] = 1;
  for (const int J : PHRANGE[p].all()) XFRAC[J] = x.at(static_cast<std::size_t>(J - PHRANGE[p].first));
}

void siteFractions(int p, const std::vector<std::vector<double>>& y) {
  for (int s = 1; s <= static_cast<int>(y.size()); ++s) {
    const auto& fractions = y[static_cast<std::size_t>(s) - 1];
    for (int k = 1; k <= static_cast<int>(fractions.size()); ++k)
      SITEFR[p][s][k] = fractions[static_cast<std::size_t>(k) - 1];
  }
}

constexpr int mixture = 2;  // the one mixture of oneMixture(), behind the empty gas slot

TEST(ListingAppendix, EachModelFamilyShowsItsOwnBlock) {
  using Constituents = std::vector<SmallConstituent>;
  const Constituents twoSpecies{{"A", {1, 0, 0}}, {"B", {0, 1, 0}}};
  const struct {
    std::string_view what;
    SmallPhase phase;
    std::function<void()> fill;
    std::string_view expected;
  } cases[] = {
      {"three sublattices, the last a lone vacancy, which is not listed",
       {"SIGMA",
        "SUBL",
        {{"A:C:Va", {1, 0, 1}, ' ', {1, 1, 1}}, {"B:C:Va", {0, 1, 1}, ' ', {2, 1, 1}}},
        {{"A", "B"}, {"C"}, {"Va"}}},
       [] {
         present(mixture, {0.3, 0.7});
         siteFractions(mixture, {{0.3, 0.7}, {1}, {1}});
         SITENUM[mixture] = {0.5, 0.25, 0.25};  // normalised from 2, 1 and 1
         SITEFAC[mixture] = 0.25;
       },
       "\n Mole fraction of sublattice constituents in SIGMA:\n"
       " A                        3.0000E-01 Stoichiometry =  2.0000E+00\n"
       " B                        7.0000E-01\n"
       " ---------------------------------------------------------------\n"
       " C                        1.0000E+00 Stoichiometry =  1.0000E+00\n"},
      {"two sublattices, the second a lone vacancy: nothing to list",
       {"SIGMA",
        "SUBL",
        {{"A:Va", {1, 0, 0}, ' ', {1, 1}}, {"B:Va", {0, 1, 0}, ' ', {2, 1}}},
        {{"A", "B"}, {"Va"}}},
       [] {
         present(mixture, {0.3, 0.7});
         siteFractions(mixture, {{0.3, 0.7}, {1}});
         SITENUM[mixture] = {0.5, 0.5};
         SITEFAC[mixture] = 0.5;
       },
       ""},
      {"site fractions of 0 and 1 only",
       {"SIGMA",
        "SUBL",
        {{"A:C", {1, 0, 1}, ' ', {1, 1}}, {"A:Va", {1, 0, 0}, ' ', {1, 2}}},
        {{"A", "B"}, {"C", "Va"}}},
       [] {
         present(mixture, {1, 0});
         siteFractions(mixture, {{1, 0}, {1, 0}});
         SITENUM[mixture] = {0.5, 0.5};
         SITEFAC[mixture] = 0.5;
       },
       ""},
      {"a model that finds its own site numbers",
       {"MATTE",
        "QUSL",
        {{"A:C", {1, 0, 1}, ' ', {1, 1}}, {"B:C", {0, 1, 1}, ' ', {2, 1}}},
        {{"A", "B"}, {"C"}}},
       [] {
         present(mixture, {0.25, 0.75});
         siteFractions(mixture, {{0.25, 0.75}, {1}});
       },
       "\n Mole fraction of sublattice constituents in MATTE:\n"
       " A                        2.5000E-01 Stoichiometry calculated\n"
       " B                        7.5000E-01\n"
       " ---------------------------------------------------------------\n"
       " C                        1.0000E+00 Stoichiometry calculated\n"},
      {"SUBS: its composition on its own, by mass in grams",
       {"SALT",
        "SUBS",
        {{"A:C", {1, 0, 1}, ' ', {1, 1}}, {"B:C", {0, 1, 1}, ' ', {2, 1}}},
        {{"A", "B"}, {"C"}}},
       [] {
         require(QXTQCSU, "AMOUNT", "gram");
         present(mixture, {0.5, 0.5});
         siteFractions(mixture, {{0.5, 0.5}, {1}});
         PHRES[mixture].composition = {0.5, 0.25, 0.25};  // 5, 5 and 7.5 g
       },
       "\n Mass fraction of system components in SALT:\n"
       " A              2.85714286E-01\n"
       " B              2.85714286E-01\n"
       " C              4.28571429E-01\n"},
      {"QSOL: the pairs of its table with a fraction",
       {"SLAG", "QSOL", twoSpecies, {}},
       [] {
         present(mixture, {0.4, 0.6});
         BONDWK.pairs[mixture].add({.first = 1, .second = 2, .fraction = 0.6});
         BONDWK.pairs[mixture].add({.first = 1, .second = 1, .fraction = 0.4});
         BONDWK.pairs[mixture].add({.first = 2, .second = 2, .fraction = 0});
       },
       "\n Mole fraction of pairs in SLAG:\n"
       " A-B                                6.0000E-01\n"
       " A-A                                4.0000E-01\n"},
      {"QUAS: its constituents and the pair it generates",
       {"SALT", "QUAS", twoSpecies, {}, 1},
       [] {
         present(mixture, {0.5, 0.3, 0.2});
         QUADNAME[1] = StoredName<34>{"A-A"};
         QUADNAME[2] = StoredName<34>{"B-B"};
         QUADNAME[3] = StoredName<34>{"A-B"};
         BONDWK.fraction[1] = 0.5;
         BONDWK.fraction[3] = 0.5;
       },
       "\n Mole fraction of pairs in SALT:\n"
       " A-A                                5.0000E-01\n"
       " A-B                                5.0000E-01\n"},
      {"SUBG: its quadruplets",
       {"MATTE", "SUBG", twoSpecies, {}},
       [] {
         present(mixture, {0.5, 0.5});
         QUADNAME[1] = StoredName<34>{"A-A-C-C"};
         QUADNAME[2] = StoredName<34>{"B-B-C-C"};
         BONDWK.fraction[1] = BONDWK.fraction[2] = 0.5;
       },
       "\n Mole fraction of quadruplets in MATTE:\n"
       " A-A-C-C                            5.0000E-01\n"
       " B-B-C-C                            5.0000E-01\n"},
      {"an aqueous phase with pH, Eh and the Debye-Hueckel slope",
       {"AQUEOUS", "PITZ", twoSpecies, {}},
       [] {
         present(mixture, {0.9, 0.1});
         PHRES[mixture].pH = 7.5;
         PHRES[mixture].Eh = -0.25;
         AQPHASE[mixture] = {.molalityFactor = 55.5,
                             .solventFactor = 55.5,
                             .osmoticCoefficient = 0.93,
                             .ionicStrength = 1.1,
                             .totalMolality = 1.2};
         DHSLOPE = 0.392;
       },
       "  \n Properties for AQUEOUS:\n pH =  7.5000\n Eh/V = -0.2500\n Total solute molality =  1.2000\n"
       " Ionic strength =  1.1000\n Osmotic coefficient =  0.9300\n Debye-Hueckel slope =  0.3920\n"},
      {"an ideal aqueous phase with a pH but no Eh",
       {"AQUEOUS", "IDWZ", twoSpecies, {}},
       [] {
         present(mixture, {0.9, 0.1});
         PHRES[mixture].pH = 3;
         AQPHASE[mixture].totalMolality = 6.2;
         DHSLOPE = 0.392;
       },
       "  \n Properties for AQUEOUS:\n pH =  3.0000\n Total solute molality =  6.2000\n"
       " Ionic strength =  0.0000\n Osmotic coefficient =  0.0000\n"},
      {"an aqueous phase of HKF solutes without pH",
       {"AQUEOUS", "HTSZ", twoSpecies, {}},
       [] {
         present(mixture, {0.9, 0.1});
       },
       "  \n Properties for AQUEOUS:\n Total solute molality =  0.0000\n Ionic strength =  0.0000\n"
       " Osmotic coefficient =  0.0000\n"},
  };
  for (const auto& [what, phase, fill, expected] : cases) {
    SCOPED_TRACE(what);
    loadSmall(oneMixture(phase));
    fill();
    EXPECT_EQ(appendixText(), expected);
  }
}

TEST(ListingAppendix, MixturesArePresentOnesAndGapCopiesKeepTheirNumberInTheColumnHeads) {
  // Two copies of a liquid whose name needs more than the column gives it.
  const SmallPhase liquid{"IONIC_LIQUID_X", "RKMP", {{"FeO", {1, 1, 0}}, {"FeO2", {1, 2, 0}}}, {}};
  const SmallSystem system{.components = {"Fe", "O", "Si"},
                           .masses = {55.845, 15.9994, 28.0855},
                           .mixtures = {{"GAS", "IDMX", {}, {}}, liquid, liquid},
                           .compounds = {}};
  const std::string_view firstCopyAlone =
      "\n Mole fraction of system components:\n"
      "               IONIC_LIQ#1                                                     \n"
      " Fe             4.1667E-01\n"
      " O              5.8333E-01\n";
  const std::string_view bothCopies =
      "\n Mole fraction of system components:\n"
      "               IONIC_LIQ#1  IONIC_LIQ#2                                        \n"
      " Fe             4.1667E-01   4.1686E-01\n"
      " O              5.8333E-01   5.8314E-01\n";
  const struct {
    double FeO;       ///< mole fraction of FeO in the second copy; the first has 0.6
    double amount;    ///< mol, of the second copy
    double activity;  ///< of the second copy as a phase
    std::string_view expected;
  } cases[] = {
      {0.6009, 1, 1, firstCopyAlone},  // the first copy again
      {0.6011, 1, 1, bothCopies},
      {0.6011, 0, 1, bothCopies},  // present, without an amount
      {0.6011, 0, 0.98, firstCopyAlone},
  };
  for (const auto& [FeO, amount, activity, expected] : cases) {
    SCOPED_TRACE(testing::Message() << FeO << " " << amount << " " << activity);
    loadSmall(system);
    for (const auto& [p, x] : {std::pair{2, 0.6}, std::pair{3, FeO}}) {
      present(p, {x, 1 - x});
      const double O = x + 2 * (1 - x);  // per mole of Fe
      PHRES[p].composition = {1 / (1 + O), O / (1 + O), 0};
    }
    PHAMT[3] = amount;
    PHSSUM[3] = activity;
    EXPECT_EQ(appendixText(), expected);
  }
}

TEST(ListingAppendix, PhasesOfTheComponentsThemselvesShowNoComposition) {
  // al-zn.dat: the miscibility gap of fcc Al and Zn; both copies are there, of the two elements.
  calculate({"data/al-zn.dat", 552.56, 1, {0.53517, 0.46483}, "mol"});
  ASSERT_GT(getr("A", phaseIndex("FCC_A1#1"), 0), 0);
  ASSERT_GT(getr("A", phaseIndex("FCC_A1#2"), 0), 0);
  EXPECT_EQ(appendixText(), "");
}

TEST(ListingAppendix, TheDensityCountsTheGasWhenThereIsOne) {
  calculate(gasAndGraphite);
  condensedDensity = 2.25;  // as graphite would give with a volume of its own
  require(QXTQCSU, "AMOUNT", "gram");
  const double withGas = getr("A", 0, 0) * 0.001 / getr("VT", 0, 0);  // g over cm3
  std::string text = appendixText();
  EXPECT_NE(text.find("  \n System density/g.cm-3 including gaseous phase ="), std::string::npos) << text;
  expectPrinted(numbersOn(text, "", "System").at(0), withGas, 6);
  EXPECT_EQ(lineStarting(text, " System density/g.cm-3 excluding"),
            " System density/g.cm-3 excluding gaseous phase =  2.25000    ");
  // A gas without an amount leaves only the density of the rest.
  PHAMT[gasPhase] = 0;
  text = appendixText();
  EXPECT_EQ(text.substr(text.find("  \n System")), "  \n System density/g.cm-3 =  2.25000    \n");
}

TEST(ListingAppendix, NotesNameThePhasesThatTheCalculationLeftOut) {
  const SmallSystem system{.components = {"H", "O", "Na"},
                           .masses = {1.008, 15.9994, 22.99},
                           .mixtures = {{"GAS", "IDMX", {}, {}},
                                        {"AQUEOUS", "IDWZ", {{"H2O", {2, 1, 0}}, {"Na+", {0, 0, 1}}}, {}},
                                        {"DILUTE", "WAGN", {{"Na", {0, 0, 1}}, {"O", {0, 1, 0}}}, {}}},
                           .compounds = {}};
  const struct {
    double T, P;
    Removal aqueous, dilute;
    std::string_view expected;
  } cases[] = {
      {1000, 5000.001, Removal::outOfRange, Removal::none, "\n AQUEOUS is deleted above 5000 bar\n"},
      {1273.16, 1, Removal::outOfRange, Removal::none, "\n AQUEOUS is deleted above 1273.15 K\n"},
      {1000, 1, Removal::noSolvent, Removal::noSolvent,
       "\n AQUEOUS is deleted when the solvent is not present in the system\n"
       "\n DILUTE is deleted when the solvent is not present in the system\n"},
      {1000, 1, Removal::none, Removal::none, ""},
  };
  for (const auto& [T, P, aqueous, dilute, expected] : cases) {
    SCOPED_TRACE(expected);
    loadSmall(system);
    CECTRL.T = T;
    CECTRL.P = P;
    PHDELFLG[2] = aqueous;
    PHDELFLG[3] = dilute;
    // A removed phase has every constituent excluded, its solvent first.
    for (const int p : {2, 3}) {
      if (PHDELFLG[p] == Removal::none) continue;
      for (const int J : PHRANGE[p].all()) SPWST[J] = WorkingStatus::excluded;
    }
    EXPECT_EQ(appendixText(), expected);
  }
}

TEST(ListingAppendix, FootnotesCountTheMarkedConstituentsThatTakePart) {
  // A mixture of four constituents and three compounds.
  const SmallPhase phase{
      "LIQUID", "RKMP", {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}, {"C", {0, 0, 1}}, {"AB", {1, 1, 0}}}, {}};
  const std::vector<SmallConstituent> solids{{"A(s)", {1, 0, 0}}, {"B(s)", {0, 1, 0}}, {"C(s)", {0, 0, 1}}};
  const struct {
    std::string_view marks;     ///< of the seven constituents
    std::string_view dormant;   ///< '!' for a dormant one
    std::string_view excluded;  ///< 'x' for one that takes no part
    std::string_view expected;
  } cases[] = {
      {"       ", "       ", "       ", ""},
      {" T     ", "!      ", "       ",
       "  \n 1 constituent marked with '!' is dormant\n"
       "  \n Data on 1 constituent marked with 'T' are extrapolated outside their valid\n temperature range "
       "\n"},
      {"TCBC BT", "!  !  !", "       ",
       "  \n 3 constituents marked with '!' are dormant\n"
       "  \n Data on 2 constituents marked with 'T' are extrapolated outside their valid\n temperature range "
       "\n"
       "  \n Data on 2 constituents marked with 'C' are extrapolated outside their valid\n composition range "
       "\n"
       "  \n Data on 2 constituents marked with 'B' are extrapolated outside their valid\n"
       " temperature and composition ranges\n"},
      // Those that take no part in the calculation are not counted.
      {"T  C  B", "!     !", "x  x  x", ""},
  };
  for (const auto& [marks, dormant, excluded, expected] : cases) {
    SCOPED_TRACE(marks);
    loadSmall(oneMixture(phase, solids));
    ListingState state = unmarked();
    for (const int J : constituents()) {
      const auto i = static_cast<std::size_t>(J - 1);
      state.mark[J] = marks[i];
      if (dormant[i] == '!') SPCHAR[J] = EntryStatus::dormant;
      if (excluded[i] == 'x') SPWST[J] = WorkingStatus::excluded;
    }
    EXPECT_EQ(appendixText(state), expected);
  }
}

}  // namespace
}  // namespace phasica::test
