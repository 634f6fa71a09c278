// The choice of an aqueous activity model, and the two simple ones. DHSLOPE is a third of the limiting
// slope of ln gamma.
#include "models/aqueous/activity.h"

#include <cmath>

#include "models/aqueous/debye_hueckel.h"
#include "models/aqueous/molality.h"
#include "models/aqueous/pitzer.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

/// ln gamma = -3A z^2 sqrt(I)/(1 + size sqrt(I))
IonicTerms extendedLimitingLaw(double I, double size) {
  const double slope = 3 * DHSLOPE * std::sqrt(I);
  const double x = size * std::sqrt(I);
  return {.f = -slope / (1 + x), .S = -2 * slope * I * osmoticSigma(x)};
}

/// With a term  G/RT = V mi mj  for each pair: the specific ion interaction theory.
IonicTerms debyeHueckel(int phase, const Molalities& m, double I) {
  IonicTerms terms = extendedLimitingLaw(I, 1.5);
  for (const int t : firstSlots(XSTERMS[phase])) {
    const int i = presentSolute(phase, XSTERMS[phase][t].XSIDX[1], m);
    const int j = presentSolute(phase, XSTERMS[phase][t].XSIDX[2], m);
    if (i == 0 || j == 0) continue;
    const double V = XSVAL[phase][t];
    terms.S += V * m[i] * m[j];
    MURT[i] += V * m[j];
    MURT[j] += V * m[i];
  }
  return terms;
}

/// ln gamma = -3A z^2 (sqrt(I)/(1 + sqrt(I)) - 0.3 I). Davies, Ion Association (1962).
IonicTerms davies(double I) {
  const IonicTerms terms = extendedLimitingLaw(I, 1);
  const double linear = 3 * DHSLOPE * 0.3 * I;
  return {.f = terms.f + linear, .S = terms.S + linear * I};
}

/// What a model gives to single solutes goes straight into MURT.
IonicTerms ionicTerms(int phase, const Molalities& m) {
  const ModelCode code = MODELCD[phase];
  const double I = AQPHASE[phase].ionicStrength;
  if (I == 0 || !usesDebyeHueckelSlope(code)) return {};
  if (code.startsWith("PI") || code.is("HTWZ")) return pitzer(phase, m, I);
  if (code.is("HTDZ") || code.is("IDDZ")) return davies(I);
  return debyeHueckel(phase, m, I);
}

}  // namespace

void AQACTIV(int phase) {
  const Molalities m = convertToMolalities(phase);
  const auto [f, S] = ionicTerms(phase, m);
  AqueousState& state = AQPHASE[phase];

  const double toMolality = std::log(state.molalityFactor);
  for (const int j : solutesOf(phase)) {
    if (XFRAC[j] > 0) MURT[j] += f * square(CHARGE[j]) + toMolality;
  }
  state.osmoticCoefficient = state.totalMolality > 0 ? 1 + S / state.totalMolality : 0;
  setSolventPotential(phase);
}

}  // namespace phasica
