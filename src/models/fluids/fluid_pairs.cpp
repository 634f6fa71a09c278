// W compares an unlike pair of molecules with the mean of the two like pairs. The energy of a pair is a
// Kihara potential, which is that of Lennard-Jones around a hard core, plus a dipole-dipole term.
#include "models/fluids/fluid_pairs.h"

#include <cmath>

#include "base/numeric.h"

namespace phasica {
namespace {

/// The energy of a pair over the depth of its well.
double reducedPairEnergy(double sigma, double distance, double core, double dipoles) {
  const double u = distance != core ? square(cube((sigma - core) / (distance - core))) : 0;
  const double polar = distance != 0 ? cube(sigma / distance) * dipoles : 0;
  return -4 * u * (1 - u) - polar;
}

}  // namespace

SpacedMolecule spacedMolecule(Fluid fluid, double V) {
  const Molecule& molecule = speciesOf(fluid).molecule;
  const double distance = 2e8 * std::cbrt(21000 * V / 5.30024e25);
  const double core = molecule.kappa * molecule.sigma / (molecule.kappa + 1);
  return {fluid, distance, core,
          molecule.epsilon * reducedPairEnergy(molecule.sigma, distance, core, square(molecule.dipole))};
}

double pairParameter(const SpacedMolecule& one, const SpacedMolecule& other, double T) {
  // The dipole of the earlier species, above all that of water, polarises the later one.
  const bool inOrder = one.fluid < other.fluid;
  const Molecule& i = speciesOf(inOrder ? one.fluid : other.fluid).molecule;
  const Molecule& j = speciesOf(inOrder ? other.fluid : one.fluid).molecule;
  const double induction =
      std::sqrt(i.epsilon / j.epsilon) * j.polarisability * i.dipole / (4 * cube(j.sigma));
  const double sigma = (i.sigma + j.sigma) / std::cbrt(std::sqrt(1 + induction));
  const double unlike =
      std::sqrt(i.epsilon * j.epsilon) *
      reducedPairEnergy(sigma, one.distance + other.distance, one.core + other.core, i.dipole * j.dipole);
  return (unlike - (one.energy + other.energy) / 2) / T;
}

}  // namespace phasica
