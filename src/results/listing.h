// The printed listings: the equilibrium of the last calculation as a person reads it, with its appendix
// of site fractions, magnetic and aqueous properties and notes, and the settings that the next
// calculation will use. A listing reads the results and changes none of them: whatever it sorts,
// scales or marks, it does so in copies of its own.
#pragma once

#include <string>

#include "records/constants.h"
#include "records/upcalls.h"

namespace phasica {

/// What the equilibrium listing prepares from the results before it prints them, one record per
/// listing. Amounts and fractions are in the caller's units, as the tables show them.
struct ListingState {
  PerName<char> mark;                 ///< ' ', 'T' extrapolated in T, 'C' composition outside, 'B' both
  PerName<std::string> activityFlag;  ///< "  ", " >" at the upper clamp, " <" at or below 1e-75
  PerName<double> amount;             ///< as listed: the caller's unit, gas constituents in mol
  PerName<double> fraction;           ///< the fraction column of its phase
  PerName<double> activity;           ///< as printed: of a gas constituent its fugacity, caller's unit
  PerMixture<double> phaseAmount;     ///< the caller's unit, the gas phase in mol
  PerName<int> constituentOrder;      ///< the order in which the constituents of a phase are listed
  PerMixture<int> phaseOrder;         ///< the order in which the mixtures are listed
};

// RESLIST, the listing of the last calculation, which the calculation calls, is declared in
// records/upcalls.h.

/// The temperature, pressure and volume lines of the listings; a target variable is starred. The volume
/// is the volume condition where one is set, else that of the last equilibrium.
void LISTT(int channel);
void LISTP(int channel);
void LISTV(int channel);

/// Inserts x with two decimals into the line at column `column` (from 1), moving what stands there to
/// the right; what passes column 78 is lost.
void FMTFIX2(std::string& line, int column, double x);

/// The appendix of the equilibrium listing, after its phase tables, from the state that it prepared.
void RESAPPX(int channel, const ListingState& state);

/// The aqueous tables of a HELZ phase whose solvent is there: cation totals, activity products with
/// respect to H+ and equilibrium constants of the formation reactions, as its data ask for them.
void AQREPORT(int phase, int channel);

/// The notes on the phases that the calculation removed: an aqueous phase out of its range, solutes
/// without their solvent. The appendix prints them after its tables.
void printPhaseNotes(int channel);

}  // namespace phasica
