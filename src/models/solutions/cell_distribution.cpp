// Solves the cell balances  F_k(V) = sum_al c_kal = n_k.  The energies t U are switched on gradually, from
// the random mixture at t = 0 along a second-order predictor; Newton's method finishes at t = 1.
#include "models/solutions/cell_distribution.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/elimination.h"
#include "base/numeric.h"

namespace phasica {
namespace {

constexpr double longestStep = 0.2;  // in t
constexpr double shortestStep = 0.01;
constexpr double leastPivot = 1e-8;
constexpr double tolerance = 1e-12;
constexpr int newtonPasses = 100;

using Jacobian = Matrix<double, maxCells, maxCells>;

void setFactors(CellDistribution& cells, double t) {
  for (const int a : cells.anions) {
    for (const int k : cells.cations) {
      for (const int l : upTo(k)) cells.R[a][k][l] = cells.R[a][l][k] = std::exp(t * cells.U[a][k][l]);
    }
  }
}

/// sum_l V_l R_kal of every cation k.
PerCation<double> neighbourSums(const CellDistribution& cells, int a) {
  PerCation<double> sums{};
  for (const int k : cells.cations) sums[k] = ARRDOT(cells.cations, cells.V, cells.R[a][k]);
  return sums;
}

/// Scales the cells of every anion but the reference to its amount.
void balanceAnions(CellDistribution& cells) {
  for (const int a : cells.anions) {
    if (a == cells.reference) continue;
    const double surplus = ARRDOT(cells.cations, cells.V, neighbourSums(cells, a)) / cells.A[a];
    for (const int k : cells.cations) ARRDIV(cells.cations, cells.R[a][k], surplus);
  }
}

/// Balances the anions, and returns dF/dV with that scaling taken into account.
Jacobian GAYESTEP(CellDistribution& cells) {
  balanceAnions(cells);
  Jacobian J{};
  for (const int a : cells.anions) {
    const PerCation<double> sums = neighbourSums(cells, a);
    const double rescaling = a == cells.reference ? 0 : 2 / cells.A[a];
    for (const int i : cells.cations) {
      J[i][i] += sums[i];
      for (const int j : cells.cations) {
        J[i][j] += cells.V[i] * (cells.R[a][i][j] - rescaling * sums[i] * sums[j]);
      }
    }
  }
  return J;
}

/// J x = b. But for a scaling of its columns J is positive definite, so its diagonal serves as pivots.
std::optional<PerCation<double>> solve(const Jacobian& J, const PerCation<double>& b, Range cations) {
  LinearSystem<maxCells> system{J, b};
  const auto solution = GAUSSOLV(system, 1, cations.last, cations.last);
  if (!allOf(cations, [&](int k) { return std::abs(system.A[k][k]) >= leastPivot; })) return {};
  return solution.x;
}

/// Minus the first and second derivative of F by t, along a straight line with dV/dt = slope.
struct Drift {
  PerCation<double> first;
  PerCation<double> second;
};

Drift driftOfBalances(const CellDistribution& cells, const PerCation<double>& slope) {
  PerCation<double> growth{};  // d ln V / dt
  for (const int k : cells.cations) growth[k] = slope[k] / cells.V[k];
  Drift drift{};
  for (const int a : cells.anions) {
    // Sums over l of a cell, and of its two derivatives at a constant N_a.
    PerCation<double> value{};
    PerCation<double> first{};
    PerCation<double> second{};
    for (const int k : cells.cations) {
      for (const int l : cells.cations) {
        const double c = cells.amount(a, k, l);
        const double rate = growth[k] + growth[l] + cells.U[a][k][l];
        value[k] += c;
        first[k] += c * rate;
        second[k] += c * (square(rate) - square(growth[k]) - square(growth[l]));
      }
    }
    // N_a changes so as to undo the mean of these.
    const double weight = a == cells.reference ? 0 : 1 / cells.A[a];
    const double meanFirst = weight * ARRSUM(cells.cations, first);
    const double meanSecond = weight * ARRSUM(cells.cations, second);
    for (const int k : cells.cations) {
      const double net = first[k] - meanFirst * value[k];
      drift.first[k] -= net;
      drift.second[k] -= second[k] - meanSecond * value[k] - 2 * meanFirst * net;
    }
  }
  return drift;
}

/// No step may take away more than half of an unknown.
void advance(double& V, double step) { V = std::max(V + step, V / 2); }

bool switchEnergiesOn(CellDistribution& cells) {
  for (double t = 0; t < 1;) {
    const Jacobian J = GAYESTEP(cells);
    const auto slope = solve(J, driftOfBalances(cells, {}).first, cells.cations);
    if (!slope) return false;
    const auto curvature = solve(J, driftOfBalances(cells, *slope).second, cells.cations);
    if (!curvature) return false;

    double h = longestStep;
    for (const int k : cells.cations) {
      if ((*slope)[k] != 0) h = std::min(h, std::abs(cells.V[k] / (*slope)[k]));
      if ((*curvature)[k] != 0) h = std::min(h, std::sqrt(std::abs(cells.V[k] / (*curvature)[k])));
    }
    h = std::max(h, shortestStep);
    const bool last = 1 - t <= h;
    if (last) h = 1 - t;
    t = last ? 1 : t + h;
    for (const int k : cells.cations) advance(cells.V[k], h * ((*slope)[k] + h * (*curvature)[k] / 2));
    setFactors(cells, t);
  }
  return true;
}

bool refine(CellDistribution& cells) {
  for (int pass = 1; pass <= newtonPasses; ++pass) {
    const Jacobian J = GAYESTEP(cells);
    PerCation<double> residual = cells.n;
    for (const int a : cells.anions) {
      const PerCation<double> sums = neighbourSums(cells, a);
      for (const int k : cells.cations) residual[k] -= cells.V[k] * sums[k];
    }
    const auto step = solve(J, residual, cells.cations);
    if (!step) return false;
    for (const int k : cells.cations) advance(cells.V[k], (*step)[k]);
    if (allOf(cells.cations, [&](int k) { return std::abs((*step)[k]) < tolerance * cells.V[k]; })) break;
  }
  return true;
}

}  // namespace

bool distributeCells(CellDistribution& cells) {
  // The random mixture:  c_kal = n_k n_l A_a / total^2.
  const double total = ARRSUM(cells.cations, cells.n);
  ARRDIVCPY(cells.cations, cells.V, cells.n, total / std::sqrt(cells.A[cells.reference]));
  setFactors(cells, 0);
  return switchEnergiesOn(cells) && refine(cells);
}

}  // namespace phasica
