// Site fractions of real sublattice phases against the fractions worked out from the species of their
// constituents, and the placing of an ordered phase's composition on its disordered partner.
#include "models/site_fractions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/constituent_data.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

using testing::DoubleNear;
using testing::Pointwise;
using Table = std::vector<std::vector<double>>;  // by sublattice, then species

/// The fractions of all constituents of the phase, in their order.
void setFractions(int p, const std::vector<double>& x) {
  const PhaseRange& range = PHRANGE[p];
  ASSERT_EQ(static_cast<int>(x.size()), range.all().size());
  for (const int J : range.all()) XFRAC[J] = x[J - range.first];
}

std::vector<double> fractions(int p) {
  std::vector<double> x;
  for (const int J : PHRANGE[p].all()) x.push_back(XFRAC[J]);
  return x;
}

Table siteTable(int p, const PerMixture<PerSpecies<double>>& table) {
  Table values;
  for (const int s : sublattices(p)) {
    values.emplace_back();
    for (const int i : speciesOn(p, s)) values.back().push_back(table[p][s][i]);
  }
  return values;
}

void expectTable(const Table& actual, const Table& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t s = 0; s < expected.size(); ++s) {
    SCOPED_TRACE(testing::Message() << "sublattice " << s + 1);
    EXPECT_THAT(actual[s], Pointwise(DoubleNear(1e-13), expected[s]));
  }
}

/// Values that no step of the site fractions would leave behind.
void spoilSiteFractions(int p) {
  for (const int s : sublattices(p)) {
    for (const int i : speciesOn(p, s)) SITEFR[p][s][i] = SITEEQF[p][s][i] = 9.0;
  }
}

constexpr std::string_view nickelAluminium = "tests/data/files/ni-al-ordering.dat";

// Each case is worked out from the species of the constituents as the file lists them, the sites of
// each (SLCOEF) and the valences of the species.
TEST(SiteFractions, FollowTheConstituentsOfEachModel) {
  struct Case {
    std::string_view file;
    std::string_view phase;
    std::vector<double> x;
    Table sites;
    Table equivalents;  // empty: the model has none
    std::vector<double> after;
  };
  const Case cases[] = {
      // (Fe,Ni)(C,Va), constituents Fe:C, Fe:Va, Ni:C, Ni:Va: two mixing sublattices, so each
      // fraction becomes the product of its site fractions.
      {"tests/data/files/fe-ni-c-sube.dat",
       "FCC_A1",
       {0.1, 0.4, 0.2, 0.3},
       {{0.5, 0.5}, {0.3, 0.7}},
       {},
       {0.15, 0.35, 0.15, 0.35}},
      // (Al,Ni)(Al,Ni)(Va): Al:Al, Al:Ni, Ni:Al, Ni:Ni.
      {nickelAluminium,
       "FCC_L12",
       {0.5, 0.2, 0.1, 0.2},
       {{0.7, 0.3}, {0.6, 0.4}, {1}},
       {},
       {0.42, 0.28, 0.18, 0.12}},
      // (Al,Ni)(Va) mixes on one sublattice, but as the partner of an ordered phase it follows its
      // site fractions: 0.3 * 0.8 and 0.5 * 0.8.
      {nickelAluminium, "FCC_A1", {0.3, 0.5}, {{0.3, 0.5}, {0.8}}, {}, {0.24, 0.40}},
      // (Fe)(C,Va) mixes on one sublattice and has no partner: its fractions stay.
      {"data/fe-c.dat", "FCC_A1", {0.3, 0.5}, {{0.8}, {0.3, 0.5}}, {}, {0.3, 0.5}},
      // NaCl and MgCl2 (sites 1:1 and 1:2) on equivalent fractions: Na+ and Mg2+ carry 0.3 and 0.4
      // equivalents; the salts are e(cation) e(Cl) / (equivalents per formula unit), renormalised.
      {"tests/data/files/na-mg-cl-salt.dat",
       "LIQUID",
       {0.3, 0.2},
       {{0.6, 0.4}, {1}},
       {{3.0 / 7, 4.0 / 7}, {1}},
       {0.6, 0.4}},
      {"tests/data/files/na-mg-cl-salt.dat",
       "HALITE",
       {0.3, 0.2},
       {{0.6, 0.4}, {1}},
       {{0.6, 0.4}, {1}},
       {0.3, 0.2}},
      // (Fe,Mg)2(SiO4): two sites of Fe or Mg in each formula unit.
      {"tests/data/files/feo-mgo-sio2-subp.dat",
       "OLIVINE",
       {0.1, 0.3},
       {{0.25, 0.75}, {1}},
       {{0.25, 0.75}, {1}},
       {0.1, 0.3}},
      // Na+ and K+ of equal valence: equivalent and site fractions agree, and the fractions stay.
      {"tests/data/files/na-k-cl-qusl.dat",
       "LIQUID",
       {0.2, 0.6},
       {{0.25, 0.75}, {1}},
       {{0.25, 0.75}, {1}},
       {0.2, 0.6}},
      // Cu2S (Z = 3 for Cu), FeS (Z = 6 for Fe) and CuFe/S2 (Z = 3, 6): Cu takes 2 * 0.5 + 0.2 of the
      // member positions, Fe 2 * 0.3 + 0.2; sites weighted by 1/Z: Cu 0.4, Fe 0.4 / 3.
      {"tests/data/files/cu-fe-s-subg.dat",
       "MATTE",
       {0.5, 0.3, 0.2},
       {{0.75, 0.25}, {1}},
       {{0.6, 0.4}, {1}},
       {0.5, 0.3, 0.2}},
  };
  for (const auto& [file, phase, x, sites, equivalents, after] : cases) {
    SCOPED_TRACE(testing::Message() << file << ", " << phase);
    loadSystem(file);
    const int p = phaseNamed(phase);
    setFractions(p, x);
    spoilSiteFractions(p);
    SITEFRAC(p);
    expectTable(siteTable(p, SITEFR), sites);
    if (!equivalents.empty()) expectTable(siteTable(p, SITEEQF), equivalents);
    EXPECT_THAT(fractions(p), Pointwise(DoubleNear(1e-13), after));
  }
}

TEST(SiteFractions, ClearingAndSummingTouchOnlyTheirPhaseAndRecord) {
  loadSystem("tests/data/files/na-mg-cl-salt.dat");
  const int liquid = phaseNamed("LIQUID");
  const int halite = phaseNamed("HALITE");
  setFractions(liquid, {0.3, 0.2});
  spoilSiteFractions(liquid);
  spoilSiteFractions(halite);
  // The plain sums of the mole fractions, whatever the sites of the constituents; the equivalent
  // fractions are left alone.
  SITEFRY(liquid, SiteFractionStep::sum);
  expectTable(siteTable(liquid, SITEFR), {{0.3, 0.2}, {0.5}});
  expectTable(siteTable(liquid, SITEEQF), {{9, 9}, {9}});
  SITEFRY(liquid, SiteFractionStep::clear);
  expectTable(siteTable(liquid, SITEFR), {{0, 0}, {0}});
  expectTable(siteTable(liquid, SITEEQF), {{0, 0}, {0}});
  expectTable(siteTable(halite, SITEFR), {{9, 9}, {9}});
  EXPECT_THAT(fractions(liquid), Pointwise(DoubleNear(0), std::vector{0.3, 0.2}));
}

TEST(SiteFractions, AProductBelowTheFloorBecomesExactlyZero) {
  loadSystem("tests/data/files/fe-ni-c-sube.dat");
  const int p = phaseNamed("FCC_A1");
  // y(Ni) = y(C) = 1e-40: Ni:C would be 1e-80, though neither of its site fractions is that small.
  setFractions(p, {1e-40, 1.0, 0.0, 1e-40});
  SITEFRAC(p);
  const int first = PHRANGE[p].first;
  EXPECT_DOUBLE_EQ(XFRAC[first], 1e-40);
  EXPECT_EQ(XFRAC[first + 2], 0.0);
  EXPECT_DOUBLE_EQ(XFRAC[first + 3], 1e-40);
}

// Where a sublattice carries no charge there are no equivalent fractions to take the salts from: the
// fractions must stay as they are, not become 0.
TEST(SiteFractions, WithoutChargesOnASublatticeTheSaltsKeepTheirFractions) {
  struct Case {
    std::string_view what;
    bool cations;
    Table sites;
    Table equivalents;
  };
  const Case cases[] = {
      {"the anion has no charge", true, {{0.6, 0.4}, {0.7}}, {{3.0 / 7, 4.0 / 7}, {0}}},
      {"no species has a charge", false, {{0.3, 0.2}, {0.7}}, {{0, 0}, {0}}},
  };
  for (const auto& [what, cations, sites, equivalents] : cases) {
    SCOPED_TRACE(what);
    loadSystem("tests/data/files/na-mg-cl-salt.dat");
    const int p = phaseNamed("LIQUID");
    VALENCE[p][2][1] = 0;
    if (!cations) VALENCE[p][1][1] = VALENCE[p][1][2] = 0;
    setFractions(p, {0.3, 0.2});
    SITEFRAC(p);
    expectTable(siteTable(p, SITEFR), sites);
    expectTable(siteTable(p, SITEEQF), equivalents);
    EXPECT_THAT(fractions(p), Pointwise(DoubleNear(0), std::vector{0.3, 0.2}));
  }
}

TEST(SiteFractions, AQuadrupletPhaseWithNoQuadrupletsHasSiteFractionsZero) {
  loadSystem("tests/data/files/cu-fe-s-subg.dat");
  const int p = phaseNamed("MATTE");
  setFractions(p, {0, 0, 0});
  SITEFRAC(p);
  expectTable(siteTable(p, SITEFR), {{0, 0}, {0}});
  expectTable(siteTable(p, SITEEQF), {{0, 0}, {0}});
}

// ---- The ordered phase and its partner

/// The fractions of the L12 phase (Al,Ni)0.75(Al,Ni)0.25(Va) at the site fractions of Al on its two
/// metal sublattices.
std::vector<double> l12Fractions(double first, double second) {
  return {first * second, first * (1 - second), (1 - first) * second, (1 - first) * (1 - second)};
}

/// The L12 phase there, with its site fractions formed.
void orderL12(int ordered, double first, double second) {
  setFractions(ordered, l12Fractions(first, second));
  SITEFRAC(ordered);
}

// The partner (Al,Ni)(Va) at the ordered composition holds Al in the proportion (3 y1 + y2) / 4 of the
// two metal sublattices; the ordered phase's own fractions are handed out beside it. They count, not
// site fractions formed at an earlier composition.
TEST(OrderedPhases, ThePartnerTakesTheOverallCompositionOfTheOrderedPhase) {
  struct Case {
    std::string_view what;
    double first;   // y(Al) on sublattice 1
    double second;  // on sublattice 2
    std::vector<Site> unmapped;
    double partnerAluminium;
  };
  const Case cases[] = {
      {"ordered", 0.9, 0.2, {}, 0.725},
      {"disordered", 0.7, 0.7, {}, 0.7},
      // Ni of sublattice 2 stands for no partner species: only Al is counted from there, and only once.
      {"Ni of the second sublattice unmapped", 0.9, 0.2, {{2, 2}}, (0.675 + 0.05) / (0.675 + 0.05 + 0.075)},
      // Nothing reaches the partner's metal sublattice, and its vacancy is on the other one.
      {"no metal mapped", 0.9, 0.2, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, 0.5},
  };
  for (const auto& [what, first, second, unmapped, partnerAluminium] : cases) {
    SCOPED_TRACE(what);
    loadSystem(nickelAluminium);
    const int ordered = phaseNamed("FCC_L12");
    const int partner = phaseNamed("FCC_A1");
    for (const Site site : unmapped) SLGROUP[ordered][site.sublattice][site.species] = 0;
    setFractions(partner, {0.4, 0.6});
    SITEFRAC(partner);
    orderL12(ordered, 0.5, 0.5);
    setFractions(ordered, l12Fractions(first, second));
    const Table partnerSites = siteTable(partner, SITEFR);

    SITEBOOK(OrderingStep::partnerAmounts, ordered, partner);
    SITEBOOK(OrderingStep::partnerComposition, ordered, partner);
    expectTable(siteTable(partner, SITEFR), {{partnerAluminium, 1 - partnerAluminium}, {1}});
    EXPECT_THAT(fractions(partner),
                Pointwise(DoubleNear(1e-13), std::vector{partnerAluminium, 1 - partnerAluminium}));

    SITEBOOK(OrderingStep::restore, ordered, partner);
    EXPECT_THAT(fractions(partner), Pointwise(DoubleNear(0), std::vector{0.4, 0.6}));
    EXPECT_EQ(siteTable(partner, SITEFR), partnerSites);
  }
}

TEST(OrderedPhases, AtItsDisorderedStateEverySublatticeHasTheOverallComposition) {
  loadSystem(nickelAluminium);
  const int ordered = phaseNamed("FCC_L12");
  orderL12(ordered, 0.9, 0.2);
  const std::vector<double> own = fractions(ordered);
  SITEBOOK(OrderingStep::partnerAmounts, ordered, ordered);
  SITEBOOK(OrderingStep::partnerComposition, ordered, ordered);
  const double a = 0.725;  // (3 * 0.9 + 0.2) / 4
  expectTable(siteTable(ordered, SITEFR), {{a, 1 - a}, {a, 1 - a}, {1}});
  EXPECT_THAT(fractions(ordered),
              Pointwise(DoubleNear(1e-13), std::vector{a * a, a * (1 - a), (1 - a) * a, square(1 - a)}));
  SITEBOOK(OrderingStep::restore, ordered, ordered);
  EXPECT_EQ(fractions(ordered), own);
}

// Two copies of the ordered phase, as a miscibility gap has them, compare ordered state with ordered
// state; the ordered phase and its partner, or a copy of the partner, compare overall compositions.
TEST(OrderedPhases, CopiesCompareTheirOrderAndThePartnerTheOverallComposition) {
  std::string text = contentsOf(repositoryFile(nickelAluminium));
  const std::size_t disordered = text.find(" FCC_A1\n");
  const std::size_t ordered = text.find(" FCC_L12\n");
  ASSERT_TRUE(disordered != std::string::npos && ordered != std::string::npos);
  const std::string orderedPhase = text.substr(ordered);  // the last phase; there are no compounds
  text.insert(ordered, text.substr(disordered, ordered - disordered));
  text += orderedPhase;
  text.replace(text.find("  2  3  0  2  4  0"), 18, "  2  5  0  2  2  4  4  0");
  const TemporaryFile file{text};
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, file.path()), 0);
  const int one = phaseNamed("FCC_L12#1");
  const int two = phaseNamed("FCC_L12#2");
  orderL12(one, 0.9, 0.2);
  const double overall = 0.75 * 0.9 + 0.25 * 0.2;
  struct Case {
    std::string_view what;
    double first;
    double second;
    bool same;
  };
  const Case cases[] = {
      {"the same order", 0.9, 0.2, true},
      {"disordered at the same overall composition", overall, overall, false},
      {"another composition", 0.9, 0.3, false},
  };
  for (const auto& [what, first, second, same] : cases) {
    SCOPED_TRACE(what);
    orderL12(two, first, second);
    const std::vector<double> own = fractions(two);
    const Table ownSites = siteTable(two, SITEFR);
    EXPECT_EQ(SAMECOMP(one, two, 1e-12), same);
    EXPECT_EQ(SAMECOMP(two, one, 1e-12), same);
    EXPECT_EQ(fractions(two), own);
    EXPECT_EQ(siteTable(two, SITEFR), ownSites);
  }
  for (const std::string_view name : {"FCC_A1#1", "FCC_A1#2"}) {
    SCOPED_TRACE(name);
    const int partner = phaseNamed(name);
    setFractions(partner, {overall, 1 - overall});
    SITEFRAC(partner);
    EXPECT_TRUE(SAMECOMP(one, partner, 1e-12));
    EXPECT_TRUE(SAMECOMP(partner, one, 1e-12));
    setFractions(partner, {overall + 0.01, 1 - overall - 0.01});
    EXPECT_FALSE(SAMECOMP(one, partner, 1e-12));
    EXPECT_EQ(fractions(partner), (std::vector{overall + 0.01, 1 - overall - 0.01}));
  }
  // The two copies of the partner, neither of them ordered, compare their fractions as they are.
  const int partnerOne = phaseNamed("FCC_A1#1");
  const int partnerTwo = phaseNamed("FCC_A1#2");
  setFractions(partnerOne, {0.3, 0.7});
  for (const auto& [x, same] : {std::pair{0.3, true}, std::pair{0.35, false}}) {
    SCOPED_TRACE(x);
    setFractions(partnerTwo, {x, 1 - x});
    EXPECT_EQ(SAMECOMP(partnerOne, partnerTwo, 1e-12), same);
    EXPECT_EQ(SAMECOMP(partnerTwo, partnerOne, 1e-12), same);
    EXPECT_EQ(fractions(partnerTwo), (std::vector{x, 1 - x}));
  }
}

std::vector<double> potentials(int p) {
  std::vector<double> mu;
  for (const int J : PHRANGE[p].all()) mu.push_back(MURT[J]);
  return mu;
}

/// The ordered phase and its partner at 1200 K, and the L12 potentials at the site fractions of Al.
struct NickelAluminium {
  int ordered;
  int partner;

  NickelAluminium() {
    loadSystem(nickelAluminium);
    setConditions(1200, 1);
    EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
    ordered = phaseNamed("FCC_L12");
    partner = phaseNamed("FCC_A1");
  }
  std::vector<double> orderedPotentials(double first, double second) const {
    orderL12(ordered, first, second);
    SOLNEVAL(ordered, SolutionMode::withPairs);
    return potentials(ordered);
  }
};

// Disordered, the ordered phase is its partner: per mole of sites Al:Ni:Va is 3/4 of partner Al:Va and
// 1/4 of Ni:Va. Evaluating it leaves the partner's fractions and potentials as they were. With Al in
// traces, Al:Al (1e-80) falls below the floor of fractions at the disordered state too, and must still
// take the partner's potentials.
TEST(OrderedPhases, DisorderedItHasThePotentialsOfItsPartner) {
  for (const double a : {0.7, 1e-40}) {
    SCOPED_TRACE(a);
    const NickelAluminium system;
    setFractions(system.partner, {a, 1 - a});
    SOLNEVAL(system.partner, SolutionMode::withPairs);
    const std::vector<double> partner = potentials(system.partner);
    const double Al = partner[0];
    const double Ni = partner[1];
    const std::vector<double> ordered = system.orderedPotentials(a, a);
    EXPECT_THAT(ordered, Pointwise(DoubleNear(1e-10),
                                   std::vector{Al, 0.75 * Al + 0.25 * Ni, 0.25 * Al + 0.75 * Ni, Ni}));
    EXPECT_EQ(potentials(system.partner), partner);
    EXPECT_EQ(fractions(system.partner), (std::vector{a, 1 - a}));
  }
}

// At one overall composition the partner's part is the same whatever the order, so ordering changes the
// potentials by exactly what it changes those of the ordered phase on its own (without a partner).
TEST(OrderedPhases, OrderingChangesThePotentialsAsItChangesThoseOfTheOrderedPhaseAlone) {
  NickelAluminium system;
  const double overall = 0.75 * 0.9 + 0.25 * 0.2;
  const std::vector<double> ordered = system.orderedPotentials(0.9, 0.2);
  const std::vector<double> disordered = system.orderedPotentials(overall, overall);
  SUBOPART[system.ordered] = 0;
  const std::vector<double> orderedAlone = system.orderedPotentials(0.9, 0.2);
  const std::vector<double> disorderedAlone = system.orderedPotentials(overall, overall);
  for (std::size_t j = 0; j < ordered.size(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(ordered[j] - disordered[j], orderedAlone[j] - disorderedAlone[j], 1e-10);
  }
}

/// Every record that the bookkeeping could reach, but the potentials of the ordered phase.
struct Records {
  PerName<double> XFRAC;
  PerMixture<PerSpecies<double>> SITEFR, SITEEQF;
  std::vector<double> MAGRES;
  PerComponent<double> PIVEC;
  PerConstituent<double> SPWEIGHT, CHARGE;
  PerConstituent<Array<double, 2>> SLCOEF;
  std::vector<double> partnerPotentials;

  static Records now(int partner) {
    Records r{phasica::XFRAC,    phasica::SITEFR, phasica::SITEEQF, {}, phasica::PIVEC,
              phasica::SPWEIGHT, phasica::CHARGE, phasica::SLCOEF,  {}};
    for (const int p : mixturePhases())
      r.MAGRES.insert(r.MAGRES.end(), {phasica::MAGRES[p].Tc, phasica::MAGRES[p].beta});
    for (const int J : PHRANGE[partner].all()) r.partnerPotentials.push_back(MURT[J]);
    return r;
  }
};

void expectUnchanged(const Records& before, int partner) {
  const Records after = Records::now(partner);
  EXPECT_TRUE(after.XFRAC == before.XFRAC) << "XFRAC";
  EXPECT_TRUE(after.SITEFR == before.SITEFR) << "SITEFR";
  EXPECT_TRUE(after.SITEEQF == before.SITEEQF) << "SITEEQF";
  EXPECT_EQ(after.MAGRES, before.MAGRES) << "MAGRES";
  EXPECT_TRUE(after.PIVEC == before.PIVEC) << "PIVEC";
  EXPECT_TRUE(after.SPWEIGHT == before.SPWEIGHT && after.CHARGE == before.CHARGE) << "CHARGE";
  EXPECT_TRUE(after.SLCOEF == before.SLCOEF) << "SLCOEF";
  EXPECT_EQ(after.partnerPotentials, before.partnerPotentials) << "MURT";
}

// What the solution-phase evaluation asks for (the partner's potentials, then the ordered phase's),
// and what a comparison of the two compositions asks for, leave the partner as they found it. Its
// potentials at the ordered composition, the saved fractions and the magnetic values have storage of
// their own; the partner's component potentials are solved beside those of the caller.
TEST(OrderedPhases, TheBookkeepingLeavesThePartnerAsItWas) {
  loadSystem(nickelAluminium);
  const int ordered = phaseNamed("FCC_L12");
  const int partner = phaseNamed("FCC_A1");
  setFractions(partner, {0.4, 0.6});
  SITEFRAC(partner);
  orderL12(ordered, 0.9, 0.2);
  for (const int J : Range{PHRANGE[partner].first, PHRANGE[ordered].last}) MURT[J] = -10.0 - J;
  MAGRES[partner] = {.Tc = 630.0, .beta = 0.5};
  MAGRES[ordered] = {.Tc = 410.0, .beta = 0.3};
  PIVEC = {};
  PIVEC[1] = -12.5;
  PIVEC[2] = -14.25;
  const Records before = Records::now(partner);

  SITEBOOK(OrderingStep::partnerAmounts, ordered, partner);
  SITEBOOK(OrderingStep::partnerPotentials, ordered, partner);
  expectUnchanged(before, partner);
  SITEBOOK(OrderingStep::partnerPotentials, ordered, ordered);
  expectUnchanged(before, partner);

  SITEBOOK(OrderingStep::partnerAmounts, ordered, partner);
  SITEBOOK(OrderingStep::partnerComposition, ordered, partner);
  SITEBOOK(OrderingStep::restore, ordered, partner);
  expectUnchanged(before, partner);
  // A restore without a placing before it changes nothing either.
  SITEBOOK(OrderingStep::restore, ordered, partner);
  expectUnchanged(before, partner);
}

}  // namespace
}  // namespace phasica::test
