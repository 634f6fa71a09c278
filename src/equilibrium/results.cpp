// The results of a converged equilibrium: gap copies in a fixed order, the extensive properties of the
// system and of its streams, each mixture's composition in the system components, pH and Eh of aqueous
// phases, the activities, the volume, and per phase the density and its derivatives: the expansivity
// alpha = (1/V) dV/dT, the bulk modulus K = -V dP/dV, Cv = Cp - T V alpha^2 K and the Grueneisen
// parameter alpha V K / Cv.
#include "equilibrium/results.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/numeric.h"
#include "base/sort.h"
#include "frame/call.h"
#include "models/magnetic.h"
#include "models/property_driver.h"
#include "records/bonds.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

constexpr double cancellation = 1e7;      ///< a difference smaller than 1e-7 of its terms is noise: 0
constexpr double temperatureStep = 0.1;   ///< K, of the expansivity
constexpr double markerHalf = 0.5;        ///< the lower copy holds the marker fraction above it
constexpr double markerTolerance = 1e-6;  ///< relative: marker fractions closer than this are equal
constexpr double vacancyDominated = 0.99;
constexpr double gramsToKilograms = 0.001;

// ---- The order of gap copies

/// The fraction of a phase's marker species (its vacancy) on its sublattice.
double markerFraction(int q, Site marker) { return SITEFR[q][marker.sublattice][marker.species]; }

/// The copy with the larger marker fraction takes the lower number; a single present copy sits there
/// exactly when its fraction exceeds one half.
void orderGapCopies() {
  if (NSOL - SYSDIM.firstPhase < 1) return;
  for (const int p : Range{gasPhase + 1, NSOL}) {
    const Site marker = VACSITE[p];
    if (PHWST[p] == WorkingStatus::excluded || !marker) continue;
    for (const int c : GAPCOPY[p]) {
      if (c >= p) continue;
      if ((PHWST[c] == WorkingStatus::entered) != (PHWST[p] == WorkingStatus::entered)) continue;
      const double yc = markerFraction(c, marker);
      const double yp = markerFraction(p, marker);
      const bool cPresent = PHAMT[c] > 0;
      const bool pPresent = PHAMT[p] > 0;
      bool exchange = false;
      if (cPresent && !pPresent) {
        exchange = yc < markerHalf;
      } else if (!cPresent && pPresent) {
        exchange = yp > markerHalf;
      } else {
        exchange = std::abs(yc - yp) > markerTolerance * yp && yc < yp;
      }
      if (exchange) PHSWAP(c, p);
    }
  }
}

// ---- Extensive properties

void extensiveProperties() {
  const Target& target = CECTRL.target;
  const bool fromStreams = CECTRL.mode == ConditionMode::streams;
  if (fromStreams) {
    STRMPROP();
  } else {
    EXTPROP.streams = {};
  }
  EQEXTPR(SYSDIM.firstPhase, SYSDIM.lastPhase);
  Properties& reported = EXTPROP.reported;
  reported = EXTPROP.equilibrium;
  if (fromStreams) {
    for (const Property k : allProperties) {
      reported[k] = SUBCUT(EXTPROP.equilibrium[k], EXTPROP.streams[k], cancellation);
    }
  }
  if (target.goal == Goal::systemProperty) {
    reported[target.property] = target.value;
  } else if (target.goal == Goal::phaseProperty && !fromStreams) {
    const int p = target.phase;
    if (isMixture(p)) {
      reported = (CECTRL.RT * PHAMT[p]) * PHMOLAR[p];
    } else {
      const int i = compoundOfPhase(p);
      reported = (CECTRL.RT * SPAMT[i]) * PROPVEC[i];
    }
    reported[target.property] = target.value;
  }
}

// ---- Compositions, Eh and pH

/// ln a of the magnetic constituents against their magnetic pure states: their standard states hold
/// no magnetic term, which the model adds.
void magneticPureStates(int p) {
  for (const int J : PHRANGE[p].unmarked()) {
    if (LNACT[J] != logFloor) LNACT[J] -= MAGNET(p, J).G;
  }
}

/// pH = -log10 a(H+); Eh from H+ + e- = 1/2 H2: Eh = (RT/2F) (2 ln a(H+) - ln a(H2) - ln P), P in bar.
void electrochemistry(int p) {
  const int h = HPLUS[p];
  if (HCOMP == 0 || !MODELCD[p].aqueous() || h == 0 || LNACT[h] == logFloor) return;
  PHRES[p].pH = -LNACT[h] / ln10;
  const int g = H2GAS;
  if (g == 0 || LNACT[g] == logFloor) return;
  PHRES[p].Eh = (2 * LNACT[h] - LNACT[g] - std::log(CECTRL.P)) * (0.5 * CECTRL.RT) / faradayConstant;
}

/// The results of each mixture; its composition in the system components too unless `withCompositions`
/// is false.
void mixtureResults(bool withCompositions = true) {
  if (mixtureConstituents().empty()) return;
  for (const int p : mixturePhases()) {
    PHRES[p].Eh = PHRES[p].pH = notAvailable;
    for (const int J : PHRANGE[p].all()) XSAVE[J] = XFRAC[J];
    if (PHSSUM[p] > 0) MODELAUX(p, AuxiliaryUse::results);
    if (withCompositions) PHCOMPC(p);
    if (MODELCD[p].magnetic()) {
      magneticPureStates(p);
    } else {
      electrochemistry(p);
    }
  }
}

void activities() {
  for (const int J : constituents()) {
    const double L = LNACT[J];
    if (L > logHuge) {
      ACTIV[J] = notAvailable;
    } else if (L > logFloor) {
      ACTIV[J] = std::exp(L);
    } else {
      ACTIV[J] = L == logFloor ? 0 : tiny;
    }
  }
}

// ---- Densities and volume

/// Molar volume of a phase, dm3/mol.
double molarVolume(int phase) {
  return CECTRL.RT * (isMixture(phase) ? PHMOLAR[phase].V : PROPVEC[compoundOfPhase(phase)].V);
}

void densities() {
  double gasVolume = 0;
  double condensedVolume = 0;
  for (const int ph : phases()) {
    PHPROPS[ph].density = notAvailable;
    const double v = molarVolume(ph);
    if (v == 0) continue;
    if (!isMixture(ph)) {
      const int i = compoundOfPhase(ph);
      if (!(SPAMT[i] > 0)) continue;
      PHPROPS[ph].density = ATMASS[i] * gramsToKilograms / v;
      condensedVolume += v * SPAMT[i];
      continue;
    }
    if (!(PHAMT[ph] > 0)) continue;
    const double mass = sumOf(PHRANGE[ph].all(), [](int J) { return ATMASS[J] * XFRAC[J]; });
    PHPROPS[ph].density = mass * gramsToKilograms / v;
    (ph == gasPhase ? gasVolume : condensedVolume) += PHAMT[ph] * v;
  }
  condensedDensity = notAvailable;
  if (condensedVolume > 0) {
    const double mass = sumOf(constituents(), [](int J) {
      const bool counted =
          phaseOf(J) > gasPhase && SPAMT[J] > 0 && SPECDAT[J].type.volumeClass() != VolumeClass::none;
      return counted ? ATMASS[J] * SPAMT[J] : 0.0;
    });
    if (mass > 0) condensedDensity = mass * gramsToKilograms / condensedVolume;
  }
  CECTRL.resultVolume = gasVolume + condensedVolume;
}

// ---- Derivatives of the volume

/// V/RT of the phase at the current T and P: of a compound from its standard state, of a mixture
/// at its saved composition.
double volumeOverRT(int phase) {
  if (isMixture(phase)) {
    PHMOLPR(phase);
    return PHMOLAR[phase].V;
  }
  const int i = compoundOfPhase(phase);
  static_cast<void>(PROPDRV(PropertyMode::volumeOnly, i, i, PhaseEvaluation::standardStates));
  return PROPVEC[i].V;
}

/// The gas, aqueous phases and the fluid: their expansivity and the rest stay 0.
bool hasNoElasticProperties(int phase) {
  if (phase == gasPhase) return true;
  return isMixture(phase) && (MODELCD[phase].aqueous() || MODELCD[phase].is("IDBS"));
}

void volumeDerivatives(int ph) {
  PhaseProperties& props = PHPROPS[ph];
  props.expansivity = props.bulkModulus = props.Cv = props.grueneisen = 0;
  if (hasNoElasticProperties(ph)) return;
  const bool mixture = isMixture(ph);
  const int i = mixture ? 0 : compoundOfPhase(ph);
  // What the shifted evaluations overwrite: the partial volumes, and the molar volume of a mixture.
  static PerName<double> partialVolumes;
  const Range evaluated = mixture ? PHRANGE[ph].all() : Range{i, i};
  for (const int J : evaluated) partialVolumes[J] = PROPVEC[J].V;
  const double molarVolumeSaved = mixture ? PHMOLAR[ph].V : 0;
  const double V0 = mixture ? PHMOLAR[ph].V : PROPVEC[i].V;
  const double T = CECTRL.T;
  const double P = CECTRL.P;
  const double RT = CECTRL.RT;
  const double dP = PSTEP(P);

  const auto atTemperature = [&](double shifted) {
    CECTRL.T = shifted;
    CECTRL.RT = gasConstant * shifted;
    const double v = CECTRL.RT * volumeOverRT(ph);
    CECTRL.T = T;
    CECTRL.RT = RT;
    return v;
  };
  const auto atPressure = [&](double shifted) {
    CECTRL.P = shifted;
    const double v = volumeOverRT(ph);
    CECTRL.P = P;
    return v;
  };
  const double below = atTemperature(T - temperatureStep);
  const double dVT = SUBCUT(atTemperature(T + temperatureStep), below, cancellation);
  const double lower = atPressure(P - dP);
  const double dVP = SUBCUT(atPressure(P + dP), lower, cancellation);

  for (const int J : evaluated) PROPVEC[J].V = partialVolumes[J];
  if (mixture) PHMOLAR[ph].V = molarVolumeSaved;

  // dV/dT / V with dT = 2 temperatureStep
  props.expansivity = dVT / (2 * temperatureStep) / (V0 * RT);
  if (dVP == 0) return;
  props.bulkModulus = -(V0 * 2 * dP) / dVP;
  // dV/dT K, J/(mol K): V in dm3 and K in bar, 1 dm3 bar = 100 J
  const double a = dVT / (2 * temperatureStep) * 100 * props.bulkModulus;
  const double Cp = RT * (mixture ? PHMOLAR[ph].Cp : PROPVEC[i].Cp);
  props.Cv = Cp - T * a * props.expansivity;
  if (props.Cv != 0) props.grueneisen = a / props.Cv;
}

void derivativeProperties() {
  TPREF = {CECTRL.T, CECTRL.P};
  for (const int ph : phases()) {
    if (PHPROPS[ph].density < notAvailable) volumeDerivatives(ph);
  }
}

/// The vacancy end-members of an ionic liquid go back to the formula units of the data-file, in
/// which the results count their amounts: stoichiometry and Gibbs energy with their scale.
void ionicLiquidsToFileUnits() {
  for (const int p : mixturePhases()) {
    if (PHEXCESS[p] != ExcessModel::ionicLiquid) continue;
    IonicScale& scale = PHWORK[p];
    for (const int J : PHRANGE[p].unmarked()) {
      if (!isVacancyMember(J)) continue;
      if (scale.stoichiometry > 0) {
        for (const int c : components()) STOICH[J][c] /= scale.stoichiometry;
      }
      if (scale.energy > 0) GRT[J] /= scale.energy;
    }
    scale = {.stoichiometry = 1, .energy = 1};
  }
}

bool finite(const Properties& a) {
  return allOf(allProperties, [&](Property k) { return std::isfinite(a[k]); });
}

/// The densities and their derivatives. The shifted evaluations leave the standard states of their
/// last state, and their scale of an ionic liquid's end-members; the results read those of the
/// equilibrium.
void phaseProperties() {
  densities();
  static PerName<double> savedGRT;
  static PerMixture<IonicScale> savedScale;
  savedGRT = GRT;
  savedScale = PHWORK;
  derivativeProperties();
  GRT = savedGRT;
  PHWORK = savedScale;
}

// ---- Properties worked out when first asked for

/// Whether a mixture's properties can be worked out after its other results: its model leaves the
/// amounts, fractions and activities as they are when it evaluates them, and counts in the units of
/// the results, to which they would otherwise be converted after the properties.
bool waitsWell(int phase) {
  if (convertsUnits(phase)) return false;
  switch (PHEXCESS[phase]) {
    case ExcessModel::none:
    case ExcessModel::redlichKister:
    case ExcessModel::hochArpshofen:
    case ExcessModel::kohlerToop:
    case ExcessModel::equivalentFractions:
    case ExcessModel::compoundEnergy: return true;
    default: return false;
  }
}

/// The conditions of the equilibrium whose properties wait: the caller may change them before it asks.
CalculationControl waitingControl;

/// Whether the compositions of the mixtures in the system components and the activities of the
/// equilibrium whose properties wait are still to be worked out: they wait for their first reader too.
bool readingsWait = false;

/// Whether the compositions that wait stay finite: no sum of a mixture's fractions times the
/// coefficients of a component can overflow.
bool compositionsCanWait() {
  return allOf(mixturePhases(), [](int p) {
    return allOf(components(), [p](int k) {
      return std::isfinite(
          sumOf(PHRANGE[p].all(), [k](int J) { return std::abs(XFRAC[J] * STOICHD[J][k]); }));
    });
  });
}

void workOutReadings() {
  if (!std::exchange(readingsWait, false)) return;
  for (const int p : mixturePhases()) PHCOMPC(p);
  activities();
}

void workOutProperties() {
  workOutReadings();
  const CalculationControl caller = CECTRL;
  CECTRL = waitingControl;
  extensiveProperties();
  phaseProperties();
  const double volume = CECTRL.resultVolume;
  CECTRL = caller;
  CECTRL.resultVolume = volume;
  // Extreme data can still give properties that overflow where G does not: the equilibrium keeps its
  // amounts, and none of its properties is read, nor left for the checks of the next calculation.
  PROPLOST = !resultsAreFinite();
  if (PROPLOST) {
    clear(EXTPROP, PROPVEC, PHMOLAR);
    PHPROPS.fill({.density = notAvailable, .expansivity = 0, .bulkModulus = 0, .Cv = 0, .grueneisen = 0});
    condensedDensity = notAvailable;
    CECTRL.resultVolume = 0;
  }
}

/// K: far below it, the powers of 1/T in the heat capacity and enthalpy can overflow where G does not,
/// and the shifted temperatures of the derivatives fall below 0 K.
constexpr double lowestWaitingTemperature = 1;
/// The largest ideal-gas volume, in m3, whose properties may wait: the caller's units scale it by up to
/// a million, which must stay a double.
constexpr double largestWaitingVolume = 1e290;
constexpr double pascalsPerBar = 1e5;  ///< the pressure of the conditions is in bar
/// The largest G of the equilibrium, in J, whose properties may wait: H and TS differ from G by a
/// few times its size where G is already near the largest double, so a wide margin is kept.
constexpr double largestWaitingGibbsEnergy = 1e300;

/// Whether the properties of the equilibrium can wait, with no known way to overflow when they are worked out
/// later: its G, RT times the sum of each amount times its potential, lies well inside a double (amounts or
/// data near the largest double give properties that overflow), it lies well above 0 K, and the volume of its
/// amount as an ideal gas, which a real one approaches at low pressure, fits a double in the caller's units
/// with a wide margin.
bool propertiesCanWait() {
  double sum = 0;
  double amount = 0;
  for (const int j : constituents()) {
    if (SPAMT[j] == 0) continue;
    sum += SPAMT[j] * (GRT[j] + LNACT[j]);
    amount += std::abs(SPAMT[j]);
  }
  const double gibbsEnergy = sum * gasConstant * CECTRL.T;
  const double idealVolume = amount * gasConstant * CECTRL.T / (CECTRL.P * pascalsPerBar);
  return std::abs(gibbsEnergy) < largestWaitingGibbsEnergy && CECTRL.T >= lowestWaitingTemperature &&
         std::isfinite(idealVolume) && idealVolume < largestWaitingVolume;
}

}  // namespace

void EQRESULT() {
  PENDINGWORK = nullptr;
  PROPLOST = false;
  readingsWait = false;
  orderGapCopies();
  if (PROPLATER && allOf(mixturePhases(), waitsWell)) {
    mixtureResults(false);
    if (propertiesCanWait() && compositionsCanWait()) {
      waitingControl = CECTRL;
      readingsWait = true;
      PENDINGWORK = workOutProperties;
      return;
    }
    // Properties that may overflow are worked out now, where the calculation sees them: one that does
    // leaves no result.
    for (const int p : mixturePhases()) PHCOMPC(p);
    activities();
    extensiveProperties();
    phaseProperties();
    return;
  }
  extensiveProperties();
  mixtureResults();
  activities();
  phaseProperties();
  ionicLiquidsToFileUnits();
}

void EQREADINGS() {
  if (PENDINGWORK == workOutProperties) workOutReadings();
}

namespace {

/// Whether the amounts, fractions and potentials of the equilibrium are finite, and what its mixtures
/// report with them.
bool equilibriumIsFinite() {
  const bool constituentsFinite = allOf(constituents(), [](int J) {
    return std::isfinite(SPAMT[J]) && std::isfinite(XFRAC[J]) && std::isfinite(LNACT[J]);
  });
  return constituentsFinite && allOf(mixturePhases(), [](int p) {
           return std::isfinite(PHAMT[p]) && std::isfinite(PHSSUM[p]) && std::isfinite(PHRES[p].Eh) &&
                  std::isfinite(PHRES[p].pH);
         });
}

/// Whether the properties are finite, and what waits with them: the activities and the compositions.
bool propertiesAreFinite() {
  if (!(finite(EXTPROP.reported) && finite(EXTPROP.equilibrium) && finite(EXTPROP.streams))) return false;
  if (!std::isfinite(CECTRL.resultVolume) || !std::isfinite(condensedDensity)) return false;
  if (!allOf(constituents(), [](int J) { return std::isfinite(ACTIV[J]) && finite(PROPVEC[J]); }))
    return false;
  const bool mixturesFinite = allOf(mixturePhases(), [](int p) {
    return finite(PHMOLAR[p]) &&
           allOf(components(), [p](int c) { return std::isfinite(PHRES[p].composition[c]); });
  });
  if (!mixturesFinite) return false;
  return allOf(phases(), [](int ph) {
    const PhaseProperties& a = PHPROPS[ph];
    return std::isfinite(a.density) && std::isfinite(a.expansivity) && std::isfinite(a.bulkModulus) &&
           std::isfinite(a.Cv) && std::isfinite(a.grueneisen);
  });
}

}  // namespace

bool resultsAreFinite() {
  // What waits for its first reader is not there yet: the work that gives it checks it (PROPLOST).
  return equilibriumIsFinite() && (PENDINGWORK == workOutProperties || propertiesAreFinite());
}

void PHCOMPC(int phase) {
  const Range range = PHRANGE[phase].all();
  // From the smallest fraction to the largest, so that small contributions are not lost in the sum.
  Array<double, maxConstituents> keys;
  Array<int, maxConstituents> order;
  int n = 0;
  for (const int J : range) {
    order[++n] = J;
    keys[n] = XFRAC[J];
  }
  SORTDESC(upTo(n), keys, order, SortStart::asTheyAre);
  PerComponent<double>& composition = PHRES[phase].composition;
  composition = {};
  PerComponent<double> c{};
  for (const int j : components()) {
    for (int k = n; k >= 1; --k) {
      const int J = order[k];
      c[j] = SUBCUT(c[j], -XFRAC[J] * STOICHD[J][j], cancellation);
    }
    if (c[j] < 0) return;  // no composition in the components: a negative amount of one of them
  }
  const double sum = ARRSUM(components(), c);
  if (sum == 0) return;
  for (const int j : components()) composition[j] = c[j] / sum;
}

void PHSWAP(int phase, int other) {
  const int p1 = phase;
  const int p2 = other;
  std::swap(PHSSUM[p1], PHSSUM[p2]);
  std::swap(PHSSUMSV[p1], PHSSUMSV[p2]);
  std::swap(PHAMT[p1], PHAMT[p2]);
  std::swap(PHDRIVE[p1], PHDRIVE[p2]);
  std::swap(PHSTAB[p1], PHSTAB[p2]);
  std::swap(PHPRES[p1], PHPRES[p2]);
  std::swap(MAGRES[p1], MAGRES[p2]);
  std::swap(AQPHASE[p1], AQPHASE[p2]);
  std::swap(PHWORK[p1], PHWORK[p2]);
  for (const int J2 : PHRANGE[p2].all()) {
    const int J1 = counterpart(J2, p1);
    std::swap(MURT[J1], MURT[J2]);
    std::swap(XFRAC[J1], XFRAC[J2]);
    std::swap(SPAMT[J1], SPAMT[J2]);
    std::swap(SPTRIAL[J1], SPTRIAL[J2]);
    std::swap(LNACT[J1], LNACT[J2]);
    std::swap(GRT[J1], GRT[J2]);  // equal but for the scale of an ionic liquid's end-members
    std::swap(STOICH[J1], STOICH[J2]);
    std::swap(BONDWK.fraction[J1], BONDWK.fraction[J2]);
  }
  if (MODELCD[p2].hasSublattices() && !MODELCD[p2].is("SUBS")) {
    std::swap(SITEFR[p1], SITEFR[p2]);
    std::swap(SITEEQF[p1], SITEEQF[p2]);
  }
}

bool VACPHASE(int phase) {
  return anyOf(PHRANGE[phase].all(), [](int J) { return RATOMS[J] == 0 && XFRAC[J] > vacancyDominated; });
}

}  // namespace phasica
