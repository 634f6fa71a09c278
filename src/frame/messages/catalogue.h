// The texts of the error messages, a catalogue per language. Hosts compare them, so even their
// spelling mistakes stay as they are.
#pragma once

#include <span>
#include <string_view>

#include "phasica.h"

namespace phasica {

/// A name, or else a blank, goes between the two parts. A number replaces the second part's first
/// character.
struct Message {
  PhasicaError error;
  std::string_view first;
  std::string_view second;
};

struct Catalogue {
  std::string_view label;          ///< before the error number
  std::string_view beforeRoutine;  ///< around the name of the routine that failed
  std::string_view afterRoutine;
  std::span<const Message> messages;

  const Message* find(PhasicaError error) const {
    for (const Message& message : messages) {
      if (message.error == error) return &message;
    }
    return nullptr;
  }
};

extern const Catalogue englishCatalogue;  ///< the only one that has every message
extern const Catalogue germanCatalogue;
extern const Catalogue frenchCatalogue;
extern const Catalogue swedishCatalogue;
extern const Catalogue finnishCatalogue;

}  // namespace phasica
