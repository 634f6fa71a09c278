// The equilibrium distribution of nearest-neighbour pairs among the species of a quasichemical phase,
// at given amounts of the species, and the species' potentials that follow from it. The work record
// holds one phase at a time.
#pragma once

#include <algorithm>

#include "base/array.h"
#include "models/excess_work.h"
#include "records/constants.h"
#include "records/solution_data.h"

namespace phasica {

/// As many species as a phase of a Q code may have ordinary constituents: the reader keeps QUAS and
/// the cations of QSOL to 15, but the other Q codes may use every constituent.
inline constexpr int maxPairSpecies = maxConstituents;
inline constexpr int maxPairs = maxPairSpecies * (maxPairSpecies + 1) / 2;

/// The pairs of n species: the unlike ones (a, b), a < b, numbered 1 .. n(n - 1)/2 in the order (1, 2),
/// (1, 3), ..., (1, n), (2, 3), ..., (n - 1, n); then the like pair (q, q) as unlike count + q.
struct PairNumbering {
  int n;

  int unlike() const { return n * (n - 1) / 2; }
  int all() const { return unlike() + n; }
  int like(int q) const { return unlike() + q; }
  /// The unlike pair of two different species, in either order.
  int of(int a, int b) const {
    const auto [low, high] = std::minmax(a, b);
    return (2 * n - low) * (low - 1) / 2 + high - low;
  }
};

/// QPWORK: the species of the phase being evaluated, their pairs and the pair amounts. Amounts count
/// per equivalent of the species, so that they sum to 1/2 and a pair's fraction is twice its amount.
/// Energies are over RT.
struct PairWork {
  int NQP;                                          ///< number of species n
  Array<int, maxPairSpecies> QPMEM;                 ///< the constituent of each species
  PerConstituent<int> QPPOS;                        ///< the species of a constituent; 0 when it is none
  Array<double, maxPairSpecies> X;                  ///< equivalent fraction of each species, z x
  PerConstituent<double> equivalent;                ///< the same by constituent, 0 for the others
  Matrix<double, maxPairs, maxPairSpecies> QPCOMP;  ///< species in each pair; then its basis coefficients
  Array<double, maxPairs> QPE;                      ///< reduced energy of a pair: ln 2 for a like pair
  Matrix<double, maxPairs, maxPairSpecies> QPDE;    ///< its slope by the equivalent fraction of each species
  Array<double, maxPairs> QPLIM;                    ///< ln of the most of the pair that the species allow
  Array<double, maxPairs> QPY;                      ///< amount of a pair
  Array<double, maxPairs> QPDEL;                    ///< Newton residual of a pair
  Array<int, maxPairs> QPSTAT;                      ///< times that a vanished pair was brought back
  Array<int, maxPairSpecies> QPBASIS;               ///< the basis pair of each species
  Array<double, maxPairSpecies> QPLNX;              ///< ln X
  Array<double, maxPairSpecies> QPHALF;             ///< amount of the basis pair of each species
  Array<double, maxPairSpecies + 1> QPU;  ///< potentials of the basis, then the Newton step of the total
};
inline PairWork QPWORK;

/// Forgets the species of the last evaluation; no constituent of the phase is a species.
void clearPairSpecies(int phase);

/// QPAIRADD: constituent c becomes the next species, with the equivalent fraction z_c W. False when
/// there is no room for it.
bool QPAIRADD(int c, double W);

/// QPAIRTRM: adds excess term m (a binary or ternary term of two species) to the energy and slopes of
/// its pair; pair numbers start after `offset`. The term sees the equivalent fractions.
void QPAIRTRM(int phase, int m, int offset);

/// Calls visit(m) for the first slot m of every excess term of the phase, to the end of its list. A
/// slot count below 1 counts as one slot, so that the walk ends whatever the list holds.
template <class Visit>
void forEachPairTerm(int phase, Visit visit) {
  const auto& terms = XSTERMS[phase];
  for (int m = 1; m < maxExcessSlots && terms[m].XSTYPE > 0;
       m += terms[m].XSCOUNT > 0 ? terms[m].XSCOUNT : 1) {
    visit(m);
  }
}

/// Whether QPAIRSOL keeps the pair fractions that it finds for the listing and TQBOND.
enum class PairTable { stored, notStored };

/// QPAIRSOL: the pair distribution of the species QPAIRADD gathered, and MURT of their constituents:
/// z times the species' potential over RT without its ideal term ln x. With fewer than two species it
/// only keeps their pairs: a lone species' like pair, or none.
void QPAIRSOL(int phase, SolutionMode mode, PairTable table);

}  // namespace phasica
