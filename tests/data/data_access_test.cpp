// Reading back and changing the data of a loaded system: TQGDAT and TQGPAR give what the data-file
// says, and a system changed with TQCDAT is the system of the data-file edited by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/host.h"
#include "support/loaded_system.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t maxValues = 16;             ///< of TQGDAT
constexpr int32_t parameterValues = 12 * 18;  ///< of TQGPAR
constexpr int32_t mostIntervals = 12;

void load(std::string_view path) {
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, repositoryFile(path)), 0) << path;
}

/// The text of a repository file with its first occurrence of a passage replaced, as an editor would.
std::string editedText(std::string_view path, std::string_view from, std::string_view to) {
  std::string text = contentsOf(repositoryFile(path));
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

void loadText(const std::string& text) {
  const TemporaryFile data{text};
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, data.path()), 0);
}

/// The twelve further reals of the first quadruplet term of cu-fe-s-subg.dat, and the record after them.
constexpr std::string_view subgReals =
    "  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0\n  0  0  -15000.0";

struct Values {
  int32_t error = -1;
  std::vector<double> values;
};

Values getData(int32_t phase, int32_t constituent, std::string_view option, int32_t interval = 1) {
  std::array<double, maxValues> values{};
  int32_t count = 0;
  Values result;
  result.error = call(QXTQGDAT, phase, constituent, option, interval, &count, values.data());
  if (result.error == 0) result.values.assign(values.begin(), values.begin() + count);
  return result;
}

Values getParameter(int32_t phase, std::string_view option, int32_t parameter) {
  std::array<double, parameterValues> values{};
  int32_t slots = 0;
  int32_t count = 0;
  Values result;
  result.error = call(QXTQGPAR, phase, option, parameter, &slots, &count, values.data());
  if (result.error != 0) return result;
  result.values = {static_cast<double>(slots), static_cast<double>(count)};
  for (int32_t column = 0; column < count; ++column) {
    for (int32_t row = 0; row < slots; ++row) result.values.push_back(values[column * 12 + row]);
  }
  return result;
}

int32_t changeData(int32_t kind, int32_t i2, int32_t i3, int32_t i4, int32_t phase, double value) {
  return call(QXTQCDAT, kind, i2, i3, i4, phase, value);
}

/// One datum that the routines read back, named for the message of a mismatch.
struct Datum {
  std::string what;
  Values read;
};
using Snapshot = std::vector<Datum>;

int32_t countOf(auto routine, auto... arguments) {
  int32_t count = 0;
  require(routine, arguments..., &count);
  return count;
}

/// Every datum of every constituent and every parameter of every mixture, as the routines read them.
Snapshot dataAsReadBack() {
  Snapshot data;
  const auto add = [&](std::string what, Values values) {
    data.push_back({std::move(what), std::move(values)});
  };
  for (int32_t p = 1; p <= countOf(QXTQNOP); ++p) {
    for (int32_t c = 1; c <= countOf(QXTQNOPC, p); ++c) {
      const std::string where = std::to_string(p) + "/" + std::to_string(c) + " ";
      std::array<double, 3> formula{};
      double mass = 0;
      require(QXTQSTPC, p, c, formula.data(), &mass);
      add(where + "formula", {0, {formula[0], formula[1], formula[2], mass}});
      for (const std::string_view option : {"H", "S", "V", "GC", "M", "CH"}) {
        add(where + std::string{option}, getData(p, c, option));
      }
      for (int32_t i = 1; i <= mostIntervals && getData(p, c, "TT", i).error == 0; ++i) {
        for (const std::string_view option : {"TT", "HT", "CP"}) {
          add(where + std::string{option} + std::to_string(i), getData(p, c, option, i));
        }
      }
    }
    for (const std::string_view option : {"G", "M"}) {
      for (int32_t k = 1;; ++k) {
        Values parameter = getParameter(p, option, k);
        const int32_t error = parameter.error;
        add(std::to_string(p) + " " + std::string{option} + std::to_string(k), std::move(parameter));
        if (error != 0) break;
      }
    }
  }
  return data;
}

bool near(double a, double b, double tolerance) {
  return std::abs(a - b) <= tolerance * std::max({1.0, std::abs(a), std::abs(b)});
}

void expectSame(const Snapshot& changed, const Snapshot& edited, double tolerance) {
  ASSERT_EQ(changed.size(), edited.size());
  for (std::size_t i = 0; i < changed.size(); ++i) {
    SCOPED_TRACE(changed[i].what);
    ASSERT_EQ(changed[i].what, edited[i].what);
    EXPECT_EQ(changed[i].read.error, edited[i].read.error);
    ASSERT_EQ(changed[i].read.values.size(), edited[i].read.values.size());
    for (std::size_t j = 0; j < changed[i].read.values.size(); ++j) {
      EXPECT_PRED3(near, changed[i].read.values[j], edited[i].read.values[j], tolerance) << j;
    }
  }
}

/// Whether some datum differs beyond the tolerance.
bool differ(const Snapshot& a, const Snapshot& b, double tolerance) {
  if (a.size() != b.size()) return true;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].read.error != b[i].read.error || a[i].read.values.size() != b[i].read.values.size()) return true;
    for (std::size_t j = 0; j < a[i].read.values.size(); ++j) {
      if (!near(a[i].read.values[j], b[i].read.values[j], tolerance)) return true;
    }
  }
  return false;
}

double result(std::string_view option, int32_t phase = none, int32_t constituent = none) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
}

/// An equilibrium of 0.6 mol Fe and 0.4 mol Ni at 700 K: its Gibbs energy, enthalpy, the amount of
/// every phase and the potentials of the components.
std::vector<double> equilibriumOfFeNi() {
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, 700.0, &numcon);
  require(QXTQSETC, "IA", none, int32_t{1}, 0.6, &numcon);
  require(QXTQSETC, "IA", none, int32_t{2}, 0.4, &numcon);
  const double values[2] = {0, 0};
  require(QXTQCE, " ", none, none, values);
  std::vector<double> equilibrium{result("G"), result("H"), result("MU", none, 1), result("MU", none, 2)};
  for (int32_t p = 1; p <= countOf(QXTQNOP); ++p) equilibrium.push_back(result("A", p));
  return equilibrium;
}

// ---- Reading back

// Fe of FCC_A1 gives its data in the heat-capacity form: Cp = 24 + 0.008 T - 150000 / T^2 - 30 T^-0.5
// + 1.5 T^0 in its first interval, whose constant term the reader adds to a; Fe3Ni(s) in the
// Gibbs-energy form, G = -40000 + 500 T - 100 T ln T - 0.01 T^2 + 100000 / T + 10 ln T - 1e-6 T^3,
// whose Cp = -T d2G/dT2 = 100 + 0.02 T - 200000 / T^2 + 10 / T + 6e-6 T^2.
TEST(DataAccess, HeatCapacitiesComeBackAsTheFileGaveThemWithTheirExponents) {
  load("tests/data/files/fe-ni-access.dat");
  const std::vector<double> fe{25.5, 0.008, 0, -150000, -30, -0.5, 0, 0};
  const std::vector<double> fe3ni{100, 0.02, 0, -200000, 10, -1, 6e-6, 2};
  for (const auto& [phase, expected] : {std::pair{int32_t{1}, fe}, {int32_t{3}, fe3ni}}) {
    const Values cp = getData(phase, 1, "CP", 1);
    ASSERT_EQ(cp.error, 0);
    ASSERT_EQ(cp.values.size(), expected.size());
    for (std::size_t j = 0; j < expected.size(); ++j)
      EXPECT_PRED3(near, cp.values[j], expected[j], 1e-12) << j;
  }
  // Fe: as given, and the limits of its intervals; the last one has no transition above it.
  EXPECT_PRED3(near, getData(1, 1, "H").values.at(0), -7000, 1e-12);
  EXPECT_PRED3(near, getData(1, 1, "S").values.at(0), 35, 1e-12);
  EXPECT_PRED3(near, getData(1, 1, "HT", 1).values.at(0), 13800, 1e-10);
  EXPECT_EQ(getData(1, 1, "TT", 2).values, std::vector<double>{3000});
  EXPECT_EQ(getData(1, 1, "HT", 2).error, PHASICA_BAD_INTERVAL_INDEX);
  EXPECT_EQ(getData(1, 2, "V").values, std::vector<double>{6.59});
  EXPECT_EQ(getData(1, 1, "M").values, (std::vector<double>{-201, -2.1}));

  // Fe3Ni(s): H = G - T dG/dT and S = -dG/dT at 298.15 K.
  const double T = 298.15;
  const double H =
      -40000 + 100 * T + 0.01 * T * T + 2 * 100000 / T + 10 * std::log(T) - 10 + 2e-6 * T * T * T;
  const double S = -(500 - 100 * (std::log(T) + 1) - 0.02 * T - 100000 / (T * T) + 10 / T - 3e-6 * T * T);
  EXPECT_PRED3(near, getData(3, 1, "H").values.at(0), H, 1e-12);
  EXPECT_PRED3(near, getData(3, 1, "S").values.at(0), S, 1e-12);
}

TEST(DataAccess, ParametersComeBackSlotBySlot) {
  load("tests/data/files/fe-ni-access.dat");
  // Excess parameter 1: two slots of six coefficients; magnetic parameter 1: two slots of Tc and beta.
  Values g = getParameter(1, "G", 1);
  ASSERT_EQ(g.error, 0);
  EXPECT_EQ(g.values, (std::vector<double>{2, 6, 15000, 2000, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(getParameter(1, "M", 1).values, (std::vector<double>{2, 2, 2133, -682, 9.55, 0}));
  EXPECT_EQ(getParameter(1, "G", 2).error, PHASICA_BAD_THIRD_INDEX);
  EXPECT_EQ(getParameter(1, "M", 0).error, PHASICA_BAD_THIRD_INDEX);
}

// In a Q phase the term list ends with -1, which announces a ternary record: the walk over the
// parameters stops there.
TEST(DataAccess, TheParametersEndAtANegativeTerminator) {
  load("tests/data/files/cao-al2o3-sio2-qkto.dat");
  int32_t last = 0;
  while (getParameter(1, "G", last + 1).error == 0) ++last;
  EXPECT_EQ(last, 5);
  EXPECT_EQ(getParameter(1, "G", last + 1).error, PHASICA_BAD_THIRD_INDEX);
  EXPECT_EQ(changeData(13, last + 1, 1, 1, 1, 1.0), PHASICA_BAD_SECOND_INDEX);
}

// A parameter of thirteen slots would overrun the twelve rows of the caller's array.
TEST(DataAccess, AParameterOfMoreThanTwelveSlotsIsRefused) {
  std::string file =
      " A-B\n  2  2  0  2  0\n A                        B\n  10.0  20.0\n  1  1\n  1  1\n LIQUID\n RKMP\n"
      " A\n  1  1  1.0  0.0\n  3000.0  0.0\n B\n  1  1  0.0  1.0\n  3000.0  0.0\n  2\n  1  2  13\n";
  for (int k = 1; k <= 13; ++k) file += "  " + std::to_string(1000 * k) + ".0\n";
  file += "  0\n";
  const TemporaryFile data{file};
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, data.path()), 0);
  EXPECT_EQ(getParameter(1, "G", 1).error, PHASICA_BAD_THIRD_INDEX);
  // TQCDAT has no such array: it changes slot 13.
  EXPECT_EQ(changeData(13, 1, 13, 1, 1, -5.0), 0);
}

// The real-gas data, the HKF parameters and the charge of aqueous species, the second set of a term and
// the twelve further reals of a quadruplet term, each as the data-file gives them.
TEST(DataAccess, TheDataOfEveryModelComeBackAsTheFileGivesThem) {
  load("tests/data/files/virial-gas.dat");
  EXPECT_EQ(getData(1, 1, "GC").values,
            (std::vector<double>{132.85, 34.94, 93.1, 0.045}));  // CO: Tc, Pc, Vc, w
  load("tests/data/files/nacl-aq-hkf.dat");
  // Na+: a1 to a4, c1, c2 and omega, whatever the interval asked for.
  EXPECT_EQ(getData(1, 2, "CP", 5).values, (std::vector<double>{0.7694376, -956.044, 13.623104, -114055.84,
                                                                76.06512, -124725.04, 138323.04}));
  EXPECT_EQ(getData(1, 2, "CH").values, std::vector<double>{1});
  EXPECT_EQ(getData(1, 3, "CH").values, std::vector<double>{-1});
  // Parameter 3 of FCC_A1, of code 103: one slot, the first set and the second.
  load("tests/data/files/fe-ni-c-sube.dat");
  EXPECT_EQ(getParameter(1, "G", 3).values,
            (std::vector<double>{1, 12, -10000, 0, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, 0}));
  // The quadruplet term: the six coefficients of the last record, then the twelve reals before it.
  loadText(editedText("tests/data/files/cu-fe-s-subg.dat", subgReals,
                      "  1.0  2.0  3.0  4.0  5.0  6.0  7.0  8.0  9.0  10.0  11.0  12.0\n  0  0  -15000.0"));
  EXPECT_EQ(getParameter(1, "G", 1).values,
            (std::vector<double>{1, 18, -15000, 4, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// ---- Changing

// Each kind of change, made in the loaded system, gives what the data-file gives with the value edited
// by hand: the same data read back, in the phase and in its gap copy, and the same equilibrium. Kinds 1
// to 3, 4 to 6, ... each do the same, so each group is taken with another of its kinds.
TEST(DataAccess, AChangedSystemIsTheSystemOfTheEditedFile) {
  load("tests/data/files/fe-ni-access.dat");
  const Snapshot original = dataAsReadBack();
  struct Case {
    int32_t kind, i2, i3, i4, phase;
    double value;
  };
  const double fe3niA = getData(3, 1, "CP").values.at(0);
  const Case changes[] = {
      {1, 0, 0, 1, 1, -6500},          // H298 of Fe
      {2, 1, 2, 1, 1, 0.009},          // b of its Cp in interval 1
      {3, 1, 6, 1, 1, 2.0},            // its second extra term, of exponent 0: added to a
      {1, 1, 7, 1, 2, 14500},          // its transition at 1811 K, changed from the gap copy
      {5, 1, 0, 2, 1, 6.7},            // V0 of Ni
      {8, 0, 1, 1, 2, -250},           // Tc of Fe, from the copy
      {11, 1, 2, 1, 1, -700},          // the Tc coefficient of slot 2 of magnetic parameter 1
      {14, 1, 1, 2, 1, -4},            // coefficient 2 of slot 1 of excess parameter 1
      {15, 1, 2, 1, 2, 2500},          // coefficient 1 of its slot 2, from the copy
      {17, 0, 1, 1, 3, 2},             // Fe3Ni(s) becomes Fe2Ni(s)
      {3, 0, 1, 1, 4, 125},            // S298 of FeNi3(s)
      {2, 1, 1, 1, 3, fe3niA + 10.0},  // a of the Cp of Fe3Ni(s), given in the Gibbs-energy form
  };
  for (const Case& c : changes) {
    EXPECT_EQ(changeData(c.kind, c.i2, c.i3, c.i4, c.phase, c.value), 0) << c.kind << " " << c.i3;
  }
  const Snapshot changed = dataAsReadBack();
  const std::vector<double> changedEquilibrium = equilibriumOfFeNi();

  load("tests/data/files/fe-ni-access-changed.dat");
  const Snapshot edited = dataAsReadBack();
  const std::vector<double> editedEquilibrium = equilibriumOfFeNi();
  EXPECT_TRUE(differ(original, edited, 1e-6));
  expectSame(changed, edited, 1e-9);
  ASSERT_EQ(changedEquilibrium.size(), editedEquilibrium.size());
  for (std::size_t j = 0; j < changedEquilibrium.size(); ++j) {
    EXPECT_PRED3(near, changedEquilibrium[j], editedEquilibrium[j], 1e-8) << j;
  }
}

// With the terms 1, T, T ln T and 1/T the coefficients go to their columns first; with a term in P they
// stay where IA has them, and a heat capacity that would need a term in T^2 is refused.
TEST(DataAccess, AChangeInOtherTermsIsTheChangeOfTheEditedFile) {
  for (const std::string_view name : {"gibbs-terms-1236", "gibbs-terms-1237"}) {
    SCOPED_TRACE(name);
    const std::string file = "tests/data/files/" + std::string{name};
    load(file + ".dat");
    const double H298 = getData(1, 1, "H").values.at(0);
    ASSERT_EQ(changeData(1, 0, 0, 1, 1, H298 + 1000), 0);
    const Snapshot changed = dataAsReadBack();
    // The Gibbs energy itself, and its slopes; Cp, a second difference of it, is compared where TQGDAT
    // gives it in closed form.
    std::vector<double> energies;
    int32_t numcon = 0;
    for (const double T : {500.0, 2500.0}) {
      require(QXTQSETC, "T", none, none, T, &numcon);
      for (const std::string_view option : {"G", "H", "S"}) {
        double value = 0;
        require(QXTQGDPC, option, int32_t{1}, int32_t{1}, &value);
        energies.push_back(value);
      }
    }
    load(file + "-changed.dat");
    expectSame(changed, dataAsReadBack(), 1e-10);
    std::size_t j = 0;
    for (const double T : {500.0, 2500.0}) {
      require(QXTQSETC, "T", none, none, T, &numcon);
      for (const std::string_view option : {"G", "H", "S"}) {
        double value = 0;
        require(QXTQGDPC, option, int32_t{1}, int32_t{1}, &value);
        EXPECT_PRED3(near, energies[j++], value, 1e-10) << option << " " << T;
      }
    }
  }
  // A change refused for its indices keeps the file's terms, as the data-file written then shows.
  load("tests/data/files/gibbs-terms-1236.dat");
  const TemporaryFile asLoaded;
  require(QXTQWASC, asLoaded.path());
  EXPECT_EQ(changeData(1, 0, 2, 1, 1, 1.0), PHASICA_BAD_THIRD_INDEX);
  EXPECT_EQ(changeData(1, 1, 9, 1, 1, 1.0), PHASICA_BAD_THIRD_INDEX);
  const TemporaryFile afterRefusal;
  require(QXTQWASC, afterRefusal.path());
  EXPECT_EQ(contentsOf(afterRefusal.path()), contentsOf(asLoaded.path()));

  load("tests/data/files/gibbs-terms-1237.dat");
  const Snapshot before = dataAsReadBack();
  EXPECT_EQ(changeData(1, 1, 2, 1, 1, 0.01), PHASICA_BAD_THIRD_INDEX);
  expectSame(dataAsReadBack(), before, 0);
}

// A change of a formula: the molar masses of the constituent and of its copy follow; a restart would
// take the old basis, so TQCEN needs a TQCE first; a mass unit that meets a molar mass of 0 gives way
// to mol, and the change stays.
TEST(DataAccess, AChangedFormulaIsDerivedAgain) {
  load("tests/data/files/fe-ni-access.dat");
  int32_t numcon = 0;
  require(QXTQSETC, "IA", none, int32_t{1}, 1.0, &numcon);
  const double values[2] = {0, 0};
  require(QXTQCE, " ", none, none, values);
  ASSERT_EQ(changeData(16, 0, 1, 2, 1, 0.5), 0);  // Ni of FCC_A1#1 becomes Fe0.5Ni
  for (const int32_t phase : {1, 2}) {
    std::array<double, 3> formula{};
    double mass = 0;
    require(QXTQSTPC, phase, int32_t{2}, formula.data(), &mass);
    EXPECT_EQ(formula[0], 0.5);
    EXPECT_EQ(formula[1], 1.0);
  }
  EXPECT_EQ(call(QXTQCEN, " ", none, none, values), PHASICA_NO_PREVIOUS_CALCULATION);

  require(QXTQCSU, "AMOUNT", "gram");
  EXPECT_EQ(changeData(16, 0, 2, 2, 1, -0.5 * 55.847 / 58.6934), PHASICA_AMOUNT_UNIT_RESET);
  std::string unit(8, ' ');
  require(QXTQGSU, "AMOUNT", &unit);
  EXPECT_EQ(unit.substr(0, 3), "mol");
  std::array<double, 3> formula{};
  double mass = 1;
  require(QXTQSTPC, int32_t{1}, int32_t{2}, formula.data(), &mass);
  EXPECT_PRED3(near, formula[1], -0.5 * 55.847 / 58.6934, 1e-15);
}

// FCC_A1#2 holds only Fe: a change of Ni in FCC_A1#1 has no counterpart there, and must not reach the
// constituent that follows it, Fe3Ni(s); nor an excess coefficient reach the copy, which has none.
TEST(DataAccess, ACopyWithoutTheConstituentOrSlotIsPassedBy) {
  const TemporaryFile data{
      " Fe-Ni with a copy of one constituent\n  2  3  0  2  1  1\n Fe                       Ni\n"
      "  55.847  58.6934\n  1  1\n  1  1\n"
      " FCC_A1\n RKMP\n Fe\n  2  1  1.0  0.0\n  3000.0  0.0\n  7.09\n"
      " Ni\n  2  1  0.0  1.0\n  3000.0  0.0\n  6.59\n  2\n  1  2  1\n  1000.0\n  0\n"
      " FCC_A1\n RKMP\n Fe\n  2  1  1.0  0.0\n  3000.0  0.0\n  7.09\n"
      " Fe3Ni(s)\n  2  1  3.0  1.0\n  3000.0  -1000.0\n  25.0\n"};
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, data.path()), 0);
  const Snapshot before = dataAsReadBack();
  ASSERT_EQ(changeData(4, 1, 0, 2, 1, 8.0), 0);
  ASSERT_EQ(changeData(16, 0, 2, 2, 1, 2.0), 0);
  ASSERT_EQ(changeData(13, 1, 1, 1, 1, 2000.0), 0);
  Snapshot expected = before;
  for (Datum& datum : expected) {
    if (datum.what == "1/2 V") datum.read.values = {8.0};
    if (datum.what == "1/2 formula") datum.read.values = {0, 2, 0, 1};  // a mole is 1 in mol
    if (datum.what == "1 G1") datum.read.values = {1, 1, 2000};
  }
  expectSame(dataAsReadBack(), expected, 1e-14);
}

/// The standard Gibbs energy of every constituent at T and P, then the error of an equilibrium of the
/// incoming amounts of the components and, when it is 0, its Gibbs energy and the potentials of the
/// components (or the error that refuses them).
struct Conditions {
  double T, P;
  std::vector<double> amounts;
};

std::vector<double> modelValues(const Conditions& at) {
  int32_t numcon = 0;
  require(QXTQSETC, "T", none, none, at.T, &numcon);
  require(QXTQSETC, "P", none, none, at.P, &numcon);
  std::vector<double> values;
  for (int32_t p = 1; p <= countOf(QXTQNOP); ++p) {
    for (int32_t c = 1; c <= countOf(QXTQNOPC, p); ++c) {
      double G = 0;
      const int32_t error = call(QXTQGDPC, "G", p, c, &G);
      values.push_back(error == 0 ? G : -error);
    }
  }
  for (std::size_t k = 0; k < at.amounts.size(); ++k) {
    require(QXTQSETC, "IA", none, static_cast<int32_t>(k + 1), at.amounts[k], &numcon);
  }
  const double limits[2] = {0, 0};
  const double* in = limits;
  const int32_t error = call(QXTQCE, " ", none, none, in);
  values.push_back(error);
  if (error != 0) return values;
  values.push_back(result("G"));
  for (int32_t c = 1; c <= static_cast<int32_t>(at.amounts.size()); ++c) {
    double mu = 0;
    const int32_t refused = call(QXTQGETR, "MU", none, c, &mu);
    values.push_back(refused == 0 ? mu : -refused);
  }
  return values;
}

// The kinds of change of the data of the other models, each as in the test above: the real-gas data of an
// IDVT gas, the HKF parameters, the extended volumes, the second set of a term and both sets of a
// quadruplet term.
TEST(DataAccess, AChangeOfTheDataOfEveryModelIsTheChangeOfTheEditedFile) {
  struct Case {
    std::string_view file;
    std::string_view from, to;  ///< the passage of the file, and the same as edited
    int32_t kind, i2, i3, i4, phase;
    double value;
    Conditions at;
  };
  const Conditions gas{600, 50, {1, 0, 1}};
  const Conditions brine{298.15, 1, {55.51, 1, 1}};
  const Conditions silicates{1000, 1000, {1, 1, 3}};
  const Conditions austenite{1200, 1000, {0.7, 0.2, 0.1}};
  const Conditions matte{1500, 1, {2, 1, 2}};
  const Case cases[] = {
      {"virial-gas", "  132.85  34.94", "  140.0  34.94", 4, 0, 1, 1, 1, 140, gas},  // Tc of CO
      {"virial-gas", "94.07  0.225", "94.07  0.3", 6, 0, 4, 2, 1, 0.3, gas},         // w of CO2
      {"nacl-aq-hkf", "-124725.04  138323.04", "-124725.04  140000.0", 2, 1, 7, 2, 1, 140000,
       brine},                                                                                   // omega
      {"nacl-aq-hkf", "  1.6869888  2008.7384", "  1.7  2008.7384", 3, 1, 1, 3, 1, 1.7, brine},  // a1 of Cl-
      {"type-codes", "  11.248  3.0E-05", "  11.248  4.0E-05", 5, 2, 1, 1, 1, 4e-5, silicates},  // a1 of MgO
      // a10 of SiO2(qz), whose type code gives the last row three values
      {"type-codes", "2.7  0.0  0.0  0.0  6.0  0.0", "2.7  0.0  0.0  0.0  6.0  0.5", 6, 4, 3, 1, 2, 0.5,
       silicates},
      {"fe-ni-c-sube", "0.0  0.0  0.1  0.0", "0.0  0.0  0.2  0.0", 14, 3, 1, 7, 1, 0.2, austenite},
      {"cu-fe-s-subg", subgReals,
       "  0.0  0.0  0.0  0.0  50.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0\n  0  0  -15000.0", 15, 1, 2, 3, 1, 50,
       matte},
      {"cu-fe-s-subg", "  0  0  -4000.0", "  0  0  -5000.0", 13, 2, 1, 1, 1, -5000, matte},
  };
  for (const Case& c : cases) {
    const std::string file = "tests/data/files/" + std::string{c.file} + ".dat";
    SCOPED_TRACE(c.to);
    load(file);
    const Snapshot original = dataAsReadBack();
    ASSERT_EQ(changeData(c.kind, c.i2, c.i3, c.i4, c.phase, c.value), 0);
    const Snapshot changed = dataAsReadBack();
    const std::vector<double> changedModel = modelValues(c.at);

    loadText(editedText(file, c.from, c.to));
    const Snapshot edited = dataAsReadBack();
    const std::vector<double> editedModel = modelValues(c.at);
    EXPECT_TRUE(differ(original, edited, 1e-9));
    expectSame(changed, edited, 1e-12);
    ASSERT_EQ(changedModel.size(), editedModel.size());
    for (std::size_t j = 0; j < changedModel.size(); ++j) {
      EXPECT_PRED3(near, changedModel[j], editedModel[j], 1e-9) << j;
    }
  }
}

// ---- Errors

// A value that is not finite is no datum: each kind refuses it, and nothing changes.
TEST(DataAccess, AValueThatIsNotFiniteIsRefused) {
  load("tests/data/files/fe-ni-access.dat");
  const Snapshot before = dataAsReadBack();
  struct Case {
    int32_t kind, i2, i3, i4, phase;
  };
  const Case changes[] = {{1, 0, 0, 1, 1},  {5, 1, 0, 2, 1},  {8, 0, 1, 1, 2},
                          {11, 1, 2, 1, 1}, {14, 1, 1, 2, 1}, {17, 0, 1, 1, 3}};
  for (const double value :
       {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    for (const Case& c : changes) {
      EXPECT_EQ(changeData(c.kind, c.i2, c.i3, c.i4, c.phase, value), PHASICA_UNKNOWN_OPTION) << c.kind;
    }
  }
  expectSame(dataAsReadBack(), before, 0);
}

TEST(DataAccess, EveryIndexOutOfRangeHasItsError) {
  load("tests/data/files/fe-ni-access.dat");
  struct Read {
    int32_t phase, constituent;
    std::string_view option;
    int32_t interval, error;
  };
  for (const Read& r : std::initializer_list<Read>{{0, 1, "H", 1, PHASICA_BAD_PHASE_INDEX},
                                                   {5, 1, "H", 1, PHASICA_BAD_PHASE_INDEX},
                                                   {1, 3, "H", 1, PHASICA_BAD_CONSTITUENT_INDEX},
                                                   {1, 1, "X", 1, PHASICA_UNKNOWN_OPTION},
                                                   {1, 1, "C", 1, PHASICA_UNKNOWN_OPTION},
                                                   {1, 1, "TT", 3, PHASICA_BAD_INTERVAL_INDEX},
                                                   {1, 1, "TT", 0, PHASICA_BAD_INTERVAL_INDEX},
                                                   {1, 1, "CP", 3, PHASICA_BAD_INTERVAL_INDEX},
                                                   {1, 2, "HT", 1, PHASICA_BAD_INTERVAL_INDEX},
                                                   {3, 1, "V", 1, PHASICA_NO_VOLUME_DATA},
                                                   {1, 1, "GC", 1, PHASICA_NO_REAL_GAS_DATA},
                                                   {3, 1, "M", 1, PHASICA_NO_MAGNETIC_DATA},
                                                   {1, 1, "CH", 1, PHASICA_NOT_AQUEOUS}}) {
    EXPECT_EQ(getData(r.phase, r.constituent, r.option, r.interval).error, r.error)
        << r.phase << " " << r.constituent << " " << r.option << " " << r.interval;
  }
  EXPECT_EQ(getParameter(3, "G", 1).error, PHASICA_BAD_PHASE_INDEX);
  EXPECT_EQ(getParameter(1, "X", 1).error, PHASICA_UNKNOWN_OPTION);

  struct Change {
    int32_t kind, i2, i3, i4, phase, error;
  };
  const Snapshot before = dataAsReadBack();
  for (const Change& c : std::initializer_list<Change>{
           {0, 0, 0, 1, 1, PHASICA_BAD_FIRST_INDEX},       {19, 0, 0, 1, 1, PHASICA_BAD_FIRST_INDEX},
           {13, 1, 1, 1, 3, PHASICA_BAD_FIRST_INDEX},      {10, 1, 1, 1, 4, PHASICA_BAD_FIRST_INDEX},
           {1, 0, 0, 1, 0, PHASICA_BAD_PHASE_INDEX},       {1, 0, 0, 1, 5, PHASICA_BAD_PHASE_INDEX},
           {1, 0, 0, 3, 1, PHASICA_BAD_CONSTITUENT_INDEX}, {1, 0, 2, 1, 1, PHASICA_BAD_THIRD_INDEX},
           {1, 3, 1, 1, 1, PHASICA_BAD_SECOND_INDEX},      {1, 1, 8, 1, 1, PHASICA_BAD_THIRD_INDEX},
           {1, 2, 5, 1, 1, PHASICA_BAD_THIRD_INDEX},       {1, 1, 0, 1, 1, PHASICA_BAD_THIRD_INDEX},
           {4, 1, 0, 1, 3, PHASICA_NO_VOLUME_DATA},        {4, 2, 1, 1, 1, PHASICA_NO_EQUATION_OF_STATE},
           {7, 0, 3, 1, 1, PHASICA_BAD_THIRD_INDEX},       {7, 0, 1, 1, 3, PHASICA_NO_MAGNETIC_DATA},
           {10, 0, 1, 1, 1, PHASICA_BAD_SECOND_INDEX},     {10, 2, 1, 1, 1, PHASICA_BAD_SECOND_INDEX},
           {10, 1, 0, 1, 1, PHASICA_BAD_THIRD_INDEX},      {10, 1, 3, 1, 1, PHASICA_BAD_THIRD_INDEX},
           {10, 1, 1, 3, 1, PHASICA_BAD_FOURTH_INDEX},     {13, 0, 1, 1, 1, PHASICA_BAD_SECOND_INDEX},
           {13, 2, 1, 1, 1, PHASICA_BAD_SECOND_INDEX},     {13, 1, 3, 1, 1, PHASICA_BAD_THIRD_INDEX},
           {13, 1, 1, 7, 1, PHASICA_BAD_FOURTH_INDEX},     {13, 1, 1, 0, 1, PHASICA_BAD_FOURTH_INDEX},
           {16, 0, 3, 1, 1, PHASICA_BAD_THIRD_INDEX},      {16, 0, 0, 1, 1, PHASICA_BAD_THIRD_INDEX}}) {
    EXPECT_EQ(changeData(c.kind, c.i2, c.i3, c.i4, c.phase, 1.0), c.error)
        << c.kind << " " << c.i2 << " " << c.i3 << " " << c.i4 << " " << c.phase;
  }
  expectSame(dataAsReadBack(), before, 0);

  // A phase without the data that a kind needs.
  load("tests/data/files/cao-al2o3-sio2-qkto.dat");
  EXPECT_EQ(getParameter(1, "M", 1).error, PHASICA_NO_MAGNETIC_DATA);
  EXPECT_EQ(changeData(10, 1, 1, 1, 1, 1.0), PHASICA_NO_MAGNETIC_DATA);
  load("tests/data/files/virial-gas.dat");
  EXPECT_EQ(getParameter(1, "G", 1).error, PHASICA_NO_EXCESS_DATA);
  EXPECT_EQ(changeData(13, 1, 1, 1, 1, 1.0), PHASICA_NO_EXCESS_DATA);
  EXPECT_EQ(changeData(4, 1, 5, 1, 1, 1.0), PHASICA_BAD_THIRD_INDEX);
  load("tests/data/files/user-gas.dat");
  EXPECT_EQ(changeData(4, 1, 1, 1, 1, 1.0), PHASICA_NO_REAL_GAS_DATA);
  const TemporaryFile withoutMagneticTerms{
      " A-B\n  2  2  0  2  0\n A                        B\n  10.0  20.0\n  1  1\n  1  1\n LIQUID\n RKMPM\n"
      "  -1.0  0.4\n A\n  1  1  1.0  0.0\n  3000.0  0.0\n B\n  1  1  0.0  1.0\n  3000.0  0.0\n  0\n  0\n"};
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, withoutMagneticTerms.path()), 0);
  EXPECT_EQ(getParameter(1, "M", 1).error, PHASICA_NO_MAGNETIC_EXCESS_DATA);
  EXPECT_EQ(changeData(10, 1, 1, 1, 1, 1.0), PHASICA_NO_MAGNETIC_EXCESS_DATA);
  EXPECT_EQ(getParameter(1, "G", 1).error, PHASICA_NO_EXCESS_DATA);
}

}  // namespace
}  // namespace phasica::test
