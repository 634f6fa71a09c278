// The equilibrium distribution of the cells of a slag. A cell k-a-l is an anion a between two cations.
#pragma once

#include "base/array.h"
#include "records/constants.h"

namespace phasica {

inline constexpr int maxAnions = maxConstituents;

template <class T>
using PerCation = Array<T, maxCells>;
template <class T>
using PerAnion = Array<T, maxAnions>;
/// `table[a][k][l]`, symmetric in k and l.
using CellTable = PerAnion<Matrix<double, maxCells, maxCells>>;

/// The cells  c_kal = V_k V_l N_a exp(U_kal)  under the balances  sum_al c_kal = n_k  and
/// sum_kl c_kal = A_a. The factor N of the reference anion is 1; that leaves the V as the only unknowns.
struct CellDistribution {
  Range cations;
  Range anions;
  int reference;        ///< the most abundant anion
  PerCation<double> n;  ///< anions that belong to each cation, mol
  PerAnion<double> A;   ///< amount of each anion, mol
  CellTable U;          ///< minus the energy of a cell, over RT
  CellTable R;          ///< result: N_a exp(U_kal)
  PerCation<double> V;  ///< result

  double amount(int a, int k, int l) const { return V[k] * V[l] * R[a][k][l]; }
};

/// Finds R and V. False when the balances are singular.
[[nodiscard]] bool distributeCells(CellDistribution& cells);

}  // namespace phasica
