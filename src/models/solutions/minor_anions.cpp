// Anions that replace some of the oxygen of a quasichemical slag. Reddy and Blander, Metall. Trans. B 18
// (1987) 591; Pelton, Eriksson and Romero-Serrano, Metall. Trans. B 24 (1993) 817.
//
// A constituent is a network former such as SiO2, a basic oxide, or the salt of a basic oxide's cation with
// another anion. A basic oxide and its salts are a family. The pair model sees each family as its oxide; a
// salt takes the activity of that oxide, corrected for the exchange of the anion. QSFACTOR is the number of
// anions in a formula unit.
#include "models/solutions/minor_anions.h"

#include <cmath>

#include "base/numeric.h"
#include "models/solutions/quasichemical.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

// The species of the second sublattice.
constexpr int former = 1;
constexpr int oxygen = 2;
constexpr int firstMinorAnion = 3;

using PerAnion = PerName<double>;
using PerFamily = PerConstituent<double>;  ///< at the family's oxide

int anionOf(int constituent) { return SLSPEC[constituent][2]; }
int oxideOf(int constituent) { return anionOf(constituent) == former ? constituent : QSPART[constituent]; }
Range minorAnions(int phase) { return {firstMinorAnion, NSLCON[phase][2]}; }

/// Moles of formers and of each anion. A trace counts as 0, and is removed once the evaluation is complete.
PerAnion countAnions(int phase, Evaluation mode) {
  const Range constituents = PHRANGE[phase].unmarked();
  PerAnion amount{};
  for (const int c : constituents) amount[anionOf(c)] += QSFACTOR[c] * XFRAC[c];
  for (const int c : constituents) {
    if (anionOf(c) == former || amount[anionOf(c)] > traceInPairs) continue;
    amount[anionOf(c)] = 0;
    if (mode >= Evaluation::complete) XFRAC[c] = SPAMT[c] = 0;
  }
  return amount;
}

/// Shares the anions out at random: every family gets them in the proportions of their charges.
/// Returns the fraction of each family.
PerFamily mixAnions(int phase, const PerAnion& amount, Evaluation mode) {
  const PhaseRange& range = PHRANGE[phase];
  const Range anions{oxygen, NSLCON[phase][2]};
  PerFamily total{};
  if (ARRSUM(anions, amount) <= 0) return total;
  PerAnion share{};
  for (const int s : anions) share[s] = QSCHG[phase][s] * amount[s];
  normalise(anions, share);

  List<int, maxConstituents> members;
  for (const int c : range.unmarked()) {
    if (anionOf(c) == oxygen || (anionOf(c) > oxygen && XFRAC[oxideOf(c)] > 0)) members.add(c);
  }
  for (const int c : members) total[oxideOf(c)] += XFRAC[c];
  for (const int c : members) XFRAC[c] = share[anionOf(c)] * total[oxideOf(c)];
  if (mode == Evaluation::withAmounts && PHAMT[phase] > 0) {
    const double unmarkedAmount = PHAMT[phase] - ARRSUM(range.marked(), SPAMT);
    for (const int c : members) {
      if (SPAMT[c] > 0) SPAMT[c] = unmarkedAmount * XFRAC[c];
    }
  }
  return total;
}

/// The formers, and with them the oxides, as species of the pair model.
PairSpecies speciesUpTo(int phase, int lastKind) {
  PairSpecies species;
  for (const int kind : Range{former, lastKind}) {
    for (const int c : PHRANGE[phase].unmarked()) {
      if (anionOf(c) == kind) species.QPAIRADD(c, XFRAC[c]);
    }
  }
  return species;
}

/// Each family's share of the equivalents, per oxygen of its oxide.
PerFamily familyWeights(Range constituents, PerFamily total) {
  for (const int k : constituents) total[k] *= SPWEIGHT[k];
  normalise(constituents, total);
  for (const int k : constituents) {
    if (anionOf(k) == oxygen) total[k] /= QSFACTOR[k];
  }
  return total;
}

/// The mean ln a that the oxides would have if each in turn held all the oxygen beside the formers.
double meanSoleOxideActivity(int phase, const PerAnion& amount, const PerFamily& weight) {
  const PairSpecies formers = speciesUpTo(phase, former);
  if (formers.QPMEM.empty()) return 0;
  return sumOf(PHRANGE[phase].unmarked(), [&](int k) {
    const double oxide = anionOf(k) == oxygen ? amount[oxygen] / QSFACTOR[k] : 0;
    if (oxide <= traceInPairs) return 0.0;
    PairSpecies species = formers;
    species.QPAIRADD(k, oxide);
    return weight[k] * (std::log(oxide / (oxide + amount[former])) + QPAIRSOL(phase, species, false)[k]);
  });
}

/// The term of each salt, its ln gamma, is averaged over the families for each anion.
PerAnion anionEnergies(int phase, const PerFamily& weight) {
  PerAnion energy{};
  for (const int m : firstSlots(XSTERMS[phase])) {
    const int c = PHRANGE[phase].offset() + XSTERMS[phase][m].XSIDX[1];
    if (XSTERMS[phase][m].order() != 1 || !PHRANGE[phase].unmarked().contains(c)) continue;
    if (anionOf(c) > oxygen) energy[anionOf(c)] += weight[oxideOf(c)] * XSVAL[phase][m];
  }
  return energy;
}

/// What the mixing of the anions adds to ln a, per former, per oxygen and per minor anion. Up to the
/// orthosilicate the minor anions mix with free oxygen and single tetrahedra; beyond it, with chains.
PerAnion anionMixing(int phase, const PerAnion& amount) {
  const double minor = ARRSUM(minorAnions(phase), amount);
  const double freeOxygen = amount[oxygen] - 2 * amount[former];
  const bool basic = freeOxygen >= 0;
  const double sites = minor + (basic ? amount[oxygen] - amount[former] : amount[former]);
  const double chainFactor = basic ? 1 : square(amount[oxygen] / (2 * amount[former]));

  PerAnion term{};
  for (const int s : minorAnions(phase)) term[s] = SAFELOG(amount[s] / sites / chainFactor, 0);
  const double logRest = SAFELOG(1 - minor / sites, 0);
  const double oxides = amount[oxygen] + amount[former];
  term[former] = -logRest;
  term[oxygen] =
      basic ? logRest
            : std::log(oxides / (oxides + 3 * minor)) + freeOxygen * minor / (amount[oxygen] * oxides);
  return term;
}

/// The Gibbs energies of the reciprocal reactions between a salt and the oxides of the other families.
double reciprocalEnergy(Range constituents, int salt, const PerFamily& weight) {
  const auto exchange = [](int c) { return GRT[oxideOf(c)] - GRT[c]; };
  return sumOf(constituents, [&](int other) {
    if (other == salt || anionOf(other) != anionOf(salt)) return 0.0;
    const int k = oxideOf(other);
    return weight[k] * (QSFACTOR[k] * exchange(salt) - QSFACTOR[oxideOf(salt)] * exchange(other));
  });
}

}  // namespace

void potentialsWithMinorAnions(int phase, Evaluation mode) {
  const Range constituents = PHRANGE[phase].unmarked();
  const PerAnion amount = countAnions(phase, mode);
  const PerFamily families = mixAnions(phase, amount, mode);
  const auto excess = QPAIRSOL(phase, speciesUpTo(phase, oxygen), mode >= Evaluation::complete);
  if (amount[oxygen] == 0 || ARRSUM(minorAnions(phase), amount) == 0) {
    for (const int c : constituents) MURT[c] = excess[c] + SAFELOG(XFRAC[c], 0);
    return;
  }

  // The activities in the slag without its salts.
  const double oxideFraction =
      amount[former] + sumOf(constituents, [](int c) { return anionOf(c) == oxygen ? XFRAC[c] : 0; });
  if (oxideFraction == 0) return;
  PerConstituent<double> logActivity{};
  for (const int k : constituents) logActivity[k] = SAFELOG(XFRAC[k] / oxideFraction, 0) + excess[k];

  const PerFamily weight = familyWeights(constituents, families);
  const double soleOxide = meanSoleOxideActivity(phase, amount, weight);
  const PerAnion energy = anionEnergies(phase, weight);
  const PerAnion mixing = anionMixing(phase, amount);
  for (const int c : constituents) {
    const int k = oxideOf(c);
    MURT[c] = logActivity[k] + QSFACTOR[c] * mixing[anionOf(c)];
    if (anionOf(c) <= oxygen) continue;
    MURT[c] += QSFACTOR[k] * (energy[anionOf(c)] - soleOxide) + reciprocalEnergy(constituents, c, weight);
  }
}

}  // namespace phasica
