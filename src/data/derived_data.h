// What the library derives from the stored data of a system, and keeps up to date when they change.
#pragma once

namespace phasica {

/// Derives everything that follows from STOICHD: STOICH0, RATOMS, the equivalent sublattices EQSL, ONEMIX,
/// MSLFLAG and the data of Brosh's equation of state. To be called after a read and whenever a
/// stoichiometric coefficient has changed.
void PHSTOIC();

/// The part of PHSTOIC that a change of system components needs: STOICH0 follows STOICHD, and what
/// counts atoms keeps the values that the elements gave it.
void deriveFormulaUnits();

/// Whether the statuses of a mixture's constituents contradict its model: species of one sublattice that
/// occur in different numbers of entered constituents, or solutes entered without their solvent.
[[nodiscard]] bool CHKSLST(int phase);

/// Whether the data of two constituents differ, taken per atom.
[[nodiscard]] bool DATADIFF(int first, int second);

/// Sets MAGPOLY from the structure factor MAGSTRF, which must not be 0.
void MAGCONST(int constituent);

}  // namespace phasica
