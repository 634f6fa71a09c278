// The potentials of a phase's constituents from an integral quantity of the phase and its slopes by
// the fractions that its kernels used: the one place where a model's sums become partial values.
#pragma once

#include "records/constants.h"

namespace phasica {

/// What PARTIALS converts.
enum class PartialsMode {
  reference,       ///< the reference surface of the standard energies GRT, for SOLNEVAL and SITEBOOK
  magneticMixing,  ///< the end-member mixing of Tc or beta (XSGINT, XSDX), for MAGNET
  excess,          ///< the excess sums XSGINT, XSDX or XSDY that GEXCESS has gathered
  magneticEnergy,  ///< the magnetic Gibbs energy from the scalars MAGF ... MAGLNBT, for MAGNET
};

/// Writes MURT of the unmarked constituents of the phase from XSGINT and XSDX (or XSDY).
void PARTIALS(int phase, PartialsMode mode);

/// SUBI: adds to MURT of the end-members the potentials of an energy G per formula unit, over RT, whose
/// slopes by the site fractions are dGdy.
void addIonicPotentials(int phase, double G, const PerSpecies<double>& dGdy);

}  // namespace phasica
