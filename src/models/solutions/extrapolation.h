// Power-series terms that are carried from their binary into a phase of more constituents.
// Pelton, Calphad 25 (2001) 319.
#pragma once

#include "base/array.h"
#include "models/solutions/partials.h"
#include "records/solution_data.h"

namespace phasica {

/// The group of an ingredient that is left out of every binary but its own.
inline constexpr int outsideGroup = -1;

/// What a term mixes: as a rule the constituents of a phase, by their own indices.
struct Blend {
  Range ingredients;
  Fractions X;                ///< the fraction that the model gives each of them
  PerConstituent<int> group;  ///< positive: its chemical group; 0: Muggianu's rule; or `outsideGroup`
  /// If there is one, the ingredients are the species of the other sublattice, each joined to this one.
  Site partner{};
};

/// The ingredients that a term names, in its order. Their exponents follow them in XSIDX.
using Members = List<int, 4>;

/// The members of a term that lists constituents of the phase.
[[nodiscard]] Members membersOf(int phase, int m);

enum class TermForm {
  gibbsEnergy,   ///< two members: V Xi Xj ui^(a-1) uj^(b-1); else V S^(n - sum e) prod X^e, S = sum X
  product,       ///< V prod X^e
  pairExchange,  ///< half the energy of a pair exchange, V ui^a uj^b / 2, times a factor for a third member
};

/// Adds term m of the phase and its slopes in X to `sum`; nothing when a member is absent.
void XSTERM(int phase, int m, const Members& members, const Blend& blend, TermForm form, FractionSlopes& sum);

/// What the data-file's record of the constituents i, j and k says about the binary i-j; null without one.
[[nodiscard]] const TernaryRecord::Binary* TERNLOOK(int phase, int i, int j, int k);

}  // namespace phasica
