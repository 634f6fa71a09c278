// The interaction terms that several models share, each with its slopes in the fractions of its members.
// A term whose product of fractions is below `tiny` is 0, and so are its slopes.
#pragma once

#include <span>

#include "base/array.h"
#include "base/numeric.h"

namespace phasica {

template <int Members>
struct TermValue {
  double value;
  Array<double, Members> by;  ///< slope in the fraction of each member
};

struct ValueAndSlope {
  double value;
  double slope;
};

/// sum_k c_k x^k and its derivative.
inline ValueAndSlope polynomialWithSlope(std::span<const double> c, double x) {
  ValueAndSlope p{0, 0};
  for (auto k = c.rbegin(); k != c.rend(); ++k) p = {p.value * x + *k, p.slope * x + p.value};
  return p;
}

/// Redlich-Kister term  G = xi xj sum_k L_k (xi - xj)^k.
/// Redlich and Kister, Ind. Eng. Chem. 40 (1948) 345.
inline TermValue<2> RKBIN(double xi, double xj, std::span<const double> L) {
  if (xi * xj < tiny) return {};
  const auto [series, slope] = polynomialWithSlope(L, xi - xj);
  return {xi * xj * series, {xj * (series + xi * slope), xi * (series - xj * slope)}};
}

/// Ternary term  G = xi xj xk (vi Li + vj Lj + vk Lk)  with  v = x + (1 - xi - xj - xk)/3.
/// Hillert, Calphad 4 (1980) 1.
inline TermValue<3> TERNMUG(double xi, double xj, double xk, double Li, double Lj, double Lk) {
  if (xi * xj * xk < tiny) return {};
  const double mean = (Li + Lj + Lk) / 3;
  const double bi = (Li - mean) * xi;
  const double bj = (Lj - mean) * xj;
  const double bk = (Lk - mean) * xk;
  const double L = mean + bi + bj + bk;
  return {xi * xj * xk * L, {(L + bi) * xj * xk, (L + bj) * xi * xk, (L + bk) * xi * xj}};
}

/// The same from the coefficients of a data-file: a single one serves all three members, and a
/// missing third is 0.
inline TermValue<3> TERNMUG(double xi, double xj, double xk, std::span<const double> L) {
  if (L.size() == 1) return TERNMUG(xi, xj, xk, L[0], L[0], L[0]);
  return TERNMUG(xi, xj, xk, L[0], L[1], L.size() > 2 ? L[2] : 0);
}

/// Quaternary term  G = L xi xj xk xl.
inline TermValue<4> QUATERN(double xi, double xj, double xk, double xl, double L) {
  const double ij = xi * xj;
  const double kl = xk * xl;
  if (ij * kl < tiny) return {};
  return {ij * kl * L, {kl * L * xj, kl * L * xi, ij * L * xl, ij * L * xk}};
}

}  // namespace phasica
