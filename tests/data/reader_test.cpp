// Loading systems from data-files: what the host then sees, what a faulty file leaves behind, and the
// details of the records that a reading has to get right.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "frame/settings.h"
#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/data_encoder.h"
#include "support/host.h"
#include "support/loaded_system.h"

namespace phasica::test {
namespace {

constexpr int32_t fileChannel = dataChannel;

/// A text as the library hands it out in a field of the given width.
std::string padded(std::string_view text, std::size_t width = 24) {
  std::string field{text.substr(0, std::min(text.size(), width))};
  field.resize(width, ' ');
  return field;
}

/// Opens an ASCII data-file on the data-file channel and reads it; the error number of TQRFIL.
int32_t readAscii(const std::string& path) {
  EXPECT_EQ(call(QXTQOPNA, path, fileChannel), 0);
  return call(QXTQRFIL);
}

int32_t readText(std::string_view contents) {
  const TemporaryFile file{contents};
  return readAscii(file.path());
}

/// Lines joined into a file, each ended by a line feed.
std::string joined(const std::vector<std::string>& lines) {
  return std::accumulate(lines.begin(), lines.end(), std::string{},
                         [](const std::string& text, const std::string& line) { return text + line + "\n"; });
}

int32_t phaseCount() {
  int32_t count = -1;
  return call(QXTQNOP, &count) == 0 ? count : -1;
}

std::string phaseName(int32_t phase) {
  std::string name(24, '?');
  EXPECT_EQ(call(QXTQGNP, phase, &name), 0);
  return name;
}

std::string constituentName(int32_t phase, int32_t constituent) {
  std::string name(24, '?');
  EXPECT_EQ(call(QXTQGNPC, phase, constituent, &name), 0);
  return name;
}

std::string constituentStatus(int32_t phase, int32_t constituent) {
  std::string status(10, '?');
  EXPECT_EQ(call(QXTQGSPC, phase, constituent, &status), 0);
  return status;
}

std::array<double, 3> formulaOf(int32_t phase, int32_t constituent, double* mass = nullptr) {
  std::array<double, 3> formula{};
  double amount = 0;
  EXPECT_EQ(call(QXTQSTPC, phase, constituent, formula.data(), &amount), 0);
  if (mass != nullptr) *mass = amount;
  return formula;
}

/// The elements of a fixed array or list, for the matchers.
template <class Items>
auto valuesOf(const Items& items) {
  return std::vector(items.begin(), items.end());
}

/// A name line with a marker in the given column.
std::string withMarker(std::string line, char marker, std::size_t column = 26) {
  line.resize(column - 1, ' ');
  return line + marker;
}

constexpr double ln10 = 2.302585092994049898;

// ---- The four systems of the repository

struct ConstituentRow {
  std::string_view name;
  std::array<double, 3> formula;
};

struct PhaseRow {
  std::string_view name;
  std::string_view model;  ///< PURE for a compound
  std::vector<ConstituentRow> constituents;
};

struct SystemRow {
  std::string_view file;
  std::vector<std::string_view> components;
  std::vector<double> masses;  ///< g/mol
  std::vector<PhaseRow> phases;
  /// constituents, components, NSOL, excess slots, magnetic slots, sublattices, species on one,
  /// cells, intervals of one constituent, intervals in all, extended volumes: counted in the file.
  std::array<int32_t, 11> sizes;
};

const std::vector<ConstituentRow> aluminiumZinc{{"Al", {1, 0, 0}}, {"Zn", {0, 1, 0}}};
const std::vector<ConstituentRow> leadTin{{"Pb", {1, 0, 0}}, {"Sn", {0, 1, 0}}};

const SystemRow systems[] = {
    {"data/al-zn.dat",
     {"Al", "Zn"},
     {26.981539, 65.39},
     {{"LIQUID", "RKMP", aluminiumZinc},
      {"FCC_A1#1", "RKMP", aluminiumZinc},
      {"FCC_A1#2", "RKMP", aluminiumZinc},
      {"HCP_A3", "RKMP", aluminiumZinc}},
     {8, 2, 5, 5, 1, 0, 0, 0, 3, 20, 0}},
    {"data/pb-sn.dat",
     {"Pb", "Sn"},
     {207.2, 118.71},
     {{"LIQUID", "RKMP", leadTin}, {"FCC_A1", "RKMP", leadTin}, {"BCT_A5", "RKMP", leadTin}},
     {6, 2, 4, 3, 1, 0, 0, 0, 3, 18, 0}},
    {"data/fe-c.dat",
     {"Fe", "C"},
     {55.847, 12.011},
     {{"LIQUID", "RKMP", {{"Fe", {1, 0, 0}}, {"C", {0, 1, 0}}}},
      {"FCC_A1", "SUBLM", {{"Fe:C", {1, 1, 0}}, {"Fe:Va", {1, 0, 0}}}},
      {"BCC_A2", "SUBLM", {{"Fe:C", {1, 3, 0}}, {"Fe:Va", {1, 0, 0}}}},
      {"GRAPHITE", "PURE", {{"GRAPHITE", {0, 1, 0}}}},
      {"CEMENTITE", "PURE", {{"CEMENTITE", {3, 1, 0}}}}},
     {8, 2, 4, 4, 1, 2, 2, 0, 2, 13, 0}},
    {"data/c-h-o.dat",
     {"C", "H", "O"},
     {12.011, 1.00794, 15.9994},
     {{"GAS", "IDMX", {{"C", {1, 0, 0}},    {"C2", {2, 0, 0}},   {"C3", {3, 0, 0}},   {"CH", {1, 1, 0}},
                       {"CH2", {1, 2, 0}},  {"CH3", {1, 3, 0}},  {"CH4", {1, 4, 0}},  {"C2H", {2, 1, 0}},
                       {"C2H2", {2, 2, 0}}, {"C2H4", {2, 4, 0}}, {"C2H6", {2, 6, 0}}, {"CO", {1, 0, 1}},
                       {"CO2", {1, 0, 2}},  {"HCO", {1, 1, 1}},  {"HCHO", {1, 2, 1}}, {"H", {0, 1, 0}},
                       {"H2", {0, 2, 0}},   {"O", {0, 0, 1}},    {"O2", {0, 0, 2}},   {"O3", {0, 0, 3}},
                       {"OH", {0, 1, 1}},   {"H2O", {0, 2, 1}},  {"HO2", {0, 1, 2}},  {"H2O2", {0, 2, 2}}}},
      {"C(graphite)", "PURE", {{"C(graphite)", {1, 0, 0}}}},
      {"H2O(liq)", "PURE", {{"H2O(liq)", {0, 2, 1}}}}},
     {26, 3, 1, 1, 1, 0, 0, 0, 2, 52, 0}},
};

TEST(Reading, TheSystemsOfTheRepositoryLoadAsTheirFilesSay) {
  for (const SystemRow& system : systems) {
    SCOPED_TRACE(system.file);
    // Grams are refused while the system loaded before holds a constituent without mass, as the
    // systems that other tests put together may.
    clearSystem();
    startLibrary();
    require(QXTQCSU, "AMOUNT", "gram");  // so that the formulas come with their molar masses
    ASSERT_EQ(readAscii(repositoryFile(system.file)), 0);

    int32_t count = 0;
    require(QXTQNOSC, &count);
    ASSERT_EQ(count, static_cast<int32_t>(system.components.size()));
    for (int32_t c = 1; c <= count; ++c) {
      std::string name(24, '?');
      std::array<double, 3> formula{};
      double mass = 0;
      require(QXTQGNSC, c, &name);
      EXPECT_EQ(name, padded(system.components[c - 1]));
      require(QXTQSTSC, c, formula.data(), &mass);
      EXPECT_EQ(mass, system.masses[c - 1]);
    }

    ASSERT_EQ(phaseCount(), static_cast<int32_t>(system.phases.size()));
    for (int32_t p = 1; p <= phaseCount(); ++p) {
      const PhaseRow& phase = system.phases[p - 1];
      SCOPED_TRACE(phase.name);
      std::string model(5, '?');
      EXPECT_EQ(phaseName(p), padded(phase.name));
      require(QXTQMODL, p, &model);
      EXPECT_EQ(model, padded(phase.model, 5));
      require(QXTQNOPC, p, &count);
      ASSERT_EQ(count, static_cast<int32_t>(phase.constituents.size()));
      for (int32_t s = 1; s <= count; ++s) {
        const ConstituentRow& constituent = phase.constituents[s - 1];
        double mass = 0;
        EXPECT_EQ(constituentName(p, s), padded(constituent.name));
        EXPECT_EQ(formulaOf(p, s, &mass), constituent.formula);
        double expectedMass = 0;
        for (std::size_t c = 0; c < system.masses.size(); ++c)
          expectedMass += constituent.formula[c] * system.masses[c];
        EXPECT_NEAR(mass, expectedMass, 1e-12 * expectedMass);
        EXPECT_EQ(constituentStatus(p, s), padded("ENTERED", 10));
      }
    }
    EXPECT_EQ(usedSizes(), system.sizes);
  }
}

// ---- Faulty files

/// A small system: a gas, a liquid with an excess term, a compound. The lines are counted from 0.
const std::vector<std::string> smallFile{
    " A small system",                              // 0
    "  2  2  1  2  1",                              // 1 NEL, NSOL, gas, liquid, compounds
    " A                        B",                  // 2
    "  10.0  20.0",                                 // 3
    "  6  1  2  3  4  5  6",                        // 4
    "  6  1  2  3  4  5  6",                        // 5
    " GAS",                                         // 6
    " IDMX",                                        // 7
    " A2",                                          // 8
    "  1  1  2.0  0.0",                             // 9
    "  3000.0  -1000.0  10.0  0.0  0.0  0.0  0.0",  // 10
    " LIQUID",                                      // 11
    " RKMP",                                        // 12
    " A",                                           // 13
    "  1  1  1.0  0.0",                             // 14
    "  3000.0  -2000.0  10.0  0.0  0.0  0.0  0.0",  // 15
    " B",                                           // 16
    "  1  1  0.0  1.0",                             // 17
    "  3000.0  -2500.0  12.0  0.0  0.0  0.0  0.0",  // 18
    "  2",                                          // 19 a binary term
    "  1  2  1",                                    // 20 its members and one record
    "  -5000.0  1.0  0.0  0.0  0.0  0.0",           // 21
    "  0",                                          // 22
    " AB(s)",                                       // 23
    "  1  1  1.0  1.0",                             // 24
    "  3000.0  -9000.0  20.0  0.0  0.0  0.0  0.0",  // 25
};
constexpr int32_t smallFilePhases = 3;

/// The small file with some of its lines replaced by others (none: the line is dropped), and perhaps
/// cut after a line.
struct Edit {
  int line;
  std::vector<std::string> replacement;
};

struct FaultRow {
  std::string_view what;
  std::vector<Edit> edits;  ///< in descending order of their lines
  int32_t error;
  int keptLines = -1;  ///< the file ends after these lines; -1: it does not end early
};

std::string changed(const FaultRow& fault) {
  std::vector<std::string> lines = smallFile;
  for (const auto& [line, replacement] : fault.edits) {
    lines.erase(lines.begin() + line);
    lines.insert(lines.begin() + line, replacement.begin(), replacement.end());
  }
  if (fault.keptLines >= 0) lines.resize(static_cast<std::size_t>(fault.keptLines));
  return joined(lines);
}

const FaultRow faults[] = {
    {"title only", {}, PHASICA_READ_FAILED, 1},
    {"ends after the component masses", {}, PHASICA_READ_FAILED, 4},
    {"ends inside an interval record", {{10, {"  3000.0  -1000.0  10.0"}}}, PHASICA_READ_FAILED, 11},
    {"no component", {{1, {"  0  2  1  2  1"}}}, PHASICA_READ_FAILED},
    {"four components", {{1, {"  4  2  1  2  1"}}}, PHASICA_READ_FAILED},
    {"no mixture", {{1, {"  2  0  1"}}}, PHASICA_READ_FAILED},
    {"a negative number of mixtures", {{1, {"  2  -2  1  2  1"}}}, PHASICA_READ_FAILED},
    {"six mixtures", {{1, {"  2  6  1  2  1  0  0  0"}}}, PHASICA_READ_FAILED},
    {"a negative constituent count", {{1, {"  2  2  1  -2  1"}}}, PHASICA_READ_FAILED},
    {"a count beyond 32 bits", {{1, {"  2  2  1  4294967298  1"}}}, PHASICA_READ_FAILED},
    {"an overflowing count", {{1, {"  2  2  1  2147483647  1"}}}, PHASICA_READ_FAILED},
    {"31 constituents", {{1, {"  2  2  1  2  28"}}}, PHASICA_READ_FAILED},
    {"a mixture without constituents", {{1, {"  2  2  1  0  1"}}}, PHASICA_READ_FAILED},
    {"no constituent at all", {{1, {"  2  1  0  0"}}}, PHASICA_READ_FAILED},
    {"seven Gibbs-energy terms", {{4, {"  7  1  2  3  4  5  6  6"}}}, PHASICA_READ_FAILED},
    {"a term code of 9", {{4, {"  6  1  2  3  4  5  9"}}}, PHASICA_READ_FAILED},
    {"a term code of 0", {{5, {"  6  1  2  3  4  0  6"}}}, PHASICA_READ_FAILED},
    {"seven excess terms", {{5, {"  7  1  2  3  4  5  6  7"}}}, PHASICA_READ_FAILED},
    {"a type code of 0", {{9, {"  0  1  2.0  0.0"}}}, PHASICA_READ_FAILED},
    {"a type code without room for magnetic data", {{9, {"  2147483647  1  2.0  0.0"}}}, PHASICA_READ_FAILED},
    {"no interval", {{9, {"  1  0  2.0  0.0"}}}, PHASICA_READ_FAILED},
    {"13 intervals", {{9, {"  1  13  2.0  0.0"}}}, PHASICA_READ_FAILED},
    {"seven extra terms",
     {{10, {smallFile[10], "  7  1 2  1 2  1 2  1 2  1 2  1 2  1 2"}}, {9, {"  4  1  2.0  0.0"}}},
     PHASICA_READ_FAILED},
    {"a negative number of extra terms",
     {{10, {smallFile[10], "  -1"}}, {9, {"  4  1  2.0  0.0"}}},
     PHASICA_READ_FAILED},
    {"NaN", {{10, {"  3000.0  nan  10.0  0.0  0.0  0.0  0.0"}}}, PHASICA_READ_FAILED},
    {"an infinity", {{21, {"  -Infinity  1.0  0.0  0.0  0.0  0.0"}}}, PHASICA_READ_FAILED},
    {"a number beyond a double", {{3, {"  10.0  2.0E999"}}}, PHASICA_READ_FAILED},
    {"a marked constituent before an unmarked one",
     {{15, {smallFile[15], "  0.0  0.0"}}, {13, {withMarker(" A", '+')}}},
     PHASICA_READ_FAILED},
    {"a mixture of marked constituents only",
     {{18, {smallFile[18], "  0.0  0.0"}},
      {16, {withMarker(" B", '-')}},
      {15, {smallFile[15], "  0.0  0.0"}},
      {13, {withMarker(" A", '+')}}},
     PHASICA_READ_FAILED},
    {"BDEF with two constituents", {{12, {" BDEF", "  1.0  1.0  0.5"}}}, PHASICA_READ_FAILED},
    {"an unknown SUB code", {{12, {" SUBX"}}}, PHASICA_READ_FAILED},
    {"SUBI with a flag", {{12, {" SUBIM"}}}, PHASICA_READ_FAILED},
    {"a sublattice model on the gas", {{7, {" SUBL"}}}, PHASICA_READ_FAILED},
    {"a pair model on the gas", {{7, {" QUAS"}}}, PHASICA_READ_FAILED},
    {"a structure factor of 0", {{12, {" RKMPM", "  -1.0  0.0"}}}, PHASICA_READ_FAILED},
    {"a formula that is not a number", {{17, {"  1  1  0.0  one"}}}, PHASICA_READ_FAILED},
};

TEST(Reading, AFaultyFileLeavesNoSystemAndAGoodOneThenLoadsAsIfNothingHadHappened) {
  startLibrary();
  for (const FaultRow& fault : faults) {
    SCOPED_TRACE(fault.what);
    ASSERT_EQ(readText(joined(smallFile)), 0);
    EXPECT_EQ(readText(changed(fault)), fault.error);
    int32_t count = 0;
    EXPECT_EQ(call(QXTQNOP, &count), PHASICA_NO_DATA);
    EXPECT_EQ(APISTATE.APISTAT, LibraryState::started);
    EXPECT_EQ(NSPEC, 0);
    ASSERT_EQ(readText(joined(smallFile)), 0);
    EXPECT_EQ(phaseCount(), smallFilePhases);
    EXPECT_EQ(constituentName(2, 2), padded("B"));
    EXPECT_EQ(formulaOf(3, 1), (std::array<double, 3>{1, 1, 0}));
  }
}

TEST(Reading, ThreePhasesMayShareANameButNotFour) {
  std::vector<std::string> lines{" Copies",    "  2  5  1  1  1  1  1  1",
                                 smallFile[2], smallFile[3],
                                 smallFile[4], smallFile[5],
                                 " GAS",       " IDMX",
                                 " A2",        smallFile[9],
                                 smallFile[10]};
  for (int copy = 1; copy <= 4; ++copy) {
    lines.insert(lines.end(), {" LIQUID", " RKMP", " A", smallFile[14], smallFile[15]});
  }
  lines.insert(lines.end(), {" AB(s)", smallFile[24], smallFile[25]});
  startLibrary();
  EXPECT_EQ(readText(joined(lines)), PHASICA_READ_FAILED);
  lines[1] = "  2  4  1  1  1  1  1";
  lines.erase(lines.begin() + 11, lines.begin() + 16);
  ASSERT_EQ(readText(joined(lines)), 0);
  EXPECT_EQ(phaseName(4), padded("LIQUID#3"));
}

TEST(Reading, ACapacityThatIsExceededStaysVisibleInTheUsedSizes) {
  startLibrary();
  std::vector<std::string> lines = smallFile;
  lines[1] = "  4  2  1  2  1";
  EXPECT_EQ(readText(joined(lines)), PHASICA_READ_FAILED);
  EXPECT_EQ(usedSizes()[1], 4);
  lines = smallFile;  // 13 intervals of the gas constituent A2
  lines[9] = "  1  13  2.0  0.0";
  EXPECT_EQ(readText(joined(lines)), PHASICA_READ_FAILED);
  EXPECT_EQ(usedSizes()[8], 13);
}

/// Twelve compounds of twelve intervals and one of `last`.
std::string compoundsWithIntervals(int last) {
  std::vector<std::string> lines{" Many intervals", "  1  1  0  13", " A",
                                 "  10.0",          smallFile[4],    smallFile[5]};
  for (int s = 1; s <= 13; ++s) {
    const int intervals = s <= 12 ? 12 : last;
    lines.push_back(" C" + std::to_string(s));
    lines.push_back("  1  " + std::to_string(intervals) + "  1.0");
    for (int i = 1; i <= intervals; ++i)
      lines.push_back("  " + std::to_string(100 * i) + ".0  -1.0  1.0  0 0 0 0");
  }
  return joined(lines);
}

TEST(Reading, The151stIntervalIsOneTooMany) {
  startLibrary();
  ASSERT_EQ(readText(compoundsWithIntervals(6)), 0);
  EXPECT_EQ(usedSizes()[9], 150);
  EXPECT_EQ(readText(compoundsWithIntervals(7)), PHASICA_READ_FAILED);
  EXPECT_EQ(usedSizes()[9], 151);
}

TEST(Reading, AFileWithoutTitleLeavesTheSystemLoadedBefore) {
  startLibrary();
  ASSERT_EQ(readText(joined(smallFile)), 0);
  EXPECT_EQ(readText(""), PHASICA_CHANNEL_NOT_OPEN);
  EXPECT_EQ(phaseCount(), smallFilePhases);
  require(QXTQCLOS, fileChannel);
  EXPECT_EQ(call(QXTQRFIL), PHASICA_CHANNEL_NOT_OPEN);
  EXPECT_EQ(phaseCount(), smallFilePhases);
  const TemporaryFile text{joined(smallFile)};
  require(QXTQOPNA, text.path(), fileChannel);
  EXPECT_EQ(call(QXTQRBIN), PHASICA_CHANNEL_NOT_OPEN);  // not opened for unformatted records
  EXPECT_EQ(phaseCount(), smallFilePhases);
  require(QXTQOPNB, text.path(), fileChannel);
  EXPECT_EQ(call(QXTQRFIL), PHASICA_CHANNEL_NOT_OPEN);  // not opened for lines
  EXPECT_EQ(phaseCount(), smallFilePhases);
  EXPECT_EQ(APISTATE.DFKIND, DataFileKind::unformatted);
}

TEST(Reading, WithAMassUnitAMasslessConstituentLoadsTheSystemInMol) {
  startLibrary();
  require(QXTQCSU, "AMOUNT", "gram");
  std::vector<std::string> lines = smallFile;
  lines[3] = "  10.0  0.0";  // B, and so the liquid's B, has no mass
  EXPECT_EQ(readText(joined(lines)), PHASICA_AMOUNT_UNIT_RESET);
  EXPECT_EQ(phaseCount(), smallFilePhases);
  std::string unit(5, '?');
  require(QXTQGSU, "AMOUNT", &unit);
  EXPECT_EQ(unit, padded("mol", 5));
  EXPECT_EQ(APISTATE.APISTAT, LibraryState::loaded);
  EXPECT_EQ(APISTATE.DFKIND, DataFileKind::unformatted);
  EXPECT_EQ(DFUNIT, fileChannel);
}

// ---- Details of the records

TEST(Reading, NamesAreTakenFromTheirFirstColumnAndAMarkerFromColumn26) {
  std::vector<std::string> lines = smallFile;
  lines[1] = "  2  2  1  2  3";
  lines[23] = withMarker("  Fe3O4", '+');
  lines.insert(lines.end(), {"  0.5  -0.25", withMarker("  Fe3O4", '+', 25), smallFile[24], smallFile[25],
                             "  ABCDEFGHIJKLMNOPQRSTUVWXYZ", smallFile[24], smallFile[25]});
  startLibrary();
  ASSERT_EQ(readText(joined(lines)), 0);
  EXPECT_EQ(phaseName(3), padded("Fe3O4"));
  EXPECT_EQ(constituentStatus(3, 1), padded("ENTERED", 10));
  EXPECT_EQ(phaseName(4), padded("Fe3O4" + std::string(17, ' ') + "+"));
  EXPECT_EQ(phaseName(5), padded("ABCDEFGHIJKLMNOPQRSTUVWX"));

  const int s = SYSDIM.firstCompound;
  EXPECT_EQ(SPMARK[s], '+');
  EXPECT_FALSE(SPFLAG[s]);
  EXPECT_TRUE(SPFLAG[s + 1]);
  ASSERT_EQ(GADJ.size(), 1);
  EXPECT_EQ(GADJ[1].constituent, s);
  EXPECT_DOUBLE_EQ(GADJ[1].A, 0.5 * ln10);
  EXPECT_DOUBLE_EQ(GADJ[1].B, -0.25 * ln10);
}

/// A constituent line of a mixture: the name field of 26 columns and two fields of 12.
std::string boundLine(std::string_view name, std::string_view bound, std::string_view energy) {
  std::string line = " " + std::string{name};
  line.resize(26, ' ');
  return line + std::string(12 - bound.size(), ' ') + std::string{bound} +
         std::string(12 - energy.size(), ' ') + std::string{energy};
}

TEST(Reading, AFractionBoundStandsBehindTheNameOfAMixtureConstituent) {
  std::vector<std::string> lines = smallFile;
  lines[13] = boundLine("A", "0.25", "1000.0");
  lines[16] = boundLine("B", "words", "in here");
  startLibrary();
  ASSERT_EQ(readText(joined(lines)), 0);
  const int a = PHRANGE[2].first;
  EXPECT_EQ(NLVAL[a].bound, 0.25);
  EXPECT_EQ(NLVAL[a].energy, 1000.0);
  EXPECT_EQ(NLVAL[a + 1].bound, 0);
  EXPECT_EQ(NLVAL[a + 1].energy, 0);
  EXPECT_EQ(constituentName(2, 2), padded("B"));
  EXPECT_TRUE(NLFLAG[2]);
}

TEST(Reading, PhasesOfOneNameBecomeNumberedCopies) {
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVW";  // 23 characters
  std::vector<std::string> lines{" Copies",   "  1  5  0  1  1  1  1  0", " A", "  10.0", smallFile[4],
                                 smallFile[5]};
  for (const std::string& name : {std::string{"LIQUID"}, longName, std::string{"LIQUID"}, longName}) {
    lines.insert(lines.end(), {" " + name, " RKMP", " A", "  1  1  1.0", smallFile[15]});
  }
  startLibrary();
  ASSERT_EQ(readText(joined(lines)), 0);
  EXPECT_EQ(phaseName(1), padded("LIQUID#1"));
  EXPECT_EQ(phaseName(2), padded("ABCDEFGHIJKLMNOPQRSTUV#1"));
  EXPECT_EQ(phaseName(3), padded("LIQUID#2"));
  EXPECT_EQ(phaseName(4), padded("ABCDEFGHIJKLMNOPQRSTUV#2"));
  EXPECT_EQ(valuesOf(GAPCOPY[2]), std::vector{4});
  EXPECT_EQ(valuesOf(GAPCOPY[5]), std::vector{3});
  EXPECT_EQ(SPNAME51(PHRANGE[4].first).name(), "A/LIQUID#2/");
}

TEST(Reading, AlmostWholeMultiplesOfAThirtiethAreTakenAsThem) {
  constexpr std::pair<std::string_view, double> cases[] = {{"0.333", 1.0 / 3},   {"0.3333", 1.0 / 3},
                                                           {"-0.667", -2.0 / 3}, {"0.34", 0.34},
                                                           {"2.5", 2.5},         {"0.1", 0.1}};
  startLibrary();
  for (const auto& [written, taken] : cases) {
    SCOPED_TRACE(written);
    std::vector<std::string> lines = smallFile;
    lines[14] = "  1  1  1.0  " + std::string{written};
    ASSERT_EQ(readText(joined(lines)), 0);
    EXPECT_EQ(formulaOf(2, 1)[1], taken);
  }
}

TEST(Reading, NumbersMayHaveFortransExponentsAndLinesTabsAndCarriageReturns) {
  std::vector<std::string> lines = smallFile;
  lines[10] = "  3.0+3\t-1.0D+03,  1.0E1  2.5-3  0.0  0.0  0.0";
  lines[11] = "\tLIQUID";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  startLibrary();
  ASSERT_EQ(readText(text), 0);
  const Interval& interval = INTERVALS[SPECDAT[1].intervals.first];
  EXPECT_EQ(interval.TINTERV, 3000);
  EXPECT_EQ(valuesOf(interval.GCOEF), (std::vector<double>{-1000, 10, 0.0025, 0, 0, 0}));
  EXPECT_EQ(phaseName(2), padded("LIQUID"));
  EXPECT_EQ(MODELCD[2], ModelCode{"RKMP"});
}

TEST(Reading, WithoutGasTheCallersFirstPhaseIsTheFirstMixture) {
  std::vector<std::string> lines{smallFile.begin() + 11, smallFile.end()};
  lines.insert(lines.begin(),
               {" No gas", "  2  2  0  2  1", smallFile[2], smallFile[3], smallFile[4], smallFile[5]});
  startLibrary();
  ASSERT_EQ(readText(joined(lines)), 0);
  EXPECT_EQ(phaseCount(), 2);
  EXPECT_EQ(phaseName(1), padded("LIQUID"));
  EXPECT_EQ(SYSDIM.firstPhase, 2);
}

/// The components' names in their columns of 25.
std::string componentLine(const std::vector<std::string>& names) {
  std::string line;
  for (const std::string& name : names) {
    std::string field = " " + name;
    field.resize(25, ' ');
    line += field;
  }
  return line;
}

/// A file with a record of every kind that a constituent can have. The constituents are numbered
/// 1 A2 (gas), 2 A and 3 B (liquid), 4 W and 5 X+ (aqueous), 6 AB(s), 7 A2B(s).
const std::vector<std::string> everyRecord{
    " Every record",
    "  3  3  1  2  2  2",
    componentLine({"A", "B", "e(GAS)"}),
    "  10.0  20.0  0.0",
    "  6  1  2  3  4  5  6",
    "  6  1  2  3  4  5  6",
    " GAS",
    " IDVT",
    " A2",
    "  1  1  2.0  0.0  1.0",
    "  3000.0  -1000.0  10.0  0.0  0.0  0.0  0.0",
    "  150.0  50.0  90.0  0.1",  // Tc, Pc, Vc, acentric factor
    " LIQUID",
    " RKMPM",
    "  -1.0  0.28",  // the phase's antiferromagnetic and structure factors
    " A",
    "  14  1  1.0  0.0  0.0",  // magnetic, volume class 2
    "  3000.0  -2000.0  10.0  0.0  0.0  0.0  0.0",
    "  7.1",           // V0
    "  1043.0  2.22",  // Tc and beta only
    " B",
    "  1  1  0.0  1.0  0.0",  // no magnetic data of its own
    "  3000.0  -2500.0  12.0  0.0  0.0  0.0  0.0",
    "  0",  // no magnetic excess term
    "  0",  // no excess term
    " AQUEOUS",
    " HTDZ",
    " W",
    "  1  1  0.0  1.0  0.0  0.0",  // charge 0, then the formula
    "  3000.0  -3000.0  10.0  0.0  0.0  0.0  0.0",
    "  1.0  2.0  3.0  4.0  5.0  6.0  7.0",  // a1 to a4, c1, c2, omega
    " X+",
    "  1  1  1.0  0.0  1.0  0.0",
    "  3000.0  -3500.0  10.0  0.0  0.0  0.0  0.0",
    "  1.5  2.5  3.5  4.5  5.5  6.5  7.5",
    " AB(s)",
    "  15  1  1.0  1.0  0.0",  // magnetic, volume class 3
    "  3000.0  -9000.0  20.0  0.0  0.0  0.0  0.0",
    "  9.0  1 2 3 4 5 6 7 8 9 10",
    "  300.0  0.5  -3.0  0.4",  // with its own factors
    " A2B(s)",
    "  1  1  2.0  1.0  0.0",
    "  3000.0  -9500.0  25.0  0.0  0.0  0.0  0.0",
};

TEST(Reading, EveryRecordOfAConstituentGoesWhereItBelongs) {
  startLibrary();
  ASSERT_EQ(readText(joined(everyRecord)), 0);
  const CriticalData& gas = VIRDAT[1];
  EXPECT_EQ(gas.Tc, 150.0);
  EXPECT_EQ(gas.Pc, 50.0);
  EXPECT_EQ(gas.Vc, 90.0);
  EXPECT_EQ(gas.acentric, 0.1);
  // The component e(GAS) is the electron of the gas phase GAS: a charge term (a e)^2 / 8.854187817e-17.
  EXPECT_EQ(GASELEC, 3);
  EXPECT_DOUBLE_EQ(GASCHG[1], 1.60217653e-19 * 1.60217653e-19 / 8.854187817e-17);

  EXPECT_EQ(MAGAFM[2], -1.0);
  EXPECT_EQ(MAGSTRF[2], 0.28);
  EXPECT_EQ(VOL0[2], 7.1);
  EXPECT_EQ(SPMAG[2].Tc, 1043.0);
  EXPECT_EQ(SPMAG[2].beta, 2.22);
  // In a magnetic mixture B takes part in the magnetic term as well, without data of its own.
  EXPECT_EQ(SPECDAT[3].type.ITYPE, 13);
  EXPECT_EQ(SPMAG[3].Tc, 0);

  EXPECT_EQ(CHARGE[4], 0);
  EXPECT_EQ(CHARGE[5], 1);
  EXPECT_EQ(valuesOf(HKFDAT[5].a), (std::vector<double>{1.5, 2.5, 3.5, 4.5}));
  EXPECT_EQ(HKFDAT[5].c1, 5.5);
  EXPECT_EQ(HKFDAT[5].c2, 6.5);
  EXPECT_EQ(HKFDAT[5].omega, 7.5);
  EXPECT_EQ(formulaOf(3, 2), (std::array<double, 3>{0, 1, 0}));

  EXPECT_EQ(VOL0[6], 9.0);
  EXPECT_EQ(valuesOf(VOLX[6]), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(SPMAG[6].Tc, 300.0);
  EXPECT_EQ(SPMAG[6].beta, 0.5);
  EXPECT_EQ(MAGAFM[6], -3.0);
  EXPECT_EQ(MAGSTRF[6], 0.4);
  EXPECT_EQ(SPECDAT[7].type.ITYPE, 1);
  EXPECT_EQ(USEDDIMS.extendedVolumes, 1);
  // With p = 0.28, D = 2.342 and the coefficient of tau^-5 is -1/(10 D); with p = 0.4, D = 1.558.
  EXPECT_NEAR(-1 / (10 * MAGPOLY[2][5]), 2.342, 1e-3);
  EXPECT_NEAR(-1 / (10 * MAGPOLY[6][5]), 1.558, 1e-3);
}

TEST(Reading, ThePairsOfAPairModelFollowItsPureConstituents) {
  std::vector<std::string> lines{" Pairs",     "  2  2  0  6  0", smallFile[2], smallFile[3],
                                 smallFile[4], smallFile[5],      " SALT",      " QUAS"};
  for (const std::string name : {"A", "B", "C"}) {
    lines.insert(lines.end(), {" " + name, "  1  1  1.0  0.0", smallFile[15], "  0.6887  1"});
  }
  lines.push_back("  0");
  startLibrary();
  ASSERT_EQ(readText(joined(lines)), 0);
  int32_t count = 0;
  require(QXTQNOPC, 1, &count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(PHRANGE[2].lastInUse, 3);
  EXPECT_EQ(PHRANGE[2].last, 6);
  EXPECT_EQ(QUADNAME[1].name(), "A-A");
  EXPECT_EQ(QUADNAME[4].name(), "A-B");
  EXPECT_EQ(QUADNAME[5].name(), "A-C");
  EXPECT_EQ(QUADNAME[6].name(), "B-C");
  EXPECT_EQ(SPWEIGHT[1], 2 * 0.344360937770434);  // within 1e-4 of twice the unit
  EXPECT_EQ(QCOORD[1][1], 0.6887);
}

// A quadruplet phase whose pairs disagree with the species they are made of: the results would count
// the pairs from the fractions of their species, out of balance with the quadruplets. Each row edits one
// line of a matte of Cu, Fe and Fe3 with S and S2, whose six pairs are each neutral and hold one formula
// per species (S2 is S with one more S in every pair).
TEST(Reading, AQuadrupletFileWhosePairsDisagreeWithTheirSpeciesIsRefused) {
  const char* path = "tests/data/files/cu-fe-s-subg-terms.dat";
  std::vector<std::string> lines;
  std::ifstream file{repositoryFile(path)};
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  const Edit edits[] = {
      {26, {"  7  1  0.5  0.0  2.0"}},      // Cu2S2 as Cu0.5S2: S2 no longer S with one S more
      {39, {"  1.5  3.0  0.0  0.0  0.0"}},  // Fe2S6 on 1.5 and 3 sites: 1.5 x 3 charges against 3 x 2
      {45, {"  2.0  3.0"}},                 // S2 of valence 3: Cu2S2 holds 2 x 1 charges against 1 x 3
  };
  startLibrary();
  ASSERT_EQ(readText(joined(lines)), 0);
  for (const auto& [line, replacement] : edits) {
    SCOPED_TRACE(replacement.front());
    std::vector<std::string> edited = lines;
    edited[static_cast<std::size_t>(line)] = replacement.front();
    EXPECT_EQ(readText(joined(edited)), PHASICA_READ_FAILED);
  }
}

// A ternary record of the Kohler-Toop slag whose members repeat one: the pairs 1-3 and 2-3 of members
// 2, 2 and 3 have one sum, so its groups could not be told apart once written, and there is no triple of
// constituents it could stand for. The groups are those of the good record, whose sums 3, 4 and 5 each
// find a slot of their own. A record whose group names 1-5, a pair of none of its members 1, 2 and 3,
// stands for no binary of its triple; filed under the slot 2-3, it would be written as 2-3 and read back
// as another record (with the record of 1, 2 and 5 so edited, the equilibrium of 0.3 CaO, 0.3 Al2O3 and
// 0.4 SiO2 at 2500 K lay 8.4 J lower from the written file than from the file read).
TEST(Reading, ATernaryRecordWhoseGroupsAreNotThePairsOfThreeMembersIsRefused) {
  const char* path = "tests/data/files/cao-al2o3-sio2-kohler-toop.dat";
  std::vector<std::string> lines;
  std::ifstream file{repositoryFile(path)};
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  const int ternaryLine = 47;
  ASSERT_EQ(lines.at(ternaryLine), "    1    2    3T   2    1    2K        1    3M        2    3    0");
  const char* refused[] = {
      "    2    2    3T   2    1    2K        1    3M        2    3    0",
      "    2    3    2T   2    1    2K        1    3M        2    3    0",
      "    1    2    3T   2    1    2K        1    3M        1    5    0",
  };
  startLibrary();
  ASSERT_EQ(readText(joined(lines)), 0);
  for (const char* record : refused) {
    SCOPED_TRACE(record);
    std::vector<std::string> edited = lines;
    edited[ternaryLine] = record;
    EXPECT_EQ(readText(joined(edited)), PHASICA_READ_FAILED);
  }
}

TEST(Reading, ALoadDependsOnItsFileAlone) {
  // The first file has six Gibbs-energy terms with values in columns 5 and 6, an aqueous phase with H+
  // and a gas with H2, and a marked compound; the second has none of these.
  const std::string interval = "  3000.0  -1000.0  10.0  0.0  0.0  7.0  8.0";
  const std::vector<std::string> first{" First",
                                       "  2  2  1  3  1",
                                       componentLine({"H", "EA"}),
                                       "  1.0  0.0",
                                       smallFile[4],
                                       smallFile[5],
                                       " GAS",
                                       " IDMX",
                                       " H2",
                                       "  1  1  2.0  0.0",
                                       interval,
                                       " WATER",
                                       " IDWZ",
                                       " H2O",
                                       "  1  1  0.0  2.0  0.0",
                                       interval,
                                       " H+",
                                       "  1  1  1.0  1.0  -1.0",
                                       interval,
                                       " OH-",
                                       "  1  1  -1.0  1.0  1.0",
                                       interval,
                                       withMarker(" X(s)", '+'),
                                       "  1  1  1.0  0.0",
                                       interval,
                                       "  1.0  1.0"};
  startLibrary();
  ASSERT_EQ(readText(joined(first)), 0);
  ASSERT_EQ(HPLUS[2], 3);
  ASSERT_EQ(H2GAS, 1);
  ASSERT_EQ(AQELEC[2], 2);
  ASSERT_EQ(GADJ.size(), 1);
  std::vector<std::string> second = smallFile;
  second[4] = "  4  1  2  3  6";
  for (const int line : {10, 15, 18, 25}) second[line].resize(second[line].size() - 10);  // four values
  ASSERT_EQ(readText(joined(second)), 0);
  EXPECT_EQ(HPLUS[2], 0);
  EXPECT_EQ(H2GAS, 0);
  EXPECT_EQ(AQELEC[2], 0);
  EXPECT_EQ(GADJ.size(), 0);
  ASSERT_EQ(INTERVALS.size(), 4);
  for (const Interval& stored : INTERVALS) {
    EXPECT_EQ(stored.GCOEF[5], 0);
    EXPECT_EQ(stored.GCOEF[6], 0);
  }
}

// ---- The binary forms

TEST(Reading, InTheBinaryFormsANameLineHoldsWhatItsRecordGivesAndNothingElse) {
  // An ASCII line leaves text from column 27 on; the unformatted record of a constituent's name ends at
  // column 26, where a marker then stands before a blank column as in the ASCII form.
  std::vector<std::string> ascii = smallFile;
  ascii[13] = boundLine("A", "0.25", "1000.0");
  startLibrary();
  ASSERT_EQ(readText(joined(ascii)), 0);
  std::vector<std::string> lines = smallFile;
  lines[23] = withMarker(" AB(s)", '+');
  lines.push_back("  1.0  2.0");
  const TemporaryFile binary{unformattedForm(recordsOfAsciiFile(joined(lines)))};
  ASSERT_EQ(loadDataFile(DataForm::unformatted, binary.path()), 0);
  EXPECT_EQ(phaseName(3), padded("AB(s)"));
  EXPECT_EQ(SPMARK[SYSDIM.firstCompound], '+');
  ASSERT_EQ(GADJ.size(), 1);
  EXPECT_DOUBLE_EQ(GADJ[1].B, 2.0 * ln10);
  EXPECT_EQ(NLVAL[PHRANGE[2].first].bound, 0);
}

TEST(Reading, TheBinaryFormsMayGiveTheNumberOfMixturesNegated) {
  DataRecords records = recordsOfAsciiFile(joined(smallFile));
  ASSERT_EQ(records[1].fields[1].integer, 2);
  records[1].fields[1].integer = -2;
  const TemporaryFile binary{unformattedForm(records)};
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::unformatted, binary.path()), 0);
  EXPECT_EQ(phaseCount(), smallFilePhases);
  EXPECT_EQ(APISTATE.DFKIND, DataFileKind::unformatted);
}

}  // namespace
}  // namespace phasica::test

namespace phasica::test {
namespace {

// An ordered phase and its disordered partner know each other; a partner that is not there, or that would
// be the ordered phase itself, is none.
TEST(Reading, AnOrderedPhaseIsLinkedWithItsDisorderedPartnerBothWays) {
  const std::string text = contentsOf(repositoryFile("tests/data/files/ni-al-ordering.dat"));
  const auto withPartner = [&](std::string_view partner) {
    std::string changed = text;
    const std::size_t at = changed.find("\n SUBO\n FCC_A1\n");
    EXPECT_NE(at, std::string::npos);
    changed.replace(at, 15, "\n SUBO\n " + std::string{partner} + "\n");
    return changed;
  };
  startLibrary();
  const struct {
    std::string_view partner;
    bool linked;
  } cases[] = {{"FCC_A1", true}, {"BCC_A2", false}, {"FCC_L12", false}};
  for (const auto& [partner, linked] : cases) {
    SCOPED_TRACE(partner);
    ASSERT_EQ(readText(withPartner(partner)), 0);
    int32_t ordered = 0;
    int32_t disordered = 0;
    ASSERT_EQ(call(QXTQINP, "FCC_L12", &ordered), 0);
    ASSERT_EQ(call(QXTQINP, "FCC_A1", &disordered), 0);
    ordered += callerPhaseOffset();
    disordered += callerPhaseOffset();
    EXPECT_EQ(SUBOPART[ordered], linked ? disordered : 0);
    EXPECT_EQ(SUBOPART[disordered], linked ? ordered : 0);
  }
}

}  // namespace
}  // namespace phasica::test
