// Writing the model sections of a mixture, in the order and the shape that the reader takes them: the
// sublattices and, for SUBG, the quadruplet records; the magnetic terms; the one excess section of its
// model; and the ternary records that the end of that section announces. A term that the reader has
// spread over several slots, or a ternary record that it has taken once for every species of the other
// sublattice, is written as the reader holds it, so that the file gives the same system again.
#include <string>
#include <vector>

#include "base/formatter.h"
#include "data/section_layout.h"
#include "data/writer.h"
#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

using namespace writing;

/// A one-record term by the number of its integers, from none: the integers, then the coefficients,
/// four or three on the first line.
constexpr Layout termLayouts[] = {
    "(4(1X,G14.8):/5(1X,G14.8):/5(1X,G14.8))",     "(1I4,4(1X,G14.8):/5(1X,G14.8):/5(1X,G14.8))",
    "(2I4,4(1X,G14.8):/5(1X,G14.8):/5(1X,G14.8))", "(3I4,4(1X,G14.8):/5(1X,G14.8):/5(1X,G14.8))",
    "(4I4,4(1X,G14.8):/5(1X,G14.8):/5(1X,G14.8))", "(5I4,3(1X,G14.8):/5(1X,G14.8):/5(1X,G14.8))",
    "(6I4,3(1X,G14.8):/5(1X,G14.8):/5(1X,G14.8))", "(7I4,3(1X,G14.8):/5(1X,G14.8):/5(1X,G14.8))",
    "(8I4,3(1X,G14.8):/5(1X,G14.8):/5(1X,G14.8))",
};
constexpr Layout quadrupletTerm = "(1X,A,8I4)";
constexpr Layout quadrupletExponents = "(3(1X,G14.8,F7.2))";
constexpr Layout ternaryLine = "(3I5,3(A,2I5),I5)";
constexpr Layout basisSpecies = "(I4,1X,G14.8)";
constexpr Layout pairTerm = "(2I4,1X,G14.8)";
constexpr Layout groupValues = "(4X,3F4.1)";

// ---- Sublattices

/// Where the model takes the magnitude of the valences of sublattice 2, they are written as anions'; the
/// vacancy of the ionic liquid, whose valence the model works out as it goes, as 0.
double anionValence(int p, int j) {
  const double valence = VALENCE[p][2][j];
  if (MODELCD[p].is("SUBI") && j == VACIDX[p]) return 0;
  return layout::takesMagnitudeOfAnionValences(p) && valence > 0 ? -valence : valence;
}

void writeSpeciesData(DataFileOutput& out, int p) {
  const auto species = [p](int k) { return upTo(NSLCON[p][k]); };
  Items anions;
  for (const int j : species(2)) anions.add(anionValence(p, j));
  switch (layout::speciesDataOf(p)) {
    case layout::SpeciesData::partnerSpecies:
      for (const int k : sublattices(p))
        out.record(integers, SLGROUP[p][k][species(k)], SUBOCOMP[p][k][species(k)]);
      return;
    case layout::SpeciesData::groups:
      for (const int k : sublattices(p)) out.record(integers, SLGROUP[p][k][species(k)]);
      return;
    case layout::SpeciesData::ionic:
      out.record(integers, VACIDX[p]);
      out.record(shortReals, VALENCE[p][1][species(1)]);
      out.record(shortReals, anions);
      return;
    case layout::SpeciesData::valencesAndGroups:
      out.record(shortReals, VALENCE[p][1][species(1)]);
      out.record(integers, SLGROUP[p][1][species(1)]);
      out.record(shortReals, anions);
      out.record(integers, SLGROUP[p][2][species(2)]);
      return;
    case layout::SpeciesData::none: return;
  }
}

void writeSublattices(DataFileOutput& out, int p) {
  const ModelCode code = MODELCD[p];
  if (layout::givesSiteNumbers(p)) {
    out.record(integers, NSUBL[p]);
    // As the file gave them: the reader has scaled them by SITEFAC.
    Items sites;
    for (const int k : sublattices(p)) sites.add(SITENUM[p][k] / SITEFAC[p]);
    out.record(shortReals, sites);
  }
  out.record(integers, NSLCON[p][sublattices(p)]);
  if (layout::givesSpeciesNames(code)) {
    for (const int k : sublattices(p)) {
      Items names;
      for (const int j : speciesOn(p, k)) names.add(nameField(SLNAME[p][k][j].name()));
      out.record(texts, names);
    }
  }
  writeSpeciesData(out, p);
  if (layout::givesConstituentSpecies(code)) {
    for (const int k : sublattices(p)) {
      Items species;
      for (const int s : PHRANGE[p].unmarked()) species.add(SLSPEC[s][k]);
      out.record(integers, species);
    }
  }
  if (layout::hasQuadrupletRecords(code)) {
    for (const QuadrupletRecord& record : QUADRECS[p])
      out.record(termLayouts[4], record.QRECSP, record.QRECZ);
  }
}

// ---- Excess terms

void writeMagneticTerms(DataFileOutput& out, int p) {
  const auto& slots = XSMAG[p];
  for (const int m : firstSlots(slots)) {
    const MagneticSlot& term = slots[m];
    const int n = term.XSTYPE;
    out.record(integers, n);
    out.record(integers, term.XSIDX[upTo(n + 1)]);
    for (const int s : Range{m, m + term.XSCOUNT - 1}) out.record(reals, MAGTC[p][s], MAGBETA[p][s]);
  }
  out.record(integers, 0);
}

/// The first set, and the second where the term has one.
Items coefficientsOf(const ExcessSlot& slot, bool secondSet) {
  Items items;
  items.add(slot.XSCOEF[upTo(NTERMB())]);
  if (secondSet) items.add(slot.XSCOEF2[upTo(NTERMB())]);
  return items;
}

void writeSeriesTerm(DataFileOutput& out, int p, int m) {
  const ExcessSlot& term = XSTERMS[p][m];
  out.record(integers, term.XSIDX[upTo(term.order() + 1)]);
  for (const int s : Range{m, m + term.XSCOUNT - 1}) {
    out.record(reals, coefficientsOf(XSTERMS[p][s], layout::seriesGivesSecondSet(term.XSTYPE)));
  }
}

void writeOneRecordTerm(DataFileOutput& out, int p, const ExcessSlot& term) {
  const layout::OneRecordTerm shape = layout::oneRecordTermOf(p, term.XSTYPE);
  Items items;
  items.add(term.XSIDX[upTo(shape.integers)], coefficientsOf(term, shape.secondSet));
  if (shape.extraReal) items.add(term.XSEXTRA);
  out.record(termLayouts[shape.integers], items);
}

void writeQuadrupletTerm(DataFileOutput& out, const ExcessSlot& term) {
  const QuadrupletTerm& subg = term.subg;
  out.record(quadrupletTerm, subg.XSQLET, term.XSIDX[upTo(layout::quadrupletTermIntegers)]);
  Items exponents;
  for (const int i : upTo(maxCoefficients)) exponents.add(term.XSCOEF2[i], subg.XSQCOEF[i]);
  out.record(quadrupletExponents, exponents);
  out.record(termLayouts[2], subg.third, term.XSCOEF[upTo(NTERMB())]);
}

/// The section ends in minus the number of ternary records, where it can announce them.
void writeExcessTerms(DataFileOutput& out, int p) {
  const layout::ExcessSection section = layout::excessSectionOf(p);
  const auto& slots = XSTERMS[p];
  for (const int m : firstSlots(slots)) {
    out.record(integers, slots[m].XSTYPE);
    switch (section) {
      case layout::ExcessSection::series: writeSeriesTerm(out, p, m); break;
      case layout::ExcessSection::quadruplet: writeQuadrupletTerm(out, slots[m]); break;
      default: writeOneRecordTerm(out, p, slots[m]); break;
    }
  }
  out.record(integers, layout::takesTernaryRecords(section) ? -TERNARY[p].size() : 0);
}

// ---- Ternary records

const char* methodLetter(Extrapolation method) {
  switch (method) {
    case Extrapolation::kohler: return "K    ";
    case Extrapolation::muggianu: return "M    ";
    case Extrapolation::toop: break;
  }
  return "T";
}

/// The member that a Toop slot lumps the third one with, as the record names members: a constituent of
/// the phase, or the species that the constituent pairs with the partner.
int toopMember(int p, const TernaryRecord& record, int constituent) {
  const ModelCode code = MODELCD[p];
  if (code.is("QSOL") || code.is("QUAS") || code.startsWith("QKTO")) return constituent - PHRANGE[p].offset();
  const bool partnerOnFirst = record.TERNPART <= NSLCON[p][1];
  return partnerOnFirst ? NSLCON[p][1] + SLSPEC[constituent][2] : SLSPEC[constituent][1];
}

void writeTernaryRecords(DataFileOutput& out, int p) {
  for (const TernaryRecord& record : TERNARY[p]) {
    Items items;
    items.add(record.TERNMEM);
    for (const int slot : upTo(3)) {
      const TernaryRecord::Binary& binary = record.binary[slot];
      std::string method = methodLetter(binary.TERNMETH);
      if (binary.TERNMETH == Extrapolation::toop)
        method += formatted("I4", toopMember(p, record, binary.TERNASYM));
      const auto [first, second] = TernaryRecord::membersOf(slot);
      items.add(method, record.TERNMEM[first], record.TERNMEM[second]);
    }
    items.add(record.TERNPART);
    out.lines(formatRecord(ternaryLine, items, Fit::columns));
  }
}

// ---- The aqueous section of HELZ

/// A count on a line of its own, then the constituents within the phase, the solvent being 1.
template <class Constituents>
void writeList(DataFileOutput& out, int offset, const Constituents& list) {
  out.record(integers, static_cast<int>(list.size()));
  Items relative;
  for (const int s : list) relative.add(s - offset);
  if (!list.empty()) out.record(integers, relative);
}

/// The groups of the listing are written as the reader keeps them: a cation alone, and H+ and OH- with
/// the solvent; their values, which nothing keeps, as 1.
void writeAqueousSection(DataFileOutput& out, int p) {
  const AqueousSpeciation& species = AQSPEC[p];
  const int offset = PHRANGE[p].offset();
  writeList(out, offset, species.HZLIST1);
  std::vector<int> cations;
  std::vector<int> anions;
  for (const int j : species.HZLIST2.positions()) {
    (j <= species.HZN2A ? cations : anions).push_back(species.HZLIST2[j]);
  }
  writeList(out, offset, cations);
  writeList(out, offset, anions);

  out.record(integers, species.HZCPX.size());
  for (const AqueousSpeciation::Complex& complex : species.HZCPX) {
    out.record(integers, complex.constituent - offset, complex.parts.size());
    Items parts;
    for (const auto& part : complex.parts) parts.add(part.basis == 0 ? 0 : part.basis - offset, part.HZCOEF);
    if (!complex.parts.empty()) out.record(basisSpecies, parts);
  }
  out.record(integers, 0);  // the groups that the reader passes over

  Items pairs;
  int pairCount = 0;
  for (const int m : firstSlots(XSTERMS[p])) {
    const ExcessSlot& term = XSTERMS[p][m];
    pairs.add(term.XSIDX[1] - offset, term.XSIDX[2] - offset, term.XSCOEF[2] / gasConstant);
    ++pairCount;
  }
  out.record(integers, pairCount);
  if (pairCount > 0) out.record(pairTerm, pairs);

  out.record(integers, species.HZSGL.size());
  for (const int cation : species.HZSGL) {
    out.record(integers, 1, cation - offset);
    out.record(groupValues, 1.0);
  }
  const int solvent = 1;
  out.record(integers, species.HZFLAG ? 1 : 0);
  if (species.HZFLAG) {
    out.record(integers, 2, species.HZPAIR2[1] - offset, species.HZPAIR2[2] - offset, solvent);
    out.record(groupValues, 1.0, 1.0, 1.0);
  }
  out.record(integers, 0);
}

}  // namespace

void writeModelSections(DataFileOutput& out, int p) {
  const ModelCode code = MODELCD[p];
  if (layout::hasSublatticeSection(code)) writeSublattices(out, p);
  if (!layout::hasExcessTerms(p)) return;
  if (layout::hasMagneticTerms(p)) writeMagneticTerms(out, p);
  if (layout::excessSectionOf(p) == layout::ExcessSection::aqueous) return writeAqueousSection(out, p);
  writeExcessTerms(out, p);
  if (layout::takesTernaryRecords(layout::excessSectionOf(p))) writeTernaryRecords(out, p);
}

}  // namespace phasica
