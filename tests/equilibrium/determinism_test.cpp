// What a host relies on when it calls the library in its inner loop: a fresh calculation gives the same
// bits whatever came before it, the amounts scale the result and nothing else, and a calculation
// neither allocates memory nor opens a file.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/model_conditions.h"

// The sanitizers replace the allocator and the C library's file routines themselves.
#if defined(__SANITIZE_ADDRESS__)
#define PHASICA_COUNTS_CALLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PHASICA_COUNTS_CALLS 0
#endif
#endif
#ifndef PHASICA_COUNTS_CALLS
#define PHASICA_COUNTS_CALLS 1
#endif

#if PHASICA_COUNTS_CALLS
namespace {
int allocations = 0;  // operator new calls since the program started
int openings = 0;     // fopen calls
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc{};
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" FILE* fopen(const char* path, const char* mode) {
  ++openings;
  using Open = FILE* (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
  return real(path, mode);
}
#endif

namespace phasica::test {
namespace {

constexpr int32_t none = 0;
constexpr int32_t all = -1;

struct Point {
  double T, P;
  std::vector<double> n;
};

/// Every row of a reference table: T, P and the incoming amounts.
std::vector<Point> referencePoints(const std::string& system, int components) {
  std::ifstream file(repositoryFile("tests/reference/" + system + ".csv"));
  std::string line;
  std::getline(file, line);
  std::vector<Point> points;
  while (std::getline(file, line)) {
    std::stringstream fields(line);
    std::string field;
    Point point{};
    std::getline(fields, field, ',');
    point.T = std::stod(field);
    std::getline(fields, field, ',');
    point.P = std::stod(field);
    for (int c = 0; c < components; ++c) {
      std::getline(fields, field, ',');
      point.n.push_back(std::stod(field));
    }
    points.push_back(point);
  }
  return points;
}

int32_t setConditionsOf(const Point& point, double scale) {
  int32_t numcon = 0;
  int32_t error = call(QXTQREMC, none);
  if (error == 0) error = call(QXTQSETC, "T", none, none, point.T, &numcon);
  if (error == 0) error = call(QXTQSETC, "P", none, none, point.P, &numcon);
  for (int32_t c = 1; error == 0 && c <= static_cast<int32_t>(point.n.size()); ++c) {
    error = call(QXTQSETC, "IA", none, c, scale * point.n[static_cast<std::size_t>(c - 1)], &numcon);
  }
  return error;
}

int32_t calculate(bool restart) {
  const double values[2] = {0, 0};
  return call(restart ? QXTQCEN : QXTQCE, " ", none, none, values);
}

/// Everything a host reads of an equilibrium, in the order it reads it.
struct Outcome {
  std::vector<double> amounts;         ///< of each phase, then its atoms of each component
  std::vector<double> activities;      ///< of each phase
  std::vector<double> potentials;      ///< of each component; 0 where the library cannot give one
  std::array<double, 3> properties{};  ///< G, H, S
};

Outcome outcome(int components) {
  Outcome result;
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  for (int32_t p = 1; p <= phases; ++p) {
    double amount = 0, activity = 0;
    require(QXTQGETR, "A", p, none, &amount);
    require(QXTQGETR, "AC", p, none, &activity);
    result.amounts.push_back(amount);
    result.activities.push_back(activity);
    std::vector<double> atoms(static_cast<std::size_t>(components));
    require(QXTQGETR, "AP", p, all, atoms.data());
    result.amounts.insert(result.amounts.end(), atoms.begin(), atoms.end());
  }
  for (int32_t c = 1; c <= components; ++c) {
    double mu = 0;
    if (call(QXTQGETR, "MU", none, c, &mu) != 0) mu = 0;
    result.potentials.push_back(mu);
  }
  require(QXTQGETR, "G", none, none, result.properties.data());
  require(QXTQGETR, "H", none, none, &result.properties[1]);
  require(QXTQGETR, "S", none, none, &result.properties[2]);
  return result;
}

bool sameBits(std::span<const double> a, std::span<const double> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct SystemCase {
  const char* name;
  int components;
};
constexpr SystemCase systems[] = {{"c-h-o", 3}, {"pb-sn", 2}, {"al-zn", 2}, {"fe-c", 2}};

// Each row fresh, then fresh again after a row of the other half of the table (another alloy, another
// temperature, other phases) and after a restart from it.
TEST(Determinism, AFreshCalculationGivesTheSameBitsWhateverCameBefore) {
  for (const SystemCase& system : systems) {
    loadSystem(std::string{"data/"} + system.name + ".dat");
    const std::vector<Point> points = referencePoints(system.name, system.components);
    for (std::size_t i = 0; i < points.size(); i += 5) {
      SCOPED_TRACE(testing::Message() << system.name << " row " << i + 2);
      ASSERT_EQ(setConditionsOf(points[i], 1), 0);
      ASSERT_EQ(calculate(false), 0);
      const Outcome first = outcome(system.components);
      const Point& other = points[(i + points.size() / 2) % points.size()];
      ASSERT_EQ(setConditionsOf(other, 1), 0);
      ASSERT_EQ(calculate(false), 0);
      ASSERT_EQ(calculate(true), 0);
      ASSERT_EQ(setConditionsOf(points[i], 1), 0);
      ASSERT_EQ(calculate(false), 0);
      const Outcome again = outcome(system.components);
      EXPECT_TRUE(sameBits(first.amounts, again.amounts));
      EXPECT_TRUE(sameBits(first.activities, again.activities));
      EXPECT_TRUE(sameBits(first.potentials, again.potentials));
      EXPECT_TRUE(sameBits(first.properties, again.properties));
    }
  }
}

// Amounts, G, H and S are proportional to the amounts that come in; activities and potentials do not
// depend on them. Totals of 0.02 to 50 mol become 2e-8 to 5e7 mol.
TEST(Determinism, ScalingTheIncomingAmountsScalesTheResult) {
  for (const SystemCase& system : systems) {
    loadSystem(std::string{"data/"} + system.name + ".dat");
    const std::vector<Point> points = referencePoints(system.name, system.components);
    for (std::size_t i = 0; i < points.size(); i += 7) {
      ASSERT_EQ(setConditionsOf(points[i], 1), 0);
      ASSERT_EQ(calculate(false), 0);
      const Outcome plain = outcome(system.components);
      double N = 0;
      for (const double n : points[i].n) N += n;
      const double RT = R * points[i].T;
      for (const double scale : {1e-6, 1e6}) {
        SCOPED_TRACE(testing::Message() << system.name << " row " << i + 2 << " scaled by " << scale);
        ASSERT_EQ(setConditionsOf(points[i], scale), 0);
        ASSERT_EQ(calculate(false), 0);
        const Outcome scaled = outcome(system.components);
        ASSERT_EQ(scaled.amounts.size(), plain.amounts.size());
        for (std::size_t k = 0; k < plain.amounts.size(); ++k) {
          EXPECT_NEAR(scaled.amounts[k] / scale, plain.amounts[k], 1e-7 * N);
        }
        // An absent mixture's activity is the sum that its stability test leaves, which that test
        // takes as settled once a pass changes it by less than 1e-7.
        for (std::size_t k = 0; k < plain.activities.size(); ++k) {
          EXPECT_NEAR(scaled.activities[k], plain.activities[k], 1e-6 * std::max(1.0, plain.activities[k]));
        }
        for (std::size_t c = 0; c < plain.potentials.size(); ++c) {
          EXPECT_NEAR(scaled.potentials[c], plain.potentials[c], 1e-6 * RT) << "component " << c + 1;
        }
        const double energy = std::max(std::abs(plain.properties[0]), N * RT);
        for (std::size_t k = 0; k < 3; ++k) {
          const double T = k == 2 ? points[i].T : 1.0;
          EXPECT_NEAR(T * scaled.properties[k] / scale, T * plain.properties[k], 1e-7 * energy);
        }
      }
    }
  }
}

/// The properties of the system and of each phase, which are worked out when they are first read.
std::vector<double> properties() {
  std::vector<double> values;
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  for (int32_t p = 0; p <= phases; ++p) {
    for (const char* option : {"CP", "H", "S", "G", "V"}) {
      double value = 0;
      require(QXTQGETR, option, p, none, &value);
      values.push_back(value);
    }
  }
  double volume = 0;
  require(QXTQGETR, "VT", none, none, &volume);
  values.push_back(volume);
  return values;
}

// The properties of an equilibrium are the same bits whenever they are read: at once, or after the
// caller has set the conditions of its next point; and a restart gives the same whether the caller
// read those of the equilibrium it starts from or not.
TEST(Determinism, WhenTheCallerReadsThePropertiesChangesNothing) {
  for (const SystemCase& system : systems) {
    loadSystem(std::string{"data/"} + system.name + ".dat");
    const std::vector<Point> points = referencePoints(system.name, system.components);
    for (std::size_t i = 0; i < points.size(); i += 9) {
      SCOPED_TRACE(testing::Message() << system.name << " row " << i + 2);
      const Point& next = points[(i + 1) % points.size()];
      ASSERT_EQ(setConditionsOf(points[i], 1), 0);
      ASSERT_EQ(calculate(false), 0);
      const std::vector<double> atOnce = properties();
      ASSERT_EQ(calculate(false), 0);
      ASSERT_EQ(setConditionsOf(next, 1), 0);
      EXPECT_TRUE(sameBits(properties(), atOnce));

      ASSERT_EQ(calculate(true), 0);
      const Outcome afterReading = outcome(system.components);
      const std::vector<double> propertiesAfterReading = properties();
      ASSERT_EQ(setConditionsOf(points[i], 1), 0);
      ASSERT_EQ(calculate(false), 0);
      ASSERT_EQ(setConditionsOf(next, 1), 0);
      ASSERT_EQ(calculate(true), 0);
      const Outcome unread = outcome(system.components);
      EXPECT_TRUE(sameBits(unread.amounts, afterReading.amounts));
      EXPECT_TRUE(sameBits(unread.activities, afterReading.activities));
      EXPECT_TRUE(sameBits(unread.potentials, afterReading.potentials));
      EXPECT_TRUE(sameBits(properties(), propertiesAfterReading));
    }
  }
}

/// The number of constituents of each phase of the loaded system.
std::vector<int32_t> constituentCounts() {
  int32_t phases = 0;
  require(QXTQNOP, &phases);
  std::vector<int32_t> counts(static_cast<std::size_t>(phases));
  for (int32_t p = 1; p <= phases; ++p) require(QXTQNOPC, p, &counts[static_cast<std::size_t>(p - 1)]);
  return counts;
}

/// The activity of every constituent, or the composition of every phase in the system components,
/// which a calculation leaves to their first reader with the properties; read by TQGETR alone, which
/// leaves that work waiting but for what it reads.
std::vector<double> readings(bool activities, const std::vector<int32_t>& constituents, int components) {
  std::vector<double> values;
  for (int32_t p = 1; p <= static_cast<int32_t>(constituents.size()); ++p) {
    std::vector<double> read(
        static_cast<std::size_t>(activities ? constituents[static_cast<std::size_t>(p - 1)] : components));
    if (call(QXTQGETR, activities ? "AC" : "XP", p, all, read.data()) != 0) read.assign(read.size(), -1);
    values.insert(values.end(), read.begin(), read.end());
  }
  return values;
}

// The activities and compositions of an equilibrium are the same bits whether they are read first of
// all or after its properties, and never those of the equilibrium before.
TEST(Determinism, WhenTheCallerReadsTheActivitiesAndCompositionsChangesNothing) {
  for (const SystemCase& system : systems) {
    loadSystem(std::string{"data/"} + system.name + ".dat");
    const std::vector<Point> points = referencePoints(system.name, system.components);
    const std::vector<int32_t> constituents = constituentCounts();
    for (std::size_t i = 0; i < points.size(); i += 9) {
      for (const bool activities : {false, true}) {
        SCOPED_TRACE(testing::Message() << system.name << " row " << i + 2 << (activities ? " AC" : " XP"));
        // Another equilibrium before, whose readings must not be read as this one's.
        ASSERT_EQ(setConditionsOf(points[(i + 1) % points.size()], 1), 0);
        ASSERT_EQ(calculate(false), 0);
        ASSERT_EQ(setConditionsOf(points[i], 1), 0);
        ASSERT_EQ(calculate(false), 0);
        const std::vector<double> first = readings(activities, constituents, system.components);
        ASSERT_EQ(calculate(false), 0);
        static_cast<void>(properties());
        EXPECT_TRUE(sameBits(readings(activities, constituents, system.components), first));
      }
    }
  }
}

#if PHASICA_COUNTS_CALLS
TEST(Determinism, ACalculationAllocatesNothingAndOpensNothing) {
  for (const SystemCase& system : systems) {
    loadSystem(std::string{"data/"} + system.name + ".dat");
    const std::vector<Point> points = referencePoints(system.name, system.components);
    const int allocatedBefore = allocations, openedBefore = openings;
    for (std::size_t i = 0; i < points.size(); i += 3) {
      if (setConditionsOf(points[i], 1) != 0 || calculate(false) != 0 || calculate(true) != 0) {
        ADD_FAILURE() << system.name << " row " << i + 2;
      }
      double amount = 0, mu = 0, H = 0;
      const int32_t phase = 1, component = 1;
      static_cast<void>(call(QXTQGETR, "A", phase, none, &amount));
      static_cast<void>(call(QXTQGETR, "MU", none, component, &mu));
      static_cast<void>(call(QXTQGETR, "H", none, none, &H));  // the properties, worked out when read
    }
    EXPECT_EQ(allocations - allocatedBefore, 0) << system.name;
    EXPECT_EQ(openings - openedBefore, 0) << system.name;
  }
}
#endif

}  // namespace
}  // namespace phasica::test
