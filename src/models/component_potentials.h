// The Newton step of the element-potential method (White, Johnson and Dantzig, J. Chem. Phys. 28 (1958)
// 751; Eriksson, Acta Chem. Scand. 25 (1971) 2651). The equations are in docs/architecture.md.
#pragma once

#include "base/array.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"

namespace phasica {

/// The unknowns of the step other than the potentials, by position in the assemblage.
struct NewtonStep {
  enum class Outcome { solved, singularRow, singularMixture, singularCompound };

  Outcome outcome;
  int culprit;                          ///< position of the member whose equation is singular
  PerMixture<double> growth;            ///< relative change of the amount of each mixture
  PerComponent<double> compoundAmount;  ///< new amount of each compound, mol

  bool solved() const { return outcome == Outcome::solved; }
};

/// Solves for the potentials PIVEC of the rows 1 to ASMRANK of an assemblage, linearised at the present
/// SPAMT and MURT. A row that is empty and has no amount gets `absentPotential`.
/// A constituent j of the mixture at position i then moves by  dn/n = EQRESID(j) + growth[i].
[[nodiscard]] NewtonStep PHCOMPOT(const Assemblage& assemblage);

/// Solves for the potentials of the free rows that an absent mixture, at its trial amounts, would impose
/// beside those of the rows before them. Adds the logarithm of the phase's amount to its MURT.
void PHCOMPOT(int phase, Range freeRows);

/// sum_k a_jk pi_k over the rows 1 to `rows`: the potential that the components give to a name.
inline double componentPotential(int name, int rows) { return ARRDOT(upTo(rows), PIVEC, STOICH[name]); }

/// Whether a name contains a component, among the rows 1 to `rows`, that is not there.
inline bool containsAbsentComponent(int name, int rows) {
  return anyOf(upTo(rows), [name](int k) { return PIVEC[k] == absentPotential && STOICH[name][k] != 0; });
}

/// How far a constituent's chemical potential lies below that of its components; 0 at equilibrium.
inline double EQRESID(int constituent, int rows) {
  return componentPotential(constituent, rows) - MURT[constituent];
}

/// The driving force of a constituent, which is ln a at equilibrium; `logFloor` without its components.
inline double DRIVFRC(int name) {
  return containsAbsentComponent(name, NROW) ? logFloor : componentPotential(name, NROW) - GRT[name];
}

}  // namespace phasica
