// Site fractions of the phases with sublattices.
#pragma once

namespace phasica {

/// Sets SITEFR, and SITEEQF where the model has it, from XFRAC. Where a model mixes its species at
/// random, XFRAC is then replaced by the fractions that follow from them.
void SITEFRAC(int phase);

/// The single steps of SITEFRAC.
namespace SITEFRY {

/// Sets SITEFR and SITEEQF to 0.
void clear(int phase);

/// SITEFR of a species is the sum of XFRAC over the constituents that hold it.
void sum(int phase);

/// Completes SITEFR by the rule of the phase's model, and derives SITEEQF and XFRAC from it.
void normalise(int phase);

}  // namespace SITEFRY

}  // namespace phasica
