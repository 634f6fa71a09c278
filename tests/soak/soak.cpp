// Random equilibria over the ranges of the reference tables, through the exported routines as a host
// calls them: every calculation must succeed, close the balance of each component and leave no absent
// phase able to form. The draws are reproducible: point i of a system is the same on every machine, and
// `soak --replay SYSTEM I` calculates it again and shows what the library made of it.
//
//   soak [POINTS [SYSTEM ...]]   POINTS per system (100,000 unless given), on the four systems or those named
//   soak --replay SYSTEM I       point I of SYSTEM alone, with its phases
//
// A share of the points is calculated by TQCEN, from the result of a neighbouring point calculated first by
// TQCE; that neighbour is checked as well. The program prints the counts, the worst balance and the most
// active absent phase of each system, its slowest point, and every failing point with its conditions, and
// ends with 1 when a point failed. A point that has not ended after two minutes is reported, and ends
// the soak.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "phasica.h"

namespace {

constexpr int maxComponents = 3;
constexpr double balanceTolerance = 1e-7;   ///< of a component's incoming amount
constexpr double activityTolerance = 1e-6;  ///< above 1, of an absent phase
constexpr int restartShare = 4;             ///< one point in this many goes through TQCEN
constexpr double neighbourT = 0.01;         ///< the neighbour's T differs by up to this share
constexpr double neighbourN = 0.05;         ///< and each of its amounts by up to this share
constexpr double traceShare = 0.1;          ///< points with one component in a trace amount
constexpr double absentShare = 0.1;         ///< points with one component absent
constexpr double smallestTrace = 1e-7, largestTrace = 1e-2;  ///< mole fraction of a trace
constexpr std::uint64_t seed = 20261229;
/// s: a point that takes longer is reported as not ending, and the soak stops (a guard, not a measure).
constexpr unsigned hangSeconds = 120;

using Amounts = std::array<double, maxComponents>;

/// The conditions of one calculation.
struct Conditions {
  double T = 0;  ///< K
  double P = 0;  ///< bar
  Amounts n{};   ///< mol of each system component
};

/// What the reference table of a system spans.
struct Ranges {
  int components = 0;
  double Tlow = 1e300, Thigh = 0;          ///< K
  std::vector<double> pressures;           ///< bar: the table's own values
  double totalLow = 1e300, totalHigh = 0;  ///< mol
};

/// One drawn point: its conditions and, for a restarted one, the neighbour calculated before it.
struct Point {
  Conditions at;
  bool restart = false;
  Conditions neighbour;
};

/// What a calculation gave, as far as the checks go.
struct Outcome {
  int32_t error = 0;
  double balance = 0;             ///< the largest miss of a component, relative to its amount
  double activity = 0;            ///< the largest activity of an absent phase
  std::string mostActive;         ///< that phase
  bool finite = true;             ///< G and every amount finite
  std::vector<std::string> held;  ///< the phases present, with their amounts
  bool met() const {
    return error == 0 && finite && balance <= balanceTolerance && activity <= 1 + activityTolerance;
  }
};

std::vector<std::string> fields(const std::string& line, char separator) {
  std::vector<std::string> items;
  std::stringstream stream(line);
  for (std::string item; std::getline(stream, item, separator);) items.push_back(item);
  return items;
}

/// The ranges of T, P and the total amount in tests/reference/SYSTEM.csv; its components are the columns
/// named n_...
Ranges readRanges(const std::string& system) {
  std::ifstream file(std::string{PHASICA_SOURCE_DIR} + "/tests/reference/" + system + ".csv");
  std::string line;
  Ranges ranges;
  if (!std::getline(file, line)) return ranges;
  for (const std::string& name : fields(line, ',')) ranges.components += name.starts_with("n_") ? 1 : 0;
  std::set<double> pressures;
  while (std::getline(file, line)) {
    const auto items = fields(line, ',');
    const double T = std::stod(items[0]);
    ranges.Tlow = std::min(ranges.Tlow, T);
    ranges.Thigh = std::max(ranges.Thigh, T);
    pressures.insert(std::stod(items[1]));
    double total = 0;
    for (int c = 0; c < ranges.components; ++c) total += std::stod(items[2 + static_cast<std::size_t>(c)]);
    ranges.totalLow = std::min(ranges.totalLow, total);
    ranges.totalHigh = std::max(ranges.totalHigh, total);
  }
  ranges.pressures.assign(pressures.begin(), pressures.end());
  return ranges;
}

/// Numbers in [0, 1) from a 64-bit Mersenne twister, whose sequence the C++ standard fixes (the standard
/// distributions are not fixed, and would draw other points with another library).
class Draw {
 public:
  explicit Draw(std::uint64_t state) : engine_{state} {}
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
  double between(double low, double high) { return low + (high - low) * uniform(); }
  double logBetween(double low, double high) { return std::exp(between(std::log(low), std::log(high))); }
  int index(int count) { return std::min(count - 1, static_cast<int>(uniform() * count)); }

 private:
  std::mt19937_64 engine_;
};

/// The state of point `index` of a system: the seed, the system's name and the index, mixed.
std::uint64_t pointState(const std::string& system, long index) {
  std::uint64_t state = seed;
  for (const char c : system) state = state * 1099511628211ULL ^ static_cast<unsigned char>(c);
  state ^= static_cast<std::uint64_t>(index) * 0x9E3779B97F4A7C15ULL;
  // splitmix64's finaliser, so that neighbouring indices start the engine far apart
  state = (state ^ (state >> 30)) * 0xBF58476D1CE4E5B9ULL;
  state = (state ^ (state >> 27)) * 0x94D049BB133111EBULL;
  return state ^ (state >> 31);
}

/// T uniform over the table's range, P one of the table's, the total amount uniform in its logarithm, and
/// the mole fractions uniform over the simplex; in a share of the points one component is a trace or
/// absent.
Point drawPoint(const std::string& system, const Ranges& ranges, long index) {
  Draw draw{pointState(system, index)};
  const int components = ranges.components;
  Point point;
  point.at.T = draw.between(ranges.Tlow, ranges.Thigh);
  point.at.P =
      ranges.pressures[static_cast<std::size_t>(draw.index(static_cast<int>(ranges.pressures.size())))];
  const double total = draw.logBetween(ranges.totalLow, ranges.totalHigh);
  Amounts x{};
  double sum = 0;
  for (int c = 0; c < components; ++c) sum += x[c] = -std::log1p(-draw.uniform());
  for (int c = 0; c < components; ++c) x[c] /= sum;
  const double kind = draw.uniform();
  const int special = draw.index(components);
  if (kind < traceShare + absentShare) {
    const double share = kind < traceShare ? draw.logBetween(smallestTrace, largestTrace) : 0;
    const double rest = 1 - x[special];
    for (int c = 0; c < components; ++c) x[c] = c == special ? share : x[c] / rest * (1 - share);
  }
  for (int c = 0; c < components; ++c) point.at.n[c] = total * x[c];
  point.restart = draw.index(restartShare) == 0;
  point.neighbour = point.at;
  point.neighbour.T =
      std::clamp(point.at.T * (1 + neighbourT * draw.between(-1, 1)), ranges.Tlow, ranges.Thigh);
  for (int c = 0; c < components; ++c) point.neighbour.n[c] *= 1 + neighbourN * draw.between(-1, 1);
  return point;
}

// ---- the library, as a host calls it

int32_t setCondition(const char* option, int32_t component, double value) {
  const int32_t none = 0;
  int32_t numcon = 0, error = 0;
  QXTQSETC(option, static_cast<int32_t>(std::strlen(option)), &none, &component, &value, &numcon, &error);
  return error;
}

int32_t getResult(const char* option, int32_t phase, int32_t constituent, double* values) {
  int32_t error = 0;
  QXTQGETR(option, static_cast<int32_t>(std::strlen(option)), &phase, &constituent, values, &error);
  return error;
}

std::string phaseName(int32_t phase) {
  char name[24];
  int32_t error = 0;
  QXTQGNP(&phase, name, sizeof name, &error);
  std::string text(name, sizeof name);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool loadSystem(const std::string& system) {
  int32_t error = 0;
  QXTQINI(&error);
  const int32_t silent = 0;
  QXTQCIO("ERROR", 5, &silent, &error);
  const std::string path = std::string{PHASICA_SOURCE_DIR} + "/data/" + system + ".dat";
  const int32_t channel = 10;
  QXTQOPNA(path.c_str(), static_cast<int32_t>(path.size()), &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  return error == 0;
}

/// Calculates at `at` and checks the result.
Outcome calculate(const Conditions& at, int components, bool restart) {
  Outcome outcome;
  const int32_t every = 0;
  int32_t error = 0;
  QXTQREMC(&every, &error);
  error = setCondition("T", 0, at.T);
  if (error == 0) error = setCondition("P", 0, at.P);
  for (int32_t c = 1; c <= components && error == 0; ++c) error = setCondition("IA", c, at.n[c - 1]);
  if (error == 0) {
    const int32_t none = 0;
    const double values[2] = {0, 0};
    (restart ? QXTQCEN : QXTQCE)(" ", 1, &none, &none, values, &error);
  }
  outcome.error = error;
  if (error != 0) return outcome;
  int32_t phases = 0;
  QXTQNOP(&phases, &error);
  Amounts held{};
  double N = 0;
  for (int c = 0; c < components; ++c) N += at.n[c];
  for (int32_t p = 1; p <= phases; ++p) {
    double amount = 0, activity = 0;
    outcome.error = std::max(outcome.error, getResult("A", p, 0, &amount));
    outcome.error = std::max(outcome.error, getResult("AC", p, 0, &activity));
    outcome.finite = outcome.finite && std::isfinite(amount) && std::isfinite(activity);
    if (amount > 0) {
      Amounts atoms{};
      outcome.error = std::max(outcome.error, getResult("AP", p, -1, atoms.data()));
      for (int c = 0; c < components; ++c) held[c] += atoms[c];
      char text[64];
      std::snprintf(text, sizeof text, "%s %.10g", phaseName(p).c_str(), amount);
      outcome.held.emplace_back(text);
    } else if (!(activity <= outcome.activity)) {
      outcome.activity = activity;
      outcome.mostActive = phaseName(p);
    }
  }
  for (int c = 0; c < components; ++c) {
    // An absent component is measured against the whole amount.
    const double miss = std::abs(held[c] - at.n[c]) / (at.n[c] > 0 ? at.n[c] : N);
    if (!(miss <= outcome.balance)) outcome.balance = miss;
  }
  double G = 0;
  outcome.error = std::max(outcome.error, getResult("G", 0, 0, &G));
  outcome.finite = outcome.finite && std::isfinite(G);
  return outcome;
}

std::string describe(const Conditions& at, int components) {
  char text[160];
  int length = std::snprintf(text, sizeof text, "T=%.17g P=%.17g n=", at.T, at.P);
  for (int c = 0; c < components; ++c) {
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%s%.17g",
                            c > 0 ? "," : "", at.n[c]);
  }
  return text;
}

std::string describe(const Outcome& outcome) {
  char text[160];
  std::snprintf(text, sizeof text, "error %d, balance %.3g, absent %s at %.9g", outcome.error,
                outcome.balance, outcome.mostActive.empty() ? "-" : outcome.mostActive.c_str(),
                outcome.activity);
  return text;
}

/// The counts of one system.
struct Tally {
  long fresh = 0, restarted = 0, failed = 0;
  double balance = 0, activity = 0;
  std::map<int32_t, long> errors;

  void add(const Outcome& outcome) {
    if (outcome.error == 0) {
      balance = std::max(balance, outcome.balance);
      activity = std::max(activity, outcome.activity);
    }
    if (!outcome.met()) {
      ++failed;
      ++errors[outcome.error];
    }
  }
};

/// The point being calculated, for the report of one that does not end.
char currentPoint[96];

extern "C" void reportHang(int) {
  const char prefix[] = "NOT ENDED ";
  [[maybe_unused]] auto written = write(STDOUT_FILENO, prefix, sizeof prefix - 1);
  written = write(STDOUT_FILENO, currentPoint, std::strlen(currentPoint));
  _exit(1);
}

/// Calculates the points [0, count) of a system; gives the number that failed.
long soak(const std::string& system, long count) {
  const Ranges ranges = readRanges(system);
  if (ranges.components < 1 || ranges.components > maxComponents || !loadSystem(system)) {
    std::printf("%s: the system or its table cannot be read\n", system.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  Tally tally;
  double slowest = 0;
  long slowestPoint = 0;
  for (long i = 0; i < count; ++i) {
    const auto pointStart = std::chrono::steady_clock::now();
    const Point point = drawPoint(system, ranges, i);
    std::snprintf(currentPoint, sizeof currentPoint, "%s %ld: replay it with soak --replay %s %ld\n",
                  system.c_str(), i, system.c_str(), i);
    alarm(hangSeconds);
    if (point.restart) {
      const Outcome before = calculate(point.neighbour, ranges.components, false);
      ++tally.fresh;
      tally.add(before);
      if (!before.met()) {
        std::printf("FAILED %s %ld TQCE (neighbour) %s: %s\n", system.c_str(), i,
                    describe(point.neighbour, ranges.components).c_str(), describe(before).c_str());
      }
    }
    const Outcome outcome = calculate(point.at, ranges.components, point.restart);
    ++(point.restart ? tally.restarted : tally.fresh);
    tally.add(outcome);
    if (!outcome.met()) {
      std::printf("FAILED %s %ld %s %s: %s\n", system.c_str(), i, point.restart ? "TQCEN" : "TQCE",
                  describe(point.at, ranges.components).c_str(), describe(outcome).c_str());
    }
    std::fflush(stdout);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - pointStart).count();
    if (took > slowest) {
      slowest = took;
      slowestPoint = i;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %ld points, %ld by TQCE and %ld by TQCEN, %ld failed", system.c_str(), count, tally.fresh,
              tally.restarted, tally.failed);
  for (const auto& [error, times] : tally.errors) std::printf(" (error %d: %ld)", error, times);
  std::printf("; worst balance %.3g, most active absent phase %.12g; %.1f s, the slowest point %ld %.3f s\n",
              tally.balance, tally.activity, seconds, slowestPoint, slowest);
  return tally.failed;
}

/// Point `index` again, with the phases that the library found.
int replay(const std::string& system, long index) {
  const Ranges ranges = readRanges(system);
  if (ranges.components < 1 || ranges.components > maxComponents || !loadSystem(system)) return 2;
  const Point point = drawPoint(system, ranges, index);
  bool met = true;
  const auto show = [&](const char* routine, const Conditions& at, bool restart) {
    std::printf("%s %s: ", routine, describe(at, ranges.components).c_str());
    std::fflush(stdout);  // a calculation that does not end shows what it was given
    const Outcome outcome = calculate(at, ranges.components, restart);
    std::printf("%s\n", describe(outcome).c_str());
    for (const std::string& phase : outcome.held) std::printf("  %s\n", phase.c_str());
    met = met && outcome.met();
  };
  if (point.restart) show("TQCE", point.neighbour, false);
  show(point.restart ? "TQCEN" : "TQCE", point.at, point.restart);
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 3 && arguments[0] == "--replay")
    return replay(arguments[1], std::atol(arguments[2].c_str()));
  const long count = arguments.empty() ? 100000 : std::atol(arguments[0].c_str());
  std::vector<std::string> systems(arguments.size() > 1 ? arguments.begin() + 1 : arguments.end(),
                                   arguments.end());
  if (systems.empty()) systems = {"c-h-o", "pb-sn", "al-zn", "fe-c"};
  if (count < 1) {
    std::printf("usage: soak [POINTS [SYSTEM ...]] | soak --replay SYSTEM INDEX\n");
    return 2;
  }
  std::signal(SIGALRM, reportHang);
  long failed = 0;
  for (const std::string& system : systems) failed += soak(system, count);
  return failed == 0 ? 0 : 1;
}
