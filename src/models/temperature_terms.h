// The functions of temperature and pressure that every coefficient of the data multiplies, evaluated
// once per evaluation of the standard states and shared by the Gibbs-energy and excess coefficients.
#pragma once

#include <array>
#include <cmath>
#include <limits>

#include "base/numeric.h"
#include "records/conditions.h"
#include "records/constants.h"
#include "records/constituent_data.h"

namespace phasica {

/// The temperature and pressure terms of the last evaluation of the standard states.
struct TemperatureTerms {
  double lnP;        ///< ln(P/bar); 0 when P <= 0
  double inverseRT;  ///< 1/RT, mol/J
  double inverseT;   ///< 1/K
  double lnT;        ///< ln(T/K)
  double E1;         ///< exponential integral of the last argument given to it
  double dE1;        ///< its derivative
  /// The value over RT of each coefficient's function: index 0 is 0.1/RT, the factor that turns
  /// bar cm3 into J, over RT; the others are numbered as Term.
  std::array<double, termKinds + 1> byCode;

  /// The T and P of lnT and lnP, which hold while these do; none before the first evaluation.
  double T = std::numeric_limits<double>::quiet_NaN();  ///< K
  double P = std::numeric_limits<double>::quiet_NaN();  ///< bar

  double of(Term term) const { return byCode[static_cast<std::size_t>(term)]; }
};
inline TemperatureTerms TPTERMS;

inline constexpr double barCubicCentimetreInJoule = 0.1;

/// Sets RT in CECTRL and the terms at CECTRL's T and P. A logarithm is kept while its argument is.
inline void setTemperatureTerms() {
  const double T = CECTRL.T;
  const double P = CECTRL.P;
  CECTRL.RT = gasConstant * T;
  const double inverseRT = 1 / CECTRL.RT;
  if (P != TPTERMS.P) TPTERMS.lnP = SAFELOG(P, 0);
  if (T != TPTERMS.T) TPTERMS.lnT = std::log(T);
  TPTERMS.T = T;
  TPTERMS.P = P;
  TPTERMS.inverseRT = inverseRT;
  TPTERMS.inverseT = 1 / T;
  TPTERMS.byCode = {barCubicCentimetreInJoule * inverseRT,
                    inverseRT,
                    T * inverseRT,
                    T * TPTERMS.lnT * inverseRT,
                    T * T * inverseRT,
                    T * T * T * inverseRT,
                    inverseRT / T,
                    P * inverseRT,
                    P * P * inverseRT};
}

}  // namespace phasica
