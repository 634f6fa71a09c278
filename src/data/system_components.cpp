// The system components that the caller chooses. A loaded system counts its amounts in the elements of
// the data-file; TQCSC replaces them by as many species of the caller's choice (constituents, or the
// present components in another order) that are linearly independent. Every formula is then written in
// the new components: with A(j, c) the formula of new component j in the present components c, the
// formula y of a constituent s solves
//   sum_j y_j A(j, c) = a_s(c)   for every present component c,
// so that Fe3O4 becomes 3 FeO + O when FeO and O are chosen. The names and molar masses of the
// components become those of the chosen species, and all that follows from the formulas is derived again.
#include <cmath>
#include <cstdint>

#include "base/array.h"
#include "base/elimination.h"
#include "data/derived_data.h"
#include "frame/call.h"
#include "frame/lookup.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/system.h"

namespace phasica {
namespace {

/// A coefficient that the elimination leaves below this is rounding noise of a 0.
constexpr double noCoefficient = 1e-14;

/// The formula of every constituent in the new components, found before anything is changed.
using NewFormulas = PerName<Formula>;

/// The formulas of the chosen species, one row per new component: rank below the number of species
/// means that they are dependent.
bool independent(const PerComponent<int>& chosen, int count) {
  Matrix<double, maxComponents, maxComponents> A{};
  for (const int j : upTo(count)) {
    for (const int c : components()) A[j][c] = STOICHD[chosen[j]][c];
  }
  return GAUSRANK(A, count, NEL) == count;
}

/// Solves for the formula of every constituent in the chosen species; false when the system is
/// singular, which independent species cannot make it.
bool reexpress(const PerComponent<int>& chosen, NewFormulas& formulas) {
  for (const int s : constituents()) {
    LinearSystem<maxComponents> system{};
    for (const int c : components()) {
      for (const int j : components()) system.A[c][j] = STOICHD[chosen[j]][c];
      system.b[c] = STOICHD[s][c];
    }
    const LinearSolution<maxComponents> solution = GAUSSOLV(system, 1, NEL, NEL);
    if (solution.singular) return false;
    for (const int j : components()) {
      const double y = solution.x[j];
      formulas[s][j] = std::abs(y) < noCoefficient ? 0 : y;
    }
  }
  return true;
}

/// Writes the new formulas, and the names and masses of the chosen species into the components. The
/// names and masses are gathered first: a chosen species may be a present component.
void commit(const PerComponent<int>& chosen, const NewFormulas& formulas) {
  for (const int s : constituents()) STOICHD[s] = STOICH0[s] = formulas[s];
  PerComponent<Name> names{};
  PerComponent<double> masses{};
  for (const int j : components()) {
    names[j] = SPNAME[chosen[j]];
    masses[j] = ATMASS[chosen[j]];
  }
  for (const int j : components()) {
    SPNAME[nameOfComponent(j)] = names[j];
    ATMASS[nameOfComponent(j)] = masses[j];
  }
  // No component stands for the gas electron or for hydrogen any more.
  GASELEC = 0;
  HCOMP = 0;
}

/// The conditions stay unless one of them names a component, which no longer means what it did.
void keepOrDropConditions() {
  const bool namesAComponent = anyOf(INCOND, [](const Condition& c) { return c.name > NSPEC; });
  if (namesAComponent) INCOND.clear();
}

Status changeComponents(const char* names, int32_t length) {
  if (SUBOFLAG) return RAISEERR(PHASICA_NOT_IMPLEMENTED, "for systems modeled with SUBO phases");
  if (EOSFLAG) return RAISEERR(PHASICA_NOT_IMPLEMENTED, "for systems with a Brosh EOS compound");
  PerComponent<int> chosen{};
  for (const int k : components()) {
    const std::string_view name = textIn(names, length, k);
    if (name.empty() || name.front() == '\0') return RAISEERR(PHASICA_TOO_FEW_COMPONENTS, NEL);
    const std::optional<int> found = FINDNAME(name, allNames());
    if (!found) return Status::failed;
    chosen[k] = *found;
    if (!independent(chosen, k)) return RAISEERR(PHASICA_COMPONENTS_DEPENDENT);
  }
  NewFormulas formulas{};
  if (!reexpress(chosen, formulas)) return RAISEERR(PHASICA_COMPONENTS_DEPENDENT);

  commit(chosen, formulas);
  keepOrDropConditions();
  // The formula units of the models follow; the atoms of each constituent stay what they are. A
  // restart would start from the basis of the old components.
  deriveFormulaUnits();
  PREVCALC = false;
  return UNITSET();
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQCSC(const char* names, int32_t nameLength, int32_t* ierr) {
  *ierr = apiCall("TQCSC", Needs::data, [&] { return changeComponents(names, nameLength); });
}

}  // extern "C"

}  // namespace phasica
