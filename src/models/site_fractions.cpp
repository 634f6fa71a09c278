// The site fractions of a sublattice phase from the mole fractions of its constituents, and the
// bookkeeping that relates an ordered SUBO phase to its disordered partner.
//
// A constituent of a sublattice phase is one species on each sublattice; the site fraction y(s,i) of
// species i on sublattice s is the sum of the mole fractions of the constituents that put i there.
// Models of random mixing on each sublattice take a constituent's fraction back as the product of its
// site fractions. The charge models also keep equivalent fractions: each species' share of the
// charges of its sublattice.
//
// An ordered phase (code SUBO) is evaluated together with its disordered partner. The partner is
// placed at the ordered phase's overall composition, its component potentials there are solved from
// the potentials of its constituents, and the ordered phase's potentials become
//   mu(J) = mu_ordered(J) - mu_ordered at the disordered state(J) + sum_s a_s pi(component of J on s),
// with a_s the site numbers, so that a disordered ordered phase has exactly the partner's energy.
#include "models/site_fractions.h"

#include "base/elimination.h"
#include "base/numeric.h"
#include "models/excess.h"
#include "models/excess_work.h"
#include "models/partials.h"
#include "records/constants.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

// ---- The site fractions of one phase

/// How a model relates its site fractions, equivalent fractions and mole fractions.
enum class SiteRule {
  chargeEquivalents,  ///< SUBM: equivalent fractions by valence, and the mole fractions follow them
  chargeWeighted,     ///< QUSL: the same equivalent fractions; the mole fractions stay
  normalisedSites,    ///< SUBP, SUBK: normalised site fractions, which are the equivalent ones too
  quadruplets,        ///< SUBG: site fractions from the members of the quadruplets
  products,           ///< the others: a constituent's fraction is the product of its site fractions
};

constexpr ModelCode subpCode{"SUBP"};
constexpr ModelCode subkCode{"SUBK"};

SiteRule siteRuleOf(int p) {
  switch (PHEXCESS[p]) {
    case ExcessModel::quadruplet: return SiteRule::quadruplets;
    case ExcessModel::quasichemicalSublattice: return SiteRule::chargeWeighted;
    case ExcessModel::equivalentFractions:
      return MODELCD[p] == subkCode ? SiteRule::normalisedSites : SiteRule::chargeEquivalents;
    case ExcessModel::compoundEnergy:
      return MODELCD[p] == subpCode ? SiteRule::normalisedSites : SiteRule::products;
    default: return SiteRule::products;
  }
}

/// Equivalent fractions e(s,i) = z(s,i) y(s,i) / sum_k z(s,k) y(s,k), z the valence, and site
/// fractions normalised on each sublattice. A sublattice whose charges add up to 0 keeps its site
/// fractions as they are. Whether every sublattice has charges.
bool formChargeEquivalents(int p) {
  bool everySublattice = true;
  for (const int s : sublattices(p)) {
    const Range species = speciesOn(p, s);
    auto& y = SITEFR[p][s];
    auto& e = SITEEQF[p][s];
    for (const int i : species) e[i] = VALENCE[p][s][i] * y[i];
    const double charges = ARRSUM(species, e);
    if (!(charges > 0)) {
      everySublattice = false;
      continue;
    }
    ARRDIV(species, e, charges);
    ARRDIV(species, y, ARRSUM(species, y));
  }
  return everySublattice;
}

/// SUBM: the fraction of a salt AX is e(1,A) e(2,X) / q, q its charge equivalents per formula unit,
/// renormalised. Without equivalent fractions, or when none of them is left, the fractions stay.
void equivalentsToMoleFractions(int p) {
  const Range unmarked = PHRANGE[p].unmarked();
  PerConstituent<double> salt{};
  double sum = 0;
  for (const int J : unmarked) {
    if (XFRAC[J] <= 0) continue;
    salt[J] = SITEEQF[p][1][SLSPEC[J][1]] * SITEEQF[p][2][SLSPEC[J][2]] / SPWEIGHT[J];
    sum += salt[J];
  }
  if (!(sum > 0)) return;
  for (const int J : unmarked) {
    if (XFRAC[J] > 0) XFRAC[J] = salt[J] / sum;
  }
}

void normaliseSites(int p) {
  for (const int s : sublattices(p)) {
    const Range species = speciesOn(p, s);
    const double sum = ARRSUM(species, SITEFR[p][s]);
    if (!(sum > 0)) continue;
    ARRDIV(species, SITEFR[p][s], sum);
    ARRCPY(species, SITEEQF[p][s], SITEFR[p][s]);
  }
}

/// SUBG: each quadruplet puts members 1 and 2 on sublattice 1 and members 3 and 4 on sublattice 2.
/// The equivalent fraction of a species is half its count of member positions; its site fraction
/// weights each position by 1/Z, Z the member's coordination number, normalised on the sublattice.
/// Pelton, Chartrand and Eriksson, Metall. Mater. Trans. A 32 (2001) 1409. A sublattice that no
/// quadruplet occupies keeps site fractions 0.
void formQuadrupletFractions(int p) {
  for (const int J : PHRANGE[p].all()) {
    const double x = XFRAC[J];
    if (!SPFLAG[J] || x == 0) continue;
    for (const int m : upTo(4)) {
      const int s = m <= 2 ? 1 : 2;
      const int i = QUADSP[J][m];
      SITEEQF[p][s][i] += x;
      SITEFR[p][s][i] += x / QUADZ[J][m];
    }
  }
  for (const int s : sublattices(p)) {
    const Range species = speciesOn(p, s);
    for (const int i : species) SITEEQF[p][s][i] *= 0.5;
    ARRDIV(species, SITEFR[p][s], ARRSUM(species, SITEFR[p][s]));
  }
}

/// x(J) = prod_s y(s, species of J on s), exactly 0 below the floor of products.
void takeProducts(int p) {
  for (const int J : PHRANGE[p].unmarked()) {
    double product = 1;
    for (const int s : sublattices(p)) product *= SITEFR[p][s][SLSPEC[J][s]];
    XFRAC[J] = product < tiny ? 0 : product;
  }
}

/// A phase in which one sublattice alone mixes has no other choice of fractions, and keeps them;
/// unless it is paired with an ordered phase, whose bookkeeping may set its site fractions alone.
void productsToMoleFractions(int p) {
  if (ONEMIX[p] && SUBOPART[p] <= 0) return;
  takeProducts(p);
}

void normalise(int p, SiteRule rule) {
  switch (rule) {
    case SiteRule::chargeEquivalents:
      if (formChargeEquivalents(p)) equivalentsToMoleFractions(p);
      return;
    case SiteRule::chargeWeighted: formChargeEquivalents(p); return;
    case SiteRule::normalisedSites: normaliseSites(p); return;
    case SiteRule::quadruplets: formQuadrupletFractions(p); return;
    case SiteRule::products: productsToMoleFractions(p); return;
  }
}

/// y(s,i) = sum of x(J) c(J,s) over the constituents with species i on s, c the sites of J there.
void sumWeightedSites(int p) {
  for (const int J : PHRANGE[p].unmarked()) {
    for (const int s : upTo(2)) SITEFR[p][s][SLSPEC[J][s]] += XFRAC[J] * SLCOEF[J][s];
  }
}

// ---- The ordered phase and its partner

constexpr int maxSpecies = maxSublattices * maxSpeciesPerSublattice;

/// Amount of each species of the partner, numbered over its sublattices, in a formula unit of the
/// ordered phase (a mole of sites unless the code has a flag).
Array<double, maxSpecies> SUBOAMT;
/// Potential over RT of each component in the partner at the ordered phase's composition.
PerComponent<double> SUBOPOT;

/// What placing a phase at another's composition changes, kept to be put back.
struct HeldPhase {
  int phase;  ///< 0: nothing is held
  PerConstituent<double> fractions;
  PerSpecies<double> sites;
  PerSpecies<double> equivalents;
  MagneticPair magnetic;
  PerConstituent<double> potentials;
};
HeldPhase held;

PerSpecies<double> placedSites;            ///< the other phase's site fractions, before normalising
PerSpecies<double> siteLogs;               ///< ln y of the phase being evaluated
PerConstituent<double> excessPotentials;   ///< its excess part
PerConstituent<double> partnerPotentials;  ///< the partner's potentials at the ordered composition
BASMTX partnerSystem;                      ///< the partner's constituents in its components

bool isOrdered(int p) { return MODELCD[p].startsWith("SUBO"); }

int speciesCount(int p) {
  int count = 0;
  for (const int s : sublattices(p)) count += NSLCON[p][s];
  return count;
}

bool sameLayout(int p, int q) {
  return MODELCD[p] == MODELCD[q] && NCONST(p) == NCONST(q) && NSLPH(p) == NSLPH(q) &&
         PHRANGE[p].unmarked().size() == PHRANGE[q].unmarked().size() && NSUBL[p] == NSUBL[q] &&
         allOf(sublattices(p), [&](int s) { return NSLCON[p][s] == NSLCON[q][s]; });
}

/// How the other phase is placed at the ordered one's composition.
enum class Relation {
  itself,     ///< the ordered phase: every sublattice at its overall composition
  partner,    ///< the disordered partner or its copy: the partner's species in their amounts
  copy,       ///< a phase of the same constituents (a gap copy): the same fractions
  unrelated,  ///< no composition of the one is one of the other: the other is left empty
};

/// The disordered partner of the ordered phase, or a gap copy of it: a phase in the partner's species.
bool isPartnerOf(int ordered, int other) {
  const int partner = SUBOPART[ordered];
  return isOrdered(ordered) && partner > 0 && (other == partner || GAPCOPY[partner].contains(other));
}

Relation relationOf(int ordered, int other) {
  if (other == ordered) return isOrdered(ordered) ? Relation::itself : Relation::copy;
  if (isPartnerOf(ordered, other)) return Relation::partner;
  return sameLayout(ordered, other) ? Relation::copy : Relation::unrelated;
}

void putBack(int q) {
  if (held.phase != q || q == 0) return;
  for (const int J : PHRANGE[q].all()) XFRAC[J] = held.fractions[J];
  for (const int s : sublattices(q)) {
    ARRCPY(speciesOn(q, s), SITEFR[q][s], held.sites[s]);
    ARRCPY(speciesOn(q, s), SITEEQF[q][s], held.equivalents[s]);
  }
  MAGRES[q] = held.magnetic;
  held.phase = 0;
}

void hold(int q) {
  putBack(held.phase);
  held.phase = q;
  for (const int J : PHRANGE[q].all()) held.fractions[J] = XFRAC[J];
  for (const int s : sublattices(q)) {
    ARRCPY(speciesOn(q, s), held.sites[s], SITEFR[q][s]);
    ARRCPY(speciesOn(q, s), held.equivalents[s], SITEEQF[q][s]);
  }
  held.magnetic = MAGRES[q];
}

/// The amount of partner species k, 0 for none; `count` is the ordered phase's number of species.
double partnerAmount(int k, int count) { return k > 0 && k <= count ? SUBOAMT[k] : 0; }

/// Every sublattice of the ordered phase takes the overall composition: each species the amount of
/// the partner species that it stands for.
void placeDisordered(int ordered) {
  const int p = ordered;
  const int count = speciesCount(p);
  for (const int s : sublattices(p)) {
    for (const int i : speciesOn(p, s)) {
      placedSites[s][i] = NSLCON[p][s] <= 1 ? 1 : partnerAmount(SLGROUP[p][s][i], count);
    }
  }
}

/// The partner's species numbered k over its sublattices take their amounts in the ordered phase,
/// each once however many species of the ordered phase stand for it. A sublattice that receives
/// nothing is filled by its vacancy, or else shared equally among its species.
void placeOnPartner(int ordered, int partner) {
  const int q = partner;
  const int count = speciesCount(ordered);
  for (const int t : sublattices(q)) {
    const Range species = speciesOn(q, t);
    const int before = SLOFF(q, t);
    for (const int i : species) placedSites[t][i] = partnerAmount(before + i, count);
    if (species.size() <= 1) {
      placedSites[t][1] = 1;
    } else if (allOf(species, [&](int i) { return placedSites[t][i] <= 0; })) {
      const bool vacancyHere = VACSITE[q].sublattice == t && species.contains(VACSITE[q].species);
      for (const int i : species) {
        placedSites[t][i] = vacancyHere ? (i == VACSITE[q].species ? 1.0 : 0.0) : 1.0 / species.size();
      }
    }
  }
}

/// The placed site fractions, normalised on each sublattice, and the mole fractions that follow: in a
/// model of products of site fractions these follow even where a single sublattice mixes.
void takePlacedSites(int q) {
  for (const int s : sublattices(q)) {
    const Range species = speciesOn(q, s);
    ARRCPY(species, SITEFR[q][s], placedSites[s]);
    ARRDIV(species, SITEFR[q][s], ARRSUM(species, SITEFR[q][s]));
  }
  const SiteRule rule = siteRuleOf(q);
  if (rule == SiteRule::products) {
    takeProducts(q);
  } else {
    normalise(q, rule);
  }
}

void takeFractionsOf(int ordered, int copy) {
  for (const int J : PHRANGE[copy].all()) XFRAC[J] = XFRAC[counterpart(J, ordered)];
  for (const int s : sublattices(copy)) {
    ARRCPY(speciesOn(copy, s), SITEFR[copy][s], SITEFR[ordered][s]);
    ARRCPY(speciesOn(copy, s), SITEEQF[copy][s], SITEEQF[ordered][s]);
  }
}

void place(Relation relation, int ordered, int other) {
  switch (relation) {
    case Relation::itself:
      placeDisordered(ordered);
      takePlacedSites(other);
      return;
    case Relation::partner:
      placeOnPartner(ordered, other);
      takePlacedSites(other);
      return;
    case Relation::copy: takeFractionsOf(ordered, other); return;
    case Relation::unrelated: ARRSET(PHRANGE[other].all(), XFRAC, 0.0); return;
  }
}

void formSiteLogs(int p) {
  for (const int s : sublattices(p)) {
    for (const int i : speciesOn(p, s)) siteLogs[s][i] = SAFELOG(SITEFR[p][s][i], 0);
  }
}

/// Solves sum_c nu(J,c) pi(c) = mu(J) / f over the partner's constituents J that are present, nu the
/// data-file stoichiometry and f the factor that turned a formula unit into a mole of sites. A
/// component that no present constituent fixes gets 0.
void solvePartnerComponents(int q) {
  const double perFormulaUnit = SITEFAC[q] > 0 ? 1 / SITEFAC[q] : 1;
  int rows = 0;
  for (const int J : PHRANGE[q].unmarked()) {
    if (XFRAC[J] <= 0 || rows == eliminationSize) continue;
    ++rows;
    for (const int c : components()) partnerSystem.A[rows][c] = STOICHD[J][c];
    partnerSystem.b[rows] = perFormulaUnit * partnerPotentials[J];
  }
  SUBOPOT = {};
  if (rows == 0) return;
  const auto solution = GAUSSOLV(partnerSystem, 1, rows, NEL);
  for (const int c : components()) SUBOPOT[c] = solution.x[c];
}

/// The potentials of the partner at the ordered phase's composition: reference surface, excess and
/// sum_s a_s ln y(s). The partner keeps its own potentials.
void evaluatePartner(int q) {
  const PhaseRange& range = PHRANGE[q];
  formSiteLogs(q);
  for (const int J : range.unmarked()) {
    double mu = MURT[J] + excessPotentials[J];
    if (XFRAC[J] > 0) {
      for (const int s : sublattices(q)) mu += SITENUM[q][s] * siteLogs[s][SLSPEC[J][s]];
    }
    partnerPotentials[J] = mu;
  }
  for (const int J : range.all()) MURT[J] = held.potentials[J];
  solvePartnerComponents(q);
}

/// The ordered phase's potentials less its own at the disordered state, plus the partner's component
/// potentials of the species on each sublattice. A sublattice whose species is absent at the
/// disordered state had no ideal term there.
void combineWithPartner(int p) {
  const PhaseRange& range = PHRANGE[p];
  formSiteLogs(p);
  for (const int J : range.unmarked()) {
    double mu = held.potentials[J] - excessPotentials[J] - MURT[J];
    for (const int s : sublattices(p)) {
      const int i = SLSPEC[J][s];
      if (SITEFR[p][s][i] > 0) mu -= SITENUM[p][s] * siteLogs[s][i];
      const int c = SUBOCOMP[p][s][i];
      if (c > 0) mu += SITENUM[p][s] * SUBOPOT[c];
    }
    MURT[J] = mu;
  }
  for (const int J : Range{range.lastUnmarked + 1, range.last}) MURT[J] = held.potentials[J];
}

/// The other phase evaluated where it was placed.
void evaluatePlaced(Relation relation, int other) {
  const PhaseRange& range = PHRANGE[other];
  for (const int J : range.all()) held.potentials[J] = MURT[J];
  GEXCESS(other, SolutionMode::withPairs);
  for (const int J : range.unmarked()) excessPotentials[J] = MURT[J];
  PARTIALS(other, PartialsMode::reference);
  if (relation == Relation::partner) {
    evaluatePartner(other);
  } else {
    combineWithPartner(other);
  }
}

/// The amounts from the ordered phase's own fractions: its site fractions are their sums, and may not
/// have been formed since the fractions last changed.
void findPartnerAmounts(int ordered) {
  const int p = ordered;
  const int count = speciesCount(p);
  ARRSET(upTo(count), SUBOAMT, 0.0);
  SUBOPOT = {};
  if (!isOrdered(p)) return;
  for (const int J : PHRANGE[p].unmarked()) {
    const double x = XFRAC[J];
    if (x == 0) continue;
    for (const int s : sublattices(p)) {
      const int k = SLGROUP[p][s][SLSPEC[J][s]];
      if (k > 0 && k <= count) SUBOAMT[k] += SITENUM[p][s] * x;
    }
  }
}

}  // namespace

void SITEFRY(int phase, SiteFractionStep step) {
  const int p = phase;
  switch (step) {
    case SiteFractionStep::clear:
      for (const int s : sublattices(p)) {
        ARRSET(speciesOn(p, s), SITEFR[p][s], 0.0);
        ARRSET(speciesOn(p, s), SITEEQF[p][s], 0.0);
      }
      return;
    case SiteFractionStep::sum:
      for (const int s : sublattices(p)) {
        ARRSET(speciesOn(p, s), SITEFR[p][s], 0.0);
        for (const int J : PHRANGE[p].unmarked()) SITEFR[p][s][SLSPEC[J][s]] += XFRAC[J];
      }
      return;
    case SiteFractionStep::normalise: normalise(p, siteRuleOf(p)); return;
  }
}

void SITEFRAC(int phase) {
  const int p = phase;
  const SiteRule rule = siteRuleOf(p);
  switch (rule) {
    case SiteRule::chargeEquivalents:
    case SiteRule::chargeWeighted:
    case SiteRule::normalisedSites:
      SITEFRY(p, SiteFractionStep::clear);
      sumWeightedSites(p);
      break;
    case SiteRule::quadruplets: SITEFRY(p, SiteFractionStep::clear); break;
    case SiteRule::products: SITEFRY(p, SiteFractionStep::sum); break;
  }
  normalise(p, rule);
}

void SITEBOOK(OrderingStep step, int ordered, int other) {
  if (ordered < 1 || other < 1 || !isMixture(ordered) || !isMixture(other)) return;
  switch (step) {
    case OrderingStep::partnerAmounts: findPartnerAmounts(ordered); return;
    case OrderingStep::partnerComposition:
      hold(other);
      place(relationOf(ordered, other), ordered, other);
      return;
    case OrderingStep::partnerPotentials: {
      const Relation relation = relationOf(ordered, other);
      if (relation != Relation::itself && relation != Relation::partner) return;
      hold(other);
      place(relation, ordered, other);
      evaluatePlaced(relation, other);
      putBack(other);
      return;
    }
    case OrderingStep::restore: putBack(other); return;
  }
}

}  // namespace phasica
