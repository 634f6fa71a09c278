// Converting a constituent's data between the heat-capacity form and the Gibbs-energy coefficients.
//
// In interval k, with Cp as in HeatCapacity and o the stored exponent of an extra term,
//   H(T) = H_k + a T + b T^2/2 + c T^3/3 - d/T + sum r T^o / o                 (HINT + constant)
//   S(T) = S_k + a ln T + b T + c T^2/2 - d/(2 T^2) + sum r T^(o-1) / (o - 1)   (SINT + constant)
//   G(T) = H - T S = H_k + (a - S_k) T - a T ln T - b/2 T^2 - c/6 T^3 - d/2 / T - sum r/(o (o-1)) T^o,
// where an extra term with o = 0 or 99 is r / T in Cp, r ln T - r in H, -r / T in S and r ln T in G.
#include "data/heat_capacity.h"

#include <cmath>
#include <utility>

#include "base/numeric.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The terms in T that the conversion writes, 1, T, T ln T, T^2, T^3 and 1/T, numbered as Term is.
constexpr int temperatureTerms = static_cast<int>(Term::inverseT);
using TemperatureCoefficients = Array<double, temperatureTerms>;

constexpr bool inT(Term term) { return term <= Term::inverseT; }
constexpr int numberOf(Term term) { return static_cast<int>(term); }

/// Rounding noise of the conversion to the heat-capacity form.
constexpr double smallestEnthalpy = 0.1;   ///< J/mol
constexpr double smallestEntropy = 0.001;  ///< J/(mol K)

/// A temperature of the conversion, with its logarithm.
struct Temperature {
  double T;
  double lnT;

  explicit Temperature(double kelvin) : T{kelvin}, lnT{std::log(kelvin)} {}
};

bool logarithmic(double exponent) { return exponent == 0 || exponent == 99; }

/// The integral of Cp dT, without its constant.
double HINT(const HeatCapacity& cp, const Interval& interval, const Temperature& t) {
  double H = cp.a * t.T + (cp.b / 2 + cp.c * t.T / 3) * square(t.T) - cp.d / t.T;
  for (const int j : interval.GTERMS.positions()) {
    const double r = cp.r[j];
    const double o = interval.GTERMS[j].GEXPO;
    if (r != 0) H += logarithmic(o) ? r * t.lnT - r : r * std::exp(o * t.lnT) / o;
  }
  return H;
}

/// The integral of Cp/T dT, without its constant.
double SINT(const HeatCapacity& cp, const Interval& interval, const Temperature& t) {
  double S = cp.a * t.lnT + cp.b * t.T + (cp.c * square(t.T) - cp.d / square(t.T)) / 2;
  for (const int j : interval.GTERMS.positions()) {
    const double r = cp.r[j];
    const double o = interval.GTERMS[j].GEXPO;
    if (r != 0) S += logarithmic(o) ? -r / t.T : r * std::exp((o - 1) * t.lnT) / (o - 1);
  }
  return S;
}

/// The interval's coefficients of the terms in T, whichever columns IA gives them.
TemperatureCoefficients coefficientsInT(const Interval& interval) {
  TemperatureCoefficients g{};
  for (const int k : IA.positions()) {
    if (inT(IA[k])) g[numberOf(IA[k])] += interval.GCOEF[k];
  }
  return g;
}

/// Cp of one interval from its Gibbs energy: minus T times the second derivative of G.
HeatCapacity GTOCP(const Interval& interval) {
  const TemperatureCoefficients g = coefficientsInT(interval);
  HeatCapacity cp{.a = -g[3], .b = -2 * g[4], .c = -6 * g[5], .d = -2 * g[6], .r = {}};
  for (const int j : interval.GTERMS.positions()) {
    const auto [coefficient, o] = interval.GTERMS[j];
    if (coefficient != 0) cp.r[j] = logarithmic(o) ? coefficient : -o * (o - 1) * coefficient;
  }
  return cp;
}

/// The interval whose data hold at 298.15 K: the first one that reaches above it, or else the first.
int referenceInterval(Range intervals) {
  const int above = firstOf(intervals, [](int i) { return INTERVALS[i].TINTERV > standardTemperature; });
  return above > 0 ? above : intervals.first;
}

double withoutNoise(double value, double noise) { return std::abs(value) < noise ? 0 : value; }

/// The Gibbs-energy coefficients of one interval: those of the terms in T and of the extra terms.
struct GibbsCoefficients {
  TemperatureCoefficients g;
  Array<double, maxPowerTerms> extra;
};
using GibbsIntervals = Array<GibbsCoefficients, maxIntervalsPerConstituent>;

/// G = H - T S within each interval, for the enthalpy H and entropy S that the integration constants
/// give at t, the lower end of the interval (298.15 K for the first one).
GibbsCoefficients gibbsCoefficients(const HeatCapacity& cp, const Interval& interval, double H, double S) {
  GibbsCoefficients result{.g = {H, cp.a - S, -cp.a, -cp.b / 2, -cp.c / 6, -cp.d / 2}, .extra = {}};
  for (const int j : interval.GTERMS.positions()) {
    const double r = cp.r[j];
    const double o = interval.GTERMS[j].GEXPO;
    if (r != 0) result.extra[j] = logarithmic(o) ? r : -r / (o * (o - 1));
  }
  return result;
}

/// The Gibbs-energy coefficients of a constituent's intervals from its heat-capacity form.
GibbsIntervals integrate(const HeatCapacityForm& form, Range intervals) {
  const auto interval = [&](int k) -> const Interval& { return INTERVALS[intervals.first + k - 1]; };
  const int last = intervals.size();
  const int reference = referenceInterval(intervals) - intervals.first + 1;

  // H298 and S298 belong to the reference interval. Carry them down, across the transitions, to what
  // the functions of the first interval give at 298.15 K.
  const Temperature room{standardTemperature};
  double H = form.H298;
  double S = form.S298;
  if (reference > 1) {
    Temperature t = room;
    for (const int k : upTo(reference)) {
      H += HINT(form.CPFORM[k], interval(k), t);
      S += SINT(form.CPFORM[k], interval(k), t);
      if (k == reference) break;
      t = Temperature{interval(k).TINTERV};
      H -= HINT(form.CPFORM[k], interval(k), t) + form.TRANSH[k];
      S -= SINT(form.CPFORM[k], interval(k), t) + form.TRANSH[k] / t.T;
    }
    H -= HINT(form.CPFORM[reference], interval(reference), room);
    S -= SINT(form.CPFORM[reference], interval(reference), room);
  }

  // Then up through the intervals: the constants of each make H and S continue from the interval below.
  GibbsIntervals result{};
  Temperature t = room;
  for (const int k : upTo(last)) {
    const HeatCapacity& cp = form.CPFORM[k];
    H -= HINT(cp, interval(k), t);
    S -= SINT(cp, interval(k), t);
    result[k] = gibbsCoefficients(cp, interval(k), H, S);
    if (k == last) break;
    t = Temperature{interval(k).TINTERV};
    H += HINT(cp, interval(k), t) + form.TRANSH[k];
    S += SINT(cp, interval(k), t) + form.TRANSH[k] / t.T;
  }
  return result;
}

bool allFinite(const GibbsIntervals& result, int count) {
  return allOf(upTo(count), [&](int k) {
    return allOf(result[k].g, [](double v) { return std::isfinite(v); }) &&
           allOf(result[k].extra, [](double v) { return std::isfinite(v); });
  });
}

/// An extra term with the stored exponent 1 is a constant Cp, which belongs to a; its entropy
/// integral would divide by 0.
HeatCapacityForm withConstantsInA(HeatCapacityForm form, Range intervals) {
  for (const int k : upTo(intervals.size())) {
    const Interval& interval = INTERVALS[intervals.first + k - 1];
    HeatCapacity& cp = form.CPFORM[k];
    for (const int j : interval.GTERMS.positions()) {
      if (interval.GTERMS[j].GEXPO == 1) cp.a += std::exchange(cp.r[j], 0.0);
    }
  }
  return form;
}

/// The column of IA that holds a term; 0 when there is none.
int columnOf(Term term) {
  return firstOf(IA.positions(), [term](int k) { return IA[k] == term; });
}

/// Adds a term to IA, with a coefficient of 0 in every interval.
int addTerm(Term term) {
  IA.add(term);
  for (Interval& interval : INTERVALS) interval.GCOEF[IA.size()] = 0;
  return IA.size();
}

/// The column of a term, added to IA when it lacks it and there is room; 0 when there is none.
int columnFor(Term term) {
  const int column = columnOf(term);
  if (column > 0 || IA.full()) return column;
  return addTerm(term);
}

/// Whether the terms in T that have a coefficient other than 0 all have a column, or can get one.
bool roomFor(const GibbsIntervals& result, int count) {
  int missing = 0;
  for (int t = 1; t <= temperatureTerms; ++t) {
    const bool used = anyOf(upTo(count), [&](int k) { return result[k].g[t] != 0; });
    if (used && columnOf(static_cast<Term>(t)) == 0) ++missing;
  }
  return missing <= maxCoefficients - NTERMA();
}

void store(const GibbsIntervals& result, Range intervals) {
  for (int t = 1; t <= temperatureTerms; ++t) {
    const bool used = anyOf(upTo(intervals.size()), [&](int k) { return result[k].g[t] != 0; });
    if (used) static_cast<void>(columnFor(static_cast<Term>(t)));  // roomFor() has made sure
  }
  for (const int k : upTo(intervals.size())) {
    Interval& interval = INTERVALS[intervals.first + k - 1];
    for (const int column : IA.positions()) {
      const Term term = IA[column];
      // A term that IA names twice takes its coefficient in its first column.
      if (inT(term)) interval.GCOEF[column] = column == columnOf(term) ? result[k].g[numberOf(term)] : 0;
    }
    for (const int j : interval.GTERMS.positions()) interval.GTERMS[j].coefficient = result[k].extra[j];
  }
}

bool isStandardLayout() {
  return NTERMA() == temperatureTerms &&
         allOf(IA.positions(), [](int k) { return IA[k] == static_cast<Term>(k); });
}

/// Whether an extra term of the Gibbs-energy form is a constant or a multiple of T, given as a power.
bool foldable(const PowerTerm& term) { return term.coefficient != 0 && (term.GEXPO == 0 || term.GEXPO == 1); }

/// Moves such terms of a constituent into the regular coefficients.
bool foldPowerTerms(int constituent) {
  for (const int i : SPECDAT[constituent].intervals) {
    for (PowerTerm& term : INTERVALS[i].GTERMS) {
      if (!foldable(term)) continue;
      const int column = columnFor(term.GEXPO == 0 ? Term::constant : Term::T);
      if (column == 0) return false;
      INTERVALS[i].GCOEF[column] += std::exchange(term.coefficient, 0.0);
    }
  }
  return true;
}

bool needsTermsInT(int constituent) {
  if (SPECDAT[constituent].type.givenAsHeatCapacity()) return true;
  return anyOf(SPECDAT[constituent].intervals, [](int i) {
    return anyOf(INTERVALS[i].GTERMS, [](const PowerTerm& t) { return foldable(t); });
  });
}

}  // namespace

HeatCapacityForm CPGCONV(int constituent) {
  HeatCapacityForm form{};
  const Range intervals = SPECDAT[constituent].intervals;
  if (intervals.empty()) return form;
  const auto interval = [&](int k) -> const Interval& { return INTERVALS[intervals.first + k - 1]; };
  for (const int k : upTo(intervals.size())) form.CPFORM[k] = GTOCP(interval(k));

  const int reference = referenceInterval(intervals) - intervals.first + 1;
  const Temperature room{standardTemperature};
  const TemperatureCoefficients g = coefficientsInT(interval(reference));
  const HeatCapacity& cp = form.CPFORM[reference];
  form.H298 = withoutNoise(HINT(cp, interval(reference), room) + g[1], smallestEnthalpy);
  form.S298 = withoutNoise(SINT(cp, interval(reference), room) - g[2] + cp.a, smallestEntropy);

  // A transition enthalpy is the step of H at the limit between two intervals.
  for (const int k : upTo(intervals.size() - 1)) {
    const Temperature limit{interval(k).TINTERV};
    const double below = HINT(form.CPFORM[k], interval(k), limit) + coefficientsInT(interval(k))[1];
    const double above =
        HINT(form.CPFORM[k + 1], interval(k + 1), limit) + coefficientsInT(interval(k + 1))[1];
    form.TRANSH[k] = withoutNoise(above - below, smallestEnthalpy);
  }
  return form;
}

bool CPGCONV(int constituent, const HeatCapacityForm& form) {
  const Range intervals = SPECDAT[constituent].intervals;
  if (intervals.empty()) return false;
  useStandardTerms();
  const GibbsIntervals result = integrate(withConstantsInA(form, intervals), intervals);
  if (!allFinite(result, intervals.size()) || !roomFor(result, intervals.size())) return false;
  store(result, intervals);
  return true;
}

bool fitsPresentTerms(int constituent, const HeatCapacityForm& form) {
  const Range intervals = SPECDAT[constituent].intervals;
  if (intervals.empty()) return false;
  const GibbsIntervals result = integrate(withConstantsInA(form, intervals), intervals);
  for (int t = 1; t <= temperatureTerms; ++t) {
    const bool used = anyOf(upTo(intervals.size()), [&](int k) { return result[k].g[t] != 0; });
    if (used && columnOf(static_cast<Term>(t)) == 0) return false;
  }
  return true;
}

void useStandardTerms() {
  if (isStandardLayout() || anyOf(IA, [](Term term) { return !inT(term); })) return;
  for (Interval& interval : INTERVALS) {
    const TemperatureCoefficients g = coefficientsInT(interval);
    for (const int k : upTo(maxCoefficients)) interval.GCOEF[k] = g[k];
  }
  IA.clear();
  for (int t = 1; t <= temperatureTerms; ++t) IA.add(static_cast<Term>(t));
}

bool completeGibbsEnergies(const PerConstituent<HeatCapacityForm>& given) {
  if (!anyOf(constituents(), needsTermsInT)) return true;
  useStandardTerms();
  for (const int s : constituents()) {
    const bool converted = SPECDAT[s].type.givenAsHeatCapacity() ? CPGCONV(s, given[s]) : foldPowerTerms(s);
    if (!converted) return false;
  }
  return true;
}

}  // namespace phasica
