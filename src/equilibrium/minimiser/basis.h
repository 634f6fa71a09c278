// The component basis of an assemblage: the rows it can carry, the constituents that form them, and the
// stoichiometry expressed in those; and the bounds of the potentials of the rows it leaves free.
#pragma once

namespace phasica {

/// The amounts that the basis of an assemblage sets its passes off from.
enum class BasisAmounts {
  calculationStart,  ///< the start amounts of the first assemblage of a calculation
  freshStart,        ///< start amounts, within what the rows allow
  runningSearch,     ///< the amounts of the running search
  lastEquilibrium,   ///< the amounts of the equilibrium that a restart goes on from, the smallest kept
};

/// Prepares the basis of the current assemblage; false when the assemblage cannot be set up. A
/// running search keeps its amounts; a fresh start takes the start amounts.
[[nodiscard]] bool BASRED(BasisAmounts amounts);

/// Makes the first ASMRANK constituents of the column list the basis; on failure ASMRANK = 0 and all
/// is as before.
void BASCHG();

/// Re-expresses the coefficients of every name, over rows 1 to `rows`, in the reference constituents
/// (BASISC) of rows 1 to `referenceRows`; the other rows keep a unit vector of an old row.
void STOITRF(int referenceRows, int rows);

/// Exchanges two rows of the balance and of its backup. The reference constituents and their amounts
/// (BASISC, BASAMT) stay: the basis change sums over all amount rows, whatever their order.
void ROWSWAP(int row, int other);

/// The amount below which a constituent of the assemblage counts as negligible, mol.
[[nodiscard]] double AMINTHR(double floor);

/// Bounds the potentials of the free rows by the compounds and single-constituent phases outside the
/// assemblage.
void POTBND();

}  // namespace phasica
