// The small system of the tests, written into the records as the reader and its post-processing would.
#include "support/small_system.h"

#include <utility>

#include "frame/settings.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica::test {
namespace {

bool isMarker(char mark) { return mark == '+' || mark == '-' || mark == '?'; }

void fillConstituent(int s, int group, const SmallConstituent& constituent) {
  SPNAME[s] = Name{constituent.name};
  SPPHASE[s] = group;
  SPMARK[s] = constituent.mark;
  SPFLAG[s] = !isMarker(constituent.mark);
  SPCHAR[s] = STATCHR(constituent.mark);
  SPNOINPUT[s] = constituent.noInput;
  CHARGE[s] = constituent.charge;
  for (const int c : upTo(maxComponents)) STOICHD[s][c] = STOICH0[s][c] = constituent.formula[c - 1];
}

/// Gives the constituents of a group, and the species generated behind them, the rows after `last`, which
/// moves behind them.
void layOut(int group, const std::vector<SmallConstituent>& constituents, int generated, int& last) {
  PhaseRange& range = PHRANGE[group];
  range.first = last + 1;
  for (const SmallConstituent& constituent : constituents) fillConstituent(++last, group, constituent);
  range.lastInUse = last;
  range.lastUnmarked =
      range.offset() + countOf(constituents, [](const auto& c) { return !isMarker(c.mark); });
  for (int i = 0; i < generated; ++i) fillConstituent(++last, group, {});  // blank names, unmarked
  range.last = last;
}

void fillSublattices(int p, const SmallPhase& phase) {
  const PhaseRange range = PHRANGE[p];
  NSUBL[p] = 1;
  NSLCON[p][1] = NSLPH(p);
  for (const int s : range.inUse()) SLSPEC[s][1] = s - range.offset();
  for (const int k : upTo(static_cast<int>(phase.sublattices.size()))) {
    const auto& species = phase.sublattices[static_cast<std::size_t>(k) - 1];
    NSUBL[p] = k;
    NSLCON[p][k] = static_cast<int>(species.size());
    for (const int i : upTo(NSLCON[p][k])) SLNAME[p][k][i] = Name{species[static_cast<std::size_t>(i) - 1]};
    for (const int s : range.inUse()) {
      SLSPEC[s][k] = phase.constituents[static_cast<std::size_t>(s - range.first)].species[k - 1];
    }
  }
  // The reader completes the one sublattice of the other models with the constituents' names.
  if (!MODELCD[p].hasSublattices()) {
    for (const int s : range.inUse()) SLNAME[p][1][s - range.offset()] = SPNAME[s];
  }
}

/// Phases of one name are told apart by "#" and their number among them.
void nameMixtures(const SmallSystem& system) {
  const auto nameOf = [&](int p) { return system.mixtures[static_cast<std::size_t>(p) - 1].name; };
  for (const int p : upTo(NSOL)) {
    int number = 1;
    for (const int q : upTo(NSOL)) {
      if (q == p || nameOf(q) != nameOf(p)) continue;
      GAPCOPY[p].add(q);
      if (q < p) ++number;
    }
    const char digit = static_cast<char>('0' + number);
    const Text<maxNameLength> copyName{nameOf(p), "#", std::string_view{&digit, 1}};
    PHNAME[p] = Name{GAPCOPY[p].empty() ? nameOf(p) : copyName.view()};
  }
}

}  // namespace

SmallSystem smallSystem() {
  return {
      .components = {"Fe", "O", "e(GAS)"},
      .masses = {55.845, 15.9994, 0},
      .mixtures =
          {{"GAS", "IDMX", {{"O2", {0, 2, 0}}, {"O2-", {0, 2, 1}}, {"Fe", {1, 0, 0}}}, {}},
           {"LIQUID", "RKMP", {{"FeO", {1, 1, 0}}, {"FeO2", {1, 2, 0}}, {"Fe2O3", {2, 3, 0}, '+'}}, {}},
           {"LIQUID", "RKMP", {{"FeO", {1, 1, 0}}, {"FeO2", {1, 2, 0}}, {"Fe2O3", {2, 3, 0}, '+'}}, {}},
           {"SPINEL",
            "SUBLM",
            {{"Fe+2:O-2", {1, 1, 0}, '#', {1, 1}},
             {"Fe+3:O-2", {1, 1, 0}, ' ', {2, 1}},
             {"Fe+2:Va", {1, 0, 0}, '#', {1, 2}},
             {"Fe+3:Va", {1, 0, 0}, '#', {2, 2}, true}},
            {{"Fe+2", "Fe+3"}, {"O-2", "Va"}}},
           {"SLAG",
            "GAYE",
            {{"Fe+2", {1, 0, -2}, '!', {}, false, 2}, {"O-2", {0, 1, 2}, '#', {}, false, -2}},
            {{"Fe"}, {"O", "Va"}}}},
      .compounds = {{"Fe(s)", {1, 0, 0}}, {"FeO(s)", {1, 1, 0}, '#'}, {"Fe3O4(s)", {3, 4, 0}, '-'}},
  };
}

SmallSystem smallSystemWithoutGas() {
  SmallSystem system = smallSystem();
  system.mixtures.front().constituents.clear();
  return system;
}

void load(const SmallSystem& system) {
  clearSystem();
  clearSolutionData();
  clearConstituentData();

  NEL = maxComponents;
  NSOL = static_cast<int>(system.mixtures.size());
  int last = 0;
  for (const int p : upTo(NSOL)) {
    const SmallPhase& phase = system.mixtures[static_cast<std::size_t>(p) - 1];
    layOut(p, phase.constituents, phase.generated, last);
    setModel(p, ModelCode{phase.model});
    fillSublattices(p, phase);
  }
  const int compoundGroup = NSOL + 1;
  layOut(compoundGroup, system.compounds, 0, last);
  setModel(compoundGroup, ModelCode{"IDMX"});
  NSPEC = last;

  const int compoundCount = static_cast<int>(system.compounds.size());
  SYSDIM = {.firstPhase = PHRANGE[gasPhase].inUse().empty() ? gasPhase + 1 : gasPhase,
            .lastPhase = NSOL + compoundCount,
            .lastGroup = compoundCount > 0 ? compoundGroup : NSOL,
            .firstCompound = PHRANGE[compoundGroup].first};
  nameMixtures(system);
  for (const int s : compounds()) PHNAME[phaseOfCompound(s)] = SPNAME[s];

  for (const int c : components()) {
    const int n = nameOfComponent(c);
    SPNAME[n] = Name{system.components[static_cast<std::size_t>(c) - 1]};
    SPPHASE[n] = compoundGroup;
    STOICHD[n][c] = STOICH0[n][c] = 1;
    ATMASS[n] = system.masses[static_cast<std::size_t>(c) - 1];
  }
  for (const int s : constituents()) {
    ATMASS[s] = sumOf(components(), [&](int c) { return STOICHD[s][c] * ATMASS[nameOfComponent(c)]; });
  }
  // Every constituent has G = 0 up to 6000 K, so that a calculation can evaluate what it has not set.
  for (const int s : constituents()) {
    if (SPECDAT[s].intervals.first >= 1) continue;
    INTERVALS.add(Interval{.TINTERV = 6000, .GCOEF = {}, .GTERMS = {}});
    SPECDAT[s].intervals = {INTERVALS.size(), INTERVALS.size()};
  }

  static_cast<void>(UNITSET());  // the masses are positive
  APISTATE.APISTAT = LibraryState::loaded;
  PREVCALC = false;
}

SmallSystem oneMixture(SmallPhase phase, std::vector<SmallConstituent> compounds) {
  return {.components = {"A", "B", "C"},
          .masses = {10, 20, 30},
          .mixtures = {{"GAS", "IDMX", {}, {}}, std::move(phase)},
          .compounds = std::move(compounds)};
}

}  // namespace phasica::test
