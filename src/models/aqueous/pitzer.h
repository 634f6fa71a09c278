// Pitzer's equations for the activities of an electrolyte solution, with the unsymmetrical mixing of
// ions of like sign through Harvie's approximation of the integral J(x).
#pragma once

#include "models/aqueous/aqueous_solution.h"
#include "records/model_code.h"

namespace phasica {

/// The integral of the unsymmetrical mixing, J(x) = (1/x) integral_0^inf (1 + q + q^2/2 - e^q) y^2 dy
/// with q = -(x/y) e^-y (Pitzer, J. Solution Chem. 4 (1975) 249), and x J'(x).
struct MixingIntegral {
  double J;
  double xJprime;
};

/// J(x) and x J'(x) for x > 0 from Harvie's Chebyshev approximation.
MixingIntegral harvieJ(double x);

/// Pitzer's equations of the phase: the Debye-Hueckel term with b = 1.2, the unsymmetrical mixing of
/// ions of like sign (not for PIWZ, and only with more than two constituents), and for the codes that
/// begin PI the phase's virial terms. Adds the virial and mixing parts of ln gamma to MURT.
ActivityTerms pitzerTerms(const AqueousSolution& s, ModelCode code);

}  // namespace phasica
