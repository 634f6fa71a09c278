// Writing the loaded system as an ASCII data-file with TQWASC. Every data-file of the repository,
// written and read again, gives the same names, data and equilibrium, and written once more the same
// bytes. A full device is an error; a target that is the source loses nothing of it; the text that
// follows the system in its source comes along, from the opening that the read went through only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/channels.h"
#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"

namespace phasica::test {
namespace {

constexpr int32_t none = 0;

/// The loaded system as the reader has stored it: every name, integer and real of the data, each with a
/// label that says where it stands.
struct Stored {
  std::vector<std::string> texts;
  std::vector<std::string> labels;  ///< of the values
  std::vector<double> values;
  std::vector<double> decimals;  ///< the absolute precision of a value written with fixed decimals; 0 else

  void add(const std::string& label, double value, double absolute = 0) {
    labels.push_back(label);
    values.push_back(value);
    decimals.push_back(absolute);
  }
  void add(const std::string& label, std::string_view text) {
    texts.push_back(label + " " + std::string{text});
  }
  template <class Values>
  void addAll(const std::string& label, const Values& values) {
    int i = 0;
    for (const auto& value : values) add(label + "." + std::to_string(++i), static_cast<double>(value));
  }
};

void storeConstituent(Stored& stored, int p, int s) {
  const std::string at = "s" + std::to_string(s);
  stored.add(at + " name", SPNAME[s].name());
  stored.add(at + " mark", std::string_view{&SPMARK[s], 1});
  stored.add(at + " type", SPECDAT[s].type.ITYPE);
  for (const int c : components()) stored.add(at + " a" + std::to_string(c), STOICHD[s][c]);
  for (const int i : SPECDAT[s].intervals) {
    const Interval& interval = INTERVALS[i];
    const std::string in = at + " i" + std::to_string(i - SPECDAT[s].intervals.first + 1);
    stored.add(in + " T", interval.TINTERV);
    stored.addAll(in + " G", interval.GCOEF);
    for (const PowerTerm& term : interval.GTERMS) {
      stored.add(in + " extra", term.coefficient);
      stored.add(in + " exponent", term.GEXPO);
    }
  }
  const FractionBound bound = NLVAL[s];
  if (bound.bound != 0 && bound.bound != 1) {
    stored.add(at + " bound", bound.bound);
    stored.add(at + " energy", bound.energy);
  }
  stored.add(at + " V0", VOL0[s]);
  stored.addAll(at + " V", VOLX[s]);
  stored.add(at + " Tc", SPMAG[s].Tc);
  stored.add(at + " beta", SPMAG[s].beta);
  stored.add(at + " afm", MAGAFM[s]);
  stored.add(at + " p", MAGSTRF[s]);
  stored.addAll(at + " hkf", HKFDAT[s].a);
  stored.add(at + " c1", HKFDAT[s].c1);
  stored.add(at + " c2", HKFDAT[s].c2);
  stored.add(at + " omega", HKFDAT[s].omega);
  stored.add(at + " Tc gas", VIRDAT[s].Tc);
  stored.add(at + " Pc", VIRDAT[s].Pc);
  stored.add(at + " Vc", VIRDAT[s].Vc);
  stored.add(at + " acentric", VIRDAT[s].acentric);
  stored.add(at + " z", CHARGE[s]);
  if (!isMixture(p)) return;
  stored.add(at + " weight", SPWEIGHT[s]);
  stored.addAll(at + " sites", SLCOEF[s]);
  stored.addAll(at + " coordination", QCOORD[s]);
  stored.addAll(at + " groups", SLIDX[s]);
  stored.addAll(at + " species", SLSPEC[s]);
  stored.addAll(at + " pair", SUBGVAL[s]);
}

void storeTerms(Stored& stored, int p) {
  const std::string at = "p" + std::to_string(p);
  for (const int m : firstSlots(XSTERMS[p])) {
    const ExcessSlot& term = XSTERMS[p][m];
    const std::string in = at + " term" + std::to_string(m);
    stored.add(in + " code", term.XSTYPE);
    stored.add(in + " slots", term.XSCOUNT);
    stored.addAll(in + " integers", term.XSIDX);
    stored.add(in + " kind", static_cast<int>(term.kind));
    stored.add(in + " letter", std::string_view{&term.subg.XSQLET, 1});
    stored.addAll(in + " third", term.subg.third);
    stored.addAll(in + " exponents", term.subg.XSQCOEF);
    for (const int slot : Range{m, m + term.XSCOUNT - 1}) {
      stored.addAll(in + " L", XSTERMS[p][slot].XSCOEF);
      stored.addAll(in + " P", XSTERMS[p][slot].XSCOEF2);
      stored.add(in + " alpha", XSTERMS[p][slot].XSEXTRA);
    }
  }
  for (const int m : firstSlots(XSMAG[p])) {
    const std::string in = at + " magnetic" + std::to_string(m);
    stored.addAll(in + " integers", XSMAG[p][m].XSIDX);
    for (const int slot : Range{m, m + XSMAG[p][m].XSCOUNT - 1}) {
      stored.add(in + " Tc", MAGTC[p][slot]);
      stored.add(in + " beta", MAGBETA[p][slot]);
    }
  }
  for (const TernaryRecord& record : TERNARY[p]) {
    stored.addAll(at + " ternary members", record.TERNMEM);
    stored.addAll(at + " ternary constituents", record.TERNIDX);
    stored.add(at + " ternary partner", record.TERNPART);
    for (const TernaryRecord::Binary& binary : record.binary) {
      stored.add(at + " method", static_cast<int>(binary.TERNMETH));
      stored.add(at + " pair", binary.TERNPAIR);
      // Only a Toop binary lumps the third constituent with one of its own.
      if (binary.TERNMETH == Extrapolation::toop) stored.add(at + " lumped with", binary.TERNASYM);
    }
  }
}

void storeMixture(Stored& stored, int p) {
  const std::string at = "p" + std::to_string(p);
  stored.add(at + " name", PHNAME[p].name());
  stored.add(at + " model", MODELCD[p].text().view());
  stored.add(at + " in use", NSLPH(p));
  stored.add(at + " header", HDRREAL[p]);
  stored.add(at + " defect", BDEFHDR[p].scale);
  stored.add(at + " defect sites", BDEFHDR[p].siteFactor);
  stored.add(at + " defect ideal", BDEFHDR[p].idealFraction);
  stored.add(at + " partner", SUBOPNM[p].name());
  stored.add(at + " sublattices", NSUBL[p]);
  for (const int k : sublattices(p)) {
    stored.add(at + " sites", SITENUM[p][k]);
    for (const int j : speciesOn(p, k)) {
      stored.add(at + " species", SLNAME[p][k][j].name());
      stored.add(at + " valence", std::abs(VALENCE[p][k][j]));
      stored.add(at + " group", SLGROUP[p][k][j]);
      stored.add(at + " component", SUBOCOMP[p][k][j]);
    }
  }
  for (const QuadrupletRecord& record : QUADRECS[p]) {
    stored.addAll(at + " quadruplet", record.QRECSP);
    stored.addAll(at + " quadruplet z", record.QRECZ);
  }
  const AqueousSpeciation& aq = AQSPEC[p];
  stored.addAll(at + " neutral", aq.HZLIST1);
  stored.addAll(at + " charged", aq.HZLIST2);
  stored.add(at + " cations", aq.HZN2A);
  for (const auto& complex : aq.HZCPX) {
    stored.add(at + " complex", complex.constituent);
    for (const auto& part : complex.parts) {
      stored.add(at + " basis", part.basis);
      stored.add(at + " coefficient", part.HZCOEF);
    }
  }
  stored.addAll(at + " listed", aq.HZSGL);
  stored.add(at + " constants", aq.HZFLAG ? 1.0 : 0.0);
  stored.addAll(at + " water ions", aq.HZPAIR2);
  storeTerms(stored, p);
}

Stored storedSystem() {
  Stored stored;
  stored.add("title", DATTITLE.view());
  for (const int c : components()) {
    stored.add("component", SPNAME[nameOfComponent(c)].name());
    stored.add("mass", ATMASS[nameOfComponent(c)], 5e-7);  // 6 decimals
  }
  for (const Term term : IA) stored.add("IA", static_cast<int>(term));
  for (const Term term : IB) stored.add("IB", static_cast<int>(term));
  for (const int p : phaseGroups()) {
    if (isMixture(p)) storeMixture(stored, p);
    for (const int s : PHRANGE[p].inUse()) storeConstituent(stored, p, s);
  }
  for (const GibbsAdjustment& adjustment : GADJ) {
    stored.add("adjusted", adjustment.constituent);
    stored.add("A", adjustment.A);
    stored.add("B", adjustment.B);
  }
  return stored;
}

/// The writer keeps 6 significant digits (G12.6) of some values, which can move them by 5e-6 of their
/// magnitude, and a fixed number of decimals of others; an absolute 1e-9 more allows for the rounding of
/// the heat-capacity conversion.
void expectSameData(const Stored& written, const Stored& original) {
  EXPECT_EQ(written.texts, original.texts);
  ASSERT_EQ(written.labels, original.labels);
  ASSERT_EQ(written.values.size(), original.values.size());
  for (std::size_t i = 0; i < original.values.size(); ++i) {
    const double a = original.values[i];
    const double b = written.values[i];
    const double precision = std::max(original.decimals[i], 5e-6 * std::max(std::abs(a), std::abs(b)));
    EXPECT_LE(std::abs(a - b), precision + 1e-9) << original.labels[i];
  }
}

/// An equilibrium of a mole of the first constituent of every phase: at 298.15 K for a system with an aqueous
/// phase, else at 1000 K; its error number, Gibbs energy and the potential of every component, where the
/// potentials of the stable phases agree on one. (The amounts of
/// the phases are not unique where a file gives one phase under several models.)
std::vector<double> equilibrium() {
  int32_t numcon = 0;
  const bool aqueous = anyOf(mixturePhases(), [](int p) { return MODELCD[p].aqueous(); });
  require(QXTQSETC, "T", none, none, aqueous ? 298.15 : 1000.0, &numcon);
  require(QXTQSETC, "P", none, none, 1.0, &numcon);
  // A mole of the first constituent of every phase: an amount that the phases can take up. Where no
  // constituent takes one (SUBS), a mole of each component.
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  bool set = false;
  for (int32_t p = 1; p <= phases; ++p) set = call(QXTQSETC, "IA", p, 1, 1.0, &numcon) == 0 || set;
  for (int32_t c = 1; c <= NEL && !set; ++c) require(QXTQSETC, "IA", none, c, 1.0, &numcon);
  const double values[2] = {0, 0};
  const int32_t error = call(QXTQCE, " ", none, none, values);
  std::vector<double> result{static_cast<double>(error)};
  double G = 0;
  require(QXTQGETR, "G", none, none, &G);
  result.push_back(G);
  for (int32_t c = 1; c <= NEL; ++c) {
    double mu = 0;
    result.push_back(call(QXTQGETR, "MU", none, c, &mu));  // an error where the potentials contradict
    result.push_back(mu);
  }
  return result;
}

void expectSameEquilibrium(const std::vector<double>& written, const std::vector<double>& original) {
  ASSERT_EQ(written.size(), original.size());
  EXPECT_EQ(written[0], original[0]) << "the error of the calculation";
  for (std::size_t i = 1; i < original.size(); ++i) {
    EXPECT_NEAR(written[i], original[i], 1e-6 * std::max(1.0, std::abs(original[i]))) << "result " << i;
  }
}

int32_t writeTo(const std::string& path) { return call(QXTQWASC, path); }

/// Loads the data-file, writes it, reads that back and writes it again: the same data and equilibrium,
/// and the same bytes.
void expectRoundTrip(const std::string& file) {
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, file), 0);
  const Stored original = storedSystem();
  const std::vector<std::string> queried = systemAsQueried();
  const TemporaryFile first;
  ASSERT_EQ(writeTo(first.path()), 0);
  const std::vector<double> before = equilibrium();

  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, first.path()), 0);
  expectSameData(storedSystem(), original);
  EXPECT_EQ(systemAsQueried(), queried);
  const TemporaryFile second;
  ASSERT_EQ(writeTo(second.path()), 0);
  expectSameEquilibrium(equilibrium(), before);
  EXPECT_EQ(contentsOf(second.path()), contentsOf(first.path()));
}

TEST(AsciiWriter, EveryFileReadsBackAsTheSameSystemAndRewritesToTheSameBytes) {
  const std::vector<std::string> files = repositoryDataFiles();
  ASSERT_GE(files.size(), 29U);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    expectRoundTrip(file);
  }
}

/// A file of the repository with records inserted behind a line of it, which `replaced` lines replace.
struct Variant {
  std::string_view file;
  std::string_view behind;
  std::string_view inserted;
  int replaced = 0;
};

TEST(AsciiWriter, TermsAndRecordsAreWrittenAsTheReaderTakesThem) {
  const Variant variants[] = {
      // A ternary record without a partner, which the reader takes once for each anion, S-2 and S2-2; the
      // term list then ends in -2.
      {"fe-ni-s-sulphides.dat", "  1  2  4  5  2  1  1  1  3000.0  0.0\n",
       "  -1\n    1    2    3K        1    2M        1    3T   2    2    3    0\n", 1},
      // BDEF terms give one integer, whatever their order.
      {"ni-al.dat", "  2  110000.0  -6.0  0.0  0.0  0.0  0.0",
       "\n  2\n  1  50000.0  -5.0  0.0  0.0  0.0  0.0"},
      // A polynomial term with a second set, and one above 200, with three integers and the first set.
      {"ni-al.dat", "  2  1  3  -18000.0  0.0  0.0  0.0  0.0  0.0",
       "\n  102\n  1  2  0  -1000.0  0.0  0.0  0.0  0.0  0.0  0.1  0.0  0.0  0.0  0.0  0.0"
       "\n  202\n  2  1  0  -500.0  1.0  0.0  0.0  0.0  0.0"},
      // A QGTS term of three members gives three integers, and one with a second set.
      {"cu-ag-qgts.dat", "  3  2  1  -2500.0  0.0  0.0  0.0  0.0  0.0",
       "\n  103\n  1  2  1  -800.0  0.0  0.0  0.0  0.0  0.0  0.2  0.0  0.0  0.0  0.0  0.0"},
      // A term of code 100 has no members, and its record no integers: only its two sets.
      {"cao-al2o3-sio2-qkto.dat", "  1  2  3  1  1  1  -50000.0  0.0  0.0  0.0  0.0  0.0",
       "\n  100\n  -700.0  0.0  0.0  0.0  0.0  0.0  0.1  0.0  0.0  0.0  0.0  0.0"},
      // A SUBG term with a second set keeps the three records, its letter in lower case.
      {"cu-fe-s-subg.dat", "  0  0  -4000.0  0.0  0.0  0.0  0.0  0.0",
       "\n  102\n  g  1  2  3  3  0  1  0  0\n  0.5  1.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0"
       "\n  0  0  -900.0  0.0  0.0  0.0  0.0  0.0"},
  };
  for (const Variant& variant : variants) {
    SCOPED_TRACE(std::string{variant.file} + std::string{variant.inserted});
    std::string text = contentsOf(repositoryFile("tests/data/files/" + std::string{variant.file}));
    const std::size_t at = text.find(variant.behind);
    ASSERT_NE(at, std::string::npos);
    std::size_t end = at + variant.behind.size();
    for (int k = 0; k < variant.replaced; ++k) end = text.find('\n', end) + 1;
    text.replace(at + variant.behind.size(), end - at - variant.behind.size(), variant.inserted);
    const TemporaryFile source{text};
    expectRoundTrip(source.path());
  }
}

// ---- The file itself

/// A small system: a liquid of A and B, of which B carries a marker and a fraction bound, and a compound
/// whose coefficient of A needs seven columns.
std::string smallFile(char marker, double bound, double coefficient) {
  const auto line = [](const std::string& text) { return text + "\n"; };
  std::string name = " B";
  name.resize(25, ' ');
  name += marker;
  char values[64];
  std::snprintf(values, sizeof values, " %11.4E%12.1f", bound, -1000.0);
  char formula[64];
  std::snprintf(formula, sizeof formula, "   1   1  %.2f  1.0", coefficient);
  return line(" Marked bounds and wide coefficients") + line("   2   2   0   2   1") +
         line(" A                        B") + line("  10.0  20.0") + line("   6   1   2   3   4   5   6") +
         line("   6   1   2   3   4   5   6") + line(" LIQUID") + line(" RKMP") + line(" A") +
         line("   1   1  1.0  0.0") + line("  3000.0  -1000.0  10.0  0.0  0.0  0.0  0.0") +
         line(name + values) + line("   1   1  0.0  1.0") +
         line("  3000.0  -2000.0  12.0  0.0  0.0  0.0  0.0") + line("   0") + line(" AB") + line(formula) +
         line("  3000.0  -9000.0  30.0  0.0  0.0  0.0  0.0");
}

/// The line of the file that begins with the text.
std::string lineStartingWith(const std::string& contents, std::string_view start) {
  const std::size_t at = contents.find("\n" + std::string{start});
  if (at == std::string::npos) return {};
  return contents.substr(at + 1, contents.find('\n', at + 1) - at - 1);
}

TEST(AsciiWriter, KeepsColumn27BlankBehindAMarkerAndWidensAFieldThatIsTooNarrow) {
  // A negative bound, and bounds that G12.6 writes in the exponent form with and without a sign: each
  // would fill column 27. The coefficient 1234.25 has two decimals, one column more than its field.
  const struct {
    char marker;
    double bound;
  } cases[] = {{'!', -0.25}, {'#', -1.5e-5}, {'!', 5e-4}, {' ', -0.125}};
  for (const auto& [marker, bound] : cases) {
    SCOPED_TRACE(bound);
    startLibrary();
    const TemporaryFile source{smallFile(marker, bound, 1234.25)};
    ASSERT_EQ(loadDataFile(DataForm::ascii, source.path()), 0);
    const int B = PHRANGE[2].first + 1;
    ASSERT_EQ(SPMARK[B], marker);
    ASSERT_EQ(NLVAL[B].bound, bound);
    const TemporaryFile written;
    ASSERT_EQ(writeTo(written.path()), 0);
    const std::string line = lineStartingWith(contentsOf(written.path()), " B ");
    ASSERT_GE(line.size(), 38U) << line;
    EXPECT_EQ(line[25], marker) << line;
    if (marker != ' ') {
      EXPECT_EQ(line[26], ' ') << line;  // without a marker the value may fill it
    }

    startLibrary();
    ASSERT_EQ(loadDataFile(DataForm::ascii, written.path()), 0);
    EXPECT_EQ(SPMARK[B], marker);
    EXPECT_NEAR(NLVAL[B].bound, bound, 5e-6 * std::abs(bound));
    EXPECT_EQ(NLVAL[B].energy, -1000.0);
    EXPECT_EQ(STOICHD[SYSDIM.firstCompound][1], 1234.25);
  }
}

TEST(AsciiWriter, AFullDeviceIsAnErrorOfWriting) {
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, repositoryFile("data/fe-c.dat")), 0);
  EXPECT_EQ(writeTo("/dev/full"), PHASICA_CANNOT_WRITE);
  EXPECT_EQ(writeTo(repositoryFile("no/such/folder/file.dat")), PHASICA_CANNOT_OPEN);
}

/// Lines that a data-file may carry behind its records: one far longer than a line of the format, a
/// blank one, and one with trailing blanks.
const std::string longLine = " " + std::string(400, 'x') + " end";
const std::string tail = longLine + "\n\n notes   \n";
/// As the writer copies them: without their trailing blanks, a blank line as one blank.
const std::string copiedTail = longLine + "\n \n notes\n";

TEST(AsciiWriter, WritingOntoTheSourceLosesNothingOfIt) {
  startLibrary();
  const TemporaryFile source{contentsOf(repositoryFile("tests/data/files/cao-al2o3-sio2-kohler-toop.dat")) +
                             tail};
  ASSERT_EQ(loadDataFile(DataForm::ascii, source.path()), 0);
  const Stored original = storedSystem();
  ASSERT_EQ(writeTo(source.path()), 0);
  const std::string written = contentsOf(source.path());
  EXPECT_TRUE(written.ends_with(copiedTail));

  // The file holds the same system, and that system written elsewhere gives the same file.
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, source.path()), 0);
  expectSameData(storedSystem(), original);
  const TemporaryFile copy;
  ASSERT_EQ(writeTo(copy.path()), 0);
  EXPECT_EQ(contentsOf(copy.path()), written);
}

TEST(AsciiWriter, AppendsWhatFollowsTheSystemOnlyFromTheFileThatTheReadWentThrough) {
  const std::string system = contentsOf(repositoryFile("data/pb-sn.dat"));
  const TemporaryFile source{system + tail};
  const TemporaryFile other{"a line of another file\n"};
  const TemporaryFile first;
  const TemporaryFile second;

  // The source tail follows the system once: the first write has read it to its end.
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, source.path()), 0);
  ASSERT_EQ(writeTo(first.path()), 0);
  ASSERT_EQ(writeTo(second.path()), 0);
  const std::string records = contentsOf(second.path());
  EXPECT_EQ(contentsOf(first.path()), records + copiedTail);

  // Another file opened on the channel of the read gives nothing, nor does the same file opened anew.
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, source.path()), 0);
  require(QXTQOPNA, other.path(), dataChannel);
  ASSERT_EQ(writeTo(first.path()), 0);
  EXPECT_EQ(contentsOf(first.path()), records);
  require(QXTQOPNA, source.path(), dataChannel);
  ASSERT_EQ(writeTo(first.path()), 0);
  EXPECT_EQ(contentsOf(first.path()), records);
}

TEST(AsciiWriter, LeavesTheCallersChannel11Open) {
  startLibrary();
  const TemporaryFile callers;
  require(QXTQOPEN, callers.path(), 11);
  ASSERT_EQ(loadDataFile(DataForm::ascii, repositoryFile("data/pb-sn.dat")), 0);
  const TemporaryFile written;
  ASSERT_EQ(writeTo(written.path()), 0);
  EXPECT_TRUE(isOpenAs(11, FileAccess::textOrNew));
  EXPECT_EQ(contentsOf(callers.path()), "");
  require(QXTQCLOS, 11);
}

}  // namespace
}  // namespace phasica::test
