// The electrostatic properties of water as a solvent.
#pragma once

#include "models/fluids/state_point.h"

namespace phasica {

/// The dielectric constant at T in K and a density in g/cm3.
[[nodiscard]] double dielectricConstant(double T, double density);

/// The g-function, in Angstrom: how the effective radius of an ion changes as water expands, per unit of
/// charge. It is 0 from 1 g/cm3 on.
[[nodiscard]] double gFunction(double T, double density);

/// What has to be added to it from 155 to 355 degrees Celsius below 1000 bar; 0 elsewhere.
[[nodiscard]] double gFunctionCorrection(const StatePoint& state);

/// The Debye-Hueckel slope A-phi of liquid water at P in bar and T in K, in (kg/mol)^1/2: that of the
/// osmotic coefficient, a third of that of ln gamma.
[[nodiscard]] double WATERDH(double P, double T);

}  // namespace phasica
