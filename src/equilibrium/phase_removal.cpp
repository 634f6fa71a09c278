// Phases whose model cannot hold where the calculation is: the aqueous models are fitted up to 5000 bar
// and 1273.15 K, and an aqueous or dilute (WAGN) phase is made of its solutes in its solvent, so without
// the solvent its solutes have no reference. The calculation leaves such phases out, and notes why for
// the listing.
#include "equilibrium/preparation.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/system.h"

namespace phasica {
namespace {

bool excluded(int constituent) { return SPWST[constituent] == WorkingStatus::excluded; }

/// Excludes the constituents from `first` to the last of the phase.
void excludeFrom(int first, int phase) {
  for (const int s : Range{first, PHRANGE[phase].last}) SPWST[s] = WorkingStatus::excluded;
}

}  // namespace

void PHNOTES(bool clear) {
  if (clear) {
    for (const int p : mixturePhases()) PHDELFLG[p] = Removal::none;
    return;
  }
  if (outsideAqueousRange(CECTRL.T, CECTRL.P)) {
    for (const int p : mixturePhases()) {
      if (!MODELCD[p].aqueous()) continue;
      const int first = firstOf(PHRANGE[p].all(), [](int s) { return !excluded(s); });
      if (first == 0) continue;
      PHDELFLG[p] = Removal::outOfRange;
      excludeFrom(first, p);
    }
  }
  for (const int p : mixturePhases()) {
    if (!madeInASolvent(p) || PHDELFLG[p] == Removal::outOfRange || !excluded(PHRANGE[p].first)) continue;
    const int solute =
        firstOf(Range{PHRANGE[p].first + 1, PHRANGE[p].last}, [](int s) { return !excluded(s); });
    if (solute == 0) continue;
    PHDELFLG[p] = Removal::noSolvent;
    excludeFrom(solute, p);
  }
}

}  // namespace phasica
