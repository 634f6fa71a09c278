// A small chemical system written straight into the records, as a successful read leaves them, for the
// tests of what comes after reading.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace phasica::test {

struct SmallConstituent {
  std::string_view name;
  std::array<double, 3> formula;  ///< moles of each component
  char mark = ' ';                ///< as in the data-file: blank, ! or #; +, - or ? for a marked one
  std::array<int, 3> species{};   ///< its species on each sublattice of a sublattice model
  bool noInput = false;           ///< it may not receive incoming amounts
  double charge = 0;              ///< as an aqueous phase's data would give it
};

struct SmallPhase {
  std::string_view name;  ///< phases of the same name become gap copies, LIQUID#1 and LIQUID#2
  std::string_view model;
  std::vector<SmallConstituent> constituents;  ///< the marked ones last
  /// The species of each sublattice; none for one sublattice that holds the constituents.
  std::vector<std::vector<std::string_view>> sublattices;
  /// Species that the model generates behind the constituents, without names of their own.
  int generated = 0;
};

struct SmallSystem {
  std::array<std::string_view, 3> components;
  std::array<double, 3> masses;      ///< g/mol
  std::vector<SmallPhase> mixtures;  ///< the gas first, which may have no constituents
  std::vector<SmallConstituent> compounds;
};

/// Components Fe, O and e(GAS), and in the caller's numbering the phases
///   1 GAS, IDMX:        O2, O2- (which holds the electron e(GAS)), Fe
///   2 LIQUID#1, RKMP:   FeO, FeO2, Fe2O3 marked +
///   3 LIQUID#2:         the gap copy of LIQUID#1
///   4 SPINEL, SUBLM:    Fe+2:O-2 #, Fe+3:O-2, Fe+2:Va #, Fe+3:Va # (no incoming amount) on the
///                       sublattices Fe+2, Fe+3 and O-2, Va
///   5 SLAG, GAYE:       Fe+2 !, O-2 #, with charges 2 and -2 in its data; the cell model keeps the
///                       sublattices Fe and O, Va
///   6 Fe(s), 7 FeO(s) #, 8 Fe3O4(s) marked -
/// Eighteen constituents in all, numbered in this order.
SmallSystem smallSystem();

/// The same without gas constituents: the caller's phase 1 is LIQUID#1.
SmallSystem smallSystemWithoutGas();

/// Components A, B and C (10, 20 and 30 g/mol), an empty gas slot, one mixture (the library's phase 2)
/// and the compounds.
SmallSystem oneMixture(SmallPhase phase, std::vector<SmallConstituent> compounds = {});

/// Fills the records with the system and puts the library in the state of a successful read. The
/// library must have been started; its units are kept.
void load(const SmallSystem& system);

}  // namespace phasica::test
