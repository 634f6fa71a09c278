// The named species of the high-pressure fluid and the work record that its standard states and its
// mixing share. A gas phase of the model IDBS holds up to thirteen species, each found by its name; the
// pure fluids' fugacities and volumes at T and P come from fluid_standard_states.cpp and the exp-6 fluid
// (exp6_fluid.cpp), their pair parameters and the potentials of the mixture from fluid_mixing.cpp.
#pragma once

#include <string_view>

#include "base/array.h"
#include "records/constants.h"

namespace phasica {

/// The species in their fixed order, numbered from 1 as the tables of the model are.
enum class FluidSpecies { H2O = 1, CO2, CH4, CO, O2, H2, S2, SO2, COS, H2S, N2, NH3, Ar };

inline constexpr int fluidSpeciesCount = 13;

template <class T>
using PerFluidSpecies = Array<T, fluidSpeciesCount>;

constexpr int indexOf(FluidSpecies s) { return static_cast<int>(s); }

/// The names that a constituent must have exactly (case and all) to be one of the species.
inline constexpr std::string_view fluidSpeciesNames[] = {"H2O", "CO2", "CH4", "CO", "O2",  "H2", "S2",
                                                         "SO2", "COS", "H2S", "N2", "NH3", "Ar"};

/// The fluid's work record, rebuilt by every evaluation of its standard states (FLUIDSTD). The values of
/// a species that is absent are left from an earlier evaluation and are not read.
inline PerFluidSpecies<int> FLMAP{};  ///< the constituent of the fluid that is species s, 0 when absent
/// ln f of the pure fluid, f in bar; for water G/RT of pure water less the data-file's G/RT of the
/// constituent (its ideal gas at 1 bar), which comes to the same.
inline PerFluidSpecies<double> FLLNF{};
inline PerFluidSpecies<double> FLVRT{};  ///< V/RT of the pure fluid, dm3/J (0.01/P for an ideal gas)
/// The pair parameters W_ij of the mixing, symmetric; the diagonal is not used.
inline Matrix<double, fluidSpeciesCount, fluidSpeciesCount> FLPAIR{};

}  // namespace phasica
