// What the activity models of an aqueous phase share: the phase's solutes by molality, and the two sums
// that each model leaves for the common end of the evaluation.
#pragma once

#include "base/array.h"

namespace phasica {

/// The solvent and solutes of an aqueous phase at its present fractions. The molalities are in GEXWORK.
struct AqueousSolution {
  int phase;
  int solvent;    ///< the phase's first constituent
  Range solutes;  ///< the rest of its first group
  double F;       ///< molality factor: molality over mole fraction, mol/kg
  double I;       ///< ionic strength, mol/kg
  double M;       ///< total molality, mol/kg
  double A;       ///< Debye-Hueckel constant A-phi of the solvent at T and P
};

/// With the excess Gibbs energy of 1 kg of solvent W(m) over RT: f, the coefficient of z^2 in
/// ln gamma (W'(I)/2 of a function of I alone), and S = sum_j m_j dW/dm_j - W, the osmotic sum. A model
/// adds the rest of its ln gamma to MURT itself.
struct ActivityTerms {
  double f = 0;
  double S = 0;
};

/// The constituent of a term's member, numbered within the phase from the solvent on; 0 when it is not
/// one of the solutes.
inline int soluteOf(const AqueousSolution& s, int member) {
  const int J = s.solvent - 1 + member;
  return s.solutes.contains(J) ? J : 0;
}

}  // namespace phasica
