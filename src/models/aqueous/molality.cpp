// From the mole fractions of an aqueous phase to molalities and ionic strength.
#include "models/aqueous/molality.h"

#include "base/numeric.h"
#include "records/model_state.h"

namespace phasica {
namespace {

/// Molality / mole fraction; 1 for a phase that has next to no solvent.
double molalityFactor(int phase) {
  const double leastSolvent = PHEXCESS[phase] == ExcessModel::helgeson ? 0 : 1e-10;
  const double x = XFRAC[solventOf(phase)];
  return x > leastSolvent ? AQPHASE[phase].solventFactor / x : 1;
}

}  // namespace

Molalities molalitiesOf(int phase) {
  const double factor = molalityFactor(phase);
  Molalities m{};
  for (const int j : solutesOf(phase)) m[j] = factor * XFRAC[j];
  return m;
}

Molalities convertToMolalities(int phase) {
  const Molalities m = molalitiesOf(phase);
  AqueousState& state = AQPHASE[phase];
  state.molalityFactor = molalityFactor(phase);
  state.totalMolality = ARRSUM(solutesOf(phase), m);
  state.ionicStrength = 0.5 * sumOf(solutesOf(phase), [&](int j) { return m[j] * square(CHARGE[j]); });
  return m;
}

void setSolventPotential(int phase) {
  const int solvent = solventOf(phase);
  if (XFRAC[solvent] <= 0) return;
  const AqueousState& state = AQPHASE[phase];
  MURT[solvent] =
      -state.osmoticCoefficient * state.totalMolality / state.solventFactor - std::log(XFRAC[solvent]);
}

}  // namespace phasica
