// What the library derives from the stored data of a system, and keeps up to date when they change.
#pragma once

#include <string_view>

namespace phasica {

/// Derives everything that follows from STOICHD: STOICH0 in the unit that each phase's model counts in
/// (per mole of sites of a SUBL, SUBE or SUBO phase, per coordination weight of SUBG and the QU codes,
/// the end members of a SUBS phase, the pairs of QUAS), RATOMS, the equivalent sublattices EQSL of
/// ordered phases, ONEMIX and MSLFLAG. To be called after a read and whenever a stoichiometric
/// coefficient has changed.
void PHSTOIC();

/// The part of PHSTOIC that a change of system components needs: STOICH0 follows STOICHD, while RATOMS
/// and the equivalent sublattices keep what the elements gave them.
void deriveFormulaUnits();

/// GASCHG of a gas constituent from its amount a of the gas electron GASELEC: (a e)^2 / 8.854187817e-17,
/// e = 1.60217653e-19 C.
void GASCHARGE(int constituent);

/// Whether the statuses of a mixture's constituents contradict its model: species of one sublattice that
/// occur in different numbers of entered constituents, or solutes entered without their solvent.
[[nodiscard]] bool CHKSLST(int phase);

/// Whether the thermodynamic data of two constituents differ, taken per atom: their intervals and type
/// codes, each Gibbs-energy coefficient (relative tolerance 1e-6; a zero never matches a non-zero),
/// their volumes and their magnetic data (1e-5).
[[nodiscard]] bool DATADIFF(int first, int second);

/// The atomic number, 1 to 100, of an element symbol of one or two letters (case matters); 101 to 105
/// for the electron symbols Ea, Eg, E(, E< and E-; 106 for anything else.
[[nodiscard]] int ATOMNUM(std::string_view symbol);

/// Sets MAGPOLY from the structure factor MAGSTRF, which must not be 0.
void MAGCONST(int constituent);

}  // namespace phasica
