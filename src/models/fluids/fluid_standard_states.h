// The pure-fluid states of the named species of an IDBS fluid at T and P: ln f and V/RT of each, from
// which the fluid's mixing makes the potentials. The constituents' G/RT stay those of the data-file (the
// ideal gas at 1 bar); the fluid's fugacity takes the place of ln P.
#pragma once

#include "models/fluids/fluid_species.h"

namespace phasica {

/// Finds the named species among the first group of the fluid phase and sets FLMAP, FLLNF and FLVRT at
/// the T and P of CECTRL (branches by TPREF), V/RT in PVWORK of the phase's constituents (0 for those
/// that are not species), and the pair parameters of the mixing. Reads the data-file's GRT of water,
/// which must already be set. At P <= 0 no constituent is a species. False when the equation of water
/// finds no density for the water present, or the equation of another species no volume (the exp-6
/// fluid has none for H2 from about 2550 K on at 5000 bar and above); the fluid's values must then not be
/// used.
[[nodiscard]] bool FLUIDSTD(int phase);

/// The part of FLUIDSTD that fills FLLNF and FLVRT of the species present, FLMAP being set.
[[nodiscard]] bool FLUIDLP();

/// The saturation pressure of water, MPa, at the reduced temperature theta = T/647.073; 22.064 from the
/// critical point on.
double H2OPSAT(double theta);

}  // namespace phasica
