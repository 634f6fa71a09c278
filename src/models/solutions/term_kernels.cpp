// The kernels of the excess terms: the value over RT of one term on the fractions of its members, and
// its slopes by those fractions with each fraction an independent variable (PARTIALS brings in the
// constraints on their sums). A term whose product of member fractions is below 1e-75 is skipped, and
// the powers of a difference of fractions that fall below 1e-75 count as 0, so no series underflows.
#include "models/solutions/term_kernels.h"

#include <cmath>

#include "base/numeric.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

PerSpecies<double>& slopesIn(SlopeTable table) {
  switch (table) {
    case SlopeTable::curieTemperature: return TCDY;
    case SlopeTable::magneticMoment: return BETADY;
    case SlopeTable::excess: break;
  }
  return XSDY;
}

/// A power series without its constant and its slope by the variable.
struct Series {
  double value = 0;  ///< sum_k c_k d^k, k = 1..count
  double slope = 0;  ///< sum_k k c_k d^(k-1)
};

/// The series in d whose coefficient c_k stands in slot first + (k - 1) stride of V.
Series seriesWithoutConstant(SlotValues V, int first, int stride, int count, double d) {
  Series series;
  double power = 1;  // d^(k-1)
  for (int k = 1, slot = first; k <= count; ++k, slot += stride) {
    const double c = V[slot];
    series.slope += k * c * power;
    power *= d;
    if (std::abs(power) < tiny) power = 0;
    series.value += c * power;
  }
  return series;
}

}  // namespace

// Redlich and Kister, Ind. Eng. Chem. 40 (1948) 345: G = xi xj S(xi - xj), S = sum_v L_v (xi - xj)^v.
bool RKBIN(double xi, double xj, SlotValues V, int m, int count) {
  const double product = xi * xj;
  if (product < tiny) return false;
  const Series tail = seriesWithoutConstant(V, m + 1, 1, count - 1, xi - xj);
  const double S = V[m] + tail.value;
  const double D = product * tail.slope;
  TRMG = product * S;
  TRMD[1] = S * xj + D;
  TRMD[2] = S * xi - D;
  return true;
}

// Muggianu's extrapolation of the ternary parameters: Lambda = sum_n v_n L_n with
// v_n = x_n + (1 - xi - xj - xk)/3, which is mean(L) + sum_n x_n (L_n - mean(L)).
bool TERNMUG(double xi, double xj, double xk, double Li, double Lj, double Lk) {
  const double xij = xi * xj;
  const double product = xij * xk;
  if (product < tiny) return false;
  const double mean = (Li + Lj + Lk) / 3;
  const double bi = (Li - mean) * xi;
  const double bj = (Lj - mean) * xj;
  const double bk = (Lk - mean) * xk;
  const double Lambda = mean + bi + bj + bk;
  TRMD[1] = (bi + Lambda) * xj * xk;
  TRMD[2] = (bj + Lambda) * xi * xk;
  TRMD[3] = (bk + Lambda) * xij;
  TRMG = product * Lambda;
  return true;
}

bool QUATERN(double xi, double xj, double xk, double xl, double L) {
  const double xij = xi * xj;
  const double xkl = xk * xl;
  const double product = xij * xkl;
  if (product < tiny) return false;
  TRMG = product * L;
  TRMD[1] = xkl * L * xj;
  TRMD[2] = xkl * L * xi;
  TRMD[3] = xij * L * xl;
  TRMQ = xij * L * xk;
  return true;
}

// G = yi yj yk Lambda, Lambda = mean(L) + sum_n w_n (L_n - mean(L)). With the fractions as weights this
// is the Muggianu form; the ionic liquid weights each fraction by the vacancy's where the vacancy
// scales that member, and the vacancy's own slope W a_n is then left in TRMD(3), W = TRMD(1) yi yj yk.
bool SLTERN(int /*phase*/, int si, int sj, int sk, double wi, double wj, double wk, const Array<double, 3>& L,
            SlopeTable table, VacancyFactor factor) {
  const double yi = TRMY[1];
  const double yj = TRMY[2];
  const double yk = TRMY[3];
  const double yij = yi * yj;
  const double product = yij * yk;
  if (product < tiny) return false;
  const double mean = (L[1] + L[2] + L[3]) / 3;
  const double bi = wi * (L[1] - mean);
  const double bj = wj * (L[2] - mean);
  const double bk = wk * (L[3] - mean);
  const double Lambda = mean + bi + bj + bk;
  const double ai = Lambda + bi;  // d(yi yj yk Lambda)/dyi = ai yj yk when wi = yi
  const double aj = Lambda + bj;
  const double ak = Lambda + bk;
  TRMG = product * Lambda;

  auto& slopes = slopesIn(table)[TRMSL[1]];
  const double u = yk * TRMQ;
  slopes[si] += ai * u * yj;
  slopes[sj] += aj * u * yi;
  slopes[sk] += ak * yij * TRMQ;

  const double W = TRMD[1] * product;
  switch (factor) {
    case VacancyFactor::none: break;
    case VacancyFactor::all: TRMD[3] = W * (ai + aj + ak); break;
    case VacancyFactor::firstTwo: TRMD[3] = W * (ai + aj); break;
    case VacancyFactor::first: TRMD[3] = W * ai; break;
    case VacancyFactor::second: TRMD[3] = W * aj; break;
    case VacancyFactor::third: TRMD[3] = W * ak; break;
  }
  return true;
}

// G = y1 y2 y3 y4 S, S = V[m] + sum_k c_k (y3 - y4)^k + sum_k c'_k (y1 - y2)^k, the slots alternating
// after the constant: (y3 - y4)^1, (y1 - y2)^1, (y3 - y4)^2, (y1 - y2)^2, ...
bool SLRKBIN(int /*phase*/, int s1, int s2, int s3, int s4, SlotValues V, int m, int count,
             SlopeTable table) {
  const double y1 = TRMY[1];
  const double y2 = TRMY[2];
  const double y3 = TRMY[3];
  const double y4 = TRMY[4];
  const double y12 = y1 * y2;
  const double y34 = y3 * y4;
  const double product = y12 * y34;
  if (product < tiny) return false;
  const Series second = seriesWithoutConstant(V, m + 1, 2, count / 2, y3 - y4);
  const Series first = seriesWithoutConstant(V, m + 2, 2, (count - 1) / 2, y1 - y2);
  const double S = V[m] + second.value + first.value;
  const double D1 = y12 * first.slope;
  const double D2 = y34 * second.slope;
  TRMG = product * S;

  auto& slopes = slopesIn(table);
  const double A = TRMQ * y12;
  const double B = TRMQ * y34;
  auto& onFirst = slopes[TRMSL[1]];
  onFirst[s1] += (y2 * S + D1) * B;
  onFirst[s2] += (y1 * S - D1) * B;
  auto& onSecond = slopes[TRMSL[2]];
  onSecond[s3] += (y4 * S + D2) * A;
  onSecond[s4] += (y3 * S - D2) * A;
  return true;
}

bool SLRECIP(int /*phase*/, int s1, int s2, int s3, int s4, SlotValues V, int m, SlopeTable table) {
  const double y12 = TRMY[1] * TRMY[2];
  const double y34 = TRMY[3] * TRMY[4];
  const double product = y12 * y34;
  if (product < tiny) return false;
  const double L = V[m];
  TRMG = product * L;
  const double A = TRMQ * y12 * L;
  const double B = TRMQ * y34 * L;
  auto& slopes = slopesIn(table)[TRMSL[1]];
  slopes[s1] += TRMY[2] * B;
  slopes[s2] += TRMY[1] * B;
  slopes[s3] += TRMY[4] * A;
  slopes[s4] += TRMY[3] * A;
  return true;
}

// With the site-weighted sums S_A and S_B of the two groups' fractions and d = (S_A - S_B)/(S_A + S_B),
// dd/dS_A = 2 S_B R^2 and dd/dS_B = -2 S_A R^2, R = 1/(S_A + S_B). The series adds sum_k c_k d^k to TRMG.
// As a series part (times TRMQ, held fixed):  dG/dS_A = 2 D TRMQ S_B R^2, dG/dS_B = -2 D TRMQ S_A R^2.
// As the whole term G = TRMG S_A S_B:  dG/dS_A = S_B (TRMG + 2 D S_A S_B R^2),
// dG/dS_B = S_A (TRMG - 2 D S_A S_B R^2), D = dTRMG/dd; a species adds its sublattice's sites times these.
void SLCHARGE(int phase, int m, ChargeTerm kind) {
  const int groupA = TRMGRP[1];
  const int groupB = TRMGRP[2];
  const auto& group = SLGROUP[phase];
  const auto& y = SITEFR[phase];
  double SA = 0;
  double SB = 0;
  for (const int L : sublattices(phase)) {
    double sumA = 0;
    double sumB = 0;
    for (const int s : speciesOn(phase, L)) {
      if (group[L][s] == groupA) {
        sumA += y[L][s];
      } else if (group[L][s] == groupB) {
        sumB += y[L][s];
      }
    }
    SA += SITENUM[phase][L] * sumA;
    SB += SITENUM[phase][L] * sumB;
  }
  if (SA == 0 || SB == 0) return;

  const double R = 1 / (SA + SB);
  const Series series =
      seriesWithoutConstant(XSVAL[phase], m + 1, 1, XSTERMS[phase][m].XSIDX[3] - 1, (SA - SB) * R);
  TRMG += series.value;
  double byA = 0;
  double byB = 0;
  if (kind == ChargeTerm::series) {
    const double t = 2 * series.slope * TRMQ * R * R;
    byA = t * SB;
    byB = -t * SA;
  } else {
    TRMQ = SA * SB;
    const double t = 2 * series.slope * TRMQ * R * R;
    byA = SB * (TRMG + t);
    byB = SA * (TRMG - t);
    XSGINT += TRMG * TRMQ;
  }
  for (const int L : sublattices(phase)) {
    const double a = SITENUM[phase][L];
    for (const int s : speciesOn(phase, L)) {
      if (group[L][s] == groupA) {
        XSDY[L][s] += a * byA;
      } else if (group[L][s] == groupB) {
        XSDY[L][s] += a * byB;
      }
    }
  }
}

}  // namespace phasica
