// The models of a host, reached through the exported hooks. The library hands a hook the phase's
// standard states, volumes and composition, counted within the phase from 1, and one excess term at a
// time: USERGX returns the term's excess G/RT and its slopes by the mole fractions, which PARTIALS turns
// into potentials as for any series of terms (USX.); USERGP returns contributions to ln(gamma) that are
// taken as they are (USP.). Each output is preset before each call, so that the library's own empty hooks
// leave the phase ideal. An aqueous phase of the host's (US.Z) hands USERGP the molalities of its
// solutes, and first asks it once for the phase itself: the standard states, and the coefficient of z^2
// and the rest of ln(gamma) of each solute.
#include "models/solutions/user_models.h"

#include <cmath>
#include <cstdint>

#include "base/text.h"
#include "models/aqueous/aqueous_activity.h"
#include "models/excess_work.h"
#include "models/partials.h"
#include "phasica.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// What the hooks receive of a phase: its constituents counted from 1 within it.
struct HookPhase {
  explicit HookPhase(int p)
      : offset{PHRANGE[p].offset()}, count{NCONST(p)}, model{MODELCD[p].text()}, P{CECTRL.P}, T{CECTRL.T} {
    for (const int k : upTo(count)) {
      const int J = offset + k;
      standardG[k] = GRT[J];
      volumes[k] = VOL0[J];
      compositions[k] = XFRAC[J];
    }
  }

  int offset;
  int32_t count;
  Text<5> model;
  double P;  ///< bar
  double T;  ///< K
  PerConstituent<double> standardG{};
  PerConstituent<double> volumes{};
  PerConstituent<double> compositions{};  ///< mole fractions, or the molalities of the solutes
  PerConstituent<double> charges{};
};

/// The integers and the value of an excess term as a hook takes them.
struct HookTerm {
  /// The phase call of an aqueous phase, which names no term.
  HookTerm() : order{0}, members{}, value{0} {}
  HookTerm(int p, int m)
      : order{XSTERMS[p][m].order()},
        members{
            {XSTERMS[p][m].XSIDX[1], XSTERMS[p][m].XSIDX[2], XSTERMS[p][m].XSIDX[3], XSTERMS[p][m].XSIDX[4]}},
        value{XSVAL[p][m]} {}

  int32_t order;
  Array<int32_t, 4> members;
  double value;  ///< G/RT of the term's coefficients at T and P
};

/// The aqueous quantities as a hook takes them: the Debye-Hueckel constant, then five values for each
/// mixture phase.
const double* aqueousRecord() {
  static Array<double, 1 + 5 * maxMixtures> record;
  record[1] = DHSLOPE;
  for (const int p : upTo(maxMixtures)) {
    const AqueousState& a = AQPHASE[p];
    const int at = 2 + 5 * (p - 1);
    record[at] = a.molalityFactor;
    record[at + 1] = a.solventFactor;
    record[at + 2] = a.osmoticCoefficient;
    record[at + 3] = a.ionicStrength;
    record[at + 4] = a.totalMolality;
  }
  return record.begin();
}

/// One call of USERGP with its outputs preset to 0: the contributions to ln(gamma) of the phase's
/// constituents and to the osmotic coefficient, and the coefficient of z^2.
struct SolutionContributions {
  PerConstituent<double> lnGamma{};
  double osmotic = 0;
  double zSquared = 0;
};

SolutionContributions callSolutionHook(int p, HookPhase& phase, const HookTerm& term) {
  SolutionContributions out;
  const AqueousState& aqueous = AQPHASE[p];
  USERGP(&term.order, &term.members[1], &term.members[2], &term.members[3], &term.members[4], &term.value,
         &phase.P, &phase.T, phase.standardG.begin(), phase.volumes.begin(), phase.compositions.begin(),
         phase.charges.begin(), phase.model.view().data(), phase.model.size(), &phase.count, aqueousRecord(),
         &aqueous.ionicStrength, &aqueous.totalMolality, &out.zSquared, out.lnGamma.begin(), &out.osmotic);
  return out;
}

/// The terms of the phase in order: MURT += each term's ln(gamma), and its share of the osmotic
/// coefficient.
void addSolutionTerms(int p, HookPhase& phase) {
  for (const int m : firstSlots(XSTERMS[p])) {
    const SolutionContributions out = callSolutionHook(p, phase, HookTerm{p, m});
    for (const int k : upTo(phase.count)) MURT[phase.offset + k] += out.lnGamma[k];
    AQPHASE[p].osmoticCoefficient += out.osmotic;
  }
}

}  // namespace

void userExcessModel(int p) {
  HookPhase phase{p};
  for (const int J : PHRANGE[p].all()) {
    GEXWORK[J] = XFRAC[J];
    XSDX[J] = 0;
  }
  XSGINT = 0;
  for (const int m : firstSlots(XSTERMS[p])) {
    const HookTerm term{p, m};
    double G = 0;
    PerConstituent<double> slopes{};
    USERGX(&term.order, &term.members[1], &term.members[2], &term.members[3], &term.members[4], &term.value,
           &phase.P, &phase.T, phase.standardG.begin(), phase.volumes.begin(), phase.compositions.begin(),
           phase.model.view().data(), phase.model.size(), &phase.count, &G, slopes.begin());
    for (const int k : upTo(phase.count)) XSDX[phase.offset + k] += slopes[k];
    XSGINT += G;
  }
  PARTIALS(p, PartialsMode::excess);
}

void userSolutionModel(int p) {
  HookPhase phase{p};
  AQPHASE[p].osmoticCoefficient = 1;
  addSolutionTerms(p, phase);
}

void userAqueousModel(int p) {
  AQACTIV(p);  // the molalities into GEXWORK; it adds nothing to MURT for a host's code
  HookPhase phase{p};
  const PhaseRange& range = PHRANGE[p];
  const Range solutes{range.first + 1, range.lastUnmarked};
  for (const int k : Range{2, phase.count}) {
    const int J = phase.offset + k;
    phase.compositions[k] = solutes.contains(J) ? GEXWORK[J] : 0;
    phase.charges[k] = CHARGE[J];
  }
  AqueousState& state = AQPHASE[p];
  const SolutionContributions own = callSolutionHook(p, phase, HookTerm{});
  const double lnFactor = std::log(state.molalityFactor);
  GRT[range.first] = phase.standardG[1];
  for (const int k : Range{2, phase.count}) {
    const int J = phase.offset + k;
    GRT[J] = phase.standardG[k];
    MURT[J] = own.zSquared * CHARGE[J] * CHARGE[J] + own.lnGamma[k] + lnFactor;
  }
  state.osmoticCoefficient = 1 + own.osmotic;
  addSolutionTerms(p, phase);
  // ln a_w = -phi m M/1000, whatever the terms gave the solvent.
  const double xw = XFRAC[range.first];
  if (xw > 0) {
    MURT[range.first] =
        -(std::log(xw) + state.osmoticCoefficient * state.totalMolality / state.solventFactor);
  }
}

}  // namespace phasica
