// The tables of the equilibrium listing that show each phase with its constituents.
#pragma once

#include "results/listings/printer.h"

namespace phasica {

/// The gas, then the other mixtures and the compounds, each by descending amount and activity.
void printPhaseTables(Printer print);

/// Explains the marks that stand behind names in those tables.
void printFootnotes(Printer print);

}  // namespace phasica
