// The driver behind the calculation routines of the interface.
#pragma once

#include <cstdint>
#include <string_view>

#include "equilibrium/calculation.h"
#include "frame/errors.h"

namespace phasica {

/// Sets up the option of a calculation routine, checks the conditions and calculates (errors 102, 201,
/// 203, 310, 502, 506 to 513, 516, 700 + the engine status). `values` are the routine's two. On success
/// the continuation code of a phase mapping goes to `continuation`. A failure clears the results.
[[nodiscard]] Status CEDRIVER(CalculationMode mode, std::string_view option, int phaseIndex,
                              int constituentIndex, const double* values, int32_t& continuation);

}  // namespace phasica
