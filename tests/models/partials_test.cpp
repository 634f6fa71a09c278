// The potentials that PARTIALS makes of an integral and its slopes are the slopes of the whole phase's
// quantity by the amounts of its constituents, mu_J = d(nG)/dn_J, taken here by central differences.
// Each case gives a small phase, the way its fractions follow from the amounts (as the site-fraction
// routines of its model form them), and an integral whose slopes are known in closed form: a cubic in
// the fractions, the reference surface of the standard energies, or the magnetic energy
// ln(beta + 1) f(T/Tc) of a Tc and a beta that are such cubics.
#include "models/partials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "models/excess_work.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

constexpr int p = 2;  ///< the one mixture, behind an empty gas slot
using Values = std::vector<double>;

Range group() { return PHRANGE[p].unmarked(); }
int position(int J) { return J - PHRANGE[p].offset(); }

// ---- A smooth function with its slopes in closed form

/// G = scale (sum_i a_i v_i + (sum_i c_i v_i)^2 sum_i e_i v_i), a cubic that no conversion can satisfy
/// by accident.
struct Cubic {
  double scale = 1;
  double shift = 0;

  double a(int i) const { return 0.5 - 0.13 * i + shift; }
  static double c(int i) { return 0.7 + 0.21 * i; }
  double e(int i) const { return 1.1 - 0.37 * i - shift; }

  double value(const Values& v) const {
    double linear = 0, Sc = 0, Se = 0;
    for (int i = 0; i < static_cast<int>(v.size()); ++i) {
      linear += a(i) * v[i];
      Sc += c(i) * v[i];
      Se += e(i) * v[i];
    }
    return scale * (linear + Sc * Sc * Se);
  }
  Values slopes(const Values& v) const {
    double Sc = 0, Se = 0;
    for (int i = 0; i < static_cast<int>(v.size()); ++i) {
      Sc += c(i) * v[i];
      Se += e(i) * v[i];
    }
    Values g(v.size());
    for (int i = 0; i < static_cast<int>(v.size()); ++i)
      g[i] = scale * (a(i) + 2 * Sc * Se * c(i) + Sc * Sc * e(i));
    return g;
  }
};

/// The fractions of a table by sublattice and species, in one run.
Values flat(const PerSpecies<double>& table) {
  Values v;
  for (const int L : sublattices(p)) {
    for (const int s : speciesOn(p, L)) v.push_back(table[L][s]);
  }
  return v;
}

void unflat(const Values& v, PerSpecies<double>& table) {
  int i = 0;
  for (const int L : sublattices(p)) {
    for (const int s : speciesOn(p, L)) table[L][s] = v[i++];
  }
}

Values moleFractions() {
  Values x;
  for (const int J : group()) x.push_back(XFRAC[J]);
  return x;
}

// ---- How the fractions follow from the amounts. Each returns what the integral counts per: moles,
// equivalents or formula units.

double total(const Values& n) {
  double N = 0;
  for (const double v : n) N += v;
  return N;
}

/// Mole fractions, also the fractions GEXWORK of the kernels.
double byMoles(const Values& n) {
  const double N = total(n);
  for (const int J : PHRANGE[p].all()) GEXWORK[J] = XFRAC[J] = n[position(J) - 1] / N;
  return N;
}

/// Site fractions that each sum the mole fractions of the constituents that hold the species, weighted by
/// weight(J, L); normalised on each sublattice.
template <class Weight>
void sumSites(const Values& n, Weight weight) {
  for (const int L : sublattices(p)) {
    double sum = 0;
    for (const int s : speciesOn(p, L)) SITEFR[p][L][s] = 0;
    for (const int J : group()) {
      SITEFR[p][L][SLSPEC[J][L]] += n[position(J) - 1] * weight(J, L);
      sum += n[position(J) - 1] * weight(J, L);
    }
    for (const int s : speciesOn(p, L)) SITEFR[p][L][s] /= sum;
  }
}

/// The compound-energy models: site fractions summed from the amounts, mole fractions their products.
double bySites(const Values& n) {
  sumSites(n, [](int, int) { return 1.0; });
  for (const int J : group()) {
    XFRAC[J] = 1;
    for (const int L : sublattices(p)) XFRAC[J] *= SITEFR[p][L][SLSPEC[J][L]];
  }
  return total(n);
}

/// SUBM: site fractions weighted by the sites, equivalent fractions by the charges as well, and mole
/// fractions from the equivalent fractions. Counts per equivalent.
double byEquivalents(const Values& n) {
  sumSites(n, [](int J, int L) { return SLCOEF[J][L]; });
  for (const int L : upTo(2)) {
    double sum = 0;
    for (const int s : speciesOn(p, L)) sum += SITEEQF[p][L][s] = VALENCE[p][L][s] * SITEFR[p][L][s];
    for (const int s : speciesOn(p, L)) SITEEQF[p][L][s] /= sum;
  }
  double sum = 0;
  for (const int J : group()) {
    sum += XFRAC[J] = SITEEQF[p][1][SLSPEC[J][1]] * SITEEQF[p][2][SLSPEC[J][2]] / SPWEIGHT[J];
  }
  double equivalents = 0;
  for (const int J : group()) {
    XFRAC[J] /= sum;
    equivalents += n[position(J) - 1] * SPWEIGHT[J];
  }
  return equivalents;
}

/// SUBM counted per mole.
double byEquivalentsPerMole(const Values& n) {
  byEquivalents(n);
  return total(n);
}

/// QUSL: site fractions weighted by the sites, mole fractions as they are.
double byWeightedSites(const Values& n) {
  sumSites(n, [](int J, int L) { return SLCOEF[J][L]; });
  return byMoles(n);
}

/// SUBG: the species of every quadruplet counted 1/Z at each of its positions.
double byQuadruplets(const Values& n) {
  for (const int L : upTo(2)) {
    for (const int s : speciesOn(p, L)) SITEFR[p][L][s] = 0;
    double sum = 0;
    for (const int J : PHRANGE[p].all()) {
      for (const int m : {2 * L - 1, 2 * L}) {
        SITEFR[p][L][QUADSP[J][m]] += n[position(J) - 1] / QUADZ[J][m];
        sum += n[position(J) - 1] / QUADZ[J][m];
      }
    }
    for (const int s : speciesOn(p, L)) SITEFR[p][L][s] /= sum;
  }
  return byMoles(n);
}

// The ionic liquid (C1+1, C2+2)(A-1, Va, B) with the vacancy's charge Q, the mean cation charge; or, in
// place of the vacancy, an anion D-3. Its amounts are those of C1, C2, A and B; that of the vacancy (or
// of D) follows from the charges.
constexpr double ionicVacancyEnergies[] = {-1.5, -4.0};  ///< of C1:Va and C2:Va per cation

/// SUBI: the site numbers P and Q, the sites of each constituent and the site fractions, from the
/// amounts; the standard energies of the vacancy's end-members scaled by Q, as the solution evaluation
/// leaves them. Counts per formula unit.
double byIons(const Values& n) {
  const double C = n[0] + n[1];
  const double Q = (VALENCE[p][1][1] * n[0] + VALENCE[p][1][2] * n[1]) / C;
  const bool vacancy = VACIDX[p] == 2;
  if (vacancy) VALENCE[p][2][2] = Q;
  const double balancing = (Q * C - VALENCE[p][2][1] * n[2]) / VALENCE[p][2][2];
  const double anionSites = n[2] + balancing + n[3];
  SITEFR[p][1][1] = n[0] / C;
  SITEFR[p][1][2] = n[1] / C;
  SITEFR[p][2][1] = n[2] / anionSites;
  SITEFR[p][2][2] = balancing / anionSites;
  SITEFR[p][2][3] = n[3] / anionSites;
  const double P = VALENCE[p][2][1] * SITEFR[p][2][1] + VALENCE[p][2][2] * SITEFR[p][2][2];
  SITENUM[p][1] = P;
  SITENUM[p][2] = Q;
  for (const int J : group()) {
    SLCOEF[J] = {VALENCE[p][2][SLSPEC[J][2]], VALENCE[p][1][SLSPEC[J][1]]};
    SITEWT[J] = {SLCOEF[J][1] / P, SLCOEF[J][2] / Q};
    XFRAC[J] = SITEFR[p][1][SLSPEC[J][1]] * SITEFR[p][2][SLSPEC[J][2]];
    if (vacancy && SLSPEC[J][2] == 2) GRT[J] = Q * ionicVacancyEnergies[SLSPEC[J][1] - 1];
  }
  return C / P;
}

/// SUBI: a constituent holds SLCOEF(J,1) of its cation and SLCOEF(J,2) of its species on sublattice 2;
/// its potential is theirs in these proportions. The vacancy (or D) has no amount of its own: the
/// slopes by the other amounts carry it.
Values ionicFormula(int J) {
  Values formula(4, 0.0);
  formula[SLSPEC[J][1] - 1] += SLCOEF[J][1];
  if (SLSPEC[J][2] == 1) formula[2] += SLCOEF[J][2];
  if (SLSPEC[J][2] == 3) formula[3] += SLCOEF[J][2];
  return formula;
}

// ---- The integrals, each as a value of the present fractions and as the inputs of PARTIALS

struct Integral {
  double (*value)();
  void (*convert)();  ///< leaves the potentials in MURT
};

constexpr Cubic excessCubic{};

const Integral excessOnMoleFractions{[] { return excessCubic.value(moleFractions()); },
                                     [] {
                                       XSGINT = excessCubic.value(moleFractions());
                                       const Values g = excessCubic.slopes(moleFractions());
                                       for (const int J : PHRANGE[p].all()) XSDX[J] = g[position(J) - 1];
                                       PARTIALS(p, PartialsMode::excess);
                                     }};

template <PerMixture<PerSpecies<double>>& fractions>
const Integral excessOn{[] { return excessCubic.value(flat(fractions[p])); },
                        [] {
                          XSGINT = excessCubic.value(flat(fractions[p]));
                          unflat(excessCubic.slopes(flat(fractions[p])), XSDY);
                          PARTIALS(p, PartialsMode::excess);
                        }};

/// The reference surface: sum_J GRT_J x_J with the mole fractions that the model forms, or for SUBM
/// sum_J (GRT_J/z_J) y*_1 y*_2 per equivalent.
double referenceEnergy() {
  double G = 0;
  for (const int J : group()) {
    G += MODELCD[p].startsWith("SUBM")
             ? GRT[J] / SPWEIGHT[J] * SITEEQF[p][1][SLSPEC[J][1]] * SITEEQF[p][2][SLSPEC[J][2]]
             : GRT[J] * XFRAC[J];
  }
  return G;
}

const Integral reference{referenceEnergy, [] { PARTIALS(p, PartialsMode::reference); }};

// The magnetic energy ln(beta + 1) f(tau), tau = T/Tc, with f = 0.4 tau^-5 + 0.05 tau^-15. Tc and beta
// mix the constituents' values on the mole fractions and add a cubic of the site fractions (of the mole
// fractions in a phase without sublattices).
constexpr double T = 900;
constexpr Cubic TcExcess{.scale = 40, .shift = 0.2};
constexpr Cubic betaExcess{.scale = 0.1, .shift = -0.3};
double ownTc(int J) { return 250 + 60 * position(J); }
double ownBeta(int J) { return 0.6 + 0.3 * position(J); }

bool onSublattices() { return MODELCD[p].hasSublattices(); }
Values excessFractions() { return onSublattices() ? flat(SITEFR[p]) : moleFractions(); }

struct Mixed {
  double Tc;
  double beta;
};

Mixed mixed() {
  Mixed m{TcExcess.value(excessFractions()), betaExcess.value(excessFractions())};
  for (const int J : group()) {
    m.Tc += XFRAC[J] * ownTc(J);
    m.beta += XFRAC[J] * ownBeta(J);
  }
  return m;
}

double magneticEnergy() {
  const auto [Tc, beta] = mixed();
  const double tau = T / Tc;
  return std::log(beta + 1) * (0.4 * std::pow(tau, -5) + 0.05 * std::pow(tau, -15));
}

/// What the magnetic routine leaves for the conversion: the mixing of the constituents' own Tc and beta
/// converted on its own, the slopes of the excess parts, and the scalars of f.
void convertMagneticEnergy() {
  const Values v = excessFractions();
  if (onSublattices()) {
    using Own = double (*)(int J);
    for (auto [own, pick] : {std::pair<Own, double MagneticPair::*>{ownTc, &MagneticPair::Tc},
                             std::pair<Own, double MagneticPair::*>{ownBeta, &MagneticPair::beta}}) {
      XSGINT = 0;
      for (const int J : group()) {
        XSDX[J] = own(J);
        XSGINT += XFRAC[J] * own(J);
      }
      PARTIALS(p, PartialsMode::magneticMixing);
      for (const int J : group()) MAGDX[J].*pick = MURT[J];
    }
    unflat(TcExcess.slopes(v), TCDY);
    unflat(betaExcess.slopes(v), BETADY);
  } else {
    const Values dTc = TcExcess.slopes(v);
    const Values dBeta = betaExcess.slopes(v);
    for (const int J : group())
      MAGDX[J] = {ownTc(J) + dTc[position(J) - 1], ownBeta(J) + dBeta[position(J) - 1]};
  }
  const auto [Tc, beta] = mixed();
  const double tau = T / Tc;
  MAGF = 0.4 * std::pow(tau, -5) + 0.05 * std::pow(tau, -15);
  MAGDTAU = 2.0 * std::pow(tau, -5) + 0.75 * std::pow(tau, -15);
  MAGLNB = std::log(beta + 1);
  MAGINVB = 1 / (beta + 1);
  MAGLNBT = MAGLNB / Tc;
  PARTIALS(p, PartialsMode::magneticEnergy);
}

const Integral magnetic{magneticEnergy, convertMagneticEnergy};

// ---- The phases, with the data that their reader would give

SmallConstituent member(std::string_view name, int first, int second = 0, int third = 0) {
  return {.name = name, .formula = {1, 0, 0}, .species = {first, second, third}};
}

/// (A,B)(C,Va), or (A,B)(C)(C,Va) with three sublattices.
SmallPhase compoundEnergy(std::string_view code, bool three = false) {
  if (three) {
    return {"FCC",
            code,
            {member("A:C:C", 1, 1, 1), member("B:C:C", 2, 1, 1), member("A:C:Va", 1, 1, 2),
             member("B:C:Va", 2, 1, 2)},
            {{"A", "B"}, {"C"}, {"C", "Va"}}};
  }
  return {"FCC",
          code,
          {member("A:C", 1, 1), member("B:C", 2, 1), member("A:Va", 1, 2), member("B:Va", 2, 2)},
          {{"A", "B"}, {"C", "Va"}}};
}

SmallPhase substitutional(std::string_view code) {
  return {"LIQUID", code, {member("A", 0), member("B", 0), member("C", 0)}, {}};
}

/// (A+1, B+2)(X-1, Y-2) for the charged two-sublattice models.
SmallPhase reciprocalSalt(std::string_view code) {
  return {"SALT",
          code,
          {member("AX", 1, 1), member("BX", 2, 1), member("AY", 1, 2), member("BY", 2, 2)},
          {{"A", "B"}, {"X", "Y"}}};
}

void saltValences() {
  VALENCE[p][1][1] = VALENCE[p][2][1] = 1;
  VALENCE[p][1][2] = VALENCE[p][2][2] = 2;
}

/// SUBM: the formula units AX, BX2, A2Y, BY, z their equivalents.
void equivalentData() {
  saltValences();
  const double sites[][2] = {{1, 1}, {1, 2}, {2, 1}, {1, 1}};
  for (const int J : group()) {
    SLCOEF[J] = {sites[position(J) - 1][0], sites[position(J) - 1][1]};
    SPWEIGHT[J] = SLCOEF[J][1] * VALENCE[p][1][SLSPEC[J][1]];
  }
}

/// QUSL: each constituent takes 1/valence sites on each sublattice, as the reader gives it.
void quasichemicalData() {
  saltValences();
  for (const int J : group()) {
    SLCOEF[J] = {1 / VALENCE[p][1][SLSPEC[J][1]], 1 / VALENCE[p][2][SLSPEC[J][2]]};
  }
}

/// SUBG (A,B)(X,Y): the pairs, then the mixed and reciprocal quadruplets that the reader generates,
/// each with the species at its four positions and their coordination numbers.
SmallPhase quadruplets() {
  SmallPhase phase = reciprocalSalt("SUBGM");
  phase.name = "MATTE";
  phase.generated = 5;
  return phase;
}

void quadrupletData() {
  const Array<int, 4> species[] = {{1, 1, 1, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {2, 2, 2, 2}, {1, 2, 1, 1},
                                   {1, 2, 2, 2}, {1, 1, 1, 2}, {2, 2, 1, 2}, {1, 2, 1, 2}};
  const Array<double, 4> Z[] = {{6, 6, 6, 6}, {6, 6, 3, 3}, {4, 4, 8, 8}, {5, 5, 5, 5}, {6, 5, 4, 4},
                                {3, 4, 6, 6}, {6, 6, 4, 7}, {5, 5, 3, 6}, {4, 6, 5, 7}};
  for (const int J : PHRANGE[p].all()) {
    QUADSP[J] = species[position(J) - 1];
    QUADZ[J] = Z[position(J) - 1];
  }
}

/// SUBI (C1+1, C2+2)(A-1, Va, B) with the constituents C1:A, C2:A, C1:Va, C2:Va and the neutral C1:B.
SmallPhase ionicLiquid(bool vacancy) {
  SmallPhase phase{"IONIC_LIQ",
                   "SUBI",
                   {member("C1:A", 1, 1), member("C2:A", 2, 1), member("C1:Va", 1, 2), member("C2:Va", 2, 2),
                    member("C1:B", 1, 3)},
                   {{"C1", "C2"}, {"A", "Va", "B"}}};
  if (!vacancy) {
    phase.constituents[2].name = "C1:D";
    phase.constituents[3].name = "C2:D";
    phase.sublattices[1] = {"A", "D", "B"};
  }
  return phase;
}

void ionicData(int vacancy) {
  VALENCE[p][1][1] = 1;
  VALENCE[p][1][2] = 2;
  VALENCE[p][2][1] = 1;
  VALENCE[p][2][3] = 0;
  VACIDX[p] = vacancy;
  if (vacancy == 0) VALENCE[p][2][2] = 3;  // D
}

void noData() {}

void standardEnergies() {
  const double G[] = {-2.0, -7.0, -3.1, -5.2, -3.3};
  for (const int J : group()) GRT[J] = G[position(J) - 1];
}

// ---- The cases

using Composition = double (*)(const Values& amounts);
using Formula = Values (*)(int J);

struct Case {
  std::string what;
  SmallPhase phase;
  void (*data)();
  Composition composition;
  Values amounts;  ///< of the constituents, or of the species for SUBI
  Integral integral;
  Formula formula = nullptr;   ///< what a constituent holds of the amounts; by default itself
  bool perEquivalent = false;  ///< the model counts its excess per equivalent: z_J MURT_J is the slope
};

/// mu_J against the slopes of the whole phase's quantity, size(n) G(n), for every unmarked constituent.
void expectSlopes(const Case& c) {
  SCOPED_TRACE(c.what);
  startLibrary();
  load(oneMixture(c.phase));
  c.data();
  standardEnergies();

  const auto whole = [&](const Values& n) { return c.composition(n) * c.integral.value(); };
  constexpr double h = 1e-5;
  Values slopes(c.amounts.size());
  for (std::size_t k = 0; k < c.amounts.size(); ++k) {
    Values up = c.amounts, down = c.amounts;
    up[k] += h;
    down[k] -= h;
    slopes[k] = (whole(up) - whole(down)) / (2 * h);
  }

  c.composition(c.amounts);
  c.integral.convert();
  for (const int J : group()) {
    SCOPED_TRACE(SPNAME[J].name());
    Values formula(c.amounts.size(), 0.0);
    if (c.formula != nullptr) {
      formula = c.formula(J);
    } else {
      formula[position(J) - 1] = 1;
    }
    double expected = 0;
    for (std::size_t k = 0; k < formula.size(); ++k) expected += formula[k] * slopes[k];
    EXPECT_NEAR(MURT[J] * (c.perEquivalent ? SPWEIGHT[J] : 1.0), expected, 1e-7);
  }
}

/// Amounts of SUBM on its own mole fractions: those of the equivalent fractions (0.35, 0.65) and
/// (0.55, 0.45), proportional to y*_1 y*_2/z.
const Values saltAmounts{0.1925, 0.17875, 0.07875, 0.14625};
const Values ionAmounts{0.3, 0.5, 0.6, 0.2};  ///< C1, C2, A, B; the vacancy takes 0.7/Q
const Values ionAmountsWithoutVacancy{0.3, 0.5, 0.4, 0.2};

TEST(Partials, ReferencePotentialsAreSlopesOfTheStandardEnergySurface) {
  const Case cases[] = {
      {"mole fractions", substitutional("RKMP"), noData, byMoles, {0.2, 0.5, 0.3}, reference},
      {"end-members on two sublattices",
       compoundEnergy("SUBL"),
       noData,
       bySites,
       {0.1, 0.25, 0.3, 0.35},
       reference},
      {"end-members on three sublattices",
       compoundEnergy("SUBE", true),
       noData,
       bySites,
       {0.1, 0.25, 0.3, 0.35},
       reference},
      {"SUBS", compoundEnergy("SUBS"), noData, bySites, {0.15, 0.2, 0.4, 0.25}, reference},
      {"SUBM per equivalent", reciprocalSalt("SUBM"), equivalentData, byEquivalents, saltAmounts, reference},
      {"SUBI with a vacancy", ionicLiquid(true), [] { ionicData(2); }, byIons, ionAmounts, reference,
       ionicFormula},
      {"SUBI without a vacancy", ionicLiquid(false), [] { ionicData(0); }, byIons, ionAmountsWithoutVacancy,
       reference, ionicFormula},
  };
  for (const Case& c : cases) expectSlopes(c);
}

TEST(Partials, ExcessPotentialsAreSlopesOfTheExcessEnergy) {
  const Case cases[] = {
      {"mole fractions", substitutional("RKMP"), noData, byMoles, {0.2, 0.5, 0.3}, excessOnMoleFractions},
      {"SUBL", compoundEnergy("SUBL"), noData, bySites, {0.1, 0.25, 0.3, 0.35}, excessOn<SITEFR>},
      {"SUBE on three sublattices",
       compoundEnergy("SUBE", true),
       noData,
       bySites,
       {0.1, 0.25, 0.3, 0.35},
       excessOn<SITEFR>},
      {"SUBS", compoundEnergy("SUBS"), noData, bySites, {0.15, 0.2, 0.4, 0.25}, excessOn<SITEFR>},
      {"SUBP",
       compoundEnergy("SUBP"),
       [] {
         for (const int J : group()) SLCOEF[J] = {1, 1};
       },
       bySites,
       {0.15, 0.2, 0.4, 0.25},
       excessOn<SITEFR>},
      {"SUBM per equivalent",
       reciprocalSalt("SUBM"),
       equivalentData,
       byEquivalents,
       {0.2, 0.1, 0.3, 0.15},
       excessOn<SITEEQF>,
       nullptr,
       true},
      // With a vacancy and cations of unequal charge: the vacancy's share follows the mean charge.
      {"SUBI with a vacancy", ionicLiquid(true), [] { ionicData(2); }, byIons, ionAmounts, excessOn<SITEFR>,
       ionicFormula},
      {"SUBI without a vacancy", ionicLiquid(false), [] { ionicData(0); }, byIons, ionAmountsWithoutVacancy,
       excessOn<SITEFR>, ionicFormula},
  };
  for (const Case& c : cases) expectSlopes(c);
}

TEST(Partials, MagneticPotentialsAreSlopesOfTheMagneticEnergy) {
  const Case cases[] = {
      {"mole fractions", substitutional("RKMPM"), noData, byMoles, {0.2, 0.5, 0.3}, magnetic},
      {"SUBL", compoundEnergy("SUBLM"), noData, bySites, {0.1, 0.25, 0.3, 0.35}, magnetic},
      {"SUBE on three sublattices",
       compoundEnergy("SUBEM", true),
       noData,
       bySites,
       {0.1, 0.25, 0.3, 0.35},
       magnetic},
      // These three weight their site fractions, and SUBM takes its mole fractions from its
      // equivalent fractions.
      {"SUBM", reciprocalSalt("SUBMM"), equivalentData, byEquivalentsPerMole, saltAmounts, magnetic},
      {"QUSL", reciprocalSalt("QUSLM"), quasichemicalData, byWeightedSites, {0.2, 0.1, 0.3, 0.15}, magnetic},
      {"SUBG",
       quadruplets(),
       quadrupletData,
       byQuadruplets,
       {0.2, 0.1, 0.15, 0.1, 0.05, 0.1, 0.08, 0.12, 0.1},
       magnetic},
  };
  for (const Case& c : cases) expectSlopes(c);
}

}  // namespace
}  // namespace phasica::test
