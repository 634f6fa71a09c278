#include "frame/units.h"

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "frame/keywords.h"
#include "frame/settings.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"

namespace phasica {
namespace {

using test::call;
using test::firstMessageLine;
using test::require;
using testing::DoubleNear;
using testing::HasSubstr;

/// A unit category and a word for it.
struct Choice {
  const char* category;
  const char* word;
};

/// The unit text that TQGSU hands out into a field of the given length.
std::string unitOf(const char* category, int length = 8) {
  std::string unit(static_cast<std::size_t>(length), '?');
  require(QXTQGSU, category, &unit);
  return unit;
}

std::string trimmed(const std::string& text) { return std::string{trimRight(text)}; }

// A made-up system of water: a gas, an aqueous solution, a two-sublattice phase whose generated species
// has no mass of its own, a liquid, and ice. Names 9 and 10 are the components H and O.
constexpr int gas = 1, aqueous = 2, sublattices = 3, liquid = 4, compoundGroup = 5;
constexpr int solvent = 3, generatedSpecies = 6, ice = 8, oxygen = 10;
using Masses = Array<double, 10>;  ///< g/mol
constexpr Masses waterMasses{2.01588, 31.9988, 18.0153, 34.0147, 18.0153,
                             0,       18.0153, 18.0153, 1.00794, 15.9994};

void loadWaterSystem(const Masses& masses) {
  clearSystem();
  NEL = 2;
  NSPEC = 8;
  NSOL = 4;
  SYSDIM = {.firstPhase = gas, .lastPhase = compoundGroup, .lastGroup = compoundGroup, .firstCompound = ice};
  PHRANGE[gas] = {1, 2, 2, 2};
  PHRANGE[aqueous] = {3, 4, 4, 4};
  PHRANGE[sublattices] = {5, 6, 5, 6};
  PHRANGE[liquid] = {7, 7, 7, 7};
  PHRANGE[compoundGroup] = {ice, ice, ice, ice};
  setModel(gas, ModelCode{"IDMX"});
  setModel(aqueous, ModelCode{"IDWZ"});
  setModel(sublattices, ModelCode{"SUBS"});
  setModel(liquid, ModelCode{"RKMP"});
  setModel(compoundGroup, ModelCode{"IDMX"});
  for (const int name : upTo(masses.size())) ATMASS[name] = masses[name];
}

class Units : public testing::Test {
 protected:
  void SetUp() override { test::startLibrary(); }
  void TearDown() override {
    clearSystem();
    clear(AMTFAC, AQPHASE);
    test::startLibrary();
  }
};

TEST_F(Units, AWordSelectsTheFirstUnitThatItAbbreviates) {
  struct Case {
    const char* category;
    const char* word;
    int32_t error;
    const char* unit;  ///< what TQGSU gives afterwards
  };
  constexpr Case cases[] = {
      {"PRESSURE", "ps", 0, "psi"},
      {"PRESSURE", "pa", 0, "Pa"},
      {"PRESSURE", "t", 0, "torr"},
      {"PRESSURE", "TORR", 0, "torr"},
      {"PRESSURE", "k", 0, "kPa"},
      {"PRESSURE", "a", 0, "atm"},
      {"PRESSURE", "bar and more", 0, "bar"},
      {"PRESSURE", "P", PHASICA_UNKNOWN_OPTION, "bar"},
      {"PRESSURE", "p", PHASICA_UNKNOWN_OPTION, "bar"},
      {"PRESSURE", "KPAS", PHASICA_UNKNOWN_OPTION, "bar"},
      {"PRESSURE", " bar", PHASICA_UNKNOWN_OPTION, "bar"},
      {"VOLUME", "M", 0, "m3"},
      {"VOLUME", "c", 0, "cm3"},
      {"VOLUME", "ft", 0, "ft3"},
      {"VOLUME", "IN3", 0, "in3"},
      {"VOLUME", "M33", PHASICA_UNKNOWN_OPTION, "dm3"},
      {"TEMPERATURE", "c", 0, "C"},
      {"TEMPERATURE", "F", 0, "F"},
      {"TEMPERATURE", "KELVIN", PHASICA_UNKNOWN_OPTION, "K"},
      {"t", "f", 0, "F"},
      {"ENERGY", "ca", 0, "cal"},
      {"ENERGY", "b", 0, "Btu"},
      {"ENERGY", "KWH", 0, "kWh"},
      {"ENERGY", "JO", PHASICA_UNKNOWN_OPTION, "J"},
      {"AMOUNT", "T", 0, "tonne"},  // no system yet, so nothing lacks a mass
      {"AMOUNT", "g", 0, "gram"},
      {"AMOUNT", "Kg", 0, "kg"},
      {"AMOUNT", "p", 0, "pound"},
      {"AMOUNT", "lb", PHASICA_UNKNOWN_OPTION, "mol"},
  };
  for (const auto& [category, word, error, unit] : cases) {
    SCOPED_TRACE(std::string{category} + " " + word);
    test::startLibrary();
    EXPECT_EQ(call(QXTQCSU, category, word), error);
    EXPECT_EQ(trimmed(unitOf(category)), unit);
    if (error != 0) {
      EXPECT_THAT(firstMessageLine(), HasSubstr("<" + std::string{firstWord(word)} + ">"));
    }
  }
}

TEST_F(Units, AnUnknownCategoryIsRefused) {
  EXPECT_EQ(call(QXTQCSU, "MASS", "kg"), PHASICA_UNKNOWN_OPTION);
  std::string unit(8, ' ');
  EXPECT_EQ(call(QXTQGSU, "MASS", &unit), PHASICA_UNKNOWN_OPTION);
  EXPECT_THAT(firstMessageLine(), HasSubstr("<MASS>"));
}

TEST_F(Units, TheUnitTextIsCutOrPaddedToTheCallersField) {
  require(QXTQCSU, "AMOUNT", "tonne");
  require(QXTQCSU, "PRESSURE", "pa");
  EXPECT_EQ(unitOf("AMOUNT", 2), "to");
  EXPECT_EQ(unitOf("PRESSURE", 4), "Pa  ");
  EXPECT_EQ(unitOf("ENERGY", 3), "J  ");
  EXPECT_EQ(unitOf("TEMPERATURE", 1), "K");
}

TEST_F(Units, NeitherRoutineWorksBeforeTheStart) {
  APISTATE.APISTAT = LibraryState::unstarted;
  std::string unit(8, ' ');
  EXPECT_EQ(call(QXTQGSU, "PRESSURE", &unit), PHASICA_NOT_STARTED);
  EXPECT_EQ(call(QXTQCSU, "PRESSURE", "atm"), PHASICA_NOT_STARTED);
  test::startLibrary();
  EXPECT_EQ(trimmed(unitOf("PRESSURE")), "bar");
}

TEST_F(Units, TheStartRestoresTheInternalUnits) {
  constexpr Choice others[] = {
      {"PRESSURE", "atm"}, {"VOLUME", "m3"}, {"TEMPERATURE", "F"}, {"ENERGY", "cal"}, {"AMOUNT", "kg"}};
  constexpr Choice internal[] = {
      {"PRESSURE", "bar"}, {"VOLUME", "dm3"}, {"TEMPERATURE", "K"}, {"ENERGY", "J"}, {"AMOUNT", "mol"}};
  for (const auto& [category, word] : others) require(QXTQCSU, category, word);
  require(QXTQINI);
  for (const auto& [category, word] : internal) EXPECT_EQ(trimmed(unitOf(category)), word);
  EXPECT_EQ(UFACTOR(Property::S, Direction::toInternal), 1);
  EXPECT_EQ(TCONV(300, Direction::toInternal), 300);
}

TEST_F(Units, FactorsAreThePublishedConversions) {
  struct Case {
    const char* category;
    const char* word;
    Dimension dimension;
    double internalPerUnit;  ///< bar, dm3 or J in one of the unit
  };
  const Case cases[] = {
      {"PRESSURE", "bar", Dimension::pressure, 1},
      {"PRESSURE", "atm", Dimension::pressure, 101325.0 / 1e5},
      {"PRESSURE", "Pa", Dimension::pressure, 1 / 1e5},
      {"PRESSURE", "kPa", Dimension::pressure, 1e3 / 1e5},
      {"PRESSURE", "psi", Dimension::pressure, 0.06894757},  // 0.0689475729..., kept rounded
      {"PRESSURE", "torr", Dimension::pressure, 101325.0 / 760 / 1e5},
      {"VOLUME", "dm3", Dimension::volume, 1},
      {"VOLUME", "cm3", Dimension::volume, 1 / 1e3},
      {"VOLUME", "m3", Dimension::volume, 1e3},
      {"VOLUME", "ft3", Dimension::volume, 3.048 * 3.048 * 3.048},  // the foot is 0.3048 m
      {"VOLUME", "in3", Dimension::volume, 0.254 * 0.254 * 0.254},  // the inch is 2.54 cm
      {"ENERGY", "J", Dimension::energy, 1},
      {"ENERGY", "cal", Dimension::energy, 4.184},    // the thermochemical calorie
      {"ENERGY", "Btu", Dimension::energy, 1055.06},  // 1055.05585..., kept rounded
      {"ENERGY", "kWh", Dimension::energy, 3600 * 1e3},
  };
  for (const auto& [category, word, dimension, internalPerUnit] : cases) {
    SCOPED_TRACE(word);
    require(QXTQCSU, category, word);
    EXPECT_DOUBLE_EQ(UFACTOR(dimension, Direction::toInternal), internalPerUnit);
    EXPECT_DOUBLE_EQ(UFACTOR(dimension, Direction::toCaller), 1 / internalPerUnit);
  }
}

TEST_F(Units, HeatCapacitiesAndEntropiesArePerDegree) {
  struct Case {
    const char* temperature;
    double degreesPerKelvin;
  };
  require(QXTQCSU, "ENERGY", "cal");
  require(QXTQCSU, "VOLUME", "cm3");
  for (const auto& [temperature, degreesPerKelvin] : {Case{"K", 1}, Case{"C", 1}, Case{"F", 1.8}}) {
    SCOPED_TRACE(temperature);
    require(QXTQCSU, "TEMPERATURE", temperature);
    for (const Property k : {Property::Cp, Property::S}) {
      EXPECT_DOUBLE_EQ(UFACTOR(k, Direction::toInternal), 4.184 * degreesPerKelvin);
      EXPECT_DOUBLE_EQ(UFACTOR(k, Direction::toCaller), 1 / (4.184 * degreesPerKelvin));
    }
    for (const Property k : {Property::H, Property::G})
      EXPECT_DOUBLE_EQ(UFACTOR(k, Direction::toInternal), 4.184);
    EXPECT_DOUBLE_EQ(UFACTOR(Property::V, Direction::toCaller), 1000);
    EXPECT_DOUBLE_EQ(UFACTOR(Dimension::energyPerDegree, Direction::toInternal), 4.184 * degreesPerKelvin);
  }
}

TEST_F(Units, TemperaturesFollowTheirScales) {
  struct Case {
    const char* unit;
    double reading;
    double kelvin;
  };
  // Celsius: K - 273.15; Fahrenheit: 1.8 C + 32.
  constexpr Case cases[] = {
      {"K", 300, 300},   {"C", 0, 273.15},   {"C", 100, 373.15}, {"C", -273.15, 0}, {"C", 1234.5, 1507.65},
      {"F", 32, 273.15}, {"F", 212, 373.15}, {"F", -40, 233.15}, {"F", -459.67, 0}, {"F", 1832, 1273.15},
  };
  for (const auto& [unit, reading, kelvin] : cases) {
    SCOPED_TRACE(std::string{unit} + " " + std::to_string(reading));
    require(QXTQCSU, "TEMPERATURE", unit);
    EXPECT_THAT(TCONV(reading, Direction::toInternal), DoubleNear(kelvin, 1e-12));
    EXPECT_THAT(TCONV(kelvin, Direction::toCaller), DoubleNear(reading, 1e-12));
  }
  require(QXTQCSU, "TEMPERATURE", "F");
  EXPECT_EQ(TCONV(32, Direction::toInternal), 273.15);
  require(QXTQCSU, "TEMPERATURE", "C");
  EXPECT_EQ(TCONV(273.15, Direction::toCaller), 0);
}

TEST_F(Units, TemperaturesComeBackFromARoundTrip) {
  for (const char* unit : {"K", "C", "F"}) {
    SCOPED_TRACE(unit);
    require(QXTQCSU, "TEMPERATURE", unit);
    for (const double T : {1e-3, 1.0, 77.36, 298.15, 1000.0, 6000.0}) {
      EXPECT_THAT(TCONV(TCONV(T, Direction::toCaller), Direction::toInternal),
                  DoubleNear(T, 1e-12 * (T + 300)));
    }
  }
}

TEST_F(Units, ATemperatureDifferenceIsScaledButNotShifted) {
  struct Case {
    const char* unit;
    double kelvin;
  };
  for (const auto& [unit, kelvin] : {Case{"K", 18}, Case{"C", 18}, Case{"F", 10}}) {
    SCOPED_TRACE(unit);
    require(QXTQCSU, "TEMPERATURE", unit);
    EXPECT_DOUBLE_EQ(TCONV(TemperatureDifference{18}), kelvin);
  }
}

TEST_F(Units, AmountFactorsAreMolarMassesInTheUnitMass) {
  loadWaterSystem(waterMasses);
  struct Case {
    const char* word;
    double grams;  ///< in one of the unit; 0 for mol
  };
  constexpr Case cases[] = {{"gram", 1}, {"kg", 1e3}, {"tonne", 1e6}, {"pound", 453.59237}, {"mol", 0}};
  for (const auto& [word, grams] : cases) {
    SCOPED_TRACE(word);
    require(QXTQCSU, "AMOUNT", word);
    EXPECT_EQ(trimmed(unitOf("AMOUNT")), word);
    for (const int name : upTo(10)) EXPECT_DOUBLE_EQ(AMTFAC[name], grams > 0 ? waterMasses[name] / grams : 1);
  }
  require(QXTQCSU, "AMOUNT", "pound");
  EXPECT_DOUBLE_EQ(AMTFAC[solvent], 0.03971693791939225);
  EXPECT_DOUBLE_EQ(AMTFAC[oxygen], 0.0352726391760073);
  EXPECT_EQ(AMTFAC[generatedSpecies], 0);  // it is not in use, so its lack of a mass does not matter
}

TEST_F(Units, AMasslessConstituentSendsAmountsBackToMol) {
  struct Case {
    const char* where;
    int constituent;
    double mass;
  };
  constexpr Case cases[] = {{"gas", 2, 0}, {"solvent", solvent, 0}, {"liquid", 7, -1}, {"compound", ice, 0}};
  for (const auto& [where, constituent, mass] : cases) {
    SCOPED_TRACE(where);
    Masses masses = waterMasses;
    masses[constituent] = mass;
    loadWaterSystem(masses);
    require(QXTQCSU, "AMOUNT", "mol");
    require(QXTQCSU, "PRESSURE", "atm");
    EXPECT_EQ(call(QXTQCSU, "AMOUNT", "kg"), PHASICA_AMOUNT_UNIT_RESET);
    EXPECT_EQ(trimmed(unitOf("AMOUNT")), "mol");
    EXPECT_EQ(trimmed(unitOf("PRESSURE")), "atm");
    EXPECT_EQ(UNITHDR().amount, " AMOUNT/mol ");
    for (const int name : upTo(10)) EXPECT_EQ(AMTFAC[name], 1);
    EXPECT_EQ(COLTITLE(liquid), " MOLE FRACTION     ");
  }
}

TEST_F(Units, TheSolventFactorIsMolesOfSolventInAKilogram) {
  struct Case {
    double mass;  ///< g/mol
    double factor;
  };
  constexpr Case cases[] = {{18.0153, 55.50837343813314}, {0, 55.508435061792}, {-1, 55.508435061792}};
  for (const auto& [mass, factor] : cases) {
    SCOPED_TRACE(mass);
    Masses masses = waterMasses;
    masses[solvent] = mass;
    loadWaterSystem(masses);
    require(QXTQCSU, "ENERGY", "J");
    EXPECT_DOUBLE_EQ(AQPHASE[aqueous].solventFactor, factor);
  }
}

TEST_F(Units, ColumnTitlesFollowTheAmountUnit) {
  struct Case {
    int phase;
    const char* inMoles;
    const char* inMasses;
  };
  constexpr Case cases[] = {
      {gas, " MOLE FRACTION     ", " MOLE FRACTION     "},
      {aqueous, "    MOLALITY       ", "    G/KG H2O       "},
      {sublattices, " MOLE FR(SUBL)     ", " MASS FR(SUBL)     "},
      {liquid, " MOLE FRACTION     ", " MASS FRACTION     "},
  };
  loadWaterSystem(waterMasses);
  for (const auto& [phase, inMoles, inMasses] : cases) {
    SCOPED_TRACE(phase);
    require(QXTQCSU, "AMOUNT", "mol");
    EXPECT_EQ(COLTITLE(phase), inMoles);
    require(QXTQCSU, "AMOUNT", "kg");
    EXPECT_EQ(COLTITLE(phase), inMasses);
  }
}

TEST_F(Units, HeadingsNameTheUnits) {
  struct Case {
    const char* category;
    const char* word;
    std::string_view heading;
  };
  constexpr Case cases[] = {
      {"PRESSURE", "bar", "   PRESSURE/bar"}, {"PRESSURE", "atm", "   PRESSURE/atm"},
      {"PRESSURE", "Pa", "   PRESSURE/Pa "},  {"PRESSURE", "kPa", "   PRESSURE/kPa"},
      {"PRESSURE", "psi", "   PRESSURE/psi"}, {"PRESSURE", "torr", "  PRESSURE/torr"},
      {"AMOUNT", "mol", " AMOUNT/mol "},      {"AMOUNT", "gram", "AMOUNT/gram "},
      {"AMOUNT", "kg", " AMOUNT/kg  "},       {"AMOUNT", "tonne", "AMOUNT/tonne"},
      {"AMOUNT", "pound", "AMOUNT/pound"},
  };
  for (const auto& [category, word, heading] : cases) {
    SCOPED_TRACE(word);
    require(QXTQCSU, category, word);
    EXPECT_EQ(category[0] == 'P' ? UNITHDR().pressure : UNITHDR().amount, heading);
  }
}

TEST_F(Units, ThePerDegreeTextJoinsTheEnergyAndTheDegree) {
  struct Case {
    const char* temperature;
    const char* energy;
    std::string_view field;
  };
  constexpr Case cases[] = {{"K", "J", " J.K-1 "}, {"C", "cal", "cal.K-1"}, {"F", "cal", "cal.F-1"},
                            {"F", "J", " J.F-1 "}, {"C", "Btu", "Btu.K-1"}, {"F", "kWh", "kWh.F-1"}};
  for (const auto& [temperature, energy, field] : cases) {
    SCOPED_TRACE(field);
    require(QXTQCSU, "TEMPERATURE", temperature);
    require(QXTQCSU, "ENERGY", energy);
    EXPECT_EQ(perDegreeField().view(), field);
  }
}

}  // namespace
}  // namespace phasica
