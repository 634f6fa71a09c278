// Pitzer's equations for concentrated electrolytes. Pitzer (ed.), Activity Coefficients in Electrolyte
// Solutions, 2nd ed. (1991), chapter 3.
#pragma once

#include "models/aqueous/debye_hueckel.h"
#include "models/aqueous/molality.h"

namespace phasica {

struct MixingIntegral {
  double J;
  double xJprime;  ///< x dJ/dx
};

/// The integral J(x), x > 0, of the electrostatic mixing of ions of like sign and unlike charge.
[[nodiscard]] MixingIntegral mixingIntegral(double x);

/// Adds the terms of single solutes to MURT and returns the rest, at an ionic strength I > 0.
[[nodiscard]] IonicTerms pitzer(int phase, const Molalities& m, double I);

}  // namespace phasica
