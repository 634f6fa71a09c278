// What the fuzzers and the replay of their inputs in `make test` run on each input: load the bytes as a
// data-file of one form after a fresh start, then check what the library does. Sanitizers find what
// goes wrong inside; this finds what goes wrong at the interface: an error number that the read does not
// document, a system left loaded after a failure, a loaded system beyond the capacities, a query that
// refuses an index that the loaded system itself gave; and, once a system is loaded, an equilibrium of a
// mole of each system component that fails otherwise than as documented, or succeeds with results that
// are not finite or not in balance, or a system written by TQWASC that does not read back.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "phasica.h"
#include "results_check.h"

namespace phasica::fuzz {

enum class Form { ascii, unformatted, transparent };

struct Outcome {
  int32_t error = -1;        ///< of the read
  int32_t calculation = -1;  ///< of the equilibrium of the loaded system; -1 when none was calculated
  std::string problem;       ///< empty when the library kept to what it documents
};

namespace detail {

inline constexpr int32_t channel = 10;
inline constexpr int32_t textLength = 32;

/// The input as a file that the library can open by name: a file in memory, rewritten for each input.
inline std::string inputFile(std::span<const uint8_t> bytes) {
  static const int descriptor = memfd_create("phasica-input", 0);
  if (descriptor < 0 || ftruncate(descriptor, 0) != 0) return {};
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t written =
        pwrite(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (written <= 0) return {};
    done += static_cast<std::size_t>(written);
  }
  return "/proc/self/fd/" + std::to_string(descriptor);
}

inline int32_t read(Form form, const std::string& path) {
  int32_t error = 0;
  const auto length = static_cast<int32_t>(path.size());
  switch (form) {
    case Form::ascii:
      QXTQOPNA(path.data(), length, &channel, &error);
      if (error == 0) QXTQRFIL(&error);
      return error;
    case Form::unformatted:
      QXTQOPNB(path.data(), length, &channel, &error);
      if (error == 0) QXTQRBIN(&error);
      return error;
    case Form::transparent: break;
  }
  QXTQOPNT(path.data(), length, &channel, &error);
  if (error == 0) QXTQRSVT(&error);
  return error;
}

inline std::vector<int32_t> documentedErrors(Form form) {
  if (form == Form::transparent) return {102, 103, 155, 156, 160, 161, 162, 204};
  return {102, 103, 204};
}

/// Whether the error of a query is one that a bad index may give; the indices asked come from the
/// loaded system itself, so only a constituent count of 0 or a phase without sublattices excuses one.
inline bool indexError(int32_t error) { return error == 0 || error == 403 || error == 406 || error == 407; }

/// Asks the loaded system every query of names, models, statuses, formulas and sublattices.
inline std::string queryProblem() {
  std::array<int32_t, 11> used{};
  std::array<int32_t, 11> capacity{};
  int32_t error = 0;
  QXTQUSED(used.data(), &used[1], &used[2], &used[3], &used[4], &used[5], &used[6], &used[7], &used[8],
           &used[9], &used[10], &error);
  if (error != 0) return "TQUSED gave " + std::to_string(error);
  QXTQSIZE(capacity.data(), &capacity[1], &capacity[2], &capacity[3], &capacity[4], &capacity[5],
           &capacity[6], &capacity[7], &capacity[8], &capacity[9], &capacity[10], &error);
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (used[i] < 0 || used[i] > capacity[i]) return "size " + std::to_string(i + 1) + " beyond its capacity";
  }
  int32_t phases = 0;
  QXTQNOP(&phases, &error);
  if (error != 0) return "TQNOP gave " + std::to_string(error);
  char text[textLength];
  for (int32_t p = 1; p <= phases; ++p) {
    QXTQGNP(&p, text, textLength, &error);
    if (error != 0) return "TQGNP gave " + std::to_string(error);
    QXTQMODL(&p, text, textLength, &error);
    if (error != 0) return "TQMODL gave " + std::to_string(error);
    const bool pure = std::string_view{text, 4} == "PURE";
    QXTQGSP(&p, text, textLength, &error);
    if (!indexError(error)) return "TQGSP gave " + std::to_string(error);
    int32_t count = 0;
    QXTQNOPC(&p, &count, &error);
    if (!indexError(error)) return "TQNOPC gave " + std::to_string(error);
    for (int32_t c = 1; c <= count; ++c) {
      std::array<double, 3> formula{};
      double value = 0;
      int32_t flag = 0;
      QXTQGNPC(&p, &c, text, textLength, &error);
      if (error != 0) return "TQGNPC gave " + std::to_string(error);
      QXTQGSPC(&p, &c, text, textLength, &error);
      if (error != 0) return "TQGSPC gave " + std::to_string(error);
      QXTQSTPC(&p, &c, formula.data(), &value, &error);
      if (error != 0) return "TQSTPC gave " + std::to_string(error);
      QXTQPCIS(&p, &c, &flag, &error);
      if (error != 0) return "TQPCIS gave " + std::to_string(error);
      QXTQCHAR(&p, &c, &value, &error);
      if (error != 0) return "TQCHAR gave " + std::to_string(error);
    }
    if (pure) continue;
    int32_t sublattices = 0;
    QXTQNOSL(&p, &sublattices, &error);
    if (!indexError(error)) return "TQNOSL gave " + std::to_string(error);
    for (int32_t s = 1; s <= sublattices; ++s) {
      int32_t species = 0;
      QXTQNOLC(&p, &s, &species, &error);
      if (!indexError(error)) return "TQNOLC gave " + std::to_string(error);
      for (int32_t i = 1; i <= species; ++i) {
        QXTQGNLC(&p, &s, &i, text, textLength, &error);
        if (error != 0) return "TQGNLC gave " + std::to_string(error);
      }
    }
  }
  return {};
}

/// Calculates the equilibrium of a mole of each system component at 1000 K with its listing, keeping its
/// error in `calculation`, then writes the system and reads it back.
inline std::string exerciseProblem(int32_t& calculation) {
  int32_t error = 0;
  int32_t components = 0;
  int32_t phases = 0;
  QXTQNOSC(&components, &error);
  QXTQNOP(&phases, &error);
  const int32_t none = 0;
  const double temperature = 1000;
  const double mole = 1;
  QXTQSTEC("T", 1, &none, &temperature, &error);
  if (error != 0) return "TQSTEC T gave " + std::to_string(error);
  for (int32_t j = 1; j <= components; ++j) {
    int32_t numcon = 0;
    QXTQSETC("IA", 2, &none, &j, &mole, &numcon, &error);
    if (error != 0) return "TQSETC IA of a component gave " + std::to_string(error);
  }
  const std::string listing = "/dev/null";
  const int32_t listingChannel = 21;
  QXTQOPEN(listing.data(), static_cast<int32_t>(listing.size()), &listingChannel, &error);
  QXTQCIO("LIST", 4, &listingChannel, &error);
  const double values[2] = {0, 0};
  QXTQCEL(" ", 1, &none, &none, values, &error);
  calculation = error;
  if (error == 0) {
    if (std::string problem = resultProblem(true); !problem.empty()) return problem;
  } else if (!calculationError(error) && error != 102) {
    return "TQCEL gave " + std::to_string(error);
  }
  QXTQCLOS(&listingChannel, &error);

  const std::string written = scratchFile("written.dat");
  QXTQWASC(written.data(), static_cast<int32_t>(written.size()), &error);
  if (error != 0) return "TQWASC gave " + std::to_string(error);
  QXTQOPNA(written.data(), static_cast<int32_t>(written.size()), &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (error != 0 && error != 204)
    return "the system written by TQWASC reads back with error " + std::to_string(error) + ":" +
           lastMessage();
  int32_t phasesRead = 0;
  QXTQNOP(&phasesRead, &error);
  if (phasesRead != phases) return "the system written by TQWASC reads back with another number of phases";
  return {};
}

}  // namespace detail

/// Starts the library, loads the bytes and checks what follows.
inline Outcome loadInput(Form form, std::span<const uint8_t> bytes) {
  int32_t error = 0;
  QXTQINI(&error);
  const int32_t silent = 0;
  QXTQCIO("ERROR", 5, &silent, &error);
  const std::string path = detail::inputFile(bytes);
  if (path.empty()) return {.problem = "the input could not be written"};
  Outcome outcome{.error = detail::read(form, path), .problem = {}};
  const std::vector<int32_t> documented = detail::documentedErrors(form);
  const bool loaded = outcome.error == 0 || outcome.error == 204 || outcome.error == 156;
  if (!loaded && std::find(documented.begin(), documented.end(), outcome.error) == documented.end()) {
    outcome.problem = "the read gave error " + std::to_string(outcome.error);
  } else if (loaded) {
    outcome.problem = detail::queryProblem();
    if (outcome.problem.empty()) outcome.problem = detail::exerciseProblem(outcome.calculation);
  } else {
    int32_t phases = 0;
    QXTQNOP(&phases, &error);
    if (error != 104)
      outcome.problem = "after error " + std::to_string(outcome.error) + " a system is loaded";
  }
  const int32_t closed = detail::channel;
  QXTQCLOS(&closed, &error);
  return outcome;
}

}  // namespace phasica::fuzz
