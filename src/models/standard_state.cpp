// The standard Gibbs energy of each constituent at T and P, divided by RT.
#include "models/standard_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/step_control.h"
#include "models/aqueous/helgeson.h"
#include "models/aqueous/hkf_standard_state.h"
#include "models/equation_of_state.h"
#include "models/exponential_integral.h"
#include "models/fluids/fluid_standard_states.h"
#include "models/interaction_parameters.h"
#include "models/magnetic.h"
#include "models/temperature_terms.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

constexpr double T0 = 298.15;              ///< K, where the extended volume is V0
constexpr double lnT0 = 5.69759671556912;  ///< ln 298.15
/// Beyond this the factor e^I of the thermal expansion leaves the range of a double.
constexpr double largestExpansionExponent = 172.693881974553;

// Type codes of the extended volume forms; each range takes the volume class 3 codes within it.
constexpr int firstCubicExpansionCode = 25;  ///< from here on a3 multiplies (T^3 - T0^3)/3, not ln(T/T0)
constexpr int firstVinetCode = 49;           ///< from here on a compressible volume follows Vinet
constexpr int firstBroshCode = 73;           ///< from here on Brosh's equation of state
constexpr int firstExponentialIntegralCode = 121;  ///< from here on the exponential-integral form

// The damped Newton solutions of P(V) = P.
constexpr int maxPressurePasses = 1000;          ///< after these the last volume is kept, unreported
constexpr double pressureStepTolerance = 1e-15;  ///< relative step at which the volume has converged
constexpr double largestStepRatio = 1.0;         ///< the volume may at most double in one pass
/// Below this |eta (1 - x)| the Vinet free energy takes its series, which has no 0/0 at K' = 1.
constexpr double vinetSeriesBound = 0.1;
/// Below the bound the series reaches 1e-17 of its sum within a dozen terms; the limit only ends it
/// for a NaN, which a volume that has left the range of a double brings.
constexpr int vinetSeriesTerms = 40;

/// The functions of T that the thermal expansion integrals of the extended volumes are made of.
struct ExpansionTerms {
  double dT;          ///< T - T0
  double squares;     ///< (T^2 - T0^2)/2
  double logarithm;   ///< ln(T/T0)
  double reciprocal;  ///< (T - T0)/(T0 T) = 1/T0 - 1/T
  double cubes;       ///< (T^3 - T0^3)/3
};

ExpansionTerms expansionTerms(double T) {
  const double dT = T - T0;
  return {.dT = dT,
          .squares = (T * T - T0 * T0) / 2,
          .logarithm = std::log(T) - lnT0,
          .reciprocal = dT / (T0 * T),
          .cubes = (T * T + T0 * T + T0 * T0) * dT / 3};
}

/// The phases whose unmarked constituents take a Helgeson-Kirkham-Flowers standard state: that of HKFSTD,
/// or HELZ's own.
bool hasHkfStandardState(ModelCode code) {
  return code.startsWith("HT") || code.is("PIHZ") || code.is("PICZ");
}
bool hasAqueousStandardState(ModelCode code) { return hasHkfStandardState(code) || code.is("HELZ"); }

/// The functions of T that the interval data multiply, worked out once per evaluation of the standard
/// states: those of the coefficients in the order of IA, and T^x = e^(x ln T) for the exponents of the
/// extra terms (ln T for 0 and 99), of which the constituents of a data-file share a few.
class IntervalTerms {
 public:
  /// Starts an evaluation at the T and P of TPTERMS.
  void evaluateAt() {
    for (const int c : IA.positions()) byColumn_[c] = TPTERMS.of(IA[c]);
    count_ = 0;
    // The extra terms at one position of their intervals mostly share an exponent; NaN matches none.
    for (Recent& recent : recent_) recent.exponent = std::numeric_limits<double>::quiet_NaN();
  }

  /// The value over RT of the coefficient in column c of IA.
  double ofColumn(int c) const { return byColumn_[c]; }

  /// T^x, or ln T for x = 0 or 99, for the extra term at `position` of its interval.
  double power(int position, double x) {
    Recent& recent = recent_[position];
    if (recent.exponent != x) recent = {.exponent = x, .value = lookUp(x)};
    return recent.value;
  }

 private:
  double lookUp(double x) {
    if (logarithmicExponent(x)) return TPTERMS.lnT;
    for (const int i : upTo(count_)) {
      if (exponents_[i] == x) return values_[i];
    }
    const double value = std::exp(x * TPTERMS.lnT);
    if (count_ < size) {
      ++count_;
      exponents_[count_] = x;
      values_[count_] = value;
    }
    return value;
  }

  struct Recent {
    double exponent;
    double value;
  };
  static constexpr int size = 8;
  Coefficients byColumn_;
  Array<double, size> exponents_;
  Array<double, size> values_;
  int count_ = 0;
  Array<Recent, maxPowerTerms> recent_;
};
IntervalTerms intervalTerms;

/// sum_c GCOEF[c] IA[c](T, P)/RT over the columns 1 to n.
double polynomial(const Interval& interval, int n) {
  double g = 0;
  for (int c = 1; c <= n; ++c) g += interval.GCOEF[c] * intervalTerms.ofColumn(c);
  return g;
}

/// G/RT of the interval polynomial and the extra terms sum_e c_e T^x_e (c_e ln T for x_e = 0 or 99).
double intervalGibbsEnergy(const Interval& interval) {
  // The usual layout fills every column, and a loop of known length is quicker.
  const double g = IA.full() ? polynomial(interval, maxCoefficients) : polynomial(interval, IA.size());
  double extra = 0;
  for (const int e : interval.GTERMS.positions()) {
    const PowerTerm& term = interval.GTERMS[e];
    if (term.coefficient == 0) continue;
    extra += term.coefficient * intervalTerms.power(e, term.GEXPO);
  }
  return g + extra * TPTERMS.inverseRT;
}

/// Solves P(V) = P by Newton steps on V, relative step s = relativeStep(V), held by a step
/// controller that narrows the bounds when the steps alternate. No step when the derivative is 0.
template <class Step>
double solveForVolume(double V, Step relativeStep) {
  StepControl control{largestStepRatio};
  double s = 0;
  for (int pass = 1; pass <= maxPressurePasses; ++pass) {
    const double previous = s;
    const std::optional<double> proposed = relativeStep(V);
    if (!proposed) break;
    s = control.limit(*proposed);
    control.STEPCTL(s, previous, largestStepRatio);
    V *= 1 + s;
    if (std::abs(s) <= pressureStepTolerance) break;
  }
  return V;
}

/// A volume at pressure and the work -integral P dV from the volume at zero pressure to it,
/// both in the unit of the zero-pressure volume (bar cm3 times 0.1/RT).
struct Compression {
  double V;
  double work;
};

/// Third-order Birch-Murnaghan, x = (V0/V)^(1/3):
/// P = B7 x^7 - B5 x^5 - B9 x^9, B9 = 18 K0 (1/4 - K'/16), B5 = 1.5 K0 + B9, B7 = B5 + B9.
Compression birchMurnaghan(double Vzero, double K0, double Kp, double P) {
  const double B9 = 18 * K0 * (0.25 - Kp / 16);
  const double B5 = 1.5 * K0 + B9;
  const double B7 = B5 + B9;
  const auto compressionRatio = [Vzero](double V) {
    const double root = std::pow(Vzero / V, 1.0 / 6);
    return root * root;
  };
  const double V = solveForVolume(Vzero, [&](double V) -> std::optional<double> {
    const double x = compressionRatio(V);
    const double x5 = std::pow(x, 5), x7 = std::pow(x, 7), x9 = std::pow(x, 9);
    const double residual = P + B5 * x5 + B9 * x9 - B7 * x7;
    const double slope = 9 * B9 * x9 + 5 * B5 * x5 - 7 * B7 * x7;  // -3 V dr/dV
    if (slope == 0) return std::nullopt;
    return 3 * residual / slope;
  });
  const double x = compressionRatio(V);
  const double x2 = x * x;
  return {V, 0.5 * Vzero * (1.5 * B7 * (x2 * x2 - 1) + 3 * B5 * (1 - x2) + B9 * (1 - x2 * x2 * x2))};
}

/// (1 + (u - 1) e^u)/u^2 = sum over n >= 2 of (n - 1) u^(n-2)/n!, 1/2 at u = 0.
double vinetWorkFactor(double u) {
  if (std::abs(u) >= vinetSeriesBound) return (1 + (u - 1) * std::exp(u)) / (u * u);
  double sum = 0;
  double power = 1;      // u^(n-2)
  double factorial = 2;  // n!
  for (int n = 2; n < 2 + vinetSeriesTerms; ++n) {
    const double term = (n - 1) * power / factorial;
    sum += term;
    if (std::abs(term) <= 1e-17 * std::abs(sum)) break;
    power *= u;
    factorial *= n + 1;
  }
  return sum;
}

/// Vinet, x = (V/V0)^(1/3), eta = 1.5 (K' - 1): P = 3 K0 (1 - x) e^(eta (1 - x))/x^2, and
/// -integral P dV = 9 K0 V0 (1 + (eta (1 - x) - 1) e^(eta (1 - x)))/eta^2, which tends to
/// 4.5 K0 V0 (1 - x)^2 as K' goes to 1.
Compression vinet(double Vzero, double K0, double Kp, double P) {
  const double eta = 1.5 * (Kp - 1);
  const double V = solveForVolume(Vzero, [&](double V) -> std::optional<double> {
    const double x = std::cbrt(V / Vzero);
    const double E = std::exp(eta * (1 - x));
    const double residual = P - 3 * K0 * (1 - x) * E / (x * x);
    const double slope = K0 * E * (1 - 2 / x - eta * (1 - x)) / x;  // -V dr/dV
    if (slope == 0) return std::nullopt;
    return residual / slope;
  });
  const double x = std::cbrt(V / Vzero);
  return {V, 9 * K0 * Vzero * (1 - x) * (1 - x) * vinetWorkFactor(eta * (1 - x))};
}

/// The exponential-integral form: a bulk modulus K = e^((V0' - V)/C)/Q that grows exponentially as the
/// volume shrinks below V0' = V0 e^I, its volume at 1 bar, I = a1 + a2 T + a3 T^2 + a4 T^3, with
/// Q = a5 + a6 T + a7 T^2 + a8 T^3 (1/bar) and C = 1e6 (a9 + a10 T) (a9 in m3/mol, a10 in m3/(mol K)).
/// Integrating dP = -K dV/V from 1 bar gives E1(x) = E1(x0) + e^(-x0) Q (P - 1) in x = V/C, x0 = V0'/C,
/// which is solved for x, and the integral of V dP from 1 bar to P, (e^(x0 - x) - 1) C/Q. Volumes are
/// taken times 0.1/RT. E1 is real only for x0 > 0: without a positive C, as without Q, the volume does
/// not change.
double exponentialIntegralTerm(const Array<double, 10>& a, double V0, double T, double P) {
  const double toRT = TPTERMS.byCode[0];
  const double I = a[1] + T * (a[2] + T * (a[3] + T * a[4]));
  if (std::abs(I) >= largestExpansionExponent) return 0;
  const double Vzero = toRT * V0 * std::exp(I);
  const double Q = a[5] + T * (a[6] + T * (a[7] + T * a[8]));
  const double C = 1e6 * (a[9] + a[10] * T) * toRT;
  if (Q == 0 || C == 0 || !(Vzero / C > 0)) return Vzero * P - toRT * V0;
  const double x0 = Vzero / C;
  const double target = std::exp(-x0) * (P - 1) * Q + E1INTEG(x0).E1;
  const double x = solveForVolume(x0, [&](double x) -> std::optional<double> {
    const ExponentialIntegral at = E1INTEG(x);
    const double slope = x * at.slope;  // dE1/d(ln x); 0 once e^-x has underflowed
    if (slope == 0) return std::nullopt;
    return (target - at.E1) / slope;
  });
  return (std::exp(x0 - x) - 1) * C / Q;
}

/// The volume part of G/RT, integral of V dP from 1 bar (V in cm3/mol; 0.1 turns bar cm3 into J).
/// `g` holds G/RT so far, which the first thermal form of Brosh's equation of state reads.
void addVolumeTerm(int J, bool volumePolynomial, double& g) {
  const double V0 = VOL0[J];
  if (V0 == 0) return;  // no form has a volume without V0
  const TypeCode type = SPECDAT[J].type;
  const double P = CECTRL.P;
  const double toRT = TPTERMS.byCode[0];  // 0.1/RT
  switch (type.volumeClass()) {
    case VolumeClass::none: return;
    case VolumeClass::constant: g += toRT * V0 * (P - 1); return;
    case VolumeClass::extended: break;
  }
  const Array<double, 10>& a = VOLX[J];
  const double T = CECTRL.T;
  if (volumePolynomial) {
    // V = V0 + a1 dT + a2 dT^2 + a3 dT^3 + a4 dT^4 + a5 dT^5
    const double dT = T - T0;
    const double V = V0 + dT * (a[1] + dT * (a[2] + dT * (a[3] + dT * (a[4] + dT * a[5]))));
    g += toRT * V * (P - 1);
    return;
  }
  if (type.ITYPE >= firstBroshCode && type.ITYPE < firstExponentialIntegralCode) {
    g += broshGibbsEnergy(J, g);
    return;
  }
  if (type.ITYPE >= firstExponentialIntegralCode) {
    g += exponentialIntegralTerm(a, V0, T, P);
    return;
  }
  // I = integral of the thermal expansion from T0 to T; V(T, 0) = V0 e^I.
  const ExpansionTerms t = expansionTerms(T);
  const double third = type.ITYPE < firstCubicExpansionCode ? t.logarithm : t.cubes;
  const double I = a[1] * t.dT + a[2] * t.squares + a[3] * third + a[4] * t.reciprocal;
  if (std::abs(I) >= largestExpansionExponent) return;
  const double compressibility = a[5] + T * (a[6] + T * (a[7] + T * a[8]));  // 1e-6/bar
  if (compressibility == 0) {
    g += toRT * V0 * std::exp(I) * P - toRT * V0;
    return;
  }
  const double K0 = 1e6 / compressibility;              // bar
  const double Kp = a[9] + a[10] * t.dT * t.logarithm;  // dK/dP, dimensionless
  const double Vzero = toRT * V0 * std::exp(I);         // V(T, 0) times 0.1/RT
  const auto [V, work] =
      type.ITYPE < firstVinetCode ? birchMurnaghan(Vzero, K0, Kp, P) : vinet(Vzero, K0, Kp, P);
  g += work + V * P - toRT * V0;
}

}  // namespace

bool STDGIBBS(int mode, int first, int last) {
  setTemperatureTerms();
  intervalTerms.evaluateAt();
  bool complete = true;
  for (int phase = SPPHASE[first]; phase <= SPPHASE[last]; ++phase) {
    const PhaseRange& range = PHRANGE[phase];
    const ModelCode code = MODELCD[phase];
    const int Lf = range.lastUnmarked;
    int from = std::max(range.first, first);
    const int to = std::min(range.lastInUse, last);
    if (isMixture(phase) && hasAqueousStandardState(code)) {
      // Their unmarked constituents get their values from the aqueous standard state alone.
      if (Lf >= from) {
        const int lastSolute = std::min(to, Lf);
        const bool evaluated =
            code.is("HELZ") ? HKFHELZ(phase, from, lastSolute) : HKFSTD(phase, from, lastSolute);
        complete = evaluated && complete;
      }
      from = std::max(Lf + 1, first);
    }
    const bool volumePolynomial = code.is("PIMZ") || code.is("PICZ");
    for (int J = from; J <= to; ++J) {
      double g = intervalGibbsEnergy(intervalAt(J, TPREF.T));
      // The magnetic term of a compound or of a marked constituent; the mixture phase's own
      // constituents take theirs from the solution model.
      const bool ownMagneticTerm = isCompound(J) || J > Lf;
      if (ownMagneticTerm && SPECDAT[J].type.magnetic()) g += MAGNET(phase, J).G;
      addVolumeTerm(J, volumePolynomial, g);
      GRT[J] = g;
    }
    if (code.is("IDBS")) {
      // The fluid's species take their fugacities from the fluid model (FLUIDMIX), in place of ln P;
      // the first group has no ln P of its own.
      if (!FLUIDSTD(phase) && Lf >= from) {
        // No volume of the fluid at this T and P: its species have no value here, as an aqueous phase
        // has none where water has no density.
        for (int J = from; J <= std::min(to, Lf); ++J) GRT[J] = std::numeric_limits<double>::quiet_NaN();
        complete = false;
      }
      const int lnPFrom = CECTRL.P > 0 ? std::max(Lf + 1, first) : from;
      for (int J = lnPFrom; J <= to; ++J) GRT[J] += TPTERMS.lnP;
    } else if (phase == gasPhase) {
      for (int J = from; J <= to; ++J) GRT[J] += TPTERMS.lnP;
    }
    if (mode > 0 && phase > gasPhase && isMixture(phase) && !XPAREVAL(phase, mode)) complete = false;
  }
  for (const GibbsAdjustment& adjustment : GADJ) {
    const int J = adjustment.constituent;
    if (first <= J && J <= last) GRT[J] += adjustment.A * TPTERMS.inverseT + adjustment.B;
  }
  return complete;
}

bool standardStatesCanLackValues() {
  return anyOf(mixturePhases(),
               [](int p) { return hasAqueousStandardState(MODELCD[p]) || MODELCD[p].is("IDBS"); });
}

}  // namespace phasica
