// Finding names, and the sublattices as the caller sees them.
#include "frame/lookup.h"

#include "records/solution_data.h"

namespace phasica {
namespace {

/// The first index whose name is the given text; failing that, the one name that begins with it.
template <class NameOf>
std::optional<int> findAmong(std::string_view text, Range indices, NameOf nameOf, PhasicaError notFound) {
  constexpr std::size_t longestText = 78;
  const std::string_view wanted = trimRight(trimLeft(text).substr(0, longestText));
  if (wanted.empty()) return refuse(notFound);
  if (wanted.size() > maxNameLength) return refuse(PHASICA_NAME_TOO_LONG, wanted);

  if (const int exact = firstOf(indices, [&](int i) { return nameOf(i) == wanted; })) return exact;
  const auto abbreviates = [&](int i) { return nameOf(i).starts_with(wanted); };
  const int first = firstOf(indices, abbreviates);
  if (first == 0) return refuse(notFound, wanted);
  const bool unique = allOf(indices, [&](int i) { return !abbreviates(i) || nameOf(i) == nameOf(first); });
  if (!unique) return refuse(PHASICA_NAME_AMBIGUOUS, wanted);
  return first;
}

}  // namespace

int shownSublattices(int phase) { return MODELCD[phase].hasSublattices() ? NSUBL[phase] : 1; }

int shownSpecies(int phase, int sublattice) {
  return MODELCD[phase].hasSublattices() ? NSLCON[phase][sublattice] : NSLPH(phase);
}

const Name& speciesName(int phase, int sublattice, int species) {
  return MODELCD[phase].hasSublattices() ? SLNAME[phase][sublattice][species]
                                         : SPNAME[PHRANGE[phase].offset() + species];
}

std::optional<int> CHKSUBLAT(int phaseIndex, int sublattice, int species) {
  if (!upTo(mixturePhases().size()).contains(phaseIndex)) return refuse(PHASICA_BAD_PHASE_INDEX, phaseIndex);
  const int p = phaseIndex + callerPhaseOffset();
  if (!upTo(shownSublattices(p)).contains(sublattice))
    return refuse(PHASICA_BAD_SUBLATTICE_INDEX, sublattice);
  if (!upTo(shownSpecies(p, sublattice)).contains(species)) return refuse(PHASICA_BAD_SPECIES_INDEX, species);
  return p;
}

std::optional<int> FINDNAME(std::string_view name, Range names) {
  PhasicaError notFound = PHASICA_UNKNOWN_NAME;
  if (names.last <= NSPEC) notFound = PHASICA_NOT_A_CONSTITUENT;
  if (names.first > NSPEC) notFound = PHASICA_NOT_A_COMPONENT;
  const auto nameOf = [](int n) { return SPNAME[n].name(); };
  return findAmong(name, names, nameOf, notFound);
}

std::optional<int> findPhase(std::string_view name) {
  const auto nameOf = [](int p) { return PHNAME[p].name(); };
  return findAmong(name, phases(), nameOf, PHASICA_NOT_A_PHASE);
}

std::optional<int> FINDSLNAME(std::string_view name, int phase, int sublattice) {
  const auto nameOf = [&](int i) { return speciesName(phase, sublattice, i).name(); };
  return findAmong(name, upTo(shownSpecies(phase, sublattice)), nameOf, PHASICA_NOT_ON_SUBLATTICE);
}

}  // namespace phasica
