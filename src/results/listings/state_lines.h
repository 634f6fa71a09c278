// The lines of temperature, pressure and volume. An asterisk marks the one that a search has found.
#pragma once

#include <string>

#include "results/listings/printer.h"

namespace phasica {

void LISTT(Printer print);  ///< prints the temperature
void LISTP(Printer print);  ///< prints the pressure
void LISTV(Printer print);  ///< prints the volume

/// The volume condition, or else the volume of the result; dm3.
double listedVolume();

/// A temperature in K as the caller reads it: " 1000.00 K".
std::string temperatureWithUnit(double T);

}  // namespace phasica
