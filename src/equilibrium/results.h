// What a converged equilibrium leaves for the caller: totals, activities, compositions, Eh and pH,
// densities and the other phase properties; and the exchange of two gap copies.
#pragma once

#include "base/array.h"
#include "records/constants.h"
#include "records/properties.h"

namespace phasica {

/// Fills the results of the equilibrium that the minimiser has left: the order of gap copies, EXTPROP,
/// the compositions of the mixtures in the system components, Eh and pH, ACTIV, the volume and
/// PHPROPS. Whether what it left is finite, resultsAreFinite() tells. Where the properties wait for their
/// first reader (PENDINGWORK), the compositions and ACTIV wait with them.
void EQRESULT();
/// Works out the compositions of the mixtures in the system components and the activities of the last
/// equilibrium where EQRESULT left them to their first reader, with its properties (PENDINGWORK); the
/// routines that read them without doing that work first call this.
void EQREADINGS();
/// Whether every value that EQRESULT leaves for the caller is finite: the amounts, fractions and
/// activities, EXTPROP, the volume, the compositions and the phase properties (1e75 counts as finite:
/// it marks a value that is not available). A calculation whose results are not is no success. What
/// waits for its first reader is left to the work that gives it, which drops properties that are not
/// finite (PROPLOST).
[[nodiscard]] bool resultsAreFinite();
/// The composition of a mixture in the system components.
void PHCOMPC(int phase);
/// Exchanges all data of two copies of a mixture.
void PHSWAP(int phase, int other);
/// Whether the phase may hold vacancies and one of its vacancy constituents has a fraction above 0.99.
[[nodiscard]] bool VACPHASE(int phase);

// ---- Extensive and molar properties

/// Properties of all constituents and mixtures; sums RT amount property over the phases first..last into
/// EXTPROP.equilibrium, and the volume into CECTRL.resultVolume. GRT with its scale (PHWORK), MURT and
/// PIVEC are as before.
void EQEXTPR(int first, int last);
/// The properties of the incoming streams at their own T and P, into EXTPROP.streams; T, P, RT and GRT
/// with its scale stay, and T and P become the reference state.
void STRMPROP();
/// Which amount of a condition a stream brings in: the one stored, or the one the last equilibrium
/// took in.
enum class StreamAmount { stored, converted };
/// Cp, H, S, G and V (J/K, J, J/K, J, dm3) of what one stream brings in at its own T and P: each
/// compound on its own, the constituents of each mixture together as that mixture. Changes no
/// fraction, T, P or reference state, but leaves the constituents' properties of that T and P.
Properties streamProperties(int stream, StreamAmount which);
/// Normalises the amounts (mol of the data-file's formula units) held in XFRAC of a phase, whose sum is
/// `amount`, and evaluates the phase at that composition into PROPVEC and PHMOLAR. Returns the amount
/// in the model's formula units.
[[nodiscard]] double FRACNORM(int phase, double amount);
/// PHMOLAR of a mixture from PROPVEC; with the magnetic part when asked and the phase is magnetic.
void PHINTPR(int phase, bool withMagnetic);
/// The molar volume of a mixture from partial volumes at XSAVE weighted by XFRAC.
void PHMOLPR(int phase);

/// SUBS: the values y per system component for which sum_c y_c a_ic, a the stoichiometry of the
/// end-member in the model's unit (STOICH0), gives `values` of the end-members at the positions of the
/// phase's species; a component that they leave undetermined gets 0.
PerComponent<double> elementValues(int phase, const PerName<double>& values);

// ---- Model auxiliaries

enum class AuxiliaryUse { beforeProperties = 0, results = 1 };
void MODELAUX(int phase, AuxiliaryUse use);
/// G/RT of a constituent on its own in the unit in which MODELAUX has left its ln a for the results, so
/// that the sum of the two is its potential over RT per formula unit of its stoichiometry: G/RT per
/// mole of sites (SITEFAC formula units) becomes per formula unit, and so does that of a pair of SUBG,
/// QUSL or QUAS, which the model holds per SPWEIGHT. An ionic liquid's end-members are back in the
/// data-file's units already.
[[nodiscard]] double reportedReference(int J);
/// Whether MODELAUX changes anything of the phase: its model counts in units other than the results'.
[[nodiscard]] bool convertsUnits(int phase);

}  // namespace phasica
