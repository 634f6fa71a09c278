// The real gas up to its second virial coefficient: the codes IDVT and USG.
#pragma once

namespace phasica {

/// Sets MURT of the gas constituents to ln of their fugacity coefficients at the T and P of CECTRL.
void GASVIRIAL();

/// The pressure that a gas of fixed volume takes for the next pass of the minimiser.
struct RefinedPressure {
  enum class Outcome {
    positive,
    negated,  ///< it came out at or below 0; P is its magnitude
    stalled,  ///< likewise, and that magnitude no longer changes
  };

  double P;  ///< bar
  Outcome outcome;
};

/// One step of the substitution  P = P_ideal (1 + B P_previous / RT)  at the composition in XFRAC. Only for
/// a gas whose model is ExcessModel::virialGas. It changes no record.
[[nodiscard]] RefinedPressure realGasPressure(double idealPressure, double previousPressure);

}  // namespace phasica
