// The modified quasichemical model in the pair approximation: QUAS, QSOL and the Q codes without a model
// of their own.
#pragma once

#include "base/array.h"
#include "models/evaluation.h"
#include "records/system.h"

namespace phasica {

/// Whether XFRAC holds the fractions of pairs, and GRT and MURT are per mole of pairs.
inline bool evaluatedInPairs(int phase, Evaluation mode) {
  return mode >= Evaluation::complete && MODELCD[phase].is("QUAS");
}

/// Turns GRT of the species into that of the like pairs, and sets that of the unlike ones.
void setPairEnergies(int phase);

/// Sets MURT, which must be 0, to ln of the activities, ideal mixing included. A QSOL phase may have its
/// XFRAC, and with Evaluation::withAmounts its SPAMT, rewritten.
void QPAIRMOD(int phase, Evaluation mode);

/// The constituents among which pairs are formed, each with its equivalents: SPWEIGHT times its amount.
struct PairSpecies {
  List<int, maxConstituents> QPMEM;
  PerConstituent<double> equivalents{};  ///< by constituent

  /// Leaves a mere trace out.
  void QPAIRADD(int constituent, double amount);
};

/// Finds the equilibrium pairs, and returns by constituent the excess potentials of the species. The pair
/// fractions go to BONDWK if they are to be `reported`.
[[nodiscard]] PerConstituent<double> QPAIRSOL(int phase, const PairSpecies& species, bool reported);

/// A constituent at or below this mole fraction forms no pairs.
inline constexpr double traceInPairs = 1e-48;

}  // namespace phasica
