// Brosh's equation of state for a condensed constituent (type codes 73 to 120): a pressure integral
// in four generalised Murnaghan terms, with a quasi-harmonic thermal part of one of two forms. Brosh,
// Makov and Shneck, Calphad 31 (2007) 173.
#pragma once

namespace phasica {

/// The part of G/RT at T and P of CECTRL that the equation of state adds to constituent J, whose
/// G/RT without it is `gibbsEnergy` (the interval polynomial and the magnetic term). Reads VOL0,
/// VOLX and EOSDAT; V0 must not be 0.
double broshGibbsEnergy(int J, double gibbsEnergy);

}  // namespace phasica
