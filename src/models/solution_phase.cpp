// The chemical potentials over RT of the constituents of a mixture phase from its mole fractions,
//   mu_J/RT = G°_J/RT + ideal mixing + excess,
// with the ideal mixing of the phase's model family, the excess from GEXCESS and, for the sublattice
// models, the reference surface of the end-member energies from PARTIALS. Constituents marked + - or ?
// in the data-file stand apart from the model: they mix ideally with the phase as a whole, each through
// its share of the phase's formula units.
//
// These routines run on every pass of the minimiser: a phase is told apart by the excess model and the
// sublattice kind classified at load (and by whole packed codes within a family), each logarithm of a
// site fraction is taken once, and nothing is allocated.
#include "models/solution_phase.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "base/numeric.h"
#include "models/excess.h"
#include "models/fraction_bounds.h"
#include "models/partials.h"
#include "models/site_fractions.h"
#include "models/solutions/quasichemical_pairs.h"
#include "records/equilibrium_state.h"
#include "records/model_code.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

constexpr double ln2 = 0.693147180559945;

// The exact codes that the excess model and the sublattice kind do not tell apart, packed once.
constexpr ModelCode quasCode{"QUAS"};
constexpr ModelCode subsCode{"SUBS"};
constexpr ModelCode subpCode{"SUBP"};
constexpr ModelCode subkCode{"SUBK"};

/// An ordered phase, whose potentials are combined with its disordered partner's.
bool isOrdered(ModelCode code) { return code.startsWith("SUBO"); }

// ---- Model families

/// The codes that begin with SUB, SUBG aside: the compound energy, equivalent-fraction and ionic models.
bool isSublatticeModel(ExcessModel model) {
  using enum ExcessModel;
  return model == ionicLiquid || model == equivalentFractions || model == compoundEnergy;
}

/// Counted per mole of sites or per formula unit, with the sites of the data-file: SUBL, SUBE, SUBO.
bool countsSites(int p) {
  return SLKIND[p] == SublatticeKind::perSite || SLKIND[p] == SublatticeKind::perFormula;
}

/// The models that deliver potentials with their own ideal terms: the cell model and every code that the
/// pair model evaluates.
bool bringsOwnIdealTerms(ExcessModel model) {
  return model == ExcessModel::cell || model == ExcessModel::quasichemicalPair;
}

/// An ionic-liquid end-member whose anion is the vacancy.
bool onVacancy(int p, int J) { return VACIDX[p] > 0 && SLSPEC[J][2] == VACIDX[p]; }

/// The mean cation charge that the vacancy end-members of an ionic liquid stand at. A phase that has not
/// been scaled yet stands at 1, that of the data-file.
double ionicScale(double value) { return value > 0 ? value : 1; }

// ---- Marked constituents

/// What separating the marked constituents leaves for the rest of the evaluation.
struct Share {
  bool marked = false;  ///< the phase has marked constituents
  double unmarked = 1;  ///< the share Fs of the unmarked constituents in the phase's formula units
  double scale = 0;     ///< the sum N by which the fractions were divided; 0 when they were not

  bool renormalised() const { return 0 < unmarked && unmarked < 1; }
};

/// The amounts of the unmarked constituents in the phase's formula units, per unit amount of the phase.
void unmarkedWeights(int p, SolutionMode mode, PerConstituent<double>& w) {
  const Range unmarked = PHRANGE[p].unmarked();
  if (SLKIND[p] == SublatticeKind::perSite) {
    for (const int J : unmarked) w[J] = XFRAC[J] * SITEFAC[p];
    return;
  }
  switch (PHEXCESS[p]) {
    case ExcessModel::ionicLiquid: {
      const double scale = ionicScale(PHWORK[p].stoichiometry);
      for (const int J : unmarked) w[J] = onVacancy(p, J) ? XFRAC[J] * scale : XFRAC[J];
      return;
    }
    case ExcessModel::quasichemicalSublattice:
      for (const int J : unmarked) w[J] = XFRAC[J] / SPWEIGHT[J];
      return;
    case ExcessModel::quadruplet: {
      SITEFRAC(p);
      PerConstituent<double> W{};
      const double ratio = EQVFRAC(p, W, XFRAC);
      for (const int J : unmarked) w[J] = ratio * W[J];
      return;
    }
    default:
      for (const int J : unmarked) w[J] = XFRAC[J];
      // QUAS in the pair modes: the species that its pairs hold.
      if (mode >= SolutionMode::withPairs && MODELCD[p] == quasCode) PAIRCOMP(PairCount::species, p, w);
      return;
  }
}

/// Takes the marked constituents out of the phase: each keeps its share, the unmarked ones are
/// renormalised among themselves.
Share separateMarked(int p, SolutionMode mode) {
  const PhaseRange& range = PHRANGE[p];
  Share share;
  if (range.marked().empty()) return share;
  share.marked = true;
  PerConstituent<double> w;
  unmarkedWeights(p, mode, w);
  const double S1 = sumOf(range.unmarked(), [&](int J) { return w[J]; });
  double T = S1;
  for (const int J : range.marked()) {
    SITEWT[J][2] = XFRAC[J];
    T += XFRAC[J];
    XFRAC[J] = 0;
  }
  if (T > 0) T = 1 / T;
  share.unmarked = S1 * T;
  for (const int J : range.marked()) SITEWT[J][1] = T * SITEWT[J][2];
  if (share.renormalised()) {
    const double N = ARRSUM(range.all(), XFRAC);
    if (N != 0) {
      ARRDIV(range.all(), XFRAC, N);
      share.scale = N;
    }
  }
  return share;
}

/// SUBG: the formula units of the pairs that a generated quadruplet makes. The weights of the unmarked
/// constituents add up to sum_A N_A / a_A over the cations A, N_A their amount, each position of a
/// quadruplet holding 1/Z of its species, and a_A the cations in a formula of the pairs of A; so a
/// quadruplet makes 1/(Z_1 a_1) + 1/(Z_2 a_2), by its own coordination numbers of its two cations.
/// For a pair A2/X2 that is 1/SPWEIGHT.
double pairFormulaUnits(int J) {
  double units = 0;
  for (const int m : {1, 2}) {
    const int k = firstOf(QUADPR[J][upTo(4)], [&](int pair) { return SLSPEC[pair][1] == QUADSP[J][m]; });
    if (k != 0) units += 1 / (QUADZ[J][m] * SLCOEF[k][1]);
  }
  return units;
}

/// The unmarked constituents mix, as one, with the marked ones: ln Fs for each formula unit of the
/// phase that an unmarked constituent makes.
void addUnmarkedShare(int p, SolutionMode mode, double lnShare) {
  const PhaseRange& range = PHRANGE[p];
  if (SLKIND[p] == SublatticeKind::perSite) {
    for (const int J : range.unmarked()) MURT[J] += lnShare * SITEFAC[p];
    return;
  }
  switch (PHEXCESS[p]) {
    case ExcessModel::ionicLiquid: {
      const double scale = ionicScale(PHWORK[p].stoichiometry);
      for (const int J : range.unmarked()) MURT[J] += onVacancy(p, J) ? lnShare * scale : lnShare;
      return;
    }
    case ExcessModel::quasichemicalSublattice:
      for (const int J : range.unmarked()) MURT[J] += lnShare / SPWEIGHT[J];
      return;
    case ExcessModel::quadruplet:
      for (const int J : range.unmarked()) MURT[J] += lnShare / SPWEIGHT[J];
      for (const int J : Range{range.lastInUse + 1, range.last}) MURT[J] += lnShare * pairFormulaUnits(J);
      return;
    default: break;
  }
  if (mode >= SolutionMode::withPairs && MODELCD[p] == quasCode) {
    for (const int J : range.unmarked()) MURT[J] += lnShare / SPWEIGHT[J];
    // The pairs (a, b), a < b, follow the constituents in use.
    int pair = range.lastInUse;
    for (const int a : range.unmarked()) {
      for (const int b : Range{a + 1, range.lastUnmarked}) {
        if (pair == range.last) return;
        MURT[++pair] += 0.5 * (lnShare / SPWEIGHT[a] + lnShare / SPWEIGHT[b]);
      }
    }
    return;
  }
  for (const int J : range.unmarked()) MURT[J] += lnShare;
}

/// The share term of the unmarked constituents, the fractions as they were, and the potentials of the
/// marked ones: mu/RT = G°/RT + ln share (and ln of the molality factor in an aqueous phase).
void restoreMarked(int p, SolutionMode mode, const Share& share) {
  if (!share.marked) return;
  const PhaseRange& range = PHRANGE[p];
  if (share.renormalised()) {
    addUnmarkedShare(p, mode, std::log(share.unmarked));
    if (share.scale != 0) {
      for (const int J : range.all()) XFRAC[J] *= share.scale;
    }
  }
  const double molality = MODELCD[p].aqueous() ? AQPHASE[p].molalityFactor : 0;
  const double lnMolality = molality > 0 ? std::log(molality) : 0;
  for (const int J : range.marked()) {
    MURT[J] = GRT[J] + lnMolality;
    if (SITEWT[J][1] > 0) MURT[J] += std::log(SITEWT[J][1]);
    XFRAC[J] = SITEWT[J][2];
  }
}

// ---- The sublattice family

/// The ionic liquid (C)_P (A, Va, B)_Q: Q = sum of the cation charges times their site fractions, and
/// P the same over the anions, the vacancy counted with the charge Q (Hillert et al., Metall. Trans. A 16
/// (1985) 261). An end-member C:A counts nu_A sites of C and nu_C of A; a vacancy end-member C:Va is
/// C_Q, so its stoichiometry and energy follow Q.
void setIonicSites(int p) {
  const PhaseRange& range = PHRANGE[p];
  const int vacancy = VACIDX[p];
  const double Q = sumOf(speciesOn(p, 1), [p](int i) { return VALENCE[p][1][i] * SITEFR[p][1][i]; });
  SITENUM[p][2] = Q;
  if (vacancy > 0) VALENCE[p][2][vacancy] = Q;
  const double P = sumOf(speciesOn(p, 2), [p](int i) { return VALENCE[p][2][i] * SITEFR[p][2][i]; });
  SITENUM[p][1] = P;
  for (const int J : range.unmarked()) {
    SLCOEF[J][1] = VALENCE[p][2][SLSPEC[J][2]];
    SLCOEF[J][2] = VALENCE[p][1][SLSPEC[J][1]];
  }
  for (const int s : {1, 2}) {
    const double sites = SITENUM[p][s];
    for (const int J : range.unmarked()) SITEWT[J][s] = sites > 0 ? SLCOEF[J][s] / sites : 0;
  }
  if (vacancy <= 0 || Q <= 0) return;
  // The factors by which the vacancy end-members move from the charge they stand at to Q.
  IonicScale& scale = PHWORK[p];
  const double toStoichiometry = Q / ionicScale(scale.stoichiometry);
  const double toEnergy = Q / ionicScale(scale.energy);
  scale = {.stoichiometry = Q, .energy = Q};
  for (const int J : range.unmarked()) {
    if (!onVacancy(p, J)) continue;
    for (const int c : components()) STOICH[J][c] *= toStoichiometry;
    GRT[J] *= toEnergy;
  }
}

/// The disordered partner of an ordered SUBO phase, or 0.
int disorderedPartner(int p) {
  if (!isOrdered(MODELCD[p])) return 0;
  const int q = SUBOPART[p];
  return q > 0 && isMixture(q) ? q : 0;
}

/// The partner at the ordered phase's composition, before the ordered phase itself: its component
/// potentials there for the combination, and its magnetic values there for the ordered phase's
/// magnetic term. The partner's own fractions stay as they were.
void evaluatePartnerFirst(int p, int q) {
  const Range partner = PHRANGE[q].all();
  PerConstituent<double> own{};
  for (const int J : partner) own[J] = XFRAC[J];
  SITEBOOK(OrderingStep::partnerAmounts, p, q);
  SITEBOOK(OrderingStep::partnerPotentials, p, q);
  for (const int J : partner) XFRAC[J] = own[J];
}

/// Ideal mixing of the sublattice family, J = F..L1.
void addSublatticeMixing(int p) {
  const PhaseRange& range = PHRANGE[p];
  const ModelCode code = MODELCD[p];
  PerSpecies<double> lnY;
  if (countsSites(p) || code == subsCode) {
    // G/RT = sum_s a_s sum_i y_si ln y_si per formula unit; an end-member takes sum_s a_s ln y_s(J).
    for (const int s : sublattices(p)) {
      for (const int i : speciesOn(p, s)) {
        const double y = SITEFR[p][s][i];
        lnY[s][i] = y > 0 ? SITENUM[p][s] * std::log(y) : 0;
      }
    }
    for (const int J : range.unmarked()) {
      for (const int s : sublattices(p)) MURT[J] += lnY[s][SLSPEC[J][s]];
    }
    return;
  }
  if (code == subpCode || code == subkCode) {
    for (const int J : range.unmarked()) {
      if (XFRAC[J] > 0) MURT[J] += std::log(XFRAC[J]);
    }
    return;
  }
  // Two sublattices whose sites depend on the constituent: mu_J += c_J1 ln y_1(J) + c_J2 ln y_2(J). An
  // empty species of a constituent that is present takes the floor of the logarithm.
  for (const int s : {1, 2}) {
    for (const int i : speciesOn(p, s)) lnY[s][i] = SAFELOG(SITEFR[p][s][i], logFloor);
  }
  for (const int J : range.unmarked()) {
    if (XFRAC[J] > 0) MURT[J] += SLCOEF[J][1] * lnY[1][SLSPEC[J][1]] + SLCOEF[J][2] * lnY[2][SLSPEC[J][2]];
  }
  if (VACIDX[p] > 0) {
    // Q and P change with the composition: (Q - nu_C) (nu_A / P) y_Va ln y_Va.
    const double yVa = SITEFR[p][2][VACIDX[p]];
    if (yVa > 0) {
      const double term = yVa * std::log(yVa);
      for (const int J : range.unmarked()) MURT[J] += (SITENUM[p][2] - SLCOEF[J][2]) * SITEWT[J][1] * term;
    }
  } else if (PHEXCESS[p] == ExcessModel::quasichemicalSublattice) {
    // The pair term of the quasichemical model, zeta ln(x_J / (Y_1(J) Y_2(J))).
    for (const int J : range.unmarked()) {
      const double random = SITEEQF[p][1][SLSPEC[J][1]] * SITEEQF[p][2][SLSPEC[J][2]];
      if (XFRAC[J] > 0 && random > 0) MURT[J] += HDRREAL[p] * std::log(XFRAC[J] / random);
    }
  }
}

void evaluateSublatticePhase(int p, SolutionMode mode) {
  const Range unmarked = PHRANGE[p].unmarked();
  SITEFRAC(p);
  if (PHEXCESS[p] == ExcessModel::ionicLiquid) setIonicSites(p);
  const int partner = mode == SolutionMode::withoutIdeal ? 0 : disorderedPartner(p);
  if (partner > 0) evaluatePartnerFirst(p, partner);
  GEXCESS(p, mode);
  // PARTIALS writes the reference surface over the excess part, which is added back.
  PerConstituent<double> excess{};
  for (const int J : unmarked) excess[J] = MURT[J];
  PARTIALS(p, PartialsMode::reference);
  for (const int J : unmarked) MURT[J] += excess[J];
  if (mode == SolutionMode::withoutIdeal) return;
  addSublatticeMixing(p);
  // The ordered phase's potentials: its actual state, less its own energy when disordered, plus the
  // partner's component potentials there.
  if (partner > 0 && !isOrdered(MODELCD[partner])) SITEBOOK(OrderingStep::partnerPotentials, p, p);
}

// ---- The quadruplet model

/// The configurational entropy of the quadruplet model (Pelton, Chartrand and Eriksson, Metall. Mater.
/// Trans. A 32 (2001) 1409), for quadruplet J with members m = 1..4 of site fractions X and equivalent
/// fractions Y, and pair fractions X_pair:
///   mu_J += sum_m ln X_m / Z_J,m + ln(x_J / (C_J prod X_pair / prod Y)) - ln(prod Y^2 / prod X_pair) / zeta,
/// C_J = 1, 2 or 4 for a pair, a mixed and a reciprocal quadruplet.
void addQuadrupletMixing(int p) {
  const PhaseRange& range = PHRANGE[p];
  PerSpecies<double> lnX;
  for (const int c : {1, 2}) {
    for (const int i : speciesOn(p, c)) lnX[c][i] = SAFELOG(SITEFR[p][c][i], 0);
  }
  const double zeta = HDRREAL[p];
  for (const int J : range.all()) {
    const double x = XFRAC[J];
    if (!(x > 0)) continue;
    const auto& species = QUADSP[J];
    const auto& pairs = QUADPR[J];
    double A = 1;
    double B = 1;
    for (const int m : upTo(4)) {
      const int c = m <= 2 ? 1 : 2;
      MURT[J] += lnX[c][species[m]] / QUADZ[J][m];
      A *= SITEEQF[p][c][species[m]];
      B *= PAIRFR[pairs[m]];
    }
    if (!(A > 0 && B > 0)) continue;
    if (species[1] != species[2]) A *= 2;
    if (species[3] != species[4]) A *= 2;
    if (pairs[1] != pairs[2]) B *= 4;
    if (pairs[2] != pairs[3]) B *= 4;
    const double R = A / B;
    MURT[J] += std::log(R * x) - std::log(R * A) / zeta;
  }
}

void evaluateQuadrupletPhase(int p, SolutionMode mode) {
  const PhaseRange& range = PHRANGE[p];
  SITEFRAC(p);
  // The fraction of each pair: a quadruplet holds four pairs.
  for (const int J : range.unmarked()) PAIRFR[J] = 0;
  for (const int J : range.all()) {
    if (!(XFRAC[J] > 0)) continue;
    for (const int m : upTo(4)) PAIRFR[QUADPR[J][m]] += XFRAC[J];
  }
  for (const int J : range.unmarked()) PAIRFR[J] /= 4;
  GEXCESS(p, mode);
  for (const int J : range.all()) MURT[J] += GRT[J];
  if (mode != SolutionMode::withoutIdeal) addQuadrupletMixing(p);
}

// ---- The other models

/// The pair-species model: pairs ab of species with coordination numbers z_a, z_b at their two ends,
/// pair fractions x, species fractions X ~ sum x / z and coordination-equivalent fractions
/// Y = (sum of x over the ends) / 2 (Pelton and Blander, Metall. Trans. B 17 (1986) 805):
///   mu_ab += ln X_a / z_a + ln X_b / z_b - ln Y_a - ln Y_b - ln 2 (a and b differ).
void addPairSpeciesMixing(int p) {
  const PhaseRange& range = PHRANGE[p];
  const Range species = upTo(NCONST(p));
  PerConstituent<double> ends{};
  PerConstituent<double> X{};
  for (const int J : range.unmarked()) {
    for (const int s : {1, 2}) {
      const int k = SLSPEC[J][s];
      if (k < 1) continue;
      ends[k] += XFRAC[J];
      X[k] += XFRAC[J] / QCOORD[J][s];
    }
  }
  normalise(species, X);
  PerConstituent<double> lnY{};
  PerConstituent<double> lnX{};
  for (const int k : species) {
    lnY[k] = ends[k] > 0 ? std::log(ends[k]) - ln2 : 0;
    lnX[k] = SAFELOG(X[k], 0);
  }
  for (const int J : range.unmarked()) {
    for (const int s : {1, 2}) {
      const int k = SLSPEC[J][s];
      if (k >= 1) MURT[J] += lnX[k] / QCOORD[J][s] - lnY[k];
    }
    if (SLSPEC[J][1] != SLSPEC[J][2]) MURT[J] -= ln2;
  }
}

void evaluateOtherPhase(int p, SolutionMode mode) {
  const PhaseRange& range = PHRANGE[p];
  if (HASEXCESS(p, mode)) {
    GEXCESS(p, mode);
    for (const int J : range.all()) MURT[J] += GRT[J];
  } else {
    for (const int J : range.all()) MURT[J] = GRT[J];
  }
  const ExcessModel model = PHEXCESS[p];
  if (bringsOwnIdealTerms(model)) {
    if (mode == SolutionMode::withoutIdeal) {
      for (const int J : range.all()) {
        if (XFRAC[J] > 0) MURT[J] -= std::log(XFRAC[J]);
      }
    }
    return;
  }
  if (mode == SolutionMode::withoutIdeal) return;
  for (const int J : range.unmarked()) {
    if (XFRAC[J] > 0) MURT[J] += std::log(XFRAC[J]);
  }
  if (model == ExcessModel::pairSum) addPairSpeciesMixing(p);
}

// ---- Amounts

/// The sublattice models whose evaluation may rewrite the fractions, and so the amounts.
bool rewritesAmounts(int p) {
  const ModelCode code = MODELCD[p];
  return isSublatticeModel(PHEXCESS[p]) && code != subpCode && code != subkCode;
}

void refreshAmounts(int p) {
  if (PHAMT[p] == 0 || !rewritesAmounts(p)) return;
  for (const int J : PHRANGE[p].all()) {
    if (SPAMT[J] > 0) SPAMT[J] = XFRAC[J] * PHAMT[p];
  }
}

}  // namespace

void SOLNEVAL(int p, SolutionMode mode) {
  if (p < 1 || p > NSOL) return;
  const Share share = separateMarked(p, mode);
  const ExcessModel model = PHEXCESS[p];
  if (isSublatticeModel(model) || model == ExcessModel::quasichemicalSublattice) {
    evaluateSublatticePhase(p, mode);
  } else if (model == ExcessModel::quadruplet) {
    evaluateQuadrupletPhase(p, mode);
  } else {
    evaluateOtherPhase(p, mode);
  }
  restoreMarked(p, mode, share);
  if (mode == SolutionMode::refreshAmounts) refreshAmounts(p);
}

bool givesOnlyPotentials(int phase) {
  return !HASEXCESS(phase, SolutionMode::refreshAmounts) && PHRANGE[phase].marked().empty();
}

bool SAMECOMP(int phase, int other, double tolerance) {
  if (!isMixture(phase) || !isMixture(other) || phase < 1 || other < 1) return false;
  // The ordered phase is the one whose composition is expressed in the other's constituents.
  if (isOrdered(MODELCD[other])) std::swap(phase, other);
  const Range range = PHRANGE[other].all();
  PerConstituent<double> own{};
  for (const int J : range) own[J] = XFRAC[J];
  SITEBOOK(OrderingStep::partnerAmounts, phase, other);
  SITEBOOK(OrderingStep::partnerComposition, phase, other);
  const bool same = allOf(range, [&](int J) {
    const double x = XFRAC[J];
    return std::abs(x - own[J]) < tolerance && (x == 0) == (own[J] == 0);
  });
  SITEBOOK(OrderingStep::restore, phase, other);
  return same;
}

}  // namespace phasica
