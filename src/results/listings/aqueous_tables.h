// The tables that the equilibrium listing adds for an aqueous phase of the model HELZ.
#pragma once

#include "results/listings/printer.h"

namespace phasica {

/// Prints the total concentrations of the cations, the activities of the basis species relative to that of
/// H+, and, if the data-file asks for them, the equilibrium constants of water and the complexes.
void AQREPORT(Printer print, int phase);

}  // namespace phasica
