// The equilibrium routine: from the amounts and potentials of the rows to one minimisation and its
// results.
//
// Before the minimiser can start it needs a basis: one reference constituent per independent amount row,
// with a non-negative amount, such that the amounts of the references reproduce the amounts of the rows.
// The routine takes a first basis of single-row constituents and improves it by exchange, the simplex
// way: the constituent with the largest driving force  D = sum_k pi_k a_k - G/RT  (per atom) enters the
// row where it keeps every amount non-negative. A few outcomes run the preparation again.
//
//   setUp -> decideStatuses -> clearResults -> firstBasis -> estimatePressure -> exchangeBasis (repeats)
//     -> cleanAmounts -> checkFirstPass -> finalBasis -> trialCompositions -> minimise
//     -> afterMinimisation -> results
//   checkFirstPass, finalBasis, afterMinimisation and firstBasis may go back to decideStatuses.
// A plain restart at the conditions of the last equilibrium needs no basis: that equilibrium is the start,
// and so is its one ideal mixture moved to new amounts brought in,
//   setUp -> decideStatuses -> keepEquilibrium -> minimise -> afterMinimisation -> results
#include "base/numeric.h"
#include "equilibrium/equilibrium_stages.h"
#include "equilibrium/support.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"

namespace phasica {

void TriedBases::add(const Key& key) {
  if (keys_.full()) {
    for (const int i : Range{1, capacity - 1}) keys_[i] = keys_[i + 1];
    keys_.removeLast();
  }
  keys_.add(key);
}

bool TriedBases::repeats(const Key& key) const {
  const auto sameSet = [](const Key& a, const Key& b) {
    const auto holds = [](const Key& k, int name) {
      return anyOf(amountRows(), [&](int i) { return k[i] == name; });
    };
    return allOf(amountRows(), [&](int i) { return holds(b, a[i]); }) &&
           allOf(amountRows(), [&](int i) { return holds(a, b[i]); });
  };
  return anyOf(upTo(keys_.size() - 2), [&](int i) { return sameSet(key, keys_[i]); });
}

TriedBases::Key currentKey() {
  TriedBases::Key key{};
  for (const int i : amountRows()) key[i] = BASISC[i];
  return key;
}

void EQUIL(Start& start) {
  Preparation run{};
  run.start = &start;
  ENGSTAT = EngineStatus::ok;
  for (Stage stage = Stage::setUp; stage != Stage::done;) {
    switch (stage) {
      case Stage::setUp: stage = setUp(run); break;
      case Stage::decideStatuses: stage = decideStatuses(run); break;
      case Stage::clearResults:
        EQCLEAR();
        stage = Stage::firstBasis;
        break;
      case Stage::keepEquilibrium: stage = keepEquilibrium(run); break;
      case Stage::firstBasis: stage = firstBasis(run); break;
      case Stage::estimatePressure: stage = estimatePressure(run); break;
      case Stage::exchangeBasis: stage = exchangeBasis(run); break;
      case Stage::cleanAmounts: stage = cleanAmounts(run); break;
      case Stage::checkFirstPass: stage = checkFirstPass(run); break;
      case Stage::finalBasis: stage = finalBasis(run); break;
      case Stage::trialCompositions: stage = trialCompositions(run); break;
      case Stage::minimise: stage = minimise(run); break;
      case Stage::afterMinimisation: stage = afterMinimisation(run); break;
      case Stage::results: stage = results(run); break;
      case Stage::done: break;
    }
  }
  // A constant volume without gas has no result yet to go on from.
  noteOutcome(!failed(ENGSTAT) && CECTRL.P > 0);
}

}  // namespace phasica
