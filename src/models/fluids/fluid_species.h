// The thirteen species of the fluid model and their constants.
#pragma once

#include <string_view>

#include "base/array.h"

namespace phasica {

enum class Fluid { H2O = 1, CO2, CH4, CO, O2, H2, S2, SO2, COS, H2S, N2, NH3, Ar };
inline constexpr int fluidCount = 13;

struct CriticalPoint {
  double T;  ///< K
  double P;  ///< bar
};

/// The exp-6 pair potential, which describes a species at high pressure.
struct Exp6Potential {
  double sigma;             ///< diameter, Angstrom
  double epsilon;           ///< well depth over Boltzmann's constant, K
  double alpha;             ///< steepness of the repulsion
  double denseStartVolume;  ///< cm3/mol: where the search for the volume starts from 50 kbar on
  double startVolume;       ///< the same below
};

/// What the mixing model knows of a molecule.
struct Molecule {
  double dipole;          ///< debye
  double polarisability;  ///< cubic Angstrom
  double epsilon;         ///< depth of the pair interaction, K
  double sigma;           ///< its diameter, Angstrom
  double kappa;           ///< size of its hard core, relative to the rest of the diameter
};

struct FluidSpecies {
  std::string_view name;   ///< a constituent is this species only under exactly this name
  CriticalPoint critical;  ///< 0 where no equation asks for it
  Exp6Potential exp6;
  Molecule molecule;
};

// clang-format off
inline constexpr Array<FluidSpecies, fluidCount> fluidSpecies{{
    //       critical point      exp-6 potential and start volumes    molecule
    {"H2O", {647.073,  220.64}, {2.844, 446.7, 12.75,  6.65,  12.4}, {1.85, 1.59, 3800.0,  2.65,   0.0}},
    {"CO2", { 304.15, 73.8659}, {3.696, 198.6,  13.9, 10.94,  20.8}, { 0.0, 2.65, 4241.6,  3.76, 0.615}},
    {"CH4", { 191.05, 46.4069}, {3.717, 140.9, 14.05, 10.46, 20.17}, { 0.0,  2.6, 2271.3, 3.565, 0.283}},
    {"CO",  { 133.15, 34.9571}, {3.653,  90.8, 14.48,  9.46, 18.39}, { 0.0, 1.95, 1002.0,  3.76,   0.0}},
    {"O2",  { 154.75, 50.7638}, {3.369,  99.5, 14.45,  7.97,  15.5}, { 0.0,  1.6, 1943.0, 3.109, 0.308}},
    {"H2",  {  33.25, 12.9696}, {2.978,  25.1, 13.34,  3.92,   8.8}, { 0.0, 0.79,  367.0,  2.96,   0.0}},
    {"S2",  { 208.15,  72.954}, {3.363, 109.0, 12.69,  7.19,  14.4}, { 0.0,  2.0, 2000.0,   3.0,   0.3}},
    {"SO2", { 430.95, 78.7295}, {3.713, 263.5, 13.24, 10.92,  20.8}, {1.61, 3.72, 2000.0,   3.0,   0.3}},
    {"COS", { 377.95, 65.8612}, {4.155, 248.9,  13.4, 14.22,  27.2}, { 0.0,  2.0, 2000.0,   3.0,   0.3}},
    {"H2S", { 373.55, 90.0779}, { 3.69, 272.5, 13.47,  11.0,  20.8}, { 0.0,  2.0, 2000.0,   3.0,   0.3}},
    {"N2",  {      0,       0}, {3.685, 107.2, 13.26,   9.0,  18.0}, { 0.0,  2.0, 1392.0, 3.526,  0.25}},
    {"NH3", {      0,       0}, {3.234, 293.6, 13.45,  8.16,  15.3}, { 0.0,  2.0, 2000.0,   3.0,   0.3}},
    {"Ar",  {      0,       0}, {3.431, 122.0,  13.0,  7.77,  15.4}, { 0.0,  2.0, 1465.2, 3.317, 0.121}},
}};
// clang-format on

constexpr const FluidSpecies& speciesOf(Fluid fluid) { return fluidSpecies[static_cast<int>(fluid)]; }

}  // namespace phasica
