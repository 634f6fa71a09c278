// The settings listing through the exported routines. Whole listings of both condition modes are kept in
// tests/results/listings/, each checked column by column against the layouts of its lines; the lines that
// a single setting decides are checked here against texts worked out by hand; and a listing changes no
// result of the calculation before it.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/conditions.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t listChannel = 20;

// ---- The exported routines as the settings need them

void setc(std::string_view option, int32_t phase, int32_t constituent, double value) {
  int32_t numcon = 0;
  require(QXTQSETC, option, phase, constituent, value, &numcon);
}

int32_t ce(std::string_view option, int32_t phase = none, int32_t constituent = none, double first = 0,
           double second = 0) {
  const double values[2] = {first, second};
  return call(QXTQCE, option, phase, constituent, values);
}

int32_t map(std::string_view option, int32_t phase, int32_t constituent, double first, double second) {
  const double values[2] = {first, second};
  int32_t imapst = 0;
  return call(QXTQMAP, option, phase, constituent, values, &imapst);
}

void stream(std::string_view name, double T, double P) {
  const double state[2] = {T, P};
  require(QXTQSTTP, name, state);
}

void units(std::string_view quantity, std::string_view unit) { require(QXTQCSU, quantity, unit); }

/// What TQSHOW writes on a file that the listing channel is bound to.
std::string shown() {
  const TemporaryFile file;
  require(QXTQOPEN, file.path(), listChannel);
  require(QXTQCIO, "LIST", listChannel);
  require(QXTQSHOW);
  require(QXTQCLOS, listChannel);
  return contentsOf(file.path());
}

std::string keptListing(std::string_view name) {
  return contentsOf(repositoryFile("tests/results/listings/" + std::string{name}));
}

// ---- Whole listings

/// C-H-O in global mode, in atm, degrees Celsius, calories and grams, with changed limits: an amount of
/// a component and of a gas constituent, a fugacity, an activity, a potential, an amount that a target
/// calculation is to vary, the activity of CO2 as the target; OH and graphite dormant, C3 and water
/// eliminated.
void enterGlobalSettings() {
  loadSystem("data/c-h-o.dat");
  units("PRESSURE", "atm");
  units("TEMPERATURE", "C");
  units("ENERGY", "cal");
  units("AMOUNT", "gram");
  require(QXTQCLIM, "PLOW", 1e-6);
  require(QXTQCLIM, "THIGH", 5000.0);
  setc("T", none, none, 1226.85);
  setc("P", none, none, 2);
  const int32_t gas = phaseIndex("GAS");
  setc("IA", none, componentIndex("C"), 12.011);
  setc("IA", gas, constituentIndex(gas, "O2"), 64);
  setc("AC", gas, constituentIndex(gas, "CO"), 0.05);
  setc("AC", phaseIndex("C(graphite)"), 1, 0.5);
  setc("MU", phaseIndex("H2O(liq)"), 1, -60000);
  ASSERT_EQ(ce("IA0", none, componentIndex("H"), 2.01588, 4.03176), 0);
  setc("AT", gas, constituentIndex(gas, "CO2"), 0.01);
  require(QXTQCSPC, gas, constituentIndex(gas, "OH"), "DORMANT");
  require(QXTQCSPC, gas, constituentIndex(gas, "C3"), "ELIMINATED");
  require(QXTQCSP, phaseIndex("C(graphite)"), "DORMANT");
  require(QXTQCSP, phaseIndex("H2O(liq)"), "ELIMINATED");
}

/// Methane burnt in oxygen, as two streams at 25 C, in grams and calories, with the adiabatic flame
/// temperature calculated; a stream defined and removed between them; then a potential of water that a
/// mapping is to vary beside the oxygen.
void enterStreamSettings() {
  loadSystem("data/c-h-o.dat");
  require(QXTQCIO, "ERROR", none);
  units("TEMPERATURE", "C");
  units("ENERGY", "cal");
  units("AMOUNT", "gram");
  const int32_t gas = phaseIndex("GAS");
  stream("FUEL", 25, 1);
  require(QXTQSTCA, "FUEL", gas, constituentIndex(gas, "CH4"), 16.04276);
  stream("SPARE", 25, 1);
  require(QXTQSTCA, "SPARE", gas, constituentIndex(gas, "H2"), 2.01588);
  require(QXTQSTRM, "SPARE");
  stream("AIR", 25, 1);
  require(QXTQSTCA, "AIR", gas, constituentIndex(gas, "O2"), 63.9976);
  require(QXTQSTEC, "H", none, 0.0);
  ce("T", none, none, 2500);  // what it finds is not a setting; the listing shows what it searched for
  ASSERT_EQ(map("MU0", gas, constituentIndex(gas, "H2O"), -60000, -50000), 0);
}

/// Al-Zn in the default units along a temperature mapping, with phases and constituents of each status:
/// the liquid dormant with its Zn eliminated, Al of the hcp phase dormant, the second copy of the fcc
/// phase eliminated.
void enterMappingSettings() {
  loadSystem("data/al-zn.dat");
  require(QXTQCIO, "ERROR", none);
  setc("IA", none, componentIndex("Al"), 0.7);
  setc("IA", none, componentIndex("Zn"), 0.3);
  const int32_t liquid = phaseIndex("LIQUID"), hcp = phaseIndex("HCP_A3");
  require(QXTQCSP, liquid, "DORMANT");
  require(QXTQCSPC, liquid, constituentIndex(liquid, "Zn"), "ELIMINATED");
  require(QXTQCSPC, hcp, constituentIndex(hcp, "Al"), "DORMANT");
  require(QXTQCSP, phaseIndex("FCC_A1#2"), "ELIMINATED");
  map("TF", none, none, 500, 700);  // the range stays, whatever the first point gives
}

TEST(SettingsListing, ShowsEverySettingOfEachModeInItsColumns) {
  const struct {
    std::string_view file;
    std::function<void()> enter;
  } listings[] = {
      {"settings_global.txt", enterGlobalSettings},
      {"settings_streams.txt", enterStreamSettings},
      {"settings_mapping.txt", enterMappingSettings},
  };
  for (const auto& [file, enter] : listings) {
    SCOPED_TRACE(file);
    enter();
    EXPECT_EQ(shown(), keptListing(file));
  }
}

// ---- Lines that one setting decides

/// What a calculation leaves of a phase mapping along the variable from `start` to `end` (bar, dm3, K).
void leaveMapping(Variable variable, double start, double end) {
  MAPRANGE = {variable, start, end};
  CECTRL.target.goal = Goal::mappingEnds;
  CECTRL.target.variable = variable;
}

TEST(SettingsListing, ShowsWhatASettingChangesAndLeavesOutWhatASearchVaries) {
  const struct {
    std::string_view what;
    std::function<void()> set;
    std::string_view text;
  } cases[] = {
      {"nothing set", [] {}, " \n T = 1000.00 K\n P = 1.00000E+00 bar\n"},
      {"a mapping along the pressure", [] { leaveMapping(Variable::pressure, 1, 100); },
       " \n T = 1000.00 K\n P <START,END,FACTOR> = 1.00000E+00  1.00000E+02  1.00000E+02 bar\n\n"
       " ONE-DIMENSIONAL PHASE MAPPING\n\n TARGET VARIABLE LAST IN USE: PRESSURE\n"},
      {"a mapping down the volume", [] { leaveMapping(Variable::volume, 2, 0.5); },
       " \n T = 1000.00 K\n V <START,END,FACTOR> = 2.00000E+00  5.00000E-01  2.50000E-01 dm3\n\n"
       " ONE-DIMENSIONAL PHASE MAPPING\n\n TARGET VARIABLE LAST IN USE: VOLUME\n"},
      // The step is the difference that the mapping keeps, in K.
      {"a mapping along the temperature in degrees Fahrenheit",
       [] {
         units("TEMPERATURE", "F");
         leaveMapping(Variable::temperature, 400, 500);
       },
       " \n SYSTEM UNITS:\n Pressure     : bar\n Volume       : dm3\n Temperature  : F\n Energy       : J\n"
       " Amount       : mol\n \n T <START,END,STEP> =  260.33   440.33   100.00 F\n P = 1.00000E+00 bar\n\n"
       " ONE-DIMENSIONAL PHASE MAPPING\n\n TARGET VARIABLE LAST IN USE: TEMPERATURE\n"},
      {"a volume condition", [] { setc("VT", none, none, 5); }, " \n T = 1000.00 K\n V = 5.00000E+00 dm3\n"},
      {"the pressure that a target calculation searches for",
       [] {
         setc("A", phaseIndex("BCT_A5"), none, 0.25);
         CECTRL.target.variable = Variable::pressure;
       },
       " \n T = 1000.00 K\n\n FORMATION TARGET PHASE: BCT_A5                  \n"
       " EQUILIBRIUM AMOUNT/mol = 2.5000E-01\n\n TARGET VARIABLE LAST IN USE: PRESSURE\n"},
      {"the liquidus, searched for along the temperature",
       [] {
         setc("A", phaseIndex("LIQUID"), none, -1);
         CECTRL.target.variable = Variable::temperature;
       },
       " \n P = 1.00000E+00 bar\n\n PRECIPITATION TARGET PHASE: LIQUID                  \n\n"
       " TARGET VARIABLE LAST IN USE: TEMPERATURE\n"},
      {"a volume to be met by varying the conditions",
       [] {
         setc("V", none, none, 3);
         CECTRL.target.variable = Variable::mixingFraction;
       },
       " \n T = 1000.00 K\n P = 1.00000E+00 bar\n\n EXTENSIVE PROPERTY TARGET:\n V/dm3 =  3.0000E+00\n\n"
       " TARGET VARIABLE LAST IN USE: ALPHA\n"},
      // Before any condition the label has the form of global mode.
      {"the heat capacity of a phase",
       [] {
         units("ENERGY", "cal");
         setc("CP", phaseIndex("LIQUID"), none, 30);
       },
       " \n SYSTEM UNITS:\n Pressure     : bar\n Volume       : dm3\n Temperature  : K\n Energy       : cal\n"
       " Amount       : mol\n \n T = 1000.00 K\n P = 1.00000E+00 bar\n\n"
       " EXTENSIVE PROPERTY TARGET FOR: LIQUID:\n Cp/cal.K-1 =  3.0000E+01\n"},
      // Under the heading of a formation, as the targets of a phase are.
      {"the mole fraction of Sn in FCC_A1",
       [] {
         const int32_t fcc = phaseIndex("FCC_A1");
         setc("XT", fcc, constituentIndex(fcc, "Sn"), 0.02);
       },
       " \n T = 1000.00 K\n P = 1.00000E+00 bar\n\n FORMATION TARGET PHASE: FCC_A1                  \n"
       " EQUILIBRIUM AMOUNT/mol = 2.0000E-02\n"},
      {"the fraction of Pb in BCT_A5", [] { setc("XPT", phaseIndex("BCT_A5"), componentIndex("Pb"), 0.1); },
       " \n T = 1000.00 K\n P = 1.00000E+00 bar\n\n FORMATION TARGET PHASE: BCT_A5                  \n"
       " EQUILIBRIUM AMOUNT/mol = 1.0000E-01\n"},
      // The set-up of a further mapped condition clears the phase and value of a target, and leaves it.
      {"a target whose phase the set-up of a mapped potential has cleared",
       [] {
         const int32_t fcc = phaseIndex("FCC_A1");
         setc("XT", fcc, constituentIndex(fcc, "Sn"), 0.02);
         ASSERT_EQ(map("MU0", fcc, constituentIndex(fcc, "Pb"), -50000, -40000), 0);
       },
       " \n T = 1000.00 K\n P = 1.00000E+00 bar\n\n STREAM CONSTITUENT\n"
       " Pb/FCC_A1/                                        \n POTENTIAL/J   = -5.00000000000000E+04\n\n"
       " FORMATION TARGET PHASE:                         \n EQUILIBRIUM AMOUNT/mol = 0.0000E+00\n"},
      {"an upper temperature limit too wide for its columns", [] { require(QXTQCLIM, "THIGH", 1e12); },
       " \n TARGET LIMITS:\n Pressure/bar : 1.00000E-50  1.00000E+07\n"
       " Volume/dm3   : 1.00000E-07  1.00000E+50\n Temperature/K:  298.15*************\n\n"
       " T = 1000.00 K\n P = 1.00000E+00 bar\n"},
  };
  for (const auto& [what, set, text] : cases) {
    SCOPED_TRACE(what);
    loadSystem("data/pb-sn.dat");
    set();
    EXPECT_EQ(shown(), text);
  }
}

TEST(SettingsListing, NeedsASystemAndAListingChannelThatTakesTheFirstLine) {
  startLibrary();
  EXPECT_EQ(call(QXTQSHOW), PHASICA_NO_DATA);
  loadSystem("data/pb-sn.dat");
  require(QXTQCIO, "ERROR", none);
  require(QXTQCIO, "LIST", listChannel);  // no file is open on it
  EXPECT_EQ(call(QXTQSHOW), PHASICA_CHANNEL_NOT_OPEN);
  require(QXTQCIO, "LIST", none);  // which writes nothing, and so cannot fail
  EXPECT_EQ(call(QXTQSHOW), 0);
}

// ---- Nothing changes

/// Every result that TQGETR gives of C-H-O, bit for bit.
std::vector<std::uint64_t> everyResult() {
  const struct {
    std::string_view option;
    int32_t phase;
    int32_t constituent;
    int count;
  } queries[] = {
      {"P", 0, 0, 1},    {"VT", 0, 0, 1},   {"T", 0, 0, 1},   {"A", -1, 0, 3},  {"A", 1, -1, 24},
      {"AC", 1, -1, 24}, {"MU", 1, -1, 24}, {"AC", -1, 0, 3}, {"MU", 0, -1, 3}, {"AC", 0, -1, 3},
      {"IA", 0, -1, 3},  {"X", 0, -1, 3},   {"XP", 1, -1, 3}, {"AP", 1, -1, 3}, {"CP", 0, 0, 1},
      {"H", 0, 0, 1},    {"S", 0, 0, 1},    {"G", 0, 0, 1},   {"V", 0, 0, 1},   {"HM", 1, 0, 1},
      {"GM", 0, 0, 1},   {"VM", 1, 0, 1},
  };
  std::vector<std::uint64_t> bits;
  for (const auto& [option, phase, constituent, count] : queries) {
    std::vector<double> values(static_cast<std::size_t>(count));
    require(QXTQGETR, option, phase, constituent, values.data());
    for (const double value : values) bits.push_back(std::bit_cast<std::uint64_t>(value));
  }
  return bits;
}

TEST(SettingsListing, ChangesNoResult) {
  loadSystem("data/c-h-o.dat");
  setc("T", none, none, 1500);
  setc("VT", none, none, 400);
  setc("IA", none, componentIndex("C"), 1);
  setc("IA", none, componentIndex("H"), 4);
  setc("IA", none, componentIndex("O"), 3);
  ASSERT_EQ(ce(" "), 0);
  // A volume condition that the next calculation is to fill is not the volume of the last one.
  setc("VT", none, none, 300);
  const std::vector<std::uint64_t> before = everyResult();
  shown();
  EXPECT_EQ(everyResult(), before);
}

}  // namespace
}  // namespace phasica::test
