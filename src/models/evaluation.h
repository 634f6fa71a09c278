// How much of a phase's model an evaluation takes in.
#pragma once

namespace phasica {

/// Each level includes those before it.
enum class Evaluation {
  standardStates,  ///< the constituents on their own
  excess,          ///< with the excess terms
  mixing,          ///< with ideal mixing
  complete,        ///< with the magnetic term, and in pairs for the pair models
  withAmounts,     ///< the amounts follow when the model rewrites the mole fractions
};

}  // namespace phasica
