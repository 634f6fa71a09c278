// Raising an error: its number is recorded, its message composed, written and kept for TQERR.
#pragma once

#include <optional>
#include <string_view>
#include <type_traits>

#include "base/array.h"
#include "base/text.h"
#include "phasica.h"

namespace phasica {

/// How a step ended. Whoever first returns `failed` has raised the error.
enum class [[nodiscard]] Status{ok, failed};
constexpr bool failed(Status status) { return status == Status::failed; }

/// Runs a step that returns a Status, or nothing if it cannot fail.
template <class Step>
Status statusOf(const Step& step) {
  if constexpr (std::is_void_v<decltype(step())>) {
    step();
    return Status::ok;
  } else {
    return step();
  }
}

/// Raises an error, with a name or an option word between the two parts of its message.
/// Always returns `Status::failed`.
[[gnu::cold]] Status RAISEERR(PhasicaError error, std::string_view inserted = " ");

/// The same with a number.
[[gnu::cold]] Status RAISEERR(PhasicaError error, int inserted);

/// RAISEERR for a function that returns an optional: `return refuse(PHASICA_BAD_PHASE_INDEX, index);`
template <class... Inserted>
std::nullopt_t refuse(PhasicaError error, const Inserted&... inserted) {
  static_cast<void>(RAISEERR(error, inserted...));
  return std::nullopt;
}

/// A message before it is broken into lines.
using MessageText = Text<156>;

/// The text with a number in place of the character in `column`, counted from 1.
/// A number of more than five characters shows as asterisks.
[[nodiscard]] MessageText MSGINT(std::string_view text, int column, int value);

using MessageLine = Text<77>;
inline Array<MessageLine, 3> ERRMSG;  ///< the last message, as TQERR hands it out

}  // namespace phasica
