// The exported routines as a test wants to call them: with values, and with the error number returned.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "phasica.h"

namespace phasica::test {

namespace arguments {

// What each argument of call() becomes on the way in.
inline auto pass(const int32_t& value) { return std::tuple{&value}; }
inline auto pass(const double& value) { return std::tuple{&value}; }
inline auto pass(std::string_view text) { return std::tuple{text.data(), static_cast<int32_t>(text.size())}; }
inline auto pass(const char* text) { return pass(std::string_view{text}); }
inline auto pass(std::string* text) { return std::tuple{text->data(), static_cast<int32_t>(text->size())}; }
inline auto pass(int32_t* values) { return std::tuple{values}; }
inline auto pass(double* values) { return std::tuple{values}; }
inline auto pass(const double* values) { return std::tuple{values}; }

}  // namespace arguments

/// Calls an exported routine and returns its error number: `call(QXTQINP, "GAS", &index)`.
/// Numbers go in by reference, a text with its length, pointers as they are; a std::string* is a text
/// to be filled.
template <class Routine, class... Arguments>
int32_t call(Routine routine, const Arguments&... values) {
  int32_t error = -1;
  std::apply(routine, std::tuple_cat(arguments::pass(values)..., std::tuple{&error}));
  return error;
}

/// The three lines of the last error message (TQERR), of `width` characters each, one after the other.
inline std::string errorMessage(int32_t width = 80) {
  std::string lines(3 * static_cast<std::size_t>(width), ' ');
  int32_t error = 0;
  QXTQERR(lines.data(), width, &error);
  return lines;
}

/// Its first line.
inline std::string firstMessageLine(int32_t width = 80) { return errorMessage(width).substr(0, width); }

/// The same as call() for a call that has to succeed.
template <class Routine, class... Arguments>
void require(Routine routine, const Arguments&... values) {
  if (call(routine, values...) == 0) return;
  ADD_FAILURE() << errorMessage();
}

/// The indices of a phase, a constituent of a phase and a system component by their names, for a test
/// that has to find them.
inline int32_t phaseIndex(std::string_view name) {
  int32_t phase = 0;
  require(QXTQINP, name, &phase);
  return phase;
}
inline int32_t constituentIndex(int32_t phase, std::string_view name) {
  int32_t constituent = 0;
  require(QXTQINPC, name, phase, &constituent);
  return constituent;
}
inline int32_t componentIndex(std::string_view name) {
  int32_t component = 0;
  require(QXTQINSC, name, &component);
  return component;
}

/// A file of the repository, given relative to its root.
inline std::string repositoryFile(std::string_view path) {
  return PHASICA_SOURCE_DIR "/" + std::string{path};
}

/// Starts the library anew, with its error messages silenced.
void startLibrary();

/// Sets a condition with TQSETC and returns its error number; the number that TQSETC gives the condition
/// is left out.
inline int32_t setc(std::string_view option, int32_t phase, int32_t constituent, double value) {
  int32_t numcon = 0;
  return call(QXTQSETC, option, phase, constituent, value, &numcon);
}

/// A file that is deleted with this object.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view contents = "");
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string contentsOf(const std::string& path);

}  // namespace phasica::test
