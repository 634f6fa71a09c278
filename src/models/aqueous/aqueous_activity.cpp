// The activity models of an aqueous phase. The solutes are counted by molality m = F x, with the
// molality factor F = N / x(solvent) and N the moles of solvent in 1 kg of it; the ionic strength is
// I = sum m z^2 / 2. A solute takes mu/RT = G°/RT + ln m + ln gamma, and the solvent
// mu/RT = G°/RT - phi M / N, with M the total solute molality and phi the osmotic coefficient.
//
// Each model is the excess Gibbs energy of a kilogram of solvent, G/RT = W(m), whose slopes give
// ln gamma_j = dW/dm_j and phi M = M + sum_j m_j dW/dm_j - W (Gibbs-Duhem). With A the Debye-Hueckel
// constant A-phi of the solvent (natural logarithms) and Ag = 3 A:
//   Debye-Hueckel (Debye and Hueckel, Phys. Z. 24 (1923) 185) with a fixed ion-size term and pair terms:
//     ln gamma_j = -Ag z_j^2 sqrt I / (1 + 1.5 sqrt I) + sum_k m_k V_jk
//   Davies (Davies, Ion Association, Butterworths, London, 1962):
//     ln gamma_j = -Ag z_j^2 (sqrt I / (1 + sqrt I) - 0.3 I)
//   Pitzer's equations: pitzer.cpp.
#include "models/aqueous/aqueous_activity.h"

#include <cmath>

#include "base/numeric.h"
#include "models/aqueous/aqueous_solution.h"
#include "models/aqueous/pitzer.h"
#include "models/excess_work.h"
#include "records/constituent_data.h"
#include "records/model_code.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// At or below this solvent fraction the molality factor is 1: a phase without solvent has no
/// molalities.
constexpr double solventMissing = 1e-10;

constexpr double ionSize = 1.5;     ///< kg^1/2 mol^-1/2, of the Debye-Hueckel model
constexpr double daviesTerm = 0.3;  ///< kg/mol, the linear term of the Davies model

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

/// The molalities into GEXWORK; F, I and M.
AqueousSolution molalities(int p) {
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
  return {.phase = p, .solvent = solvent, .solutes = solutes, .F = F, .I = Sz / 2, .M = M, .A = DHSLOPE};
}

ActivityTerms debyeHueckelTerms(const AqueousSolution& s) {
  // W = -(4 Ag / B^3) (q^2 / 2 - 2 q + ln q + 3/2) + sum_jk m_j m_k V_jk, q = 1 + B sqrt I.
  const double sqrtI = std::sqrt(s.I);
  const double Ag = 3 * s.A;
  const double q = 1 + ionSize * sqrtI;
  ActivityTerms t{.f = -Ag * sqrtI / q, .S = (2 * std::log(q) + 1 / q - q) * 2 * Ag / cube(ionSize)};
  forEachSolutePair(s, [&](const SolutePair& pair) {
    t.S += pair.mi * pair.mj * pair.V;
    MURT[pair.i] += pair.mj * pair.V;
    MURT[pair.j] += pair.mi * pair.V;
  });
  return t;
}

ActivityTerms daviesTerms(const AqueousSolution& s) {
  // W = 2 Ag (0.15 I^2 - I + 2 sqrt I - 2 ln(1 + sqrt I))
  const double sqrtI = std::sqrt(s.I);
  const double Ag = 3 * s.A;
  const double q = 1 + sqrtI;
  return {.f = (daviesTerm * s.I - sqrtI / q) * Ag,
          .S = (4 * std::log(q) + 2 / q + daviesTerm * s.I * s.I - 2 * q) * Ag};
}

/// The solutes' ln gamma = f z^2 (with what the model left in MURT) and the change of scale ln F; the
/// solvent's -(ln x + phi M / N); phi.
void finish(const AqueousSolution& s, const ActivityTerms& t) {
  AqueousState& state = AQPHASE[s.phase];
  const double lnF = std::log(s.F);
  for (const int j : s.solutes) {
    if (XFRAC[j] > 0) MURT[j] += t.f * square(CHARGE[j]) + lnF;
  }
  const double phiM = t.S + s.M;
  const double xw = XFRAC[s.solvent];
  if (xw > 0) MURT[s.solvent] = -(std::log(xw) + phiM / state.solventFactor);
  state.osmoticCoefficient = s.M > 0 ? phiM / s.M : phiM;
}

}  // namespace

void AQACTIV(int p) {
  const AqueousSolution s = molalities(p);
  AqueousState& state = AQPHASE[p];
  state.molalityFactor = s.F;
  state.ionicStrength = s.I;
  state.totalMolality = s.M;
  const ModelCode code = MODELCD[p];
  ActivityTerms t;
  switch (activityModelOf(code, s.I)) {
    case ActivityModel::host: return;  // the host's model adds everything else
    case ActivityModel::ideal: break;
    case ActivityModel::debyeHueckel: t = debyeHueckelTerms(s); break;
    case ActivityModel::davies: t = daviesTerms(s); break;
    case ActivityModel::pitzer: t = pitzerTerms(s, code); break;
  }
  finish(s, t);
}

}  // namespace phasica
