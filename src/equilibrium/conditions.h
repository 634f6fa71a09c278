// Conditions and streams as the calculation routines find them: the look-ups that they share with the
// routines that enter conditions.
#pragma once

#include <optional>
#include <string_view>

#include "frame/errors.h"
#include "records/conditions.h"

namespace phasica {

/// The entry of INCOND for a constituent or component in the current stream CURSTREAM, found or added
/// (error 405 for a 31st). Conditions entered in global mode name a system component by
/// `constituentIndex` when `phaseIndex` is 0 or less (error 401), else a constituent of a phase, as those
/// of stream mode always do (errors 402, 403; 514 for a constituent that takes no incoming amount).
/// The entry gets the kind and the stream, and is no longer mapped nor varied by a target (span, start
/// and range 0); its value is the caller's to set. A new entry starts with every field 0.
[[nodiscard]] std::optional<int> CONDSLOT(ConditionMode mode, int phaseIndex, int constituentIndex,
                                          ConditionKind kind);

/// The stream of that name, which becomes the current one (error 202). The name is compared in its
/// first 150 characters, case and leading blanks counting, trailing blanks not.
[[nodiscard]] std::optional<int> FINDSTREAM(std::string_view name);

/// Whether a stream has the temperature and the pressure that its material comes in at: a stream whose
/// definition was refused has none (errors 510, 509).
[[nodiscard]] Status usableStream(int stream);

}  // namespace phasica
