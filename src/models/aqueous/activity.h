// Activities in an aqueous phase: the ideal, Debye-Hueckel, Davies and Pitzer models.
#pragma once

#include "records/model_code.h"

namespace phasica {

/// Whether the phase's model needs DHSLOPE.
constexpr bool usesDebyeHueckelSlope(ModelCode code) {
  return code.aqueous() && !code.is("IDWZ") && !code.is("HTSZ") && !code.is("HELZ");
}

/// Adds to MURT, which the caller has cleared, what turns ln x into ln a: for a solute ln(gamma m/x), for
/// the solvent ln(a/x). Fills AQPHASE. For every aqueous code but HELZ and those of a user's model.
void AQACTIV(int phase);

}  // namespace phasica
