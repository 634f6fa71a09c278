// The activity models of an aqueous phase. The solutes are counted by molality m = F x, with the
// molality factor F = N / x(solvent) and N the moles of solvent in 1 kg of it; the ionic strength is
// I = sum m z^2 / 2. A solute takes mu/RT = G°/RT + ln m + ln gamma, and the solvent
// mu/RT = G°/RT - phi M / N, with M the total solute molality and phi the osmotic coefficient.
//
// Each model is the excess Gibbs energy of a kilogram of solvent, G/RT = W(m), whose slopes give
// ln gamma_j = dW/dm_j and phi M = M + sum_j m_j dW/dm_j - W (Gibbs-Duhem). A function of I alone adds
// z^2 W'(I)/2 to ln gamma; the routines below keep that coefficient as f and the osmotic sum
// sum_j m_j dW/dm_j - W as S.
#include "models/aqueous/aqueous_activity.h"

#include <cmath>

#include "base/numeric.h"
#include "models/excess_work.h"
#include "records/constituent_data.h"
#include "records/model_code.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// At or below this solvent fraction the molality factor is 1: a phase without solvent has no
/// molalities.
constexpr double solventMissing = 1e-10;

/// How the code of a phase is evaluated.
enum class ActivityModel { host, ideal, debyeHueckel, davies, pitzer };

ActivityModel activityModelOf(ModelCode code, double I) {
  using enum ActivityModel;
  if (code.startsWith("US")) return host;
  if (I == 0 || code.is("HTSZ") || code.is("IDWZ")) return ideal;
  if (code.startsWith("PI") || code.is("HTWZ")) return pitzer;
  if (code.is("HTDZ") || code.is("IDDZ")) return davies;
  return debyeHueckel;
}

/// The phase's solvent and solutes, and what the common part makes of their fractions.
struct Solution {
  int phase;
  int solvent;
  Range solutes;
  double F;  ///< molality factor, mol/kg over the mole fraction
  double I;  ///< ionic strength, mol/kg
  double M;  ///< total molality, mol/kg
};

/// The molalities into GEXWORK; F, I and M.
Solution molalities(int p) {
  const PhaseRange& range = PHRANGE[p];
  const int solvent = range.first;
  const Range solutes{solvent + 1, range.lastUnmarked};
  const double xw = XFRAC[solvent];
  const double F = xw > solventMissing ? AQPHASE[p].solventFactor / xw : 1;
  double Sz = 0;
  double M = 0;
  for (const int j : solutes) {
    const double m = F * XFRAC[j];
    GEXWORK[j] = m;
    Sz += m * square(CHARGE[j]);
    M += m;
  }
  return {.phase = p, .solvent = solvent, .solutes = solutes, .F = F, .I = Sz / 2, .M = M};
}

/// The coefficient f of z^2 in ln gamma and the osmotic sum S of a model.
struct NonIdeal {
  double f = 0;
  double S = 0;
};

/// The solutes' ln gamma = f z^2 (with what the model left in MURT) and the change of scale ln F; the
/// solvent's -(ln x + phi M / N); phi.
void finish(const Solution& s, const NonIdeal& part) {
  AqueousState& state = AQPHASE[s.phase];
  const double lnF = std::log(s.F);
  for (const int j : s.solutes) {
    if (XFRAC[j] > 0) MURT[j] += part.f * square(CHARGE[j]) + lnF;
  }
  const double phiM = part.S + s.M;
  const double xw = XFRAC[s.solvent];
  if (xw > 0) MURT[s.solvent] = -(std::log(xw) + phiM / state.solventFactor);
  state.osmoticCoefficient = s.M > 0 ? phiM / s.M : phiM;
}

}  // namespace

void AQACTIV(int p) {
  const Solution s = molalities(p);
  AqueousState& state = AQPHASE[p];
  state.molalityFactor = s.F;
  state.ionicStrength = s.I;
  state.totalMolality = s.M;
  NonIdeal part;
  switch (activityModelOf(MODELCD[p], s.I)) {
    case ActivityModel::host: return;  // the host's model adds everything else
    case ActivityModel::ideal: break;
    case ActivityModel::debyeHueckel:
    case ActivityModel::davies:
    case ActivityModel::pitzer: break;  // to come
  }
  finish(s, part);
}

}  // namespace phasica
