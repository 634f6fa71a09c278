// The frame around every exported routine, and the texts that cross it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/channels.h"
#include "base/text.h"
#include "frame/errors.h"
#include "frame/settings.h"
#include "phasica.h"

namespace phasica {

/// What must have happened before a routine can work.
enum class Needs {
  nothing,
  start,  ///< TQINI
  data,   ///< a data-file has been read
};

/// Raises error 101 or 104 unless the library is in the state that is needed. Before TQINI no channel
/// or language can have been chosen, so error 101 goes to standard output in English, which remain the
/// choice afterwards.
inline Status APICHECK(Needs needs) {
  if (APISTATE.APISTAT == LibraryState::loaded || needs == Needs::nothing) return Status::ok;
  if (APISTATE.APISTAT == LibraryState::unstarted) {
    IOUNITS.error = standardOutput;
    IOUNITS.language = Language::english;
    return RAISEERR(PHASICA_NOT_STARTED);
  }
  return needs == Needs::data ? RAISEERR(PHASICA_NO_DATA) : Status::ok;
}

/// Work that the last calculation left to be done when it is first needed (the properties of its
/// result), or none. The equilibrium layer sets it; APIPENDING does it, once.
inline void (*PENDINGWORK)() = nullptr;
inline void APIPENDING() {
  if (PENDINGWORK == nullptr) return;
  const auto work = PENDINGWORK;
  PENDINGWORK = nullptr;
  work();
}

/// What a routine does with that work: do it first, as every routine does that may read what it gives
/// or change what it reads, or leave it waiting.
enum class Pending { done, waits };

/// Runs the body of an exported routine and returns the value for its IERR. The body returns a Status,
/// or nothing if it cannot fail. `name` is a literal, which messages show.
template <class Body>
[[nodiscard]] int32_t apiCall(const char* name, Needs needs, Body body,
                              Pending pending = Pending::done) noexcept {
  APISTATE.RTNAME = name;
  Status status = APICHECK(needs);
  try {
    if (!failed(status) && pending == Pending::done) APIPENDING();
    if (!failed(status)) status = statusOf(body);
  } catch (...) {
    status = RAISEERR(PHASICA_CALL_ABANDONED);
  }
  flushStandardOutput();
  return failed(status) ? APISTATE.LASTERR : 0;
}

/// A text that the caller passes in, with its padding. One of no length is a blank.
inline std::string_view textIn(const char* text, int32_t length) {
  return length > 0 ? std::string_view{text, static_cast<std::size_t>(length)} : " ";
}

/// Element `index`, counted from 1, of an array of texts that the caller passes in.
inline std::string_view textIn(const char* texts, int32_t length, int index) {
  return length > 0 ? textIn(texts + std::ptrdiff_t{length} * (index - 1), length) : " ";
}

/// Hands a text out, cut or padded to the caller's length. A field of no length is left alone.
inline void textOut(std::string_view text, char* field, int32_t length) {
  if (length > 0) copyPadded(text, {field, static_cast<std::size_t>(length)});
}

/// The same into element `index`, counted from 1, of the caller's array of texts.
inline void textOut(std::string_view text, char* fields, int32_t length, int index) {
  if (length > 0) textOut(text, fields + std::ptrdiff_t{length} * (index - 1), length);
}

}  // namespace phasica
