// The cell model of Kapoor and Frohberg, as Gaye and Welfringer extended it to many cations and anions.
// Proc. 2nd Int. Symp. on Metallurgical Slags and Fluxes, TMS-AIME (1984) 357.
//
// A constituent is a compound of one cation and one anion. The melt is made of cells cation-anion-cation.
// Forming an unlike cell takes the energy F + G_k + G_l; a like cell k-a-k has the energy 2 H_ka of its
// interactions E with the cells of other cations and W with other anions. The entropy depends on the order
// of the cations, which is that of the data-file.
#include "models/solutions/cell_model.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "models/solutions/cell_distribution.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica {
namespace {

/// A constituent at or below this mole fraction forms no cells.
constexpr double trace = 1e-53;

CellDistribution cells;  // too large for the stack; nothing in it outlives a call

bool formsCells(int constituent) { return XFRAC[constituent] > trace; }
double anionsPerFormula(int constituent) { return SLCOEF[constituent][2]; }

/// The species 1 and 2 of the second sublattice are both the first anion.
int anionNumber(int constituent) { return std::max(SLSPEC[constituent][2] - 1, 1); }

/// The cations and anions that are present, in slots numbered in the order of their first appearance.
struct Melt {
  PerName<int> cationSlots;         ///< by species number; 0 when absent
  PerName<int> anionSlots;          ///< by anion number
  PerCation<double> X;              ///< mole fraction of the constituents of a cation
  PerCation<double> cationsPerEnd;  ///< cations per cell end, of which an anion has two
  double total;                     ///< moles of anions in a mole of constituents

  int cationOf(int constituent) const { return cationSlots[SLSPEC[constituent][1]]; }
  int anionOf(int constituent) const { return anionSlots[anionNumber(constituent)]; }
};

/// Also sets the balances of `cells`.
Melt gatherIons(Range constituents) {
  Melt melt{};
  PerCation<int> firstAnion{};
  cells.cations = cells.anions = upTo(0);
  clear(cells.n, cells.A);
  for (const int i : constituents) {
    if (!formsCells(i)) continue;
    int& k = melt.cationSlots[SLSPEC[i][1]];
    int& a = melt.anionSlots[anionNumber(i)];
    if (k == 0) k = ++cells.cations.last;
    if (a == 0) a = ++cells.anions.last;
    melt.X[k] += XFRAC[i];
    cells.n[k] += XFRAC[i] * anionsPerFormula(i);
    cells.A[a] += XFRAC[i] * anionsPerFormula(i);
    if (firstAnion[k] == 0 || a < firstAnion[k]) {
      firstAnion[k] = a;
      melt.cationsPerEnd[k] = SLCOEF[i][1] / (2 * anionsPerFormula(i));
    }
  }
  melt.total = ARRSUM(cells.cations, cells.n);
  cells.reference = 1;
  for (const int a : cells.anions) {
    if (cells.A[a] > cells.A[cells.reference]) cells.reference = a;
  }
  return melt;
}

/// An excess term, in slots. It joins two cations on one anion, or two anions on the first cation.
struct CellTerm {
  enum class Kind { cationFormation, cationInteraction, anionFormation, anionInteraction };  // F, E, G, W

  Kind kind;
  int k, l;      ///< the cations of its two members
  int a, b;      ///< their anions
  double value;  ///< over RT, at the present X_k
  double slope;  ///< its derivative by X_k
};

/// Visits the terms whose ions are all present.
template <class Visit>
void forEachTerm(int phase, const Melt& melt, Visit visit) {
  using enum CellTerm::Kind;
  const PhaseRange& range = PHRANGE[phase];
  for (const int m : firstSlots(XSTERMS[phase])) {
    const TermShape& shape = XSTERMS[phase][m];
    const int i = range.offset() + shape.XSIDX[1];
    const int j = range.offset() + shape.XSIDX[2];
    if (!range.unmarked().contains(i) || !range.unmarked().contains(j)) continue;
    const int k = melt.cationOf(i);
    const int l = melt.cationOf(j);
    const int a = melt.anionOf(i);
    const int b = melt.anionOf(j);
    if (k == 0 || a == 0 || b == 0) continue;

    const bool formation = shape.order() == 1;
    const double v = XSVAL[phase][m];
    if (a != b) {
      visit(CellTerm{formation ? anionFormation : anionInteraction, k, l, a, b, v, 0});
    } else if (l != 0 && l != k) {
      const bool timesFraction = shape.XSIDX[3] == 1;
      visit(CellTerm{formation ? cationFormation : cationInteraction, k, l, a, b,
                     timesFraction ? v * melt.X[k] : v, timesFraction ? v : 0});
    }
  }
}

/// `table[a][k]`
using PerLikeCell = PerAnion<PerCation<double>>;

/// Sets the energies of `cells`, and returns H.
PerLikeCell setEnergies(int phase, const Melt& melt) {
  PerLikeCell H{};
  PerLikeCell G{};
  for (const int a : cells.anions) cells.U[a] = {};
  forEachTerm(phase, melt, [&](const CellTerm& term) {
    const auto [kind, k, l, a, b, value, slope] = term;
    switch (kind) {
      case CellTerm::Kind::cationFormation: cells.U[a][l][k] = cells.U[a][k][l] -= value; break;
      case CellTerm::Kind::cationInteraction: H[a][k] += value * cells.n[l] / melt.total; break;
      case CellTerm::Kind::anionFormation: G[b][k] += value; break;
      case CellTerm::Kind::anionInteraction:
        H[a][k] += value * cells.A[b] / melt.total;
        H[b][k] += value * cells.A[a] / melt.total;
        break;
    }
  });
  // The energies count from the like cells of the reference anion; V takes up the difference.
  const PerCation<double>& zero = H[cells.reference];
  for (const int a : cells.anions) {
    for (const int k : cells.cations) {
      for (const int l : cells.cations) {
        cells.U[a][k][l] += zero[k] + zero[l] - (k == l ? 2 * H[a][k] : G[a][k] + G[a][l]);
      }
    }
  }
  return H;
}

/// The derivatives of G / 2RT at a fixed distribution of the cells.
struct Slopes {
  PerCation<double> byShare;     ///< by n_k
  PerAnion<double> byAnion;      ///< by A_a
  PerCation<double> byFraction;  ///< by X_k
};

double likeFraction(const Melt& melt, int a, int k) { return cells.amount(a, k, k) / melt.total; }

/// Each cation in turn is mixed with all those that follow it.
void addEntropy(const Melt& melt, Slopes& slopes) {
  double ofEarlierCations = 0;
  for (const int k : cells.cations) {
    const double later = ARRSUM({k + 1, cells.cations.last}, cells.n);
    const double mixed = cells.n[k] + later;
    slopes.byShare[k] += ofEarlierCations + melt.cationsPerEnd[k] * std::log(cells.n[k] / mixed) -
                         std::log(cells.n[k] / melt.total);
    ofEarlierCations += melt.cationsPerEnd[k] * SAFELOG(later / mixed, 0);
  }
}

void addEnergy(int phase, const Melt& melt, const PerLikeCell& H, Slopes& slopes) {
  double dilution = 0;  // every H is divided by the total
  for (const int a : cells.anions) {
    dilution += sumOf(cells.cations, [&](int k) { return H[a][k] * likeFraction(melt, a, k); });
  }
  for (const int k : cells.cations) slopes.byShare[k] -= dilution;

  forEachTerm(phase, melt, [&](const CellTerm& term) {
    const auto [kind, k, l, a, b, value, slope] = term;
    switch (kind) {
      case CellTerm::Kind::cationFormation: slopes.byFraction[k] += slope * cells.amount(a, k, l); break;
      case CellTerm::Kind::cationInteraction:
        slopes.byShare[l] += value * likeFraction(melt, a, k);
        slopes.byFraction[k] += slope * cells.n[l] * likeFraction(melt, a, k);
        break;
      case CellTerm::Kind::anionFormation: break;
      case CellTerm::Kind::anionInteraction:
        slopes.byAnion[a] += value * likeFraction(melt, b, k);
        slopes.byAnion[b] += value * likeFraction(melt, a, k);
        break;
    }
  });
}

}  // namespace

void GAYECELL(int phase) {
  const Range constituents = PHRANGE[phase].unmarked();
  for (const int i : constituents) MURT[i] = SAFELOG(XFRAC[i], 0);

  const Melt melt = gatherIons(constituents);
  if (cells.cations.size() < 2 && cells.anions.size() < 2) return;
  const PerLikeCell H = setEnergies(phase, melt);
  if (!distributeCells(cells)) return;

  Slopes slopes{};
  addEntropy(melt, slopes);
  addEnergy(phase, melt, H, slopes);
  const double meanByFraction = ARRDOT(cells.cations, slopes.byFraction, melt.X);
  for (const int i : constituents) {
    if (!formsCells(i)) continue;
    const int k = melt.cationOf(i);
    const int a = melt.anionOf(i);
    const double perAnion =
        SAFELOG(likeFraction(melt, a, k), 0) / 2 + H[a][k] + slopes.byShare[k] + slopes.byAnion[a];
    MURT[i] = 2 * (anionsPerFormula(i) * perAnion + slopes.byFraction[k] - meanByFraction);
  }
}

}  // namespace phasica
