// The part of the equilibrium listing that depends on the model of a mixture.
#pragma once

#include <string_view>

#include "results/listings/printer.h"

namespace phasica {

/// Prints what the model has of these: site fractions, magnetic or aqueous properties, pair fractions.
void printModelDetails(Printer print, int phase);

/// " Mole fraction of pairs in SLAG:"
void printFractionHeading(Printer print, std::string_view kind, std::string_view of, int phase);

/// Neither 0 nor, but for rounding, 1. A table of only those two is left out.
inline bool isProperFraction(double x) { return x != 0 && x <= 0.9999999999; }

}  // namespace phasica
