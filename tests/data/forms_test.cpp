// Every data-file of the repository holds one system in each of the three forms: loaded as ASCII,
// unformatted or transparent, it answers every query alike. The binary forms are written by the tests'
// encoder from the records of the ASCII file; the encoder is checked against a file that gfortran wrote.
// And the small files of tests/data/files give, through the queries, the names, indices, statuses and
// formulas that their records hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/data_encoder.h"
#include "support/host.h"
#include "support/loaded_system.h"

namespace phasica::test {
namespace {

TEST(DataForms, EveryFileLoadsAsOneSystemInEachForm) {
  startLibrary();
  const std::vector<std::string> files = repositoryDataFiles();
  ASSERT_GE(files.size(), 29U);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ASSERT_EQ(loadDataFile(DataForm::ascii, file), 0);
    const std::vector<std::string> system = systemAsQueried();
    const std::array<int32_t, 11> sizes = usedSizes();
    const DataRecords records = recordsOfAsciiFile(contentsOf(file));
    for (const DataForm form : allDataForms) {
      SCOPED_TRACE(nameOf(form));
      const TemporaryFile written{encoded(form, records, sizes)};
      ASSERT_EQ(loadDataFile(form, written.path()), 0);
      EXPECT_EQ(systemAsQueried(), system);
    }
  }
}

TEST(DataForms, TheEncoderWritesTheRecordsThatGfortranWrites) {
  const std::string ascii = repositoryFile("tests/data/files/na-k-cl-quas.dat");
  const std::string gfortran = repositoryFile("tests/data/files/na-k-cl-quas.bin");
  EXPECT_EQ(unformattedForm(recordsOfAsciiFile(contentsOf(ascii))), contentsOf(gfortran));

  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, ascii), 0);
  const std::vector<std::string> system = systemAsQueried();
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::unformatted, gfortran), 0);
  EXPECT_EQ(systemAsQueried(), system);
}

// ---- What the small files hold

/// A constituent that has records in the file; those that a model generates behind them (the pairs of a
/// pair model, the end members of SUBS, the quadruplets of SUBG) are not counted by the queries.
struct Constituent {
  std::string_view name;
  std::array<double, 3> formula{};
  std::string_view status = "ENTERED";
};

struct Phase {
  std::string_view name;
  std::string_view model;  ///< PURE for a stoichiometric phase, which has one constituent of its name
  std::vector<Constituent> constituents;
};

struct SmallFile {
  std::string_view file;
  std::vector<std::string_view> components;
  std::vector<Phase> phases;
};

Phase pure(std::string_view name, std::array<double, 3> formula, std::string_view status = "ENTERED") {
  return {name, "PURE", {{name, formula, status}}};
}

const std::vector<Constituent> gasSpecies{
    {"CO", {1, 0, 1}}, {"CO2", {1, 0, 2}}, {"H2", {0, 2, 0}}, {"H2O", {0, 2, 1}}};
const Phase graphite = pure("C(graphite)", {1, 0, 0});
const std::vector<Constituent> copperSilver{{"Cu", {1, 0}}, {"Ag", {0, 1}}};
const std::vector<Constituent> brine{{"H2O", {1, 0, 0}}, {"Na+", {0, 1, 0}}, {"Cl-", {0, 0, 1}}};
const Phase halite = pure("NaCl(s)", {0, 1, 1});
const std::vector<Constituent> rockSalts{{"NaCl", {1, 0, 1}}, {"KCl", {0, 1, 1}}};
const Phase solidNaCl = pure("NaCl(s)", {1, 0, 1});
const Phase solidKCl = pure("KCl(s)", {0, 1, 1});
const Phase solidSiO2 = pure("SiO2(s)", {0, 1, 2});
const std::vector<Phase> calciumSilicates{pure("CaO(s)", {1, 0, 1}), solidSiO2,
                                          pure("Ca2SiO4(s)", {2, 1, 4})};

const SmallFile smallFiles[] = {
    {"virial-gas.dat",
     {"C", "H", "O"},
     {{"GAS",
       "IDVT",
       {gasSpecies[0],
        gasSpecies[1],
        gasSpecies[2],
        gasSpecies[3],
        {"CH4", {1, 4, 0}},
        {"O2", {0, 0, 2}, "ELIMINATED"}}},
      graphite}},
    {"user-gas.dat", {"C", "H", "O"}, {{"GAS", "USGT", gasSpecies}, graphite}},
    {"fluid.dat",
     {"C", "H", "O"},
     {{"FLUID",
       "IDBS",
       {{"H2O", {0, 2, 1}},
        {"CO2", {1, 0, 2}},
        {"CH4", {1, 4, 0}},
        {"CO", {1, 0, 1}},
        {"H2", {0, 2, 0}},
        {"O2", {0, 0, 2}},
        {"C2H6", {2, 6, 0}}}},
      graphite}},
    {"cu-ag-user.dat", {"Cu", "Ag"}, {{"LIQUID", "USPL", copperSilver}, {"FCC_A1", "USXS", copperSilver}}},
    {"ni-al.dat",
     {"Al", "Ni"},
     {{"LIQUID", "HOCH", {{"Al", {1, 0}}, {"Ni", {0, 1}}}},
      // the compound of a defect model starts eliminated
      {"BCC_B2", "BDEF", {{"Al", {1, 0}}, {"Ni", {0, 1}}, {"AlNi", {0.5, 0.5}, "ELIMINATED"}}},
      pure("Al3Ni", {3, 1})}},
    {"ni-al-ordering.dat",
     {"Al", "Ni"},
     {{"FCC_A1", "SUBL", {{"Al:Va", {1, 0}}, {"Ni:Va", {0, 1}}}},
      {"FCC_L12",
       "SUBO",
       {{"Al:Al:Va", {1, 0}},
        {"Al:Ni:Va", {0.75, 0.25}},
        {"Ni:Al:Va", {0.25, 0.75}},
        {"Ni:Ni:Va", {0, 1}}}}}},
    {"fe-c-o-wagner.dat",
     {"Fe", "C", "O"},
     {{"GAS", "IDMX", {{"CO", {0, 1, 1}}, {"CO2", {0, 1, 2}}, {"O2", {0, 0, 2}}}},
      {"LIQUID", "WAGN", {{"Fe", {1, 0, 0}}, {"C", {0, 1, 0}}, {"O", {0, 0, 1}}}},
      pure("C(graphite)", {0, 1, 0}),
      pure("FeO(s)", {1, 0, 1})}},
    {"cao-al2o3-sio2-qkto.dat",
     {"CaO", "Al2O3", "SiO2"},
     {{"LIQUID",
       "QKTO",
       {{"SiO2", {0, 0, 1}}, {"CaO", {1, 0, 0}}, {"Al2O3", {0, 1, 0}}, {"CaSiO3", {1, 0, 1}}}},
      pure("CaO(s)", {1, 0, 0}),
      pure("SiO2(s)", {0, 0, 1}),
      pure("CaSiO3(s)", {1, 0, 1}),
      pure("Al2O3(s)", {0, 1, 0}, "DORMANT"),
      pure("CaAl2O4(s)", {1, 1, 0}, "DORMANT")}},
    {"feo-sio2-gaye.dat",
     {"Fe", "Si", "O"},
     {{"SLAG", "GAYE", {{"FeO", {1, 0, 1}}, {"SiO2", {0, 1, 2}}, {"FeO1.5", {1, 0, 1.5}}}},
      pure("Fe2SiO4(s)", {2, 1, 4}),
      solidSiO2,
      pure("FeO(s)", {1, 0, 1})}},
    {"na-k-cl-quas.dat", {"Na", "K", "Cl"}, {{"LIQUID", "QUAS", rockSalts}, solidNaCl, solidKCl}},
    {"na-k-cl-qusl.dat", {"Na", "K", "Cl"}, {{"LIQUID", "QUSL", rockSalts}, solidNaCl, solidKCl}},
    {"cao-sio2-qsol.dat",
     {"Ca", "Si", "O"},
     {{"LIQUID", "QSOL", {{"SiO2", {0, 1, 2}}, {"CaO", {1, 0, 1}}, {"Ca2SiO4", {2, 1, 4}}}},
      calciumSilicates[0],
      calciumSilicates[1],
      calciumSilicates[2]}},
    {"cu-ag-qgts.dat",
     {"Cu", "Ag"},
     {{"LIQUID", "QGTS", {{"Cu-Cu", {2, 0}}, {"Cu-Ag", {1, 1}}, {"Ag-Ag", {0, 2}}}}}},
    {"fe-ni-c-sube.dat",
     {"Fe", "Ni", "C"},
     {{"FCC_A1",
       "SUBE",
       {{"Fe:C", {1, 0, 1}}, {"Fe:Va", {1, 0, 0}}, {"Ni:C", {0, 1, 1}}, {"Ni:Va", {0, 1, 0}}}},
      pure("C(graphite)", {0, 0, 1}),
      pure("Fe3C", {3, 0, 1}),
      pure("Fe(bcc)", {1, 0, 0})}},
    // the species of the sublattices are its constituents
    {"na-k-cl-subs.dat",
     {"Na", "K", "Cl"},
     {{"ROCKSALT",
       "SUBS",
       {{"Na", {1, 0, 0}}, {"K", {0, 1, 0}}, {"Va", {0, 0, 0}}, {"Cl", {0, 0, 1}}, {"Va", {0, 0, 0}}}}}},
    {"ca-si-o-subi.dat",
     {"Ca", "Si", "O"},
     {{"IONIC_LIQ",
       "SUBI",
       {{"Ca+2:O-2", {1, 0, 1}}, {"Ca+2:SiO4-4", {2, 1, 4}}, {"Ca+2:Va", {1, 0, 0}}, {"SiO2", {0, 1, 2}}}},
      calciumSilicates[0],
      calciumSilicates[1],
      calciumSilicates[2],
      pure("CaSiO3(s)", {1, 1, 3})}},
    {"feo-mgo-sio2-subp.dat",
     {"FeO", "MgO", "SiO2"},
     {{"OLIVINE", "SUBP", {{"Fe2SiO4", {2, 0, 1}}, {"Mg2SiO4", {0, 2, 1}}}},
      pure("FeO(s)", {1, 0, 0}),
      pure("MgO(s)", {0, 1, 0}),
      pure("SiO2(s)", {0, 0, 1})}},
    {"na-mg-cl-salt.dat",
     {"Na", "Mg", "Cl"},
     {{"LIQUID", "SUBM", {{"NaCl", {1, 0, 1}}, {"MgCl2", {0, 1, 2}}}},
      {"HALITE", "SUBK", {{"NaCl", {1, 0, 1}}, {"MgCl2", {0, 1, 2}}}},
      pure("NaCl(s)", {1, 0, 1}),
      pure("MgCl2(s)", {0, 1, 2})}},
    {"cu-fe-s-subg.dat",
     {"Cu", "Fe", "S"},
     {{"MATTE", "SUBG", {{"Cu2S", {2, 0, 1}}, {"FeS", {0, 1, 1}}}},
      pure("Cu2S(s)", {2, 0, 1}),
      pure("FeS(s)", {0, 1, 1})}},
    {"nacl-aq-ideal.dat",
     {"H2O", "Na", "Cl"},
     {{"AQ_IDEAL", "IDWZ", brine},
      {"AQ_DAVIES", "IDDZ", brine},
      {"AQ_USER", "USXZ", brine},
      {"AQ_DEBYE_HUECKEL", "DHPZ", brine},
      halite}},
    {"nacl-aq-hkf.dat",
     {"H2O", "Na", "Cl"},
     {{"AQ_HKF", "HTSZ", brine}, {"AQ_HKF_DAVIES", "HTDZ", brine}, {"AQ_HKF_PITZER", "HTWZ", brine}, halite}},
    {"nacl-aq-pitzer.dat",
     {"H2O", "Na", "Cl"},
     {{"AQ_PITZER", "PITZ", brine}, {"AQ_PITZER_W", "PIWZ", brine}, {"AQ_PIMZ", "PIMZ", brine}, halite}},
    {"nacl-aq-pitzer-hkf.dat",
     {"H2O", "Na", "Cl"},
     {{"AQ_PIHZ", "PIHZ", brine}, {"AQ_PIMZ", "PIMZ", brine}, {"AQ_PICZ", "PICZ", brine}, halite}},
    {"nacl-aq-helz.dat",
     {"H2O", "Na", "Cl"},
     {{"AQUEOUS", "HELZ", {brine[0], brine[1], brine[2], {"NaCl(aq)", {0, 1, 1}}}}, halite}},
    {"type-codes.dat",
     {"Mg", "Si", "O"},
     {pure("MgO(per)", {1, 0, 1}), pure("SiO2(qz)", {0, 1, 2}), pure("Mg2SiO4(fo)", {2, 1, 4}),
      pure("MgSiO3(en)", {1, 1, 3}), pure("MgSiO3(pv)", {1, 1, 3}), pure("Mg2SiO4(rw)", {2, 1, 4}),
      pure("SiO2(coe)", {0, 1, 2}), pure("MgSiO3(ak)", {1, 1, 3}), pure("SiO2(st)", {0, 1, 2}),
      pure("MgSiO3(mj)", {1, 1, 3}), pure("Mg(s)", {1, 0, 0}), pure("Si(s)", {0, 1, 0}),
      pure("Mg2Si", {2, 1, 0}, "ELIMINATED")}},
};

std::string trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

template <class Routine, class... Arguments>
std::string textOf(Routine routine, const Arguments&... arguments) {
  std::string text(24, '?');
  EXPECT_EQ(call(routine, arguments..., &text), 0);
  return trimmed(text);
}

TEST(SmallDataFiles, GiveTheNamesIndicesStatusesAndFormulasOfTheirRecords) {
  startLibrary();
  for (const SmallFile& expected : smallFiles) {
    SCOPED_TRACE(expected.file);
    ASSERT_EQ(loadDataFile(DataForm::ascii, repositoryFile("tests/data/files/" + std::string{expected.file})),
              0);
    const auto components = static_cast<int32_t>(expected.components.size());
    int32_t count = 0;
    EXPECT_EQ(call(QXTQNOSC, &count), 0);
    EXPECT_EQ(count, components);
    for (int32_t c = 1; c <= components; ++c) {
      EXPECT_EQ(textOf(QXTQGNSC, c), expected.components[c - 1]);
    }
    EXPECT_EQ(call(QXTQNOP, &count), 0);
    EXPECT_EQ(count, static_cast<int32_t>(expected.phases.size()));
    for (int32_t p = 1; p <= static_cast<int32_t>(expected.phases.size()); ++p) {
      const Phase& phase = expected.phases[p - 1];
      SCOPED_TRACE(phase.name);
      int32_t index = 0;
      EXPECT_EQ(call(QXTQINP, phase.name, &index), 0);
      EXPECT_EQ(index, p);
      EXPECT_EQ(textOf(QXTQMODL, p), phase.model);
      EXPECT_EQ(call(QXTQNOPC, p, &count), 0);
      EXPECT_EQ(count, static_cast<int32_t>(phase.constituents.size()));
      for (int32_t c = 1; c <= static_cast<int32_t>(phase.constituents.size()); ++c) {
        const Constituent& constituent = phase.constituents[c - 1];
        EXPECT_EQ(textOf(QXTQGNPC, p, c), constituent.name);
        const auto first =
            std::find_if(phase.constituents.begin(), phase.constituents.end(),
                         [&](const Constituent& other) { return other.name == constituent.name; });
        EXPECT_EQ(call(QXTQINPC, constituent.name, p, &index), 0);
        EXPECT_EQ(index, first - phase.constituents.begin() + 1)
            << constituent.name;  // the first of its name
        EXPECT_EQ(textOf(QXTQGSPC, p, c), constituent.status) << constituent.name;
        std::array<double, 3> formula{};
        double mass = 0;
        EXPECT_EQ(call(QXTQSTPC, p, c, formula.data(), &mass), 0);
        for (int32_t k = 0; k < components; ++k)
          EXPECT_EQ(formula[k], constituent.formula[k]) << constituent.name;
      }
    }
  }
}

}  // namespace
}  // namespace phasica::test
