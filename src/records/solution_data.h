// The data of the solution models: sublattices, excess terms, and the tables of single models.
#pragma once

#include "base/array.h"
#include "records/constants.h"
#include "records/constituent_data.h"
#include "records/system.h"

namespace phasica {

// ---- Sublattices. A phase without a sublattice model has one, which holds its constituents in use.

inline PerMixture<int> NSUBL;                      ///< number of sublattices
inline PerMixture<PerSublattice<int>> NSLCON;      ///< number of species on each
inline PerMixture<PerSublattice<double>> SITENUM;  ///< sites on each; normalised to the sum 1 unless magnetic
inline PerMixture<double> SITEFAC;                 ///< the factor that normalised them; else 1
inline PerMixture<PerSpecies<Name>> SLNAME;        ///< name of a species
inline PerMixture<PerSpecies<double>> VALENCE;     ///< valence of a species: SUBI, SUBM, SUBK, SUBG, QUSL
inline PerMixture<PerSpecies<int>> SLGROUP;        ///< its group; SUBO: its number in the partner phase
inline PerMixture<PerSpecies<int>> SUBOCOMP;       ///< SUBO: the component whose potential it takes; 0: none
inline PerConstituent<PerSublattice<int>> SLSPEC;  ///< the species of a constituent on each sublattice

inline Range sublattices(int phase) { return upTo(NSUBL[phase]); }
inline Range speciesOn(int phase, int sublattice) { return upTo(NSLCON[phase][sublattice]); }

/// The species on the sublattices before this one. Excess terms number the species of all
/// sublattices in one run: SLOFF + the number within the sublattice.
inline int SLOFF(int phase, int sublattice) {
  int count = 0;
  for (const int before : upTo(sublattice - 1)) count += NSLCON[phase][before];
  return count;
}

/// One species of one sublattice; false for none.
struct Site {
  int sublattice;
  int species;  ///< number within the sublattice

  explicit operator bool() const { return species > 0; }
  bool operator==(const Site&) const = default;
};

inline PerMixture<int> VACIDX;    ///< SUBI: the vacancy's number on sublattice 2; 0: none
inline PerMixture<Site> VACSITE;  ///< the vacancy of a phase with a SUBO partner or with gap copies

/// An end-member of an ionic liquid whose anion is the vacancy. Its formula unit varies with the
/// mean charge of the cations.
inline bool isVacancyMember(int constituent) {
  const int p = SPPHASE[constituent];
  return MODELCD[p].is("SUBI") && constituent <= PHRANGE[p].lastUnmarked &&
         SLSPEC[constituent][2] == VACIDX[p];
}

/// Sublattices of an ordered phase that can be exchanged without changing it, ascending.
inline PerMixture<List<int, maxSublattices>> EQSL;
inline int NEQSL(int phase) { return EQSL[phase].size(); }

inline PerMixture<bool> ONEMIX;   ///< exactly one sublattice has more than one species
inline PerMixture<bool> MSLFLAG;  ///< evaluating the phase rewrites its mole fractions

/// What must hold between the statuses of a phase's constituents.
enum class StatusRule { none, sublatticeBalance, solventFirst };
inline PerMixture<StatusRule> STCHKIND;

// ---- Model values of a constituent

/// The constituent's weight in its model: the coordination number of the Q codes, the equivalents
/// per formula unit of SUBM and QUSL, the quadruplets per formula unit of SUBG.
inline PerConstituent<double> SPWEIGHT;
inline PerConstituent<Array<double, 2>> QCOORD;  ///< Q codes: the two reals of its model record, as read
inline PerConstituent<Array<int, 2>> SLIDX;  ///< Q codes and GAYE: the two integers; the first is its group
inline PerConstituent<Array<double, 2>> SLCOEF;  ///< its sites on sublattices 1 and 2

/// A penalty that keeps the mole fraction of a constituent within a bound.
struct FractionBound {
  double bound;   ///< positive: an upper bound; negative: minus a lower bound; 0 and 1: none
  double energy;  ///< J/mol
};
inline PerConstituent<FractionBound> NLVAL;
inline PerMixture<bool> NLFLAG;  ///< some unmarked constituent of the phase has a bound

// ---- Excess terms

/// How the members of a term lie on the sublattices. For the first three, the value is the
/// position of the first spectator, a member that is alone on its sublattice.
enum class TermKind {
  partialAcross = -1,  ///< not on every sublattice; member 1 on a sublattice before that of member 2
  partial = 0,         ///< not on every sublattice
  binary = 3,
  ternary = 4,
  reciprocal = 5,  ///< two members on each of two sublattices; in RKMP, four members
  quaternary = 6,  ///< four members on one sublattice
  // The ionic liquid, with cations C, neutrals N and the vacancy Va:
  cationBinaryOnVacancy = 7,    ///< C,C:Va
  cationTernaryOnVacancy = 8,   ///< C,C,C:Va
  cationBinaryOnNeutrals = 9,   ///< C,C:N,Va
  neutralTernaryVacancy1 = 10,  ///< C:Va,N,N
  neutralTernaryVacancy2 = 11,  ///< C:N,Va,N
  neutralTernaryVacancy3 = 12,  ///< C:N,N,Va
  neutralTernary = 13,          ///< C:N,N,N
  neutralBinaryVacancy1 = 14,   ///< C:Va,N
  neutralBinaryVacancy2 = 15,   ///< C:N,Va
  neutralBinary = 16,           ///< C:N,N
};

/// What an excess term and a magnetic excess term have in common. A term occupies XSCOUNT slots
/// of its phase's list; all but the coefficients stand in the first of them.
struct TermShape {
  int XSTYPE;   ///< code as read; below 1: the end of the list. From 100 on there is a second set.
  int XSCOUNT;  ///< number of slots
  Array<int, maxTermIntegers> XSIDX;  ///< integers as read: the members, then exponents or a count
  TermKind kind;
  Array<Site, maxTermIntegers> member;  ///< sublattice models: the members, the mixing ones first

  int order() const { return XSTYPE % 100; }  ///< number of members
};

/// What only the terms of the quadruplet model have.
struct QuadrupletTerm {
  char XSQLET;           ///< form of the term
  int quadruplet;        ///< the constituent that it names; 0: none
  Array<int, 2> third;   ///< a third species on sublattice 1 and on sublattice 2
  Coefficients XSQCOEF;  ///< exponents that go with the second set
};

struct ExcessSlot : TermShape {
  Coefficients XSCOEF;   ///< J/mol, of the terms IB
  Coefficients XSCOEF2;  ///< the second set, which is multiplied by P
  double XSEXTRA;        ///< PIMZ and PICZ: the term's own alpha
  QuadrupletTerm subg;
};
inline PerMixture<Array<ExcessSlot, maxExcessSlots>> XSTERMS;

struct MagneticSlot : TermShape {};
inline PerMixture<Array<MagneticSlot, maxMagneticSlots>> XSMAG;
inline PerMixture<Array<double, maxMagneticSlots>> MAGTC;    ///< coefficient of Tc in a slot, K
inline PerMixture<Array<double, maxMagneticSlots>> MAGBETA;  ///< coefficient of beta

/// Walks the first slots of the terms of a list: `for (const int m : firstSlots(XSTERMS[p]))`.
template <class Slots>
class FirstSlots {
 public:
  explicit FirstSlots(const Slots& slots) : slots_{&slots} {}

  struct End {};
  FirstSlots begin() const { return *this; }
  End end() const { return {}; }
  int operator*() const { return slot_; }
  void operator++() { slot_ += (*slots_)[slot_].XSCOUNT; }
  bool operator!=(End /*end*/) const { return (*slots_)[slot_].XSTYPE > 0; }

 private:
  const Slots* slots_;
  int slot_ = 1;
};

template <class Slots>
FirstSlots<Slots> firstSlots(const Slots& slots) {
  return FirstSlots<Slots>{slots};
}

/// How a binary term is carried into a ternary system.
enum class Extrapolation { kohler, muggianu, toop };

/// The choice for each binary of one ternary: the pairs 1-2, 1-3 and 2-3.
struct TernaryRecord {
  struct Binary {
    Extrapolation TERNMETH;
    int TERNPAIR;  ///< sum of the pair's two constituent indices
    int TERNASYM;  ///< toop: the constituent that the third one is lumped with
  };

  /// The two members, 1 to 3, whose pair a slot holds.
  struct Pair {
    int first;
    int second;
  };
  static constexpr Pair membersOf(int slot) {
    return slot == 1 ? Pair{1, 2} : slot == 2 ? Pair{1, 3} : Pair{2, 3};
  }

  Array<int, 3> TERNMEM;  ///< members as read, ascending
  Array<int, 3> TERNIDX;  ///< the same as constituents
  Array<Binary, 3> binary;
  int TERNPART;  ///< the species on the other sublattice
};
inline PerMixture<List<TernaryRecord, maxTernaryRecords>> TERNARY;

// ---- Tables of single models

inline PerMixture<Name> SUBOPNM;    ///< SUBO: name of the disordered partner
inline PerMixture<double> HDRREAL;  ///< QUSL and SUBG: the real of the model header

struct DefectHeader {
  double scale;
  double siteFactor;
  double idealFraction;  ///< of the second constituent
};
inline PerMixture<DefectHeader> BDEFHDR;
/// BDEF: the defect fractions y_a, y_0 and y_b that the last evaluation found, 0.5 for one that was 0;
/// 0.01 after a read.
inline PerMixture<Array<double, 3>> BDEFW;

inline PerConstituent<int> QSPART;       ///< QSOL: the cation constituent that this one is grouped with
inline PerConstituent<double> QSFACTOR;  ///< QSOL: the constituent's share of that cation's weight
inline PerMixture<Array<double, maxNames>> QSCHG;  ///< QSOL: charge of each anion, by its number from 2 on

/// SUBG: a record of coordination numbers, as read.
struct QuadrupletRecord {
  Array<int, 4> QRECSP;
  Array<double, 4> QRECZ;
};
inline PerMixture<List<QuadrupletRecord, maxConstituents>> QUADRECS;

/// SUBG: the last mixed quadruplet AB/X2 or A2/XY. The reciprocal ones, AB/XY, follow it.
inline PerMixture<int> NQUADX;
inline PerConstituent<Array<int, 4>> QUADNUM;   ///< species A, B, X, Y, numbered over both sublattices
inline PerConstituent<Array<int, 4>> QUADSP;    ///< the same, each numbered within its sublattice
inline PerConstituent<Array<double, 4>> QUADZ;  ///< their coordination numbers
inline PerConstituent<Array<int, 8>> QUADPR;  ///< its four pairs, then a reciprocal's four mixed quadruplets
inline PerConstituent<Array<double, 3>> SUBGVAL;  ///< a pair's own a + b T + c T ln T, J/mol
inline PerConstituent<StoredName<34>> QUADNAME;   ///< name of a quadruplet, or of a QUAS pair

/// HELZ: how the solutes relate to each other. All entries are constituents.
struct AqueousSpeciation {
  struct Complex {
    struct Part {
      int basis;  ///< 0: none
      double HZCOEF;
    };
    int constituent;
    List<Part, 5> parts;
  };

  List<int, maxNames> HZLIST1;  ///< neutral basis species
  List<int, maxNames> HZLIST2;  ///< charged basis species: the cations, then the anions
  int HZN2A;                    ///< number of those cations
  List<Complex, maxNames> HZCPX;
  List<int, 3> HZSGL;     ///< the cations whose totals are listed
  bool HZFLAG;            ///< the table of equilibrium constants is wanted
  Array<int, 2> HZPAIR2;  ///< H+ and OH-
};
inline PerMixture<AqueousSpeciation> AQSPEC;

inline void clearSolutionData() {
  clear(NSUBL, NSLCON, SITENUM, SITEFAC, VALENCE, SLGROUP, SUBOCOMP, SLSPEC, VACIDX, VACSITE, EQSL);
  clear(ONEMIX, MSLFLAG, STCHKIND, SPWEIGHT, QCOORD, SLIDX, SLCOEF, NLVAL, NLFLAG, MAGTC, MAGBETA);
  clear(SUBOPNM, HDRREAL, BDEFHDR, BDEFW, QSPART, QSFACTOR, QSCHG, QUADRECS, NQUADX, QUADNUM, QUADSP, QUADZ);
  clear(QUADPR, SUBGVAL, QUADNAME);
  for (const int p : upTo(maxMixtures)) {  // the large tables piece by piece, to spare the stack
    clear(SLNAME[p], AQSPEC[p]);
    XSTERMS[p].fill({});
    XSMAG[p].fill({});
    TERNARY[p].clear();
  }
}

}  // namespace phasica
