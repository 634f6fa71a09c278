// How the user-model hooks are called, and what becomes of their answers. A hook only sees copies, so a
// careless one cannot damage the loaded system.
#include "models/solutions/user_models.h"

#include <cmath>
#include <cstdint>

#include "base/numeric.h"
#include "models/aqueous/molality.h"
#include "models/solutions/partials.h"
#include "phasica.h"
#include "records/conditions.h"
#include "records/model_state.h"

namespace phasica {
namespace {

/// An array by the number of a constituent within its phase.
using HookArray = PerConstituent<double>;

template <class Table>
HookArray withinPhase(int phase, const Table& table) {
  HookArray values{};
  for (const int k : upTo(NCONST(phase))) values[k] = table[PHRANGE[phase].offset() + k];
  return values;
}

template <class Table>
void addToPhase(int phase, Table& table, const HookArray& values) {
  for (const int k : upTo(NCONST(phase))) table[PHRANGE[phase].offset() + k] += values[k];
}

/// The arguments that describe an excess term; all 0 in the call for an aqueous phase as a whole.
struct TermArguments {
  int32_t order;
  Array<int32_t, 4> member;
  double value;
};

TermArguments termArguments(int phase, int m) {
  const TermShape& term = XSTERMS[phase][m];
  return {term.order(), {term.XSIDX[1], term.XSIDX[2], term.XSIDX[3], term.XSIDX[4]}, XSVAL[phase][m]};
}

/// The arguments that describe the phase.
struct PhaseArguments {
  double P = CECTRL.P;
  double T = CECTRL.T;
  HookArray GSTD;    ///< standard Gibbs energies over RT
  HookArray VSTD;    ///< molar volumes, cm3/mol
  HookArray XCON;    ///< mole fractions or molalities
  HookArray ZCON{};  ///< charge numbers
  Text<5> model;
  int32_t count;

  explicit PhaseArguments(int phase)
      : GSTD{withinPhase(phase, GRT)},
        VSTD{withinPhase(phase, VOL0)},
        XCON{withinPhase(phase, XFRAC)},
        model{MODELCD[phase].text()},
        count{NCONST(phase)} {}
};

/// DHSLOPE and AQPHASE as one run of numbers.
auto aqueousRecord() {
  List<double, 1 + 5 * maxMixtures> record;
  record.add(DHSLOPE);
  for (const AqueousState& state : AQPHASE) {
    for (const double value : {state.molalityFactor, state.solventFactor, state.osmoticCoefficient,
                               state.ionicStrength, state.totalMolality}) {
      record.add(value);
    }
  }
  return record;
}

struct HookPotentials {
  double GEX;      ///< the factor of z^2 in ln gamma
  HookArray MUEX;  ///< ln gamma
};

/// One call of USERGP. Its part of the osmotic coefficient goes straight to AQPHASE.
HookPotentials askForPotentials(int phase, TermArguments term, PhaseArguments& given) {
  const auto record = aqueousRecord();
  const AqueousState state = AQPHASE[phase];
  HookPotentials answer{};
  double osmotic = 0;
  USERGP(&term.order, &term.member[1], &term.member[2], &term.member[3], &term.member[4], &term.value,
         &given.P, &given.T, given.GSTD.begin(), given.VSTD.begin(), given.XCON.begin(), given.ZCON.begin(),
         given.model.view().data(), given.model.size(), &given.count, record.begin(), &state.ionicStrength,
         &state.totalMolality, &answer.GEX, answer.MUEX.begin(), &osmotic);
  AQPHASE[phase].osmoticCoefficient += osmotic;
  return answer;
}

/// Puts the solutes on the molality scale, and asks for what does not come from single terms.
void startAqueousPhase(int phase, const Molalities& m, PhaseArguments& given) {
  const int offset = PHRANGE[phase].offset();
  const Range solutes{2, NCONST(phase)};
  for (const int k : solutes) {
    given.XCON[k] = m[offset + k];
    given.ZCON[k] = CHARGE[offset + k];
  }
  const HookPotentials answer = askForPotentials(phase, {}, given);
  for (const int k : upTo(NCONST(phase))) GRT[offset + k] = given.GSTD[k];
  const double toMolality = std::log(AQPHASE[phase].molalityFactor);
  for (const int k : solutes) {
    MURT[offset + k] = answer.GEX * square(CHARGE[offset + k]) + answer.MUEX[k] + toMolality;
  }
}

}  // namespace

void addUserExcess(int phase) {
  PhaseArguments given{phase};
  FractionSlopes G;
  for (const int m : firstSlots(XSTERMS[phase])) {
    TermArguments term = termArguments(phase, m);
    double value = 0;
    HookArray slopes{};
    USERGX(&term.order, &term.member[1], &term.member[2], &term.member[3], &term.member[4], &term.value,
           &given.P, &given.T, given.GSTD.begin(), given.VSTD.begin(), given.XCON.begin(),
           given.model.view().data(), given.model.size(), &given.count, &value, slopes.begin());
    G.value += value;
    addToPhase(phase, G.by, slopes);
  }
  PARTIALS(phase, G, XFRAC, MURT);
}

void addUserPotentials(int phase) {
  const ModelCode code = MODELCD[phase];
  AqueousState& state = AQPHASE[phase];
  PhaseArguments given{phase};
  state.osmoticCoefficient = 1;
  if (code.aqueous()) {
    const Molalities m = convertToMolalities(phase);
    if (!code.startsWith("USP")) startAqueousPhase(phase, m, given);
  }
  for (const int m : firstSlots(XSTERMS[phase])) {
    addToPhase(phase, MURT, askForPotentials(phase, termArguments(phase, m), given).MUEX);
  }
  const int solvent = solventOf(phase);
  if (code.aqueous() && XFRAC[solvent] > 0) {
    const double lnActivity = -state.osmoticCoefficient * state.totalMolality / state.solventFactor;
    MURT[solvent] = lnActivity - std::log(XFRAC[solvent]);
  }
}

double userVirialTerm(int i, int j, double P, double T) {
  HookArray acentric{};
  HookArray Pc{};
  HookArray Tc{};
  HookArray Vc{};
  for (const int k : PHRANGE[gasPhase].all()) {
    acentric[k] = VIRDAT[k].acentric;
    Pc[k] = VIRDAT[k].Pc;
    Tc[k] = VIRDAT[k].Tc;
    Vc[k] = VIRDAT[k].Vc;
  }
  const Text<5> model = MODELCD[gasPhase].text();
  const int32_t count = NCONST(gasPhase);
  double b = 0;
  USERGG(&i, &j, &P, &T, acentric.begin(), Pc.begin(), Tc.begin(), Vc.begin(), model.view().data(),
         model.size(), &count, &b);
  return b;
}

}  // namespace phasica
