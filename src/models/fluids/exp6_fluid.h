// The fluid species at 5000 bar and above: a reduced equation of state of a fluid of exp-6 molecules,
// solved for the volume and integrated for the rise of G/RT from 5000 bar to P.
#pragma once

#include <optional>

#include "models/fluids/fluid_species.h"

namespace phasica {

/// What FLUIDEOS gives of the exp-6 fluid at a volume.
enum class Exp6Function {
  pressure = 1,   ///< Pi(V) = P/(10 RT), 1/cm3, at the volume that the species has at P
  helmholtz = 2,  ///< Psi(V), whose differences give the rise of G/RT between two volumes
};

/// The reduced exp-6 equation of state of species s at V (cm3/mol) and the T of CECTRL.
double FLUIDEOS(Exp6Function function, FluidSpecies s, double V);

/// The volume (cm3/mol) from which FLUIDVOL solves that of species s at a reference pressure Pref (bar).
double exp6StartVolume(FluidSpecies s, double Pref);

/// The volume (cm3/mol) of species s at P (bar) and the T of CECTRL, solved from the volume V0. Nothing
/// where the solution ends on no root: where Pi(V) has a minimum above P/(10 RT), as that of H2 has from
/// about 2550 K on (at 3000 K below some 6900 bar), the iteration comes to rest at the minimum.
std::optional<double> FLUIDVOL(FluidSpecies s, double P, double V0);

/// The rise of G/RT of species s from 5000 bar to the P of CECTRL at its T (0 at 5000 bar); nothing when
/// the fluid has no volume at 5000 bar or at P.
std::optional<double> FLUIDHP(FluidSpecies s);

}  // namespace phasica
