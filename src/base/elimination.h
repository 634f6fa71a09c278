// Rank and solution of small dense linear systems by Gaussian elimination.
//
// The systems are stoichiometric: their entries are small whole numbers or simple fractions. So the
// diagonal element is the pivot unless it is exactly 0, and a difference that cancels is cut to exactly 0.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/array.h"
#include "base/numeric.h"

namespace phasica {

/// A x = b. The caller fills the rows and columns that it uses; an elimination overwrites them.
template <int Rows, int Columns = Rows>
struct LinearSystem {
  Matrix<double, Rows, Columns> A;
  Array<double, Rows> b;
};

/// One row and one column per name of a chemical system, its 30 constituents and 3 components: the
/// engine fills a column for each constituent, the site fractions a row.
inline constexpr int eliminationSize = 33;

/// The system that the engine and the models solve, in storage of its own: each row holds its
/// right-hand side and a column per name. Its owner finds the eliminated system in it afterwards.
using BASMTX = LinearSystem<eliminationSize>;

template <int Columns>
struct LinearSolution {
  Array<double, Columns> x;
  Array<bool, Columns> undetermined;  ///< the unknown's pivot was 0, and x holds 0 for it
  bool singular;                      ///< some unknown is undetermined
};

namespace elimination {

inline constexpr double rankCut = 1e8;
inline constexpr double solutionCut = 1e13;

struct Pivot {
  int row;
  int column;
  explicit operator bool() const { return row != 0; }
};

/// The diagonal element, or else the first largest one of the block; none when the block is all zero.
template <int Rows, int Columns>
Pivot choosePivot(const Matrix<double, Rows, Columns>& A, int step, int rows, int columns) {
  if (A[step][step] != 0) return {step, step};
  Pivot pivot{};
  double largest = 0;
  for (const int i : Range{step, rows}) {
    for (const int j : Range{step, columns}) {
      if (std::abs(A[i][j]) > largest) {
        largest = std::abs(A[i][j]);
        pivot = {i, j};
      }
    }
  }
  return pivot;
}

/// Brings the pivot onto the diagonal and subtracts its row from those below, telling each
/// multiple to `alsoSubtract(row, factor)`.
template <int Rows, int Columns, class RightHandSide>
void GAUSSTEP(Matrix<double, Rows, Columns>& A, Pivot pivot, int step, Range rows, int columns, double cut,
              RightHandSide alsoSubtract) {
  if (pivot.row != step) {
    for (const int j : Range{step, columns}) std::swap(A[pivot.row][j], A[step][j]);
  }
  if (pivot.column != step) {
    for (const int i : rows) std::swap(A[i][pivot.column], A[i][step]);
  }
  const double reciprocal = 1 / A[step][step];
  for (const int i : Range{step + 1, rows.last}) {
    const double factor = reciprocal * A[i][step];
    if (factor == 0) continue;
    for (const int j : Range{step + 1, columns}) A[i][j] = SUBCUT(A[i][j], factor * A[step][j], cut);
    alsoSubtract(i, factor);
  }
}

}  // namespace elimination

/// The rank of the leading block of A, which is overwritten.
template <int Rows, int Columns>
[[nodiscard]] int GAUSRANK(Matrix<double, Rows, Columns>& A, int rows, int columns) {
  using namespace elimination;
  const int steps = std::min(rows, columns);
  for (const int k : upTo(steps)) {
    const Pivot pivot = choosePivot(A, k, rows, columns);
    if (!pivot) return k - 1;
    if (k < steps) GAUSSTEP(A, pivot, k, {k, rows}, columns, rankCut, [](int, double) {});
  }
  return steps;
}

/// Solves for the unknowns `first` to `columns` with the equations `first` to `rows`. Surplus
/// equations only offer pivots; missing ones count as 0 = 0.
template <int Rows, int Columns>
[[nodiscard]] LinearSolution<Columns> GAUSSOLV(LinearSystem<Rows, Columns>& system, int first, int rows,
                                               int columns) {
  using namespace elimination;
  auto& A = system.A;
  auto& b = system.b;
  const Range unknowns{first, columns};
  // The missing equations are blank rows, which hold no pivot; rows before `first` are not the system's.
  for (const int i : Range{std::max(rows, first - 1) + 1, columns}) {
    for (const int j : unknowns) A[i][j] = 0;
    b[i] = 0;
  }
  rows = std::max(rows, columns);
  // The size of each right-hand side before the elimination, for every equation: a surplus one may be
  // exchanged into the place of an unknown.
  Array<double, Rows> REFMAG{};
  Array<int, Columns> COLPERM{};  // the unknown that each column now stands for
  for (const int i : Range{first, rows}) REFMAG[i] = std::abs(b[i]);
  for (const int j : unknowns) COLPERM[j] = j;

  for (const int k : unknowns) {
    const Pivot pivot = choosePivot(A, k, rows, columns);
    if (!pivot) break;
    std::swap(b[pivot.row], b[k]);
    std::swap(REFMAG[pivot.row], REFMAG[k]);
    std::swap(COLPERM[pivot.column], COLPERM[k]);
    GAUSSTEP(A, pivot, k, {first, rows}, columns, solutionCut,
             [&](int i, double factor) { b[i] = SUBCUT(b[i], factor * b[k], solutionCut); });
  }

  LinearSolution<Columns> solution{};
  for (const int k : unknowns.descending()) {
    if (A[k][k] == 0) {
      solution.undetermined[COLPERM[k]] = solution.singular = true;
      continue;
    }
    const double x = solution.x[COLPERM[k]] = b[k] / A[k][k];
    for (const int i : Range{first, k - 1}) {
      b[i] = SUBCUT(b[i], x * A[i][k], solutionCut);
      if (std::abs(b[i]) * solutionCut < REFMAG[i]) b[i] = 0;
    }
  }
  return solution;
}

}  // namespace phasica
