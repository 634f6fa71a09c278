// Derived data: the formula units that the models count in, the atoms in them, the sublattices of an
// ordered phase that can be exchanged, and the test of a phase's statuses before a calculation.
#include "data/derived_data.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "records/upcalls.h"

namespace phasica {
namespace {

enum class Derivation {
  full,              ///< after a read or a change of a stoichiometric coefficient
  formulaUnitsOnly,  ///< after a change of system components, which leaves the atoms as they are
};

/// Relative tolerances of the comparison of two constituents' data.
constexpr double gibbsEnergyTolerance = 1e-6;
constexpr double volumeTolerance = 1e-5;
constexpr double magneticTolerance = 1e-5;

/// Whether two values agree within a relative tolerance, |a/b - 1|. A zero agrees only with a zero.
bool agree(double a, double b, double tolerance) {
  if (a == 0 || b == 0) return a == b;
  return std::abs(a / b - 1) <= tolerance;
}

bool sameFormula(int s, int t) {
  return allOf(components(), [&](int c) { return STOICH0[s][c] == STOICH0[t][c]; });
}

/// Va, VA, va and vA name the vacancy, whatever follows.
bool isVacancyName(std::string_view name) {
  return name.size() >= 2 && (name[0] == 'V' || name[0] == 'v') && (name[1] == 'A' || name[1] == 'a');
}

bool holdsOnlyTheVacancy(int p, int k) { return NSLCON[p][k] == 1 && isVacancyName(SLNAME[p][k][1].name()); }

// ---- Formula units

/// A pair of a QUAS phase counts in the mean of the units of its two members. The pairs (m, n), m < n,
/// follow the constituents in use, m ascending, then n.
void averagePairs(const PhaseRange& range) {
  int pair = range.lastInUse;
  for (const int m : range.unmarked()) {
    for (const int n : Range{m + 1, range.lastUnmarked}) {
      if (pair == range.last) return;
      ++pair;
      for (const int c : components()) STOICH0[pair][c] = (STOICH0[m][c] + STOICH0[n][c]) * 0.5;
    }
  }
}

/// An end member of a SUBS phase: on each sublattice its species, weighted by the site number.
/// Species j of sublattice k is the constituent offset + SLOFF(k) + j.
void formEndMember(int p, int s) {
  for (const int c : components()) {
    STOICH0[s][c] = sumOf(sublattices(p), [&](int k) {
      return SITENUM[p][k] * STOICHD[PHRANGE[p].offset() + SLOFF(p, k) + SLSPEC[s][k]][c];
    });
  }
}

/// Rewrites STOICH0 of a mixture's constituents in the unit that its model counts in. Whether the phase
/// is one whose sublattices are analysed.
bool formFormulaUnits(int p) {
  const ModelCode code = MODELCD[p];
  const PhaseRange range = PHRANGE[p];
  const bool sitesCounted = SLKIND[p] == SublatticeKind::perSite || SLKIND[p] == SublatticeKind::perFormula;
  if (!sitesCounted && !code.is("SUBS")) {
    if (code.startsWith("SUBG") || code.startsWith("QU")) {
      for (const int s : range.unmarked()) {
        for (const int c : components()) STOICH0[s][c] = STOICHD[s][c] / SPWEIGHT[s];
      }
      if (code.startsWith("SUBG")) {
        for (const int s : range.generated()) {
          for (const int c : components()) STOICH0[s][c] = STOICHD[s][c];
        }
      } else if (NCONST(p) > 1 && code.is("QUAS")) {
        averagePairs(range);
      }
    }
    return false;
  }
  if (SLKIND[p] == SublatticeKind::perSite) {
    for (const int s : range.unmarked()) {
      for (const int c : components()) STOICH0[s][c] = SITEFAC[p] * STOICHD[s][c];
    }
  } else if (code.is("SUBS")) {
    for (const int s : range.all()) formEndMember(p, s);
  }
  return true;
}

// ---- Sublattices of an ordered phase

/// Atoms in a formula unit of each unmarked constituent, held in RATOMS until the final count replaces
/// them. A component of which some constituent holds a negative amount (an electron, as a rule) does
/// not count.
void countAtomsOnSublattices(const PhaseRange& range) {
  for (const int s : range.unmarked()) RATOMS[s] = 0;
  for (const int c : components()) {
    if (anyOf(range.unmarked(), [&](int s) { return STOICH0[s][c] < 0; })) continue;
    for (const int s : range.unmarked()) RATOMS[s] += STOICH0[s][c];
  }
}

constexpr int power(int base, int exponent) {
  int result = 1;
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

/// Sublattices are equivalent when exchanging their species turns constituents into others of the same
/// composition and data. They are the sublattices on which two such constituents, each with `atoms`
/// atoms (those of a full formula unit), differ. They are accepted only if they have as many species
/// each, say n, and among m of them at least n^m - n constituents have a twin of their composition:
/// all but those that hold one species throughout.
void findEquivalentSublattices(int p, double atoms) {
  const Range unmarked = PHRANGE[p].unmarked();
  List<int, maxSublattices> differing;
  for (const int s : unmarked) {
    for (const int t : Range{s + 1, unmarked.last}) {
      if (RATOMS[s] != atoms || RATOMS[t] != atoms || !sameFormula(s, t)) continue;
      if (DATADIFF(s, t)) return;
      for (const int k : sublattices(p)) {
        if (!differing.contains(k) && SLSPEC[s][k] != SLSPEC[t][k]) differing.add(k);
      }
    }
  }
  if (differing.size() < 2) return;
  const int species = NSLCON[p][differing[1]];
  if (anyOf(differing, [&](int k) { return NSLCON[p][k] != species; })) return;
  const int twins = countOf(
      unmarked, [&](int s) { return anyOf(unmarked, [&](int t) { return t != s && sameFormula(s, t); }); });
  if (twins < power(species, differing.size()) - species) return;
  for (const int i : differing.positions()) {
    for (const int j : Range{i + 1, differing.size()}) {
      if (differing[j] < differing[i]) std::swap(differing[i], differing[j]);
    }
  }
  EQSL[p] = differing;
}

/// Counts the atoms, sets ONEMIX and looks for equivalent sublattices. A sublattice that holds only the
/// vacancy takes no part: its sites hold no atoms, and it does not mix.
void analyseSublattices(int p) {
  countAtomsOnSublattices(PHRANGE[p]);
  double atomSites = 0;
  int mixing = 0;
  for (const int k : sublattices(p)) {
    if (holdsOnlyTheVacancy(p, k)) continue;
    atomSites += SITENUM[p][k];
    if (NSLCON[p][k] >= 2) ++mixing;
  }
  ONEMIX[p] = mixing == 1;
  findEquivalentSublattices(p, atomSites);
}

/// Whether evaluating the phase rewrites its mole fractions from its site fractions: a sublattice or
/// pair model with more than one mixing sublattice, unless its sites are tied to charges or pairs.
bool rewritesFractions(ModelCode code, bool oneMixingSublattice) {
  if (oneMixingSublattice) return false;
  if (code.startsWith("SUB")) {
    return !code.startsWith("SUBG") && !code.is("SUBI") && !code.is("SUBP") && !code.is("SUBK");
  }
  return code.is("QSOL");
}

/// RATOMS = 1 / the sum of the magnitudes of a constituent's formula, or 0 for one without atoms.
void countAtomsPerFormulaUnit() {
  for (const int s : constituents()) {
    const double atoms = sumOf(components(), [&](int c) { return std::abs(STOICH0[s][c]); });
    RATOMS[s] = atoms > 0 ? 1 / atoms : 0;
  }
}

/// A change of a stoichiometric coefficient recounts the atoms of every constituent, as a read does,
/// so that RATOMS never lags behind STOICH0.
void derive(Derivation derivation) {
  const bool full = derivation == Derivation::full;
  if (!mixtureConstituents().empty()) {
    for (const int p : mixturePhases()) {
      if (full) {
        EQSL[p].clear();
        ONEMIX[p] = false;
      }
      if (formFormulaUnits(p) && full) analyseSublattices(p);
      MSLFLAG[p] = rewritesFractions(MODELCD[p], ONEMIX[p]);
    }
  }
  if (full) countAtomsPerFormulaUnit();
  if (full && EOSFLAG) EOSPREP();
}

// ---- Magnetic moments per atom

/// Whether the mean magnetic moments of two constituents agree. Per atom, ln(beta p + 1) is what is
/// compared, so constituents that count different atoms compare (|beta p| + 1)^RATOMS - 1, which needs
/// the structure factors p of compounds.
bool sameMagneticMoment(int i, int j) {
  const double betaI = SPMAG[i].beta;
  const double betaJ = SPMAG[j].beta;
  if (betaI == 0 && betaJ == 0) return true;
  if (RATOMS[i] == RATOMS[j]) return agree(betaI, betaJ, magneticTolerance);
  const double pI = MAGSTRF[i];
  const double pJ = MAGSTRF[j];
  if (!isCompound(i) || !isCompound(j) || pI == 0 || pJ == 0) return false;
  const auto perAtom = [](double beta, double p, double ratoms) {
    return std::copysign(std::pow(std::abs(beta * p) + 1, ratoms) - 1, beta);
  };
  return agree(perAtom(betaI, pI, RATOMS[i]) * std::abs(pJ) / std::abs(pI), perAtom(betaJ, pJ, RATOMS[j]),
               magneticTolerance);
}

bool sameInterval(int i, const Interval& a, int j, const Interval& b) {
  const auto perAtom = [](int s, double value) { return value * RATOMS[s]; };
  const auto agreePerAtom = [&](double x, double y) {
    return agree(perAtom(i, x), perAtom(j, y), gibbsEnergyTolerance);
  };
  if (a.GTERMS.empty() != b.GTERMS.empty()) return false;
  if (!allOf(upTo(NTERMA()), [&](int k) { return agreePerAtom(a.GCOEF[k], b.GCOEF[k]); })) return false;
  // Extra terms may stand in any order; their exponents are not compared.
  return allOf(a.GTERMS, [&](const PowerTerm& term) {
    return term.coefficient == 0 || anyOf(b.GTERMS, [&](const PowerTerm& other) {
             return other.coefficient != 0 && agreePerAtom(term.coefficient, other.coefficient);
           });
  });
}

// The first 100 elements, then the electrons and the blank.
constexpr std::array<std::string_view, 106> elementSymbols{
    "H ", "He", "Li", "Be", "B ", "C ", "N ", "O ", "F ", "Ne", "Na", "Mg", "Al", "Si", "P ", "S ",
    "Cl", "Ar", "K ", "Ca", "Sc", "Ti", "V ", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge",
    "As", "Se", "Br", "Kr", "Rb", "Sr", "Y ", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd",
    "In", "Sn", "Sb", "Te", "I ", "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd",
    "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W ", "Re", "Os", "Ir", "Pt", "Au", "Hg",
    "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U ", "Np", "Pu", "Am", "Cm",
    "Bk", "Cf", "Es", "Fm", "Ea", "Eg", "E(", "E<", "E-", "  "};
static_assert(elementSymbols[25] == "Fe" && elementSymbols[99] == "Fm" && elementSymbols[105] == "  ");

}  // namespace

void PHSTOIC() { derive(Derivation::full); }

void deriveFormulaUnits() { derive(Derivation::formulaUnitsOnly); }

void GASCHARGE(int constituent) {
  constexpr double elementaryCharge = 1.60217653e-19;  // C
  constexpr double chargeTermDivisor = 8.854187817e-17;
  const double electrons = GASELEC > 0 ? STOICHD[constituent][GASELEC] : 0;
  GASCHG[constituent] = square(electrons * elementaryCharge) / chargeTermDivisor;
}

bool CHKSLST(int phase) {
  const ModelCode code = MODELCD[phase];
  const PhaseRange range = PHRANGE[phase];
  if (code.startsWith("QGTS") || code.is("QUAS")) return false;
  switch (STCHKIND[phase]) {
    case StatusRule::sublatticeBalance: {
      if (code.is("SUBS")) return false;
      // In the cell and pair models a constituent numbered 1 or less on sublattice 2 is not an end member.
      const bool cellOrPairModel = code.is("GAYE") || code.is("QSOL");
      for (const int k : sublattices(phase)) {
        PerName<int> entered{};  // by species number, which in these models may run up to the constituents
        for (const int s : range.unmarked()) {
          if (!isEntered(s) || (cellOrPairModel && SLSPEC[s][2] <= 1)) continue;
          const int species = SLSPEC[s][k];
          if (1 <= species && species <= entered.size()) ++entered[species];
        }
        int common = 0;
        for (const int count : entered) {
          if (count == 0) continue;
          if (common == 0) common = count;
          if (count != common) return true;
        }
      }
      return false;
    }
    case StatusRule::solventFirst:
      return !isEntered(range.first) && anyOf(Range{range.first + 1, range.last}, isEntered);
    case StatusRule::none: break;
  }
  return false;
}

bool DATADIFF(int first, int second) {
  const ConstituentData& a = SPECDAT[first];
  const ConstituentData& b = SPECDAT[second];
  if (a.intervals.size() != b.intervals.size() || a.type.ITYPE != b.type.ITYPE) return true;
  for (int k = 0; k < a.intervals.size(); ++k) {
    if (!sameInterval(first, INTERVALS[a.intervals.first + k], second, INTERVALS[b.intervals.first + k])) {
      return true;
    }
  }
  const VolumeClass volume = a.type.volumeClass();
  if (volume != VolumeClass::none &&
      !agree(VOL0[first] * RATOMS[first], VOL0[second] * RATOMS[second], volumeTolerance)) {
    return true;
  }
  if (volume == VolumeClass::extended && !allOf(upTo(VOLX[first].size()), [&](int n) {
        return agree(VOLX[first][n], VOLX[second][n], volumeTolerance);
      })) {
    return true;
  }
  if (a.type.magnetic()) {
    if (!agree(SPMAG[first].Tc, SPMAG[second].Tc, magneticTolerance)) return true;
    if (!sameMagneticMoment(first, second)) return true;
  }
  return false;
}

int ATOMNUM(std::string_view symbol) {
  std::array<char, 2> letters{' ', ' '};
  std::copy_n(symbol.begin(), std::min<std::size_t>(symbol.size(), letters.size()), letters.begin());
  const std::string_view wanted{letters.data(), letters.size()};
  const auto found = std::find(elementSymbols.begin(), elementSymbols.end(), wanted);
  return found == elementSymbols.end() ? static_cast<int>(elementSymbols.size())
                                       : static_cast<int>(found - elementSymbols.begin()) + 1;
}

}  // namespace phasica
