// The sublattice section of a sublattice phase: how many sublattices, their site numbers and species,
// the per-species data of its model, and the species that each constituent has on each sublattice.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "data/section_layout.h"
#include "data/section_reading.h"
#include "data/sections.h"
#include "records/constituent_data.h"

namespace phasica {
namespace {

using sections::readRecord;
using sections::Record;
using sections::within;

constexpr int nameWidth = 25;        ///< columns of a species name in the file
constexpr int namesPerLine = 3;      ///< in the ASCII form
constexpr int lineWidth = 78;        ///< columns of a line that count
constexpr int snapDenominator = 30;  ///< site numbers near a multiple of 1/30 are taken as that multiple
constexpr double snapTolerance = 0.001;

/// A name of the file, from its first non-blank character, at most 24 characters.
Name nameOf(std::string_view field) { return Name{trimLeft(field)}; }

/// The names of the species of sublattice k: three of 25 columns a line, or one record of them.
bool readSpeciesNames(DataFile& file, int phase, int k) {
  const int count = NSLCON[phase][k];
  if (file.DFASCII) {
    std::array<char, lineWidth> line{};
    for (const int j : upTo(count)) {
      const int field = (j - 1) % namesPerLine;
      if (field == 0 && !file.records.line(line)) return false;
      const int column = field * nameWidth;
      SLNAME[phase][k][j] = nameOf({line.data() + column, nameWidth});
    }
    return true;
  }
  std::array<std::array<char, nameWidth>, maxSpeciesPerSublattice> fields{};
  Record record{file};
  for (const int j : upTo(count)) record >> std::span<char>{fields[j - 1]};
  if (!record.end()) return false;
  for (const int j : upTo(count)) SLNAME[phase][k][j] = nameOf({fields[j - 1].data(), nameWidth});
  return true;
}

/// SUBO: for each species the species of the disordered partner that it stands for, then the component
/// whose potential it takes; 0 or less for none. The partner cannot have more species than this phase.
bool readPartnerSpecies(DataFile& file, int phase, int k) {
  const int count = NSLCON[phase][k];
  if (!readRecord(file, SLGROUP[phase][k][upTo(count)], SUBOCOMP[phase][k][upTo(count)])) return false;
  return allOf(speciesOn(phase, k), [&](int j) {
    return SLGROUP[phase][k][j] <= sections::speciesCount(phase) && SUBOCOMP[phase][k][j] <= NEL;
  });
}

/// The per-species data of the model.
bool readSpeciesData(DataFile& file, int phase) {
  const auto count = [phase](int k) { return upTo(NSLCON[phase][k]); };
  switch (layout::speciesDataOf(phase)) {
    case layout::SpeciesData::partnerSpecies:
      return allOf(sublattices(phase), [&](int k) { return readPartnerSpecies(file, phase, k); });
    case layout::SpeciesData::groups:
      return allOf(sublattices(phase), [&](int k) { return readRecord(file, SLGROUP[phase][k][count(k)]); });
    case layout::SpeciesData::ionic: {
      int vacancy = 0;
      if (!readRecord(file, vacancy) || vacancy > NSLCON[phase][2]) return false;
      VACIDX[phase] = std::max(vacancy, 0);
      return readRecord(file, VALENCE[phase][1][count(1)]) && readRecord(file, VALENCE[phase][2][count(2)]);
    }
    case layout::SpeciesData::valencesAndGroups:
      return readRecord(file, VALENCE[phase][1][count(1)]) && readRecord(file, SLGROUP[phase][1][count(1)]) &&
             readRecord(file, VALENCE[phase][2][count(2)]) && readRecord(file, SLGROUP[phase][2][count(2)]);
    case layout::SpeciesData::none: break;
  }
  return true;
}

/// The species of every unmarked constituent on each sublattice, a record per sublattice.
bool readConstituentSpecies(DataFile& file, int phase) {
  const Range unmarked = PHRANGE[phase].unmarked();
  for (const int k : sublattices(phase)) {
    PerConstituent<int> species{};
    if (!readRecord(file, species[upTo(unmarked.size())])) return false;
    for (const int s : unmarked) {
      const int j = species[s - unmarked.first + 1];
      if (!within(j, NSLCON[phase][k])) return false;
      SLSPEC[s][k] = j;
    }
  }
  return true;
}

/// SUBS: the constituents are every combination of one species per sublattice, the first sublattice
/// varying slowest, so that their species follow from their position. It takes as many constituents
/// as the product of the species counts.
bool generateConstituentSpecies(int phase) {
  const PhaseRange& range = PHRANGE[phase];
  int combinations = 1;
  for (const int k : sublattices(phase)) combinations *= NSLCON[phase][k];
  if (combinations != NCONST(phase)) return false;
  int block = combinations;
  for (const int k : sublattices(phase)) {
    block /= NSLCON[phase][k];
    for (const int s : range.all()) SLSPEC[s][k] = (s - range.first) / block % NSLCON[phase][k] + 1;
  }
  return true;
}

/// A site number that lies within 0.001 of a multiple of 1/30 is taken as that multiple.
double snapped(double sites) {
  if (sites == std::trunc(sites)) return sites;
  const double multiple = std::trunc(snapDenominator * sites + 0.01 * (sites > 0 ? 1 : -1)) / snapDenominator;
  return std::abs(multiple - sites) < snapTolerance ? multiple : sites;
}

/// Derives what the model needs from the species data: the weights of the equivalent-fraction models,
/// and the site numbers scaled to the sum 1 where the model counts per mole of sites.
bool deriveWeightsAndSites(int phase) {
  const ModelCode code = MODELCD[phase];
  if (code.is("SUBI") || code.is("SUBP")) return true;
  const Range unmarked = PHRANGE[phase].unmarked();
  const auto valence = [phase](int k, int s) { return VALENCE[phase][k][SLSPEC[s][k]]; };
  if (SLKIND[phase] == SublatticeKind::none) {
    if (code.startsWith("SUBM")) {
      // The charge equivalents of a formula unit; the model divides by them.
      for (const int s : unmarked) {
        SPWEIGHT[s] = SLCOEF[s][1] * valence(1, s);
        if (SPWEIGHT[s] == 0 || !std::isfinite(SPWEIGHT[s])) return false;
      }
    } else if (code.startsWith("QUSL")) {
      for (const int s : unmarked) {
        const double cation = valence(1, s);
        const double anion = valence(2, s);
        if (cation == 0 || anion == 0) return false;
        SPWEIGHT[s] = cation * SLCOEF[s][1];
        SLCOEF[s][1] = 1 / cation;
        SLCOEF[s][2] = 1 / anion;
      }
      return allOf(unmarked, [](int s) {
        return std::isfinite(SPWEIGHT[s]) && std::isfinite(SLCOEF[s][1]) && std::isfinite(SLCOEF[s][2]);
      });
    }
    return true;
  }
  if (code.magnetic()) {
    SITEFAC[phase] = 1;
    return true;
  }
  double sum = 0;
  for (const int k : sublattices(phase)) {
    SITENUM[phase][k] = snapped(SITENUM[phase][k]);
    sum += SITENUM[phase][k];
  }
  if (!std::isfinite(sum) || sum == 0) return false;
  SITEFAC[phase] = 1 / sum;
  for (const int k : sublattices(phase)) SITENUM[phase][k] *= SITEFAC[phase];
  return std::isfinite(SITEFAC[phase]);
}

}  // namespace

bool RDSUBL(DataFile& file, int phase) {
  const ModelCode code = MODELCD[phase];
  const bool subs = code.is("SUBS");
  const bool sites = layout::givesSiteNumbers(phase);

  int count = 2;
  if (sites && !readRecord(file, count)) return false;
  USEDDIMS.sublattices = std::max(USEDDIMS.sublattices, count);
  // The count read is the value that must lie within the capacity.
  if (!within(count, maxSublattices)) return false;  // NOLINT(readability-suspicious-call-argument)
  NSUBL[phase] = count;
  if (sites && !readRecord(file, SITENUM[phase][sublattices(phase)])) return false;

  if (!readRecord(file, NSLCON[phase][sublattices(phase)])) return false;
  for (const int k : sublattices(phase)) {
    USEDDIMS.speciesPerSublattice = std::max(USEDDIMS.speciesPerSublattice, NSLCON[phase][k]);
    // No sublattice can hold more species than the phase has constituents.
    if (!within(NSLCON[phase][k], std::min(maxSpeciesPerSublattice, NCONST(phase)))) return false;
  }

  if (layout::givesSpeciesNames(code) &&
      !allOf(sublattices(phase), [&](int k) { return readSpeciesNames(file, phase, k); })) {
    return false;
  }
  if (!readSpeciesData(file, phase)) return false;
  if (layout::givesConstituentSpecies(code)) {
    // The file may give the valences of the anions with their sign; these models take their magnitude.
    if (layout::takesMagnitudeOfAnionValences(phase)) {
      for (const int j : speciesOn(phase, 2)) VALENCE[phase][2][j] = std::abs(VALENCE[phase][2][j]);
    }
    if (!readConstituentSpecies(file, phase)) return false;
  }
  if (!deriveWeightsAndSites(phase)) return false;
  return !subs || generateConstituentSpecies(phase);
}

int PAIRIDX(int phase, int a, int b) {
  const auto isAorB = [a, b](int species) { return species == a || species == b; };
  return firstOf(PHRANGE[phase].unmarked(),
                 [&](int s) { return isAorB(SLSPEC[s][1]) && isAorB(NSLCON[phase][1] + SLSPEC[s][2]); });
}

}  // namespace phasica
