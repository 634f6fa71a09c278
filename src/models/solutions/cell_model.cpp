// The cell model of slags: Kapoor and Frohberg, in Chemical Metallurgy of Iron and Steel (Iron and Steel
// Institute, London 1971) 17, as extended to many cations and anions by Gaye and Welfringer, Second
// International Symposium on Metallurgical Slags and Fluxes (TMS-AIME 1984) 357.
//
// Each constituent of the phase is a unit of a cation k and an anion a, with q1 cations and q2 anions per
// formula. The phase is made of cells k-a-l, an anion between two cations; the amount of cells of each
// kind follows from the cell energies and from the balances of the cations and the anions. With n(k) the
// anions that go with cation k and A(a) the amount of anion a, the cells are P(k, l) R(k, l, a),
// P(k, l) = V(k) V(l), and the unknowns V solve
//   F(k) = V(k) sum_l V(l) sum_a R(k, l, a) = n(k),   R(., ., a) = exp(t U(., ., a)) scaled to A(a), a >= 2.
// They are found along t from 0, where every cell is as likely as any other, to 1 (a continuation of
// second order), then by Newton's method at t = 1. The energies U come from the phase's terms: those
// between two cations around one anion (E, F), and those of one cation between two anions (W, G), taken
// in the mean field of the composition (H).
//
// The potentials include the configurational terms, so that with no terms the phase mixes ideally: the
// cations break off one after the other, in the order of their slots, with entropy factors q1/(2 q2), and
// the anions mix by their amounts. Where the cells cannot be solved, the phase mixes as an ideal
// solution of its constituents, ln x.
#include "models/solutions/cell_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/array.h"
#include "records/constants.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

constexpr double presentFraction = 1e-53;  ///< a constituent of no larger fraction takes no part
constexpr double singularPivot = 1e-8;     ///< the smallest pivot of the Jacobian that counts as one
constexpr double longestStep = 0.2;        ///< of the path parameter
constexpr double shortestStep = 0.01;      ///< except the last one, which ends the path at 1
constexpr int newtonPasses = 100;
constexpr double newtonTolerance = 1e-12;  ///< relative change of every unknown at convergence

/// Anion numbers run over the species of the second sublattice, less 1; a phase of 30 constituents has
/// at most 29 of them.
constexpr int maxAnions = maxConstituents;
constexpr int maxPairs = maxCells * (maxCells - 1) / 2;

template <class T>
using PerCation = Array<T, maxCells>;
template <class T>
using PerAnion = Array<T, maxAnions>;
using CationMatrix = Matrix<double, maxCells, maxCells>;
using PairTable = Matrix<double, maxPairs, maxAnions>;  ///< [pair][anion]

/// The work of one evaluation, by cation slot k, l and anion slot a, b.
struct Cells {
  int Nc;                                ///< cation slots in use
  int Na;                                ///< anion slots in use
  PerCation<int> slotOfCation;           ///< by the cation's species number; 0: none
  PerAnion<int> slotOfAnion;             ///< by the anion number
  Matrix<int, maxCells, maxAnions> IDX;  ///< the constituent of cation k and anion a; 0: none
  PerCation<double> X;                   ///< sum of the mole fractions of the constituents of k
  PerCation<double> n;                   ///< the anions that go with k: sum of x q2
  PerAnion<double> A;                    ///< the amount of anion a: sum of x q2
  Array<double, maxCells + 1> T;         ///< T(k) = sum of n(l) over l >= k; T(Nc + 1) = 0
  double rho;                            ///< 1/T(1)

  Array<PairTable, 2> E;  ///< terms of two cations around one anion, parts 0 and 1
  Array<PairTable, 2> F;  ///< the same of order 1
  PerCation<Matrix<double, maxAnions, maxAnions>> W;  ///< terms of one cation between anions b and a
  Matrix<double, maxCells, maxAnions> G;              ///< the same of order 1, by the second anion
  Matrix<double, maxCells, maxAnions> H;              ///< the mean-field energies of cation k with anion a

  PerAnion<CationMatrix> U;  ///< exponents of the cell factors
  PerAnion<CationMatrix> R;  ///< cell factors; at the end the cell fractions
  PerCation<double> V;       ///< the unknowns
  CationMatrix J;            ///< the Jacobian dF/dV, then its inverse
};
Cells cells;

double q1(int i) { return SLCOEF[i][1]; }  ///< cations per formula of constituent i
double q2(int i) { return SLCOEF[i][2]; }  ///< anions per formula

int cationOf(int i) { return SLSPEC[i][1]; }
/// Species 1 and 2 of the second sublattice both stand for the first anion.
int anionOf(int i) { return std::max(1, SLSPEC[i][2] - 1); }
/// Whether constituent i has a cation and an anion that the tables can hold.
bool isUnit(int i) { return cationOf(i) >= 1 && cationOf(i) <= maxCells && anionOf(i) <= maxAnions; }

/// The position of the cation pair (k, l), k < l, in the order (1,2), (1,3), ..., (1,Nc), (2,3), ...
int pairOf(int k, int l) { return (2 * cells.Nc - k) * (k - 1) / 2 + l - k; }
int pairCount() { return cells.Nc * (cells.Nc - 1) / 2; }

Range cationSlots() { return upTo(cells.Nc); }
Range anionSlots() { return upTo(cells.Na); }

// ---- The phase as cells

/// Slots for the cations and anions of the constituents present, in the order in which they first
/// appear. False when the phase cannot be taken as cells: a constituent of no anions, or two
/// constituents of one cation and one anion.
bool takeSlots(int p) {
  Cells& c = cells;
  c.Nc = 0;
  c.Na = 0;
  c.slotOfCation.fill(0);
  c.slotOfAnion.fill(0);
  for (const int i : PHRANGE[p].unmarked()) {
    if (!(XFRAC[i] > presentFraction)) continue;
    if (!isUnit(i)) return false;
    const int cation = cationOf(i);
    const int anion = anionOf(i);
    if (!(q2(i) > 0) || !std::isfinite(q2(i)) || !std::isfinite(q1(i))) return false;
    if (c.slotOfCation[cation] == 0) {
      c.slotOfCation[cation] = ++c.Nc;
      c.X[c.Nc] = 0;
      for (const int a : upTo(maxAnions)) c.IDX[c.Nc][a] = 0;
    }
    if (c.slotOfAnion[anion] == 0) c.slotOfAnion[anion] = ++c.Na;
    const int k = c.slotOfCation[cation];
    const int a = c.slotOfAnion[anion];
    if (c.IDX[k][a] != 0) return false;
    c.X[k] += XFRAC[i];
    c.IDX[k][a] = i;
  }
  return true;
}

void clearEnergies() {
  Cells& c = cells;
  for (const int part : {1, 2}) {
    for (const int pair : upTo(pairCount())) {
      for (const int a : anionSlots()) {
        c.E[part][pair][a] = 0;
        c.F[part][pair][a] = 0;
      }
    }
  }
  for (const int k : cationSlots()) {
    for (const int a : anionSlots()) {
      c.G[k][a] = 0;
      for (const int b : anionSlots()) c.W[k][b][a] = 0;
    }
  }
}

int cationSlotOf(int i) { return cells.slotOfCation[cationOf(i)]; }
int anionSlotOf(int i) { return cells.slotOfAnion[anionOf(i)]; }

/// The phase's terms into the energy tables. A term between two cations counts for their pair whichever
/// of them took the lower slot; its part 1 goes with the fraction of the cation of the lower slot. A term
/// whose two cations share a slot names no pair, and counts for nothing.
void addTerms(int p) {
  Cells& c = cells;
  const int offset = PHRANGE[p].offset();
  const auto& terms = XSTERMS[p];
  for (int m = 1; m < maxExcessSlots && terms[m].XSTYPE > 0; ++m) {
    const ExcessSlot& term = terms[m];
    const int i = offset + term.XSIDX[1];
    const int j = offset + term.XSIDX[2];
    if (!isUnit(i) || !isUnit(j)) continue;
    const double v = XSVAL[p][m];
    const bool firstOrder = term.order() == 1;
    if (anionOf(i) != anionOf(j)) {
      const int k = cationSlotOf(i);
      const int s = anionSlotOf(i);
      const int u = anionSlotOf(j);
      if (k == 0 || s == 0 || u == 0) continue;
      if (firstOrder) {
        c.G[k][u] += v;
      } else {
        c.W[k][s][u] += v;
        c.W[k][u][s] = c.W[k][s][u];
      }
      continue;
    }
    const int a = anionSlotOf(i);
    int k1 = cationSlotOf(i);
    int k2 = cationSlotOf(j);
    if (a == 0 || k1 == 0 || k2 == 0 || k1 == k2) continue;
    if (k1 > k2) std::swap(k1, k2);
    const int part = term.XSIDX[3] == 1 ? 2 : 1;
    (firstOrder ? c.F : c.E)[part][pairOf(k1, k2)][a] += v;
  }
}

/// n, A, T and rho of the present fractions.
void sumAmounts() {
  Cells& c = cells;
  for (const int a : anionSlots()) c.A[a] = 0;
  c.T[c.Nc + 1] = 0;
  for (const int k : cationSlots().descending()) {
    c.n[k] = 0;
    for (const int a : anionSlots()) {
      const int i = c.IDX[k][a];
      if (i == 0) continue;
      const double anions = XFRAC[i] * q2(i);
      c.n[k] += anions;
      c.A[a] += anions;
    }
    c.T[k] = c.n[k] + c.T[k + 1];
  }
  c.rho = 1 / c.T[1];
}

/// The mean-field energies H and the exponents U of the cell factors.
void cellEnergies() {
  Cells& c = cells;
  const PairTable& E0 = c.E[1];
  const PairTable& E1 = c.E[2];
  const PairTable& F0 = c.F[1];
  const PairTable& F1 = c.F[2];
  for (const int a : anionSlots()) {
    for (const int k : cationSlots()) {
      double sum = 0;
      for (const int l : Range{k + 1, c.Nc}) {
        const int p = pairOf(k, l);
        sum += (c.X[k] * E1[p][a] + E0[p][a]) * c.n[l];
      }
      for (const int b : anionSlots()) sum += c.A[b] * c.W[k][b][a];
      c.H[k][a] = c.rho * sum;
    }
  }
  const auto& H = c.H;
  for (const int a : anionSlots()) {
    CationMatrix& U = c.U[a];
    const double g = 2 * (H[1][a] - H[1][1]) + c.G[1][a];
    for (const int k : cationSlots()) {
      U[k][k] = g - 2 * (H[k][a] - H[k][1]);
      for (const int l : Range{k + 1, c.Nc}) {
        const int p = pairOf(k, l);
        U[k][l] = H[l][1] - F0[p][a] - c.X[k] * F1[p][a] - c.G[l][a] + H[k][1] - c.G[k][a] + g;
        U[l][k] = U[k][l];
      }
    }
  }
}

void setCellFactors(double t) {
  Cells& c = cells;
  for (const int a : anionSlots()) {
    for (const int k : cationSlots()) {
      for (const int l : Range{k, c.Nc}) {
        c.R[a][k][l] = std::exp(t * c.U[a][k][l]);
        c.R[a][l][k] = c.R[a][k][l];
      }
    }
  }
}

// ---- The balances

/// Inverts the leading n x n block of M in place by Gauss-Jordan elimination, each pivot the largest
/// element of the rows and columns not yet eliminated. False when that is smaller than 1e-8 in magnitude
/// (or no number).
bool invertInPlace(CationMatrix& M, int n) {
  PerCation<bool> done{};
  PerCation<int> pivotRow{};
  PerCation<int> pivotColumn{};
  for (const int step : upTo(n)) {
    double largest = 0;
    int row = 0;
    int column = 0;
    for (const int i : upTo(n)) {
      if (done[i]) continue;
      for (const int j : upTo(n)) {
        if (!done[j] && std::abs(M[i][j]) > largest) {
          largest = std::abs(M[i][j]);
          row = i;
          column = j;
        }
      }
    }
    if (row == 0 || !(largest >= singularPivot)) return false;
    done[column] = true;
    if (row != column) std::swap(M[row], M[column]);
    pivotRow[step] = row;
    pivotColumn[step] = column;
    const double reciprocal = 1 / M[column][column];
    M[column][column] = 1;
    for (const int j : upTo(n)) M[column][j] *= reciprocal;
    for (const int i : upTo(n)) {
      if (i == column) continue;
      const double factor = M[i][column];
      M[i][column] = 0;
      for (const int j : upTo(n)) M[i][j] -= factor * M[column][j];
    }
  }
  // The exchanges of rows become exchanges of the columns of the inverse, last first.
  for (const int step : upTo(n).descending()) {
    if (pivotRow[step] == pivotColumn[step]) continue;
    for (const int i : upTo(n)) std::swap(M[i][pivotRow[step]], M[i][pivotColumn[step]]);
  }
  return true;
}

/// sum_l V(l) R(k, l, a)
double weightedFactors(const CationMatrix& R, int k) {
  return sumOf(cationSlots(), [&](int l) { return cells.V[l] * R[k][l]; });
}

/// Scales the cell factors of every anion but the first to its amount, sum_kl P(k, l) R(k, l, a)
/// = A(a), and inverts the Jacobian dF/dV into J, the scaling's dependence on V included. False when
/// the Jacobian is singular.
bool GAYESTEP() {
  Cells& c = cells;
  for (const int a : Range{2, c.Na}) {
    CationMatrix& R = c.R[a];
    const double S = sumOf(cationSlots(), [&](int k) { return c.V[k] * weightedFactors(R, k); });
    if (!(S > 0)) return false;
    const double scale = c.A[a] / S;
    for (const int k : cationSlots()) {
      for (const int l : cationSlots()) R[k][l] *= scale;
    }
  }
  for (const int i : cationSlots()) {
    for (const int j : cationSlots()) c.J[i][j] = 0;
  }
  for (const int a : anionSlots()) {
    const CationMatrix& R = c.R[a];
    PerCation<double> w;
    for (const int k : cationSlots()) w[k] = weightedFactors(R, k);
    const double scaling = a >= 2 ? 2 / c.A[a] : 0.0;
    for (const int i : cationSlots()) {
      c.J[i][i] += w[i];
      for (const int j : cationSlots()) c.J[i][j] += c.V[i] * R[i][j] - scaling * c.V[i] * w[i] * w[j];
    }
  }
  return invertInPlace(c.J, c.Nc);
}

/// J^-1 r
PerCation<double> solved(const PerCation<double>& r) {
  PerCation<double> x;
  for (const int i : cationSlots()) {
    x[i] = sumOf(cationSlots(), [&](int j) { return cells.J[i][j] * r[j]; });
  }
  return x;
}

/// The first and second total derivatives of F by t along V' = Vt, V'' = 0. In the cells of an anion
/// whose factors are scaled, phi = A psi/S with psi = V(k) V(l) R and S = sum psi:
///   phi' = (A/S) (psi' - psi s1),  phi'' = (A/S) (psi'' - 2 psi' s1 - psi s2 + 2 psi s1^2),
/// s1 = S'/S, s2 = S''/S.
struct PathSlopes {
  PerCation<double> first;
  PerCation<double> second;
};

/// psi = V(k) V(l) R(k,l) in the cells of one anion, and its first and second derivatives by t along
/// V' = Vt, the cell factors being R(k,l) = e^(t U(k,l)).
struct CellTerms {
  const PerCation<double>& V;
  const PerCation<double>& Vt;
  const CationMatrix& R;
  const CationMatrix& U;

  double psi(int k, int l) const { return V[k] * V[l] * R[k][l]; }
  double psi1(int k, int l) const { return (Vt[k] * V[l] + V[k] * Vt[l] + V[k] * V[l] * U[k][l]) * R[k][l]; }
  double psi2(int k, int l) const {
    const double u = U[k][l];
    return (2 * Vt[k] * Vt[l] + 2 * (Vt[k] * V[l] + V[k] * Vt[l]) * u + V[k] * V[l] * u * u) * R[k][l];
  }
};

PathSlopes alongPath(const PerCation<double>& Vt) {
  const Cells& c = cells;
  PathSlopes slopes{};
  for (const int a : anionSlots()) {
    const CellTerms terms{.V = c.V, .Vt = Vt, .R = c.R[a], .U = c.U[a]};
    double scale = 1;
    double s1 = 0;
    double s2 = 0;
    if (a >= 2) {
      double S = 0;
      for (const int k : cationSlots()) {
        for (const int l : cationSlots()) {
          S += terms.psi(k, l);
          s1 += terms.psi1(k, l);
          s2 += terms.psi2(k, l);
        }
      }
      scale = c.A[a] / S;
      s1 /= S;
      s2 /= S;
    }
    for (const int k : cationSlots()) {
      for (const int l : cationSlots()) {
        const double d1 = terms.psi1(k, l);
        slopes.first[k] += scale * (d1 - terms.psi(k, l) * s1);
        slopes.second[k] +=
            scale * (terms.psi2(k, l) - 2 * d1 * s1 - terms.psi(k, l) * s2 + 2 * terms.psi(k, l) * s1 * s1);
      }
    }
  }
  return slopes;
}

/// From t = 0 to t = 1, each step of second order in t, its length kept to what the unknowns bear.
bool followPath() {
  Cells& c = cells;
  auto& V = c.V;
  double t = 0;
  while (t < 1) {
    if (!GAYESTEP()) return false;
    const PerCation<double> still{};
    PathSlopes slopes = alongPath(still);
    for (const int k : cationSlots()) slopes.first[k] = -slopes.first[k];
    const PerCation<double> D1 = solved(slopes.first);
    slopes = alongPath(D1);
    for (const int k : cationSlots()) slopes.second[k] = -slopes.second[k];
    const PerCation<double> D2 = solved(slopes.second);
    double h = longestStep;
    for (const int k : cationSlots()) {
      if (D1[k] != 0) h = std::min(h, std::abs(V[k] / D1[k]));
      if (D2[k] != 0) h = std::min(h, std::sqrt(std::abs(V[k] / D2[k])));
    }
    if (1 - t <= h) {
      h = 1 - t;
      t = 1;
    } else {
      h = std::max(h, shortestStep);
      t += h;
    }
    for (const int k : cationSlots()) V[k] = std::max(V[k] + h * (D1[k] + h * D2[k] / 2), V[k] / 2);
    setCellFactors(t);
  }
  return true;
}

/// Newton's method at t = 1. Its last iterate stands when it has not converged.
bool solveBalances() {
  Cells& c = cells;
  auto& V = c.V;
  for (int pass = 1; pass <= newtonPasses; ++pass) {
    if (!GAYESTEP()) return false;
    PerCation<double> r;
    for (const int k : cationSlots()) {
      r[k] = c.n[k] - V[k] * sumOf(anionSlots(), [&](int a) { return weightedFactors(c.R[a], k); });
    }
    const PerCation<double> DV = solved(r);
    for (const int k : cationSlots()) V[k] = std::max(V[k] + DV[k], V[k] / 2);
    if (allOf(cationSlots(), [&](int k) { return V[k] == 0 || std::abs(DV[k] / V[k]) < newtonTolerance; })) {
      break;
    }
  }
  return true;
}

// ---- The potentials

/// MURT of the constituents present from the cell fractions.
void writePotentials() {
  Cells& c = cells;
  const auto& V = c.V;
  const PairTable& E0 = c.E[1];
  const PairTable& E1 = c.E[2];
  const PairTable& F1 = c.F[2];
  // The cell fractions: rho P(k, k) R of the cells k-a-k, P(k, l) R of the others.
  double Z = 0;
  for (const int a : anionSlots()) {
    CationMatrix& R = c.R[a];
    for (const int k : cationSlots()) {
      R[k][k] *= c.rho;
      for (const int l : Range{k, c.Nc}) R[k][l] *= V[k] * V[l];
      Z -= c.H[k][a] * R[k][k];
    }
  }
  PerCation<double> M;
  PerCation<double> D;
  for (const int k : cationSlots()) {
    M[k] = Z - std::log(c.rho * c.n[k]);
    D[k] = 0;
  }
  for (const int k : Range{1, c.Nc - 1}) {
    const int a0 = firstOf(anionSlots(), [&](int a) { return c.IDX[k][a] != 0; });
    const int i0 = c.IDX[k][a0];
    const double entropy = q1(i0) / (2 * q2(i0));
    M[k] += entropy * std::log(c.n[k] / c.T[k]);
    const double rest = entropy * std::log(c.T[k + 1] / c.T[k]);
    for (const int l : Range{k + 1, c.Nc}) {
      const int p = pairOf(k, l);
      M[l] += rest;
      for (const int a : anionSlots()) {
        const double Rkk = c.R[a][k][k];
        M[l] += (c.X[k] * E1[p][a] + E0[p][a]) * Rkk;
        D[k] += c.n[l] * Rkk * E1[p][a] + c.R[a][k][l] * F1[p][a];
      }
    }
  }
  const double meanD = sumOf(cationSlots(), [&](int j) { return D[j] * c.X[j]; });
  for (const int a : anionSlots()) {
    double Q = 0;
    for (const int k : cationSlots()) {
      for (const int b : anionSlots()) Q += c.R[b][k][k] * c.W[k][b][a];
    }
    for (const int k : cationSlots()) {
      const int i = c.IDX[k][a];
      if (i == 0) continue;
      double y = c.H[k][a] + M[k] + Q;
      if (c.R[a][k][k] > 0) y += 0.5 * std::log(c.R[a][k][k]);
      y = y * q2(i) + D[k] - meanD;
      MURT[i] = 2 * y;
    }
  }
}

/// No excess: ln x of every constituent of the phase that has a fraction.
void mixIdeally(int p) {
  for (const int i : PHRANGE[p].unmarked()) MURT[i] = XFRAC[i] > 0 ? std::log(XFRAC[i]) : 0.0;
}

/// The cell distribution and the potentials of the constituents present; false when the balances could
/// not be solved.
bool solveCells(int p) {
  Cells& c = cells;
  clearEnergies();
  addTerms(p);
  sumAmounts();
  cellEnergies();
  for (const int a : anionSlots()) {
    for (const int k : cationSlots()) {
      for (const int l : cationSlots()) c.R[a][k][l] = 1;
    }
  }
  for (const int k : cationSlots()) c.V[k] = c.n[k] / std::sqrt(c.T[1]);
  if (!followPath() || !solveBalances()) return false;
  writePotentials();
  return true;
}

}  // namespace

bool GAYECELL(int phase) {
  const Range unmarked = PHRANGE[phase].unmarked();
  if (!takeSlots(phase)) {
    mixIdeally(phase);
    return false;
  }
  if (cells.Nc < 2 && cells.Na < 2) {
    mixIdeally(phase);
    return true;
  }
  if (!solveCells(phase)) {
    mixIdeally(phase);
    return false;
  }
  // A constituent too dilute to take part mixes ideally.
  for (const int i : unmarked) {
    if (XFRAC[i] > 0 && !(XFRAC[i] > presentFraction)) MURT[i] = std::log(XFRAC[i]);
  }
  return true;
}

}  // namespace phasica
