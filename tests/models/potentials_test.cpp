// The chemical potentials of every built solution model are the slopes of its Gibbs energy. Along any
// change of the phase's amounts, sum_J n_J dmu_J = 0 (Gibbs-Duhem), that is d(sum_J n_J mu_J) =
// sum_J mu_J dn_J, which holds exactly when mu_J = d(nG)/dn_J. The amounts change along a straight line;
// a model that rewrites its mole fractions (a sublattice model takes them from its site fractions) moves
// them onto the compositions that it allows, and the check follows the rewritten amounts. An ionic
// liquid's end-member of a cation with the vacancy holds as many cations as the mean cation charge, so
// there the amounts are counted by what they hold of the elements.
//
// Where a model as specified has no such integral, its potentials are checked against the model's formula
// worked out here: the screening term of a charged gas, the component-dependent unary terms, an ordered
// phase whose sublattices are not alike, the magnetic mixing of an ordered phase with its partner, site
// coefficients that differ between end-members, and the fraction bound of an ionic liquid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "models/excess.h"
#include "models/solution_phase.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"
#include "support/user_hooks.h"

namespace phasica::test {
namespace {

/// The constituents whose fractions the model mixes: those in use, the generated end-members of SUBS,
/// the pairs of QUAS in the engine's modes, and every quadruplet of SUBG. A defect compound mixes its first
/// two; its third carries the compound's energy and holds nothing.
Range mixing(int p, SolutionMode mode = SolutionMode::withPairs) {
  if (PHEXCESS[p] == ExcessModel::binaryDefect) return {PHRANGE[p].first, PHRANGE[p].first + 1};
  if (mode >= SolutionMode::withPairs && MODELCD[p].is("QUAS")) return PHRANGE[p].all();
  if (PHEXCESS[p] == ExcessModel::quadruplet) return PHRANGE[p].all();
  return {PHRANGE[p].first, std::max(PHRANGE[p].lastInUse, PHRANGE[p].lastUnmarked)};
}

/// Fractions proportional to 1 + frac(43758.5453 |sin(12.9898 j)|), j = 1, 2, ...: spread between 1 and 2,
/// with no sums alike (a sequence linear in j would give an ordered phase sublattices of one composition).
std::vector<double> spreadFractions(int count) {
  std::vector<double> x;
  double sum = 0;
  for (int j = 1; j <= count; ++j) {
    double whole = 0;
    x.push_back(1 + std::modf(43758.5453 * std::abs(std::sin(12.9898 * j)), &whole));
    sum += x.back();
  }
  for (double& v : x) v /= sum;
  return x;
}

/// How the check counts the amounts of a phase.
enum class Amounts {
  constituents,  ///< moles of its constituents
  /// An ionic liquid: an end-member of a cation with the vacancy holds Q cations (Q the mean cation
  /// charge), so it is counted in formulas of one cation, by what it holds of its element.
  elements,
};

/// An end-member of an ionic liquid whose anion is the vacancy.
bool withVacancy(int p, int J) { return VACIDX[p] > 0 && SLSPEC[J][2] == VACIDX[p]; }

/// The potentials of the phase at given amounts of its mixing constituents, and the amounts as the
/// model leaves them: as the model counts them, and in the units of `amounts`.
struct Evaluation {
  std::vector<double> mu;
  std::vector<double> n;
  std::vector<double> constituents;

  /// sum_J n_J (mu_J - mu_J at the other state), whose slope is sum_J n_J dmu_J: zero by Gibbs-Duhem
  /// exactly when the potentials are the slopes of the Gibbs energy.
  double energyOver(const Evaluation& other) const {
    double G = 0;
    for (std::size_t j = 0; j < n.size(); ++j) G += n[j] * (mu[j] - other.mu[j]);
    return G;
  }
};

/// The mean charge of the cations of an ionic liquid at its present mole fractions.
double meanCationCharge(int p) {
  double Q = 0;
  for (const int J : PHRANGE[p].unmarked()) Q += XFRAC[J] * VALENCE[p][1][SLSPEC[J][1]];
  return Q;
}

void setFractions(int p, const std::vector<double>& n, SolutionMode mode = SolutionMode::withPairs) {
  const Range constituents = mixing(p, mode);
  double N = 0;
  for (const double amount : n) N += amount;
  for (const int J : PHRANGE[p].all()) {
    XFRAC[J] = constituents.contains(J) ? n[static_cast<std::size_t>(J - constituents.first)] / N : 0.0;
  }
}

Evaluation evaluate(int p, const std::vector<double>& n, Amounts amounts,
                    SolutionMode mode = SolutionMode::withPairs) {
  double N = 0;
  for (const double amount : n) N += amount;
  setFractions(p, n, mode);
  SOLNEVAL(p, mode);
  const double Q = amounts == Amounts::elements ? meanCationCharge(p) : 1;
  Evaluation result;
  for (const int J : mixing(p, mode)) {
    const double formulas = amounts == Amounts::elements && withVacancy(p, J) ? Q : 1;
    result.mu.push_back(MURT[J] / formulas);
    result.n.push_back(N * XFRAC[J] * formulas);
    result.constituents.push_back(N * XFRAC[J]);
  }
  return result;
}

struct Case {
  std::string_view file;
  std::string_view phase;
  double T;  ///< K
  Amounts amounts = Amounts::constituents;
  SolutionMode mode = SolutionMode::withPairs;
  int absent = 0;  ///< the last mixing constituents, which stay at 0
  double P = 1;    ///< bar
};

// A row for each model code and its magnetic variant; together the rows hold every kind of excess term
// that the reader tells apart (tests/data/files/README.md says which file holds which).
const Case kOnePhasePerModel[] = {
    {"data/c-h-o.dat", "GAS", 1500},                                       // IDMX
    {"tests/data/files/fe-mn-ni-magnetic-models.dat", "FCC_IDEAL", 1000},  // IDMXM, antiferromagnetic
    {"data/pb-sn.dat", "LIQUID", 600},                                     // RKMP
    {"tests/data/files/cao-sio2-rkmp.dat", "LIQUID", 1900},
    {"tests/data/files/fe-mn-ni-magnetic.dat", "BCC_A2", 900},          // RKMPM
    {"tests/data/files/fe-mn-ni-magnetic.dat", "FCC_A1", 900},          // RKMPM, antiferromagnetic
    {"tests/data/files/ni-al.dat", "LIQUID", 1900},                     // HOCH
    {"tests/data/files/fe-mn-ni-magnetic-models.dat", "LIQUID", 1800},  // HOCHM
    {"tests/data/files/cao-al2o3-sio2-qkto.dat", "LIQUID", 2000},       // QKTO
    {"tests/data/files/cao-al2o3-sio2-kohler-toop.dat", "SLAG", 1900},
    {"tests/data/files/fe-mn-ni-magnetic-models.dat", "BCC_KT", 1000},  // QKTOM
    {"tests/data/files/ni-al-ordering.dat", "FCC_A1", 1200},            // SUBL
    {"tests/data/files/al-cr-ni-subl.dat", "B2_SUBL", 1200},
    {"tests/data/files/al-cr-ni-subl.dat", "SIGMA", 1200},
    {"data/fe-c.dat", "FCC_A1", 1200},  // SUBLM
    {"data/fe-c.dat", "BCC_A2", 900},
    {"tests/data/files/fe-mn-ni-magnetic.dat", "B2", 800},
    {"tests/data/files/fe-mn-ni-magnetic.dat", "FCC_C", 900},       // SUBLM, antiferromagnetic
    {"tests/data/files/fe-ni-c-sube-terms.dat", "FCC_SUBE", 1200},  // SUBE
    {"tests/data/files/fe-ni-c-sube-terms.dat", "FCC3", 1200},
    {"tests/data/files/fe-ni-c-sube-terms.dat", "FCC_M", 800},  // SUBEM
    {"tests/data/files/al-fe-ni-ordering.dat", "B2", 1000},     // SUBO
    {"tests/data/files/al-fe-ni-ordering.dat", "D03", 1000},
    {"tests/data/files/al-fe-ni-ordering.dat", "BCC_A2", 1000},  // their partners
    {"tests/data/files/al-fe-ni-ordering.dat", "FCC_A1", 1000},
    {"tests/data/files/al-cr-ni-subl.dat", "L10", 1000},                          // SUBO without its partner
    {"tests/data/files/na-k-cl-subs.dat", "ROCKSALT", 900},                       // SUBS
    {"tests/data/files/feo-mgo-sio2-subp.dat", "OLIVINE", 1500},                  // SUBP
    {"tests/data/files/ca-si-o-subi.dat", "IONIC_LIQ", 2000, Amounts::elements},  // SUBI
    {"tests/data/files/fe-ni-s-ionic.dat", "IONIC_LIQ", 1500, Amounts::elements},
    {"tests/data/files/fe-ni-s-ionic.dat", "BOUNDED", 1500, Amounts::elements},
    {"tests/data/files/na-mg-cl-salt.dat", "LIQUID", 1100},  // SUBM
    {"tests/data/files/fe-ni-s-sulphides.dat", "MATTE2", 1400},
    {"tests/data/files/fe-ni-s-solids.dat", "SULPHIDE_M", 600},  // SUBMM
    {"tests/data/files/na-mg-cl-salt.dat", "HALITE", 900},       // SUBK
    {"tests/data/files/fe-ni-s-sulphides.dat", "PYRRHOTITE", 1000},
    {"tests/data/files/na-k-cl-qusl.dat", "LIQUID", 1100},  // QUSL
    {"tests/data/files/fe-ni-s-sulphides.dat", "MATTE", 1400},
    {"tests/data/files/fe-ni-s-sulphides.dat", "MATTE_M", 600},        // QUSLM
    {"tests/data/files/cu-ag-qgts.dat", "LIQUID", 1400},               // QGTS
    {"tests/data/files/fe-mn-ni-magnetic-models.dat", "PAIRS", 1200},  // QGTSM
    // IDVT; USGT, USPL, USXS and USXZ with the known models of the tests' hooks: terms of one, two (with
    // the powers 0 and 1) and three members, every pair of a gas, and an aqueous phase's own call.
    {"tests/data/files/virial-gas.dat", "GAS", 400, Amounts::constituents, SolutionMode::withPairs, 0, 200},
    {"tests/data/files/user-gas.dat", "GAS", 400, Amounts::constituents, SolutionMode::withPairs, 0, 200},
    {"tests/data/files/cu-ag-user.dat", "LIQUID", 1400},
    {"tests/data/files/cu-ag-user.dat", "FCC_A1", 1200},
    {"tests/data/files/nacl-aq-ideal.dat", "AQ_USER", 298.15},
    // The aqueous models without HKF data: ideal (IDWZ), Davies (IDDZ), Debye-Hueckel with a pair term
    // (DHPZ) and Pitzer's equations (PITZ, PIWZ, PIMZ), each with NaCl. The mixing of ions of like
    // sign and the terms of three solutes: tests/models/aqueous_activity_test.cpp.
    {"tests/data/files/nacl-aq-ideal.dat", "AQ_IDEAL", 298.15},
    {"tests/data/files/nacl-aq-ideal.dat", "AQ_DAVIES", 298.15},
    {"tests/data/files/nacl-aq-ideal.dat", "AQ_DEBYE_HUECKEL", 298.15},
    {"tests/data/files/nacl-aq-pitzer.dat", "AQ_PITZER", 298.15},
    {"tests/data/files/nacl-aq-pitzer.dat", "AQ_PITZER_W", 373.15},
    {"tests/data/files/nacl-aq-pitzer.dat", "AQ_PIMZ", 323.15},
    {"tests/data/files/feo-sio2-gaye.dat", "SLAG", 1800},       // GAYE, one anion
    {"tests/data/files/fe-o-s-gaye.dat", "OXYSULPHIDE", 1600},  // GAYE, two anions
    {"tests/data/files/ni-al.dat", "BCC_B2", 1000},             // BDEF
    {"tests/data/files/fe-c-o-wagner.dat", "LIQUID", 1873},     // WAGN
    {"tests/data/files/fe-c-o-wagner-terms.dat", "LIQUID", 1873},
    // QUAS with its pairs as constituents, and with the pair distribution solved at its species'
    // fractions; QSOL without its attached constituent (with one it has no integral); another Q code.
    {"tests/data/files/na-k-cl-quas.dat", "LIQUID", 1100},
    {"tests/data/files/cu-ag-au-quas.dat", "LIQUID", 1400},
    {"tests/data/files/na-k-cl-quas.dat", "LIQUID", 1100, Amounts::constituents, SolutionMode::withIdeal},
    {"tests/data/files/cu-ag-au-quas.dat", "LIQUID", 1400, Amounts::constituents, SolutionMode::withIdeal},
    {"tests/data/files/cao-sio2-qsol.dat", "LIQUID", 2000, Amounts::constituents, SolutionMode::withPairs, 1},
    {"tests/data/files/cu-ag-au-quas.dat", "LIQUID_Q", 1400},  // QMIX
    // IDBS: the pair parameters of the fluid follow its species' volumes at T and P.
    {"tests/data/files/c-o-h-fluid.dat", "FLUID", 600, Amounts::constituents, SolutionMode::withPairs, 0, 50},
    {"tests/data/files/c-o-h-fluid.dat", "FLUID", 800, Amounts::constituents, SolutionMode::withPairs, 0,
     1000},
    {"tests/data/files/c-o-h-fluid.dat", "FLUID", 1300, Amounts::constituents, SolutionMode::withPairs, 0,
     2000},
    {"tests/data/files/c-o-h-fluid.dat", "FLUID", 1000, Amounts::constituents, SolutionMode::withPairs, 0,
     10000},
    {"tests/data/files/cu-fe-s-subg.dat", "MATTE", 1400},  // SUBG
    {"tests/data/files/cu-fe-s-subg-terms.dat", "MATTE", 1400},
    {"tests/data/files/cu-fe-s-subg-cations.dat", "MATTE", 1400},
    // HELZ with a complex and a pair term, and with H+ and OH-; with one cation besides H+ the ion-pair
    // term has no share. Where it has (it has no integral), and without ions: helgeson_test.cpp.
    {"tests/data/files/nacl-aq-helz.dat", "AQUEOUS", 298.15},
    {"tests/data/files/h2o-aq-helz.dat", "AQUEOUS", 373.15},
};

/// Moves the phase's amounts by t d from those of `here`, as the model counts them.
Evaluation moved(int p, const Evaluation& here, const std::vector<double>& d, double t, const Case& c) {
  std::vector<double> n = here.constituents;
  for (std::size_t k = 0; k < n.size(); ++k) n[k] += t * d[k];
  return evaluate(p, n, c.amounts, c.mode);
}

/// Checks the slopes of the case's phase; adds the kinds of its excess and magnetic terms to `kinds`.
void expectSlopes(const Case& c, std::set<TermKind>& kinds) {
  SCOPED_TRACE(testing::Message() << c.file << " " << c.phase);
  loadSystem(c.file);
  setConditions(c.T, c.P);
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phaseNamed(c.phase);
  ASSERT_GT(p, 0);
  for (const int m : firstSlots(XSTERMS[p])) kinds.insert(XSTERMS[p][m].kind);
  for (const int m : firstSlots(XSMAG[p])) kinds.insert(XSMAG[p][m].kind);
  const std::size_t count = static_cast<std::size_t>(mixing(p, c.mode).size());
  const std::size_t present = count - static_cast<std::size_t>(c.absent);
  std::vector<double> start = spreadFractions(static_cast<int>(present));
  start.resize(count, 0.0);
  const Evaluation here = evaluate(p, start, c.amounts, c.mode);
  // Along each constituent's amount in turn, and along all at once with alternating signs.
  std::vector<std::vector<double>> directions;
  for (std::size_t k = 0; k < present; ++k) {
    directions.emplace_back(count, 0.0);
    directions.back()[k] = 1;
  }
  directions.emplace_back(count, 0.0);
  for (std::size_t k = 0; k < present; ++k) directions.back()[k] = k % 2 == 0 ? 1.0 : -0.5;
  // The slope at here of sum_J n_J (mu_J - mu_J(here)) by the differences of fourth order.
  constexpr double h = 1e-4;
  for (std::size_t d = 0; d < directions.size(); ++d) {
    SCOPED_TRACE(testing::Message() << "direction " << d + 1);
    const auto F = [&](double t) { return moved(p, here, directions[d], t, c).energyOver(here); };
    const double slope = (8 * (F(h) - F(-h)) - (F(2 * h) - F(-2 * h))) / (12 * h);
    EXPECT_NEAR(slope, 0, 1e-7);
  }
}

TEST(SolutionModels, PotentialsAreTheSlopesOfTheGibbsEnergy) {
  const HostModels hooks;
  std::set<TermKind> kinds;
  for (const Case& c : kOnePhasePerModel) expectSlopes(c, kinds);
  for (int kind = static_cast<int>(TermKind::partialAcross);
       kind <= static_cast<int>(TermKind::neutralBinary); ++kind) {
    if (kind == 1 || kind == 2) continue;  // no kind has these values
    EXPECT_TRUE(kinds.contains(static_cast<TermKind>(kind))) << "no row has a term of the kind " << kind;
  }
}

// ---- Where the model as specified has no integral: its formula, worked out here

/// Loads the file and evaluates the phase at the fractions x of its mixing constituents.
int evaluatedAt(std::string_view file, std::string_view phase, double T, const std::vector<double>& x) {
  loadSystem(file);
  setConditions(T, 1.0);
  EXPECT_TRUE(STDGIBBS(3, 1, NSPEC));
  const int p = phaseNamed(phase);
  if (p == 0) return 0;
  setFractions(p, x);
  SOLNEVAL(p, SolutionMode::withPairs);
  return p;
}

/// The site fractions of a phase at the fractions x of its unmarked constituents, each weighted by its
/// site coefficient on the sublattice when `weighted`.
PerSpecies<double> siteFractions(int p, const std::vector<double>& x, bool weighted = false) {
  PerSpecies<double> y{};
  const Range unmarked = PHRANGE[p].unmarked();
  for (const int s : sublattices(p)) {
    double sum = 0;
    for (const int J : unmarked) {
      const double amount = x[static_cast<std::size_t>(J - unmarked.first)] * (weighted ? SLCOEF[J][s] : 1);
      y[s][SLSPEC[J][s]] += amount;
      sum += amount;
    }
    for (const int i : speciesOn(p, s)) y[s][i] /= sum;
  }
  return y;
}

TEST(SolutionModels, ChargedGasSpeciesTakeTheScreeningEnergyOfTheirCharge) {
  // A weakly ionised argon plasma. A species of charge z e has the screening energy
  // -(z e)^2 / (8 pi eps0 (lambda_D + lambda_e)), over kT, with the Debye length
  // lambda_D = sqrt(eps0 kT / (n sum_J x_J (z_J e)^2)), n = P/kT, and the electron's length
  // lambda_e = h / sqrt(32 m_e kT).
  constexpr double T = 10000;
  constexpr double P = 1e5;  // Pa
  const std::vector<double> x{0.98, 0.01, 0.01};
  const int p = evaluatedAt("tests/data/files/ar-plasma.dat", "GAS", T, x);
  ASSERT_EQ(p, gasPhase);
  constexpr double e = 1.60217653e-19;      // C
  constexpr double eps0 = 8.854187817e-12;  // F/m
  constexpr double h = 6.6260693e-34;       // J s
  constexpr double me = 9.1093826e-31;      // kg
  const double kT = R * T / 6.0221415e23;
  const double z[] = {0, -1, 1};  // Ar, Ar+, e-: the electrons that each gives
  double chargeDensity = 0;       // n sum_J x_J (z_J e)^2, C^2/m^3
  for (std::size_t j = 0; j < 3; ++j) chargeDensity += P / kT * x[j] * z[j] * z[j] * e * e;
  const double debye = std::sqrt(eps0 * kT / chargeDensity);
  const double electron = h / std::sqrt(32 * me * kT);
  const Range gas = PHRANGE[p].inUse();
  ASSERT_EQ(gas.size(), 3);
  for (const int J : gas) {
    const std::size_t j = static_cast<std::size_t>(J - gas.first);
    SCOPED_TRACE(SPNAME[J].name());
    const double screening = -z[j] * z[j] * e * e / (8 * std::numbers::pi * eps0 * (debye + electron)) / kT;
    EXPECT_NEAR(MURT[J], GRT[J] + std::log(x[j]) + screening, 1e-9);
    if (z[j] != 0) {
      EXPECT_LT(screening, -1e-3);  // so that the check sees the term
    }
  }
}

TEST(SolutionModels, UnaryTermsGiveASpeciesTheEnergyOfTheMixOfComponents) {
  // A unary term of species i on sublattice s adds a_s sum_c b_c L_c / sum_c b_c to every end-member
  // that holds i there, with b_c the amount of component c in the phase and L_c the term's value in pure
  // c. The reference surfaces of both phases are linear in the site fractions (one sublattice mixes, or
  // the end-members add up their species' energies), so that without the terms the potentials would be
  // G_J + sum_s a_s ln y_s(J).
  const struct {
    std::string_view file;
    std::string_view phase;
  } phases[] = {{"tests/data/files/fe-ni-c-sube-terms.dat", "FCC_UNARY"},
                {"tests/data/files/fe-ni-s-solids.dat", "SUBS_UNARY"}};
  for (const auto& [file, phase] : phases) {
    SCOPED_TRACE(phase);
    loadSystem(file);
    const int q = phaseNamed(phase);
    ASSERT_GT(q, 0);
    const std::vector<double> x = spreadFractions(mixing(q).size());
    const int p = evaluatedAt(file, phase, 1200, x);
    ASSERT_EQ(p, q);
    const PerSpecies<double> y = siteFractions(p, x);
    Formula b{};  // component amounts per formula unit, from the species that the file assigns them
    for (const int s : sublattices(p)) {
      for (const int i : speciesOn(p, s)) {
        if (SLGROUP[p][s][i] > 0) b[SLGROUP[p][s][i]] += SITENUM[p][s] * y[s][i];
      }
    }
    int unary = 0;
    for (const int J : PHRANGE[p].unmarked()) {
      SCOPED_TRACE(SPNAME[J].name());
      double expected = GRT[J];
      for (const int s : sublattices(p)) expected += SITENUM[p][s] * std::log(y[s][SLSPEC[J][s]]);
      for (const int m : firstSlots(XSTERMS[p])) {
        const ExcessSlot& term = XSTERMS[p][m];
        ASSERT_EQ(term.order(), 1);
        const Site site = term.member[1];
        if (SLSPEC[J][site.sublattice] != site.species) continue;
        const int components = term.XSIDX[2];
        double sum = 0;
        double mix = 0;
        for (int c = 1; c <= components; ++c) {
          sum += b[c];
          mix += b[c] * XSVAL[p][m + c - 1];
        }
        expected += SITENUM[p][site.sublattice] * mix / sum;
        ++unary;
      }
      EXPECT_NEAR(MURT[J], expected, 1e-10);
    }
    EXPECT_GE(unary, 2);
  }
}

/// mu_J of a phase of two sublattices without excess terms at site fractions y: the reference surface
/// sum_J G_J y_1 y_2 and the ideal mixing sum_s a_s sum_i y_si ln y_si.
double twoSublatticePotential(int p, int J, const PerSpecies<double>& y) {
  const Range unmarked = PHRANGE[p].unmarked();
  double G = 0;
  double dG1 = 0;
  double dG2 = 0;
  for (const int K : unmarked) {
    const double y1 = y[1][SLSPEC[K][1]];
    const double y2 = y[2][SLSPEC[K][2]];
    G += GRT[K] * y1 * y2;
    if (SLSPEC[K][1] == SLSPEC[J][1]) dG1 += GRT[K] * y2;
    if (SLSPEC[K][2] == SLSPEC[J][2]) dG2 += GRT[K] * y1;
  }
  return dG1 + dG2 - G + SITENUM[p][1] * std::log(y[1][SLSPEC[J][1]]) +
         SITENUM[p][2] * std::log(y[2][SLSPEC[J][2]]);
}

TEST(SolutionModels, AnOrderedPhaseTakesItsPartnersPotentialsLessItsOwnWhenDisordered) {
  // Fe:Ni and Ni:Fe differ, so the two sublattices are not alike: mu_J = mu_J(y) - mu_J(x, x) +
  // sum_s a_s mu_c(s)(x) with x = a_1 y_1 + a_2 y_2 the overall composition and mu_c the potential of the
  // disordered partner (one sublattice, ideal) of the component that J has on sublattice s.
  const std::vector<double> x = spreadFractions(4);
  const int p = evaluatedAt("tests/data/files/fe-ni-ordering.dat", "ORDERED", 1000, x);
  ASSERT_GT(p, 0);
  const int q = phaseNamed("DISORDERED");
  ASSERT_EQ(SUBOPART[p], q);
  const PerSpecies<double> y = siteFractions(p, x);
  PerSpecies<double> disordered{};
  for (const int s : {1, 2}) {
    for (const int i : {1, 2}) disordered[s][i] = SITENUM[p][1] * y[1][i] + SITENUM[p][2] * y[2][i];
  }
  const Range partner = PHRANGE[q].unmarked();
  for (const int J : PHRANGE[p].unmarked()) {
    SCOPED_TRACE(SPNAME[J].name());
    double expected = twoSublatticePotential(p, J, y) - twoSublatticePotential(p, J, disordered);
    for (const int s : {1, 2}) {
      const int i = SLSPEC[J][s];
      const int c = partner.first + SLGROUP[p][s][i] - 1;  // the partner's constituent of that species
      expected += SITENUM[p][s] * (GRT[c] + std::log(disordered[1][i]));
    }
    EXPECT_NEAR(MURT[J], expected, 1e-10);
  }
}

/// fe-ni-ordering.dat with the disordered magnetic partner a mixture on mole fractions, RKMPM, in place of
/// its sublattice model of one sublattice, and a magnetic term of its own: Tc and beta of Fe and Ni
/// mixed by x_Fe x_Ni (300 - 100 (x_Fe - x_Ni)) and x_Fe x_Ni (0.5 + 0.2 (x_Fe - x_Ni)).
void loadOrderingWithSubstitutionalPartner() {
  std::string text = contentsOf(repositoryFile("tests/data/files/fe-ni-ordering.dat"));
  const std::string sublattice = " DISORDERED_M\n SUBLM\n";
  const std::string sections =
      "  1\n  1.0\n  2\n Fe                       Ni\n  1  2\n  0\n  0\n ORDERED_M\n";
  const auto code = text.find(sublattice);
  ASSERT_NE(code, std::string::npos);
  text.replace(code, sublattice.size(), " DISORDERED_M\n RKMPM\n");
  const auto at = text.find(sections);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, sections.size(), "  2\n  1  2  2\n  300.0  0.5\n  -100.0  0.2\n  0\n  0\n ORDERED_M\n");
  const TemporaryFile file{text};
  require(QXTQINI);
  ASSERT_EQ(loadDataFile(DataForm::ascii, file.path()), 0);
}

TEST(SolutionModels, AnOrderedMagneticPhaseAddsTheCurieTemperatureOfItsPartnerAtItsOwnComposition) {
  // Tc = sum_J x_J Tc_J + sum_K xbar_K Tc_K (and beta alike): the ordered end-members' own values and
  // the partner's at the overall composition xbar, whatever composition the partner was evaluated at last;
  // with a partner of one sublattice and one on mole fractions alike.
  struct Case {
    void (*load)();
    std::array<double, 2> Tc, beta;  ///< the partner's magnetic term, L0 and L1
  };
  for (const Case& c : {Case{[] { loadSystem("tests/data/files/fe-ni-ordering.dat"); }, {}, {}},
                        Case{loadOrderingWithSubstitutionalPartner, {300, -100}, {0.5, 0.2}}}) {
    c.load();
    if (testing::Test::HasFatalFailure()) return;
    setConditions(800, 1.0);
    ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
    const int p = phaseNamed("ORDERED_M");
    const int q = phaseNamed("DISORDERED_M");
    ASSERT_GT(p, 0);
    ASSERT_EQ(SUBOPART[p], q);
    SCOPED_TRACE(std::string{MODELCD[q].text().view()});
    setFractions(q, {0.9, 0.1});
    SOLNEVAL(q, SolutionMode::withPairs);
    for (const std::vector<double>& x : {spreadFractions(4), std::vector<double>{0.1, 0.5, 0.1, 0.3}}) {
      setFractions(p, x);
      SOLNEVAL(p, SolutionMode::withPairs);
      const PerSpecies<double> y = siteFractions(p, x);
      MagneticPair expected{};
      for (const int J : PHRANGE[p].unmarked()) {
        const double xJ = y[1][SLSPEC[J][1]] * y[2][SLSPEC[J][2]];
        expected.Tc += xJ * SPMAG[J].Tc;
        expected.beta += xJ * SPMAG[J].beta;
      }
      std::array<double, 2> xbar{};
      for (const int K : PHRANGE[q].unmarked()) {
        const int i = K - PHRANGE[q].offset();
        xbar[static_cast<std::size_t>(i - 1)] = SITENUM[p][1] * y[1][i] + SITENUM[p][2] * y[2][i];
        expected.Tc += xbar[static_cast<std::size_t>(i - 1)] * SPMAG[K].Tc;
        expected.beta += xbar[static_cast<std::size_t>(i - 1)] * SPMAG[K].beta;
      }
      const double d = xbar[0] - xbar[1];
      expected.Tc += xbar[0] * xbar[1] * (c.Tc[0] + c.Tc[1] * d);
      expected.beta += xbar[0] * xbar[1] * (c.beta[0] + c.beta[1] * d);
      EXPECT_NEAR(MAGRES[p].Tc, expected.Tc, 1e-9);
      EXPECT_NEAR(MAGRES[p].beta, expected.beta, 1e-12);
    }
  }
}

TEST(SolutionModels, EndMembersOfUnequalSitesTakeTheSquareOfTheOtherSiteFraction) {
  // A SUBK and a SUBP phase whose end-members have one and two (three) cations: the site fractions are
  // y_i = sum_J c_J1 x_J [i] / sum_J c_J1 x_J, and the term L y_1 y_2 of the mixing sublattice gives
  // mu_J = G_J + ln x_J + L (1 - y_s1(J))^2.
  for (const std::string_view phase : {"PYRRHOTITE_U", "PENTLANDITE_U"}) {
    SCOPED_TRACE(phase);
    const std::vector<double> x{0.3, 0.7};
    const int p = evaluatedAt("tests/data/files/fe-ni-s-solids.dat", phase, 900, x);
    ASSERT_GT(p, 0);
    const PerSpecies<double> y = siteFractions(p, x, true);
    ASSERT_GT(std::abs(y[1][1] - x[0]), 0.1);  // the weights make a difference
    const double L = XSVAL[p][1];
    for (const int J : PHRANGE[p].unmarked()) {
      SCOPED_TRACE(SPNAME[J].name());
      const double other = 1 - y[1][SLSPEC[J][1]];
      EXPECT_NEAR(MURT[J],
                  GRT[J] + std::log(x[static_cast<std::size_t>(J - PHRANGE[p].first)]) + L * other * other,
                  1e-10);
    }
  }
}

TEST(SolutionModels, TheFractionBoundOfAnIonicLiquidCountsItsVacancyMembersByTheirCations) {
  // The same liquid with and without bounds on two fractions. The bound takes the fractions x' = x, but
  // Q x for an end-member of a cation with the vacancy, over s = 1 + sum_J (x'_J - x_J); beyond an upper
  // bound L it adds W ((e + l) u + 1) with u = sum_(i != j) x'_i / (1 - L), l = ln u, e = l - u, below a
  // lower bound |L| the same with u = x'_j / |L|. That energy G_b per formula unit is one of the site
  // fractions y, and the end-members' fractions are their products x_J = y_1(J) y_2(J): the penalty's
  // potentials dmu_J sum to it, sum_J x_J dmu_J = G_b, and are its slopes by the amounts in the file's
  // formulas, w_J x_J with w_J = Q for a vacancy end-member and 1 for the others: along any change of
  // the site fractions, dG_b = sum_J (dmu_J / w_J) d(w_J x_J).
  const std::vector<double> x = spreadFractions(4);
  constexpr double T = 1500;
  const int free = evaluatedAt("tests/data/files/fe-ni-s-ionic.dat", "FREE", T, x);
  ASSERT_GT(free, 0);
  std::vector<double> unbounded;
  for (const int J : PHRANGE[free].unmarked()) unbounded.push_back(MURT[J]);
  const int p = evaluatedAt("tests/data/files/fe-ni-s-ionic.dat", "BOUNDED", T, x);
  ASSERT_GT(p, 0);
  const Range unmarked = PHRANGE[p].unmarked();
  // The fractions x_J = y_1(J) y_2(J) of the end-members, each counted in formulas of the file: Q times
  // for a vacancy end-member, whose working formula holds Q cations.
  const auto products = [&](const PerSpecies<double>& y, bool inFileFormulas = false) {
    double Q = 0;
    for (const int i : speciesOn(p, 1)) Q += VALENCE[p][1][i] * y[1][i];
    std::vector<double> xJ;
    for (const int J : unmarked) {
      xJ.push_back(y[1][SLSPEC[J][1]] * y[2][SLSPEC[J][2]]);
      if (inFileFormulas && withVacancy(p, J)) xJ.back() *= Q;
    }
    return xJ;
  };
  int active = 0;
  const auto boundEnergy = [&](const PerSpecies<double>& y) {
    double Q = 0;
    for (const int i : speciesOn(p, 1)) Q += VALENCE[p][1][i] * y[1][i];
    const std::vector<double> xJ = products(y);
    std::vector<double> xb;
    double s = 1;
    for (const int J : unmarked) {
      const double xj = xJ[static_cast<std::size_t>(J - unmarked.first)];
      xb.push_back(withVacancy(p, J) ? Q * xj : xj);
      s += xb.back() - xj;
    }
    for (double& v : xb) v /= s;
    double Gb = 0;
    active = 0;
    for (std::size_t j = 0; j < xb.size(); ++j) {
      const FractionBound bound = NLVAL[unmarked.first + static_cast<int>(j)];
      const double W = bound.energy / (R * T);
      double u = 1;
      if (bound.bound > 0 && xb[j] > bound.bound) {
        u = 0;
        for (std::size_t i = 0; i < xb.size(); ++i) u += i == j ? 0 : xb[i] / (1 - bound.bound);
      } else if (bound.bound < 0 && xb[j] < -bound.bound) {
        u = xb[j] / -bound.bound;
      }
      if (u == 1) continue;
      const double l = std::log(u);
      Gb += ((2 * l - u) * u + 1) * W;
      ++active;
    }
    return Gb;
  };
  const PerSpecies<double> y = siteFractions(p, x);
  const double Gb = boundEnergy(y);
  ASSERT_EQ(active, 2);
  std::vector<double> penalty;
  for (const int J : unmarked)
    penalty.push_back(MURT[J] - unbounded[static_cast<std::size_t>(J - unmarked.first)]);
  const std::vector<double> xJ = products(y);
  double sum = 0;
  for (std::size_t j = 0; j < xJ.size(); ++j) sum += xJ[j] * penalty[j];
  EXPECT_NEAR(sum, Gb, 1e-10 * std::abs(Gb));

  // Fe+2 for Fe+3, and the vacancy for S-2 at half the rate, or against it.
  for (const double vacancies : {0.5, -0.5}) {
    SCOPED_TRACE(vacancies);
    const auto moved = [&](double t) {
      PerSpecies<double> m = y;
      m[1][1] += t;
      m[1][2] -= t;
      m[2][1] -= vacancies * t;
      m[2][2] += vacancies * t;
      return m;
    };
    constexpr double h = 1e-5;
    const auto slope = [&](const auto& f) {
      return (8 * (f(h) - f(-h)) - (f(2 * h) - f(-2 * h))) / (12 * h);
    };
    const double energySlope = slope([&](double t) { return boundEnergy(moved(t)); });
    double work = 0;
    const std::vector<double> formulas = products(y, true);
    for (std::size_t j = 0; j < xJ.size(); ++j) {
      const double perFormula = penalty[j] * xJ[j] / formulas[j];
      work += perFormula * slope([&](double t) { return products(moved(t), true)[j]; });
    }
    EXPECT_NEAR(work, energySlope, 1e-7 * std::abs(energySlope));
  }
}

}  // namespace
}  // namespace phasica::test
