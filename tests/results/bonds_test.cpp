// The quasichemical pair phases at equilibrium beside a second phase, as the caller reads them: the
// amounts balance, the constituent that both phases hold has one potential, the listing shows the pairs,
// and the pair fractions of TQBOND sum to 1 and obey the pair-exchange reaction. Then how TQBOND reads
// its indices.
#include "records/bonds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "phasica.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

using testing::HasSubstr;

constexpr int32_t listChannel = 20;

void setc(std::string_view option, int32_t phase, int32_t constituent, double value) {
  int32_t numcon = 0;
  require(QXTQSETC, option, phase, constituent, value, &numcon);
}

double getr(std::string_view option, int32_t phase, int32_t constituent) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
}

double bond(int32_t phase, int32_t i, int32_t j) {
  double value = -1;
  const int32_t none = 0;
  require(QXTQBOND, phase, i, j, none, none, &value);
  return value;
}

/// A pair phase with a compound that it holds, at a temperature and incoming amounts of the components.
struct Equilibrium {
  std::string_view file;
  std::string_view mixture;
  std::string_view others;  ///< a mixture of the file that is eliminated, or empty
  std::string_view shared;  ///< the constituent of the mixture that the compound is
  std::string_view compound;
  double T;
  std::vector<double> amounts;  ///< of the components, mol
  bool listsPairs = true;       ///< the listing shows its pairs: QUAS and QSOL
};

const Equilibrium kPairPhases[] = {
    {"tests/data/files/na-k-cl-quas.dat", "LIQUID", "", "NaCl", "NaCl(s)", 1000, {0.85, 0.15, 1.0}},
    {"tests/data/files/cu-ag-au-quas.dat", "LIQUID", "LIQUID_Q", "Cu", "Cu(s)", 1200, {0.95, 0.03, 0.02}},
    {"tests/data/files/cu-ag-au-quas.dat",
     "LIQUID_Q",
     "LIQUID",
     "Cu",
     "Cu(s)",
     1200,
     {0.95, 0.03, 0.02},
     false},
    {"tests/data/files/cao-sio2-qsol.dat", "LIQUID", "", "SiO2", "SiO2(s)", 1750, {0.2, 0.8, 1.8}},
};

/// The listing of TQCEL, and the calculation of TQCE that follows it at the same conditions.
std::string listedEquilibrium() {
  TemporaryFile file;
  require(QXTQOPEN, file.path(), listChannel);
  require(QXTQCIO, "LIST", listChannel);
  const int32_t none = 0;
  const double values[2] = {0, 0};
  const double* in = values;
  require(QXTQCEL, " ", none, none, in);
  require(QXTQCLOS, listChannel);
  require(QXTQCE, " ", none, none, in);
  return contentsOf(file.path());
}

TEST(PairPhases, ReachEquilibriumBesideACompoundInBalanceAndWithOnePotential) {
  for (const Equilibrium& e : kPairPhases) {
    SCOPED_TRACE(testing::Message() << e.file << " " << e.mixture);
    loadQuietly(e.file);
    if (!e.others.empty()) require(QXTQCSP, phaseIndex(e.others), "ELIMINATED");
    setc("T", 0, 0, e.T);
    for (std::size_t c = 0; c < e.amounts.size(); ++c)
      setc("IA", 0, static_cast<int32_t>(c + 1), e.amounts[c]);
    const std::string listing = listedEquilibrium();
    const int32_t mixture = phaseIndex(e.mixture);
    const int32_t compound = phaseIndex(e.compound);
    ASSERT_GT(getr("A", mixture, 0), 0.01);
    ASSERT_GT(getr("A", compound, 0), 0.01);
    for (std::size_t c = 0; c < e.amounts.size(); ++c) {
      const int32_t component = static_cast<int32_t>(c + 1);
      EXPECT_NEAR(getr("AP", mixture, component) + getr("AP", compound, component), e.amounts[c], 1e-9);
    }
    // mu = G + RT ln a of the constituent in the mixture, and G of the compound.
    const int32_t shared = constituentIndex(mixture, e.shared);
    double G = 0;
    double Gs = 0;
    require(QXTQGDPC, "G", mixture, shared, &G);
    require(QXTQGDPC, "G", compound, int32_t{1}, &Gs);
    EXPECT_NEAR(G + std::log(getr("AC", mixture, shared)), Gs, 1e-6);
    if (e.listsPairs) {
      EXPECT_THAT(listing, HasSubstr("fraction of pairs in " + std::string{e.mixture} + ":"));
    }
  }
}

// ---- TQBOND

/// The species of the first group of a pair phase, and their count.
int32_t speciesOf(int32_t phase) {
  const int p = phase + callerPhaseOffset();
  return PHRANGE[p].unmarked().size();
}

TEST(PairPhases, PairFractionsSumToOneAndObeyThePairExchangeReaction) {
  // NaCl-KCl: x12^2 / (x11 x22) = 4 exp(-V), V = (L0 + L1 Y_NaCl)/RT the energy of the pair
  // (Pelton and Blander, Metall. Trans. B 17 (1986) 805), Y the equivalent fractions x11 + x12/2.
  constexpr double T = 1100;
  loadQuietly("tests/data/files/na-k-cl-quas.dat");
  setc("T", 0, 0, T);
  for (const auto& [c, amount] : {std::pair{1, 0.6}, std::pair{2, 0.4}, std::pair{3, 1.0}})
    setc("IA", 0, c, amount);
  const int32_t none = 0;
  const double values[2] = {0, 0};
  const double* in = values;
  require(QXTQCE, " ", none, none, in);
  const int32_t liquid = phaseIndex("LIQUID");
  const double x11 = bond(liquid, 1, 1);
  const double x22 = bond(liquid, 2, 2);
  const double x12 = bond(liquid, 2, 1);
  EXPECT_EQ(x12, bond(liquid, 1, 2));
  EXPECT_NEAR(x11 + x22 + x12, 1, 1e-12);
  const double Y1 = x11 + x12 / 2;
  const double V = (-1700 + 0.5 * T - 400 * Y1) / (R * T);
  EXPECT_NEAR(x12 * x12 / (x11 * x22), 4 * std::exp(-V), 1e-6);

  // Three species, and the pair table of QSOL, of which the attached constituent is no part.
  for (const auto& [file, phase, T2, amounts] :
       {std::tuple{"tests/data/files/cu-ag-au-quas.dat", "LIQUID", 1500.0, std::vector{0.5, 0.3, 0.2}},
        std::tuple{"tests/data/files/cao-sio2-qsol.dat", "LIQUID", 2300.0, std::vector{0.5, 0.5, 1.5}}}) {
    SCOPED_TRACE(file);
    loadQuietly(file);
    setc("T", 0, 0, T2);
    for (std::size_t c = 0; c < amounts.size(); ++c) setc("IA", 0, static_cast<int32_t>(c + 1), amounts[c]);
    require(QXTQCE, " ", none, none, in);
    const int32_t p = phaseIndex(phase);
    ASSERT_GT(getr("A", p, 0), 0);
    const int32_t n = speciesOf(p);
    double sum = 0;
    for (int32_t i = 1; i <= n; ++i) {
      for (int32_t j = i; j <= n; ++j) sum += bond(p, i, j);
    }
    EXPECT_NEAR(sum, 1, 1e-12);
  }
  // Ca2SiO4, attached to SiO2, has no pairs.
  EXPECT_EQ(bond(phaseIndex("LIQUID"), 3, 1), 0);
}

TEST(PairPhases, ThePairsOfAPhaseOfOneSpeciesAreItsLikePairs) {
  // The QSOL liquid with CaO, then with SiO2 alone: its pairs are then all SiO2-SiO2, whatever the
  // calculation before found.
  loadQuietly("tests/data/files/cao-sio2-qsol.dat");
  setc("T", 0, 0, 2300);
  const int32_t none = 0;
  const double values[2] = {0, 0};
  const double* in = values;
  const int32_t liquid = phaseIndex("LIQUID");
  for (const auto& amounts : {std::vector{0.5, 0.5, 1.5}, std::vector{0.0, 1.0, 2.0}}) {
    for (std::size_t c = 0; c < amounts.size(); ++c) setc("IA", 0, static_cast<int32_t>(c + 1), amounts[c]);
    require(QXTQCE, " ", none, none, in);
  }
  ASSERT_NEAR(getr("A", liquid, 0), 1, 1e-12);
  const int32_t silica = constituentIndex(liquid, "SiO2");
  const int32_t lime = constituentIndex(liquid, "CaO");
  EXPECT_EQ(bond(liquid, silica, silica), 1);
  EXPECT_EQ(bond(liquid, silica, lime), 0);
  EXPECT_EQ(bond(liquid, lime, lime), 0);
}

TEST(PairPhases, TQBONDReadsItsIndicesAndRefusesThoseOfNoPair) {
  loadQuietly("tests/data/files/na-k-cl-quas.dat");
  const int32_t liquid = phaseIndex("LIQUID");
  const int32_t solid = phaseIndex("NaCl(s)");
  const int32_t none = 0;
  double value = 0;
  EXPECT_EQ(call(QXTQBOND, int32_t{0}, int32_t{1}, int32_t{2}, none, none, &value), PHASICA_BAD_PHASE_INDEX);
  EXPECT_EQ(call(QXTQBOND, liquid, int32_t{1}, int32_t{4}, none, none, &value),
            PHASICA_BAD_CONSTITUENT_INDEX);
  EXPECT_EQ(call(QXTQBOND, solid, int32_t{1}, int32_t{1}, none, none, &value), PHASICA_NO_PAIR_FRACTIONS);
  EXPECT_THAT(errorMessage(), HasSubstr("not calculated for NaCl(s)"));

  // The quadruplets of a SUBG matte of Cu and Fe on sublattice 1 and S on sublattice 2, numbered 3.
  loadQuietly("tests/data/files/cu-fe-s-subg.dat");
  const int32_t matte = phaseIndex("MATTE");
  const int p = matte + callerPhaseOffset();
  const PhaseRange& range = PHRANGE[p];
  for (const int j : range.all()) BONDWK.fraction[j] = SPFLAG[j] ? j - range.offset() : 0;
  const auto quadruplet = [&](int32_t i1, int32_t i2, int32_t i3, int32_t i4) {
    double fraction = -1;
    require(QXTQBOND, matte, i1, i2, i3, i4, &fraction);
    return fraction;
  };
  // Cu2S, FeS and the mixed CuFe/S2, in any order of the indices.
  const double cuCu = quadruplet(1, 1, 3, 3);
  const double feFe = quadruplet(3, 2, 3, 2);
  const double cuFe = quadruplet(3, 1, 3, 2);
  EXPECT_EQ(quadruplet(2, 3, 1, 3), cuFe);
  EXPECT_EQ(cuCu, 1);
  EXPECT_EQ(feFe, 2);
  EXPECT_GT(cuFe, 2);
  EXPECT_EQ(call(QXTQBOND, matte, int32_t{1}, int32_t{1}, int32_t{2}, int32_t{3}, &value),
            PHASICA_BAD_SPECIES_INDEX);  // three on sublattice 1
  EXPECT_EQ(call(QXTQBOND, matte, int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}, &value),
            PHASICA_BAD_SPECIES_INDEX);  // sublattice 2 has one species
}

}  // namespace
}  // namespace phasica::test
