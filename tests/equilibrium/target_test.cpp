// Target calculations through the exported routines: each target, on each target variable, set to what
// a plain calculation gave, returns that calculation; the melting points, liquidus points and adiabatic
// flame temperatures of the reference systems are found from either side; an enthalpy inside a melting
// step gives the melting point with its two phases; and a target that cannot be met fails without
// spoiling the calculation that follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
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

/// The landmarks hold about 0.001 K; a target search must find them to this.
constexpr double landmarkTolerance = 0.01;  // K

int32_t ce(std::string_view option, int32_t phase = none, int32_t constituent = none, double first = 0,
           double second = 0) {
  const double values[2] = {first, second};
  return call(QXTQCE, option, phase, constituent, values);
}

double get(std::string_view option, int32_t phase = none, int32_t constituent = none) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
}

// ---- The landmarks of the reference systems

/// A row of tests/reference/landmarks.csv, with its conditions as keys and values.
struct Landmark {
  std::string system;
  std::string what;
  std::map<std::string, std::string> conditions;
  double computed;

  double number(const std::string& key) const { return std::stod(conditions.at(key)); }
};

std::vector<Landmark> landmarks() {
  std::ifstream file{repositoryFile("tests/reference/landmarks.csv")};
  std::vector<Landmark> rows;
  std::string line;
  std::getline(file, line);  // the header
  while (std::getline(file, line)) {
    std::istringstream fields{line};
    Landmark row;
    std::string conditions, computed;
    std::getline(fields, row.system, ',');
    std::getline(fields, row.what, ',');
    std::getline(fields, conditions, ',');
    std::getline(fields, computed, ',');
    std::istringstream pairs{conditions};
    for (std::string pair; std::getline(pairs, pair, ';');) {
      const auto equals = pair.find('=');
      row.conditions[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    row.computed = std::stod(computed);
    rows.push_back(row);
  }
  return rows;
}

/// The incoming amount of each component that the landmark names (n_<component>).
void enterComponentAmounts(const Landmark& row) {
  for (const auto& [key, value] : row.conditions) {
    if (key.starts_with("n_")) {
      ASSERT_EQ(setc("IA", none, componentIndex(key.substr(2)), std::stod(value)), 0);
    }
  }
}

/// A flame: the gases in_<name> enter as one stream at T_in, and the products have its enthalpy.
void enterFlameStream(const Landmark& row) {
  const double state[2] = {row.number("T_in"), row.number("P")};
  require(QXTQSTTP, "FUEL AND AIR", state);
  const int32_t gas = phaseIndex("GAS");
  for (const auto& [key, value] : row.conditions) {
    if (!key.starts_with("in_")) continue;
    require(QXTQSTCA, "FUEL AND AIR", gas, constituentIndex(gas, key.substr(3)), std::stod(value));
  }
}

/// A search for a landmark from a guess, the flames also with their gases as a stream.
struct LandmarkSearch {
  Landmark row;
  double guess;  ///< K
  bool streams;
};

/// Each melting point, liquidus point and flame temperature of the landmarks, from 100 K below and above
/// (a flame from 600 K).
std::vector<LandmarkSearch> landmarkSearches() {
  std::vector<LandmarkSearch> searches;
  for (const Landmark& row : landmarks()) {
    const bool flame = row.what == "flame T";
    if (!(flame || row.what == "melting T" || row.what == "liquidus T")) continue;
    const double away = flame ? 600 : 100;
    for (const bool streams : flame ? std::vector{true, false} : std::vector{false}) {
      for (const double guess : {row.computed - away, row.computed + away})
        searches.push_back({row, guess, streams});
    }
  }
  return searches;
}

void expectLandmarkFound(const LandmarkSearch& search) {
  const Landmark& row = search.row;
  SCOPED_TRACE(testing::Message() << row.system << " " << row.what << " " << row.computed << " from "
                                  << search.guess << (search.streams ? " with streams" : ""));
  loadQuietly("data/" + row.system + ".dat");
  ASSERT_EQ(setc("P", none, none, row.number("P")), 0);
  if (row.what == "flame T") {
    // Adiabatic: the products have the enthalpy of the gases that came in, or that enthalpy itself.
    if (search.streams) {
      enterFlameStream(row);
      require(QXTQSTEC, "H", none, 0.0);
    } else {
      enterComponentAmounts(row);
      ASSERT_EQ(setc("H", none, none, row.number("H")), 0);
    }
  } else {
    enterComponentAmounts(row);
    // The liquid from which a solid precipitates: the liquidus; the liquid that just forms from a pure
    // solid: its melting point.
    ASSERT_EQ(setc("A", phaseIndex("LIQUID"), none, row.what == "liquidus T" ? -1 : 0), 0);
  }
  ASSERT_EQ(ce("T", none, none, search.guess), 0);
  EXPECT_NEAR(get("T"), row.computed, landmarkTolerance);
}

TEST(TargetLandmarks, MeltingLiquidusAndFlameTemperaturesAreFoundFromEitherSide) {
  const std::vector<LandmarkSearch> searches = landmarkSearches();
  EXPECT_EQ(searches.size(), 2U * (2 * 2 + 5 + 9)) << "two flames, five melting points, nine liquidus points";
  for (const LandmarkSearch& search : searches) {
    expectLandmarkFound(search);
  }
}

// ---- A target set to what a plain calculation gave

// c-h-o.dat: phase 1 GAS with CH4 = 7, CO = 12, O2 = 19 and H2O = 22; phase 2 C(graphite); components
// C, H, O. At 900 K and 1 bar, 2 C, 4 H and 2 O give graphite beside a gas of CO, CO2, CH4, H2 and H2O,
// whose amounts all move with T, P and the amount of O.
constexpr int32_t gas = 1, graphite = 2;
constexpr int32_t CH4 = 7, CO = 12, O2 = 19, H2O = 22;
constexpr int32_t carbon = 1, hydrogen = 2, oxygen = 3;

void carbonInSteam() {
  setc("T", none, none, 900);
  setc("P", none, none, 1);
  setc("IA", none, carbon, 2);
  setc("IA", none, hydrogen, 4);
  setc("IA", none, oxygen, 2);
}

/// What two calculations of one equilibrium share: T, P, V, G and the amount of each phase.
std::vector<double> readPoint() {
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  std::vector<double> point(4 + phases);
  point[0] = get("T"), point[1] = get("P"), point[2] = get("VT"), point[3] = get("G");
  require(QXTQGETR, "A", int32_t{-1}, none, point.data() + 4);
  return point;
}

/// A search may end once its bracket is narrower than 1e-6 of |x|, which is below 10 here for ln P, ln V
/// and ln of the mixing fraction: the point found agrees with the plain one to 1e-5.
constexpr double searchedAgreement = 1e-5;

/// Relative agreement; a value of 0 (a phase that is absent, a volume of phases without volumes) is
/// met to 1e-9 of its unit.
void expectSamePoint(const std::vector<double>& got, const std::vector<double>& want, double relative) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i], want[i], std::max(relative * std::abs(want[i]), 1e-9)) << "value " << i;
  }
}

/// A target variable: the conditions of the plain calculation, and the search, from elsewhere.
struct SearchedVariable {
  std::string_view what;
  std::function<void()> plain;
  std::function<int32_t()> search;
  bool potential;  ///< it varies a potential, with which a property target is refused
};

/// Where a varied condition has its plain value, as a fraction of its range; the search starts at 0.5.
constexpr double plainFraction = 0.3;

/// mu of O2 in the gas of carbonInSteam(), J/mol.
double oxygenPotential() {
  loadQuietly("data/c-h-o.dat");
  carbonInSteam();
  EXPECT_EQ(ce(" "), 0);
  return get("MU", gas, O2);
}

TEST(Targets, ATargetSetToWhatAPlainCalculationGaveReturnsThatCalculation) {
  const double mu = oxygenPotential();
  const double muFrom = mu - plainFraction * 10000, muTo = muFrom + 10000;
  const std::vector<SearchedVariable> variables{
      {"P", [] {}, [] { return ce("P", none, none, 1.5); }, false},
      {"V", [] {}, [] { return ce("V", none, none, 150); }, false},
      {"T", [] {}, [] { return ce("T", none, none, 860); }, false},
      {"IA", [] { setc("IA", none, oxygen, 1 + plainFraction * 2); },
       [] { return ce("IA", none, oxygen, 1, 3); }, false},
      {"MU",
       [=] {
         // the amount of O gives way to the potential of O2; O is name 29, behind the 26 constituents
         require(QXTQREMC, int32_t{26 + oxygen});
         setc("MU", gas, O2, mu);
       },
       [=] { return ce("MU", gas, O2, muFrom, muTo); }, true},
  };
  struct Kind {
    std::string_view what;
    std::string_view option;
    int32_t phase, constituent;
    std::function<double()> value;
    bool property;
  };
  const std::vector<Kind> kinds{
      {"H of the system", "H", none, none, [] { return get("H"); }, true},
      {"H of the gas", "H", gas, none, [] { return get("H", gas); }, true},
      {"H of graphite", "H", graphite, none, [] { return get("H", graphite); }, true},
      {"amount of the gas", "A", gas, none, [] { return get("A", gas); }, false},
      {"amount of graphite", "A", graphite, none, [] { return get("A", graphite); }, false},
      // AC of a gas constituent is its activity times P
      {"activity of CH4", "AT", gas, CH4, [] { return get("AC", gas, CH4) / get("P"); }, false},
      {"fraction of CO", "XT", gas, CO, [] { return get("A", gas, CO) / get("A", gas); }, false},
      {"fraction of C in the gas", "XPT", gas, carbon, [] { return get("XP", gas, carbon); }, false},
  };
  for (const SearchedVariable& variable : variables) {
    for (const Kind& kind : kinds) {
      if (kind.property && variable.potential) continue;
      SCOPED_TRACE(testing::Message() << kind.what << " on " << variable.what);
      loadQuietly("data/c-h-o.dat");
      carbonInSteam();
      variable.plain();
      ASSERT_EQ(ce(" "), 0);
      const std::vector<double> plain = readPoint();
      ASSERT_EQ(setc(kind.option, kind.phase, kind.constituent, kind.value()), 0);
      ASSERT_EQ(variable.search(), 0);
      expectSamePoint(readPoint(), plain, searchedAgreement);
    }
  }
}

TEST(Targets, APhaseFormsAndPrecipitatesWhereItsLandmarkSays) {
  // Water boils at 373.1754 K under 1 bar: at that temperature the gas forms from the liquid, and the
  // liquid precipitates from the gas, at 1 bar. A lower limit of P of 0 is searched as 1e-50 bar.
  // dP/dT on the boiling line is 0.035 bar/K: the landmark's 0.001 K is 3.5e-5 of the pressure.
  struct Case {
    std::string_view what;
    int32_t phase;
    double amount;
    double guess;
  };
  const std::vector<Case> cases{{"the gas forms", gas, 0, 0.5},
                                {"the gas forms", gas, 0, 2},
                                {"water precipitates", gas, -1, 0.5},
                                {"water precipitates", gas, -1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " from " << c.guess << " bar");
    loadQuietly("data/c-h-o.dat");
    require(QXTQCLIM, "PLOW", 0.0);
    setc("T", none, none, 373.1754);
    setc("IA", none, hydrogen, 2);
    setc("IA", none, oxygen, 1);
    ASSERT_EQ(setc("A", c.phase, none, c.amount), 0);
    ASSERT_EQ(ce("P", none, none, c.guess), 0);
    EXPECT_NEAR(get("P"), 1, 1e-4);
  }
  // At 510.4341 K the liquid of half Pb and half Sn is at its liquidus: with 0.5 Pb and Sn from 0.3 to
  // 1.3, FCC_A1 precipitates at the mixing fraction 0.2. dT/dx there is about 165 K.
  loadQuietly("data/pb-sn.dat");
  setc("T", none, none, 510.4341);
  setc("IA", none, componentIndex("Pb"), 0.5);
  const int32_t liquid = phaseIndex("LIQUID");
  ASSERT_EQ(setc("A", liquid, none, -1), 0);
  ASSERT_EQ(ce("IA", none, componentIndex("Sn"), 0.3, 1.3), 0);
  EXPECT_NEAR(get("XP", liquid, componentIndex("Sn")), 0.5, 1e-5);
}

TEST(Targets, TargetsInMagneticPhasesMeetWhatTheResultsReport) {
  // fe-c.dat: ferrite (BCC_A2) and austenite (FCC_A1) have a magnetic term, and their results take each
  // activity against the constituent's magnetic pure state. With 0.999 Fe and 0.001 C at 1075 K the two
  // stand side by side, their compositions and amounts moving with T.
  struct Kind {
    std::string_view what;
    std::string_view option;
    std::string_view phase, constituent;  ///< XPT: the component C
    std::function<double(int32_t phase, int32_t index)> value;
  };
  const auto activity = [](int32_t p, int32_t c) { return get("AC", p, c); };
  const std::vector<Kind> kinds{
      {"amount of austenite", "A", "FCC_A1", "", [](int32_t p, int32_t) { return get("A", p); }},
      {"activity of Fe:C in ferrite", "AT", "BCC_A2", "Fe:C", activity},
      {"activity of Fe:C in austenite", "AT", "FCC_A1", "Fe:C", activity},
      {"fraction of Fe:C in austenite", "XT", "FCC_A1", "Fe:C",
       [](int32_t p, int32_t c) { return get("A", p, c) / get("A", p); }},
      {"fraction of C in austenite", "XPT", "FCC_A1", "C",
       [](int32_t p, int32_t k) { return get("XP", p, k); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    loadQuietly("data/fe-c.dat");
    setc("T", none, none, 1075);
    setc("IA", none, componentIndex("Fe"), 0.999);
    setc("IA", none, componentIndex("C"), 0.001);
    ASSERT_EQ(ce(" "), 0);
    const std::vector<double> plain = readPoint();
    const int32_t phase = phaseIndex(kind.phase);
    int32_t index = none;
    if (kind.option == "XPT") {
      index = componentIndex(kind.constituent);
    } else if (!kind.constituent.empty()) {
      index = constituentIndex(phase, kind.constituent);
    }
    const double value = kind.value(phase, index);
    ASSERT_EQ(setc(kind.option, phase, index, value), 0);
    ASSERT_EQ(ce("T", none, none, 1100), 0);
    expectSamePoint(readPoint(), plain, searchedAgreement);
    EXPECT_NEAR(kind.value(phase, index), value, 1e-8 * value);
  }
}

TEST(Targets, AmountsActivitiesAndFractionsAreMetInTheUnitsOfTheResultsForEachModel) {
  // One mixture of each model whose units differ from those of its results, alone, with the amount of
  // one of its constituents (of a component for SUBS) varied: a B2 SUBL phase per mole of sites, an
  // ionic liquid whose vacancy end-member counts per charge, a SUBS phase of sublattice species, a
  // quasichemical QUSL liquid per coordination.
  struct Case {
    std::string_view file;  ///< in tests/data/files
    std::string_view phase;
    std::string_view fixed, varied;  ///< constituents; of SUBS, components
    double from, to;                 ///< mol of the varied one
    double T;                        ///< K
    std::vector<std::string_view> eliminated;
    bool components;  ///< the amounts are the components', and AT and XT are not for SUBS
  };
  const std::vector<Case> cases{
      {"al-cr-ni-subl.dat", "B2_SUBL", "Al:Ni", "Ni:Ni", 0.05, 0.5, 1200, {"SIGMA", "L10"}, false},
      {"ca-si-o-subi.dat", "IONIC_LIQ", "Ca+2:O-2", "Ca+2:Va", 0.02, 0.2, 2500, {"CaO(s)", "SiO2(s)"}, false},
      {"na-k-cl-subs.dat", "ROCKSALT", "Na", "K", 0.05, 0.25, 800, {}, true},
      {"na-k-cl-qusl.dat", "LIQUID", "NaCl", "KCl", 0.2, 1.0, 1200, {}, false},
  };
  for (const Case& c : cases) {
    for (const std::string_view option : {"A", "AT", "XT"}) {
      if (c.components && option != "A") continue;
      SCOPED_TRACE(testing::Message() << option << " in " << c.phase);
      loadQuietly("tests/data/files/" + std::string{c.file});
      setc("T", none, none, c.T);
      for (const std::string_view phase : c.eliminated) require(QXTQCSP, phaseIndex(phase), "ELIMINATED");
      const int32_t phase = phaseIndex(c.phase);
      const double varied = c.from + plainFraction * (c.to - c.from);
      int32_t variedPhase = phase, variedIndex = 0;
      if (c.components) {
        // NaCl and KCl: Cl comes with each
        variedPhase = none, variedIndex = componentIndex(c.varied);
        setc("IA", none, componentIndex(c.fixed), 1);
        setc("IA", none, componentIndex("Cl"), 1 + varied);
      } else {
        variedIndex = constituentIndex(phase, c.varied);
        setc("IA", phase, constituentIndex(phase, c.fixed), 1);
      }
      setc("IA", variedPhase, variedIndex, varied);
      ASSERT_EQ(ce(" "), 0);
      const std::vector<double> plain = readPoint();
      const int32_t constituent = option == "A" ? none : variedIndex;
      const auto value = [&] {
        if (option == "A") return get("A", phase);
        if (option == "AT") return get("AC", phase, constituent);
        return get("A", phase, constituent) / get("A", phase);
      };
      const double target = value();
      ASSERT_EQ(setc(option, phase, constituent, target), 0);
      ASSERT_EQ(ce("IA", variedPhase, variedIndex, c.from, c.to), 0);
      expectSamePoint(readPoint(), plain, searchedAgreement);
      EXPECT_NEAR(value(), target, 1e-8 * target);
    }
  }
}

TEST(Targets, TheAmountOfAMixtureOfOneConstituentIsMetInTheUnitsOfItsResults) {
  // The other constituents eliminated, the phase holds all that comes in: a plain calculation reports
  // its amount, and a search over the amount that comes in meets it there. Per mole of sites (B2 SUBL,
  // two sites) and per charge (a vacancy end-member of an ionic liquid) the model counts another amount.
  struct Case {
    std::string_view file;  ///< in tests/data/files
    std::string_view phase, kept;
    std::vector<std::string_view> constituents, eliminated;  ///< of the phase; other phases
    double T;                                                ///< K
  };
  const std::vector<std::string_view> b2{"Al:Al", "Al:Ni", "Cr:Al", "Cr:Ni",
                                         "Ni:Al", "Ni:Ni", "Va:Al", "Va:Ni"};
  const std::vector<std::string_view> ionic{"Ca+2:O-2", "Ca+2:SiO4-4", "Ca+2:Va", "SiO2"};
  const std::vector<Case> cases{
      {"al-cr-ni-subl.dat", "B2_SUBL", "Al:Ni", b2, {"SIGMA", "L10"}, 1200},
      {"ca-si-o-subi.dat", "IONIC_LIQ", "Ca+2:Va", ionic, {"CaO(s)", "SiO2(s)"}, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kept << " in " << c.phase);
    loadQuietly("tests/data/files/" + std::string{c.file});
    setc("T", none, none, c.T);
    for (const std::string_view phase : c.eliminated) require(QXTQCSP, phaseIndex(phase), "ELIMINATED");
    const int32_t phase = phaseIndex(c.phase), kept = constituentIndex(phase, c.kept);
    for (const std::string_view other : c.constituents) {
      if (other != c.kept) require(QXTQCSPC, phase, constituentIndex(phase, other), "ELIMINATED");
    }
    setc("IA", phase, kept, 1.0);
    ASSERT_EQ(ce(" "), 0);
    const std::vector<double> plain = readPoint();
    const double amount = get("A", phase);
    ASSERT_EQ(setc("A", phase, none, amount), 0);
    ASSERT_EQ(ce("IA", phase, kept, 0.5, 1.5), 0);
    expectSamePoint(readPoint(), plain, searchedAgreement);
  }
}

// ---- A melting step

TEST(Targets, AnEnthalpyInsideAMeltingStepGivesTheMeltingPointWithBothPhases) {
  // A pure metal melts at one temperature: an enthalpy between the solid's and the liquid's there holds
  // the liquid in proportion. The melting points are the landmarks; the enthalpies of the two phases
  // there come from calculations that leave out the other phase.
  struct Metal {
    std::string_view element, other, solid;
    double melting;  ///< K
  };
  const std::vector<Metal> metals{{"Pb", "Sn", "FCC_A1", 600.6119}, {"Sn", "Pb", "BCT_A5", 505.0780}};
  for (const Metal& metal : metals) {
    const auto enthalpyOf = [&](std::string_view phase) {
      loadQuietly("data/pb-sn.dat");
      for (std::string_view other : {"LIQUID", "FCC_A1", "BCT_A5"}) {
        if (other != phase) require(QXTQCSP, phaseIndex(other), "ELIMINATED");
      }
      setc("T", none, none, metal.melting);
      setc("IA", none, componentIndex(metal.element), 1);
      EXPECT_EQ(ce(" "), 0);
      return get("H");
    };
    const double solid = enthalpyOf(metal.solid), liquid = enthalpyOf("LIQUID");
    for (const double molten : {0.25, 0.75}) {
      for (const double guess : {metal.melting - 20, metal.melting + 20}) {
        SCOPED_TRACE(testing::Message() << metal.element << " " << molten << " molten, from " << guess);
        loadQuietly("data/pb-sn.dat");
        setc("IA", none, componentIndex(metal.element), 1);
        setc("IA", none, componentIndex(metal.other), 0);
        ASSERT_EQ(setc("H", none, none, solid + molten * (liquid - solid)), 0);
        ASSERT_EQ(ce("T", none, none, guess), 0);
        EXPECT_NEAR(get("T"), metal.melting, landmarkTolerance);
        // Off the landmark by 0.001 K, the amounts move by Cp 0.001 K / the heat of melting, 5e-6.
        EXPECT_NEAR(get("A", phaseIndex("LIQUID")), molten, 1e-4);
        EXPECT_NEAR(get("A", phaseIndex(metal.solid)), 1 - molten, 1e-4);
      }
    }
  }
}

// ---- Targets that cannot be met

TEST(Targets, ATargetThatCannotBeMetFailsAndTheNextCalculationIsSound) {
  struct Case {
    std::string_view what;
    std::string_view file;
    std::function<void()> plain;
    std::function<int32_t()> attempt;
    int32_t error;
  };
  // Pure tin melts at 505 K; THIGH is lowered below that.
  const auto pureTin = [](const std::vector<std::string_view>& phases, std::string_view status) {
    return [=] {
      setc("T", none, none, 600);
      setc("IA", none, componentIndex("Sn"), 1);
      require(QXTQCLIM, "THIGH", 450.0);
      for (const std::string_view phase : phases) require(QXTQCSP, phaseIndex(phase), status);
    };
  };
  const auto onT = [](std::string_view option, int32_t phase, int32_t constituent, double value,
                      double guess) {
    return [=] {
      setc(option, phase, constituent, value);
      return ce("T", none, none, guess);
    };
  };
  const auto liquidOnT = [](double amount) {
    return [=] {
      setc("A", phaseIndex("LIQUID"), none, amount);
      return ce("T", none, none, 400);
    };
  };
  const std::vector<Case> cases{
      {"an enthalpy that no temperature up to THIGH reaches", "data/c-h-o.dat", carbonInSteam,
       onT("H", none, none, 1e8, 1000), 713},
      {"an enthalpy below that at TLOW", "data/c-h-o.dat", carbonInSteam, onT("H", none, none, -1e8, 1000),
       712},
      {"a mole fraction above 1", "data/c-h-o.dat", carbonInSteam, onT("XT", gas, CO, 2, 1000), 711},
      {"a melting point above THIGH", "data/pb-sn.dat", pureTin({}, ""), liquidOnT(0), 713},
      {"a dormant liquid cannot form", "data/pb-sn.dat", pureTin({"LIQUID"}, "DORMANT"), liquidOnT(0), 710},
      {"nothing can precipitate from the liquid", "data/pb-sn.dat",
       pureTin({"FCC_A1", "BCT_A5"}, "ELIMINATED"), liquidOnT(-1), 710},
      {"oxygen that only a negative amount gives", "data/c-h-o.dat", carbonInSteam,
       [] {
         setc("XT", gas, CO, 0.2);
         return ce("IA", none, oxygen, -2, 0);
       },
       713},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadQuietly(c.file);
    c.plain();
    ASSERT_EQ(ce(" "), 0);
    const std::vector<double> fresh = readPoint();
    loadQuietly(c.file);
    c.plain();
    EXPECT_EQ(c.attempt(), c.error);
    c.plain();
    ASSERT_EQ(ce(" "), 0);
    expectSamePoint(readPoint(), fresh, 1e-10);
  }
}

TEST(Targets, APropertyOfTheSystemOrOfAPhaseVariesOnlyAmountsThatAreNotNegative) {
  struct Case {
    std::string_view what;
    std::function<void()> condition;
    int32_t error;
  };
  const std::vector<Case> cases{
      {"an activity", [] { setc("AC", gas, H2O, 0.1); }, 708},
      {"a negative amount", [] { setc("IA", gas, H2O, -0.1); }, 709},
  };
  for (const Case& c : cases) {
    for (const int32_t phase : {none, gas}) {
      SCOPED_TRACE(testing::Message() << c.what << ", H of phase " << phase);
      loadQuietly("data/c-h-o.dat");
      carbonInSteam();
      c.condition();
      ASSERT_EQ(setc("H", phase, none, -3e5), 0);
      EXPECT_EQ(ce("T", none, none, 900), c.error);
    }
  }
}

// With a property target of a phase the listing's box of properties holds that phase's own, and says so:
// here those of graphite, found again at the plain calculation's temperature.
TEST(Targets, AListedPhaseTargetShowsThePropertiesOfThatPhase) {
  loadQuietly("data/c-h-o.dat");
  carbonInSteam();
  ASSERT_EQ(ce(" "), 0);
  ASSERT_EQ(setc("H", graphite, none, get("H", graphite)), 0);
  const TemporaryFile listing;
  constexpr int32_t listChannel = 23;
  require(QXTQOPEN, listing.path(), listChannel);
  require(QXTQCIO, "LIST", listChannel);
  const double values[2] = {860, 0};
  ASSERT_EQ(call(QXTQCEL, "T", none, none, values), 0);
  require(QXTQCLOS, listChannel);
  EXPECT_NEAR(get("T"), 900, 1e-4);
  const std::string text = contentsOf(listing.path());
  EXPECT_NE(text.find("\n (THE EXTENSIVE PROPERTIES ARE CALCULATED FOR C(graphite))\n"), std::string::npos);
  std::istringstream lines{text};
  std::string line;
  while (std::getline(lines, line) && line.find("Cp_EQUIL") == std::string::npos) {
  }
  for (int skipped = 0; skipped < 3; ++skipped) std::getline(lines, line);
  std::istringstream box{line};
  for (const std::string_view property : {"CP", "H", "S", "G", "V"}) {
    SCOPED_TRACE(property);
    double listed = 0;
    ASSERT_TRUE(box >> listed);
    const double expected = get(property, graphite);
    EXPECT_NEAR(listed, expected, std::max(1e-5 * std::abs(expected), 1e-9));
  }
}

TEST(Targets, InStreamModeTheSystemsPropertyIsItsChangeAndAPhasesItsOwn) {
  // Methane burns with twice its oxygen, both entering at 298.15 K, to gas at 2000 K.
  for (const int32_t phase : {none, gas}) {
    SCOPED_TRACE(testing::Message() << "H of phase " << phase);
    loadQuietly("data/c-h-o.dat");
    const double state[2] = {298.15, 1};
    require(QXTQSTTP, "FUEL", state);
    require(QXTQSTCA, "FUEL", gas, CH4, 1.0);
    require(QXTQSTCA, "FUEL", gas, O2, 2.0);
    require(QXTQSTEC, "T", none, 2000.0);
    ASSERT_EQ(ce(" "), 0);
    const std::vector<double> plain = readPoint();
    require(QXTQSTEC, "H", phase, get("H", phase));
    ASSERT_EQ(ce("T", none, none, 1800), 0);
    expectSamePoint(readPoint(), plain, searchedAgreement);
  }
}

TEST(Targets, ATargetVariableAfterAMappingStillNeedsATarget) {
  // What a mapping leaves in place of a target is none: TQCE with a target variable refuses it (511),
  // a blank option calculates.
  loadQuietly("data/pb-sn.dat");
  setc("IA", none, componentIndex("Pb"), 0.5);
  setc("IA", none, componentIndex("Sn"), 0.5);
  const double range[2] = {600, 700};  // the liquid throughout: done after the end point
  int32_t continuation = 0;
  ASSERT_EQ(call(QXTQMAP, "TF", none, none, range, &continuation), 0);
  while (continuation != 0) ASSERT_EQ(call(QXTQMAP, "TN", none, none, range, &continuation), 0);
  EXPECT_EQ(ce("T", none, none, 650), 511);
  EXPECT_EQ(ce(" "), 0);
}

}  // namespace
}  // namespace phasica::test
