// The heat-capacity form of a constituent's data, and its conversion to and from the Gibbs-energy
// coefficients, which are all that the library stores.
//
// Within interval k, G(T) = H_k(T) - T S_k(T), where H_k and S_k are the integrals of Cp and Cp/T that
// meet H298 and S298 at 298.15 K in the interval that holds that temperature, and that jump by the
// transition enthalpy TRANSH, and by TRANSH / T, at the upper limit of every interval.
#pragma once

#include "records/constituent_data.h"

namespace phasica {

/// Cp = a + b T + c T^2 + d / T^2 + sum_j r_j T^(GEXPO_j - 1) in J/(mol K), for one interval.
/// The number of extra terms and their GEXPO are those of the stored interval; GEXPO 99 counts as 0.
struct HeatCapacity {
  double a;
  double b;
  double c;
  double d;
  Array<double, maxPowerTerms> r;
};

/// Its intervals are numbered within the constituent.
struct HeatCapacityForm {
  double H298;  ///< enthalpy at 298.15 K, J/mol
  double S298;  ///< entropy at 298.15 K, J/(mol K)
  Array<HeatCapacity, maxIntervalsPerConstituent> CPFORM;
  Array<double, maxIntervalsPerConstituent> TRANSH;  ///< enthalpy of the transition that ends an interval
};

/// The heat-capacity form of a constituent, whatever the terms IA; those in P are left out.
/// Enthalpies below 0.1 J/mol and an entropy below 0.001 J/(mol K) are rounding noise and come back as 0.
[[nodiscard]] HeatCapacityForm CPGCONV(int constituent);

/// Stores the form as the constituent's Gibbs energy, after useStandardTerms(). A term in P keeps its
/// coefficient, and an extra term that is a constant Cp joins a. A term in T that IA lacks is added to
/// IA while there is room. Fails, changing nothing, when there is no room left for a coefficient other
/// than 0, or when a coefficient would not be finite (a limit of 0 K or below, say).
[[nodiscard]] bool CPGCONV(int constituent, const HeatCapacityForm& form);

/// Whether CPGCONV(constituent, form) can store the form in the terms that IA has now, without adding one.
[[nodiscard]] bool fitsPresentTerms(int constituent, const HeatCapacityForm& form);

/// Re-expresses all intervals in the terms 1, T, T ln T, T^2, T^3, 1/T, unless IA has a term in P.
void useStandardTerms();

/// For the reader, once every interval is read: converts the constituents that the file gave in the
/// heat-capacity form, and moves the extra terms in T^0 and T^1 of the others into the regular ones.
/// Where the file's IA differ from 1 to 6, the system is re-expressed first, or, with a term in P, IA
/// grows by the terms that this needs; false when it is full.
[[nodiscard]] bool completeGibbsEnergies(const PerConstituent<HeatCapacityForm>& given);

}  // namespace phasica
