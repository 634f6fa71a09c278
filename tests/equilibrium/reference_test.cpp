// The equilibria of four real systems, computed independently, through the exported routines: the same
// phases with the same amounts, the same G, H and T S, the same potentials, and a closed balance; by a
// fresh calculation (TQCE) and by one that starts from another row's result or from the row at another
// temperature (TQCEN).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

struct Reference {
  double T;                                   ///< K
  double P;                                   ///< bar
  std::vector<double> n;                      ///< mol incoming of each component
  double G, H, S;                             ///< J, J/K
  std::vector<double> mu;                     ///< J/mol; nan where the table gives none
  std::multimap<std::string, double> phases;  ///< name and moles of atoms; a gap's copies twice

  double total() const {
    double N = 0;
    for (const double amount : n) N += amount;
    return N;
  }
};

std::vector<std::string> fields(const std::string& line, char separator) {
  std::vector<std::string> items;
  std::stringstream stream(line);
  for (std::string item; std::getline(stream, item, separator);) items.push_back(item);
  return items;
}

std::vector<Reference> readTable(const std::string& system, int components) {
  std::ifstream file(std::string{PHASICA_SOURCE_DIR} + "/tests/reference/" + system + ".csv");
  std::string line;
  std::getline(file, line);  // the header
  std::vector<Reference> rows;
  while (std::getline(file, line)) {
    const auto items = fields(line, ',');
    Reference row{};
    std::size_t i = 0;
    row.T = std::stod(items[i++]);
    row.P = std::stod(items[i++]);
    for (int c = 0; c < components; ++c) row.n.push_back(std::stod(items[i++]));
    row.G = std::stod(items[i++]);
    row.H = std::stod(items[i++]);
    row.S = std::stod(items[i++]);
    for (int c = 0; c < components; ++c) row.mu.push_back(std::stod(items[i++]));
    for (const std::string& phase : fields(items[i], ';')) {
      const auto pair = fields(phase, ':');
      row.phases.emplace(pair[0], std::stod(pair[1]));
    }
    rows.push_back(row);
  }
  return rows;
}

/// What the library gives for a row: phases with their atoms, properties, potentials and balance.
struct Result {
  std::multimap<std::string, double> phases;
  double G, H, S;
  std::vector<double> mu;
  std::vector<double> balance;  ///< mol of each component in the phases
};

std::string phaseName(int32_t phase) {
  std::string name(24, ' ');
  EXPECT_EQ(call(QXTQGNP, phase, &name), 0);
  name.erase(name.find_last_not_of(' ') + 1);
  if (const auto hash = name.find('#'); hash != std::string::npos) name.erase(hash);  // LIQUID#1 is LIQUID
  return name;
}

Result calculate(const Reference& row, bool restart) {
  const int32_t components = static_cast<int32_t>(row.n.size());
  int32_t numcon = 0;
  const int32_t none = 0;
  EXPECT_EQ(call(QXTQREMC, none), 0);
  EXPECT_EQ(call(QXTQSETC, "T", none, none, row.T, &numcon), 0);
  EXPECT_EQ(call(QXTQSETC, "P", none, none, row.P, &numcon), 0);
  for (int32_t c = 1; c <= components; ++c) {
    EXPECT_EQ(call(QXTQSETC, "IA", none, c, row.n[static_cast<std::size_t>(c - 1)], &numcon), 0);
  }
  double values[2] = {0, 0};
  const double* in = values;
  EXPECT_EQ(call(restart ? QXTQCEN : QXTQCE, " ", none, none, in), 0);
  Result result{};
  int32_t count = 0;
  EXPECT_EQ(call(QXTQNOP, &count), 0);
  result.balance.assign(row.n.size(), 0);
  for (int32_t phase = 1; phase <= count; ++phase) {
    double amount = 0;
    EXPECT_EQ(call(QXTQGETR, "A", phase, none, &amount), 0);
    if (!(amount > 0)) continue;
    std::vector<double> atoms(row.n.size());
    const int32_t all = -1;
    EXPECT_EQ(call(QXTQGETR, "AP", phase, all, atoms.data()), 0);
    double sum = 0;
    for (std::size_t c = 0; c < atoms.size(); ++c) {
      sum += atoms[c];
      result.balance[c] += atoms[c];
    }
    result.phases.emplace(phaseName(phase), sum);
  }
  EXPECT_EQ(call(QXTQGETR, "G", none, none, &result.G), 0);
  EXPECT_EQ(call(QXTQGETR, "H", none, none, &result.H), 0);
  EXPECT_EQ(call(QXTQGETR, "S", none, none, &result.S), 0);
  result.mu.assign(row.n.size(), 0);
  // Where the table gives no potential, the amounts need not fix one, and the library may say so.
  for (int32_t c = 1; c <= components; ++c) {
    const int32_t error = call(QXTQGETR, "MU", none, c, &result.mu[static_cast<std::size_t>(c - 1)]);
    if (!std::isnan(row.mu[static_cast<std::size_t>(c - 1)])) {
      EXPECT_EQ(error, 0) << "component " << c;
    }
  }
  return result;
}

/// The largest misses of a system, for the note.
struct Misses {
  double amount = 0, energy = 0, potential = 0, balance = 0;
};

void compare(const Reference& row, const Result& result, Misses& misses) {
  const double N = row.total();
  const double RT = R * row.T;
  // The same phases, a gap's copies matched as a set by their amounts.
  std::vector<std::string> names;
  for (const auto& [name, atoms] : row.phases) names.push_back(name);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::string> found;
  for (const auto& [name, atoms] : result.phases) found.push_back(name);
  found.erase(std::unique(found.begin(), found.end()), found.end());
  EXPECT_EQ(found, names);
  for (const std::string& name : names) {
    std::vector<double> expected, actual;
    for (auto [a, b] = row.phases.equal_range(name); a != b; ++a) expected.push_back(a->second);
    for (auto [a, b] = result.phases.equal_range(name); a != b; ++a) actual.push_back(a->second);
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i], expected[i], 1e-5 * N) << name;
      misses.amount = std::max(misses.amount, std::abs(actual[i] - expected[i]) / N);
    }
  }
  const double scale = std::max(std::abs(row.G), N * RT);
  for (const auto& [got, want] :
       {std::pair{result.G, row.G}, {result.H, row.H}, {row.T * result.S, row.T * row.S}}) {
    EXPECT_NEAR(got, want, 1e-5 * scale);
    misses.energy = std::max(misses.energy, std::abs(got - want) / scale);
  }
  for (std::size_t c = 0; c < row.n.size(); ++c) {
    if (!std::isnan(row.mu[c])) {
      EXPECT_NEAR(result.mu[c], row.mu[c], 1e-4 * RT) << "component " << c + 1;
      misses.potential = std::max(misses.potential, std::abs(result.mu[c] - row.mu[c]) / RT);
    }
    EXPECT_NEAR(result.balance[c], row.n[c], 1e-5 * row.n[c]) << "component " << c + 1;
    if (row.n[c] > 0)
      misses.balance = std::max(misses.balance, std::abs(result.balance[c] - row.n[c]) / row.n[c]);
  }
}

struct SystemCase {
  const char* name;
  int components;
};

class ReferenceSystems : public testing::TestWithParam<SystemCase> {};

TEST_P(ReferenceSystems, EveryRowIsMetFreshAndFromAnotherRow) {
  const SystemCase system = GetParam();
  loadSystem(std::string{"data/"} + system.name + ".dat");
  const std::vector<Reference> rows = readTable(system.name, system.components);
  ASSERT_FALSE(rows.empty());
  Misses misses;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(testing::Message() << system.name << " row " << i + 2);
    compare(rows[i], calculate(rows[i], false), misses);
    // From the result of the row before (in the table's order), whatever it was.
    const Reference& other = rows[(i + rows.size() / 2) % rows.size()];
    calculate(other, false);
    compare(rows[i], calculate(rows[i], true), misses);
  }
  std::cout << system.name << ": largest misses: amount " << misses.amount << " N, energy " << misses.energy
            << ", potential " << misses.potential << " RT, balance " << misses.balance << "\n";
}

// A host that follows a temperature calls TQCEN with the amounts it had: from the equilibrium half a
// kelvin and 1 % of T away, where phases may have come or gone.
TEST_P(ReferenceSystems, EveryRowIsMetFromTheEquilibriumOfANearbyTemperature) {
  const SystemCase system = GetParam();
  loadSystem(std::string{"data/"} + system.name + ".dat");
  const std::vector<Reference> rows = readTable(system.name, system.components);
  Misses misses;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const double dT : {0.5, -0.01 * rows[i].T}) {
      SCOPED_TRACE(testing::Message() << system.name << " row " << i + 2 << " from " << dT << " K away");
      Reference nearby = rows[i];
      nearby.T += dT;
      calculate(nearby, false);
      compare(rows[i], calculate(rows[i], true), misses);
    }
  }
}

// The fcc gap of Al-Zn opens at 622.2 K for 30 % Zn. A host that comes to 2.5 K below it from one
// homogeneous fcc, 5 K above it or with a tenth of zinc, must get the two copies that a fresh calculation
// gets.
TEST(ReferenceSystems, ARestartFindsAGapThatHasOpenedSince) {
  loadSystem("data/al-zn.dat");
  Reference inside{};
  inside.T = 619.69;
  inside.P = 1;
  inside.n = {0.7, 0.3};
  inside.mu = {0, 0};
  Reference above = inside;
  above.T = 624.69;
  Reference leaner = inside;
  leaner.n = {0.9, 0.1};
  const Result fresh = calculate(inside, false);
  ASSERT_EQ(fresh.phases.count("FCC_A1"), 2U);
  std::vector<double> expected;
  for (auto [a, b] = fresh.phases.equal_range("FCC_A1"); a != b; ++a) expected.push_back(a->second);
  std::sort(expected.begin(), expected.end());
  for (const Reference& from : {above, leaner}) {
    SCOPED_TRACE(from.T);
    ASSERT_EQ(calculate(from, false).phases.count("FCC_A1"), 1U);
    const Result restart = calculate(inside, true);
    ASSERT_EQ(restart.phases.count("FCC_A1"), 2U);
    std::vector<double> actual;
    for (auto [a, b] = restart.phases.equal_range("FCC_A1"); a != b; ++a) actual.push_back(a->second);
    std::sort(actual.begin(), actual.end());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6);
    for (std::size_t c = 0; c < fresh.mu.size(); ++c)
      EXPECT_NEAR(restart.mu[c], fresh.mu[c], 1e-6 * R * inside.T);
  }
}

// Ordered phases on sublattices and their partners, whose results count their amounts in other units
// than the calculation does: the restart half a kelvin away must give what a fresh calculation gives.
TEST(ReferenceSystems, ARestartOfSublatticePhasesIsTheFreshEquilibrium) {
  loadSystem("tests/data/files/al-fe-ni-ordering.dat");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Reference before{};
  before.T = 500;
  before.P = 1;
  before.n = {2.4, 1, 1.7};
  before.mu = {nan, nan, nan};
  Reference after = before;
  after.T = 500.5;
  const Result fresh = calculate(after, false);
  calculate(before, false);
  const Result restart = calculate(after, true);
  std::vector<std::string> names, found;
  for (const auto& [name, atoms] : fresh.phases) names.push_back(name);
  for (const auto& [name, atoms] : restart.phases) found.push_back(name);
  ASSERT_EQ(found, names);
  const double N = before.total();
  for (auto a = fresh.phases.begin(), b = restart.phases.begin(); a != fresh.phases.end(); ++a, ++b) {
    EXPECT_NEAR(b->second, a->second, 1e-6 * N) << a->first;
  }
  EXPECT_NEAR(restart.G, fresh.G, 1e-5 * N * R * after.T);
  for (std::size_t c = 0; c < before.n.size(); ++c) EXPECT_NEAR(restart.balance[c], before.n[c], 1e-9);
}

// S = -dG/dT and H = G + T S of the equilibrium, whose phases change their compositions with T: the
// properties of each phase are those at its composition. A two-phase Pb-Sn alloy, 50 mol.
TEST(ReferenceSystems, EnthalpyAndEntropyAreTheTemperatureDerivativesOfG) {
  loadSystem("data/pb-sn.dat");
  const auto at = [](double T) {
    Reference row{};
    row.T = T;
    row.P = 1;
    row.n = {0.81342, 49.187};
    row.mu = {0, 0};  // potentials expected
    return calculate(row, false);
  };
  const double T = 497.31, h = 0.001;
  const Result result = at(T);
  ASSERT_EQ(result.phases.size(), 2U);
  const double S = -(at(T + h).G - at(T - h).G) / (2 * h);
  EXPECT_NEAR(result.S, S, 1e-8 * S);
  EXPECT_NEAR(result.H, result.G + T * S, 1e-8 * std::abs(result.G));
}

INSTANTIATE_TEST_SUITE_P(Tables, ReferenceSystems,
                         testing::Values(SystemCase{"c-h-o", 3}, SystemCase{"pb-sn", 2},
                                         SystemCase{"al-zn", 2}, SystemCase{"fe-c", 2}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace phasica::test
