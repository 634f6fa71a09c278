// The loaded chemical system: its dimensions, phases, names, statuses and stoichiometry.
//
// Phase 1 is the gas slot, which stays empty when the file has no gas. Phases up to NSOL are mixtures.
// Every stoichiometric constituent (a "compound") is a phase of its own behind them; in the tables
// by phase group all compounds together are group NSOL + 1.
// Constituents are numbered in the order of the file. A name index runs over the constituents and then
// over the system components.
#pragma once

#include <array>
#include <cmath>
#include <string_view>

#include "base/array.h"
#include "base/channels.h"
#include "base/text.h"
#include "records/constants.h"
#include "records/model_code.h"

namespace phasica {

// ---- Dimensions

inline constexpr int gasPhase = 1;

inline int NEL;    ///< number of system components
inline int NSPEC;  ///< number of constituents
inline int NSOL;   ///< last mixture phase; the gas slot counts even when it is empty

struct SystemDimensions {
  int firstPhase;     ///< 1 with a gas phase, 2 without
  int lastPhase;      ///< NSOL + the number of compounds
  int lastGroup;      ///< NSOL + 1, or NSOL when there is no compound
  int firstCompound;  ///< first stoichiometric constituent; NSPEC + 1 when there is none
};
inline SystemDimensions SYSDIM;

/// Sizes of a system, in the order in which TQSIZE and TQUSED report them.
struct SystemSizes {
  int constituents;
  int components;
  int mixtures;
  int excessTerms;    ///< most in one phase
  int magneticTerms;  ///< most in one phase
  int sublattices;
  int speciesPerSublattice;
  int cells;
  int intervalsPerConstituent;
  int intervals;
  int extendedVolumes;  ///< constituents of volume class 3

  /// The sizes in their order.
  constexpr std::array<int, 11> inOrder() const {
    return {constituents,
            components,
            mixtures,
            excessTerms,
            magneticTerms,
            sublattices,
            speciesPerSublattice,
            cells,
            intervalsPerConstituent,
            intervals,
            extendedVolumes};
  }
};
inline SystemSizes USEDDIMS;  ///< of the system that was read last
inline constexpr SystemSizes capacities{
    maxConstituents, maxComponents,           maxMixtures, maxExcessSlots - 1,         maxMagneticSlots - 1,
    maxSublattices,  maxSpeciesPerSublattice, maxCells,    maxIntervalsPerConstituent, maxIntervals,
    maxConstituents};

inline Range components() { return upTo(NEL); }
inline Range constituents() { return upTo(NSPEC); }
inline Range allNames() { return upTo(NSPEC + NEL); }
inline Range mixtureConstituents() { return upTo(SYSDIM.firstCompound - 1); }
inline Range compounds() { return {SYSDIM.firstCompound, NSPEC}; }
inline Range phases() { return {SYSDIM.firstPhase, SYSDIM.lastPhase}; }
inline Range mixturePhases() { return {SYSDIM.firstPhase, NSOL}; }
inline Range phaseGroups() { return {SYSDIM.firstPhase, SYSDIM.lastGroup}; }

inline bool hasGas() { return SYSDIM.firstPhase == gasPhase; }
inline bool isMixture(int phase) { return phase <= NSOL; }
inline bool isCompound(int constituent) { return compounds().contains(constituent); }
inline int nameOfComponent(int component) { return NSPEC + component; }
inline int compoundOfPhase(int phase) { return SYSDIM.firstCompound + (phase - NSOL - 1); }
inline int phaseOfCompound(int constituent) { return NSOL + 1 + (constituent - SYSDIM.firstCompound); }
/// The caller does not count an empty gas slot: its phase index is the internal one less this offset.
inline int callerPhaseOffset() { return SYSDIM.firstPhase - 1; }

// ---- Phases

/// Where the constituents of one phase lie in the tables of the whole system.
struct PhaseRange {
  int first;         ///< first constituent
  int last;          ///< last one, generated species included
  int lastInUse;     ///< last one that has a record of its own
  int lastUnmarked;  ///< last one before those marked +, - or ?; `last` in a SUBS phase

  int offset() const { return first - 1; }
  Range all() const { return {first, last}; }
  Range inUse() const { return {first, lastInUse}; }
  Range unmarked() const { return {first, lastUnmarked}; }
  Range marked() const { return {lastUnmarked + 1, lastInUse}; }
  Range generated() const { return {lastInUse + 1, last}; }
};
inline PerGroup<PhaseRange> PHRANGE;

inline int NCONST(int group) { return PHRANGE[group].all().size(); }   ///< constituents of a group
inline int NSLPH(int group) { return PHRANGE[group].inUse().size(); }  ///< those in use

inline PerName<int> SPPHASE;  ///< phase group of a name; NSOL + 1 for compounds and components

/// The phase, not the group, of a constituent.
inline int phaseOf(int constituent) {
  return isCompound(constituent) ? phaseOfCompound(constituent) : SPPHASE[constituent];
}

inline PerGroup<ModelCode> MODELCD;      ///< model code; IDMX for the group of compounds
inline PerGroup<ExcessModel> PHEXCESS;   ///< the code's excess model
inline PerGroup<SublatticeKind> SLKIND;  ///< the code's way of counting sites

inline void setModel(int group, ModelCode code) {
  MODELCD[group] = code;
  PHEXCESS[group] = excessModelOf(code);
  SLKIND[group] = sublatticeKindOf(code);
}

/// The other mixtures of the same name, ascending: the copies that a miscibility gap can fill.
inline PerPhase<List<int, 2>> GAPCOPY;
inline int NGAPCPY(int phase) { return GAPCOPY[phase].size(); }
/// The first other copy, or the phase itself when it has none.
inline int GAPCOPY1(int phase) { return GAPCOPY[phase].empty() ? phase : GAPCOPY[phase][1]; }
/// The last other copy, or the phase itself when it has none.
inline int GAPCOPY2(int phase) { return GAPCOPY[phase].empty() ? phase : GAPCOPY[phase].back(); }

/// The constituent that has the same position in another mixture.
inline int counterpart(int constituent, int phase) {
  return constituent - PHRANGE[SPPHASE[constituent]].first + PHRANGE[phase].first;
}

inline PerPhase<int> SUBOPART;  ///< links an ordered SUBO phase and its disordered partner both ways; 0: none

// ---- Names

/// A name of up to N characters. Listings and messages show it behind one blank.
template <int N>
class StoredName {
 public:
  StoredName() = default;
  explicit StoredName(std::string_view name) : name_{trimRight(name.substr(0, N))} {}

  std::string_view name() const { return name_; }
  /// A blank and the name; two blanks for an empty name.
  Text<N + 1> spaced() const { return Text<N + 1>{" ", name_}.padTo(2); }
  bool operator==(const StoredName&) const = default;

 private:
  Text<N> name_;
};
using Name = StoredName<maxNameLength>;
using LongName = StoredName<2 * maxNameLength + 2>;

inline Text<78> DATTITLE;      ///< title line of the data-file
inline PerName<Name> SPNAME;   ///< constituents, then components; empty for a generated constituent
inline PerPhase<Name> PHNAME;  ///< a gap copy ends in # and its number

/// "name/phase/" for a constituent of a mixture, else the plain name.
inline LongName SPNAME51(int name) {
  if (!isMixture(SPPHASE[name])) return LongName{SPNAME[name].name()};
  return LongName{Text<2 * maxNameLength + 2>{SPNAME[name].name(), "/", PHNAME[SPPHASE[name]].name(), "/"}};
}

inline PerName<bool> SPNOINPUT;  ///< the constituent may not receive incoming amounts

// ---- Statuses

/// What the caller, or the data-file, has asked for a constituent.
enum class EntryStatus : char { entered, dormant, eliminated };

inline PerName<EntryStatus> SPCHAR;
/// The status as the data-file writes it: blank, ! or #; for a marked constituent +, - or ?.
inline PerName<char> SPMARK;
inline PerName<bool> SPFLAG;  ///< the constituent is not marked: it mixes by the model of its phase

constexpr EntryStatus STATCHR(char mark) {
  if (mark == ' ' || mark == '+') return EntryStatus::entered;
  return mark == '!' || mark == '-' ? EntryStatus::dormant : EntryStatus::eliminated;
}

inline bool isEntered(int name) { return SPCHAR[name] == EntryStatus::entered; }

// ---- Stoichiometry

/// Moles of each component in a mole of a substance.
using Formula = PerComponent<double>;

inline PerName<Formula> STOICHD;  ///< in the present system components, per formula unit of the data-file
inline PerName<Formula> STOICH0;  ///< the same for the unit that the phase's model counts in
inline PerName<double> RATOMS;    ///< 1 / the number of atoms in that unit; 0 for a vacancy
inline PerName<double> ATMASS;    ///< molar mass, g/mol

/// The group may hold a constituent without atoms: every mixture may, the compounds when one of them is
/// such a constituent.
inline bool ZATFLAG(int group) {
  return isMixture(group) || anyOf(compounds(), [](int s) { return RATOMS[s] == 0; });
}

// ---- Special components and constituents; 0 where the system has none

inline int GASELEC;             ///< component: the electron of the gas phase
inline int HCOMP;               ///< component: hydrogen
inline PerMixture<int> AQELEC;  ///< component: the aqueous electron, for the phase that holds it
inline int AQELSTO;             ///< constituent: the last compound that contains the aqueous electron
inline PerMixture<int> HPLUS;   ///< constituent: the hydrogen ion of an aqueous phase
inline int H2GAS;               ///< constituent: hydrogen gas

/// The constant of the gas electron's term in the gas models, h / sqrt(2.915002432e-29), h in J s.
inline const double PLASMAC = 6.6260693e-34 / std::sqrt(2.915002432e-29);

inline bool SUBIFLAG;  ///< some phase has the code SUBI
inline bool SUBOFLAG;  ///< some phase has a code that begins with SUBO
inline bool EOSFLAG;   ///< some constituent follows Brosh's equation of state

// ---- The reader

/// Channel of the ASCII data-file that was last read successfully, from which TQWASC copies what follows
/// the system; 0 before the first. A read that fails leaves it alone.
inline int DFUNIT;
/// The opening of the file on that channel that the read went through: the writer appends what is left
/// of it only while the channel still holds that opening.
inline Opening DFOPENING;

/// Forgets everything in this header but USEDDIMS, DFUNIT and DFOPENING.
inline void clearSystem() {
  clear(NEL, NSPEC, NSOL, SYSDIM, PHRANGE, SPPHASE, MODELCD, PHEXCESS, SLKIND, GAPCOPY, SUBOPART);
  clear(DATTITLE, SPNAME, PHNAME, SPNOINPUT, SPCHAR, SPFLAG, STOICHD, STOICH0, RATOMS, ATMASS);
  clear(GASELEC, HCOMP, AQELEC, AQELSTO, HPLUS, H2GAS, SUBIFLAG, SUBOFLAG, EOSFLAG);
  SPMARK.fill(' ');
  SYSDIM.firstPhase = gasPhase + 1;
  SYSDIM.firstCompound = 1;
}

}  // namespace phasica
