// What the models read and leave behind: compositions in, Gibbs energies and potentials out.
// Every energy here is divided by RT.
#pragma once

#include "base/array.h"
#include "records/constants.h"
#include "records/constituent_data.h"
#include "records/properties.h"

namespace phasica {

/// The state around which T and P are shifted for a derivative. It picks the temperature interval
/// and every other branch of a model, so that no difference is taken across a kink.
struct ReferenceState {
  double T;  ///< K
  double P;  ///< bar
};
inline ReferenceState TPREF;

inline PerName<double> SPAMT;   ///< amount of a constituent, mol
inline PerName<double> XFRAC;   ///< mole fraction of a constituent in its phase
inline PerGroup<double> PHAMT;  ///< amount of a mixture phase, mol

inline PerName<double> GRT;   ///< standard Gibbs energy at T and P
inline PerName<double> MURT;  ///< chemical potential

/// GRT and MURT of a system component: so high that it never stays as a substance.
inline constexpr double componentGibbsEnergy = 1e11;

inline PerMixture<Array<double, maxExcessSlots>> XSVAL;  ///< value of each excess slot at T and P
/// SUBG: the energy of each pair's bonds at T, (4/zeta) (a + b T + c T ln T)/RT from the pair's record.
inline PerConstituent<double> SUBGPG;

inline PerMixture<PerSpecies<double>> SITEFR;   ///< site fractions
inline PerMixture<PerSpecies<double>> SITEEQF;  ///< equivalent site fractions: SUBM, SUBK, SUBP, SUBG, QUSL

/// SUBI: the mean cation charge that the vacancy end-members are scaled by at present.
struct IonicScale {
  double stoichiometry;  ///< in STOICH
  double energy;         ///< in GRT
};
inline PerMixture<IonicScale> PHWORK;

inline PerMixture<MagneticPair> MAGRES;  ///< Tc and beta of a phase's last magnetic evaluation
/// The magnetic part of the properties of the constituent evaluated alone last; V is not used.
inline Properties MAGPROP;

struct AqueousState {
  double molalityFactor;  ///< molality / mole fraction, mol/kg
  double solventFactor;   ///< moles of solvent in 1 kg of it
  double osmoticCoefficient;
  double ionicStrength;  ///< mol/kg
  double totalMolality;  ///< mol/kg
};
inline PerMixture<AqueousState> AQPHASE;
inline PerConstituent<double> NLBOUND;  ///< energy of a constituent's fraction bound at T
inline double DHSLOPE;  ///< Debye-Hueckel slope of water at T and P, for the osmotic coefficient

inline PerName<Properties> PROPVEC;     ///< partial molar properties of a constituent
inline PerMixture<Properties> PHMOLAR;  ///< molar properties of a mixture phase

}  // namespace phasica
