// What the fuzzers check after a calculation that reported success: every result that TQGETR gives is
// finite, and the system components are in balance, the amount of each in the whole system equal to the
// sum over the constituents of their amounts times their formulas, and, when the caller knows that only
// incoming amounts were set, equal to its incoming amount as well.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "phasica.h"

namespace phasica::fuzz {

/// A buffer of exactly `count` values on the heap, so that the sanitizer sees a write one beyond it.
template <class Value>
class Exact {
 public:
  explicit Exact(std::size_t count) : values_(new Value[count]()), count_(count) {}
  Value* data() { return values_.get(); }
  const Value* data() const { return values_.get(); }
  Value& operator[](std::size_t i) { return values_[i]; }
  const Value& operator[](std::size_t i) const { return values_[i]; }
  std::size_t size() const { return count_; }

 private:
  std::unique_ptr<Value[]> values_;
  std::size_t count_;
};

/// Whether `error` is one that TQCE and its kin document: TQCEL and TQCENL add 102.
inline bool calculationError(int32_t error) {
  for (const int32_t documented :
       {201, 202, 310, 401, 402, 403, 405, 502, 506, 507, 508, 509, 510, 511, 512, 513, 514, 516, 1099}) {
    if (error == documented) return true;
  }
  return error >= 701 && error <= 713;
}

/// A file of this process in a folder of its own under the temporary folder, removed at the end.
inline std::string scratchFile(std::string_view name) {
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("phasica-fuzz-" + std::to_string(static_cast<long>(getpid())));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return (folder.path / name).string();
}

/// The message of the last error, its lines joined, for a report.
inline std::string lastMessage() {
  constexpr int32_t width = 80;
  Exact<char> lines{std::size_t{3} * width};
  int32_t error = 0;
  QXTQERR(lines.data(), width, &error);
  std::string text{lines.data(), lines.size()};
  std::string joined;
  for (std::size_t at = 0; at < text.size(); at += width) {
    std::string line = text.substr(at, width);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) joined += (joined.empty() ? "" : " /") + line;
  }
  return joined;
}

namespace detail {

/// Relative to the largest amount: the balance of a converged equilibrium holds far closer than this.
inline constexpr double balanceTolerance = 1e-6;
/// mol: the minimiser takes amounts far below this as none.
inline constexpr double negligibleAmount = 1e-50;

inline std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

/// TQGETR of `count` values; an empty result where it fails, with the error in `error`.
inline std::vector<double> result(std::string_view option, int32_t phase, int32_t constituent,
                                  std::size_t count, int32_t& error) {
  Exact<double> values{count};
  QXTQGETR(option.data(), static_cast<int32_t>(option.size()), &phase, &constituent, values.data(), &error);
  if (error != 0) return {};
  return {values.data(), values.data() + count};
}

inline bool allFinite(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

/// Whether T or P are read in the units in which the library calculates.
inline bool inUnitOfTheCalculation(std::string_view option) {
  const bool temperature = option == "T";
  if (!temperature && option != "P") return false;
  char unit[8] = {};
  int32_t error = 0;
  QXTQGSU(temperature ? "TEMPERATURE" : "PRESSURE", temperature ? 11 : 8, unit, 8, &error);
  const std::string_view given{unit, 8};
  return error == 0 &&
         given.substr(0, given.find_first_of(std::string_view{" \0", 2})) == (temperature ? "K" : "bar");
}

}  // namespace detail

/// Checks the results of the calculation that has just succeeded; `closed` when every condition set is an
/// incoming amount of TQSETC and no target variable moved them. Empty when all holds.
inline std::string resultProblem(bool closed) {
  using detail::result;
  int32_t error = 0;
  for (const char* option : {"T", "P", "VT", "G", "H", "S", "CP", "V"}) {
    const std::vector<double> value = result(option, 0, 0, 1, error);
    // 608: a value that no double holds in the caller's units; a temperature in K or a pressure in bar,
    // the units of the calculation, always has one.
    if (error == 608 && detail::inUnitOfTheCalculation(option))
      return std::string{"TQGETR "} + option + " gave 608";
    if (error != 0 && error != 608)
      return std::string{"TQGETR "} + option + " of the system gave " + std::to_string(error);
    if (error == 0 && !detail::allFinite(value)) return std::string{"TQGETR "} + option + " is not finite";
  }
  int32_t phases = 0;
  int32_t components = 0;
  QXTQNOP(&phases, &error);
  QXTQNOSC(&components, &error);
  if (!detail::allFinite(result("A", -1, 0, static_cast<std::size_t>(phases), error)) || error != 0)
    return "TQGETR A of the phases gave " + std::to_string(error) + " or a value not finite";

  char unit[8] = {};
  QXTQGSU("AMOUNT", 6, unit, 8, &error);
  const bool moles = std::string_view{unit, 3} == "mol";
  std::vector<double> sums(static_cast<std::size_t>(components), 0.0);
  double largest = 0;
  for (int32_t p = 1; p <= phases; ++p) {
    int32_t count = 0;
    QXTQNOPC(&p, &count, &error);
    const auto constituents = static_cast<std::size_t>(count);
    for (const char* option : {"A", "MU", "AC"}) {
      const std::vector<double> values = result(option, p, -1, constituents, error);
      // 606: potentials that contradict each other; 608: a potential or activity no double holds.
      if (error != 0 && error != 606 && !(error == 608 && std::string_view{option} != "A"))
        return std::string{"TQGETR "} + option + " of phase " + std::to_string(p) + " gave " +
               std::to_string(error);
      if (!detail::allFinite(values))
        return std::string{"TQGETR "} + option + " of phase " + std::to_string(p) + " is not finite";
    }
    const std::vector<double> amounts = result("A", p, -1, constituents, error);
    for (int32_t c = 1; c <= count; ++c) {
      Exact<double> formula{static_cast<std::size_t>(components)};
      double mass = 0;
      QXTQSTPC(&p, &c, formula.data(), &mass, &error);
      for (std::size_t j = 0; j < sums.size(); ++j) {
        const double part = amounts[static_cast<std::size_t>(c) - 1] * formula[j];
        sums[j] += part;
        largest = std::max(largest, std::abs(part));
      }
    }
  }
  // The balance of each component, to a part in a million of the largest amount of any.
  std::vector<double> amounts(sums.size());
  std::vector<double> incoming(sums.size());
  for (int32_t j = 1; j <= components; ++j) {
    const auto c = static_cast<std::size_t>(j) - 1;
    const std::vector<double> amount = result("A", 0, j, 1, error);
    if (error != 0 || !detail::allFinite(amount))
      return "TQGETR A of component " + std::to_string(j) + " gave " + std::to_string(error) +
             " or not finite";
    amounts[c] = amount[0];
    largest = std::max(largest, std::abs(amount[0]));
    if (!closed) continue;
    const std::vector<double> in = result("IA", 0, j, 1, error);
    if (error != 0 || !detail::allFinite(in))
      return "TQGETR IA of component " + std::to_string(j) + " failed";
    incoming[c] = in[0];
    largest = std::max(largest, std::abs(in[0]));
  }
  if (!moles) return {};
  const double tolerance = std::max(detail::balanceTolerance * largest, detail::negligibleAmount);
  for (std::size_t c = 0; c < sums.size(); ++c) {
    const std::string component = "component " + std::to_string(c + 1) + ": ";
    if (std::abs(sums[c] - amounts[c]) > tolerance)
      return component + "the constituents hold " + detail::number(sums[c]) + ", the system " +
             detail::number(amounts[c]);
    if (closed && std::abs(incoming[c] - amounts[c]) > tolerance)
      return component + detail::number(incoming[c]) + " came in, " + detail::number(amounts[c]) +
             " is there";
  }
  return {};
}

}  // namespace phasica::fuzz
