// Times of the other calculations a host makes, each on a data-file of data/ and at points whose results
// the tests check:
//   an equilibrium of each alloy, as a point of the workloads: the conditions, TQCE and the amounts of
//     the phases; two rows of its reference table, taken in turn so that no calculation has the
//     temperature of the one before; for Al-Zn both inside the miscibility gap of fcc, where the two
//     copies of the phase are present;
//   a flame: the temperature at which CH4 + 2 O2, coming in at 298.15 K and 1 bar, burns to products of
//     the same enthalpy, searched from 2000 K (about 3052 K);
//   a mapping: Pb-Sn of equal amounts along T from 300 to 700 K, the whole of it: its two ends and its
//     two boundaries, one per call;
//   a file read: opening and reading c-h-o.dat, the largest of data/, and fe-c.dat, the one of most
//     models.
// A time is that of one of these. Each is set up before its timed loop, except the file read, whose
// set-up is what is timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "phasica.h"

namespace phasica::bench {
namespace {

constexpr int32_t none = 0;

int32_t length(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

/// Opens a data-file of data/ on the FILE channel and reads it. Returns the error number.
int32_t readDataFile(const char* name) {
  const std::string path = std::string{PHASICA_DATA_DIR} + "/" + name;
  const int32_t channel = 10;
  int32_t error = 0;
  QXTQOPNA(path.c_str(), static_cast<int32_t>(path.size()), &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  return error;
}

/// Starts the library and loads a data-file of data/. Returns the error number.
int32_t load(const char* name) {
  int32_t error = 0;
  QXTQINI(&error);
  return error != 0 ? error : readDataFile(name);
}

int32_t setCondition(const char* option, int32_t component, double value) {
  int32_t numcon = 0;
  int32_t error = 0;
  QXTQSETC(option, length(option), &none, &component, &value, &numcon, &error);
  return error;
}

/// A row of a reference table of a binary system.
struct Row {
  double T;              ///< K
  double P;              ///< bar
  double first, second;  ///< mol incoming of the two components, in the system's order
};

/// One row: its conditions, a fresh calculation, and the amount of every phase. Returns the error number.
int32_t solve(const Row& row, std::vector<double>& phaseAmounts) {
  int32_t error = setCondition("T", none, row.T);
  if (error == 0) error = setCondition("P", none, row.P);
  if (error == 0) error = setCondition("IA", 1, row.first);
  if (error == 0) error = setCondition("IA", 2, row.second);
  const double values[2] = {0, 0};
  if (error == 0) QXTQCE(" ", 1, &none, &none, values, &error);
  const int32_t every = -1;
  if (error == 0) QXTQGETR("A", 1, &every, &none, phaseAmounts.data(), &error);
  return error;
}

void equilibrium(benchmark::State& state, const char* file, Row one, Row other) {
  int32_t phases = 0;
  int32_t error = load(file);
  if (error == 0) QXTQNOP(&phases, &error);
  if (error != 0) {
    state.SkipWithError("the data-file did not load");
    return;
  }
  std::vector<double> phaseAmounts(static_cast<std::size_t>(phases));
  bool first = true;
  for (auto _ : state) {
    if (solve(first ? one : other, phaseAmounts) != 0) {
      state.SkipWithError("a calculation failed");
      break;
    }
    first = !first;
  }
}

BENCHMARK_CAPTURE(equilibrium, pb_sn, "pb-sn.dat", Row{457.23, 1, 0.57342, 0.42658},
                  Row{462.63, 1, 0.31441, 0.68559})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(equilibrium, al_zn_gap, "al-zn.dat", Row{552.56, 1, 0.53517, 0.46483},
                  Row{561.64, 1, 0.61549, 0.38451})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(equilibrium, fe_c, "fe-c.dat", Row{1013.87, 1, 0.98301, 0.016992},
                  Row{1020.4, 1, 0.24151, 0.75849})
    ->Unit(benchmark::kMicrosecond);

/// The stream of CH4 and 2 O2 at 298.15 K and 1 bar, and the target: products of the same enthalpy.
int32_t setFlame() {
  int32_t gas = 0;
  int32_t error = 0;
  QXTQINP("GAS", 3, &gas, &error);
  const char* stream = "FUEL AND AIR";
  const double state[2] = {298.15, 1};
  if (error == 0) QXTQSTTP(stream, length(stream), state, &error);
  for (const auto& [species, amount] : {std::pair{"CH4", 1.0}, {"O2", 2.0}}) {
    int32_t constituent = 0;
    if (error == 0) QXTQINPC(species, length(species), &gas, &constituent, &error);
    if (error == 0) QXTQSTCA(stream, length(stream), &gas, &constituent, &amount, &error);
  }
  const double bar = 1, unchanged = 0;
  if (error == 0) QXTQSTEC("P", 1, &none, &bar, &error);
  if (error == 0) QXTQSTEC("H", 1, &none, &unchanged, &error);
  return error;
}

void flame(benchmark::State& state) {
  if (load("c-h-o.dat") != 0 || setFlame() != 0) {
    state.SkipWithError("the flame was not set up");
    return;
  }
  const double guess[2] = {2000, 0};
  for (auto _ : state) {
    int32_t error = 0;
    QXTQCE("T", 1, &none, &none, guess, &error);
    if (error != 0) {
      state.SkipWithError("the search failed");
      break;
    }
  }
}

BENCHMARK(flame)->Unit(benchmark::kMicrosecond);

/// Every call of a mapping along T, until it is complete. Returns the error number, or -1 when the
/// mapping asks for more calls than any mapping of data/ needs.
int32_t mapT(double from, double to, int& calls) {
  constexpr int mostCalls = 100;
  const double values[2] = {from, to};
  int32_t imapst = 0;
  int32_t error = 0;
  calls = 0;
  for (const char* option = "TF"; error == 0 && (calls == 0 || imapst != 0); option = "TN") {
    if (calls == mostCalls) return -1;
    QXTQMAP(option, 2, &none, &none, values, &imapst, &error);
    ++calls;
  }
  return error;
}

void mapping(benchmark::State& state) {
  if (load("pb-sn.dat") != 0 || setCondition("P", none, 1) != 0 || setCondition("IA", 1, 0.5) != 0 ||
      setCondition("IA", 2, 0.5) != 0) {
    state.SkipWithError("the alloy was not set up");
    return;
  }
  int calls = 0;
  for (auto _ : state) {
    if (mapT(300, 700, calls) != 0) {
      state.SkipWithError("a call of the mapping failed");
      break;
    }
  }
  state.counters["calls"] = calls;
}

BENCHMARK(mapping)->Unit(benchmark::kMicrosecond);

void fileRead(benchmark::State& state, const char* file) {
  if (load(file) != 0) {
    state.SkipWithError("the data-file did not load");
    return;
  }
  for (auto _ : state) {
    if (readDataFile(file) != 0) {
      state.SkipWithError("a read failed");
      break;
    }
  }
}

BENCHMARK_CAPTURE(fileRead, c_h_o, "c-h-o.dat")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fileRead, fe_c, "fe-c.dat")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace phasica::bench
