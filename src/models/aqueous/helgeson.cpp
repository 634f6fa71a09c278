// For a solute j, with the mean ionic diameter a and the total molality M:
//   log10 gamma = -A z^2 sqrt(I)/(1 + a B sqrt(I)) - log10(1 + 0.0180154 M) + L(j).
// L holds what is linear in the molalities: the solvation of the ion and the pair terms of the data.
#include "models/aqueous/helgeson.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "models/aqueous/debye_hueckel.h"
#include "models/aqueous/hkf.h"
#include "models/aqueous/molality.h"
#include "models/aqueous/solvent.h"
#include "models/fluids/water.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

/// What HKFHELZ leaves for HELZACT: all that depends on T and P alone.
struct Electrostatics {
  double A;                     ///< Debye-Hueckel slope of log10 gamma, (kg/mol)^1/2
  double aB;                    ///< mean ionic diameter times the Debye-Hueckel B, (kg/mol)^1/2
  PerConstituent<double> born;  ///< absolute Born coefficient of a solute, cal/mol
};
PerMixture<Electrostatics> electrostatics;

void prepareElectrostatics(int phase, double density, double epsilonT, double g) {
  constexpr double joulesPerCalorie = 4.184;
  constexpr double centimetresPerAngstrom = 1e-8;
  Electrostatics& prepared = electrostatics[phase];
  double radii = 0;
  for (const int j : solutesOf(phase)) {
    const double radius = effectiveRadius(j, g);
    radii += radius;
    prepared.born[j] =
        (CHARGE[j] == 0 ? HKFDAT[j].omega : bornConstant * square(CHARGE[j]) / radius) / joulesPerCalorie;
  }
  const double diameter = 2 * centimetresPerAngstrom * radii / std::max(NCONST(phase) - 1, 1);
  const double screening = std::sqrt(std::abs(density / epsilonT));
  prepared.A = 1824829.238 * screening / epsilonT;
  prepared.aB = diameter * 5029158649 * screening;
}

/// The molalities of the basis species, free and bound in complexes.
Molalities analyticalTotals(int phase, const Molalities& m) {
  Molalities total = m;
  for (const auto& complex : AQSPEC[phase].HZCPX) {
    for (const auto& part : complex.parts) {
      if (part.basis > 0) total[part.basis] += part.HZCOEF * m[complex.constituent];
    }
    total[complex.constituent] = 0;
  }
  return total;
}

/// The solvation term of a solute per unit of its Born coefficient. It follows the mean Born coefficient
/// of the dissolved salts, which are found by pairing off the cations with the anions, in the order of the
/// data.
double solvationFactor(int phase, const Molalities& m) {
  const AqueousSpeciation& species = AQSPEC[phase];
  const std::span cations{species.HZLIST2.begin(), species.HZLIST2.begin() + species.HZN2A};
  const std::span anions{species.HZLIST2.begin() + species.HZN2A, species.HZLIST2.end()};
  if (cations.size() <= 1 || anions.empty()) return 0;

  const auto& born = electrostatics[phase].born;
  Molalities left = analyticalTotals(phase, m);
  double saltCharge = 0, saltBorn = 0;
  for (const int p : cations) {
    if (p == species.HZPAIR2[1] || p == HPLUS[phase]) continue;  // the hydrogen ion forms no salt
    for (const int q : anions) {
      if (CHARGE[p] * CHARGE[q] == 0) continue;
      const double cationsPerAnion = std::abs(CHARGE[q] / CHARGE[p]);
      const double cation = std::min(left[q] * cationsPerAnion, left[p]);
      const double anion = std::min(left[p] / cationsPerAnion, left[q]);
      left[p] -= cation;
      left[q] -= anion;
      saltCharge += cation * square(CHARGE[p]) + anion * square(CHARGE[q]);
      saltBorn += cation * born[p] + anion * born[q];
    }
  }
  return saltCharge > 0 ? 2e-11 * AQPHASE[phase].ionicStrength * saltBorn / saltCharge : 0;
}

PerConstituent<double> linearTerms(int phase, const Molalities& m) {
  PerConstituent<double> L{};
  const double solvation = solvationFactor(phase, m);
  for (const int j : solutesOf(phase)) L[j] = solvation * electrostatics[phase].born[j];
  for (const int t : firstSlots(XSTERMS[phase])) {
    const int i = XSTERMS[phase][t].XSIDX[1];  // here the members are constituents of the whole system
    const int j = XSTERMS[phase][t].XSIDX[2];
    L[i] += m[j] * XSVAL[phase][t];
    L[j] += m[i] * XSVAL[phase][t];
  }
  return L;
}

}  // namespace

void HKFHELZ(int phase, Range range) {
  const StatePoint state = presentStatePoint();
  const WaterState water = H2OPROPS(state, WaterBranch::liquid);
  const double epsilon = dielectricConstant(state.T, water.density);
  const double g = gFunction(state.T, water.density) + gFunctionCorrection(state);
  prepareElectrostatics(phase, water.density, epsilon * state.T, g);

  const HkfSolvation solvation{state, epsilon, g};
  for (const int j : range) {
    const Coefficients& line = INTERVALS[SPECDAT[j].intervals.last].GCOEF;
    GRT[j] = j == solventOf(phase) ? water.GRT
                                   : (line[1] + line[2] * state.T + solvation.gibbsEnergy(j)) / state.RT();
  }
}

void HELZACT(int phase) {
  AqueousState& state = AQPHASE[phase];
  if (XFRAC[solventOf(phase)] <= 0) {
    state = {1, state.solventFactor, 0, 0, 0};
    return;
  }
  const Molalities m = convertToMolalities(phase);
  const PerConstituent<double> L = linearTerms(phase, m);
  const double I = state.ionicStrength;
  const double M = state.totalMolality;
  const double limiting = electrostatics[phase].A * std::sqrt(I);
  const double X = electrostatics[phase].aB * std::sqrt(I);
  const double solutePerWater = 0.001 * waterMolarMass * M;
  const double dilution = std::log1p(solutePerWater);

  const double toMolality = std::log(state.molalityFactor) - dilution;
  for (const int j : solutesOf(phase)) {
    if (m[j] > 0) MURT[j] = ln10 * (L[j] - limiting * square(CHARGE[j]) / (1 + X)) + toMolality;
  }

  state.osmoticCoefficient = 0;  // the model defines it only in the presence of ions
  if (I > 0) {
    const double excess = ARRDOT(solutesOf(phase), m, L) / 2 - 2 * I * limiting * osmoticSigma(X);
    state.osmoticCoefficient = dilution / solutePerWater + ln10 * excess / M;
  }
  setSolventPotential(phase);
}

}  // namespace phasica
