// The excess Gibbs energy of a kilogram of solvent, with Z = sum m |z|:
//   G/RT = -(4 A I/b) ln(1 + b sqrt(I)) + sum 2 mi mj B(I) + sum mi mj Z C + sum mi mj mk psi.
#include "models/aqueous/pitzer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

/// Harvie's Chebyshev series for J(x), in table B-1 of Pitzer's chapter.
using ChebyshevSeries = Array<double, 21>;
constexpr ChebyshevSeries seriesUpToOne{
    {1.925154014814667,  -0.060076477753119, -0.029779077456514, -0.007299499690937, 0.000388260636404,
     0.000636874599598,  0.000036583601823,  -0.000045036975204, -0.000004537895710, 0.000002937706971,
     0.000000396566462,  -0.000000202099617, -0.000000025267769, 0.000000013522610,  0.000000001229405,
     -0.000000000821969, -0.000000000050847, 0.000000000046333,  0.000000000001943,  -0.000000000002563,
     -0.000000000010991}};
constexpr ChebyshevSeries seriesAboveOne{
    {0.628023320520852,  0.462762985338493, 0.150044637187895,  -0.028796057604906, -0.036552745910311,
     -0.001668087945272, 0.006519840398744, 0.001130378079086,  -0.000887171310131, -0.000242107641309,
     0.000087294451594,  0.000034682122751, -0.000004583768938, -0.000003548684306, -0.000000250453880,
     0.000000216991779,  0.000000080779570, 0.000000004558555,  -0.000000006944757, -0.000000002849257,
     0.000000000237816}};

/// The alphas of beta1 and beta2, in (kg/mol)^1/2.
struct Alphas {
  double beta1, beta2;
};
constexpr Alphas PITZALF{2.0, 50.0};
constexpr Alphas twoTwoAlphas{1.4, 12.0};  ///< for a pair of divalent ions

/// The third integer of a binary term says which parameter it is.
enum class Parameter { beta0, beta1, beta2, Cphi };

Parameter parameterOf(const ExcessSlot& term) {
  return static_cast<Parameter>(std::clamp(term.XSIDX[3], 0, 3));
}

/// Collects the terms of one solution.
class PitzerSum {
 public:
  PitzerSum(int phase, const Molalities& molalities, double ionicStrength)
      : phase_{phase}, m{molalities}, I{ionicStrength}, rootI{std::sqrt(I)} {
    constexpr double b = 1.2;
    const double osmotic = -DHSLOPE * rootI / (1 + b * rootI);
    sum_ = {.f = osmotic - 2 * DHSLOPE / b * std::log1p(b * rootI), .S = 2 * I * osmotic};
  }

  IonicTerms total() const { return sum_; }

  /// The E-theta terms, which vanish between ions of equal charge.
  void addUnsymmetricalMixing() {
    const Range solutes = solutesOf(phase_);
    for (const int i : solutes) {
      for (const int j : Range{i + 1, solutes.last}) {
        if (m[i] > 0 && m[j] > 0 && CHARGE[i] * CHARGE[j] > 0 && CHARGE[i] != CHARGE[j]) addEtheta(i, j);
      }
    }
  }

  /// The parameters of the data-file.
  void addVirialTerms() {
    double C = 0;  // sum of mi mj C
    const double Z = sumOf(solutesOf(phase_), [&](int k) { return m[k] * std::abs(CHARGE[k]); });
    for (const int t : firstSlots(XSTERMS[phase_])) {
      const ExcessSlot& term = XSTERMS[phase_][t];
      const double V = XSVAL[phase_][t];
      const int i = presentSolute(phase_, term.XSIDX[1], m);
      const int j = presentSolute(phase_, term.XSIDX[2], m);
      if (i == 0 || j == 0) continue;
      if (term.order() == 3) {
        if (const int k = presentSolute(phase_, term.XSIDX[3], m)) addTriple(i, j, k, V);
      } else if (parameterOf(term) == Parameter::beta0) {  // also theta and lambda
        addPair(i, j, V, V);
      } else if (parameterOf(term) == Parameter::Cphi) {
        C += addCphi(i, j, V, Z);
      } else {
        addBeta(i, j, V, alphaOf(term, i, j));
      }
    }
    for (const int k : solutesOf(phase_)) MURT[k] += std::abs(CHARGE[k]) * C;
  }

 private:
  /// A second virial coefficient B(I), with Bphi = B + I dB/dI.
  void addPair(int i, int j, double B, double Bphi) {
    MURT[i] += 2 * m[j] * B;
    MURT[j] += 2 * m[i] * B;
    sum_.f += m[i] * m[j] * (Bphi - B) / I;
    sum_.S += 2 * m[i] * m[j] * Bphi;
  }

  void addEtheta(int i, int j) {
    const double zi = CHARGE[i], zj = CHARGE[j];
    const double x = 6 * DHSLOPE * rootI;
    const MixingIntegral ij = mixingIntegral(x * zi * zj);
    const MixingIntegral ii = mixingIntegral(x * zi * zi);
    const MixingIntegral jj = mixingIntegral(x * zj * zj);
    const double scale = zi * zj / (4 * I);
    addPair(i, j, scale * (ij.J - (ii.J + jj.J) / 2),
            scale / 2 * (ij.xJprime - (ii.xJprime + jj.xJprime) / 2));
  }

  double alphaOf(const ExcessSlot& term, int i, int j) const {
    if (MODELCD[phase_].is("PIMZ") || MODELCD[phase_].is("PICZ")) return term.XSEXTRA;
    const Alphas alphas = std::abs(CHARGE[i]) == 2 && std::abs(CHARGE[j]) == 2 ? twoTwoAlphas : PITZALF;
    return parameterOf(term) == Parameter::beta1 ? alphas.beta1 : alphas.beta2;
  }

  /// B = beta g(y) with g = 2 (1 - (1 + y) exp(-y))/y^2 and y = alpha sqrt(I).
  void addBeta(int i, int j, double beta, double alpha) {
    const double y = alpha * rootI;
    const double decay = y > logHuge ? 0 : std::exp(-y);
    const double g = std::abs(y) < 1e-3 ? polynomial(-y, {1, 2.0 / 3, 1.0 / 4, 1.0 / 15})
                                        : 2 * (1 - (1 + y) * decay) / (y * y);
    addPair(i, j, beta * g, beta * decay);
  }

  /// C = Cphi/(2 sqrt|zi zj|). Returns mi mj C, through which Z makes the term act on every ion.
  double addCphi(int i, int j, double Cphi, double Z) {
    const double charges = std::abs(CHARGE[i] * CHARGE[j]);
    if (charges == 0) return 0;
    const double C = Cphi / (2 * std::sqrt(charges));
    MURT[i] += m[j] * Z * C;
    MURT[j] += m[i] * Z * C;
    sum_.S += 2 * m[i] * m[j] * Z * C;
    return m[i] * m[j] * C;
  }

  void addTriple(int i, int j, int k, double psi) {
    MURT[i] += m[j] * m[k] * psi;
    MURT[j] += m[i] * m[k] * psi;
    MURT[k] += m[i] * m[j] * psi;
    sum_.S += 2 * m[i] * m[j] * m[k] * psi;
  }

  int phase_;
  const Molalities& m;
  double I;
  double rootI;
  IonicTerms sum_;
};

}  // namespace

MixingIntegral mixingIntegral(double x) {
  const bool small = x <= 1;
  const ChebyshevSeries& a = small ? seriesUpToOne : seriesAboveOne;
  const double power = std::pow(x, small ? 0.2 : -0.1);
  const double u = small ? 4 * power - 2 : (40 * power - 22) / 9;
  const double xdudx = small ? 0.8 * power : -4 * power / 9;

  // Clenshaw's recurrence for the series, b, and for its derivative, d: the last three values of each.
  std::array<double, 3> b{}, d{};
  for (const int n : upTo(a.size()).descending()) {
    d = {u * d[0] - d[1] + b[0], d[0], d[1]};
    b = {u * b[0] - b[1] + a[n], b[0], b[1]};
  }
  return {.J = x / 4 - 1 + (b[0] - b[2]) / 2, .xJprime = x / 4 + xdudx * (d[0] - d[2]) / 2};
}

IonicTerms pitzer(int phase, const Molalities& m, double I) {
  PitzerSum sum{phase, m, I};
  if (!MODELCD[phase].is("PIWZ")) sum.addUnsymmetricalMixing();
  if (MODELCD[phase].startsWith("PI")) sum.addVirialTerms();
  return sum.total();
}

}  // namespace phasica
