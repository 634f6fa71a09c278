// The target calculation: the value of one variable (P, V, T or the mixing fraction of the varied
// conditions) at which a property reaches a value, a phase forms or reaches an amount, another phase
// precipitates from a mixture, or a constituent reaches an activity or a fraction. And the pressure at
// which the equilibrium fills a volume that no gas can. What is searched for is here; how the variable
// is stepped is the search of target_search.h.
#pragma once

namespace phasica {

/// Searches the target variable of CECTRL for the point at which its target is met; while
/// CECTRL.searchingPressure holds, the pressure at which the volume of the equilibrium is the target
/// value (dm3). The outcome is ENGSTAT: 0 with the equilibrium of that point and its results, or a
/// failure (6, 7, 11, 12, 13 or that of a calculation), after which the variable is back at its start.
void TARGET();

/// Which phases TGPHASE admits as the phase that forms.
enum class CandidateRule {
  formable,  ///< only those that the calculation held back: their constituents are active
  any,
};

/// Takes `phase` as the candidate of a precipitation target or of a mapping step (best := phase,
/// bestValue := its PHSTAB) unless it cannot be the phase that forms: it is held out (by `rule`), full
/// of vacancies, the copy of a gap whose present copy has its composition, or the ordered form of a
/// present or targeted partner of the same composition.
void TGPHASE(CandidateRule rule, int phase, int& best, double& bestValue);

}  // namespace phasica
