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

/// A message before it is broken into lines; what goes beyond its width is lost.
inline constexpr int messageWidth = 156;
using MessageText = Text<messageWidth>;

/// The text with a number in place of the character in `column`, counted from 1: what follows moves
/// right by the number's width less one. A number of more than five characters shows as five asterisks.
[[nodiscard]] MessageText MSGINT(std::string_view text, int column, int value);

/// The same text, without its trailing blanks, written behind one blank as a line on the channel.
/// Returns whether the line was written.
[[nodiscard]] bool MSGINT(std::string_view text, int column, int value, int channel);

using MessageLine = Text<77>;
/// The last message, or the notice of TQCPRT, as TQERR hands it out: the message on one line, the line
/// that names the routine and a blank one; or the message on two lines and the routine's.
inline Array<MessageLine, 3> ERRMSG;

}  // namespace phasica
