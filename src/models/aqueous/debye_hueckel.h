// What the activity models of aqueous phases have in common.
#pragma once

#include <cmath>

#include "base/numeric.h"

namespace phasica {

/// The non-ideal part of a solution that is not specific to one solute.
struct IonicTerms {
  double f;  ///< ln gamma of an ion of unit charge; z^2 times it goes to every solute
  double S;  ///< (osmotic coefficient - 1) times the total molality
};

/// (1 + x - 1/(1 + x) - 2 ln(1 + x))/x^3: by the Gibbs-Duhem equation, the solvent's counterpart of the
/// solutes' factor 1/(1 + x).
inline double osmoticSigma(double x) {
  // The closed form cancels to nothing in dilute solutions.
  if (x < 0.01) return polynomial(-x, {1.0 / 3, 2.0 / 4, 3.0 / 5, 4.0 / 6, 5.0 / 7, 6.0 / 8});
  return (x + x / (1 + x) - 2 * std::log1p(x)) / cube(x);
}

}  // namespace phasica
