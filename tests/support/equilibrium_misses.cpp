#include "support/equilibrium_misses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "support/host.h"
#include "support/model_conditions.h"

namespace phasica::test {

EquilibriumMisses missesOfLastEquilibrium(const std::vector<double>& incoming, double T) {
  const double RT = R * T;
  const int32_t none = 0;
  int32_t components = 0;
  int32_t phases = 0;
  require(QXTQNOSC, &components);
  require(QXTQNOP, &phases);
  std::vector<double> mu(static_cast<std::size_t>(components));
  for (int32_t c = 1; c <= components; ++c) require(QXTQGETR, "MU", none, c, &mu[c - 1]);
  std::vector<double> held(mu.size());
  EquilibriumMisses misses;
  for (int32_t p = 1; p <= phases; ++p) {
    double amount = 0;
    require(QXTQGETR, "A", p, none, &amount);
    if (amount <= 0) continue;
    ++misses.phasesPresent;
    std::vector<double> atoms(mu.size());
    require(QXTQGETR, "AP", p, int32_t{-1}, atoms.data());
    for (std::size_t c = 0; c < held.size(); ++c) held[c] += atoms[c];
    int32_t constituents = 0;
    require(QXTQNOPC, p, &constituents);
    for (int32_t j = 1; j <= constituents; ++j) {
      double n = 0;
      require(QXTQGETR, "A", p, j, &n);
      if (n <= 0) continue;
      double G = 0;
      double lnA = 0;
      double mass = 0;
      std::vector<double> formula(mu.size());
      require(QXTQGDPC, "G", p, j, &G);
      require(QXTQGETR, "MU", p, j, &lnA);
      require(QXTQSTPC, p, j, formula.data(), &mass);
      double sum = 0;
      for (std::size_t c = 0; c < mu.size(); ++c) sum += formula[c] * mu[c];
      misses.potential = std::max(misses.potential, std::abs(G + (lnA - sum) / RT));
    }
  }
  for (std::size_t c = 0; c < held.size(); ++c) {
    if (incoming[c] > 0) misses.balance = std::max(misses.balance, std::abs(held[c] / incoming[c] - 1));
  }
  return misses;
}

}  // namespace phasica::test
