// The properties that the property driver derives, against their closed forms: a Gibbs-energy
// polynomial, the ideal gas, the magnetic term; the tie line of an ideal two-phase set and the
// speciation of a dimerising gas, which shift with T and P at a fixed bulk composition; and an ordered
// phase at its disordered state against its disordered partner. Also the step limiter.
#include "models/property_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "base/step_control.h"
#include "base/step_limit.h"
#include "data/derived_data.h"
#include "models/magnetic.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"
#include "support/polynomial.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

// The phases and constituents of the system below.
constexpr int liquid = 2;
constexpr int solid = 3;
constexpr int ferro = 4;
constexpr int gasA = 1;
constexpr int liquidA = 2;
constexpr int liquidB = 3;
constexpr int solidA = 4;
constexpr int solidB = 5;
constexpr int ferroFe = 6;
constexpr int ferroMarked = 7;
constexpr int compound = 8;
constexpr int compoundWithVolume = 9;
constexpr int compoundFe = 10;

/// Components A, B and C, of which nothing holds C; with `unusedFirst` C is the first component.
/// An ideal gas, an ideal liquid and solid of A and B, a magnetic mixture of an unmarked and a marked
/// constituent, and three compounds.
SmallSystem abSystem(bool unusedFirst) {
  const auto formula = [unusedFirst](double a, double b) {
    return unusedFirst ? std::array<double, 3>{0, a, b} : std::array<double, 3>{a, b, 0};
  };
  return {.components = unusedFirst ? std::array<std::string_view, 3>{"C", "A", "B"}
                                    : std::array<std::string_view, 3>{"A", "B", "C"},
          .masses = {10, 20, 30},
          .mixtures = {{"GAS", "IDMX", {{"A(g)", formula(1, 0)}}, {}},
                       {"LIQUID", "IDMX", {{"A", formula(1, 0)}, {"B", formula(0, 1)}}, {}},
                       {"SOLID", "IDMX", {{"A", formula(1, 0)}, {"B", formula(0, 1)}}, {}},
                       {"FERRO", "IDMXM", {{"Fe", formula(1, 0)}, {"Fe2", formula(1, 0), '+'}}, {}}},
          .compounds = {{"P(s)", formula(1, 0)}, {"V(s)", formula(1, 0)}, {"Fe(s)", formula(1, 0)}}};
}

/// Gives a constituent the polynomial, in one interval, with the type code's other data.
void give(int J, const Polynomial& p, int typeCode = 1) {
  INTERVALS.add(Interval{.TINTERV = 6000, .GCOEF = {p.a, p.b, p.c, p.d, p.e, 0}, .GTERMS = {}});
  SPECDAT[J] = {.intervals = {INTERVALS.size(), INTERVALS.size()}, .type = TypeCode{typeCode}};
}

void loadAb(bool unusedFirst = false) {
  startLibrary();
  load(abSystem(unusedFirst));
  for (const Term term : {Term::constant, Term::T, Term::TlnT, Term::T2, Term::inverseT}) IA.add(term);
  for (const int J : constituents()) give(J, {});
  for (const int p : mixturePhases()) PHWST[p] = WorkingStatus::entered;
  STOICH = STOICH0;
  ASMWORK = {};
  NPI = NPOTC = NROW = 0;
  PROPVEC = {};
}

/// H and S to `relative`, which the differences of 0.1 and 0.2 K (exact to the second order in the
/// step) meet by far for a polynomial.
void expectProperties(const Properties& actual, const Properties& expected, double relative = 1e-7) {
  EXPECT_NEAR(actual.G, expected.G, 1e-12 * std::abs(expected.G));
  EXPECT_NEAR(actual.H, expected.H, relative * std::abs(expected.H));
  EXPECT_NEAR(actual.S, expected.S, relative * std::abs(expected.S));
  EXPECT_NEAR(actual.Cp, expected.Cp, 1e-6 * std::abs(expected.Cp));
}

TEST(PropertyDriver, ThePropertiesOfAPolynomialAreItsDerivatives) {
  struct Case {
    Polynomial p;
    double T;
  };
  const Polynomial oxide{-618871.082667, 296.192287333, -47.26, -0.00284, 436500.0};
  const Polynomial metal{-8367.34, 143.675547, -26.1849782, 0.0004858, 78950.0};
  for (const auto& [p, T] : {Case{oxide, 298.15}, Case{oxide, 1000}, Case{oxide, 2500}, Case{metal, 600}}) {
    SCOPED_TRACE(T);
    loadAb();
    give(compound, p);
    setConditions(T, 1);
    ASSERT_TRUE(PROPDRV(PropertyMode::all, compound, compound, PhaseEvaluation::standardStates));
    expectProperties(PROPVEC[compound], p.overRT(T));
    EXPECT_EQ(PROPVEC[compound].V, 0);
    EXPECT_EQ(CECTRL.T, T);
    EXPECT_EQ(CECTRL.RT, R * T);
  }
}

TEST(PropertyDriver, AnEnthalpyBelowTheCutIs0AndTheEntropyFollowsFromG) {
  constexpr double T0 = 1000;
  const Polynomial p{5e-7 * R * T0, 40, 0, 0, 0};  // H/RT = 5e-7
  loadAb();
  give(compound, p);
  setConditions(T0, 1);
  ASSERT_TRUE(PROPDRV(PropertyMode::all, compound, compound, PhaseEvaluation::standardStates));
  EXPECT_EQ(PROPVEC[compound].H, 0);
  EXPECT_EQ(PROPVEC[compound].Cp, 0);
  EXPECT_DOUBLE_EQ(PROPVEC[compound].S, -p.G(T0) / (R * T0) / T0);
}

TEST(PropertyDriver, TheVolumeIsTheSlopeOfGByPressure) {
  // An ideal gas, G/RT = G°/RT + ln P: V/RT = 0.01/P dm3/J, which a step of P/2 would miss by 10 %.
  // A constant volume V0, G = G° + 0.1 V0 (P - 1): V/RT = 0.001 V0/RT.
  constexpr double V0 = 11.248;  // cm3/mol
  const Polynomial p{-8367.34, 143.675547, -26.1849782, 0.0004858, 78950.0};
  for (const double P : {0.5, 1.0, 5.0, 50.0, 2000.0}) {
    SCOPED_TRACE(P);
    loadAb();
    give(gasA, p);
    give(compoundWithVolume, p, 2);
    VOL0[compoundWithVolume] = V0;
    constexpr double T = 900;
    setConditions(T, P);
    for (const auto mode : {PropertyMode::all, PropertyMode::volumeOnly}) {
      ASSERT_TRUE(PROPDRV(mode, gasA, gasA, PhaseEvaluation::standardStates));
      EXPECT_NEAR(PROPVEC[gasA].V, 0.01 / P, 1e-6 * 0.01 / P);
      ASSERT_TRUE(PROPDRV(mode, compoundWithVolume, compoundWithVolume, PhaseEvaluation::standardStates));
      EXPECT_NEAR(PROPVEC[compoundWithVolume].V, 0.001 * V0 / (R * T), 1e-9 * 0.001 * V0 / (R * T));
    }
    EXPECT_EQ(CECTRL.P, P);
  }
}

TEST(PropertyDriver, TheVolumeOnlyModeAndTheModeWithoutVolumeLeaveTheOtherPropertiesAlone) {
  const Properties before{.Cp = 1, .H = 2, .S = 3, .G = 4, .V = 5};
  loadAb();
  give(gasA, {-8367.34, 143.675547, -26.1849782, 0.0004858, 78950.0});
  setConditions(900, 1);
  PROPVEC[gasA] = before;
  ASSERT_TRUE(PROPDRV(PropertyMode::volumeOnly, gasA, gasA, PhaseEvaluation::standardStates));
  EXPECT_EQ(PROPVEC[gasA].Cp, before.Cp);
  EXPECT_EQ(PROPVEC[gasA].H, before.H);
  EXPECT_EQ(PROPVEC[gasA].S, before.S);
  EXPECT_EQ(PROPVEC[gasA].G, before.G);
  EXPECT_NE(PROPVEC[gasA].V, before.V);
  PROPVEC[gasA] = before;
  ASSERT_TRUE(PROPDRV(PropertyMode::withoutVolume, gasA, gasA, PhaseEvaluation::standardStates));
  EXPECT_NE(PROPVEC[gasA].H, before.H);
  EXPECT_EQ(PROPVEC[gasA].V, before.V);
}

TEST(PropertyDriver, ThePressureStepIsHalfThePressureThen10BarThenOnePercent) {
  struct Case {
    double P;
    double dP;
  };
  for (const auto& [P, dP] :
       {Case{19.9, 9.95}, Case{20, 10}, Case{999, 10}, Case{1000, 10}, Case{2000, 20}, Case{1, 0.5}}) {
    EXPECT_DOUBLE_EQ(PSTEP(P), dP) << P;
  }
}

TEST(PropertyDriver, AMagneticTermCountsOnceForEveryKindOfConstituent) {
  // The same data three times: an unmarked constituent of a magnetic mixture, whose standard state
  // holds no magnetic term and which gets it added; a marked one and a compound, whose standard states
  // hold it, differentiated with the rest.
  const Polynomial p{-8367.34, 143.675547, -26.1849782, 0.0004858, 78950.0};
  for (const double T : {800.0, 1400.0}) {
    SCOPED_TRACE(T);
    loadAb();
    for (const int J : {ferroFe, ferroMarked, compoundFe}) {
      give(J, p, TypeCode{1}.withMagneticData().ITYPE);
      SPMAG[J] = {.Tc = 1043, .beta = 2.22};
      MAGSTRF[J] = 0.4;
      MAGCONST(J);
      MAGAFM[J] = -1;
    }
    setConditions(T, 1);
    for (const int J : {ferroFe, ferroMarked, compoundFe}) {
      SCOPED_TRACE(J);
      ASSERT_TRUE(PROPDRV(PropertyMode::all, J, J, PhaseEvaluation::standardStates));
      Properties expected = p.overRT(T);
      expected += MAGNET(J == compoundFe ? phaseOf(J) : ferro, J);
      expectProperties(PROPVEC[J], expected);
    }
  }
}

TEST(PropertyDriver, AnAssemblageWithoutMixturesIsLeftAlone) {
  loadAb();
  ASMWORK.ASMSPL.add(compound);
  ASMWORK.ASMRANK = 1;
  const Properties before{.Cp = 1, .H = 2, .S = 3, .G = 4, .V = 5};
  PROPVEC.fill(before);
  setConditions(900, 1);
  ASSERT_TRUE(PROPDRV(PropertyMode::assemblage, 1, NSPEC, PhaseEvaluation::internalEquilibrium));
  for (const int J : constituents()) {
    for (const Property k : allProperties) EXPECT_EQ(PROPVEC[J][k], before[k]) << J;
  }
}

// ---- An ideal lens: liquid and solid of A and B

const Polynomial solidOfA{-8000, 150, -25, 0, 0};
const Polynomial solidOfB{-5000, 140, -24, 0, 0};
const Polynomial liquidOfA{-8000 + 12000, 150 - 12, -25, 0, 0};              // melts at 1000 K
const Polynomial liquidOfB{-5000 + 16000, 140 - 16000.0 / 1400, -24, 0, 0};  // at 1400 K

/// The liquid side of the tie line at T, from x_S = k x_L, k = exp((G_L - G_S)/RT), for A and B.
double liquidA_x(double T) {
  const double kA = std::exp((liquidOfA.G(T) - solidOfA.G(T)) / (R * T));
  const double kB = std::exp((liquidOfB.G(T) - solidOfB.G(T)) / (R * T));
  return (1 - kB) / (kA - kB);
}
double solidA_x(double T) { return std::exp((liquidOfA.G(T) - solidOfA.G(T)) / (R * T)) * liquidA_x(T); }
/// mu/RT of A and B on the tie line.
double potentialOfA(double T) { return liquidOfA.G(T) / (R * T) + std::log(liquidA_x(T)); }
double potentialOfB(double T) { return liquidOfB.G(T) / (R * T) + std::log(1 - liquidA_x(T)); }

/// Cp/RT, H/RT and G/RT from g = G/RT(T), by the slopes of five-point differences:
/// H/RT = -T g', Cp/RT = -2 g' - T g''.
Properties fromPotential(const std::function<double(double)>& g, double T) {
  const double h1 = 0.1;
  const double g1 = (-g(T + 2 * h1) + 8 * g(T + h1) - 8 * g(T - h1) + g(T - 2 * h1)) / (12 * h1);
  const double h2 = 0.5;
  const double g2 =
      (-g(T + 2 * h2) + 16 * g(T + h2) - 30 * g(T) + 16 * g(T - h2) - g(T - 2 * h2)) / (12 * h2 * h2);
  const double H = -T * g1;
  return {.Cp = -2 * g1 - T * g2, .H = H, .S = (H - g(T)) / T, .G = g(T), .V = 0};
}

/// The two phases at their tie line at T0, one mole of bulk x_B = 0.5, as the assemblage.
void setLens(double T0) {
  give(liquidA, liquidOfA);
  give(liquidB, liquidOfB);
  give(solidA, solidOfA);
  give(solidB, solidOfB);
  const double xL = liquidA_x(T0);
  const double xS = solidA_x(T0);
  const double liquidAmount = (0.5 - (1 - xS)) / ((1 - xL) - (1 - xS));
  XFRAC[liquidA] = xL;
  XFRAC[liquidB] = 1 - xL;
  XFRAC[solidA] = xS;
  XFRAC[solidB] = 1 - xS;
  PHAMT[liquid] = liquidAmount;
  PHAMT[solid] = 1 - liquidAmount;
  for (const int J : {liquidA, liquidB}) SPAMT[J] = XFRAC[J] * PHAMT[liquid];
  for (const int J : {solidA, solidB}) SPAMT[J] = XFRAC[J] * PHAMT[solid];
  ASMWORK.ASMPHL.add(liquid);
  ASMWORK.ASMPHL.add(solid);
  ASMWORK.ASMRANK = NROW = 2;
  NPI = 4;
}

TEST(PropertyDriver, AtTheInternalEquilibriumOfASetThePropertiesIncludeItsShift) {
  constexpr double T0 = 1200;
  const Properties A = fromPotential(potentialOfA, T0);
  const Properties B = fromPotential(potentialOfB, T0);
  for (const bool unusedFirst : {false, true}) {
    SCOPED_TRACE(unusedFirst ? "the unused component first" : "the unused component last");
    loadAb(unusedFirst);
    setConditions(T0, 1);
    setLens(T0);
    const auto amounts = SPAMT;
    const auto fractions = XFRAC;
    const auto phaseAmounts = PHAMT;
    const auto stoichiometry = STOICH;
    const Assemblage assemblage = ASMWORK;
    ASSERT_TRUE(PROPDRV(PropertyMode::assemblage, 1, NSPEC, PhaseEvaluation::internalEquilibrium));
    // Along the tie line the potential of a component is that of both its constituents. Its third
    // derivative by T is larger than a polynomial's: the differences hold H to about 1e-7 here.
    constexpr double tieLine = 1e-6;
    for (const int J : {liquidA, solidA}) {
      SCOPED_TRACE(J);
      expectProperties(PROPVEC[J], A, tieLine);
    }
    for (const int J : {liquidB, solidB}) {
      SCOPED_TRACE(J);
      expectProperties(PROPVEC[J], B, tieLine);
    }
    EXPECT_EQ(SPAMT, amounts);
    EXPECT_EQ(XFRAC, fractions);
    EXPECT_EQ(PHAMT, phaseAmounts);
    EXPECT_EQ(STOICH, stoichiometry);
    EXPECT_EQ(ASMWORK.ASMPHL.size(), assemblage.ASMPHL.size());
    EXPECT_EQ(ASMWORK.ASMRANK, 2);
    EXPECT_EQ(NPI, 4);
    EXPECT_EQ(NROW, 2);
    EXPECT_EQ(NPOTC, 0);
    // At the fixed composition of the liquid alone, H of A is that of pure liquid A: the shift is large.
    ASSERT_TRUE(PROPDRV(PropertyMode::all, liquidA, liquidB, PhaseEvaluation::withIdeal));
    EXPECT_NEAR(PROPVEC[liquidA].H, liquidOfA.H(T0) / (R * T0), 1e-7);
    EXPECT_GT(std::abs(PROPVEC[liquidA].H - A.H), 1);
  }
}

// ---- A gas of A and A2 at the equilibrium 2 A = A2, K = exp((2 G_A - G_A2)/RT) = x_A2/(x_A^2 P)

const Polynomial monomer{0, -30, -20, 0, 0};
const Polynomial dimer{-200000, 2 * -30 + 130, 2 * -20, 0, 0};  // dH = -200 kJ, dS = -130 J/K

double monomerFraction(double T, double P) {
  const double KP = std::exp((2 * monomer.G(T) - dimer.G(T)) / (R * T)) * P;
  return (std::sqrt(1 + 4 * KP) - 1) / (2 * KP);
}
/// mu/RT of A in the gas at its internal equilibrium.
double potentialOfTheMonomer(double T, double P) {
  return monomer.G(T) / (R * T) + std::log(monomerFraction(T, P) * P);
}

TEST(PropertyDriver, APhaseAloneAtItsInternalEquilibriumShiftsItsSpeciation) {
  constexpr double T0 = 1500;
  constexpr double P0 = 2;
  startLibrary();
  load({.components = {"A", "B", "C"},
        .masses = {10, 20, 30},
        .mixtures = {{"GAS", "IDMX", {{"A(g)", {1, 0, 0}}, {"A2(g)", {2, 0, 0}}}, {}}},
        .compounds = {}});
  for (const Term term : {Term::constant, Term::T, Term::TlnT, Term::T2, Term::inverseT}) IA.add(term);
  give(1, monomer);
  give(2, dimer);
  STOICH = STOICH0;
  ASMWORK = {};
  const double x = monomerFraction(T0, P0);
  XFRAC[1] = x;
  XFRAC[2] = 1 - x;
  setConditions(T0, P0);
  ASSERT_TRUE(PROPDRV(PropertyMode::all, 1, 2, PhaseEvaluation::internalEquilibrium));
  const Properties expected = fromPotential([](double T) { return potentialOfTheMonomer(T, P0); }, T0);
  expectProperties(PROPVEC[1], expected, 1e-6);
  // V/RT = 0.01 d(mu/RT)/dP, dm3/J, by the five-point difference, against 0.01/P of a fixed composition.
  const double h = 1e-3 * P0;
  const auto g = [](double P) { return potentialOfTheMonomer(T0, P); };
  const double slope = (-g(P0 + 2 * h) + 8 * g(P0 + h) - 8 * g(P0 - h) + g(P0 - 2 * h)) / (12 * h);
  EXPECT_NEAR(PROPVEC[1].V, 0.01 * slope, 1e-6 * 0.01 * slope);
  EXPECT_GT(std::abs(PROPVEC[1].V - 0.01 / P0), 0.1 * 0.01 / P0);
  EXPECT_EQ(XFRAC[1], x);
  EXPECT_TRUE(ASMWORK.ASMPHL.empty());
}

/// The molar properties of a mixture from those of its constituents: sum over J of x_J P_J.
Properties ofThePhase(int p) {
  Properties sum{};
  for (const int J : PHRANGE[p].all()) sum += XFRAC[J] * PROPVEC[J];
  return sum;
}

TEST(PropertyDriver, AnOrderedPhaseAtItsDisorderedStateHasThePropertiesOfItsPartner) {
  // The ordered L12 phase is evaluated alone, at y' = y'' = x; its model evaluates the disordered
  // fcc partner at the same T and P, outside the set.
  loadSystem("tests/data/files/ni-al-ordering.dat");
  constexpr int disordered = 2;  // FCC_A1: Al:Va, Ni:Va
  constexpr int ordered = 3;     // FCC_L12: Al:Al:Va, Al:Ni:Va, Ni:Al:Va, Ni:Ni:Va
  ASSERT_EQ(SUBOPART[ordered], disordered);
  const double x[] = {0.3, 0.7};
  const int a = PHRANGE[disordered].first;
  const int o = PHRANGE[ordered].first;
  for (const int i : {0, 1}) {
    XFRAC[a + i] = x[i];
    for (const int j : {0, 1}) XFRAC[o + 2 * i + j] = x[i] * x[j];
  }
  setConditions(1000, 1);
  ASSERT_TRUE(PROPDRV(PropertyMode::all, a, a + 1, PhaseEvaluation::withIdeal));
  const Properties expected = ofThePhase(disordered);
  ASSERT_TRUE(PROPDRV(PropertyMode::all, o, o + 3, PhaseEvaluation::withIdeal));
  expectProperties(ofThePhase(ordered), expected);
}

TEST(StepLimit, TheFactorKeepsEveryStepWithinItsBoundsAndTheLargestCorrectionIsTracked) {
  // With R = 1 an amount may double (a correction of -1) or halve (+0.5 with OUT = 0.5).
  const StepControl bounds{1};
  StepLimit limit{.STPMAX = 1e-7};
  struct Call {
    int constituent;
    double correction;
    double previous;
    double factor;
    bool flag;
    int tracked;
    double largest;
    double itsPrevious;
  };
  const Call calls[] = {
      {3, 0.25, 0.1, 1, false, 3, 0.25, 0.1},   // within both bounds
      {4, -4, 0.2, 0.25, false, 4, -4, 0.2},    // an increase of 4 is cut to 1
      {5, 2, 0, 0.25, true, 4, -4, 0.2},        // a decrease beyond the amount; no history
      {6, 4, 0.3, 0.125, true, 6, 4, 0.3},      // the later of two of one size
      {7, 4, -0.3, 0.125, true, 6, 4, 0.3},     // the tracked value again, but of a changed sign
      {8, 0, 0.1, 0.125, true, 6, 4, 0.3},      // no correction: no bound
      {9, -1e-8, 0.1, 0.125, true, 6, 4, 0.3},  // small
  };
  for (const auto& [J, correction, previous, factor, flag, tracked, largest, itsPrevious] : calls) {
    SCOPED_TRACE(J);
    limit.STEPLIM(J, correction, previous, bounds);
    EXPECT_EQ(limit.STPFAC, factor);
    EXPECT_EQ(limit.STPFLAG, flag);
    EXPECT_EQ(limit.STPIDX, tracked);
    EXPECT_EQ(limit.STPMAX, largest);
    EXPECT_EQ(limit.STPMAXP, itsPrevious);
  }
}

}  // namespace
}  // namespace phasica::test
