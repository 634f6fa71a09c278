// The composition of a quadruplet phase in terms of its pure salts.
#pragma once

#include "models/solutions/partials.h"

namespace phasica {

struct EquivalentFractions {
  Fractions W;  ///< of the unmarked constituents, the pairs; their sum is 1 unless the phase is empty
  double RHO;   ///< the moles of those pairs, as formula units, that the given values amount to
};

/// For a SUBG phase whose SITEFR is up to date. `values` are amounts or fractions of its quadruplets.
[[nodiscard]] EquivalentFractions EQVFRAC(int phase, const PerName<double>& values);

}  // namespace phasica
