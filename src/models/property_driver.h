// The molar properties of constituents, G, H, S, Cp and V, from their chemical potentials at shifted
// temperatures and pressures: H/RT = -T d(G/RT)/dT, Cp = dH/dT and V = dG/dP, by fixed difference
// formulas. A set of phases can first be brought back to its internal equilibrium at each shifted
// state, so that the derivatives include the shift of that equilibrium.
#pragma once

#include "records/constants.h"

namespace phasica {

/// What PROPDRV computes.
enum class PropertyMode {
  all = 0,            ///< G, H, S, Cp and V of constituents first to last of one phase
  volumeOnly = 1,     ///< only V of them; the other properties stay as they are
  withoutVolume = 2,  ///< G, H, S and Cp of them; V stays as it is
  assemblage = 3,     ///< all five of every constituent of the mixtures of the current assemblage
};

/// How the phases are evaluated for it.
enum class PhaseEvaluation {
  standardStates = 0,       ///< G of each constituent on its own, without the solution model
  withoutIdeal = 1,         ///< the solution model without the ideal mixing terms
  withIdeal = 2,            ///< with them
  internalEquilibrium = 3,  ///< at the internal equilibrium of the set at its bulk composition
  atComposition = 4,        ///< as the engine evaluates (the pair models convert), at fixed fractions
};

/// Fills PROPVEC with Cp/RT (Cp/R over T, 1/K), H/RT, S/RT (S/R over T, 1/K), G/RT and V/RT (V in dm3
/// over RT in J) at T and P of CECTRL, R = 8.31451 J/(mol K). The caller sets TPREF to the state that
/// picks the temperature intervals and magnetic branches of every shifted evaluation. In the modes
/// up to 2 the constituents are first to last of the phase of first; with the assemblage the
/// constituents are those of ASMWORK's mixtures, evaluated with its compounds, and nothing is done
/// when it has no mixture.
///
/// A magnetic mixture evaluated from its standard states gets the magnetic term of each of its
/// unmarked constituents added; a marked constituent carries its own in its standard state already.
///
/// Afterwards T, P and RT are as before, but MURT and GRT hold what the last shifted evaluation left
/// (MURT the pressure differences of the last volume). Returns false when a standard state of some
/// evaluation has no value: the properties lack it.
[[nodiscard]] bool PROPDRV(PropertyMode mode, int first, int last, PhaseEvaluation evaluation);

/// The step dP of a pressure derivative, bar: P/2 below 20 bar, 10 bar below 1000 bar, else 0.01 P.
double PSTEP(double P);

/// V/RT, dm3/J, that the fluid model leaves for the constituents of its first group when it evaluates
/// them; 0 for those that are none of its species.
inline PerConstituent<double> PVWORK;

}  // namespace phasica
