// The functions of T and P that all Gibbs energies are linear in, formed once per evaluation.
#pragma once

#include "base/array.h"
#include "records/constituent_data.h"

namespace phasica {

struct TemperatureTerms {
  double lnP;  ///< 0 when P is not positive
  double lnT;
  double inverseT;
  double inverseRT;
  double volumeFactor;             ///< 0.1/RT: turns bar cm3/mol into an energy over RT
  Array<double, termKinds> value;  ///< 1, T, T ln T, T^2, T^3, 1/T, P, P^2, each over RT

  double operator[](Term term) const { return value[static_cast<int>(term)]; }

  /// The values that a set of coefficients multiplies; 0 behind the end of the list.
  Coefficients of(const TermList& terms) const {
    Coefficients values{};
    for (const int c : terms.positions()) values[c] = (*this)[terms[c]];
    return values;
  }
};

/// At the T and P of the last STDGIBBS.
inline TemperatureTerms TPTERMS;

}  // namespace phasica
