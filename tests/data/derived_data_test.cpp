// What the library derives from a system's stored data: the formula units that each model counts in,
// the atoms in them, the sublattices of an ordered phase that can be exchanged, the test of a phase's
// statuses before a calculation, and the comparison of two constituents' data. Expected values are
// worked by hand from the formulas and site numbers of each case.
#include "data/derived_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

using ::testing::DoubleEq;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Pointwise;

constexpr int mixture = 2;  ///< the one mixture of these systems, behind an empty gas slot
using Row = std::array<double, 3>;

/// Components A, B and C, no gas, one mixture and the compounds.
/// Site numbers as a read leaves them: normalised to the sum 1, with the factor that did it, unless
/// the model is magnetic.
void giveSites(int p, const std::vector<double>& sites) {
  const bool normalised = !MODELCD[p].magnetic();
  double sum = 0;
  for (const double n : sites) sum += n;
  SITEFAC[p] = normalised ? 1 / sum : 1;
  int k = 0;
  for (const double n : sites) SITENUM[p][++k] = normalised ? n / sum : n;
}

void useSixTerms() {
  IA.clear();
  for (const Term term : {Term::constant, Term::T, Term::TlnT, Term::T2, Term::T3, Term::inverseT}) {
    IA.add(term);
  }
}

/// Gives a constituent intervals of Gibbs-energy coefficients, each with the same extra terms.
void giveGibbsEnergy(int s, int type, const std::vector<std::array<double, 6>>& intervals,
                     const std::vector<PowerTerm>& extra = {}) {
  SPECDAT[s] = {.intervals = {INTERVALS.size() + 1, INTERVALS.size() + static_cast<int>(intervals.size())},
                .type = {type}};
  double limit = 1000;
  for (const auto& coefficients : intervals) {
    Interval interval{.TINTERV = limit += 1000, .GCOEF = {}, .GTERMS = {}};
    std::copy(coefficients.begin(), coefficients.end(), interval.GCOEF.begin());
    for (const PowerTerm& term : extra) interval.GTERMS.add(term);
    INTERVALS.add(interval);
  }
}

/// Data that depend only on the formula, so that constituents of one composition agree.
void giveDataByFormula() {
  useSixTerms();
  for (const int s : constituents()) {
    const double g = -1000 * STOICHD[s][1] - 2000 * STOICHD[s][2] - 3000 * STOICHD[s][3];
    giveGibbsEnergy(s, 1, {{g, 10, -2, 0, 0, 0}});
  }
}

std::vector<Row> formulaUnits(Range rows) {
  std::vector<Row> units;
  for (const int s : rows) units.push_back({STOICH0[s][1], STOICH0[s][2], STOICH0[s][3]});
  return units;
}

std::vector<int> equivalentSublattices(int p) { return {EQSL[p].begin(), EQSL[p].end()}; }

/// Compares rows of formulas as doubles.
auto formulasAre(const std::vector<Row>& expected) {
  std::vector<::testing::Matcher<Row>> rows;
  rows.reserve(expected.size());
  for (const Row& row : expected)
    rows.push_back(ElementsAre(DoubleEq(row[0]), DoubleEq(row[1]), DoubleEq(row[2])));
  return ElementsAreArray(rows);
}

class DerivedData : public testing::Test {
 protected:
  void SetUp() override { startLibrary(); }
};

TEST_F(DerivedData, FormulaUnitsAreThoseThatTheModelCountsIn) {
  const struct {
    SmallPhase phase;
    std::vector<double> sites;
    std::vector<double> weights;  ///< of the unmarked constituents
    std::vector<Row> expected;    ///< of every constituent of the phase
  } cases[] = {
      // Per mole of sites: A3C counts as A0.75C0.25; a marked constituent keeps its formula.
      {{"ORDERED",
        "SUBL",
        {{"A:C", {3, 0, 1}, ' ', {1, 1}}, {"B:C", {0, 3, 1}, ' ', {2, 1}}, {"AC", {1, 0, 0}, '+'}},
        {{"A", "B"}, {"C"}}},
       {3, 1},
       {},
       {{0.75, 0, 0.25}, {0, 0.75, 0.25}, {1, 0, 0}}},
      // Magnetic: per formula unit, as written.
      {{"ORDERED",
        "SUBLM",
        {{"A:C", {3, 0, 1}, ' ', {1, 1}}, {"B:C", {0, 3, 1}, ' ', {2, 1}}},
        {{"A", "B"}, {"C"}}},
       {3, 1},
       {},
       {{3, 0, 1}, {0, 3, 1}}},
      // Per weight of the model.
      {{"SLAG", "QUSL", {{"A:B", {2, 2, 0}, ' ', {1, 1}}}, {{"A"}, {"B"}}}, {1, 1}, {2}, {{1, 1, 0}}},
      // The pairs of a QUAS phase count in the means of their members' units.
      {{"LIQUID", "QUAS", {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}, {"C", {0, 0, 1}}}, {}, 3},
       {},
       {2, 4, 1},
       {{0.5, 0, 0}, {0, 0.25, 0}, {0, 0, 1}, {0.25, 0.125, 0}, {0.25, 0, 0.5}, {0, 0.125, 0.5}}},
      // The end members of SUBS from its species, A, B on the first sublattice and C, C2 on the second.
      {{"SPINEL",
        "SUBS",
        {{"A", {1, 0, 0}, ' ', {1, 1}},
         {"B", {0, 1, 0}, ' ', {1, 2}},
         {"C", {0, 0, 1}, ' ', {2, 1}},
         {"C2", {0, 0, 2}, ' ', {2, 2}}},
        {{"A", "B"}, {"C", "C2"}}},
       {1, 1},
       {},
       {{0.5, 0, 0.5}, {0.5, 0, 1}, {0, 0.5, 0.5}, {0, 0.5, 1}}},
      {{"LIQUID", "RKMP", {{"AB2", {1, 2, 0}}, {"C", {0, 0, 1}}}, {}}, {}, {}, {{1, 2, 0}, {0, 0, 1}}},
  };
  for (const auto& [phase, sites, weights, expected] : cases) {
    SCOPED_TRACE(phase.model);
    load(oneMixture(phase));
    giveDataByFormula();
    if (!sites.empty()) giveSites(mixture, sites);
    for (std::size_t i = 0; i < weights.size(); ++i)
      SPWEIGHT[PHRANGE[mixture].first + static_cast<int>(i)] = weights[i];

    PHSTOIC();
    EXPECT_THAT(formulaUnits(PHRANGE[mixture].all()), formulasAre(expected));
  }
}

TEST_F(DerivedData, TheQuadrupletsOfSubgCountAsTheFileGivesThem) {
  SmallPhase phase{"SLAG", "SUBG", {{"A/C", {1, 0, 1}, ' ', {1, 1}}}, {{"A"}, {"C"}}, 1};
  load(oneMixture(phase));
  const int pair = PHRANGE[mixture].first;
  const int quadruplet = PHRANGE[mixture].last;
  SPWEIGHT[pair] = 0.5;
  STOICHD[quadruplet] = {1, 2, 1};

  PHSTOIC();
  EXPECT_THAT(formulaUnits({pair, quadruplet}), formulasAre({{2, 0, 2}, {1, 2, 1}}));
}

TEST_F(DerivedData, RatomsIsTheReciprocalOfTheAtomsInAFormulaUnit) {
  load(oneMixture({"ORDERED", "SUBL", {{"A:C-", {2, 0, -1}, ' ', {1, 1}}}, {{"A"}, {"C-"}}},
                  {{"AB", {1, 1, 0}}, {"B2C", {0, 2, -1}}, {"A/2", {0.5, 0, 0}}, {"Va", {0, 0, 0}}}));
  giveSites(mixture, {1, 1});
  PHSTOIC();
  // A:C- counts as A C-0.5 per mole of sites; a negative amount counts by its size.
  EXPECT_THAT(std::vector<double>(RATOMS.begin(), RATOMS.begin() + NSPEC),
              Pointwise(DoubleEq(), std::vector<double>{1 / 1.5, 0.5, 1 / 3.0, 2, 0}));
  EXPECT_TRUE(ZATFLAG(NSOL + 1)) << "a compound without atoms";
}

TEST_F(DerivedData, AChangedCoefficientChangesTheAtomsAlsoWithoutSublatticePhases) {
  load(oneMixture({"LIQUID", "RKMP", {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}}, {}}, {{"AB", {1, 1, 0}}}));
  PHSTOIC();
  const int ab = SYSDIM.firstCompound;
  ASSERT_DOUBLE_EQ(RATOMS[ab], 0.5);

  STOICHD[ab][2] = STOICH0[ab][2] = 2;
  PHSTOIC();
  EXPECT_DOUBLE_EQ(RATOMS[ab], 1 / 3.0);
}

TEST_F(DerivedData, AChangeOfComponentsRewritesFormulaUnitsAndKeepsAtomsAndSymmetry) {
  load(oneMixture({"ORDERED",
                   "SUBL",
                   {{"A:A", {2, 0, 0}, ' ', {1, 1}},
                    {"A:B", {1, 1, 0}, ' ', {1, 2}},
                    {"B:A", {1, 1, 0}, ' ', {2, 1}},
                    {"B:B", {0, 2, 0}, ' ', {2, 2}}},
                   {{"A", "B"}, {"A", "B"}}}));
  giveDataByFormula();
  giveSites(mixture, {1, 1});
  PHSTOIC();
  ASSERT_THAT(equivalentSublattices(mixture), ElementsAre(1, 2));

  // As components AB and B would express them.
  for (const int s : PHRANGE[mixture].all()) STOICHD[s] = {STOICHD[s][1], STOICHD[s][2] - STOICHD[s][1], 0};
  deriveFormulaUnits();
  EXPECT_THAT(formulaUnits(PHRANGE[mixture].all()),
              formulasAre({{1, -1, 0}, {0.5, 0, 0}, {0.5, 0, 0}, {0, 1, 0}}));
  EXPECT_THAT(std::vector<double>(RATOMS.begin(), RATOMS.begin() + 4),
              Pointwise(DoubleEq(), std::vector<double>{1, 1, 1, 1}));
  EXPECT_THAT(equivalentSublattices(mixture), ElementsAre(1, 2));
}

TEST_F(DerivedData, SublatticesAreEquivalentWhenExchangingThemKeepsCompositionAndData) {
  const auto members = [](std::initializer_list<std::string_view> names) {
    std::vector<SmallConstituent> list;
    for (const std::string_view name : names) {
      SmallConstituent c{name, {0, 0, 0}};
      int k = 0;
      for (const char species : name) {
        if (species == ':') continue;
        c.formula[species == 'A' ? 0 : species == 'B' ? 1 : 2] += 1;
        c.species[static_cast<std::size_t>(k++)] = species - 'A' + 1;
      }
      list.push_back(c);
    }
    return list;
  };
  const struct {
    const char* what;
    std::vector<SmallConstituent> constituents;
    std::vector<std::vector<std::string_view>> sublattices;
    int otherData;  ///< a constituent given data of its own; 0: none
    std::vector<int> expected;
  } cases[] = {
      {"A:B and B:A agree", members({"A:A", "A:B", "B:A", "B:B"}), {{"A", "B"}, {"A", "B"}}, 0, {1, 2}},
      {"A:B and B:A differ", members({"A:A", "A:B", "B:A", "B:B"}), {{"A", "B"}, {"A", "B"}}, 3, {}},
      {"three, found out of order",
       members({"AAA", "AAB", "ABA", "ABB", "BAA", "BAB", "BBA", "BBB"}),
       {{"A", "B"}, {"A", "B"}, {"A", "B"}},
       0,
       {1, 2, 3}},
      {"all twins of (A,B,C)(A,B,C)",
       members({"A:A", "A:B", "A:C", "B:A", "B:B", "B:C", "C:A", "C:B", "C:C"}),
       {{"A", "B", "C"}, {"A", "B", "C"}},
       0,
       {1, 2}},
      {"C:B missing",
       members({"A:A", "A:B", "A:C", "B:A", "B:B", "B:C", "C:A", "C:C"}),
       {{"A", "B", "C"}, {"A", "B", "C"}},
       0,
       {}},
      {"of different sizes",
       members({"A:A", "A:B", "A:C", "B:A", "B:B", "B:C"}),
       {{"A", "B"}, {"A", "B", "C"}},
       0,
       {}},
  };
  for (const auto& [what, constituents, sublattices, otherData, expected] : cases) {
    SCOPED_TRACE(what);
    load(oneMixture({"ORDERED", "SUBL", constituents, sublattices}));
    giveDataByFormula();
    if (otherData > 0) INTERVALS[SPECDAT[otherData].intervals.first].GCOEF[1] += 1;
    giveSites(mixture, std::vector<double>(sublattices.size(), 1));

    PHSTOIC();
    EXPECT_EQ(equivalentSublattices(mixture), expected);
  }
}

TEST_F(DerivedData, ASublatticeOfOnlyTheVacancyHoldsNoAtoms) {
  // (A,B)(A,B)(X); the formulas leave X out. As a vacancy it holds no atoms, so A:B:X holds the atoms of
  // a formula unit and its twin B:A:X makes the first two sublattices equivalent. Vanadium, V, holds
  // atoms: A:B:V then falls short of them and is no twin to look at.
  const std::vector<SmallConstituent> constituents{{"A:A:X", {2, 0, 0}, ' ', {1, 1, 1}},
                                                   {"A:B:X", {1, 1, 0}, ' ', {1, 2, 1}},
                                                   {"B:A:X", {1, 1, 0}, ' ', {2, 1, 1}},
                                                   {"B:B:X", {0, 2, 0}, ' ', {2, 2, 1}}};
  const struct {
    std::string_view X;
    std::vector<int> equivalent;
  } cases[] = {{"Va", {1, 2}}, {"VA", {1, 2}}, {"va", {1, 2}}, {"Vacancy", {1, 2}}, {"V", {}}, {"Al", {}}};
  for (const auto& [X, equivalent] : cases) {
    SCOPED_TRACE(X);
    load(oneMixture({"ORDERED", "SUBL", constituents, {{"A", "B"}, {"A", "B"}, {X}}}));
    giveDataByFormula();
    giveSites(mixture, {1, 1, 1});

    PHSTOIC();
    EXPECT_EQ(equivalentSublattices(mixture), equivalent);
    EXPECT_FALSE(ONEMIX[mixture]);
  }
}

TEST_F(DerivedData, FractionsAreRewrittenFromSitesInModelsWithSeveralMixingSublattices) {
  const std::vector<SmallConstituent> twoMixing{{"A:A", {2, 0, 0}, ' ', {1, 1}},
                                                {"A:B", {1, 1, 0}, ' ', {1, 2}},
                                                {"B:A", {1, 1, 0}, ' ', {2, 1}},
                                                {"B:B", {0, 2, 0}, ' ', {2, 2}}};
  const std::vector<SmallConstituent> oneMixing{{"A:C", {1, 0, 1}, ' ', {1, 1}},
                                                {"B:C", {0, 1, 1}, ' ', {2, 1}}};
  const struct {
    const char* model;
    bool severalMixing;
    bool rewritten;
  } cases[] = {{"SUBL", true, true},  {"SUBL", false, false}, {"SUBLM", true, true}, {"SUBM", true, true},
               {"QSOL", true, true},  {"SUBI", true, false},  {"SUBK", true, false}, {"SUBP", true, false},
               {"SUBG", true, false}, {"RKMP", true, false}};
  for (const auto& [model, severalMixing, rewritten] : cases) {
    SCOPED_TRACE(testing::Message() << model << (severalMixing ? ", two mixing sublattices" : ", one"));
    load(oneMixture(
        {"ORDERED",
         model,
         severalMixing ? twoMixing : oneMixing,
         {{"A", "B"},
          severalMixing ? std::vector<std::string_view>{"A", "B"} : std::vector<std::string_view>{"C"}}}));
    giveDataByFormula();
    giveSites(mixture, {1, 1});
    for (const int s : PHRANGE[mixture].all()) SPWEIGHT[s] = 1;
    PHSTOIC();
    EXPECT_EQ(ONEMIX[mixture], !severalMixing);
    EXPECT_EQ(MSLFLAG[mixture], rewritten);
  }
}

TEST_F(DerivedData, StatusesAreConsistentWhenEverySpeciesOfASublatticeIsAsOftenEntered) {
  // (A,B)(C,D); the marks of A:C, A:D, B:C and B:D.
  const std::vector<std::vector<std::string_view>> ABCD{{"A", "B"}, {"C", "D"}};
  const auto fourMembers = [](std::string_view marks) {
    return std::vector<SmallConstituent>{{"A:C", {1, 0, 1}, marks[0], {1, 1}},
                                         {"A:D", {1, 0, 1}, marks[1], {1, 2}},
                                         {"B:C", {0, 1, 1}, marks[2], {2, 1}},
                                         {"B:D", {0, 1, 1}, marks[3], {2, 2}}};
  };
  // Fourteen species on the first sublattice, of which 1, 2 and 14 (or 13 and 14) occur, and X and Y.
  const auto upToFourteen = [](std::array<int, 4> first) {
    static const std::array<std::string, 15> names = [] {
      std::array<std::string, 15> all;
      for (std::size_t i = 1; i < all.size(); ++i) all[i] = std::to_string(i);
      return all;
    }();
    std::vector<SmallConstituent> list;
    for (std::size_t i = 0; i < 4; ++i) {
      const int second = i % 2 == 0 ? 1 : 2;
      list.push_back({names[static_cast<std::size_t>(first[i])], {1, 0, 1}, ' ', {first[i], second}});
    }
    return list;
  };
  const std::vector<std::string_view> fourteen(14, "S");

  const struct {
    const char* what;
    const char* model;
    StatusRule rule;
    std::vector<SmallConstituent> constituents;
    std::vector<std::vector<std::string_view>> sublattices;
    bool inconsistent;
  } cases[] = {
      {"B:D dormant", "SUBL", StatusRule::sublatticeBalance, fourMembers("   !"), ABCD, true},
      {"all entered", "SUBL", StatusRule::sublatticeBalance, fourMembers("    "), ABCD, false},
      {"B:C and B:D eliminated", "SUBL", StatusRule::sublatticeBalance, fourMembers("  ##"), ABCD, false},
      {"A:D and B:C dormant", "SUBL", StatusRule::sublatticeBalance, fourMembers(" !! "), ABCD, false},
      {"SUBS", "SUBS", StatusRule::sublatticeBalance, fourMembers("   !"), ABCD, false},
      {"QUAS", "QUAS", StatusRule::sublatticeBalance, fourMembers("   !"), ABCD, false},
      {"QGTS", "QGTS", StatusRule::sublatticeBalance, fourMembers("   !"), ABCD, false},
      {"no rule", "SUBL", StatusRule::none, fourMembers("   !"), ABCD, false},
      {"1:X, 2:Y, 14:X, 14:Y",
       "SUBL",
       StatusRule::sublatticeBalance,
       upToFourteen({1, 2, 14, 14}),
       {fourteen, {"X", "Y"}},
       true},
      {"1:X, 2:Y, 13:X, 14:Y",
       "SUBL",
       StatusRule::sublatticeBalance,
       upToFourteen({1, 2, 13, 14}),
       {fourteen, {"X", "Y"}},
       false},
      {"solvent dormant",
       "IDWZ",
       StatusRule::solventFirst,
       {{"H2O", {2, 1, 0}, '!'}, {"H+", {1, 0, 0}}},
       {},
       true},
      {"solute dormant",
       "IDWZ",
       StatusRule::solventFirst,
       {{"H2O", {2, 1, 0}}, {"H+", {1, 0, 0}, '!'}},
       {},
       false},
      {"all dormant",
       "IDWZ",
       StatusRule::solventFirst,
       {{"H2O", {2, 1, 0}, '!'}, {"H+", {1, 0, 0}, '#'}},
       {},
       false},
  };
  for (const auto& [what, model, rule, constituents, sublattices, inconsistent] : cases) {
    SCOPED_TRACE(what);
    load(oneMixture({"PHASE", model, constituents, sublattices}));
    STCHKIND[mixture] = rule;
    EXPECT_EQ(CHKSLST(mixture), inconsistent);
  }
}

TEST_F(DerivedData, CellAndPairModelsCountOnlyTheirEndMembers) {
  // 1:2 and 1:3 on species 1, and 2:1, which is numbered 1 on sublattice 2 and so is no end member.
  const std::vector<SmallConstituent> constituents{
      {"1:2", {1, 0, 1}, ' ', {1, 2}}, {"1:3", {1, 0, 1}, ' ', {1, 3}}, {"2:1", {0, 1, 1}, ' ', {2, 1}}};
  const struct {
    const char* model;
    bool inconsistent;
  } cases[] = {{"GAYE", false}, {"QSOL", false}, {"SUBL", true}};
  for (const auto& [model, inconsistent] : cases) {
    SCOPED_TRACE(model);
    load(oneMixture({"SLAG", model, constituents, {{"1", "2"}, {"1", "2", "3"}}}));
    STCHKIND[mixture] = StatusRule::sublatticeBalance;
    EXPECT_EQ(CHKSLST(mixture), inconsistent);
  }
}

/// An ordered bcc phase (Al,Ni)0.5(Al,Ni)0.5(Va)3, whose two mixed end members have the data given.
std::string orderedBcc(std::string_view alNi, std::string_view niAl) {
  return std::string{R"( Ordered bcc, B2, with interstitial sites
  2  2  0  4  0
 Al                       Ni
  26.981539  58.6934
  6  1  2  3  4  5  6
  6  1  2  3  4  5  6
 B2_BCC
 SUBL
 Al:Al:Va
  1  1  1.0  0.0
  3000.0  -10000.0  100.0  -20.0  0.0  0.0  0.0
 Al:Ni:Va
  1  1  0.5  0.5
  3000.0  )"} +
         std::string{alNi} + R"(
 Ni:Al:Va
  1  1  0.5  0.5
  3000.0  )" +
         std::string{niAl} + R"(
 Ni:Ni:Va
  1  1  0.0  1.0
  3000.0  -12000.0  110.0  -22.0  0.0  0.0  0.0
  3
  0.5  0.5  3.0
  2  2  1
 Al                       Ni
 Al                       Ni
 Va
  1  1  2  2
  1  2  1  2
  1  1  1  1
  0
)";
}

TEST_F(DerivedData, AReadFindsTheEquivalentSublatticesOfAnOrderedPhase) {
  const std::string_view data = "-40000.0  105.0  -21.0  0.0  0.0  0.0";
  for (const auto& [niAl, equivalent] :
       {std::pair{data, std::vector<int>{1, 2}},
        std::pair{std::string_view{"-40000.0  105.0  -21.5  0.0  0.0  0.0"}, std::vector<int>{}}}) {
    SCOPED_TRACE(niAl);
    const TemporaryFile file{orderedBcc(data, niAl)};
    require(QXTQOPNA, file.path(), 10);
    require(QXTQRFIL);

    // A quarter of a formula unit is a mole of sites; the vacancies hold none of its atoms.
    EXPECT_THAT(formulaUnits(PHRANGE[mixture].all()),
                formulasAre({{0.25, 0, 0}, {0.125, 0.125, 0}, {0.125, 0.125, 0}, {0, 0.25, 0}}));
    EXPECT_EQ(equivalentSublattices(mixture), equivalent);
    EXPECT_FALSE(ONEMIX[mixture]);
    EXPECT_TRUE(MSLFLAG[mixture]);

    // Al:Ni:Va dormant leaves Al on the first sublattice in fewer entered end members than Ni.
    EXPECT_FALSE(CHKSLST(mixture));
    require(QXTQCSPC, 1, 2, "DORMANT");
    EXPECT_TRUE(CHKSLST(mixture));
    require(QXTQCLOS, 10);
  }
}

/// What DATADIFF looks at in one constituent, a compound.
struct ConstituentCase {
  Row formula{1, 1, 0};
  int type = 1;
  std::vector<std::array<double, 6>> intervals{{-1000, 100, -20, 0.001, 0, 5000}};
  std::vector<PowerTerm> extra{};
  double V0 = 0;
  MagneticPair magnetic{};
  double p = 0;  ///< structure factor
};

ConstituentCase with(auto change) {
  ConstituentCase c;
  change(c);
  return c;
}

TEST_F(DerivedData, DataDifferUnlessTheyAgreePerAtom) {
  const std::vector<PowerTerm> twoTerms{{3.5, 0.5}, {7, 2}};
  const std::vector<std::array<double, 6>> doubled{{-2000, 200, -40, 0.002, 0, 10000}};
  const struct {
    const char* what;
    ConstituentCase second;
    ConstituentCase first = {};
    bool differ;
  } cases[] = {
      {"the same", {}, {}, false},
      {"twice as much of everything",
       with([&](auto& c) {
         c.formula = {2, 2, 0};
         c.intervals = doubled;
       }),
       {},
       false},
      {"twice the atoms, the same energy",
       with([](auto& c) {
         c.formula = {2, 2, 0};
       }),
       {},
       true},
      {"a coefficient 5e-7 apart", with([](auto& c) { c.intervals[0][2] *= 1 + 5e-7; }), {}, false},
      {"a coefficient 2e-6 apart", with([](auto& c) { c.intervals[0][2] *= 1 + 2e-6; }), {}, true},
      {"a tiny coefficient against 0", with([](auto& c) { c.intervals[0][4] = 1e-30; }), {}, true},
      {"another interval", with([](auto& c) { c.intervals.push_back(c.intervals[0]); }), {}, true},
      {"another type code", with([](auto& c) { c.type = 4; }), {}, true},
      {"extra terms in another order", with([&](auto& c) {
         c.type = 4;
         c.extra = {twoTerms[1], twoTerms[0]};
       }),
       with([&](auto& c) {
         c.type = 4;
         c.extra = twoTerms;
       }),
       false},
      {"none of the extra terms", with([&](auto& c) {
         c.type = 4;
         c.extra = twoTerms;
       }),
       with([](auto& c) { c.type = 4; }), true},
      {"an extra term 1e-5 apart", with([&](auto& c) {
         c.type = 4;
         c.extra = {{3.5 * (1 + 1e-5), 0.5}, {7, 2}};
       }),
       with([&](auto& c) {
         c.type = 4;
         c.extra = twoTerms;
       }),
       true},
      {"the volume per atom", with([&](auto& c) {
         c.type = 2;
         c.formula = {2, 2, 0};
         c.intervals = doubled;
         c.V0 = 20;
       }),
       with([](auto& c) {
         c.type = 2;
         c.V0 = 10;
       }),
       false},
      {"a volume 1e-4 apart", with([](auto& c) {
         c.type = 2;
         c.V0 = 10.001;
       }),
       with([](auto& c) {
         c.type = 2;
         c.V0 = 10;
       }),
       true},
      {"a Curie temperature 1e-4 apart", with([](auto& c) {
         c.type = 13;
         c.magnetic = {1043.1, 2.22};
         c.p = 0.28;
       }),
       with([](auto& c) {
         c.type = 13;
         c.magnetic = {1043, 2.22};
         c.p = 0.28;
       }),
       true},
      // Per atom ln(1 + beta p) must agree: (1 + 0.28 beta)^(1/4) = (1 + 0.28 * 2.22)^(1/2), beta = 5.819952.
      {"the magnetic moment per atom", with([&](auto& c) {
         c.type = 13;
         c.formula = {2, 2, 0};
         c.intervals = doubled;
         c.magnetic = {1043, 5.819952};
         c.p = 0.28;
       }),
       with([](auto& c) {
         c.type = 13;
         c.magnetic = {1043, 2.22};
         c.p = 0.28;
       }),
       false},
      {"the magnetic moment per formula unit", with([&](auto& c) {
         c.type = 13;
         c.formula = {2, 2, 0};
         c.intervals = doubled;
         c.magnetic = {1043, 2.22};
         c.p = 0.28;
       }),
       with([](auto& c) {
         c.type = 13;
         c.magnetic = {1043, 2.22};
         c.p = 0.28;
       }),
       true},
  };
  for (const auto& [what, second, first, differ] : cases) {
    SCOPED_TRACE(what);
    load({.components = {"A", "B", "C"},
          .masses = {10, 20, 30},
          .mixtures = {{"GAS", "IDMX", {}, {}}},
          .compounds = {{"I", first.formula}, {"J", second.formula}}});
    useSixTerms();
    int s = 0;
    for (const ConstituentCase& c : {first, second}) {
      giveGibbsEnergy(++s, c.type, c.intervals, c.extra);
      VOL0[s] = c.V0;
      SPMAG[s] = c.magnetic;
      MAGSTRF[s] = c.p;
    }
    PHSTOIC();
    EXPECT_EQ(DATADIFF(1, 2), differ);
  }
}

TEST(AtomicNumbers, AreThoseOfTheElementSymbolCaseSensitive) {
  const struct {
    std::string_view symbol;
    int number;
  } cases[] = {{"H", 1},  {"O ", 8},   {"O", 8},    {"Fe", 26},  {"fe", 106}, {"FE", 106}, {"W", 74},
               {"U", 92}, {"Fm", 100}, {"Ea", 101}, {"E-", 105}, {"  ", 106}, {"Va", 106}, {"Fe2O3", 26}};
  for (const auto& [symbol, number] : cases) EXPECT_EQ(ATOMNUM(symbol), number) << symbol;
}

}  // namespace
}  // namespace phasica::test
