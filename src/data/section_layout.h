// The shape of the records that a phase's model gives in a data-file: which records follow the phase's
// name and each constituent's intervals, which model sections follow its constituents, in which order,
// how many integers and reals a record holds and under which condition. The reader reads by this and
// the writer writes by it, so that what one writes the other takes.
#pragma once

#include "records/solution_data.h"
#include "records/system.h"

namespace phasica::layout {

// ---- The header of a mixture, after its model code

/// SUBS: an integer that nothing uses and the number of constituents that have records.
inline bool givesConstituentsInUse(ModelCode code) { return code.is("SUBS"); }
/// SUBO: the name of its disordered partner.
inline bool givesPartnerName(ModelCode code) { return !code.is("SUBS") && code.startsWith("SUBO"); }
/// QUSL and SUBG: a real; SUBG then the constituents in use and the number of quadruplet records.
inline bool givesHeaderReal(ModelCode code) { return code.startsWith("QUSL") || code.startsWith("SUBG"); }
inline bool givesQuadrupletCount(ModelCode code) { return code.startsWith("SUBG"); }
/// BDEF: three reals.
inline bool givesDefectHeader(ModelCode code) { return !givesHeaderReal(code) && code.is("BDEF"); }
/// A magnetic mixture: its antiferromagnetic and structure factors, which its constituents share.
inline bool givesMagneticFactors(ModelCode code) { return code.magnetic(); }

// ---- The records of a constituent

/// The gas, the aqueous phases and IDMX, the compounds among them, give only a name on the name line;
/// the others may give a fraction bound behind it.
inline bool givesOnlyNames(int p) { return p == gasPhase || MODELCD[p].aqueous() || MODELCD[p].is("IDMX"); }

/// An unmarked constituent of an aqueous phase gives its charge before its formula.
inline bool givesCharge(int p, int s) { return SPFLAG[s] && MODELCD[p].aqueous(); }

/// Codes USG. and IDVT: the virial gas, whose constituents give their critical data.
inline bool isVirialGas(ModelCode code) { return code.startsWith("USG") || code.is("IDVT"); }

/// The unmarked constituents of these models give HKF parameters.
inline bool givesHkfData(ModelCode code) {
  return code.startsWith("HT") || code.is("HELZ") || code.is("PIHZ") || code.is("PICZ");
}

/// A constituent with magnetic data gives Tc and beta, and its own two factors unless it is an unmarked
/// constituent of a mixture, which shares those of its phase.
inline bool givesOwnMagneticFactors(int p, int s) { return !(isMixture(p) && SPFLAG[s]); }

/// The record that ends a constituent's data, by its mark and its phase's model.
enum class ModelRecord {
  none,
  gibbsAdjustment,   ///< a marked constituent: A and B of A/T + B, on the base-10 scale
  siteCoefficients,  ///< QUSL, SUBM, SUBP, SUBK: two reals
  cell,              ///< GAYE: a real and an integer, twice
  quadrupletPair,    ///< SUBG: two site coefficients and a + b T + c T ln T
  coordination,      ///< the other Q codes: a real and an integer, and maybe more
};

inline ModelRecord modelRecordOf(int p, int s) {
  using enum ModelRecord;
  if (!SPFLAG[s]) return gibbsAdjustment;
  const ModelCode code = MODELCD[p];
  if (code.startsWith("QUSL") || code.startsWith("SUBM") || code.is("SUBP") || code.is("SUBK")) {
    return siteCoefficients;
  }
  if (code.is("GAYE")) return cell;
  if (code.startsWith("SUBG")) return quadrupletPair;
  if (code.startsWith("Q")) return coordination;
  return none;
}

/// The Q codes: a second real and integer for QGTS and for a negative first real; QGTS then gives the
/// two species of the pair that the constituent is.
inline bool givesSecondCoordination(ModelCode code, double z) { return code.startsWith("QGTS") || z < 0; }
inline bool givesPairSpecies(ModelCode code) { return code.startsWith("QGTS"); }

// ---- The model sections behind the constituents of a mixture

/// The gas, the ideal models, those of HKF and an aqueous phase of its solvent and at most two unmarked
/// solutes have none.
inline bool hasModelSections(int p) {
  const ModelCode code = MODELCD[p];
  if (p == gasPhase || code.startsWith("ID") || code.startsWith("HT")) return false;
  return !code.aqueous() || PHRANGE[p].offset() + 2 < PHRANGE[p].lastUnmarked;
}

/// The sublattice section first; for SUBG the quadruplet records follow it.
inline bool hasSublatticeSection(ModelCode code) { return code.hasSublattices(); }
inline bool hasQuadrupletRecords(ModelCode code) { return code.startsWith("SUBG"); }
/// The magnetic terms and the excess terms, for a phase of more than one constituent.
inline bool hasExcessTerms(int p) { return NCONST(p) > 1; }
inline bool hasMagneticTerms(int p) { return hasExcessTerms(p) && MODELCD[p].magnetic(); }

// The sublattice section, in this order:

/// The number of sublattices and their site numbers: SUBL, SUBE and SUBO, and SUBS. The other models
/// have two sublattices, whose sites their model works out.
inline bool givesSiteNumbers(int p) {
  const SublatticeKind kind = SLKIND[p];
  return kind == SublatticeKind::perSite || kind == SublatticeKind::perFormula || MODELCD[p].is("SUBS");
}

/// Then the species counts; then, but for SUBS, the species names of each sublattice, three of 25
/// columns a line.
inline bool givesSpeciesNames(ModelCode code) { return !code.is("SUBS"); }

/// Then the data of the species.
enum class SpeciesData {
  none,
  partnerSpecies,     ///< SUBO: a record per sublattice of its groups and their components
  groups,             ///< SUBE, SUBS: a record per sublattice of their groups
  ionic,              ///< SUBI: the vacancy; the valences of sublattice 1, then of sublattice 2
  valencesAndGroups,  ///< the others of one record per term: valences and groups of sublattices 1, 2
};

inline SpeciesData speciesDataOf(int p) {
  using enum SpeciesData;
  const ModelCode code = MODELCD[p];
  if (code.startsWith("SUBO")) return partnerSpecies;
  if (code.startsWith("SUBE") || code.is("SUBS")) return groups;
  if (code.is("SUBI")) return ionic;
  return SLKIND[p] == SublatticeKind::none ? valencesAndGroups : none;
}

/// Whether the file may give the valences of sublattice 2 with their sign, which the model drops.
inline bool takesMagnitudeOfAnionValences(int p) {
  return SLKIND[p] != SublatticeKind::perSite && SLKIND[p] != SublatticeKind::perFormula &&
         !MODELCD[p].is("SUBP");
}

/// Last, but for SUBS, a record per sublattice of the species of every unmarked constituent on it.
inline bool givesConstituentSpecies(ModelCode code) { return !code.is("SUBS"); }

// The excess terms, of which a phase has one section.

enum class ExcessSection {
  series,               ///< sublattice models and RKMP: a code, the members and a count L, L records
  equivalentFractions,  ///< SUBM, SUBK: a code, then one record of 2n integers and the coefficients
  cell,                 ///< GAYE: a code, then one record of three integers and the coefficients
  quadruplet,           ///< SUBG: a code, then three records
  pair,                 ///< the Q codes: a code, then one record
  aqueous,              ///< HELZ: a section of its own
  polynomial,           ///< the others: a code, then one record
};

inline ExcessSection excessSectionOf(int p) {
  using enum ExcessSection;
  const ModelCode code = MODELCD[p];
  if (SLKIND[p] != SublatticeKind::none) return series;
  if (code.startsWith("SUBM") || code.is("SUBK")) return equivalentFractions;
  if (code.is("GAYE")) return cell;
  if (code.startsWith("SUBG")) return quadruplet;
  if (code.startsWith("Q")) return pair;
  if (code.is("HELZ")) return aqueous;
  return polynomial;
}

/// The list of a section ends in a code below 1; a negative one, -t, announces t ternary records. The
/// series and the polynomial terms end in 0 only.
inline bool takesTernaryRecords(ExcessSection section) {
  return section != ExcessSection::series && section != ExcessSection::polynomial;
}

/// From this code on a term has a second set of coefficients, which multiply P.
inline constexpr int pressureCodes = 100;
/// Above this code a polynomial term has three integers and the first set only.
inline constexpr int codesOfOneSet = 200;

/// A series term gives a record of the first set per slot, and of both sets from code 100 on.
inline bool seriesGivesSecondSet(int XSTYPE) { return XSTYPE >= pressureCodes; }

/// A term of one record: its integers, the first set, the second set, and PIMZ's and PICZ's own alpha
/// (in the binary forms a record of its own).
struct OneRecordTerm {
  int integers;
  bool secondSet;
  bool extraReal;
};

/// The record of a term of the one-record sections: equivalent fractions, cells, pairs and polynomials.
inline OneRecordTerm oneRecordTermOf(int p, int XSTYPE) {
  const ModelCode code = MODELCD[p];
  const int n = XSTYPE % 100;
  const bool pressure = XSTYPE >= pressureCodes;
  switch (excessSectionOf(p)) {
    case ExcessSection::equivalentFractions: return {2 * n, pressure, false};
    case ExcessSection::cell: return {3, pressure, false};
    case ExcessSection::pair: return {n == 1 ? 1 : code.startsWith("QGTS") ? 3 : 2 * n, pressure, false};
    default: break;
  }
  if (XSTYPE > codesOfOneSet) return {3, false, false};
  const bool ownAlpha = code.is("PIMZ") || code.is("PICZ");
  if (code.startsWith("HOCH") || code.startsWith("PI")) return {3, pressure, ownAlpha};
  if (code.startsWith("US")) return {n == 2 ? 3 : n, pressure, false};
  return {n > 4 || code.is("BDEF") ? 1 : n, pressure, false};
}

/// A SUBG term: the code; its letter and eight integers; six pairs of a coefficient of the second set and
/// its exponent; two further species and the first set.
inline constexpr int quadrupletTermIntegers = 8;

}  // namespace phasica::layout
