// The standard states, site fractions and entropy of the quadruplet model.
// Pelton, Chartrand and Eriksson, Metall. Mater. Trans. A 32 (2001) 1409.
//
// A species i with the coordination number Z_i (QUADZ) belongs to Z_i quadruplets, so each holds 1/Z_i of it.
#include "models/solutions/quadruplets.h"

#include <cmath>

#include "base/numeric.h"
#include "models/temperature_terms.h"
#include "records/conditions.h"
#include "records/model_state.h"

namespace phasica {
namespace {

/// Three coefficients of 1, T and T ln T, each times a power of P, and three of a power of T. The exponent
/// 99 stands for the logarithm.
double secondSet(const ExcessSlot& term) {
  constexpr double logarithm = 99;
  double sum = 0;
  for (const int c : upTo(maxCoefficients)) {
    if (term.XSCOEF2[c] == 0) continue;
    const bool ofPressure = c <= 3;
    const double exponent = term.subg.XSQCOEF[c];
    const double factor = exponent == logarithm ? (ofPressure ? TPTERMS.lnP : TPTERMS.lnT)
                                                : std::pow(ofPressure ? CECTRL.P : CECTRL.T, exponent);
    sum += term.XSCOEF2[c] * factor * (ofPressure ? TPTERMS.value[c] : TPTERMS.inverseRT);
  }
  return sum;
}

/// By generated quadruplet, the sum of its terms that do not depend on the composition. A mixed quadruplet
/// with such a term in the random form, B, switches those of all reciprocal quadruplets off.
PerConstituent<double> constantTerms(int phase) {
  PerConstituent<double> energy{};
  bool reciprocalTermsCount = true;
  for (const int m : firstSlots(XSTERMS[phase])) {
    const ExcessSlot& term = XSTERMS[phase][m];
    const int j = term.subg.quadruplet;
    const bool varies = anyOf(Range{5, 8}, [&](int k) { return term.XSIDX[k] > 0; }) ||
                        anyOf(term.subg.third, [](int species) { return species > 0; });
    if (varies || !PHRANGE[phase].generated().contains(j)) continue;
    if (term.subg.XSQLET == 'B' && j <= NQUADX[phase]) {
      reciprocalTermsCount = false;
    } else {
      energy[j] += XSVAL[phase][m];
    }
  }
  if (!reciprocalTermsCount) ARRSET(reciprocalQuadruplets(phase), energy, 0.0);
  return energy;
}

/// The first position of the sublattice on which a mixed quadruplet holds two different species.
int mixingPosition(int mixed) { return QUADNUM[mixed][1] == QUADNUM[mixed][2] ? 3 : 1; }

/// The coordination number, in quadruplet j, of the species that another has at position 1 or 3.
double coordinationIn(int j, int other, int position) {
  return QUADZ[j][QUADNUM[other][position] == QUADNUM[j][position] ? position : position + 1];
}

/// How much of that species quadruplet j holds at one position, relative to the other quadruplet.
double relativeContent(int j, int other, int position) {
  return QUADZ[other][position] / coordinationIn(j, other, position);
}

double mixedEnergy(int j, double formation) {
  const auto part = [j](int salt) { return GRT[salt] * relativeContent(j, salt, mixingPosition(j)); };
  return (part(QUADPR[j][1]) + part(QUADPR[j][3]) + formation) / 2;
}

/// The four salts, weighted by the equivalents of their anions, and a quarter of the formation energy of
/// each of the four mixed quadruplets.
double reciprocalEnergy(int phase, int j, const PerConstituent<double>& formation) {
  double salts = 0;
  double weights = 0;
  double mixed = 0;
  for (const int k : quadrupletPositions) {
    const int salt = QUADPR[j][k];
    const double weight = VALENCE[phase][2][QUADSP[salt][3]] / coordinationIn(j, salt, 3);
    salts += weight * GRT[salt] * relativeContent(j, salt, 1);
    weights += weight;
    const int side = QUADPR[j][4 + k];
    mixed += formation[side] * relativeContent(j, side, 4 - mixingPosition(side));
  }
  return (weights != 0 ? salts / weights : 0) + mixed / 4 + formation[j];
}

}  // namespace

void setQuadrupletEnergies(int phase) {
  for (const int m : firstSlots(XSTERMS[phase])) XSVAL[phase][m] += secondSet(XSTERMS[phase][m]);
  const PerConstituent<double> formation = constantTerms(phase);
  for (const int j : PHRANGE[phase].unmarked()) GRT[j] /= SPWEIGHT[j];
  for (const int j : mixedQuadruplets(phase)) GRT[j] = mixedEnergy(j, formation[j]);
  for (const int j : reciprocalQuadruplets(phase)) GRT[j] = reciprocalEnergy(phase, j, formation);
}

void setQuadrupletSites(int phase) {
  for (const int j : PHRANGE[phase].all()) {
    if (!SPFLAG[j]) continue;
    for (const int k : quadrupletPositions) {
      SITEEQF[phase][sublatticeOfPosition(k)][QUADSP[j][k]] += XFRAC[j] / 2;
      SITEFR[phase][sublatticeOfPosition(k)][QUADSP[j][k]] += XFRAC[j] / QUADZ[j][k];
    }
  }
  for (const int s : sublattices(phase)) normalise(speciesOn(phase, s), SITEFR[phase][s]);
}

PerConstituent<double> PAIRFR(int phase) {
  PerConstituent<double> X{};
  for (const int j : PHRANGE[phase].all()) {
    if (!SPFLAG[j] || XFRAC[j] <= 0) continue;
    for (const int k : quadrupletPositions) X[QUADPR[j][k]] += XFRAC[j] / 4;
  }
  return X;
}

// With y the site fractions, Y the equivalent ones, X the pair fractions, zeta = HDRREAL, and C = 1, 2 or 4
// the ways to lay the quadruplet:
//   mu = sum ln(y_i) / Z_i  +  sum ln(X_ik / Y_i Y_k) / zeta  +  ln(x prod Y_i / (C prod X_ik))
void addQuadrupletMixing(int phase) {
  PerSpecies<double> logSite;
  PerSpecies<double> logEquivalent;
  for (const int s : sublattices(phase)) {
    for (const int i : speciesOn(phase, s)) {
      logSite[s][i] = SAFELOG(SITEFR[phase][s][i], 0);
      logEquivalent[s][i] = SAFELOG(SITEEQF[phase][s][i], 0);
    }
  }
  PerConstituent<double> logPair = PAIRFR(phase);
  for (const int salt : PHRANGE[phase].unmarked()) logPair[salt] = SAFELOG(logPair[salt], 0);

  for (const int j : PHRANGE[phase].all()) {
    if (!SPFLAG[j] || XFRAC[j] <= 0) continue;
    const auto& species = QUADSP[j];
    double sites = 0;
    double equivalents = 0;
    double pairs = 0;
    for (const int k : quadrupletPositions) {
      sites += logSite[sublatticeOfPosition(k)][species[k]] / QUADZ[j][k];
      equivalents += logEquivalent[sublatticeOfPosition(k)][species[k]];
      pairs += logPair[QUADPR[j][k]];
    }
    const double ways = (species[1] == species[2] ? 1 : 2) * (species[3] == species[4] ? 1 : 2);
    MURT[j] +=
        sites + (pairs - 2 * equivalents) / HDRREAL[phase] + std::log(XFRAC[j] / ways) + equivalents - pairs;
  }
}

double saltsInQuadruplet(int j) {
  const int phase = SPPHASE[j];
  if (!mixedQuadruplets(phase).contains(j)) {
    return sumOf(quadrupletPositions, [j](int k) { return 1 / SPWEIGHT[QUADPR[j][k]]; }) / 4;
  }
  const auto part = [j](int salt) { return relativeContent(j, salt, mixingPosition(j)) / SPWEIGHT[salt]; };
  return (part(QUADPR[j][1]) + part(QUADPR[j][3])) / 2;
}

}  // namespace phasica
