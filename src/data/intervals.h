// The temperature intervals of a constituent's Gibbs energy, as the data-file gives them.
#pragma once

#include "data/data_file.h"
#include "data/heat_capacity.h"

namespace phasica {

/// Reads the interval records of a constituent whose SPECDAT already holds its type code and its run of
/// intervals, which INTERVALS holds zeroed. Data in the Gibbs-energy form are stored as given. Those in
/// the heat-capacity form go into `given`, the exponents of their extra terms into INTERVALS, for
/// completeGibbsEnergies() to convert once every interval is known; a term of Cp in T^0 is added to a.
/// False when a record fails to read or gives more than six extra terms, or fewer than none.
[[nodiscard]] bool RDGEQ(DataFile& file, int constituent, HeatCapacityForm& given);

}  // namespace phasica
