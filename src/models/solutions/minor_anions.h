// The quasichemical slag that also dissolves sulphides, halides and the like: QSOL.
#pragma once

#include "models/evaluation.h"

namespace phasica {

/// QPAIRMOD for a QSOL phase.
void potentialsWithMinorAnions(int phase, Evaluation mode);

}  // namespace phasica
