// The appendix of the equilibrium listing.
#pragma once

#include "results/listings/printer.h"

namespace phasica {

/// Prints the details of the stable mixtures, their compositions in the system components, densities and
/// the properties of the phases, the notes on removed phases and the footnotes.
void RESAPPX(Printer print);

}  // namespace phasica
