// The interaction of two species of the fluid model, from their molecular constants and molar volumes.
#pragma once

#include "models/fluids/fluid_species.h"

namespace phasica {

/// The molecules of a pure fluid, as far apart as its molar volume puts them.
struct SpacedMolecule {
  Fluid fluid;
  double distance;  ///< Angstrom
  double core;      ///< size of the hard core, Angstrom
  double energy;    ///< of a pair of like molecules, K
};

/// V is the molar volume in dm3/mol.
[[nodiscard]] SpacedMolecule spacedMolecule(Fluid fluid, double V);

/// The dimensionless parameter W of a pair of species.
[[nodiscard]] double pairParameter(const SpacedMolecule& one, const SpacedMolecule& other, double T);

}  // namespace phasica
