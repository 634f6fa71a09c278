// Arithmetic on single numbers and on index ranges, with the library's floors and marks.
#pragma once

#include <cmath>

#include "base/array.h"

namespace phasica {

inline constexpr double tiny = 1e-75;                 ///< products and fractions below it count as 0
inline constexpr double notAvailable = 1e75;          ///< marks a value that could not be formed
inline constexpr double logHuge = 172.693881974553;   ///< ln 1e75
inline constexpr double logFloor = -logHuge;          ///< ln 1e-75, the floor of every logarithm
inline constexpr double ln10 = 2.302585092994049898;  ///< as the data-files' base-10 values assume it

constexpr double square(double x) { return x * x; }
constexpr double cube(double x) { return x * x * x; }

/// c[0] + c[1] x + c[2] x^2 + ...
template <std::size_t N>
constexpr double polynomial(double x, const double (&c)[N]) {
  double sum = c[N - 1];
  for (std::size_t k = N - 1; k > 0; --k) sum = sum * x + c[k - 1];
  return sum;
}

/// x^n by repeated squaring.
constexpr double wholePower(double x, int n) {
  double power = 1;
  for (int rest = n; rest != 0; rest /= 2) {
    if (rest % 2 != 0) power *= x;
    x *= x;
  }
  return n < 0 ? 1 / power : power;
}

/// a - b, or exactly 0 when the difference is smaller than b by more than the factor `ratio`:
/// what is left of such a cancellation is rounding noise.
[[nodiscard]] inline double SUBCUT(double a, double b, double ratio) {
  const double difference = a - b;
  return std::abs(b) <= ratio * std::abs(difference) ? difference : 0.0;
}

/// ln x, or `fallback` when x is not positive.
[[nodiscard]] inline double SAFELOG(double x, double fallback) { return x > 0 ? std::log(x) : fallback; }

/// a[i] = value
template <class T, int N, class Value>
void ARRSET(Range range, Array<T, N>& a, Value value) {
  for (const int i : range) a[i] = value;
}

/// to[i] = from[i]
template <class T, int N, int M>
void ARRCPY(Range range, Array<T, N>& to, const Array<T, M>& from) {
  for (const int i : range) to[i] = from[i];
}

/// a[i] += b[i]
template <int N, int M>
void ARRADD(Range range, Array<double, N>& a, const Array<double, M>& b) {
  for (const int i : range) a[i] += b[i];
}

/// to[i] = from[i] / divisor, through the reciprocal. The divisor must not be 0.
template <int N, int M>
void ARRDIVCPY(Range range, Array<double, N>& to, const Array<double, M>& from, double divisor) {
  const double factor = 1 / divisor;
  for (const int i : range) to[i] = factor * from[i];
}

/// a[i] /= divisor, through the reciprocal; a divisor of 0 changes nothing.
template <int N>
void ARRDIV(Range range, Array<double, N>& a, double divisor) {
  if (divisor != 0) ARRDIVCPY(range, a, a, divisor);
}

template <int N>
[[nodiscard]] double ARRSUM(Range range, const Array<double, N>& a) {
  return sumOf(range, [&](int i) { return a[i]; });
}

template <int N, int M>
[[nodiscard]] double ARRDOT(Range range, const Array<double, N>& a, const Array<double, M>& b) {
  return sumOf(range, [&](int i) { return a[i] * b[i]; });
}

/// Scales the range to the sum 1, unless its sum is 0. Returns the sum it had.
template <int N>
double normalise(Range range, Array<double, N>& a) {
  const double sum = ARRSUM(range, a);
  ARRDIV(range, a, sum);
  return sum;
}

}  // namespace phasica
