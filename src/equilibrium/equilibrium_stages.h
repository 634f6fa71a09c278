// The stages of the equilibrium routine, for its files and their tests: what one call carries from stage
// to stage, and each stage as a function that names the stage to run next.
#pragma once

#include "base/array.h"
#include "equilibrium/preparation.h"
#include "records/constants.h"
#include "records/equilibrium_state.h"

namespace phasica {

/// The bases already tried by the exchange of reference constituents: each the reference constituent of
/// every amount row, in row order. The oldest gives way to a new one.
class TriedBases {
 public:
  static constexpr int capacity = 6;
  using Key = PerComponent<int>;

  void clear() { keys_.clear(); }
  void add(const Key& key);
  /// Whether the key holds the same set of constituents as a stored one, the two newest left out: a
  /// basis tried two exchanges ago or earlier.
  [[nodiscard]] bool repeats(const Key& key) const;
  [[nodiscard]] int size() const { return keys_.size(); }

 private:
  List<Key, capacity> keys_;
};

/// The reference constituents of the amount rows as a key.
TriedBases::Key currentKey();

/// The stages, in the order in which a calculation passes them when nothing repeats.
enum class Stage {
  setUp,              ///< the reference state, the standard energies, the marks of a boundary search
  decideStatuses,     ///< who takes part, the independent rows; or the check of a restart
  clearResults,       ///< the results of the last equilibrium go
  keepEquilibrium,    ///< a restart: the last equilibrium, or its ideal mixture at the new amounts, is the
                      ///< start
  firstBasis,         ///< a reference constituent for every amount row
  estimatePressure,   ///< a constant volume: the pressure from the gas of the first basis
  exchangeBasis,      ///< the constituent most out of balance enters the basis
  cleanAmounts,       ///< rounding noise of the amounts of the basis goes
  checkFirstPass,     ///< an active reference constituent gives way to an entered one
  finalBasis,         ///< the rows in the basis, the start estimate
  trialCompositions,  ///< the phases outside the basis get compositions to be tested with
  minimise,           ///< GMIN
  afterMinimisation,  ///< a gap retried, the stability values, the order of the gap copies
  results,            ///< ln a, presence, the amounts of the potential conditions, EQRESULT
  done,
};

/// What one call of EQUIL carries from stage to stage.
struct Preparation {
  Start* start = nullptr;
  bool boundaryMode = false;
  /// Per mixture, in a boundary search: 1 a gap copy to be tried beside its present copy, 2 tried.
  PerMixture<int> gapMark{};
  bool firstPass = true;         ///< the first basis may take active constituents
  bool fromEquilibrium = false;  ///< the minimiser starts from the last equilibrium
  bool gapRetry = false;         ///< the loop runs again after a gap copy appeared in a boundary search
  int rounds = 0;                ///< runs of the main loop, against a bound
  int exchanges = 0;             ///< rounds of the basis exchange, against a bound
  TriedBases tried;
  /// Constituents kept out of the exchange for this call, with the statuses they had.
  List<int, maxNames> heldOut;
  PerName<WorkingStatus> heldStatus{};
  double meanPhaseAmount = 0;  ///< of the mixtures, at least the smallest basis amount, mol
};

/// Runs and rounds of the main loop and of the basis exchange before the routine gives up (status 5).
inline constexpr int maxRounds = 1000;

// ---- The stages (equilibrium_setup.cpp)

Stage setUp(Preparation& run);
Stage decideStatuses(Preparation& run);
/// The working statuses, the rows in use and the phase statuses of a fresh calculation: false with
/// ENGSTAT set when they give a failure.
[[nodiscard]] bool freshStatuses(Preparation& run);
/// Excludes the neutral constituents of ionic liquids that no cation of theirs could balance.
void excludeUnbalancedNeutrals();
/// Keeps the independent rows in use; false with status 4 when no amount row remains.
[[nodiscard]] bool reduceRows();
/// Whether the gas constituents that the potentials fix alone exceed the pressure (status 3).
[[nodiscard]] bool gasOverPressure();
/// Resets what a calculation may read before it writes, so that equal conditions give equal results.
void resetWarmStarts();
/// A restart that cannot go on becomes a fresh calculation, from the conditions.
void startAfresh(Preparation& run);
/// Notes how the call ended: only a successful one can be restarted from.
void noteOutcome(bool succeeded);

// ---- (equilibrium_basis.cpp)

Stage firstBasis(Preparation& run);
Stage estimatePressure(Preparation& run);
Stage exchangeBasis(Preparation& run);
Stage cleanAmounts(Preparation& run);
Stage checkFirstPass(Preparation& run);
/// The basis amounts after the clean-up of rounding noise.
void cleanBasisAmounts();

// ---- (equilibrium_finish.cpp)

Stage finalBasis(Preparation& run);
Stage trialCompositions(Preparation& run);
/// A restart at the conditions of the last equilibrium starts the minimiser from that equilibrium; one at
/// new amounts, from its one ideal mixture moved to them (followPotentials), or else afresh.
Stage keepEquilibrium(Preparation& run);
Stage minimise(Preparation& run);
Stage afterMinimisation(Preparation& run);
Stage results(Preparation& run);
/// The most that each constituent can have by the amounts of the rows, mol.
void boundAmounts();
/// The amount that each potential condition took in: what the constituents hold of its row beyond what
/// the incoming amounts bring.
void amountsOfPotentialConditions();

/// Restores the stoichiometry of the loaded system and the amounts of the rows from the conditions.
void restoreLoadedRows();

// ---- (ideal_restart.cpp)

/// The one ideal mixture that holds the whole last equilibrium, without compounds, potential conditions
/// or gap copies; 0 when there is none.
[[nodiscard]] int soleIdealMixture();
/// Moves the amounts of that mixture p to the equilibrium in which it alone holds the amounts brought
/// in, from the potentials of the last equilibrium; the potentials of the rows in PIVEC become those
/// of the new amounts. False, with nothing changed, when the iteration does not settle.
[[nodiscard]] bool followPotentials(int p);

}  // namespace phasica
