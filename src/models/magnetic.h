// The magnetic contribution to the Gibbs energy, G/RT = ln(beta + 1) f(tau) with tau = T/Tc
// (Inden; Hillert and Jarl, Calphad 2 (1978) 227), of a constituent on its own and of a mixture phase.
#pragma once

#include "base/array.h"
#include "records/properties.h"

namespace phasica {

/// f(tau) and its logarithmic derivatives: with f = sum_n a_n tau^n over the exponents n of the branch,
/// D1 = -sum n a_n tau^n = -tau f', D2 = sum n^2 a_n tau^n and D3 = sum n^3 a_n tau^n.
struct TauFunction {
  double f;
  double D1;
  double D2;
  double D3;
};

/// f of the polynomial C at T of CECTRL, tau = T/Tc, on the branch below Tc when Tc >= TPREF.T, else on
/// the branch above, which is 0 for Tc = 0.
TauFunction tauFunction(const Array<double, 7>& C, double Tc);

/// A negative Tc or beta (a Neel temperature, an antiparallel moment) counts as its magnitude times the
/// antiferromagnetic factor.
inline double antiferromagnetic(double value, double factor) { return value < 0 ? -value * factor : value; }

/// The magnetic part of constituent J of the phase: G/RT, H/RT, S/RT (S/R over T) and Cp/RT (Cp/R over
/// T) at T of CECTRL, V = 0; also left in MAGPROP. Tc and beta are J's own; a negative one stands for
/// its magnitude times the antiferromagnetic factor. The reference temperature of TPREF, not T, picks
/// the branch of f: below Tc when Tc >= TPREF.T. The antiferromagnetic factor and the polynomial are
/// J's own, or those of the first constituent for an unmarked constituent of a mixture phase.
Properties MAGNET(int phase, int J);

/// G/RT of the state against which the activity of constituent J is taken: its standard state, with
/// the magnetic term of its own for an unmarked constituent of a magnetic mixture (whose standard state
/// holds none). Activities read and activities given as conditions both mean this.
double activityReference(int J);

/// What the magnetic term of a mixture phase whose code carries the flag M is evaluated for.
enum class PhaseMagnetism {
  properties = 1,  ///< as potentials, and add G, H, S and Cp to PROPVEC and PHMOLAR
  potentials = 2,  ///< the magnetic part of each unmarked constituent's potential, into MURT; and MAGRES
};
/// The magnetic term of a mixture phase with the flag M. Tc and beta are mixed over the unmarked
/// constituents, x_J Tc_J, with the phase's magnetic excess terms on its mole or site fractions; an
/// ordered SUBOM phase adds those of its disordered partner at its own composition. A negative mixed
/// value counts as its magnitude times the antiferromagnetic factor of the first constituent, which
/// also holds the polynomial. Leaves the magnetic part of each unmarked constituent's potential
/// (over RT) in MURT and the phase's G/RT in XSGINT (through PARTIALS), the magnetic scalars of the
/// excess work, MAGDX, TCDY and BETADY, and Tc and beta in MAGRES (Tc negative when the mixed Tc is).
void MAGNET(int phase, PhaseMagnetism mode);

}  // namespace phasica
