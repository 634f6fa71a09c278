// The magnetic contribution to the Gibbs energy, G/RT = ln(beta + 1) f(tau) with tau = T/Tc
// (Inden; Hillert and Jarl, Calphad 2 (1978) 227), of a constituent on its own.
#pragma once

#include "records/properties.h"

namespace phasica {

/// The magnetic part of constituent J of the phase: G/RT, H/RT, S/RT (S/R over T) and Cp/RT (Cp/R over
/// T) at T of CECTRL, V = 0; also left in MAGPROP. Tc and beta are J's own; a negative one stands for
/// its magnitude times the antiferromagnetic factor. The reference temperature of TPREF, not T, picks
/// the branch of f: below Tc when Tc >= TPREF.T. The antiferromagnetic factor and the polynomial are
/// J's own, or those of the first constituent for an unmarked constituent of a mixture phase.
Properties MAGNET(int phase, int J);

}  // namespace phasica
