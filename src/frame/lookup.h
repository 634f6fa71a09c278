// From the caller's indices and names to the library's own. Each routine raises an error and returns
// nothing when there is no such thing.
#pragma once

#include <optional>
#include <string_view>

#include "frame/errors.h"
#include "records/system.h"

namespace phasica {

struct PhaseConstituent {
  int phase;
  int constituent;
};

/// The constituents of a phase that the caller can address.
inline Range constituentsOf(int phase) {
  return isMixture(phase) ? PHRANGE[phase].inUse() : Range{compoundOfPhase(phase), compoundOfPhase(phase)};
}

/// A phase takes as much part as the most active of its constituents.
inline EntryStatus phaseStatus(int phase) {
  EntryStatus status = EntryStatus::eliminated;
  for (const int s : constituentsOf(phase)) status = std::min(status, SPCHAR[s]);
  return status;
}

/// A phase and a constituent in it (errors 402, 403). In a compound, every index up to 1 is its constituent.
[[nodiscard]] inline std::optional<PhaseConstituent> CHKPHCON(int phaseIndex, int constituentIndex = 1) {
  if (!upTo(phases().size()).contains(phaseIndex)) return refuse(PHASICA_BAD_PHASE_INDEX, phaseIndex);
  const int p = phaseIndex + callerPhaseOffset();
  if (!isMixture(p)) {
    if (constituentIndex <= 1) return PhaseConstituent{p, compoundOfPhase(p)};
  } else if (upTo(NSLPH(p)).contains(constituentIndex)) {
    return PhaseConstituent{p, PHRANGE[p].offset() + constituentIndex};
  }
  return refuse(PHASICA_BAD_CONSTITUENT_INDEX, constituentIndex);
}

/// The name index of a system component (error 401).
[[nodiscard]] inline std::optional<int> CHKSYSCOM(int componentIndex) {
  if (!components().contains(componentIndex)) return refuse(PHASICA_BAD_COMPONENT_INDEX, componentIndex);
  return nameOfComponent(componentIndex);
}

/// The sublattices that the caller sees, and the species on one. A phase without a sublattice model shows
/// one that holds its constituents, however its model arranges them inside.
int shownSublattices(int phase);
int shownSpecies(int phase, int sublattice);

/// The mixture phase that has such a sublattice and such a species on it (errors 402, 406, 407).
[[nodiscard]] std::optional<int> CHKSUBLAT(int phaseIndex, int sublattice = 1, int species = 1);

// A name may be abbreviated as long as it stays unique; case matters (errors 301, 302).

/// The name index of a constituent or component among some names (errors 304 to 306).
[[nodiscard]] std::optional<int> FINDNAME(std::string_view name, Range names);

/// The phase of a name (error 303).
[[nodiscard]] std::optional<int> findPhase(std::string_view name);

/// The name that the caller sees for a species of a sublattice.
const Name& speciesName(int phase, int sublattice, int species);

/// The number of a species within its sublattice (error 311).
[[nodiscard]] std::optional<int> FINDSLNAME(std::string_view name, int phase, int sublattice);

/// Continues with what a look-up has found, if it has: `return ifFound(CHKPHCON(p), [&](auto at) {...});`
/// The continuation returns a Status, or nothing if it cannot fail.
template <class Found, class Use>
Status ifFound(const std::optional<Found>& found, Use use) {
  return found ? statusOf([&] { return use(*found); }) : Status::failed;
}

}  // namespace phasica
