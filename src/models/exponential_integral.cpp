// The exponential integral E1 by its series and its continued fraction.
#include "models/exponential_integral.h"

#include <cmath>

#include "models/temperature_terms.h"

namespace phasica {
namespace {

constexpr double eulerGamma = 0.577215664901533;
constexpr double convergence = 1e-15;
/// Either expansion converges in fewer than 100 terms for every x > 0 (the continued fraction is
/// slowest just above 1); the bound only keeps a NaN from looping.
constexpr int maxTerms = 1000;
/// Stands in for a vanishing partial denominator of the continued fraction (modified Lentz).
constexpr double tinyDenominator = 1e-300;

/// E1 = -gamma - ln x - sum_k (-x)^k / (k k!), for x <= 1.
double series(double x) {
  double sum = 0;
  double power = 1;  // (-x)^k / k!
  for (int k = 1; k <= maxTerms; ++k) {
    power *= -x / k;
    const double term = power / k;
    sum -= term;
    if (std::abs(term) <= convergence) break;
  }
  return sum - std::log(x) - eulerGamma;
}

/// E1 = e^(-x) / (x + 1 - 1^2/(x + 3 - 2^2/(x + 5 - ...))), for x > 1, by the modified Lentz method.
double continuedFraction(double x) {
  double b = x + 1;
  double c = 1 / tinyDenominator;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i <= maxTerms; ++i) {
    const double a = -static_cast<double>(i) * i;
    b += 2;
    d = a * d + b;
    d = 1 / (std::abs(d) < tinyDenominator ? tinyDenominator : d);
    c = b + a / c;
    if (std::abs(c) < tinyDenominator) c = tinyDenominator;
    const double factor = c * d;
    h *= factor;
    if (std::abs(factor - 1) <= convergence) break;
  }
  return h * std::exp(-x);
}

}  // namespace

ExponentialIntegral E1INTEG(double x) {
  const ExponentialIntegral result{.E1 = x <= 1 ? series(x) : continuedFraction(x),
                                   .slope = -std::exp(-x) / x};
  TPTERMS.E1 = result.E1;
  TPTERMS.dE1 = result.slope;
  return result;
}

}  // namespace phasica
