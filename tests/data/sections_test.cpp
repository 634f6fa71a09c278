// The model sections of a mixture, read one at a time. Each test sets up by hand what the phase records
// would have set (a mixture of the given model behind a gas of two constituents, so that an index within
// the phase and one of the system differ), writes a section to a file and reads it. The expected values
// are those the file's numbers give by hand.
#include "data/sections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/channels.h"
#include "data/data_file.h"
#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"

namespace phasica::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Pointwise;

constexpr int channel = 23;
constexpr int p = 2;       ///< the mixture
constexpr int offset = 2;  ///< its constituents follow the two of the gas

struct Mixture {
  std::string_view code;
  int constituents;
  int inUse = 0;     ///< 0: all
  int unmarked = 0;  ///< 0: all in use
  int coefficients = 2;
};

/// The system as the header and the phase records of a file with this mixture leave it.
void setUp(const Mixture& mixture) {
  clearSystem();
  clearConstituentData();
  clearSolutionData();
  USEDDIMS = {};
  NEL = 2;
  NSOL = 2;
  NSPEC = offset + mixture.constituents;
  SYSDIM = {.firstPhase = 1, .lastPhase = 2, .lastGroup = 2, .firstCompound = NSPEC + 1};
  const int inUse = mixture.inUse > 0 ? mixture.inUse : mixture.constituents;
  const int unmarked = mixture.unmarked > 0 ? mixture.unmarked : inUse;
  PHRANGE[1] = {1, offset, offset, offset};
  PHRANGE[p] = {offset + 1, offset + mixture.constituents, offset + inUse, offset + unmarked};
  setModel(1, ModelCode{"IDMX"});
  setModel(p, ModelCode{mixture.code});
  for (const int s : constituents()) {
    SPFLAG[s] = s <= offset + unmarked || s > offset + inUse;
    SPPHASE[s] = s <= offset ? 1 : p;
  }
  const Term terms[] = {Term::constant, Term::T, Term::TlnT, Term::T2, Term::T3, Term::inverseT};
  for (const int k : upTo(mixture.coefficients)) IB.add(terms[k - 1]);
  // One sublattice that holds the constituents in use.
  NSUBL[p] = 1;
  NSLCON[p][1] = inUse;
  SITEFAC[p] = 1;
  SITENUM[p][1] = 1;
  for (const int j : upTo(mixture.constituents)) SLSPEC[offset + j][1] = j;
}

/// A mixture of all 30 constituents that the system can hold, without a gas.
void setUpLargest(std::string_view code) {
  setUp({code, maxConstituents - offset});
  PHRANGE[1] = {1, 0, 0, 0};
  PHRANGE[p] = {1, maxConstituents, maxConstituents, maxConstituents};
  SYSDIM.firstPhase = p;
  NSPEC = maxConstituents;
  for (const int s : constituents()) SPFLAG[s] = true;
}

using Value = std::variant<int32_t, double, std::string>;
using Records = std::vector<std::vector<Value>>;

void appendBytes(std::string& bytes, const void* value, std::size_t size) {
  bytes.append(static_cast<const char*>(value), size);
}

/// The records as the binary forms hold them: little-endian values, each record framed by its length as
/// gfortran writes them, or one after the other for the body of a transparent file.
std::string binary(const Records& records, bool framed) {
  std::string bytes;
  for (const auto& record : records) {
    std::string body;
    for (const Value& value : record) {
      if (const auto* i = std::get_if<int32_t>(&value)) appendBytes(body, i, sizeof *i);
      if (const auto* x = std::get_if<double>(&value)) appendBytes(body, x, sizeof *x);
      if (const auto* text = std::get_if<std::string>(&value)) body += *text;
    }
    const auto length = static_cast<int32_t>(body.size());
    if (framed) appendBytes(bytes, &length, sizeof length);
    bytes += body;
    if (framed) appendBytes(bytes, &length, sizeof length);
  }
  return bytes;
}

/// A name field of the binary forms.
std::string field(std::string_view name, std::size_t width) {
  std::string text{name};
  text.resize(width, ' ');
  return text;
}

/// Species names as the ASCII form lays them out: fields of 25 columns, three a line.
std::string names(std::initializer_list<std::string_view> list) {
  std::string lines;
  int count = 0;
  for (const std::string_view name : list) {
    lines += field(name, 25);
    if (++count % 3 == 0 || count == static_cast<int>(list.size())) lines += "\n";
  }
  return lines;
}

/// The elements of a fixed array or a list, for the matchers.
template <class T, int N>
std::vector<T> all(const Array<T, N>& items) {
  return {items.begin(), items.end()};
}
template <class T, int N>
std::vector<T> all(const List<T, N>& items) {
  return {items.begin(), items.end()};
}
template <class T>
std::vector<std::remove_const_t<T>> all(std::span<T> items) {
  return {items.begin(), items.end()};
}

enum class Form { ascii, unformatted, stream };

/// A section on its own channel, in one of the three forms.
class Section {
 public:
  explicit Section(std::string_view text, Form form = Form::ascii)
      : temporary_{text}, file_{RecordSource{channel, recordForm(form)}, form == Form::ascii} {
    EXPECT_TRUE(openChannel(channel, temporary_.path(), access(form)));
  }
  Section(const Records& records, Form form) : Section{binary(records, form == Form::unformatted), form} {}
  ~Section() { EXPECT_TRUE(closeChannel(channel)); }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  DataFile& file() { return file_; }
  /// Whether a record follows the section.
  bool more() {
    int32_t next = 0;
    return file_.records.record(next);
  }

 private:
  static RecordForm recordForm(Form form) {
    return form == Form::ascii         ? RecordForm::freeFormat
           : form == Form::unformatted ? RecordForm::unformatted
                                       : RecordForm::stream;
  }
  static FileAccess access(Form form) {
    return form == Form::ascii         ? FileAccess::text
           : form == Form::unformatted ? FileAccess::unformatted
                                       : FileAccess::raw;
  }

  TemporaryFile temporary_;
  DataFile file_;
};

using Reader = std::function<bool(DataFile&)>;
const Reader sublattices = [](DataFile& file) { return RDSUBL(file, p); };
Reader terms(bool (*reader)(DataFile&, int, int&), int* slot = nullptr) {
  return [reader, slot](DataFile& file) {
    int m = 0;
    const bool read = reader(file, p, m);
    if (slot != nullptr) *slot = m;
    return read;
  };
}

bool readSection(std::string_view text, const Reader& reader, Form form = Form::ascii) {
  Section section{text, form};
  return reader(section.file());
}

std::string namesOf(int k) {
  std::string names;
  for (const int j : speciesOn(p, k)) names += std::string{SLNAME[p][k][j].spaced()} + "|";
  return names;
}

std::vector<int> speciesOf(int k) {
  std::vector<int> species;
  for (const int s : PHRANGE[p].unmarked()) species.push_back(SLSPEC[s][k]);
  return species;
}

// ---- Sublattices

TEST(SublatticeSections, SiteNumbersAreSnappedToThirtiethsAndScaledToOneUnlessMagnetic) {
  struct Case {
    std::string_view code;
    std::string_view sites;
    double first, second, factor;
  };
  const Case cases[] = {
      {"SUBL", "0.33333 0.66667", 1.0 / 3, 2.0 / 3, 1.0},
      {"SUBL", "1 3", 0.25, 0.75, 0.25},
      {"SUBL", "0.34 2", 0.34 / 2.34, 2 / 2.34, 1 / 2.34},  // 0.34 is no thirtieth within 0.001
      {"SUBLM", "1 3", 1, 3, 1},
      {"SUBE", "1 3", 0.25, 0.75, 0.25},
  };
  for (const auto& [code, sites, first, second, factor] : cases) {
    SCOPED_TRACE(std::string{code} + " " + std::string{sites});
    setUp({code, 2});
    const std::string groups = code == "SUBE" ? "1\n1 2\n" : "";
    const std::string section = "2\n" + std::string{sites} + "\n1 2\n" + names({"A"}) + names({"B", "C"});
    ASSERT_TRUE(readSection(section + groups + "1 1\n1 2\n", sublattices));
    EXPECT_EQ(NSUBL[p], 2);
    EXPECT_DOUBLE_EQ(SITENUM[p][1], first);
    EXPECT_DOUBLE_EQ(SITENUM[p][2], second);
    EXPECT_DOUBLE_EQ(SITEFAC[p], factor);
  }
}

TEST(SublatticeSections, SpeciesNamesAreTakenThreeALineFromTheirFirstCharacter) {
  setUp({"SUBL", 4});
  ASSERT_TRUE(readSection("1\n1\n4\n" + names({"   AL", "Fe", "Va", "    Mg"}) + "1 2 3 4\n", sublattices));
  EXPECT_EQ(namesOf(1), " AL| Fe| Va| Mg|");
  EXPECT_EQ(SLNAME[p][1][1].spaced().size(), 3);
  EXPECT_EQ(USEDDIMS.sublattices, 1);
  EXPECT_EQ(USEDDIMS.speciesPerSublattice, 4);

  setUp({"SUBL", 2});
  ASSERT_TRUE(readSection("1\n1\n2\n" + names({"", "B"}) + "1 2\n", sublattices));
  EXPECT_EQ(namesOf(1), "  | B|");  // a blank name counts as two blanks
}

TEST(SublatticeSections, FeCarbonAusteniteReadsAsTheDataFileGivesIt) {
  setUp({"SUBLM", 2, 0, 0, 6});
  const std::string section =
      "2\n1.0 1.0\n1 2\n Fe\n C                        Va\n1 1\n1 2\n"
      "0\n3\n1 2 3 1\n-34671.0 0.0 0.0 0.0 0.0 0.0\n0\n";
  Section file{section};
  ASSERT_TRUE(RDSUBL(file.file(), p));
  int m = 0;
  ASSERT_TRUE(RDMAGX(file.file(), p, m));
  EXPECT_EQ(m, 1);
  ASSERT_TRUE(RDSLXS(file.file(), p, m));
  EXPECT_EQ(m, 2);
  EXPECT_EQ(namesOf(1) + namesOf(2), " Fe| C| Va|");
  EXPECT_THAT(speciesOf(1), ElementsAre(1, 1));
  EXPECT_THAT(speciesOf(2), ElementsAre(1, 2));
  EXPECT_DOUBLE_EQ(SITENUM[p][2], 1.0);
  const ExcessSlot& term = XSTERMS[p][1];
  EXPECT_EQ(term.XSTYPE, 3);
  EXPECT_EQ(term.XSCOUNT, 1);
  EXPECT_EQ(term.kind, TermKind::binary);
  EXPECT_THAT(all(term.member[upTo(3)]), ElementsAre(Site{2, 1}, Site{2, 2}, Site{1, 1}));
  EXPECT_DOUBLE_EQ(term.XSCOEF[1], -34671.0);
  EXPECT_EQ(XSTERMS[p][2].XSTYPE, 0);
}

TEST(SublatticeSections, SubsGeneratesTheSpeciesOfItsConstituentsFromTheirPositions) {
  setUp({"SUBS", 6, 3});
  PHRANGE[p].lastUnmarked = PHRANGE[p].last;
  ASSERT_TRUE(readSection("2\n1 1\n2 3\n1 2\n1 2 3\n", sublattices));
  EXPECT_THAT(speciesOf(1), ElementsAre(1, 1, 1, 2, 2, 2));
  EXPECT_THAT(speciesOf(2), ElementsAre(1, 2, 3, 1, 2, 3));
  EXPECT_EQ(SLGROUP[p][2][3], 3);
  EXPECT_DOUBLE_EQ(SITENUM[p][1], 0.5);

  // Were the constituents not the combinations, the generation would have no end.
  setUp({"SUBS", 5, 3});
  PHRANGE[p].lastUnmarked = PHRANGE[p].last;
  EXPECT_FALSE(readSection("2\n1 1\n2 3\n1 2\n1 2 3\n", sublattices));
}

TEST(SublatticeSections, TheEquivalentFractionModelsWeighTheirConstituentsByCharge) {
  // Ca+2 and Na+1 with O-2: SUBM weighs a formula unit by its charges; QUSL keeps the weight and takes
  // the reciprocals of the valences as sites. Both read no count and no site numbers.
  const std::string section = "2 1\n" + names({"Ca", "Na"}) + names({"O"}) + "2 1\n1 2\n-2\n3\n1 2\n1 1\n";
  setUp({"SUBM", 2});
  SLCOEF[3] = {1.0, 1.0};
  SLCOEF[4] = {2.0, 1.0};
  ASSERT_TRUE(readSection(section, sublattices));
  EXPECT_EQ(NSUBL[p], 2);
  EXPECT_DOUBLE_EQ(VALENCE[p][2][1], 2);  // read with its sign
  EXPECT_EQ(SLGROUP[p][2][1], 3);
  EXPECT_DOUBLE_EQ(SPWEIGHT[3], 2);
  EXPECT_DOUBLE_EQ(SPWEIGHT[4], 2);

  setUp({"QUSL", 2});
  SLCOEF[3] = {1.0, 1.0};
  SLCOEF[4] = {2.0, 1.0};
  ASSERT_TRUE(readSection(section, sublattices));
  EXPECT_DOUBLE_EQ(SPWEIGHT[4], 2);
  EXPECT_THAT(all(SLCOEF[3]), ElementsAre(0.5, 0.5));
  EXPECT_THAT(all(SLCOEF[4]), ElementsAre(1.0, 0.5));

  setUp({"SUBM", 2});
  SLCOEF[3] = {0.0, 1.0};  // a constituent without charge equivalents
  EXPECT_FALSE(readSection(section, sublattices));
}

TEST(SublatticeSections, IonicLiquidAndOrderedPhasesReadTheirSpeciesData) {
  setUp({"SUBI", 2});
  ASSERT_TRUE(
      readSection("1 2\n" + names({"Ca"}) + names({"O", "Va"}) + "2\n2\n-2 0\n1 1\n1 2\n", sublattices));
  EXPECT_EQ(VACIDX[p], 2);
  EXPECT_DOUBLE_EQ(VALENCE[p][2][1], 2);

  setUp({"SUBO", 4});
  const std::string ordered = "2\n1 1\n2 2\n" + names({"Al", "Ni"}) + names({"Al", "Ni"});
  ASSERT_TRUE(readSection(ordered + "1 2 0 0\n1 2 1 2\n1 1 2 2\n1 2 1 2\n", sublattices));
  EXPECT_THAT(all(SLGROUP[p][2][upTo(2)]), ElementsAre(1, 2));
  EXPECT_THAT(all(SUBOCOMP[p][2][upTo(2)]), ElementsAre(1, 2));
  EXPECT_THAT(all(SUBOCOMP[p][1][upTo(2)]), ElementsAre(0, 0));
}

TEST(SublatticeSections, BrokenSectionsFail) {
  struct Case {
    std::string_view what;
    std::string_view code;
    std::string section;
  };
  const std::string AB = names({"A", "B"});
  const std::string AC = "2\n1 1\n2 1\n" + AB + names({"C"});
  const Case cases[] = {
      {"no sublattice", "SUBL", "0\n"},
      {"four sublattices", "SUBL", "4\n1 1 1 1\n1 1 1 1\n"},
      {"an empty sublattice", "SUBL", "2\n1 1\n2 0\n" + AB + "1 2\n1 1\n"},
      {"more species than the phase has constituents", "SUBL",
       "2\n1 1\n3 1\n" + names({"A", "B", "C"}) + names({"D"}) + "1 2\n1 1\n"},
      {"a species beyond its sublattice", "SUBL", AC + "1 3\n1 1\n"},
      {"no species", "SUBL", AC + "0 2\n1 1\n"},
      {"site numbers that sum to 0", "SUBL", "2\n1 -1\n2 1\n" + AB + names({"C"}) + "1 2\n1 1\n"},
      {"a site number that is no number", "SUBLM", "2\nnan 1\n2 1\n" + AB + names({"C"}) + "1 2\n1 1\n"},
      {"a vacancy beyond sublattice 2", "SUBI", "2 2\n" + AB + names({"C", "D"}) + "3\n1 1\n1 1\n1 1\n1 2\n"},
      {"a partner species beyond those of the phase", "SUBO",
       "2\n1 1\n1 1\n" + names({"A"}) + names({"B"}) + "3 0\n1 0\n1 1\n1 1\n"},
      {"a component beyond the system's", "SUBO",
       "2\n1 1\n1 1\n" + names({"A"}) + names({"B"}) + "1 3\n1 0\n1 1\n1 1\n"},
      {"a valence that divides by 0", "QUSL",
       "1 1\n" + names({"A"}) + names({"B"}) + "0\n1\n1\n1\n1 1\n1 1\n"},
      {"a file that ends", "SUBL", AC + "1 2\n"},
  };
  for (const auto& [what, code, section] : cases) {
    SCOPED_TRACE(what);
    setUp({code, 2});
    SLCOEF[3] = SLCOEF[4] = {1.0, 1.0};
    EXPECT_FALSE(readSection(section, sublattices));
  }
}

// ---- Excess terms of sublattice phases

TEST(ExcessTerms, SublatticeTermsPutTheirInteractingMembersFirst) {
  struct Case {
    std::string sublattices;  ///< count, sites, species counts, names and species
    std::string_view members;
    TermKind kind;
    std::vector<Site> sorted;
  };
  const std::string two = "2\n1 1\n2 2\n" + names({"A", "B"}) + names({"C", "D"}) + "1 2\n1 2\n";
  const std::string three =
      "3\n1 1 1\n2 1 2\n" + names({"A", "B"}) + names({"C"}) + names({"D", "E"}) + "1 2\n1 1\n1 2\n";
  const Case cases[] = {
      {two, "1 2 3", TermKind::binary, {{1, 1}, {1, 2}, {2, 1}}},
      {two, "1 3 4", TermKind::binary, {{2, 1}, {2, 2}, {1, 1}}},
      {two, "1 2 3 4", TermKind::reciprocal, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {three, "1 3 4 5", TermKind::binary, {{3, 1}, {3, 2}, {1, 1}, {2, 1}}},
      {three, "1 2 3 4 5", TermKind::reciprocal, {{1, 1}, {1, 2}, {3, 1}, {3, 2}, {2, 1}}},
  };
  for (const auto& [section, members, kind, sorted] : cases) {
    SCOPED_TRACE(members);
    setUp({"SUBL", 2});
    const int n = static_cast<int>(sorted.size());
    Section file{section + std::to_string(n) + "\n" + std::string{members} + " 1\n10 20\n0\n"};
    int m = 0;
    ASSERT_TRUE(RDSUBL(file.file(), p) && RDSLXS(file.file(), p, m));
    EXPECT_EQ(XSTERMS[p][1].kind, kind);
    EXPECT_THAT(all(XSTERMS[p][1].member[upTo(n)]), ElementsAreArray(sorted));
  }
}

TEST(ExcessTerms, TernaryTermsAndTheirRecords) {
  // A ternary term of one record gives its coefficients to all three members, so it spans three slots;
  // with three records each has its own. A code from 100 on gives a second set in each record.
  struct Case {
    std::string_view code;
    std::string_view terms;
    std::vector<int> slots;  ///< the codes of slots 1 to 4
    std::vector<double> first;
    std::vector<double> second;
  };
  const Case cases[] = {
      {"RKMP", "3\n1 2 3 1\n10 1\n0\n", {3, 0, 0, 0}, {10, 10, 10}, {0, 0, 0}},
      {"RKMP", "3\n1 2 3 3\n10 1\n20 2\n30 3\n0\n", {3, 0, 0, 0}, {10, 20, 30}, {0, 0, 0}},
      {"RKMP", "103\n1 2 3 1\n10 1 5 6\n0\n", {103, 0, 0, 0}, {10, 10, 10}, {5, 5, 5}},
      {"RKMP", "2\n1 3 2\n10 1\n20 2\n2\n2 3 1\n30 3\n0\n", {2, 0, 2, 0}, {10, 20, 30}, {0, 0, 0}},
      {"SUBL", "3\n1 2 3 1\n10 1\n0\n", {3, 0, 0, 0}, {10, 10, 10}, {0, 0, 0}},
  };
  for (const auto& [code, section, slots, first, second] : cases) {
    SCOPED_TRACE(section);
    setUp({code, 4});
    const std::string sublattices =
        code == "SUBL" ? "1\n1\n4\n" + names({"A", "B", "C", "D"}) + "1 2 3 4\n" : "";
    Section file{sublattices + std::string{section}};
    int m = 0;
    ASSERT_TRUE((code != "SUBL" || RDSUBL(file.file(), p)) && RDSLXS(file.file(), p, m));
    EXPECT_EQ(m, 4);
    for (const int s : upTo(4)) EXPECT_EQ(XSTERMS[p][s].XSTYPE, slots[s - 1]) << s;
    for (const int s : upTo(3)) {
      EXPECT_EQ(XSTERMS[p][s].XSCOEF[1], first[s - 1]) << s;
      EXPECT_EQ(XSTERMS[p][s].XSCOEF2[1], second[s - 1]) << s;
    }
    const int n = XSTERMS[p][1].order();
    EXPECT_EQ(XSTERMS[p][1].XSCOUNT, slots[1] == 0 && slots[2] == 0 ? 3 : 2);
    EXPECT_EQ(XSTERMS[p][1].XSIDX[n + 1], XSTERMS[p][1].XSCOUNT);
  }
}

TEST(ExcessTerms, PartialTermsKeepTheirOrderAndTheIonicLiquidTellsVacancyAndNeutralsApart) {
  // SUBL (A,B)(C,D): a group-number term (first member 0), a cross term and one on one sublattice.
  setUp({"SUBL", 4});
  Section sub{"2\n1 1\n2 2\n" + names({"A", "B"}) + names({"C", "D"}) +
              "1 1 2 2\n1 2 1 2\n2\n0 2 1\n5 0\n2\n1 3 1\n6 0\n2\n3 4 1\n7 0\n0\n"};
  int m = 0;
  ASSERT_TRUE(RDSUBL(sub.file(), p) && RDSLXS(sub.file(), p, m));
  EXPECT_EQ(XSTERMS[p][1].kind, TermKind::partial);
  EXPECT_EQ(XSTERMS[p][2].kind, TermKind::partialAcross);
  EXPECT_THAT(all(XSTERMS[p][2].member[upTo(2)]), ElementsAre(Site{1, 1}, Site{2, 1}));
  EXPECT_EQ(XSTERMS[p][3].kind, TermKind::partial);
  EXPECT_THAT(all(XSTERMS[p][3].member[upTo(2)]), ElementsAre(Site{2, 1}, Site{2, 2}));

  // SUBI (Ca+2, Na+)(O-2, Va, SiO2): the vacancy is species 2 of sublattice 2, SiO2 is neutral.
  struct Case {
    std::string_view members;
    TermKind kind;
    std::vector<Site> sorted;
  };
  const Case cases[] = {
      {"1 2 3", TermKind::binary, {{1, 1}, {1, 2}, {2, 1}}},                            // Ca,Na:O
      {"1 2 4", TermKind::cationBinaryOnVacancy, {{1, 1}, {1, 2}, {2, 2}}},             // Ca,Na:Va
      {"1 2 3 4", TermKind::reciprocal, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},              // Ca,Na:O,Va
      {"1 2 4 5", TermKind::cationBinaryOnNeutrals, {{1, 1}, {1, 2}, {2, 3}, {2, 2}}},  // the vacancy last
      {"1 4 5", TermKind::neutralBinaryVacancy1, {{2, 2}, {2, 3}, {1, 1}}},             // Ca:Va,SiO2
      {"1 3 5", TermKind::binary, {{2, 1}, {2, 3}, {1, 1}}},                            // Ca:O,SiO2
  };
  for (const auto& [members, kind, sorted] : cases) {
    SCOPED_TRACE(members);
    setUp({"SUBI", 4});
    const int n = static_cast<int>(sorted.size());
    Section ionic{"2 3\n" + names({"Ca", "Na"}) + names({"O", "Va", "SiO2"}) +
                  "2\n2 1\n-2 0 0\n1 1 2 2\n1 2 1 2\n" + std::to_string(n) + "\n" + std::string{members} +
                  " 1\n10 0\n0\n"};
    ASSERT_TRUE(RDSUBL(ionic.file(), p) && RDSLXS(ionic.file(), p, m));
    EXPECT_EQ(XSTERMS[p][1].kind, kind);
    EXPECT_THAT(all(XSTERMS[p][1].member[upTo(n)]), ElementsAreArray(sorted));
  }

  // Four neutral species on sublattice 2, the vacancy among them, stay a quaternary: Ca:Va,SiO2,Al2O3,FeO.
  setUp({"SUBI", 4});
  Section neutrals{"1 4\n" + names({"Ca"}) + names({"Va", "SiO2", "Al2O3", "FeO"}) +
                   "1\n2\n0 0 0 0\n1 1 1 1\n1 2 3 4\n5\n1 2 3 4 5 1\n10 0\n0\n"};
  ASSERT_TRUE(RDSUBL(neutrals.file(), p) && RDSLXS(neutrals.file(), p, m));
  EXPECT_EQ(XSTERMS[p][1].kind, TermKind::quaternary);
}

TEST(ExcessTerms, EquivalentFractionTermsNameTheirMembersOnEachSublattice) {
  setUp({"SUBM", 4});
  // (Ca, Na)(O, F): Ca,Na:O with exponents 1 1; O,F:Ca; and the reciprocal Ca,Na:O,F with exponents.
  for (const int s : Range{3, 6}) SLCOEF[s] = {1.0, 1.0};
  Section file{"2 2\n" + names({"Ca", "Na"}) + names({"O", "F"}) +
               "2 1\n1 2\n2 1\n3 4\n1 1 2 2\n1 2 1 2\n"
               "3\n1 2 1 1 0 3 100 1\n3\n3 4 1 1 0 1 200 2\n104\n1 2 3 4 1 1 2 2 300 3 -1 -2\n-2\n"};
  int m = 0;
  ASSERT_TRUE(RDSUBL(file.file(), p) && RDSLXS(file.file(), p, m));
  EXPECT_EQ(m, 4);
  EXPECT_EQ(XSTERMS[p][4].XSTYPE, -2);  // announces two ternary records
  EXPECT_THAT(all(XSTERMS[p][1].member[upTo(2)]), ElementsAre(Site{1, 1}, Site{1, 2}));
  EXPECT_EQ(XSTERMS[p][1].member[6], (Site{2, 1}));
  EXPECT_THAT(all(XSTERMS[p][2].member[upTo(2)]), ElementsAre(Site{2, 1}, Site{2, 2}));
  EXPECT_EQ(XSTERMS[p][2].member[6], (Site{1, 1}));
  EXPECT_THAT(all(XSTERMS[p][3].member[upTo(4)]),
              ElementsAre(Site{1, 1}, Site{1, 2}, Site{2, 1}, Site{2, 2}));
  EXPECT_THAT(all(XSTERMS[p][3].XSCOEF2[upTo(2)]), ElementsAre(-1, -2));
  EXPECT_THAT(all(XSTERMS[p][2].XSCOEF[upTo(2)]), ElementsAre(200, 2));
}

TEST(ExcessTerms, MagneticTermsOfBothKindsOfPhase) {
  // A sublattice phase sorts its members; RKMPM counts them; one record of a ternary serves three slots.
  setUp({"SUBLM", 2});
  Section sub{"2\n1 3\n2 1\n" + names({"Fe", "Ni"}) + names({"Va"}) + "1 2\n1 1\n3\n1 2 3 1\n-300 2\n0\n"};
  int m = 0;
  ASSERT_TRUE(RDSUBL(sub.file(), p) && RDMAGX(sub.file(), p, m));
  EXPECT_EQ(m, 2);
  EXPECT_EQ(XSMAG[p][1].kind, TermKind::binary);
  EXPECT_THAT(all(XSMAG[p][1].member[upTo(3)]), ElementsAre(Site{1, 1}, Site{1, 2}, Site{2, 1}));
  EXPECT_EQ(MAGTC[p][1], -300);
  EXPECT_EQ(MAGBETA[p][1], 2);

  setUp({"RKMPM", 3});
  Section rk{"2\n1 2 2\n100 1\n200 2\n3\n1 2 3 1\n50 0.5\n0\n"};
  ASSERT_TRUE(RDMAGX(rk.file(), p, m));
  EXPECT_EQ(m, 6);
  EXPECT_EQ(XSMAG[p][1].kind, TermKind::binary);
  EXPECT_EQ(XSMAG[p][3].kind, TermKind::ternary);
  EXPECT_EQ(XSMAG[p][3].XSCOUNT, 3);
  EXPECT_THAT(all(MAGTC[p][upTo(5)]), ElementsAre(100, 200, 50, 50, 50));
  EXPECT_THAT(all(MAGBETA[p][upTo(5)]), ElementsAre(1, 2, 0.5, 0.5, 0.5));
}

TEST(ExcessTerms, BrokenTermsFail) {
  struct Case {
    std::string_view what;
    std::string_view code;
    Reader reader;
    std::string section;  ///< behind the sublattices (A,B)(C,D) for the sublattice codes
  };
  const Reader slxs = terms(RDSLXS);
  const Reader magx = terms(RDMAGX);
  std::string fullList;  // 199 terms and a positive code at the last slot
  for (int m = 1; m < maxExcessSlots; ++m) fullList += "2\n1 2 0 3 1 1\n";
  fullList += "2\n1 2 0 3 1 1\n0\n";
  std::string recordsForAll;  // one beyond the last slot
  for (int m = 1; m <= maxExcessSlots; ++m) recordsForAll += "1 1\n";
  std::string noRoomForCopies;  // a ternary term of one record at slot 198
  for (int m = 1; m < maxExcessSlots - 2; ++m) noRoomForCopies += "2\n1 2 1\n1 1\n";
  noRoomForCopies += "3\n1 2 3 1\n1 1\n0\n";
  const Case cases[] = {
      {"more than eight integers", "SUBL", slxs, "8\n1 2 3 4 1 2 3 4 1\n1 1\n0\n"},
      {"a negative record count", "SUBL", slxs, "2\n1 2 -1\n0\n"},
      {"more records than slots", "SUBL", slxs, "2\n1 2 200\n" + recordsForAll + "0\n"},
      {"a ternary record that has no room for its copies", "RKMP", slxs, noRoomForCopies},
      {"a member beyond the species", "SUBL", slxs, "2\n5 1 1\n1 1\n0\n"},
      {"a unary term without its species", "SUBL", slxs, "1\n0 1\n1 1\n0\n"},
      {"a unary term with more records than components", "SUBL", slxs, "1\n1 3\n1 1\n1 1\n1 1\n0\n"},
      {"a cross term that names the second sublattice first", "SUBL", slxs, "2\n3 1 1\n1 1\n0\n"},
      {"members out of sublattice order", "SUBL", slxs, "3\n1 3 2 1\n1 1\n0\n"},
      {"a negative code", "SUBL", slxs, "-2\n"},
      {"a coefficient that is no number", "SUBL", slxs, "2\n1 2 1\ninf 1\n0\n"},
      {"RKMP: a unary term", "RKMP", slxs, "1\n1 1\n1 1\n0\n"},
      {"RKMP: a member beyond the phase", "RKMP", slxs, "2\n1 5 1\n1 1\n0\n"},
      {"SUBI: a two-member term", "SUBI", slxs, "2\n1 2 1\n1 1\n0\n"},
      {"SUBM: a term without interacting members", "SUBM", slxs, "1\n0 3 1 1\n0\n"},
      {"SUBM: a reciprocal term of three members", "SUBM", slxs, "3\n1 2 3 4 1 1 1 1\n0\n"},
      {"SUBM: a species beyond its sublattice", "SUBM", slxs, "2\n1 1 0 5 1 1\n0\n"},
      {"SUBM: a positive code at the last slot", "SUBM", slxs, fullList},
      {"magnetic: a term on one sublattice only", "SUBLM", magx, "2\n1 2 1\n1 1\n0\n"},
      {"magnetic: a negative count", "SUBLM", magx, "-1\n"},
      {"magnetic: more records than slots", "SUBLM", magx,
       "3\n1 2 3 100\n" + recordsForAll.substr(0, std::size_t{4} * maxMagneticSlots) + "0\n"},
      {"magnetic RKMPM: a quinary term", "RKMPM", magx, "5\n1 2 3 4 1 1\n1 1\n0\n"},
  };
  const std::string species = names({"A", "B"}) + names({"C", "D"});
  const std::string constituentSpecies = "1 1 2 2\n1 2 1 2\n";
  for (const auto& [what, code, reader, section] : cases) {
    SCOPED_TRACE(what);
    setUp({code, 4});
    const bool sublattices = MODELCD[p].hasSublattices();
    const std::string structure = code == "SUBM"
                                      ? "2 2\n" + species + "1 1\n1 1\n1 1\n1 1\n" + constituentSpecies
                                  : code == "SUBI" ? "2 2\n" + species + "0\n1 1\n1 1\n" + constituentSpecies
                                  : sublattices    ? "2\n1 1\n2 2\n" + species + constituentSpecies
                                                   : "";
    for (const int s : Range{3, 6}) SLCOEF[s] = {1.0, 1.0};
    Section file{structure + section};
    if (sublattices) {
      ASSERT_TRUE(RDSUBL(file.file(), p));
    }
    EXPECT_FALSE(reader(file.file()));
  }
}

// ---- One-record terms

TEST(ExcessTerms, PolynomialTermsTakeTheirIntegersByModelAndCode) {
  struct Case {
    std::string_view code;
    std::string_view term;
    std::vector<int> integers;
    double first, second, extra;
  };
  const Case cases[] = {
      {"WAGN", "2\n1 2 10 11\n", {1, 2, 0, 0}, 10, 0, 0},
      {"WAGN", "5\n3 10 11\n", {3, 0, 0, 0}, 10, 0, 0},
      {"WAGN", "250\n1 2 3 10 11\n", {1, 2, 3, 0}, 10, 0, 0},  // three integers and one set
      {"WAGN", "102\n1 2 10 11 20 21\n", {1, 2, 0, 0}, 10, 20, 0},
      {"HOCH", "2\n1 2 4 10 11\n", {1, 2, 4, 0}, 10, 0, 0},
      {"BDEF", "3\n1 10 11\n", {1, 0, 0, 0}, 10, 0, 0},
      {"USPA", "2\n1 2 3 10 11\n", {1, 2, 3, 0}, 10, 0, 0},
      {"USXA", "1\n7 10 11\n", {7, 0, 0, 0}, 10, 0, 0},
      {"PIMZ", "2\n2 3 1 10 11 1.4\n", {2, 3, 1, 0}, 10, 0, 1.4},
      {"PIMZ", "102\n2 3 1 10 11 20 21 1.4\n", {2, 3, 1, 0}, 10, 20, 1.4},
  };
  for (const auto& [code, term, integers, first, second, extra] : cases) {
    SCOPED_TRACE(std::string{code} + " " + std::string{term});
    setUp({code, 4});
    int m = 0;
    ASSERT_TRUE(readSection(std::string{term} + "0\n", terms(RDXSPOLY, &m)));
    EXPECT_EQ(m, 2);
    EXPECT_THAT(all(XSTERMS[p][1].XSIDX[upTo(4)]), ElementsAreArray(integers));
    EXPECT_EQ(XSTERMS[p][1].XSCOEF[1], first);
    EXPECT_EQ(XSTERMS[p][1].XSCOEF2[1], second);
    EXPECT_EQ(XSTERMS[p][1].XSEXTRA, extra);
    EXPECT_EQ(XSTERMS[p][1].XSCOUNT, 1);
  }
}

TEST(ExcessTerms, TheTermListEndsAtItsLastSlot) {
  setUp({"WAGN", 2});
  std::string list;
  for (int m = 1; m < maxExcessSlots; ++m) list += "2\n1 2 1 0\n";
  int m = 0;
  EXPECT_TRUE(readSection(list + "0\n", terms(RDXSPOLY, &m)));
  EXPECT_EQ(m, maxExcessSlots);
  EXPECT_FALSE(readSection(list + "2\n1 2 1 0\n0\n", terms(RDXSPOLY)));

  EXPECT_FALSE(readSection("-1\n", terms(RDXSPOLY)));
  EXPECT_FALSE(readSection("2\n1 3 1 0\n0\n", terms(RDXSPOLY)));  // a member beyond the phase
  setUp({"USXA", 2});
  EXPECT_FALSE(readSection("9\n1 2 3 4 5 6 7 8 9 1 0\n0\n", terms(RDXSPOLY)));
}

// ---- Cells, pairs and quadruplets

TEST(PairSections, CellSpeciesAreNumberedByTheIntegersOfTheConstituents) {
  setUp({"GAYE", 3});
  SLIDX[3] = {7, 4};
  SLIDX[4] = {7, 5};
  SLIDX[5] = {9, 4};
  int m = 0;
  ASSERT_TRUE(readSection("1\n1 2 1 10 11\n0\n", terms(RDGAYE, &m)));
  EXPECT_EQ(NSUBL[p], 2);
  EXPECT_THAT(all(NSLCON[p][upTo(2)]), ElementsAre(2, 3));
  EXPECT_THAT(speciesOf(1), ElementsAre(1, 1, 2));
  EXPECT_THAT(speciesOf(2), ElementsAre(2, 3, 1));
  EXPECT_EQ(USEDDIMS.cells, 2);
  EXPECT_EQ(m, 2);

  EXPECT_FALSE(readSection("1\n1 2 2 10 11\n0\n", terms(RDGAYE)));  // taken per cation or not
  EXPECT_FALSE(readSection("1\n1 4 1 10 11\n0\n", terms(RDGAYE)));

  setUp({"GAYE", 16});
  for (const int j : upTo(16)) SLIDX[offset + j] = {j, 1};
  EXPECT_FALSE(readSection("0\n", terms(RDGAYE)));
  EXPECT_EQ(USEDDIMS.cells, 16);

  // One cation with 30 anions: sublattice 2, numbered from 2, would need 31 species.
  setUpLargest("GAYE");
  for (const int s : constituents()) SLIDX[s] = {1, s};
  EXPECT_FALSE(readSection("0\n", terms(RDGAYE)));
}

TEST(PairSections, MinorAnionsAreGroupedWithTheirCations) {
  // Cations 1 and 2; anion 3 of cation 1 and anion 4 of cation 2 are one species (their second integer
  // is 7), anion 5 of cation 2 another.
  setUp({"QSOL", 5});
  const double weights[] = {2.0, 1.5, -1.0, -2.0, -3.0};
  const int cations[] = {0, 0, 1, 2, 2};
  const int groups[] = {0, 0, 7, 7, 9};
  for (const int j : upTo(5)) {
    SPWEIGHT[offset + j] = weights[j - 1];
    QCOORD[offset + j] = {weights[j - 1], -2.0 * j};
    SLIDX[offset + j] = {cations[j - 1], groups[j - 1]};
  }
  int m = 0;
  ASSERT_TRUE(readSection("-1\n", terms(RDQUAS, &m)));
  EXPECT_EQ(m, 1);
  EXPECT_THAT(speciesOf(1), ElementsAre(1, 2, 1, 2, 2));
  EXPECT_THAT(speciesOf(2), ElementsAre(2, 2, 3, 3, 4));
  EXPECT_EQ(NSLCON[p][2], 4);
  EXPECT_THAT(all(QSPART[Range{3, 7}]), ElementsAre(3, 4, 3, 4, 4));
  EXPECT_THAT(all(QSCHG[p][upTo(4)]), ElementsAre(0, 2, 6, 10));
  EXPECT_THAT(all(QSFACTOR[Range{3, 7}]), ElementsAre(0.5, 1.5, -1.0 / -6, -2.0 / -8, -3.0 / -10));

  QCOORD[offset + 4][2] = 0;  // an anion without its second coordination value
  EXPECT_FALSE(readSection("-1\n", terms(RDQUAS)));

  // One cation with 29 anions of their own: 31 species on sublattice 2.
  setUpLargest("QSOL");
  for (const int s : constituents()) {
    SPWEIGHT[s] = s == 1 ? 1.0 : -1.0;
    QCOORD[s] = {SPWEIGHT[s], -1.0};
    SLIDX[s] = {1, s};
  }
  EXPECT_FALSE(readSection("0\n", terms(RDQUAS)));
}

TEST(PairSections, QuasichemicalTermsGiveMembersAndExponents) {
  setUp({"QUAS", 3});
  int m = 0;
  ASSERT_TRUE(
      readSection("1\n2 10 11\n3\n1 2 3 1 1 2 20 21\n102\n1 3 2 1 30 31 40 41\n0\n", terms(RDQUAS, &m)));
  EXPECT_EQ(m, 4);
  EXPECT_THAT(all(XSTERMS[p][2].XSIDX[upTo(6)]), ElementsAre(1, 2, 3, 1, 1, 2));
  EXPECT_EQ(XSTERMS[p][3].XSCOEF2[2], 41);

  setUp({"QGTS", 3});
  ASSERT_TRUE(readSection("2\n1 2 3 10 11\n0\n", terms(RDQUAS)));
  EXPECT_THAT(all(XSTERMS[p][1].XSIDX[upTo(4)]), ElementsAre(1, 2, 3, 0));
  EXPECT_FALSE(readSection("1\n1 10 11\n0\n", terms(RDQUAS)));  // the pair sums need two members

  setUp({"QKTO", 3});
  EXPECT_FALSE(readSection("2\n1 4 1 1 10 11\n0\n", terms(RDQUAS)));
  std::string full;
  for (int m = 1; m < maxExcessSlots; ++m) full += "2\n1 2 1 1 10 11\n";
  EXPECT_TRUE(readSection(full + "0\n", terms(RDQUAS)));
  EXPECT_FALSE(readSection(full + "2\n1 2 1 1 10 11\n0\n", terms(RDQUAS)));
  EXPECT_FALSE(readSection("5\n1 2 3 1 2 1 1 1 1 1 10 11\n0\n", terms(RDQUAS)));
}

/// A SUBG phase of the cations Ca and Mg and the anions O and S, all of valence 1: four pairs, four mixed
/// quadruplets and one reciprocal. The pairs have the coordination numbers 6, 3, 2 and 6.
const std::string subgSublattices =
    "2 2\n" + names({"Ca", "Mg"}) + names({"O", "S"}) + "1 1\n1 2\n1 1\n1 2\n1 1 2 2\n1 2 1 2\n";

void setUpQuadruplets(int records) {
  setUp({"SUBG", 9, 4});
  const double Z[] = {6, 3, 2, 6};
  const Formula formula[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
  for (const int j : upTo(4)) {
    SLCOEF[offset + j] = {1.0, 1.0};
    STOICHD[offset + j] = formula[j - 1];
  }
  const int species[][4] = {{1, 1, 3, 3}, {1, 1, 4, 4}, {2, 2, 3, 3}, {2, 2, 4, 4}, {1, 2, 3, 4}};
  for (const int k : upTo(records)) {
    QuadrupletRecord record{};
    for (const int i : upTo(4)) record.QRECSP[i] = species[k - 1][i - 1];
    record.QRECZ =
        k <= 4 ? Array<double, 4>{Z[k - 1], Z[k - 1], Z[k - 1], Z[k - 1]} : Array<double, 4>{5, 5, 5, 5};
    QUADRECS[p].add(record);
  }
}

TEST(PairSections, QuadrupletsAreGeneratedWithTheirCoordinationNumbers) {
  setUpQuadruplets(4);
  Section file{subgSublattices + "3\ng 1 2 3 3 1 1 0 0\n1 0.5 2 1.5 0 0 0 0 0 0 0 0\n0 4 10 11\n0\n"};
  int m = 0;
  ASSERT_TRUE(RDSUBL(file.file(), p) && RDSUBG(file.file(), p, m));
  const auto quadruplet = [](int j) { return QUADNUM[offset + j]; };
  EXPECT_EQ(NQUADX[p], offset + 8);
  EXPECT_THAT(all(quadruplet(1)), ElementsAre(1, 1, 3, 3));
  EXPECT_THAT(all(quadruplet(5)), ElementsAre(1, 1, 3, 4));  // Ca2/OS
  EXPECT_THAT(all(quadruplet(6)), ElementsAre(1, 2, 3, 3));  // CaMg/O2
  EXPECT_THAT(all(quadruplet(7)), ElementsAre(1, 2, 4, 4));
  EXPECT_THAT(all(quadruplet(8)), ElementsAre(2, 2, 3, 4));
  EXPECT_THAT(all(quadruplet(9)), ElementsAre(1, 2, 3, 4));
  // Harmonic means on the sublattice where the pairs mix, by hand.
  EXPECT_THAT(all(QUADZ[offset + 5]), Pointwise(DoubleNear(1e-12), {4.0, 4.0, 6.0, 3.0}));
  EXPECT_THAT(all(QUADZ[offset + 6]), Pointwise(DoubleNear(1e-12), {6.0, 2.0, 3.0, 3.0}));
  EXPECT_THAT(all(QUADZ[offset + 8]), Pointwise(DoubleNear(1e-12), {3.0, 3.0, 2.0, 6.0}));
  // The reciprocal one by the rule 8/S: S = 1/4 + 1/3 + 1/4 + 1/3, so 48/7 over u = 11/6, 13/6, 13/6, 11/6.
  EXPECT_THAT(all(QUADZ[offset + 9]),
              Pointwise(DoubleNear(1e-12), {288.0 / 77, 288.0 / 91, 288.0 / 91, 288.0 / 77}));
  EXPECT_THAT(all(QUADPR[offset + 9]), ElementsAre(3, 4, 5, 6, 7, 8, 9, 10));
  // Half a quadruplet's pairs per coordination number: Ca/O / 6 + Ca/S / 3.
  EXPECT_THAT(all(STOICHD[offset + 5]), Pointwise(DoubleNear(1e-12), {0.5, 5.0 / 6, 0.0}));
  // The reciprocal takes 77/288 of Ca/O, 14/288 of Mg/O and 77/288 of Mg/S.
  EXPECT_THAT(all(STOICHD[offset + 9]), Pointwise(DoubleNear(1e-12), {259.0 / 288, 245.0 / 288, 0.0}));
  EXPECT_DOUBLE_EQ(SPWEIGHT[offset + 2], 1.5);
  EXPECT_EQ(QUADNAME[offset + 1].name(), "Ca-Ca-O-O");
  EXPECT_EQ(QUADNAME[offset + 9].name(), "Ca-Mg-O-S");
  EXPECT_THAT(all(QUADSP[offset + 9]), ElementsAre(1, 2, 1, 2));

  const ExcessSlot& term = XSTERMS[p][1];
  EXPECT_EQ(term.subg.XSQLET, 'G');
  EXPECT_EQ(term.subg.quadruplet, offset + 6);
  EXPECT_THAT(all(term.subg.third), ElementsAre(0, 4));
  EXPECT_THAT(all(term.XSCOEF2[upTo(2)]), ElementsAre(1, 2));
  EXPECT_THAT(all(term.subg.XSQCOEF[upTo(2)]), ElementsAre(0.5, 1.5));
  EXPECT_THAT(all(term.XSCOEF[upTo(2)]), ElementsAre(10, 11));
  EXPECT_EQ(m, 2);
}

TEST(PairSections, QuadrupletRecordsBeyondThePairsGiveCoordinationNumbers) {
  setUpQuadruplets(5);
  Section file{subgSublattices + "0\n"};
  int m = 0;
  ASSERT_TRUE(RDSUBL(file.file(), p) && RDSUBG(file.file(), p, m));
  EXPECT_THAT(all(QUADZ[offset + 9]), ElementsAre(5, 5, 5, 5));
  // u = 1/5 each: 1/5 of Ca/O, then nothing of Ca/S, then 1/5 of Mg/S.
  EXPECT_THAT(all(STOICHD[offset + 9]), Pointwise(DoubleNear(1e-12), {0.6, 0.6, 0.0}));
}

// Records of the mixed quadruplets Ca2/OS and CaMg/O2: their coordination numbers, the last one made
// consistent with the other three, and a formula from their two pairs, each per its record's coordination
// number on the sublattice where they mix.
TEST(PairSections, RecordsOfMixedQuadrupletsGiveTheirCoordinationNumbersAndFormulas) {
  setUpQuadruplets(4);
  const std::pair<Array<int, 4>, Array<double, 4>> records[] = {{{{1, 1, 3, 4}}, {{4, 4, 5, 7}}},
                                                                {{{1, 2, 3, 3}}, {{3, 5, 6, 6}}}};
  for (const auto& [species, Z] : records) QUADRECS[p].add({.QRECSP = species, .QRECZ = Z});
  Section file{subgSublattices + "0\n"};
  int m = 0;
  ASSERT_TRUE(RDSUBL(file.file(), p) && RDSUBG(file.file(), p, m));
  // Z4 = 1 / (1/Z2 + 1/Z1 - 1/Z3), all valences 1.
  EXPECT_THAT(all(QUADZ[offset + 5]), Pointwise(DoubleNear(1e-12), {4.0, 4.0, 5.0, 10.0 / 3}));
  EXPECT_THAT(all(QUADZ[offset + 6]), Pointwise(DoubleNear(1e-12), {3.0, 5.0, 6.0, 30.0 / 11}));
  // Ca2/OS: Ca/O / 5 + Ca/S / 7; CaMg/O2: Ca/O / 3 + Mg/O / 5.
  EXPECT_THAT(all(STOICHD[offset + 5]), Pointwise(DoubleNear(1e-12), {12.0 / 35, 17.0 / 35, 0.0}));
  EXPECT_THAT(all(STOICHD[offset + 6]), Pointwise(DoubleNear(1e-12), {11.0 / 15, 8.0 / 15, 0.0}));
}

TEST(PairSections, QuadrupletTermsNameTheirQuadrupletAndSpecies) {
  const std::string term = "3\nG 1 2 3 3 1 1 0 0\n1 0.5 2 1.5 0 0 0 0 0 0 0 0\n";
  std::string full;
  for (int m = 1; m < maxExcessSlots; ++m) full += term + "0 4 10 11\n";
  const std::pair<std::string, bool> cases[] = {
      {full + "0\n", true},
      {full + term + "0 4 10 11\n0\n", false},  // a positive code at the last slot
      {term + "0 5 10 11\n0\n", false},         // a species beyond the phase
      {term + "-1 0 10 11\n0\n", false},
  };
  for (const auto& [terms, read] : cases) {
    setUpQuadruplets(4);
    Section file{subgSublattices + terms};
    int m = 0;
    ASSERT_TRUE(RDSUBL(file.file(), p));
    EXPECT_EQ(RDSUBG(file.file(), p, m), read);
  }
}

TEST(PairSections, QuadrupletDataAtOddsWithTheSpeciesFail) {
  struct Case {
    std::string_view what;
    std::function<void()> spoil;  ///< after the sublattices are read
  };
  const Case cases[] = {
      {"fewer records than pairs", [] { QUADRECS[p].removeLast(); }},
      {"a record of an unknown species", [] { QUADRECS[p][2].QRECSP[2] = 7; }},
      {"two records of one pair",
       [] {
         QUADRECS[p][2].QRECSP = {2, 2, 3, 3};
       }},
      {"a record of a pair that the phase lacks",
       [] {
         NSLCON[p][2] = 3;
         SLSPEC[offset + 4][2] = 3;  // Mg with a third anion in place of S
       }},
      {"two pairs of the same species", [] { SLSPEC[offset + 4][2] = 1; }},
      {"a pair without coordination number",
       [] {
         QUADRECS[p][2].QRECZ = {0, 0, 0, 0};
       }},
      {"more constituents than quadruplets", [] { PHRANGE[p].last += 1; }},
      {"fewer constituents than quadruplets", [] { PHRANGE[p].last -= 1; }},
  };
  for (const auto& [what, spoil] : cases) {
    SCOPED_TRACE(what);
    setUpQuadruplets(4);
    Section file{subgSublattices + "0\n"};
    ASSERT_TRUE(RDSUBL(file.file(), p));
    spoil();
    int m = 0;
    EXPECT_FALSE(RDSUBG(file.file(), p, m));
  }
}

// ---- Ternary records

TEST(TernaryRecords, PairsOfConstituentsTakeTheirMethods) {
  // The members 1, 2, 3 of QKTO and the pairs (1, 2) Kohler, (1, 3) Muggianu, (2, 3) Toop towards 3; in
  // the second record the same members come in another order, and their groups with them.
  for (const std::string_view line :
       {"    1    2    3K        1    2M        1    3T   3    2    3    0\n",
        "    3    1    2T   3    2    3M        1    3K        1    2    0\n"}) {
    SCOPED_TRACE(line);
    setUp({"QKTO", 3});
    XSTERMS[p][1].XSTYPE = -1;
    ASSERT_TRUE(readSection(line, [](DataFile& file) { return RDTERN(file, p); }));
    ASSERT_EQ(TERNARY[p].size(), 1);
    const TernaryRecord& record = TERNARY[p][1];
    EXPECT_THAT(all(record.TERNMEM), ElementsAre(1, 2, 3));
    EXPECT_THAT(all(record.TERNIDX), ElementsAre(offset + 1, offset + 2, offset + 3));
    const auto& binary = record.binary;
    EXPECT_EQ(binary[1].TERNMETH, Extrapolation::kohler);
    EXPECT_EQ(binary[2].TERNMETH, Extrapolation::muggianu);
    EXPECT_EQ(binary[3].TERNMETH, Extrapolation::toop);
    EXPECT_EQ(binary[3].TERNASYM, offset + 3);
    EXPECT_EQ(binary[1].TERNPAIR, 2 * offset + 3);
    EXPECT_EQ(binary[2].TERNPAIR, 2 * offset + 4);
    EXPECT_EQ(binary[3].TERNPAIR, 2 * offset + 5);
    if (line[4] == '1') {
      EXPECT_EQ(binary[1].TERNASYM, offset + 1);
      EXPECT_EQ(binary[2].TERNASYM, offset + 2);
    }
  }
}

TEST(TernaryRecords, ARecordWithoutPartnerStandsForEachSpeciesOfTheOtherSublattice) {
  // QUSL (A,B,C)(X,Y,Z) with its nine pairs in the order A/X, A/Y, A/Z, B/X, ...
  setUp({"QUSL", 9});
  NSUBL[p] = 2;
  NSLCON[p][1] = NSLCON[p][2] = 3;
  for (const int j : upTo(9)) SLSPEC[offset + j] = {(j - 1) / 3 + 1, (j - 1) % 3 + 1, 0};
  XSTERMS[p][1] = {};
  XSTERMS[p][1].XSTYPE = -1;
  ASSERT_TRUE(readSection("    1    2    3K        1    2M        1    3T   3    2    3    0\n",
                          [](DataFile& file) { return RDTERN(file, p); }));
  ASSERT_EQ(TERNARY[p].size(), 3);
  for (const int x : upTo(3)) {
    SCOPED_TRACE(x);
    const TernaryRecord& record = TERNARY[p][x];
    const auto pair = [x](int a) { return offset + 3 * (a - 1) + x; };
    EXPECT_EQ(record.TERNPART, 3 + x);
    EXPECT_THAT(all(record.TERNIDX), ElementsAre(pair(1), pair(2), pair(3)));
    EXPECT_EQ(record.binary[1].TERNPAIR, pair(1) + pair(2));
    EXPECT_EQ(record.binary[3].TERNPAIR, pair(2) + pair(3));
    EXPECT_EQ(record.binary[3].TERNASYM, pair(3));
  }
}

TEST(TernaryRecords, RecordsThatCannotBeFiledFail) {
  const Reader ternary = [](DataFile& file) { return RDTERN(file, p); };
  const auto records = [](int count) {
    XSTERMS[p][1] = {};
    XSTERMS[p][1].XSTYPE = -count;
  };
  setUp({"QKTO", 3});
  records(1);
  EXPECT_FALSE(readSection("    1    2    3K        1    2M        1    2T   3    2    3    0\n", ternary));
  EXPECT_FALSE(readSection("    1    2    4K        1    2M        1    4K        2    4    0\n", ternary));
  EXPECT_FALSE(readSection("    1    2    3K        1    2M        1    3T   7    2    3    0\n", ternary));
  EXPECT_FALSE(readSection("    1    2    3K        1    2M        1    3T   3    2    x    0\n", ternary));
  // A pair of the right sum that names no constituents of the phase.
  EXPECT_FALSE(readSection("    1    2    3K     9999-9996M        1    3T   3    2    3    0\n", ternary));
  std::string hundred;
  for (int r = 0; r < 100; ++r)
    hundred += "    1    2    3K        1    2M        1    3K        2    3    0\n";
  records(100);
  EXPECT_FALSE(readSection(hundred, ternary));

  // 34 records without partner, each standing for three: 102 in all.
  setUp({"QUSL", 9});
  NSUBL[p] = 2;
  NSLCON[p][1] = NSLCON[p][2] = 3;
  for (const int j : upTo(9)) SLSPEC[offset + j] = {(j - 1) / 3 + 1, (j - 1) % 3 + 1, 0};
  std::string many;
  for (int r = 0; r < 34; ++r) many += "    1    2    3K        1    2M        1    3K        2    3    0\n";
  records(34);
  EXPECT_FALSE(readSection(many, ternary));
  records(1);
  EXPECT_FALSE(readSection("    1    2    3K        1    2M        1    3K        2    3    9\n", ternary));
}

// ---- The aqueous section

/// A HELZ phase of H2O, H+, OH-, Na+, Cl- and NaCl(aq).
const std::string helzSection =
    "1\n6\n2\n2 4\n2\n3 5\n"        // the basis lists
    "1\n6 3\n4 1.0 5 1.0 1 2.5\n"   // NaCl(aq) from Na+ and Cl-, and the solvent
    "2\n1 2 0.5 0.7 3 4 0.1 0.2\n"  // read and not kept
    "1\n4 5 1.0\n"
    "1\n1 4\n1.0\n"
    "3\n2 2 3 1\n1.0 1.0 1.0\n0 5\n1.0\n1 4 5\n1.0 1.0\n"
    "0\n";

void expectHelzSection() {
  const AqueousSpeciation& aq = AQSPEC[p];
  EXPECT_THAT(all(aq.HZLIST1), ElementsAre(offset + 6));
  EXPECT_THAT(all(aq.HZLIST2), ElementsAre(offset + 2, offset + 4, offset + 3, offset + 5));
  EXPECT_EQ(aq.HZN2A, 2);
  ASSERT_EQ(aq.HZCPX.size(), 1);
  const auto& complex = aq.HZCPX[1];
  EXPECT_EQ(complex.constituent, offset + 6);
  ASSERT_EQ(complex.parts.size(), 3);
  EXPECT_EQ(complex.parts[3].basis, offset + 1);  // the solvent, which counts for nothing
  EXPECT_EQ(complex.parts[3].HZCOEF, 0.0);
  EXPECT_EQ(complex.parts[2].HZCOEF, 1.0);
  const ExcessSlot& pair = XSTERMS[p][1];
  EXPECT_EQ(pair.XSTYPE, 2);
  EXPECT_THAT(all(pair.XSIDX[upTo(2)]), ElementsAre(offset + 4, offset + 5));
  EXPECT_THAT(all(pair.XSCOEF[upTo(2)]), ElementsAre(0.0, 8.31451));
  EXPECT_EQ(XSTERMS[p][2].XSTYPE, 0);
  EXPECT_THAT(all(aq.HZSGL), ElementsAre(offset + 4));
  EXPECT_TRUE(aq.HZFLAG);
  EXPECT_THAT(all(aq.HZPAIR2), ElementsAre(offset + 2, offset + 3));
}

TEST(AqueousSections, TheSectionIsStoredWithConstituentsOfTheSystem) {
  setUp({"HELZ", 6});
  int m = 0;
  Section file{helzSection};
  ASSERT_TRUE(RDAQSPEC(file.file(), p, m));
  EXPECT_EQ(m, 2);
  expectHelzSection();
  EXPECT_FALSE(file.more());

  setUp({"HELZ", 6});
  ASSERT_TRUE(readSection("0\n0\n0\n1\n6 1\n0 2.5\n0\n0\n0\n0\n-2\n", terms(RDAQSPEC, &m)));
  EXPECT_EQ(m, 1);
  EXPECT_EQ(XSTERMS[p][1].XSTYPE, -2);
  EXPECT_EQ(AQSPEC[p].HZCPX[1].parts[1].basis, 0);  // none
  EXPECT_FALSE(AQSPEC[p].HZFLAG);
}

TEST(AqueousSections, CountsAndIndicesBeyondTheirLimitsFail) {
  std::string unused;
  for (int g = 0; g < 22; ++g) unused += "1 2 0.5 0.7\n";
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "2 ";
  struct Case {
    std::string_view what;
    std::string_view from;
    std::string to;
  };
  const Case cases[] = {
      {"a list longer than the table", "1\n6\n2\n2 4", "34\n6\n2\n2 4"},
      {"a constituent beyond the phase", "2\n3 5\n1\n6 3", "2\n3 7\n1\n6 3"},
      {"a complex of six basis species", "6 3\n4 1.0 5 1.0 1 2.5", "6 6\n4 1 5 1 1 2 2 1 3 1 4 1"},
      {"a basis species beyond the phase", "1 2.5\n", "9 2.5\n"},
      {"four cation groups", "1\n1 4\n1.0\n", "4\n1 4\n1.0\n1 4\n1.0\n1 4\n1.0\n1 4\n1.0\n"},
      {"a cation group without its cation", "1\n1 4\n1.0\n", "1\n0\n\n"},
      {"a cation beyond the phase", "1\n1 4\n1.0\n", "1\n1 9\n1.0\n"},
      {"a group of more constituents than the phase", "1 4 5\n1.0 1.0\n",
       "7 1 2 3 4 5 6 1 2\n1 1 1 1 1 1 1 1\n"},
      {"more unused groups than pairs of constituents", "2\n1 2 0.5 0.7 3 4 0.1 0.2\n", "22\n" + unused},
      {"a complex beyond the phase", "6 3\n4 1.0", "7 3\n4 1.0"},
      {"two lists that overflow their table", "2\n2 4\n2\n3 5\n", "20\n" + twenty + "\n20\n" + twenty + "\n"},
      {"a pair term of the solvent's neighbour 0", "1\n4 5 1.0\n", "1\n0 5 1.0\n"},
      {"a pair value that is no number", "4 5 1.0", "4 5 nan"},
      {"a positive terminating code", "1.0 1.0\n0\n", "1.0 1.0\n1\n"},
  };
  for (const auto& [what, from, to] : cases) {
    SCOPED_TRACE(what);
    setUp({"HELZ", 6});
    std::string section = helzSection;
    const std::size_t at = section.find(from);
    ASSERT_NE(at, std::string::npos);
    section.replace(at, from.size(), to);
    EXPECT_FALSE(readSection(section, terms(RDAQSPEC)));
  }
}

// ---- The binary forms

TEST(BinaryForms, SectionsReadAsInTheAsciiForm) {
  for (const Form form : {Form::unformatted, Form::stream}) {
    SCOPED_TRACE(form == Form::unformatted ? "unformatted" : "stream");
    setUp({"SUBL", 4});
    const Records sublattice{{2},
                             {1.0, 3.0},
                             {2, 2},
                             {field("  AL", 25), field("Fe", 25)},
                             {field("Va", 25), field("C", 25)},
                             {1, 1, 2, 2},
                             {1, 2, 1, 2}};
    {
      Section file{sublattice, form};
      ASSERT_TRUE(RDSUBL(file.file(), p));
      EXPECT_EQ(namesOf(1) + namesOf(2), " AL| Fe| Va| C|");
      EXPECT_THAT(speciesOf(2), ElementsAre(1, 2, 1, 2));
      EXPECT_DOUBLE_EQ(SITENUM[p][2], 0.75);
    }

    setUp({"PIMZ", 4});
    {
      Section file{Records{{2}, {2, 3, 1, 10.0, 11.0}, {1.4}, {0}}, form};
      int m = 0;
      ASSERT_TRUE(RDXSPOLY(file.file(), p, m));
      EXPECT_EQ(XSTERMS[p][1].XSEXTRA, 1.4);
      EXPECT_EQ(m, 2);
    }

    setUp({"QKTO", 3});
    XSTERMS[p][1].XSTYPE = -1;
    {
      Section file{Records{{3, 1, 2, std::string{"K    "}, 1, 2, std::string{"M    "}, 1, 3,
                            std::string{"T   3"}, 2, 3, 0}},
                   form};
      ASSERT_TRUE(RDTERN(file.file(), p));
      ASSERT_EQ(TERNARY[p].size(), 1);
      EXPECT_EQ(TERNARY[p][1].binary[3].TERNASYM, offset + 3);
    }

    setUp({"HELZ", 6});
    {
      // Each line of the ASCII section is a record; the complex's basis species are one record.
      const Records helz{{1},
                         {6},
                         {2},
                         {2, 4},
                         {2},
                         {3, 5},
                         {1},
                         {6, 3},
                         {4, 1.0, 5, 1.0, 1, 2.5},
                         {2},
                         {1, 2, 0.5, 0.7, 3, 4, 0.1, 0.2},
                         {1},
                         {4, 5, 1.0},
                         {1},
                         {1, 4},
                         {1.0},
                         {3},
                         {2, 2, 3, 1},
                         {1.0, 1.0, 1.0},
                         {0, 5},
                         {1.0},
                         {1, 4, 5},
                         {1.0, 1.0},
                         {0}};
      Section file{helz, form};
      int m = 0;
      ASSERT_TRUE(RDAQSPEC(file.file(), p, m));
      expectHelzSection();
      EXPECT_FALSE(file.more());
    }
  }
}

// ---- Model codes

TEST(ModelCodes, CodesWhoseSectionsAreNeverReadAreRefused) {
  struct Case {
    int phase;
    std::string_view code;
    bool readable;
  };
  const Case cases[] = {
      {2, "SUBL", true},   {2, "SUBLM", true}, {2, "SUBOM", true},  {2, "SUBGM", true},  {2, "SUBI", true},
      {2, "SUBK", true},   {2, "SUBX", false}, {2, "SUBIM", false}, {2, "SUBSM", false}, {2, "SUBPM", false},
      {2, "SUBKM", false}, {2, "RKMP", true},  {2, "QUAS", true},   {2, "XYZW", true},   {1, "IDMX", true},
      {1, "IDVT", true},   {1, "RKMP", true},  {1, "SUBL", false},  {1, "QKTO", false},  {1, "GAYE", false},
      {1, "BDEF", false},
  };
  for (const auto& [phase, code, readable] : cases) {
    SCOPED_TRACE(std::string{code} + " on phase " + std::to_string(phase));
    setModel(phase, ModelCode{code});
    EXPECT_EQ(modelCodeIsReadable(phase), readable);
  }
}

}  // namespace
}  // namespace phasica::test
