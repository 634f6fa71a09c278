// The small symmetric linear systems of the element-potential method: the Newton system of the current
// assemblage (the potentials of the component rows, a correction of each mixture's amount and the
// amounts of the compounds), the system of one mixture's internal equilibrium, and their solution.
//
// In the assemblage system, with n_j, mu_j (MURT) and a_jk (STOICH) the amount, potential over RT and
// formula of a constituent j of a mixture, the unknowns pi_k, psi_p and the compound amounts n_s solve
//   sum_l (sum_j a_jk a_jl n_j) pi_l + sum_p (sum_(j in p) a_jk n_j) psi_p + sum_s a_sk n_s
//       = b_k + sum_j a_jk n_j (mu_j - 1)                                 for each component row k,
//   sum_k (sum_(j in p) a_jk n_j) pi_k = sum_(j in p) n_j mu_j            for each mixture p,
//   sum_k a_sk pi_k = G_s/RT                                             for each compound s;
// the new amounts of a mixture are then n_j (1 + psi_p + sum_k a_jk pi_k - mu_j).
// (W. B. White, S. M. Johnson and G. B. Dantzig, J. Chem. Phys. 28 (1958) 751.)
#pragma once

#include "base/array.h"
#include "base/elimination.h"
#include "records/constants.h"

namespace phasica {

/// The most unknowns of a small system: the phase rule keeps an assemblage at no more members than
/// the rank of its components, at most 3.
inline constexpr int smallSystemSize = 6;

/// The small system, A x = b, in storage of its own: assembled by PHCOMPOT, or filled whole by the caller
/// of a given system. The elimination overwrites it.
inline LinearSystem<smallSystemSize> BASMAT6;

/// The solution of the last small system, numbered as its unknowns. For the assemblage system: the
/// potentials over RT (also left in PIVEC), then psi of each mixture, then the new amount of each
/// compound, mol. An unknown of 1e-75 (`absentPotential`) is a potential of a component that is
/// not there.
inline Array<double, smallSystemSize> PHCSOL;

/// A constituent of a mixture that takes part in the assemblage system, and the row of its mixture.
struct Participant {
  int constituent;
  int row;
};
inline List<Participant, maxConstituents> PHCL2;  ///< those with a positive amount, by mixture
inline int NPHCL2() { return PHCL2.size(); }

/// The systems that PHCOMPOT solves: a mode above 0 is the mixture whose internal equilibrium it is.
inline constexpr int assemblageSystem = 0;
inline constexpr int givenSystem = -1;  ///< the one that the caller has left in BASMAT6

/// Assembles the system of the mode and solves for its unknowns first to last (the unknowns before
/// `first` are fixed: the potential rows of the assemblage system, the rows of the assemblage in the
/// mixture system). Returns 0, or, for the assemblage system only, the unknown whose pivot is 1e-75
/// or less, or 1e75 or more, the last one first: when its right-hand side is not 0, or when it is a
/// mixture's or a compound's. A component row whose pivot and right-hand side both vanish is a
/// component that is not there, and the other systems set such an unknown to 0. A system larger than
/// BASMAT6, or records that describe none, give `last`.
///
/// The assemblage system reads ASMWORK, NPI, NPOTC, BASISC, BAMT, STOICH, SPAMT, MURT and GRT, and
/// lists the participants in PHCL2. The system of mixture p reads SPAMT, PHAMT and PIVEC, and adds
/// ln PHAMT to MURT of each constituent of p with an amount. A solved system leaves the potentials
/// that it solved for in PIVEC too.
[[nodiscard]] int PHCOMPOT(int mode, int first, int last);

}  // namespace phasica
