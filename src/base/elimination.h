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
/// multiple, 0 included, to `alsoSubtract(row, factor)`.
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
    alsoSubtract(i, factor);
    if (factor == 0) continue;
    for (const int j : Range{step + 1, columns}) A[i][j] = SUBCUT(A[i][j], factor * A[step][j], cut);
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

/// The rank of the last matrix asked, with its entries: a matrix whose entries are the same again has the
/// same rank, with no elimination. `entry(i, j)` gives the entry of row i and column j.
template <int Rows, int Columns>
class KnownRank {
 public:
  template <class Entry>
  [[nodiscard]] int of(int rows, int columns, Entry entry) {
    const bool known = rows == rows_ && columns == columns_ && allOf(upTo(rows), [&](int i) {
                         return allOf(upTo(columns), [&](int j) { return A_[i][j] == entry(i, j); });
                       });
    if (known) return rank_;
    rows_ = rows;
    columns_ = columns;
    for (const int i : upTo(rows)) {
      for (const int j : upTo(columns)) A_[i][j] = entry(i, j);
    }
    Matrix<double, Rows, Columns> eliminated = A_;
    rank_ = GAUSRANK(eliminated, rows, columns);
    return rank_;
  }

 private:
  int rows_ = 0;
  int columns_ = 0;
  Matrix<double, Rows, Columns> A_{};
  int rank_ = 0;
};

/// The elimination of GAUSSOLV, kept apart from any right-hand side: the pivot of each step and the
/// multiple of the pivot row taken from each row below it. One elimination serves every right-hand side
/// of the same matrix, each solved exactly as GAUSSOLV would solve it alone.
template <int Rows, int Columns>
struct Elimination {
  int first;
  int rows;
  int columns;
  int last;  ///< the last step taken: the block after it is all zero
  Array<elimination::Pivot, Columns> pivots;
  Matrix<double, Rows, Columns> factors;  ///< factors[i][k]: the multiple of row k taken from row i
  Array<int, Columns> COLPERM;            ///< the unknown that each column now stands for
};

/// Eliminates A over the unknowns `first` to `columns` with the equations `first` to `rows` (at least
/// `columns`), leaving it upper triangular.
template <int Rows, int Columns>
[[nodiscard]] Elimination<Rows, Columns> GAUSELIM(Matrix<double, Rows, Columns>& A, int first, int rows,
                                                  int columns) {
  using namespace elimination;
  Elimination<Rows, Columns> e;  // left uninitialised: only the entries of the steps are read
  e.first = first, e.rows = rows, e.columns = columns, e.last = first - 1;
  for (const int j : Range{first, columns}) e.COLPERM[j] = j;
  for (const int k : Range{first, columns}) {
    const Pivot pivot = choosePivot(A, k, rows, columns);
    if (!pivot) break;
    e.last = k;
    e.pivots[k] = pivot;
    std::swap(e.COLPERM[pivot.column], e.COLPERM[k]);
    GAUSSTEP(A, pivot, k, {first, rows}, columns, solutionCut,
             [&](int i, double factor) { e.factors[i][k] = factor; });
  }
  return e;
}

/// Solves the eliminated system A (from GAUSELIM) for the right-hand side b, which is overwritten.
template <int Rows, int Columns>
[[nodiscard]] LinearSolution<Columns> GAUSBACK(const Matrix<double, Rows, Columns>& A,
                                               const Elimination<Rows, Columns>& e, Array<double, Rows>& b) {
  using namespace elimination;
  // The size of each right-hand side before the elimination, for every equation: a surplus one may be
  // exchanged into the place of an unknown.
  Array<double, Rows> REFMAG;  // read only where it is set
  for (const int i : Range{e.first, e.rows}) REFMAG[i] = std::abs(b[i]);
  for (const int k : Range{e.first, e.last}) {
    const int row = e.pivots[k].row;
    std::swap(b[row], b[k]);
    std::swap(REFMAG[row], REFMAG[k]);
    for (const int i : Range{k + 1, e.rows}) {
      const double factor = e.factors[i][k];
      if (factor != 0) b[i] = SUBCUT(b[i], factor * b[k], solutionCut);
    }
  }

  LinearSolution<Columns> solution{};
  for (const int k : Range{e.first, e.columns}.descending()) {
    if (A[k][k] == 0) {
      solution.undetermined[e.COLPERM[k]] = solution.singular = true;
      continue;
    }
    const double x = solution.x[e.COLPERM[k]] = b[k] / A[k][k];
    for (const int i : Range{e.first, k - 1}) {
      b[i] = SUBCUT(b[i], x * A[i][k], solutionCut);
      if (std::abs(b[i]) * solutionCut < REFMAG[i]) b[i] = 0;
    }
  }
  return solution;
}

/// Solves for the unknowns `first` to `columns` with the equations `first` to `rows`. Surplus
/// equations only offer pivots; missing ones count as 0 = 0.
template <int Rows, int Columns>
[[nodiscard]] LinearSolution<Columns> GAUSSOLV(LinearSystem<Rows, Columns>& system, int first, int rows,
                                               int columns) {
  auto& A = system.A;
  auto& b = system.b;
  // The missing equations are blank rows, which hold no pivot; rows before `first` are not the system's.
  for (const int i : Range{std::max(rows, first - 1) + 1, columns}) {
    for (const int j : Range{first, columns}) A[i][j] = 0;
    b[i] = 0;
  }
  return GAUSBACK(A, GAUSELIM(A, first, std::max(rows, columns), columns), b);
}

}  // namespace phasica
