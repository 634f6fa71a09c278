// The results of an equilibrium and the properties they are built from, on states set up by hand: the
// extensive properties against the closed forms of Gibbs-energy polynomials, an ideal gas and an ideal
// mixture; the composition of a mixture in the components; the exchange of gap copies; the properties
// of a stream at its own temperature and pressure; activities, densities and volume.
#include "equilibrium/results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "models/standard_state.h"
#include "phasica.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"
#include "support/polynomial.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

const Polynomial gasData{-8367.34, 143.675547, -26.1849782, 0.0004858, 78950.0};
const Polynomial aData{-11276.24, 223.02695, -38.5844296, 0.018531982, 74092.0};
const Polynomial bData{-7209.512, 118.200733, -23.5143, -0.00439752, 60000.0};
const Polynomial compoundData{-618871.082667, 296.192287333, -47.26, -0.00284, 436500.0};
constexpr double compoundV0 = 25.0;  ///< cm3/mol

// In the library's numbering: phase 1 GAS (A2), 2 LIQUID (A2B, BC), 3 AB2(s), 4 C(s).
constexpr int gas = 1, liquid = 2, compoundPhase = 3;
constexpr int A2 = 1, A2B = 2, BC = 3, AB2 = 4, C = 5;
constexpr std::array<double, 3> masses{10, 20, 30};

SmallSystem testSystem() {
  return {.components = {"A", "B", "C"},
          .masses = masses,
          .mixtures = {{"GAS", "IDMX", {{"A2(g)", {2, 0, 0}}}, {}},
                       {"LIQUID", "IDMX", {{"A2B", {2, 1, 0}}, {"BC", {0, 1, 1}}}, {}}},
          .compounds = {{"AB2(s)", {1, 2, 0}}, {"C(s)", {0, 0, 1}}}};
}

void give(int J, const Polynomial& p, int typeCode = 1) {
  INTERVALS.add(Interval{.TINTERV = 6000, .GCOEF = {p.a, p.b, p.c, p.d, p.e, 0}, .GTERMS = {}});
  SPECDAT[J] = {.intervals = {INTERVALS.size(), INTERVALS.size()}, .type = TypeCode{typeCode}};
}

/// The system with its data: the compound AB2(s) has a constant volume (type code 2).
void loadTestSystem() {
  startLibrary();
  load(testSystem());
  for (const Term term : {Term::constant, Term::T, Term::TlnT, Term::T2, Term::inverseT}) IA.add(term);
  give(A2, gasData);
  give(A2B, aData);
  give(BC, bData);
  give(AB2, compoundData, 2);
  VOL0[AB2] = compoundV0;
  give(C, compoundData);
  for (const int p : mixturePhases()) PHWST[p] = WorkingStatus::entered;
  for (const int J : constituents()) SPWST[J] = WorkingStatus::entered;
  STOICH = STOICH0;
  ASMWORK = {};
  NPI = NPOTC = NROW = 0;
  PROPVEC = {};
}

/// 2 mol of gas and 3 mol of AB2(s) in the assemblage; 1.5 mol of liquid, x(A2B) = 0.4, which is not.
constexpr double gasAmount = 2, compoundAmount = 3, liquidAmount = 1.5, xA2B = 0.4;
constexpr double T = 1000, P = 2;

void setUpState() {
  loadTestSystem();
  INCOND.clear();
  STREAMS.clear();
  CECTRL.mode = ConditionMode::none;
  CECTRL.target = {};
  setConditions(T, P);
  static_cast<void>(STDGIBBS(0, 1, NSPEC));  // and RT, as the engine leaves it
  SPAMT = {};
  XFRAC = {};
  PHAMT = {};
  SPAMT[A2] = PHAMT[gas] = gasAmount;
  XFRAC[A2] = 1;
  PHSSUM[gas] = PHSSUM[liquid] = 1;
  PHAMT[liquid] = liquidAmount;
  XFRAC[A2B] = xA2B;
  XFRAC[BC] = 1 - xA2B;
  SPAMT[A2B] = xA2B * liquidAmount;
  SPAMT[BC] = (1 - xA2B) * liquidAmount;
  SPAMT[AB2] = compoundAmount;
  ASMWORK.ASMPHL.add(gas);
  ASMWORK.ASMSPL.add(AB2);
}

/// Extensive properties, J/K, J, J/K, J and dm3, of n mol of each part at T and P.
Properties idealGas(double n) {
  return {.Cp = n * gasData.Cp(T),
          .H = n * gasData.H(T),
          .S = n * (gasData.S(T) - R * std::log(P)),
          .G = n * (gasData.G(T) + R * T * std::log(P)),
          .V = n * 0.01 * R * T / P};
}
Properties compound(double n) {
  const double pv = 0.1 * compoundV0 * (P - 1);  // J/mol
  return {.Cp = n * compoundData.Cp(T),
          .H = n * (compoundData.H(T) + pv),
          .S = n * compoundData.S(T),
          .G = n * (compoundData.G(T) + pv),
          .V = n * 0.001 * compoundV0};
}
Properties idealLiquid(double n, double x) {
  const double mixing = x * std::log(x) + (1 - x) * std::log(1 - x);
  return {.Cp = n * (x * aData.Cp(T) + (1 - x) * bData.Cp(T)),
          .H = n * (x * aData.H(T) + (1 - x) * bData.H(T)),
          .S = n * (x * aData.S(T) + (1 - x) * bData.S(T) - R * mixing),
          .G = n * (x * aData.G(T) + (1 - x) * bData.G(T) + R * T * mixing),
          .V = 0};
}

void expectProperties(const Properties& actual, const Properties& expected) {
  EXPECT_NEAR(actual.G, expected.G, 1e-9 * std::abs(expected.G));
  EXPECT_NEAR(actual.H, expected.H, 1e-7 * std::abs(expected.H));
  EXPECT_NEAR(actual.S, expected.S, 1e-7 * std::abs(expected.S));
  EXPECT_NEAR(actual.Cp, expected.Cp, 1e-5 * std::abs(expected.Cp));
  EXPECT_NEAR(actual.V, expected.V, 1e-6 * std::abs(expected.V));
}

Properties sum(Properties a, const Properties& b) { return a += b; }

TEST(ExtensiveProperties, AreTheSumsOfTheClosedFormsOverThePresentPhases) {
  setUpState();
  static_cast<void>(STDGIBBS(0, 1, NSPEC));
  const auto grt = GRT;
  PIVEC = {};
  PIVEC[1] = -3, PIVEC[2] = -7;
  const auto pivec = PIVEC;

  EQEXTPR(SYSDIM.firstPhase, SYSDIM.lastPhase);
  // The liquid counts, though the assemblage does not list it.
  const Properties all =
      sum(sum(idealGas(gasAmount), compound(compoundAmount)), idealLiquid(liquidAmount, xA2B));
  expectProperties(EXTPROP.equilibrium, all);
  EXPECT_EQ(CECTRL.resultVolume, EXTPROP.equilibrium.V);
  expectProperties(CECTRL.RT * PHMOLAR[liquid], idealLiquid(1, xA2B));
  EXPECT_EQ(GRT, grt);
  EXPECT_EQ(PIVEC, pivec);

  // Without the gas: the condensed phases alone.
  EQEXTPR(gas + 1, SYSDIM.lastPhase);
  expectProperties(EXTPROP.equilibrium, sum(compound(compoundAmount), idealLiquid(liquidAmount, xA2B)));
  EXPECT_NEAR(CECTRL.resultVolume, compound(compoundAmount).V, 1e-9);
}

TEST(ExtensiveProperties, AnExcludedAbsentMixtureGetsNoMolarProperties) {
  setUpState();
  PHAMT[liquid] = 0;
  SPAMT[A2B] = SPAMT[BC] = 0;
  PHWST[liquid] = WorkingStatus::excluded;
  PHMOLAR[liquid] = {};
  EQEXTPR(SYSDIM.firstPhase, SYSDIM.lastPhase);
  EXPECT_EQ(PHMOLAR[liquid].H, 0);
  expectProperties(EXTPROP.equilibrium, sum(idealGas(gasAmount), compound(compoundAmount)));
}

TEST(MixtureComposition, IsTheShareOfEachComponentOrNoneWithANegativeAmount) {
  setUpState();
  // 0.4 A2B + 0.6 BC = 0.8 A + 1.0 B + 0.6 C of 2.4
  PHCOMPC(liquid);
  const auto& composition = PHRES[liquid].composition;
  EXPECT_NEAR(composition[1], 0.8 / 2.4, 1e-15);
  EXPECT_NEAR(composition[2], 1.0 / 2.4, 1e-15);
  EXPECT_NEAR(composition[3], 0.6 / 2.4, 1e-15);

  STOICHD[BC][3] = -1;
  PHCOMPC(liquid);
  EXPECT_EQ(PHRES[liquid].composition, PerComponent<double>{});
}

TEST(GapCopyExchange, SwapsEverythingAndTwiceChangesNothing) {
  startLibrary();
  load({.components = {"A", "B", "Va"},
        .masses = {10, 20, 0},
        .mixtures = {{"GAS", "IDMX", {}, {}},
                     {"FCC",
                      "SUBL",
                      {{"A:Va", {1, 0, 0}, ' ', {1, 1}}, {"B:Va", {0, 1, 0}, ' ', {2, 1}}},
                      {{"A", "B"}, {"Va"}}},
                     {"FCC",
                      "SUBL",
                      {{"A:Va", {1, 0, 0}, ' ', {1, 1}}, {"B:Va", {0, 1, 0}, ' ', {2, 1}}},
                      {{"A", "B"}, {"Va"}}}},
        .compounds = {}});
  const int p = 2, q = 3;
  ASSERT_EQ(GAPCOPY1(p), q);
  // Distinct values everywhere, so that an exchange that misses a field or a position shows.
  double v = 1;
  for (const int r : {p, q}) {
    PHSSUM[r] = v++, PHSSUMSV[r] = v++, PHAMT[r] = v++, PHDRIVE[r] = v++, PHSTAB[r] = v++;
    PHWORK[r] = {v++, v++};
    for (const int J : PHRANGE[r].all()) {
      MURT[J] = v++, XFRAC[J] = v++, SPAMT[J] = v++, SPTRIAL[J] = v++, LNACT[J] = v++, GRT[J] = v++;
      for (const int c : components()) STOICH[J][c] = v++;
    }
    for (const int s : sublattices(r)) {
      for (const int i : speciesOn(r, s)) SITEFR[r][s][i] = v++;
    }
  }
  PHPRES[p] = true;
  PHPRES[q] = false;
  const auto fractions = XFRAC, amounts = SPAMT, potentials = MURT, trials = SPTRIAL, logs = LNACT;
  const auto energies = GRT;
  const auto stoichiometry = STOICH;
  const auto sites = SITEFR;
  const auto sums = PHSSUM, saved = PHSSUMSV;
  const auto phaseAmounts = PHAMT;

  PHSWAP(p, q);
  EXPECT_EQ(PHSSUM[p], sums[q]);
  EXPECT_EQ(PHSSUMSV[q], saved[p]);
  EXPECT_EQ(PHAMT[p], phaseAmounts[q]);
  EXPECT_FALSE(PHPRES[p]);
  EXPECT_TRUE(PHPRES[q]);
  EXPECT_EQ(SITEFR[p], sites[q]);
  EXPECT_EQ(SITEFR[q], sites[p]);
  for (const int J : PHRANGE[p].all()) {
    const int K = counterpart(J, q);
    EXPECT_EQ(XFRAC[J], fractions[K]);
    EXPECT_EQ(XFRAC[K], fractions[J]);
    EXPECT_EQ(SPAMT[J], amounts[K]);
    EXPECT_EQ(MURT[K], potentials[J]);
    EXPECT_EQ(SPTRIAL[J], trials[K]);
    EXPECT_EQ(LNACT[J], logs[K]);
    EXPECT_EQ(GRT[J], energies[K]);
    EXPECT_EQ(STOICH[J], stoichiometry[K]);
  }

  PHSWAP(p, q);
  EXPECT_EQ(XFRAC, fractions);
  EXPECT_EQ(SPAMT, amounts);
  EXPECT_EQ(MURT, potentials);
  EXPECT_EQ(SPTRIAL, trials);
  EXPECT_EQ(LNACT, logs);
  EXPECT_EQ(GRT, energies);
  EXPECT_EQ(STOICH, stoichiometry);
  EXPECT_EQ(SITEFR, sites);
  EXPECT_EQ(PHSSUM, sums);
  EXPECT_EQ(PHSSUMSV, saved);
  EXPECT_EQ(PHAMT, phaseAmounts);
  EXPECT_TRUE(PHPRES[p]);
}

// ---- Streams

constexpr double streamT = 800, streamP = 3;

int32_t stxp(std::string_view stream, std::string_view option, double& value) {
  return call(QXTQSTXP, stream, option, &value);
}

TEST(StreamProperties, AreThoseOfTheStreamsMaterialAtItsOwnState) {
  setUpState();
  const double values[2] = {streamT, streamP};
  ASSERT_EQ(call(QXTQSTTP, "feed", values), 0);
  // 2 mol AB2(s), and 1 mol A2B with 3 mol BC, which come in as one liquid of x(A2B) = 0.25.
  ASSERT_EQ(call(QXTQSTCA, "feed", int32_t{compoundPhase}, int32_t{1}, 2.0), 0);
  ASSERT_EQ(call(QXTQSTCA, "feed", int32_t{liquid}, int32_t{1}, 1.0), 0);
  ASSERT_EQ(call(QXTQSTCA, "feed", int32_t{liquid}, int32_t{2}, 3.0), 0);
  const auto fractions = XFRAC;
  const auto properties = PROPVEC;
  const auto molar = PHMOLAR;
  const auto statuses = PHWST;
  const ReferenceState reference = TPREF;

  const double Ts = streamT, RTs = R * Ts;
  const double mixing = 0.25 * std::log(0.25) + 0.75 * std::log(0.75);
  const double pv = 0.1 * compoundV0 * (streamP - 1);
  struct Case {
    std::string_view option;
    double expected;
  };
  const Case cases[] = {
      {"CP", 2 * compoundData.Cp(Ts) + aData.Cp(Ts) + 3 * bData.Cp(Ts)},
      {"H", 2 * (compoundData.H(Ts) + pv) + aData.H(Ts) + 3 * bData.H(Ts)},
      {"S", 2 * compoundData.S(Ts) + aData.S(Ts) + 3 * bData.S(Ts) - 4 * R * mixing},
      {"G", 2 * (compoundData.G(Ts) + pv) + aData.G(Ts) + 3 * bData.G(Ts) + 4 * RTs * mixing},
      {"V", 2 * 0.001 * compoundV0},
  };
  for (const auto& [option, expected] : cases) {
    SCOPED_TRACE(option);
    double value = 0;
    ASSERT_EQ(stxp("feed", option, value), 0);
    EXPECT_NEAR(value, expected, 2e-6 * std::abs(expected));
  }
  // A query changes nothing that the results or the next calculation read.
  EXPECT_EQ(CECTRL.T, T);
  EXPECT_EQ(CECTRL.P, P);
  EXPECT_EQ(CECTRL.RT, R * T);
  EXPECT_EQ(TPREF.T, reference.T);
  EXPECT_EQ(XFRAC, fractions);
  EXPECT_EQ(PHWST, statuses);
  for (const int J : constituents()) EXPECT_EQ(PROPVEC[J].H, properties[J].H);
  for (const int p : mixturePhases()) EXPECT_EQ(PHMOLAR[p].G, molar[p].G);

  double value = 0;
  EXPECT_EQ(stxp("elsewhere", "H", value), PHASICA_UNKNOWN_STREAM);
  EXPECT_EQ(stxp("feed", "Q", value), PHASICA_UNKNOWN_OPTION);
  // At a temperature far beyond the data, G overflows: it has no value there.
  const double farBeyond[2] = {1e300, streamP};
  ASSERT_EQ(call(QXTQSTTP, "feed", farBeyond), 0);
  EXPECT_EQ(stxp("feed", "G", value), PHASICA_BAD_TEMPERATURE);
}

TEST(StreamProperties, AStreamWithoutMaterialHasNone) {
  setUpState();
  const double values[2] = {streamT, streamP};
  ASSERT_EQ(call(QXTQSTTP, "feed", values), 0);
  double value = 1;
  ASSERT_EQ(stxp("feed", "H", value), 0);  // no condition at all
  EXPECT_EQ(value, 0);
  ASSERT_EQ(call(QXTQSTCA, "feed", int32_t{compoundPhase}, int32_t{1}, 0.0), 0);
  ASSERT_EQ(call(QXTQSTCA, "feed", int32_t{liquid}, int32_t{1}, 0.0), 0);
  for (const std::string_view option : {"CP", "H", "S", "G", "V"}) {
    SCOPED_TRACE(option);
    value = 1;
    ASSERT_EQ(stxp("feed", option, value), 0);
    EXPECT_EQ(value, 0);
  }
}

TEST(StreamProperties, APotentialConditionBringsNoMaterial) {
  setUpState();
  const double values[2] = {streamT, streamP};
  ASSERT_EQ(call(QXTQSTTP, "feed", values), 0);
  int32_t numcon = 0;
  ASSERT_EQ(call(QXTQSETC, "IA", int32_t{compoundPhase}, int32_t{1}, 2.0, &numcon), 0);
  ASSERT_EQ(call(QXTQSETC, "MU", int32_t{gas}, int32_t{1}, 50000.0, &numcon), 0);
  double value = 0;
  ASSERT_EQ(stxp("feed", "CP", value), 0);
  EXPECT_NEAR(value, 2 * compoundData.Cp(streamT), 2e-6 * std::abs(compoundData.Cp(streamT)));
}

TEST(StreamProperties, AreTheIncomingSideOfTheResultsInStreamMode) {
  setUpState();
  const double values[2] = {streamT, streamP};
  ASSERT_EQ(call(QXTQSTTP, "feed", values), 0);
  ASSERT_EQ(call(QXTQSTCA, "feed", int32_t{compoundPhase}, int32_t{1}, 2.0), 0);
  INCOND[1].converted = 2;
  STRMPROP();
  EXPECT_NEAR(EXTPROP.streams.H, 2 * (compoundData.H(streamT) + 0.1 * compoundV0 * (streamP - 1)), 1e-3);
  EXPECT_EQ(CECTRL.T, T);
  EXPECT_EQ(TPREF.T, T);
  EXPECT_EQ(TPREF.P, P);
}

// ---- Activities, densities, volume

TEST(EquilibriumResults, ActivitiesDensitiesAndVolumeFollowFromTheState) {
  setUpState();
  struct Case {
    int constituent;
    double lnActivity;
    double activity;
  };
  const Case cases[] = {{A2, -0.5, std::exp(-0.5)},
                        {A2B, logFloor, 0},
                        {BC, logFloor - 1, tiny},
                        {AB2, 0, 1},
                        {C, 200, notAvailable}};
  for (const auto& c : cases) LNACT[c.constituent] = c.lnActivity;
  CECTRL.target = {};
  CECTRL.target.goal = Goal::systemProperty;
  CECTRL.target.property = Property::H;
  CECTRL.target.value = 1234.5;

  EQRESULT();
  for (const auto& [J, L, activity] : cases) EXPECT_EQ(ACTIV[J], activity) << J;
  const Properties all =
      sum(sum(idealGas(gasAmount), compound(compoundAmount)), idealLiquid(liquidAmount, xA2B));
  expectProperties(EXTPROP.equilibrium, all);
  EXPECT_EQ(EXTPROP.reported.G, EXTPROP.equilibrium.G);
  EXPECT_EQ(EXTPROP.reported.H, 1234.5);
  // AB2(s): 50 g/mol in 25 cm3/mol; the gas: 20 g/mol in RT/P; the liquid has no volume.
  const int compoundPhaseInside = phaseOfCompound(AB2);
  EXPECT_NEAR(PHPROPS[compoundPhaseInside].density, 50.0 / compoundV0, 1e-9);
  EXPECT_NEAR(PHPROPS[gas].density, 20 * 0.001 / (0.01 * R * T / P), 1e-9);
  EXPECT_EQ(PHPROPS[liquid].density, notAvailable);
  EXPECT_NEAR(condensedDensity, 50.0 / compoundV0, 1e-9);
  const double volume = idealGas(gasAmount).V + compound(compoundAmount).V;
  EXPECT_NEAR(CECTRL.resultVolume, volume, 1e-6 * volume);
  // A constant volume: no expansion, and no compressibility to give a bulk modulus.
  EXPECT_EQ(PHPROPS[compoundPhaseInside].expansivity, 0);
  EXPECT_EQ(PHPROPS[compoundPhaseInside].bulkModulus, 0);
  EXPECT_NEAR(PHRES[liquid].composition[1], 0.8 / 2.4, 1e-15);
  EXPECT_EQ(PHRES[liquid].pH, notAvailable);
  EXPECT_TRUE(resultsAreFinite());

  LNACT[A2] = std::numeric_limits<double>::quiet_NaN();
  EQRESULT();
  EXPECT_FALSE(resultsAreFinite());
}

TEST(EquilibriumResults, PhAndEhAreThoseOfTheHydrogenElectrode) {
  startLibrary();
  load({.components = {"H", "O", "EA"},
        .masses = {1.008, 16.0, 0},
        .mixtures = {{"GAS", "IDMX", {{"H2", {2, 0, 0}}, {"O2", {0, 2, 0}}}, {}},
                     {"WATER", "IDWZ", {{"H2O", {2, 1, 0}}, {"H+", {1, 0, -1}}, {"OH-", {1, 1, 1}}}, {}}},
        .compounds = {}});
  const int water = 2, H2 = 1, H2O = 3, Hplus = 4;
  for (const Term term : {Term::constant, Term::T, Term::TlnT, Term::T2, Term::inverseT}) IA.add(term);
  for (const int J : constituents()) give(J, gasData);
  HCOMP = 1;
  HPLUS[water] = Hplus;
  H2GAS = H2;
  for (const int p : mixturePhases()) PHWST[p] = WorkingStatus::entered;
  constexpr double T = 298.15, P = 2;
  setConditions(T, P);
  static_cast<void>(STDGIBBS(0, 1, NSPEC));
  PHAMT[gasPhase] = 1, SPAMT[H2] = XFRAC[H2] = 1;
  PHAMT[water] = 1, SPAMT[H2O] = XFRAC[H2O] = 1;
  // E = (RT/F) ln(a(H+)/f(H2)^1/2) against the standard hydrogen electrode, f(H2) = x(H2) P/bar.
  constexpr double F = 96485.309;  // C/mol
  struct Case {
    double lnH, lnH2;
    double pH, Eh;
  };
  const double lnH = -7 * std::log(10.0), lnH2 = -2;
  const Case cases[] = {
      {lnH, lnH2, 7, R * T / F * (lnH - 0.5 * (lnH2 + std::log(P)))},
      {lnH, logFloor, 7, notAvailable},  // no hydrogen in the gas: the pH alone
      {logFloor, lnH2, notAvailable, notAvailable},
  };
  for (const auto& [lnAH, lnXH2, pH, Eh] : cases) {
    SCOPED_TRACE(lnAH);
    LNACT = {};
    LNACT[Hplus] = lnAH;
    LNACT[H2] = lnXH2;
    EQRESULT();
    EXPECT_NEAR(PHRES[water].pH, pH, 1e-12 * pH);
    EXPECT_NEAR(PHRES[water].Eh, Eh, 1e-12 * std::abs(Eh));
    EXPECT_EQ(PHRES[gasPhase].pH, notAvailable);
  }
}

TEST(EquilibriumResults, PhasePropertiesAreThoseOfTheVolumeModel) {
  setUpState();
  // V(T, P) = V0 e^(a1 (T - 298.15)) compressed by Birch-Murnaghan with K0 and K' = 4 for AB2(s) and
  // both constituents of the liquid: each has alpha = a1, V/V(T, 0) = 1 - x + (K' + 1) x^2/2 and
  // K = K0 + K' P to second order in x = P/K0, and so has their ideal mixture.
  // Each V is a difference of G over P +- P/2, and K a difference of two of them: below 20 bar the
  // unequal steps bias K by (K' + 1)/(6 K0) of itself, 8e-5 here (and rounding leaves ~1e-4 of it for
  // a stiff K0 of 1e6 bar), which the tolerances of K and of the Grueneisen parameter allow.
  constexpr double a1 = 3e-5, K0 = 1e4, Kp = 4;  // 1/K, bar
  struct Volume {
    int constituent;
    double V0;  ///< cm3/mol
  };
  for (const auto [J, V0] : {Volume{AB2, 25}, Volume{A2B, 20}, Volume{BC, 30}}) {
    SPECDAT[J].type = TypeCode{3};  // an extended volume
    VOL0[J] = V0;
    VOLX[J] = {};
    VOLX[J][1] = a1;
    VOLX[J][5] = 1e6 / K0;  // 1e-6/bar
    VOLX[J][9] = Kp;
  }
  EQRESULT();
  const double x = P / K0;
  const double compressed = std::exp(a1 * (T - 298.15)) * (1 - x + (Kp + 1) * x * x / 2);
  const double K = K0 + Kp * P;
  struct Case {
    int phase;
    double V;     ///< cm3/mol
    double mass;  ///< g/mol
    double Cp;    ///< J/(mol K)
  };
  const Case cases[] = {
      {phaseOfCompound(AB2), 25 * compressed, 50, compoundData.Cp(T)},
      {liquid, (xA2B * 20 + (1 - xA2B) * 30) * compressed, xA2B * 40 + (1 - xA2B) * 50,
       xA2B * aData.Cp(T) + (1 - xA2B) * bData.Cp(T)},
  };
  for (const auto& [phase, V, mass, Cp] : cases) {
    SCOPED_TRACE(phase);
    const PhaseProperties& props = PHPROPS[phase];
    EXPECT_NEAR(props.density, mass / V, 1e-7 * mass / V);  // g/cm3 = kg/dm3
    EXPECT_NEAR(props.expansivity, a1, 1e-5 * a1);
    EXPECT_NEAR(props.bulkModulus, K, 2e-4 * K);
    const double a = a1 * V * K / 10;  // alpha V K, J/(mol K): 1 cm3 bar = 0.1 J
    const double Cv = Cp - T * a * a1;
    EXPECT_NEAR(props.Cv, Cv, 1e-6 * Cp);
    EXPECT_NEAR(props.grueneisen, a / Cv, 2e-4 * a / Cv);
  }
  // The gas has a density, but no elastic properties.
  EXPECT_LT(PHPROPS[gas].density, notAvailable);
  EXPECT_EQ(PHPROPS[gas].expansivity, 0);
  EXPECT_EQ(PHPROPS[gas].bulkModulus, 0);
}

}  // namespace
}  // namespace phasica::test

namespace phasica::test {
namespace {

// ---- Model units to reported units

TEST(ModelAuxiliaries, APerSitePhaseReportsPerFormulaUnitAndKeepsNMu) {
  startLibrary();
  load({.components = {"A", "B", "Va"},
        .masses = {10, 20, 0},
        .mixtures = {{"GAS", "IDMX", {}, {}},
                     {"FCC",
                      "SUBL",
                      {{"A:Va", {1, 0, 0}, ' ', {1, 1}}, {"B:Va", {0, 1, 0}, ' ', {2, 1}}},
                      {{"A", "B"}, {"Va"}}}},
        .compounds = {}});
  const int p = 2;
  const int a = PHRANGE[p].first, b = a + 1;
  ASSERT_EQ(SLKIND[p], SublatticeKind::perSite);
  struct Case {
    double sitesPerFormula;
  };
  for (const auto [sites] : {Case{1}, Case{2}, Case{4}}) {
    SCOPED_TRACE(sites);
    SITEFAC[p] = 1 / sites;
    PHAMT[p] = 3;  // mol of sites
    SPAMT[a] = 1, SPAMT[b] = 2;
    XFRAC[a] = 1.0 / 3, XFRAC[b] = 2.0 / 3;
    LNACT[a] = -0.25, LNACT[b] = logFloor;
    PHSSUM[p] = 0.9;
    PROPVEC[a] = {1, 2, 3, 4, 5};
    PROPVEC[b] = {6, 7, 8, 9, 10};
    const double nMuBefore = SPAMT[a] * PROPVEC[a].G + SPAMT[b] * PROPVEC[b].G;

    MODELAUX(p, AuxiliaryUse::results);
    EXPECT_DOUBLE_EQ(SPAMT[a], 1 / sites);
    EXPECT_DOUBLE_EQ(PHAMT[p], 3 / sites);
    EXPECT_DOUBLE_EQ(LNACT[a], -0.25 * sites);
    EXPECT_EQ(LNACT[b], logFloor);
    EXPECT_DOUBLE_EQ(PHSSUM[p], std::pow(0.9, sites));
    EXPECT_DOUBLE_EQ(XFRAC[a], 1.0 / 3);  // both on the same sites: the fractions stay
    EXPECT_DOUBLE_EQ(SPAMT[a] * PROPVEC[a].G + SPAMT[b] * PROPVEC[b].G, nMuBefore);
    EXPECT_DOUBLE_EQ(PHMOLAR[p].H, XFRAC[a] * PROPVEC[a].H + XFRAC[b] * PROPVEC[b].H);
  }
}

}  // namespace
}  // namespace phasica::test

namespace phasica::test {
namespace {

TEST(ModelAuxiliaries, SubsSpeciesTakeTheirActivitiesFromTheGibbsEnergiesOfTheEndMembers) {
  loadSystem("tests/data/files/na-k-cl-subs.dat");
  const int p = phaseNamed("ROCKSALT");
  const PhaseRange range = PHRANGE[p];
  // The end-members Na:Cl, Na:Va, K:Cl, K:Va, Va:Cl, Va:Va, the first sublattice varying slowest; the
  // species Na, K, Va of the first sublattice and Cl, Va of the second in the positions in use.
  ASSERT_EQ(range.last - range.first, 5);
  ASSERT_EQ(range.lastInUse - range.first, 4);
  const int o = range.first - 1;
  const int Na = o + 1, K = o + 2, Va1 = o + 3, Cl = o + 4, Va2 = o + 5, VaVa = o + 6;
  // The file's sites 1 : 1, a mole of sites: Na:Cl is Na0.5Cl0.5.
  ASSERT_EQ(STOICH0[o + 1], (Formula{0.5, 0, 0.5}));
  constexpr double T = 900;
  setConditions(T, 1);

  // Per component Na, K, Cl: the values whose sums over a formula give each property of an end-member;
  // those of G over RT are the potentials of the components.
  using PerElement = std::array<double, 3>;
  const std::array<PerElement, 5> perElement{
      {{0.1, 0.2, 0.3}, {-40, -45, -20}, {0.01, 0.02, 0.03}, {-30, -35, -25}, {1e-6, 2e-6, 3e-6}}};
  const auto ofFormula = [](const PerElement& values, const Formula& a) {
    return values[0] * a[1] + values[1] * a[2] + values[2] * a[3];
  };
  // Site fractions (0.6, 0.4, 0) and (0.85, 0.15), each species amount y/2 per mole of sites; no
  // vacancy on the first sublattice, whose end-members are excluded.
  const double y1[] = {0.6, 0.4, 0}, y2[] = {0.85, 0.15};
  for (int n = 0; n < 6; ++n) {
    const int J = range.first + n;
    XFRAC[J] = y1[n / 2] * y2[n % 2];
    SPWST[J] = n / 2 == 2 ? WorkingStatus::excluded : WorkingStatus::entered;
    LNACT[J] = -1;
    for (const Property k : allProperties) {
      PROPVEC[J][k] = ofFormula(perElement[static_cast<int>(k)], STOICH0[J]);
    }
  }
  PHAMT[p] = 2;
  STOICH = STOICH0;

  MODELAUX(p, AuxiliaryUse::results);
  // G = a + b T + c T ln T of the species records, J/mol.
  const auto G = [](double a, double b, double c) { return a + b * T + c * T * std::log(T); };
  const double RT = R * T;
  struct Species {
    int slot;
    Formula formula;
    double fraction;
    double lnActivity;
  };
  const Species species[] = {
      {Na, {1, 0, 0}, 0.3, -30 - G(-213088.2875, 133.049317068, -25.25) / RT},
      {K, {0, 1, 0}, 0.2, -35 - G(-238886.8075, 127.987394441, -26.05) / RT},
      {Va1, {0, 0, 0}, 0, logFloor},
      {Cl, {0, 0, 1}, 0.425, -25 - G(-213088.2875, 133.049317068, -25.25) / RT},
      {Va2, {0, 0, 0}, 0.075, -100000.0 / RT},
  };
  for (const auto& [J, formula, fraction, lnActivity] : species) {
    SCOPED_TRACE(J - o);
    EXPECT_NEAR(LNACT[J], lnActivity, 1e-12 * std::abs(lnActivity));
    EXPECT_NEAR(XFRAC[J], fraction, 1e-15);
    EXPECT_NEAR(SPAMT[J], 2 * fraction, 1e-15);
    EXPECT_EQ(SPWST[J], J == Va1 ? WorkingStatus::excluded : WorkingStatus::entered);
    for (const Property k : allProperties) {
      const double expected = ofFormula(perElement[static_cast<int>(k)], formula);
      EXPECT_NEAR(PROPVEC[J][k], expected, 1e-12 * std::max(1.0, std::abs(expected)));
    }
  }
  EXPECT_EQ(XFRAC[VaVa], 0);
  EXPECT_EQ(SPAMT[VaVa], 0);
  EXPECT_NEAR(PHMOLAR[p].G, 0.3 * -30 + 0.2 * -35 + 0.425 * -25, 1e-12);
}

}  // namespace
}  // namespace phasica::test

namespace phasica::test {
namespace {

// ---- Through the exported routines: what the caller reads after a calculation

const double noTargetValues[2] = {0, 0};

/// The potentials of the system components, J/mol, as TQGETR gives them.
std::array<double, 3> componentPotentials() {
  std::array<double, 3> mu{};
  for (const int32_t c : {1, 2, 3}) EXPECT_EQ(call(QXTQGETR, "MU", int32_t{0}, c, &mu[c - 1]), 0) << c;
  return mu;
}

TEST(EquilibriumResults, InStreamModeArePotentialsOfTheEquilibriumNotOfTheStreamsState) {
  // 2 H2 + O2, brought in at 500 K, or given as incoming amounts: the same equilibrium at 1000 K.
  static constexpr int32_t H2 = 17, O2 = 19;
  const auto calculate = [](bool fromStream) {
    loadSystem("data/c-h-o.dat");
    require(QXTQCIO, "ERROR", 0);
    int32_t numcon = 0;
    if (fromStream) {
      const double state[2] = {500, 1};
      require(QXTQSTTP, "feed", state);
      require(QXTQSTCA, "feed", int32_t{1}, H2, 2.0);
      require(QXTQSTCA, "feed", int32_t{1}, O2, 1.0);
    } else {
      require(QXTQSETC, "IA", int32_t{1}, H2, 2.0, &numcon);
      require(QXTQSETC, "IA", int32_t{1}, O2, 1.0, &numcon);
    }
    require(QXTQSTEC, "T", int32_t{0}, 1000.0);
    require(QXTQSTEC, "P", int32_t{0}, 1.0);
    EXPECT_EQ(call(QXTQCE, " ", int32_t{0}, int32_t{0}, noTargetValues), 0);
    return componentPotentials();
  };
  const auto amounts = calculate(false);
  const auto stream = calculate(true);
  for (const int c : {2, 3}) {  // H and O; C, of which there is none, is undetermined
    EXPECT_NEAR(stream[c - 1], amounts[c - 1], 1e-9 * std::abs(amounts[c - 1])) << c;
  }
}

/// An amount brought in: of a constituent, or of a system component when the phase is 0, mol.
struct Incoming {
  int32_t phase, constituent;
  double amount;
};

TEST(EquilibriumResults, AnIonicLiquidsVacancyEndMembersAreBackInTheUnitsOfTheFile) {
  // Liquids (C)_P (A, Va, N)_Q with vacancies, whose end-members C:Va the engine counts per Q formula
  // units of the file, Q the mean cation charge: 2 in CaO-SiO2 with some Ca; in Fe-Ni-S it varies with
  // the Fe+2 : Fe+3 : Ni+2 ratio, and so with every shifted state of the property evaluations.
  struct Case {
    std::string_view file;
    double T;
    std::vector<Incoming> amounts;
  };
  const Case cases[] = {
      {"tests/data/files/ca-si-o-subi.dat", 2500, {{2, 1, 1.0}, {3, 1, 0.3}, {1, 3, 0.2}}},  // CaO, SiO2, Ca
      {"tests/data/files/fe-ni-s-ionic.dat", 1800, {{1, 1, 0.3}, {1, 9, 0.3}, {1, 17, 0.2}, {1, 3, 0.2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    loadSystem(c.file);
    require(QXTQCIO, "ERROR", 0);
    int32_t numcon = 0;
    for (const auto& [phase, constituent, amount] : c.amounts) {
      require(QXTQSETC, "IA", phase, constituent, amount, &numcon);
    }
    require(QXTQSETC, "T", int32_t{0}, int32_t{0}, c.T, &numcon);
    ASSERT_EQ(call(QXTQCE, " ", int32_t{0}, int32_t{0}, noTargetValues), 0);
    for (const int p : mixturePhases()) {
      EXPECT_EQ(PHWORK[p].stoichiometry, 1) << p;
      EXPECT_EQ(PHWORK[p].energy, 1) << p;
    }

    const auto mu = componentPotentials();
    const double RT = R * c.T;
    const auto lnActivity = LNACT;
    const auto equilibriumGRT = GRT;
    static_cast<void>(STDGIBBS(0, 1, NSPEC));  // the standard states of the file's formula units
    int present = 0;
    for (const int J : constituents()) {
      if (!isVacancyMember(J)) continue;
      SCOPED_TRACE(J);
      EXPECT_NEAR(equilibriumGRT[J], GRT[J], 1e-12 * std::abs(GRT[J]));
      if (!(SPAMT[J] > 0)) continue;
      // sum_c a_c mu_c = G + RT ln a of the end-member in the file's formula
      ++present;
      const double sum = mu[0] * STOICHD[J][1] + mu[1] * STOICHD[J][2] + mu[2] * STOICHD[J][3];
      EXPECT_NEAR(sum, RT * (GRT[J] + lnActivity[J]), 1e-6 * std::abs(sum));
    }
    EXPECT_GT(present, 0);
  }
}

// What the phases hold of each system component, by the amounts of TQGETR and the formulas of TQSTPC,
// is what came in, also where a vacancy end-member's working formula follows the mean cation charge of
// its liquid, and where that liquid's fraction bounds act: with potentials that were not those of an
// energy of its site fractions, every pass stepped off the compositions that the site fractions allow,
// the model put the amounts back on them, and the bounded liquid of Fe-S ended with sulphur 1.7e-6 off
// what came in (1500 K, Fe 0.7, Ni 0.1, S 0.2 failed with 701). A liquid of Ca+2:Va and SiO2 alone was
// reported with half the Ca that came in: the statuses, decided again on rows that an evaluation had
// scaled by the charge Q = 2, set its scale back to 1 but not the rows, which the next evaluation scaled
// once more.
TEST(EquilibriumResults, AnIonicLiquidHoldsWhatCameIn) {
  struct Case {
    std::string_view file;
    double T;  ///< K
    std::vector<Incoming> amounts;
  };
  constexpr std::string_view feNiS = "tests/data/files/fe-ni-s-ionic.dat";
  constexpr std::string_view caSiO = "tests/data/files/ca-si-o-subi.dat";
  // Fe+2:S-2, Fe+3:Va, Ni+2:FeS and Fe+2:Va: Fe 1.5 and S 1 mol
  const std::vector<Incoming> feS = {{1, 1, 0.3}, {1, 9, 0.3}, {1, 17, 0.2}, {1, 3, 0.2}};
  const auto components = [](double a, double b, double c) {
    return std::vector<Incoming>{{0, 1, a}, {0, 2, b}, {0, 3, c}};
  };
  const Case cases[] = {
      {feNiS, 1800, feS},
      {feNiS, 2100, components(1.5, 0, 1)},
      {feNiS, 1500, components(0.7, 0.1, 0.2)},  // the bounded liquid beside the others
      {feNiS, 1500, components(0.5, 0.3, 0.4)},
      {feNiS, 1800, components(0.3, 0.1, 0.6)},
      {feNiS, 2100, components(0.7, 0.1, 0.2)},
      {caSiO, 2000, components(1.2, 0.5, 2)},
      {caSiO, 2500, components(1, 0.2, 1.4)},
      {caSiO, 2100, components(0.1, 0.3, 0.6)},  // Ca+2:Va and SiO2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " at " << c.T << " K");
    loadSystem(c.file);
    require(QXTQCIO, "ERROR", 0);
    int32_t numcon = 0;
    require(QXTQSETC, "T", int32_t{0}, int32_t{0}, c.T, &numcon);
    std::array<double, 3> incoming{};
    for (const auto& [phase, constituent, amount] : c.amounts) {
      require(QXTQSETC, "IA", phase, constituent, amount, &numcon);
      std::array<double, 3> formula{};
      double mass = 0;
      if (phase == 0) {
        formula[constituent - 1] = 1;
      } else {
        require(QXTQSTPC, phase, constituent, formula.data(), &mass);
      }
      for (const std::size_t k : {0U, 1U, 2U}) incoming[k] += amount * formula[k];
    }
    ASSERT_EQ(call(QXTQCE, " ", int32_t{0}, int32_t{0}, noTargetValues), 0);

    std::array<double, 3> held{};
    int32_t phases = 0;
    require(QXTQNOP, &phases);
    for (int32_t phase = 1; phase <= phases; ++phase) {
      double phaseAmount = 0;
      require(QXTQGETR, "A", phase, int32_t{0}, &phaseAmount);
      if (!(phaseAmount > 0)) continue;
      int32_t count = 0;
      require(QXTQNOPC, phase, &count);
      for (int32_t j = 1; j <= std::max(count, 1); ++j) {
        double amount = phaseAmount;
        if (count > 0) require(QXTQGETR, "A", phase, j, &amount);
        std::array<double, 3> formula{};
        double mass = 0;
        require(QXTQSTPC, phase, j, formula.data(), &mass);
        for (const std::size_t k : {0U, 1U, 2U}) held[k] += amount * formula[k];
      }
    }
    const double total = incoming[0] + incoming[1] + incoming[2];
    for (const std::size_t k : {0U, 1U, 2U}) {
      EXPECT_NEAR(held[k], incoming[k], 1e-6 * (incoming[k] > 0 ? incoming[k] : total))
          << "component " << k + 1;
    }
  }
}

}  // namespace
}  // namespace phasica::test
