// Each kind of calculation against the plain calculation it must equal or a closed form, through the
// exported routines: a given volume against the pressure that gave it and the ideal gas law; potentials
// and activities against the amounts they replace; streams against the same amounts set globally and
// the properties of what they bring in; every unit against its factor; dormant phases against the
// activity that the component potentials give, and eliminated ones against the system without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t all = -1;

/// Equilibria that converge to 1e-9 or better agree to this, relative.
constexpr double sameResult = 1e-7;

// c-h-o.dat: phase 1 GAS, whose constituents CH4 = 7, CO = 12, CO2 = 13, H2 = 17, O2 = 19 and H2O = 22,
// phase 2 C(graphite), phase 3 H2O(liq); components C, H, O.
constexpr int32_t gas = 1, graphite = 2, water = 3;
constexpr int32_t CH4 = 7, CO = 12, CO2 = 13, H2 = 17, O2 = 19, H2O = 22;

/// Sets T, P and the incoming amount of each component; the numbers by which TQREMC removes them.
std::vector<int32_t> setAmounts(double T, double P, const std::vector<double>& n) {
  EXPECT_EQ(setc("T", none, none, T), 0);
  EXPECT_EQ(setc("P", none, none, P), 0);
  std::vector<int32_t> numbers;
  for (int32_t c = 1; c <= static_cast<int32_t>(n.size()); ++c) {
    int32_t numcon = 0;
    EXPECT_EQ(call(QXTQSETC, "IA", none, c, n[c - 1], &numcon), 0);
    numbers.push_back(numcon);
  }
  return numbers;
}

int32_t calculate() {
  const double values[2] = {0, 0};
  return call(QXTQCE, " ", none, none, values);
}

double get(std::string_view option, int32_t phase = none, int32_t constituent = none) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
}

std::vector<double> getAll(std::string_view option, int32_t phase, int32_t constituent, int count) {
  std::vector<double> values(count);
  require(QXTQGETR, option, phase, constituent, values.data());
  return values;
}

int componentCount() {
  int32_t n = 0;
  require(QXTQNOSC, &n);
  return n;
}

std::string phaseName(int32_t phase) {
  std::string name(24, ' ');
  require(QXTQGNP, phase, &name);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

/// Its amount of each component per formula unit.
std::vector<double> formulaOf(int32_t phase, int32_t constituent) {
  std::vector<double> formula(3);
  double mass = 0;
  require(QXTQSTPC, phase, constituent, formula.data(), &mass);
  formula.resize(componentCount());
  return formula;
}

/// G/RT of a constituent on its own at the T and P of the last calculation.
double gibbsOverRT(int32_t phase, int32_t constituent) {
  double g = 0;
  require(QXTQGDPC, "G", phase, constituent, &g);
  return g;
}

/// What two calculations of one equilibrium must share.
struct Equilibrium {
  double T = 0, P = 0, G = 0;            ///< K, bar, J
  double N = 0;                          ///< mol in the phases
  std::map<std::string, double> phases;  ///< mol of each phase, by name
  std::vector<double> mu;                ///< J/mol of each component
};

Equilibrium readEquilibrium() {
  Equilibrium e;
  e.T = get("T");
  e.P = get("P");
  e.G = get("G");
  e.N = get("A");
  int32_t count = 0;
  require(QXTQNOP, &count);
  for (int32_t p = 1; p <= count; ++p) e.phases[phaseName(p)] = get("A", p);
  e.mu = getAll("MU", none, all, componentCount());
  return e;
}

void expectSameEquilibrium(const Equilibrium& got, const Equilibrium& want) {
  EXPECT_NEAR(got.P, want.P, sameResult * want.P);
  EXPECT_NEAR(got.G, want.G, sameResult * std::abs(want.G));
  ASSERT_EQ(got.phases.size(), want.phases.size());
  for (const auto& [name, amount] : want.phases) {
    ASSERT_TRUE(got.phases.contains(name)) << name;
    EXPECT_NEAR(got.phases.at(name), amount, sameResult * want.N) << name;
  }
  ASSERT_EQ(got.mu.size(), want.mu.size());
  for (std::size_t c = 0; c < want.mu.size(); ++c) {
    EXPECT_NEAR(got.mu[c], want.mu[c], sameResult * R * want.T) << "component " << c + 1;
  }
}

/// A point of tests/reference/NAME.csv: T (K), P (bar) and the incoming amount of each component.
struct Point {
  std::string_view file;
  double T, P;
  std::vector<double> n;
};

// ---- Constant volume

TEST(ConstantVolume, TheVolumeOfAnEquilibriumGivesItsPressureBack) {
  const Point points[] = {
      {"data/c-h-o.dat", 698.36, 1, {0.03572, 0.20032, 0.76396}},  // GAS
      {"data/c-h-o.dat", 700, 1, {1, 0, 1}},                       // C(graphite), GAS
      {"data/c-h-o.dat", 506.23, 100, {0, 0.58392, 0.41608}},      // GAS, H2O(liq)
      {"data/c-h-o.dat", 518.52, 100, {19.759, 22.628, 7.6128}},   // all three
      {"data/c-h-o.dat", 3000, 0.03, {0, 2, 1}},                   // a dissociated gas
      {"tests/data/files/type-codes.dat", 1000, 1e4, {1, 0, 1}},   // MgO(per), no gas:
      {"tests/data/files/type-codes.dat", 1000, 1e5, {1, 0, 1}},   // its compression sets P
  };
  for (const auto& [file, T, P, n] : points) {
    SCOPED_TRACE(testing::Message() << file << " at " << T << " K, " << P << " bar");
    loadQuietly(file);
    setAmounts(T, P, n);
    ASSERT_EQ(calculate(), 0);
    const Equilibrium atPressure = readEquilibrium();
    const double V = get("VT");
    ASSERT_EQ(setc("VT", none, none, V), 0);
    ASSERT_EQ(calculate(), 0);
    EXPECT_NEAR(get("VT"), V, sameResult * V);
    expectSameEquilibrium(readEquilibrium(), atPressure);
  }
}

// TQCEN at a volume, from the equilibrium at the pressure that gave it, finds that equilibrium as TQCE
// does. Fails, to be enabled when mended: the pressure comes back 3.3e-7 low and VT 3.3e-7 above the
// condition. The restart keeps a basis with gas constituents, so the passes set P = 0.01 RT n / V;
// TQCE starts from the components, estimates P = 0 and searches the pressure at which the volume of the
// property driver meets V. That volume is the difference of G over P +- 0.1 %, (0.001)^2 / 3 = 3.3e-7
// above n R T / P, and the volume read at P was that one.
TEST(ConstantVolume, ARestartAtTheVolumeOfAnEquilibriumFindsItAsAFreshCalculationDoes) {
  const Point points[] = {
      {"data/c-h-o.dat", 698.36, 1, {0.03572, 0.20032, 0.76396}},  // GAS
      {"data/c-h-o.dat", 518.52, 100, {19.759, 22.628, 7.6128}},   // all three phases
  };
  for (const auto& [file, T, P, n] : points) {
    SCOPED_TRACE(testing::Message() << T << " K, " << P << " bar");
    loadQuietly(file);
    setAmounts(T, P, n);
    ASSERT_EQ(calculate(), 0);
    const Equilibrium atPressure = readEquilibrium();
    const double V = get("VT");
    ASSERT_EQ(setc("VT", none, none, V), 0);
    const double values[2] = {0, 0};
    ASSERT_EQ(call(QXTQCEN, " ", none, none, values), 0);
    EXPECT_NEAR(get("VT"), V, sameResult * V);
    expectSameEquilibrium(readEquilibrium(), atPressure);
  }
}

TEST(ConstantVolume, AnIdealGasMeetsPVEqualsNRT) {
  struct Case {
    double T;         ///< K
    double V;         ///< dm3
    int32_t species;  ///< in the gas
    double n;         ///< mol of it
  };
  // H2 and O2 stay molecules; H2O at 3500 K dissociates, so that n is the amount that the gas ends with.
  const Case cases[] = {{1000, 50, H2, 1}, {1500, 10, O2, 2}, {3500, 100, H2O, 1}, {3500, 2, H2O, 1}};
  for (const auto& [T, V, species, n] : cases) {
    SCOPED_TRACE(testing::Message() << T << " K, " << V << " dm3");
    loadQuietly("data/c-h-o.dat");
    setc("T", none, none, T);
    setc("VT", none, none, V);
    setc("IA", gas, species, n);
    ASSERT_EQ(calculate(), 0);
    const double amount = get("A", gas);
    // P V = n R T, P in bar and V in dm3: 1 bar dm3 = 100 J. The gas volume is the difference of its
    // G over P +- 0.1 %, which is (0.001)^2 / 3 = 3.3e-7 larger than the ideal gas law gives, and the
    // volume condition is met as that volume: hence 1e-6.
    EXPECT_NEAR(get("P") * V, 0.01 * amount * R * T, 1e-6 * 0.01 * amount * R * T);
    EXPECT_NEAR(get("VT"), V, sameResult * V);
  }
}

// A potential condition leaves the gas to fill a given volume. Fails, to be enabled when mended: with
// the activity of graphite the calculation is refused with 706; with that of water vapour the pressure
// comes back 2.7e-7 low. A fresh first basis is the components, so the pressure estimated from its gas
// constituents (estimatePressure, equilibrium_basis.cpp) is 0 and EQUIL ends as for a volume that no gas
// can fill; the calculation control then searches the pressure, which it refuses when potentials are set
// (meetVolumeWithoutGas, calculation.cpp). A gas potential makes the estimate positive: the passes then
// set P = 0.01 RT n / V, while the volume read at P was the property driver's difference, 3.3e-7 larger.
TEST(ConstantVolume, APotentialConditionLeavesTheGasToFillTheVolume) {
  struct Case {
    std::vector<double> n;  ///< mol of C, H, O
    int32_t phase, constituent;
    double activity;
  };
  const Case cases[] = {{{0, 2, 1.5}, graphite, 1, 0.5}, {{1, 2, 0}, gas, H2O, 0.3}};
  for (const auto& [n, phase, constituent, activity] : cases) {
    SCOPED_TRACE(testing::Message() << "activity of constituent " << constituent << " of phase " << phase);
    loadQuietly("data/c-h-o.dat");
    setAmounts(1200, 2, n);
    setc("AC", phase, constituent, activity);
    ASSERT_EQ(calculate(), 0);
    const Equilibrium atPressure = readEquilibrium();
    setc("VT", none, none, get("VT"));
    const int32_t error = calculate();
    EXPECT_EQ(error, 0);
    if (error == 0) expectSameEquilibrium(readEquilibrium(), atPressure);
  }
}

// ---- Potentials and activities

/// A potential read from an equilibrium and set in place of the amount of a component.
struct PotentialCase {
  Point point;
  int32_t replaced;  ///< the component whose amount the potential replaces
  int32_t phase, constituent;
  std::string_view option;  ///< MU or AC
};

TEST(PotentialConditions, APotentialReadFromAnEquilibriumGivesThatEquilibriumBack) {
  const PotentialCase cases[] = {
      {{"data/c-h-o.dat", 698.36, 1, {0.03572, 0.20032, 0.76396}}, 3, gas, O2, "AC"},
      {{"data/c-h-o.dat", 698.36, 1, {0.03572, 0.20032, 0.76396}}, 3, gas, O2, "MU"},  // at 1 bar
      {{"data/c-h-o.dat", 3000, 100, {1, 4, 1}}, 2, gas, H2O, "AC"},
      {{"data/c-h-o.dat", 700, 0.03, {1, 4, 1}}, 3, gas, CO2, "AC"},                       // beside graphite
      {{"data/c-h-o.dat", 698.36, 1, {0.03572, 0.20032, 0.76396}}, 1, graphite, 1, "AC"},  // absent
      {{"data/pb-sn.dat", 485.37, 1, {0.35828, 0.64172}}, 2, 1, 2, "MU"},                  // Sn in LIQUID
      {{"data/fe-c.dat", 1474.77, 1, {0.82185, 0.17815}}, 2, 1, 2, "MU"},                  // C in LIQUID
      {{"data/fe-c.dat", 1127.01, 1, {47.731, 2.269}}, 2, 4, 1, "AC"},                     // GRAPHITE, absent
      {{"data/al-zn.dat", 301.98, 1, {49.971, 0.028825}}, 2, 2, 2, "AC"},                  // Zn in FCC_A1
      {{"data/al-zn.dat", 358.14, 1, {0.0006412, 0.99936}}, 1, 4, 1, "MU"},                // Al in HCP_A3
  };
  for (const auto& [point, replaced, phase, constituent, option] : cases) {
    SCOPED_TRACE(testing::Message() << point.file << " at " << point.T << " K: " << option << " of "
                                    << constituent << " of phase " << phase);
    loadQuietly(point.file);
    const std::vector<int32_t> numbers = setAmounts(point.T, point.P, point.n);
    ASSERT_EQ(calculate(), 0);
    const Equilibrium before = readEquilibrium();
    const double value = get(option, phase, constituent);

    // The system exchanges the constituent with its surroundings: what stays fixed of each other
    // component is its amount beyond what the constituent carries of it.
    const std::vector<double> a = formulaOf(phase, constituent);
    const double takenIn = point.n[replaced - 1] / a[replaced - 1];  // formula units
    require(QXTQREMC, numbers[replaced - 1]);
    for (int32_t c = 1; c <= static_cast<int32_t>(a.size()); ++c) {
      if (c != replaced && a[c - 1] != 0) setc("IA", none, c, point.n[c - 1] - a[c - 1] * takenIn);
    }
    ASSERT_EQ(setc(option, phase, constituent, value), 0);
    ASSERT_EQ(calculate(), 0);
    expectSameEquilibrium(readEquilibrium(), before);
    EXPECT_NEAR(get(option, phase, constituent), value, sameResult * std::abs(value));
    // What the potential took in is what the equilibrium holds.
    EXPECT_NEAR(get("IA", phase, constituent), takenIn, sameResult * takenIn);
    for (int32_t c = 1; c <= static_cast<int32_t>(point.n.size()); ++c) {
      EXPECT_NEAR(get("IA", none, c), point.n[c - 1], sameResult * before.N) << "component " << c;
    }
  }
}

TEST(PotentialConditions, AConstituentsPotentialIsThatOfItsComponentsLessItsGibbsEnergy) {
  // mu_j = sum_c a_jc mu_c, so RT ln a_j = sum_c a_jc mu_c - G_j. For a gas constituent G_j is that
  // of the pure gas at P, and the activity that TQGETR gives is a partial pressure: a_j P.
  struct Case {
    Point point;
    int32_t phase, constituent;
  };
  const Case cases[] = {
      {{"data/c-h-o.dat", 3000, 100, {1, 4, 1}}, gas, H2O},
      {{"data/c-h-o.dat", 700, 0.03, {1, 4, 1}}, gas, CO2},
      {{"data/pb-sn.dat", 485.37, 1, {0.35828, 0.64172}}, 1, 2},
      {{"data/fe-c.dat", 1127.01, 1, {47.731, 2.269}}, 4, 1},
      {{"data/fe-c.dat", 789.43, 1, {0.02, 1.8259e-07}}, 3, 2},  // Fe:Va of a magnetic BCC_A2
  };
  for (const auto& [point, phase, constituent] : cases) {
    SCOPED_TRACE(testing::Message() << point.file << " at " << point.T << " K, phase " << phase);
    loadQuietly(point.file);
    setAmounts(point.T, point.P, point.n);
    ASSERT_EQ(calculate(), 0);
    const double RT = R * point.T;
    const std::vector<double> a = formulaOf(phase, constituent);
    const std::vector<double> mu = getAll("MU", none, all, componentCount());
    double sum = 0;
    for (std::size_t c = 0; c < a.size(); ++c) sum += a[c] * mu[c];
    const double lnA = sum / RT - gibbsOverRT(phase, constituent);
    EXPECT_NEAR(get("MU", phase, constituent), RT * lnA, 1e-9 * std::abs(sum));
    const double pressure = phase == gas ? point.P : 1;
    EXPECT_NEAR(get("AC", phase, constituent), pressure * std::exp(lnA), 1e-7 * pressure * std::exp(lnA));
  }
}

TEST(PotentialConditions, AGasPotentialIsTakenAsThatOfItsPartialPressure) {
  // The MU that TQGETR gives a gas constituent is RT ln x; as a condition MU is RT ln p, p its partial
  // pressure in the caller's unit, as AC is p itself. At P other than 1 the two differ by RT ln P.
  const Point points[] = {{"data/c-h-o.dat", 3000, 100, {1, 4, 1}},
                          {"data/c-h-o.dat", 3000, 0.03, {1, 4, 1}}};
  for (const auto& [file, T, P, n] : points) {
    SCOPED_TRACE(testing::Message() << P << " bar");
    loadQuietly(file);
    const std::vector<int32_t> numbers = setAmounts(T, P, n);
    ASSERT_EQ(calculate(), 0);
    const Equilibrium before = readEquilibrium();
    const double p = get("AC", gas, H2O);
    EXPECT_NEAR(get("MU", gas, H2O), R * T * std::log(p / P), 1e-9 * R * T);
    require(QXTQREMC, numbers[1]);
    setc("IA", none, 3, n[2] - 0.5 * n[1]);  // the O beyond what the water brings
    ASSERT_EQ(setc("MU", gas, H2O, R * T * std::log(p)), 0);
    ASSERT_EQ(calculate(), 0);
    expectSameEquilibrium(readEquilibrium(), before);
  }
}

// The activity of a constituent of a magnetic mixture means in a condition what TQGETR reports for it.
// Fails with 701, to be enabled when mended: TQGETR gives it against the constituent's magnetic pure
// state (magneticPureStates, results.cpp), the condition is taken against its standard state without
// the magnetic term (fixedPotential, support.cpp and component_potentials.cpp). Pure BCC Fe at 789 K has
// a magnetic term of -0.31 RT, so the Fe potential asked for lies 0.31 RT above that of pure BCC Fe.
TEST(PotentialConditions, AnActivityInAMagneticMixtureMeansWhatTQGETRReportsForIt) {
  loadQuietly("data/fe-c.dat");
  const std::vector<int32_t> numbers = setAmounts(789.43, 1, {0.02, 1.8259e-07});  // BCC_A2 alone
  ASSERT_EQ(calculate(), 0);
  const Equilibrium before = readEquilibrium();
  const double activity = get("AC", 3, 2);  // Fe:Va
  require(QXTQREMC, numbers[0]);
  ASSERT_EQ(setc("AC", 3, 2, activity), 0);
  ASSERT_EQ(calculate(), 0);
  expectSameEquilibrium(readEquilibrium(), before);
}

// ---- Streams

/// G = a + b T + c T ln T + d T^2 + e T^3 + f/T + g T^4 + h T^5, J/mol, as c-h-o.dat gives it with the
/// term list 1 2 3 4 5 6 and two extra terms of the powers 4 and 5.
struct GibbsPolynomial {
  double a, b, c, d, e, f, g, h;

  double G(double T) const {
    return a + b * T + c * T * std::log(T) + d * T * T + e * std::pow(T, 3) + f / T + g * std::pow(T, 4) +
           h * std::pow(T, 5);
  }
  double H(double T) const {
    return a - c * T - d * T * T - 2 * e * std::pow(T, 3) + 2 * f / T - 3 * g * std::pow(T, 4) -
           4 * h * std::pow(T, 5);
  }
  double S(double T) const { return (H(T) - G(T)) / T; }
  double Cp(double T) const {
    return -c - 2 * d * T - 6 * e * T * T - 2 * f / (T * T) - 12 * g * std::pow(T, 3) -
           20 * h * std::pow(T, 4);
  }
};

// The intervals up to 1000 K (600 K for the liquid) of c-h-o.dat.
constexpr GibbsPolynomial methane{-85195.853936676,     81.4088631072039,      -42.8186965816463,
                                  0.056833744971194,    -6.81513499731915E-05, 0.0,
                                  3.35866728092272E-08, -6.9298928205078E-12};
constexpr GibbsPolynomial oxygen{-8846.1693690556,    1.0374897959413,      -31.4492712297836,
                                 0.0124581880287582,  -1.364591515867E-05,  0.0,
                                 6.7079353963009E-09, -1.34850059432518E-12};
constexpr GibbsPolynomial monoxide{-119264.04648786,      0.591362788996899,     -29.7620668316497,
                                   0.0025373958879484,    -1.40905215248805E-06, 0.0,
                                   -6.28442457714737E-10, 3.75992327059025E-13};
constexpr GibbsPolynomial hydrogen{-7632.18117526023,     13.8130690865978,    -19.4919645405512,
                                   -0.0331770597905412,   2.6991880211835E-05, 0.0,
                                   -1.39664432606995E-08, 3.06644018147606E-12};
constexpr GibbsPolynomial liquidWater{-348266.138009049,    3000.18814537013,     -603.280063482255,
                                      2.75395445969151,     -0.0035502783926741,  0.0,
                                      3.02503992475227E-06, -1.15646095965716E-09};

struct Feed {
  int32_t phase, constituent;
  double n;  ///< mol
};

struct Stream {
  std::string_view name;
  double T, P;  ///< K, bar
  std::vector<Feed> feeds;
};

void enterAsStreams(const std::vector<Stream>& streams, double T, double P) {
  for (const Stream& stream : streams) {
    const double state[2] = {stream.T, stream.P};
    require(QXTQSTTP, stream.name, state);
    for (const auto& [phase, constituent, n] : stream.feeds)
      require(QXTQSTCA, stream.name, phase, constituent, n);
  }
  require(QXTQSTEC, "T", none, T);
  require(QXTQSTEC, "P", none, P);
}

void enterGlobally(const std::vector<Stream>& streams, double T, double P) {
  setc("T", none, none, T);
  setc("P", none, none, P);
  for (const Stream& stream : streams) {
    for (const auto& [phase, constituent, n] : stream.feeds) setc("IA", phase, constituent, n);
  }
}

struct Extensive {
  double Cp, H, S, G;  ///< J/K, J, J/K, J
};

Extensive readExtensive() { return {get("CP"), get("H"), get("S"), get("G")}; }

/// The same material at T and P from streams and from global conditions: the same equilibrium, whose
/// properties in stream mode are the changes from what the streams bring in.
void expectStreamsAreTheChangeFrom(const std::vector<Stream>& streams, double T, double P,
                                   const Extensive& incoming) {
  enterGlobally(streams, T, P);
  ASSERT_EQ(calculate(), 0);
  const Equilibrium global = readEquilibrium();
  const Extensive equilibrium = readExtensive();
  require(QXTQREMC, none);
  enterAsStreams(streams, T, P);
  ASSERT_EQ(calculate(), 0);
  Equilibrium fromStreams = readEquilibrium();
  fromStreams.G += incoming.G;
  expectSameEquilibrium(fromStreams, global);
  const Extensive change = readExtensive();
  // H and S are first differences over 0.1 K, each side to some 1e-9 of itself; Cp a second one.
  EXPECT_NEAR(change.H, equilibrium.H - incoming.H, 1e-8 * (std::abs(equilibrium.H) + std::abs(incoming.H)));
  EXPECT_NEAR(change.S, equilibrium.S - incoming.S, 1e-8 * (std::abs(equilibrium.S) + std::abs(incoming.S)));
  EXPECT_NEAR(change.Cp, equilibrium.Cp - incoming.Cp,
              1e-6 * (std::abs(equilibrium.Cp) + std::abs(incoming.Cp)));
}

TEST(Streams, MethaneBurntFromFourStreamsBringsInWhatTheClosedFormsGive) {
  loadQuietly("data/c-h-o.dat");
  // Each stream at its own state: pure gases, liquid water, and CO with H2 as one gas of x(CO) = 1/3 at
  // 2 bar, whose G and S take the mixing and the pressure: RT ln(x P) per mole.
  const std::vector<Stream> streams{{"fuel", 298.15, 1, {{gas, CH4, 1}}},
                                    {"air", 500, 1, {{gas, O2, 2}}},
                                    {"wet", 300, 1, {{water, 1, 0.5}}},
                                    {"syngas", 400, 2, {{gas, CO, 1}, {gas, H2, 2}}}};
  const double RTs = R * 400, lnCO = std::log(2.0 / 3), lnH2 = std::log(4.0 / 3);
  const Extensive incoming{.Cp = methane.Cp(298.15) + 2 * oxygen.Cp(500) + 0.5 * liquidWater.Cp(300) +
                                 monoxide.Cp(400) + 2 * hydrogen.Cp(400),
                           .H = methane.H(298.15) + 2 * oxygen.H(500) + 0.5 * liquidWater.H(300) +
                                monoxide.H(400) + 2 * hydrogen.H(400),
                           .S = methane.S(298.15) + 2 * oxygen.S(500) + 0.5 * liquidWater.S(300) +
                                monoxide.S(400) - R * lnCO + 2 * (hydrogen.S(400) - R * lnH2),
                           .G = methane.G(298.15) + 2 * oxygen.G(500) + 0.5 * liquidWater.G(300) +
                                monoxide.G(400) + RTs * lnCO + 2 * (hydrogen.G(400) + RTs * lnH2)};
  expectStreamsAreTheChangeFrom(streams, 2000, 1, incoming);
}

TEST(Streams, AnAlloyMeltedFromTwoStreamsBringsInWhatEachStreamIsOnItsOwn) {
  loadQuietly("data/pb-sn.dat");
  // Solid Pb at 300 K and liquid Sn at 700 K meet at 470 K, beside the eutectic. What each brings in is
  // the equilibrium of its own material at its own state, which is the phase it comes in as.
  const std::vector<Stream> streams{{"solid", 300, 1, {{2, 1, 0.3}}}, {"melt", 700, 1, {{1, 2, 0.7}}}};
  Extensive incoming{0, 0, 0, 0};
  for (const Stream& stream : streams) {
    const auto [phase, constituent, n] = stream.feeds.front();
    require(QXTQREMC, none);
    enterGlobally({stream}, stream.T, stream.P);
    ASSERT_EQ(calculate(), 0);
    ASSERT_NEAR(get("A", phase), n, 1e-12) << stream.name << " comes in as it is";
    const Extensive own = readExtensive();
    incoming = {incoming.Cp + own.Cp, incoming.H + own.H, incoming.S + own.S, incoming.G + own.G};
  }
  require(QXTQREMC, none);
  expectStreamsAreTheChangeFrom(streams, 470, 1, incoming);
}

// ---- Units

enum class Dimension {
  pressure,
  volume,
  temperature,
  energy,
  perDegree,   ///< Cp and S
  gasAmount,   ///< of the gas phase: its mass in a mass unit
  component,   ///< the amount of the component that the reading names
  molarOfGas,  ///< per amount of the gas phase
};

/// A result of c-h-o.dat and what it measures.
struct Reading {
  std::string_view option;
  int32_t phase, constituent;
  Dimension dimension;
};

const Reading readings[] = {
    {"P", none, none, Dimension::pressure},   {"T", none, none, Dimension::temperature},
    {"VT", none, none, Dimension::volume},    {"V", none, none, Dimension::volume},
    {"G", none, none, Dimension::energy},     {"H", none, none, Dimension::energy},
    {"S", none, none, Dimension::perDegree},  {"CP", none, none, Dimension::perDegree},
    {"MU", none, 3, Dimension::energy},       {"AC", gas, CO, Dimension::pressure},
    {"A", gas, none, Dimension::gasAmount},   {"IA", none, 1, Dimension::component},
    {"IA", none, 3, Dimension::component},    {"GM", gas, none, Dimension::molarOfGas},
    {"HM", gas, none, Dimension::molarOfGas}, {"CP", gas, none, Dimension::perDegree},
    {"V", gas, none, Dimension::volume},
};

/// One unit in place of the internal one.
struct UnitCase {
  std::string_view category, word;
  double factor = 1;      ///< internal units (bar, dm3, J; g for a mass) in one of the unit
  double degrees = 1;     ///< of the temperature scale in a kelvin
  double atIcePoint = 0;  ///< the scale's reading at 273.15 K
  bool mass = false;      ///< an amount unit of mass
};

// The closed forms of the units: the atmosphere is 101325 Pa and the torr 1/760 of it, the foot 0.3048 m
// and the inch 2.54 cm, the thermochemical calorie 4.184 J, the pound 453.59237 g. The psi and the Btu
// are the library's rounded 0.06894757 bar and 1055.06 J (6894.757293 Pa and 1055.05585 J exactly).
const UnitCase unitCases[] = {
    {"PRESSURE", "atm", 1.01325},
    {"PRESSURE", "Pa", 1e-5},
    {"PRESSURE", "kPa", 1e-2},
    {"PRESSURE", "psi", 0.06894757},
    {"PRESSURE", "torr", 1.01325 / 760},
    {"VOLUME", "cm3", 1e-3},
    {"VOLUME", "m3", 1e3},
    {"VOLUME", "ft3", 3.048 * 3.048 * 3.048},
    {"VOLUME", "in3", 0.254 * 0.254 * 0.254},
    {"TEMPERATURE", "C", 1, 1, 0},
    {"TEMPERATURE", "F", 1, 1.8, 32},
    {"ENERGY", "cal", 4.184},
    {"ENERGY", "Btu", 1055.06},
    {"ENERGY", "kWh", 3.6e6},
    {"AMOUNT", "gram", 1, 1, 0, true},
    {"AMOUNT", "kg", 1e3, 1, 0, true},
    {"AMOUNT", "tonne", 1e6, 1, 0, true},
    {"AMOUNT", "pound", 453.59237, 1, 0, true},
};

/// The molar masses of C, H and O in c-h-o.dat, g/mol.
constexpr double molarMasses[] = {12.011, 1.00794, 15.9994};

/// The conversion from the internal units into the case's unit.
struct Conversion {
  UnitCase unit;
  double gasMass;  ///< g in one mol of the gas phase at the equilibrium

  double pressure() const { return unit.category == "PRESSURE" ? unit.factor : 1; }
  double volume() const { return unit.category == "VOLUME" ? unit.factor : 1; }
  double energy() const { return unit.category == "ENERGY" ? unit.factor : 1; }
  double degree() const { return unit.category == "TEMPERATURE" ? unit.degrees : 1; }
  double mass(double grams) const { return unit.mass ? grams / unit.factor : 1; }

  double temperatureIn(double K) const {
    return unit.category == "TEMPERATURE" ? (K - 273.15) * unit.degrees + unit.atIcePoint : K;
  }
  double toCaller(double value, const Reading& reading) const {
    switch (reading.dimension) {
      case Dimension::pressure: return value / pressure();
      case Dimension::volume: return value / volume();
      case Dimension::temperature: return temperatureIn(value);
      case Dimension::energy: return value / energy();
      case Dimension::perDegree: return value / (energy() * degree());
      case Dimension::gasAmount: return value * mass(gasMass);
      case Dimension::component: return value * mass(molarMasses[reading.constituent - 1]);
      case Dimension::molarOfGas: return value / energy() / mass(gasMass);
    }
    return value;
  }
};

std::vector<double> readAll() {
  std::vector<double> values;
  for (const auto& [option, phase, constituent, dimension] : readings) {
    values.push_back(get(option, phase, constituent));
  }
  return values;
}

TEST(Units, EveryUnitConvertsConditionsAndResultsByItsFactor) {
  // 1 mol C, 2 mol H and 1.5 mol O at 1200 K and 2 bar: a gas of CO, CO2, H2 and H2O without
  // graphite. Each unit takes the conditions and gives the results; then the volume in place of the
  // pressure, and the potential of graphite in place of the amount of C.
  constexpr double T = 1200, P = 2;
  const std::vector<double> n{1, 2, 1.5};
  loadQuietly("data/c-h-o.dat");
  setAmounts(T, P, n);
  ASSERT_EQ(calculate(), 0);
  const std::vector<double> internal = readAll();
  const double V = get("VT");
  const double lnCarbon = get("MU", graphite, 1) / (R * T);
  double gasMass = 0;  // g/mol
  const std::vector<double> x = getAll("A", gas, all, 24);
  for (int32_t j = 1; j <= 24; ++j) {
    const std::vector<double> a = formulaOf(gas, j);
    for (int c = 0; c < 3; ++c) gasMass += x[j - 1] * a[c] * molarMasses[c];
  }
  gasMass /= get("A", gas);

  for (const UnitCase& unit : unitCases) {
    SCOPED_TRACE(testing::Message() << unit.category << " " << unit.word);
    loadQuietly("data/c-h-o.dat");
    require(QXTQCSU, unit.category, unit.word);
    const Conversion to{unit, gasMass};
    // A heat capacity is a second difference over 0.1 K, of the equilibrium as converged; so is the
    // carbon that the potential takes in.
    const auto expectReadings = [&](std::string_view calculation, bool carbonFromPotential) {
      SCOPED_TRACE(calculation);
      const std::vector<double> read = readAll();
      for (std::size_t i = 0; i < read.size(); ++i) {
        const Reading& reading = readings[i];
        const double expected = to.toCaller(internal[i], reading);
        const bool takenIn = carbonFromPotential && reading.option == "IA" && reading.constituent == 1;
        const double tolerance = reading.option == "CP" ? 1e-6 : takenIn ? sameResult : 1e-9;
        EXPECT_NEAR(read[i], expected, tolerance * std::abs(expected))
            << reading.option << " " << reading.phase << " " << reading.constituent;
      }
    };
    std::vector<double> amounts;
    amounts.reserve(3);
    for (int c = 0; c < 3; ++c) amounts.push_back(n[c] * to.mass(molarMasses[c]));
    const std::vector<int32_t> numbers = setAmounts(to.temperatureIn(T), P / to.pressure(), amounts);
    ASSERT_EQ(calculate(), 0);
    expectReadings("at T and P", false);

    ASSERT_EQ(setc("VT", none, none, V / to.volume()), 0);
    ASSERT_EQ(calculate(), 0);
    EXPECT_NEAR(get("P"), P / to.pressure(), sameResult * P / to.pressure()) << "at the volume";

    setc("P", none, none, P / to.pressure());
    require(QXTQREMC, numbers[0]);
    ASSERT_EQ(setc("MU", graphite, 1, R * T * lnCarbon / to.energy()), 0);
    ASSERT_EQ(calculate(), 0);
    expectReadings("with the potential of carbon", true);
  }
}

// ---- Dormant and eliminated phases

struct StatusCase {
  Point point;
  int32_t phase;
  bool stableWhenEntered;
};

Equilibrium withStatus(const Point& point, int32_t phase, std::string_view status) {
  loadQuietly(point.file);
  require(QXTQCSP, phase, status);
  setAmounts(point.T, point.P, point.n);
  EXPECT_EQ(calculate(), 0);
  return readEquilibrium();
}

TEST(DormantPhases, ADormantPhaseTakesNoAmountButTheActivityOfTheEquilibriumItIsKeptFrom) {
  const StatusCase cases[] = {
      {{"data/fe-c.dat", 1000.75, 1, {0.70908, 0.29092}}, 5, false},  // CEMENTITE beside graphite
      {{"data/fe-c.dat", 1000.75, 1, {0.70908, 0.29092}}, 4, true},   // GRAPHITE itself
      {{"data/c-h-o.dat", 352.48, 10, {0, 0.37989, 0.62011}}, water, true},
      {{"data/c-h-o.dat", 700, 0.03, {1, 4, 1}}, graphite, true},
      {{"data/pb-sn.dat", 451.02, 1, {0.31876, 0.68124}}, 1, false},  // LIQUID below the eutectic
      {{"data/pb-sn.dat", 457.23, 1, {0.57342, 0.42658}}, 1, true},   // LIQUID above it
      // LIQUID of Al-Zn just above the monotectoid, where both sides of the fcc gap are stable: the
      // search ends in the enumeration of assemblages, whose two fcc copies must not start alike (701).
      {{"data/al-zn.dat", 551, 1, {0.7, 0.3}}, 1, false},
  };
  for (const auto& [point, phase, stableWhenEntered] : cases) {
    SCOPED_TRACE(testing::Message() << point.file << " at " << point.T << " K, phase " << phase);
    const Equilibrium entered = withStatus(point, phase, "ENTERED");
    const double enteredActivity = get("AC", phase);
    EXPECT_EQ(entered.phases.at(phaseName(phase)) > 0, stableWhenEntered);

    const Equilibrium eliminated = withStatus(point, phase, "ELIMINATED");
    EXPECT_EQ(get("AC", phase), 0);

    const Equilibrium dormant = withStatus(point, phase, "DORMANT");
    EXPECT_EQ(dormant.phases.at(phaseName(phase)), 0);
    expectSameEquilibrium(dormant, eliminated);
    if (!stableWhenEntered) expectSameEquilibrium(dormant, entered);
    const double activity = get("AC", phase);
    if (stableWhenEntered) {
      EXPECT_GT(activity, 1) << "it would form";
    } else {
      EXPECT_NEAR(activity, enteredActivity, 1e-9 * enteredActivity);
    }
    int32_t constituents = 0;
    require(QXTQNOPC, phase, &constituents);
    if (constituents > 1) continue;
    // A compound: a = exp((sum_c a_c mu_c - G) / RT) with the component potentials of the equilibrium
    // and its molar G, which it has although it has no amount.
    const std::vector<double> a = formulaOf(phase, 1);
    double sum = 0;
    for (std::size_t c = 0; c < a.size(); ++c) sum += a[c] * dormant.mu[c];
    const double expected = std::exp((sum - get("GM", phase)) / (R * point.T));
    EXPECT_NEAR(activity, expected, 1e-9 * expected);
  }
}

// Fe-C with the solids that would hold the iron dormant: the basis of the first pass takes cementite,
// the second pass does without it and must still let the liquid carry the iron (it ended in 705).
TEST(DormantPhases, SeveralDormantPhasesLeaveTheLiquidToCarryTheIron) {
  const Point point{"data/fe-c.dat", 1900, 1, {0.99, 0.01}};
  constexpr int32_t fcc = 2, bcc = 3, cementite = 5;
  const auto withStatuses = [&](std::string_view status) {
    loadQuietly(point.file);
    for (const int32_t phase : {fcc, bcc, cementite}) require(QXTQCSP, phase, status);
    setAmounts(point.T, point.P, point.n);
    EXPECT_EQ(calculate(), 0);
    return readEquilibrium();
  };
  const Equilibrium eliminated = withStatuses("ELIMINATED");
  const Equilibrium dormant = withStatuses("DORMANT");
  expectSameEquilibrium(dormant, eliminated);
  EXPECT_NEAR(dormant.phases.at("LIQUID"), 1, 1e-12);
}

/// c-h-o.dat without some constituents, of which the first fromGas are gas species: each runs from its
/// name line to the next name line.
std::string choWithout(const std::vector<std::string>& names, int fromGas) {
  std::istringstream in(contentsOf(repositoryFile("data/c-h-o.dat")));
  std::string out, line;
  bool skipping = false;
  for (int number = 1; std::getline(in, line); ++number) {
    if (number == 2) {
      const int compounds = static_cast<int>(names.size()) - fromGas;
      line = "  3  1  " + std::to_string(24 - fromGas) + "  " + std::to_string(2 - compounds);
    }
    const bool nameLine = number > 6 && line.size() > 1 && line[0] == ' ' &&
                          std::isalpha(static_cast<unsigned char>(line[1])) != 0;
    if (nameLine) {
      std::string name = line.substr(1);
      name.erase(name.find_last_not_of(' ') + 1);
      skipping = std::find(names.begin(), names.end(), name) != names.end();
    }
    if (!skipping) out += line + "\n";
  }
  return out;
}

TEST(EliminatedPhases, AnEliminatedPhaseOrConstituentIsAsIfTheFileHadNone) {
  struct Case {
    std::string_view what;
    Point point;
    int32_t phase, constituent;
    std::string withoutIt;
  };
  // Water would condense at 352 K and 10 bar; methane is most of the gas over graphite at 600 K.
  const std::vector<Case> cases{
      {"H2O(liq)",
       {"data/c-h-o.dat", 352.48, 10, {0, 0.37989, 0.62011}},
       water,
       1,
       choWithout({"H2O(liq)"}, 0)},
      {"CH4", {"data/c-h-o.dat", 600.62, 1, {11.12, 38.782, 0.097615}}, gas, CH4, choWithout({"CH4"}, 1)},
  };
  for (const auto& [what, point, phase, constituent, withoutIt] : cases) {
    SCOPED_TRACE(what);
    loadQuietly(point.file);
    require(QXTQCSPC, phase, constituent, "ELIMINATED");
    setAmounts(point.T, point.P, point.n);
    ASSERT_EQ(calculate(), 0);
    Equilibrium eliminated = readEquilibrium();
    if (phase != gas) eliminated.phases.erase(std::string{what});

    const TemporaryFile file{withoutIt};
    startLibrary();
    require(QXTQOPNA, file.path(), int32_t{10});
    require(QXTQRFIL);
    setAmounts(point.T, point.P, point.n);
    ASSERT_EQ(calculate(), 0);
    expectSameEquilibrium(eliminated, readEquilibrium());
  }
}

}  // namespace
}  // namespace phasica::test
