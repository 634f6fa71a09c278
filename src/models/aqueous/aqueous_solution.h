// What the activity models of an aqueous phase share: the phase's solutes by molality, and the two sums
// that each model leaves for the common end of the evaluation.
#pragma once

#include "base/array.h"
#include "models/excess_work.h"
#include "records/model_state.h"
#include "records/solution_data.h"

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

/// A term of the phase whose first two members are solutes that are there: their constituents i and j,
/// their molalities, and the term's value over RT.
struct SolutePair {
  const ExcessSlot& term;
  int i;
  int j;
  double mi;  ///< mol/kg
  double mj;
  double V;
};

/// Calls visit(pair) for every such term of the phase, the molalities being those of GEXWORK.
template <class Visit>
void forEachSolutePair(const AqueousSolution& s, Visit visit) {
  const int p = s.phase;
  for (const int m : firstSlots(XSTERMS[p])) {
    const ExcessSlot& term = XSTERMS[p][m];
    const int i = soluteOf(s, term.XSIDX[1]);
    const int j = soluteOf(s, term.XSIDX[2]);
    if (i == 0 || j == 0) continue;  // a member that is no solute of the phase
    const double mi = GEXWORK[i];
    const double mj = GEXWORK[j];
    if (!(mi > 0 && mj > 0)) continue;
    visit(SolutePair{.term = term, .i = i, .j = j, .mi = mi, .mj = mj, .V = XSVAL[p][m]});
  }
}

}  // namespace phasica
