// The quadruplet model (SUBG) against closed forms: without terms it mixes ideally, the generated
// quadruplets take the energies of their pairs species by species and the energy terms on top, each
// term of the test files takes part, and the numbers that the model divides by must not be 0. That the
// potentials are the slopes of the Gibbs energy, with terms of every kind, is the check of
// tests/models/potentials_test.cpp.
#include "models/solutions/quadruplet_excess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/excess.h"
#include "models/interaction_parameters.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"
#include "support/quadruplet_entropy.h"

namespace phasica::test {
namespace {

constexpr std::string_view termsFile = "tests/data/files/cu-fe-s-subg-terms.dat";
constexpr double T = 1400;  // K

/// The text of a data-file with each replacement made once.
std::string edited(const std::vector<std::pair<std::string_view, std::string_view>>& replacements,
                   std::string_view file = termsFile) {
  std::string text = contentsOf(repositoryFile(file));
  for (const auto& [from, to] : replacements) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

/// The test file without its terms and without the bond energies of its pairs.
std::string withoutTerms() {
  std::string text = edited({{"2.0  1.0  -2000.0  1.0  0.0", "2.0  1.0  0.0  0.0  0.0"},
                             {"1.0  1.0  1500.0  0.0  -0.2", "1.0  1.0  0.0  0.0  0.0"}});
  const auto from = text.find("  2\n  G  1  2  4  4  1  0  0  0\n");
  const auto to = text.find(" Cu2S(s)\n");
  EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
  if (from != std::string::npos && to != std::string::npos) text.replace(from, to - from, "  0\n");
  return text;
}

/// Loads a text as the data-file: the error number of the read.
int32_t loadText(const std::string& text) {
  require(QXTQINI);
  require(QXTQCIO, "ERROR", int32_t{0});
  const TemporaryFile file{text};
  return loadDataFile(DataForm::ascii, file.path());
}

/// The MATTE of the loaded file with its standard states at T.
int evaluatedMatte() {
  setConditions(T, 1.0);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  return phaseNamed("MATTE");
}

/// Fractions of every quadruplet, spread between 1 and 2 before they are normalised.
std::vector<double> spreadFractions(int p) {
  std::vector<double> x;
  double sum = 0;
  for (const int J : PHRANGE[p].all()) {
    x.push_back(1 + std::fmod(0.37 * J * J, 1.0));
    sum += x.back();
  }
  for (double& v : x) v /= sum;
  return x;
}

void setFractions(int p, const std::vector<double>& x) {
  for (const int J : PHRANGE[p].all()) XFRAC[J] = x[static_cast<std::size_t>(J - PHRANGE[p].first)];
}

TEST(QuadrupletModel, WithoutTermsThePhaseMixesIdeally) {
  ASSERT_EQ(loadText(withoutTerms()), 0);
  const int p = evaluatedMatte();
  ASSERT_GT(p, 0);
  ASSERT_EQ(PHRANGE[p].all().size(), 18);
  const std::vector<double> x = spreadFractions(p);
  setFractions(p, x);
  SOLNEVAL(p, SolutionMode::withPairs);
  // G = sum_J x_J mu_J: the standard part and the quadruplets' configurational part, nothing else.
  double G = 0;
  double standard = 0;
  for (const int J : PHRANGE[p].all()) {
    G += XFRAC[J] * MURT[J];
    standard += XFRAC[J] * GRT[J];
  }
  EXPECT_NEAR(G, standard + quadrupletEntropy(p, x), 1e-12);
  GEXCESS(p, SolutionMode::withPairs);
  EXPECT_EQ(XSGINT, 0);
  for (const int J : PHRANGE[p].all()) EXPECT_EQ(MURT[J], 0) << QUADNAME[J].name();
}

/// The species of each position of a quadruplet, numbered over both sublattices, as the test file
/// names them: Cu, Fe, Fe3 | S, S2.
constexpr double speciesEnergy[] = {0, 1.5, -2, 0.7, -3, 1.1};  // over RT, per mole of the species

/// Gives every pair the energy of its species, per formula unit, and adjusts the standard states.
void additivePairs(int p) {
  for (const int J : PHRANGE[p].unmarked()) {
    GRT[J] = SLCOEF[J][1] * speciesEnergy[QUADNUM[J][1]] + SLCOEF[J][2] * speciesEnergy[QUADNUM[J][3]];
  }
  ASSERT_TRUE(XPAREVAL(p, 3));
}

TEST(QuadrupletModel, GeneratedQuadrupletsTakeTheEnergiesOfTheirSpecies) {
  // A quadruplet holds 1/Z of a species at each position. When the energies of the pairs are the sums
  // of their species', so are those of every quadruplet that the pairs' energies are averaged into.
  ASSERT_EQ(loadText(withoutTerms()), 0);
  const int p = evaluatedMatte();
  ASSERT_GT(p, 0);
  additivePairs(p);
  PerConstituent<double> plain{};
  for (const int J : PHRANGE[p].all()) {
    SCOPED_TRACE(QUADNAME[J].name());
    double expected = 0;
    for (const int m : upTo(4)) expected += speciesEnergy[QUADNUM[J][m]] / QUADZ[J][m];
    EXPECT_NEAR(GRT[J], expected, 1e-12);
    plain[J] = GRT[J];
  }

  // The energy terms of a mixed quadruplet AB/X2 are those of 2 AB/X2 = A2/X2 + B2/X2; a reciprocal one
  // takes its own, and a quarter of those of its mixed quadruplets, per the Z of their shared species.
  loadSystem(termsFile);
  ASSERT_EQ(evaluatedMatte(), p);
  additivePairs(p);
  const auto named = [p](std::string_view name) {
    return firstOf(PHRANGE[p].all(), [&](int J) { return QUADNAME[J].name() == name; });
  };
  const int mixed = named("Fe-Fe3-S2-S2");
  const int reciprocal = named("Fe-Fe3-S-S2");
  ASSERT_TRUE(mixed > 0 && reciprocal > 0);
  const double RT = R * T;
  const double twoTerms = (-1000.0 - 500.0) / RT;
  for (const int J : PHRANGE[p].all()) {
    SCOPED_TRACE(QUADNAME[J].name());
    double added = 0;
    if (J == mixed) added = twoTerms / 2;
    if (J == reciprocal) added = -1500.0 / RT + twoTerms * QUADZ[mixed][4] / QUADZ[reciprocal][4] / 4;
    EXPECT_NEAR(GRT[J] - plain[J], added, 1e-12);
  }
  // The second coefficients of a term: 0.5 T P^1 and 1e-3 T^2, J/mol.
  EXPECT_NEAR(XSVAL[p][2], (-3000 + 0.5 * T * 1.0 + 1e-3 * T * T) / RT, 1e-12);
}

TEST(QuadrupletModel, EveryTermOfTheTestFilesTakesPart) {
  // Alone, each term gives the phase an excess energy, or, if it only names a generated quadruplet, an
  // energy of that quadruplet: none of them is passed over, so that the potentials test sees them all.
  const struct {
    std::string_view file;
    int energyTerms;
    bool bondEnergies;
  } files[] = {{termsFile, 3, true}, {"tests/data/files/cu-fe-s-subg-cations.dat", 0, false}};
  for (const auto& [file, energyTerms, bondEnergies] : files) {
    SCOPED_TRACE(file);
    loadSystem(file);
    const int p = evaluatedMatte();
    ASSERT_GT(p, 0);
    setFractions(p, spreadFractions(p));
    SOLNEVAL(p, SolutionMode::withPairs);
    const auto values = XSVAL[p];
    const PerConstituent<double> bonds = SUBGPG;
    int energyOnly = 0;
    for (const int m : firstSlots(XSTERMS[p])) {
      SCOPED_TRACE(testing::Message() << "term " << m);
      XSVAL[p].fill(0);
      SUBGPG = {};
      XSVAL[p][m] = values[m];
      GEXCESS(p, SolutionMode::withPairs);
      const ExcessSlot& term = XSTERMS[p][m];
      const auto& n = term.XSIDX;
      if (n[5] == 0 && n[6] == 0 && n[7] == 0 && term.subg.third[1] == 0 && term.subg.third[2] == 0) {
        EXPECT_EQ(XSGINT, 0);
        ++energyOnly;
      } else {
        EXPECT_GT(std::abs(XSGINT), 1e-5);
      }
    }
    EXPECT_EQ(energyOnly, energyTerms);
    XSVAL[p].fill(0);
    SUBGPG = bonds;
    GEXCESS(p, SolutionMode::withPairs);
    EXPECT_EQ(std::abs(XSGINT) > 1e-5, bondEnergies);  // those of Cu2S and FeS2
  }
}

/// Only term m of the loaded MATTE counts, and no bond energy.
int matteWithTermAlone(int m) {
  const int p = evaluatedMatte();
  const double value = XSVAL[p][m];
  XSVAL[p].fill(0);
  XSVAL[p][m] = value;
  SUBGPG = {};
  return p;
}

/// The first term of a letter on a quadruplet; 0: none.
int termOf(int p, char letter, int quadruplet) {
  return firstOf(firstSlots(XSTERMS[p]), [&](int m) {
    return XSTERMS[p][m].subg.XSQLET == letter && XSTERMS[p][m].subg.quadruplet == quadruplet;
  });
}

TEST(QuadrupletModel, ATernaryProductWhoseThirdPairIsAMemberHasTheSlopesOfItsProduct) {
  // H on CuFe/S2 with the further species Cu: its third pair is Cu2S, the first member itself, and the
  // term is V Y_CuS^2 Y_FeS (Y_CuS + ...): the slopes of both places reach Cu2S. Gibbs-Duhem:
  // sum_J n_J dmu_J = 0 along any change of the amounts.
  ASSERT_EQ(loadText(edited({{"  3  0  -9000.0", "  1  0  -9000.0"}})), 0);
  const int matte = phaseNamed("MATTE");
  const int K = firstOf(PHRANGE[matte].all(), [](int J) { return QUADNAME[J].name() == "Cu-Fe-S-S"; });
  const int m = termOf(matte, 'H', K);
  ASSERT_GT(m, 0);
  const int p = matteWithTermAlone(m);
  const std::vector<double> n = spreadFractions(p);
  const auto potentials = [&](double t) {
    std::vector<double> x = n;
    double N = 0;
    for (std::size_t j = 0; j < x.size(); ++j) N += x[j] += t * (j % 3 == 0 ? 1.0 : -0.3);
    for (double& v : x) v /= N;
    setFractions(p, x);
    SOLNEVAL(p, SolutionMode::withPairs);
    std::vector<double> mu;
    for (const int J : PHRANGE[p].all()) mu.push_back(MURT[J]);
    return mu;
  };
  constexpr double h = 1e-4;
  const auto plus = potentials(h), minus = potentials(-h), plus2 = potentials(2 * h),
             minus2 = potentials(-2 * h);
  double slope = 0;
  for (std::size_t j = 0; j < n.size(); ++j) {
    slope += n[j] * (8 * (plus[j] - minus[j]) - (plus2[j] - minus2[j])) / (12 * h);
  }
  EXPECT_GT(std::abs(XSGINT), 1e-3);
  EXPECT_NEAR(slope, 0, 1e-8);
}

TEST(QuadrupletModel, ATermOnAPairQuadrupletHasNoBinaryAndCountsForNothing) {
  // Cu2/S2 is built from Cu2S alone: both members of its binary would be that pair, and the slopes by
  // the two would not be those of the term.
  ASSERT_EQ(loadText(edited({{"  G  1  2  4  4  1  0  0  0", "  G  1  1  4  4  1  0  0  0"}})), 0);
  const int matte = phaseNamed("MATTE");
  const int m = termOf(matte, 'G', PHRANGE[matte].first);
  ASSERT_GT(m, 0);
  const int p = matteWithTermAlone(m);
  ASSERT_NE(XSVAL[p][m], 0);
  setFractions(p, spreadFractions(p));
  SOLNEVAL(p, SolutionMode::withPairs);
  GEXCESS(p, SolutionMode::withPairs);
  EXPECT_EQ(XSGINT, 0);
  for (const int J : PHRANGE[p].all()) EXPECT_EQ(MURT[J], 0) << QUADNAME[J].name();
}

TEST(QuadrupletModel, NumbersThatTheModelDividesByMustNotBeZero) {
  // zeta, the ratio of bonds to quadruplets, divides the pair terms; a coordination number divides the
  // site fractions and the energies of the quadruplets.
  EXPECT_EQ(loadText(edited({{" SUBG\n  2.4\n", " SUBG\n  0.0\n"}})), 103);
  // The mixed quadruplet CuFe/S2 of a phase that has no reciprocal one.
  constexpr std::string_view twoPairs = "tests/data/files/cu-fe-s-subg.dat";
  EXPECT_EQ(
      loadText(edited({{"  1  2  3  3  3.0  6.0  6.0  6.0", "  1  2  3  3  3.0  6.0  0.0  6.0"}}, twoPairs)),
      103);
  EXPECT_EQ(loadText(edited({}, twoPairs)), 0);
  EXPECT_EQ(loadText(edited({})), 0);
}

}  // namespace
}  // namespace phasica::test
