// The records of the phases and of their constituents, and the model sections behind each mixture.
#pragma once

#include "data/data_file.h"
#include "data/heat_capacity.h"

namespace phasica {

/// Reads every phase group, from the first phase on, into the records that the file's header has laid
/// out: PHRANGE from the constituent counts, NSOL, NEL, IA, IB and the model of the compounds. The
/// heat-capacity forms of the constituents go into `given`. False at the first record that fails to
/// read, and where a value lies beyond a capacity or a range of indices, or contradicts the model.
[[nodiscard]] bool RDPHASES(DataFile& file, PerConstituent<HeatCapacityForm>& given);

}  // namespace phasica
