// How far the result of the last calculation is from an equilibrium of what came in, as the exported
// routines report it.
#pragma once

#include <vector>

namespace phasica::test {

struct EquilibriumMisses {
  /// The largest miss of a system component's amount in the phases, relative to what came in.
  double balance = 0;
  /// The largest miss, over RT, of mu_j = G_j + RT ln a_j from sum_c a_jc mu_c for the constituents
  /// that have an amount: mu_c the potentials of the system components (TQGETR), G_j the standard
  /// state (TQGDPC) and a_jc the formula (TQSTPC).
  double potential = 0;
  int phasesPresent = 0;
};

/// The misses of the last calculation at T (K), `incoming` the amounts of the system components.
EquilibriumMisses missesOfLastEquilibrium(const std::vector<double>& incoming, double T);

}  // namespace phasica::test
