// The readers of the model sections that follow the constituents of a mixture. Each reads from the
// data-file that the load goes through and returns false when a record fails to read, breaks a capacity
// or an index range, or gives a real that is not finite; the load then ends with error 103. The term
// readers leave in `m` the slot of the record that ended the term list.
//
// They rely on what the phase header and the constituent records have set: PHRANGE, MODELCD and SLKIND,
// SPFLAG, the per-constituent model values (SLCOEF, SLIDX, QCOORD, SPWEIGHT), the one-sublattice
// defaults, and for SUBG the quadruplet records QUADRECS.
#pragma once

#include "data/data_file.h"

namespace phasica {

/// The sublattices of a sublattice phase: their species, site numbers and the species of each constituent.
[[nodiscard]] bool RDSUBL(DataFile& file, int phase);
/// The magnetic excess terms; `m` starts at 1.
[[nodiscard]] bool RDMAGX(DataFile& file, int phase, int& m);
/// The excess terms of a sublattice phase.
[[nodiscard]] bool RDSLXS(DataFile& file, int phase, int& m);
/// The excess terms of the polynomial models.
[[nodiscard]] bool RDXSPOLY(DataFile& file, int phase, int& m);
/// The excess sections of the cell model, the quadruplet model and the pair models.
[[nodiscard]] bool RDGAYE(DataFile& file, int phase, int& m);
[[nodiscard]] bool RDSUBG(DataFile& file, int phase, int& m);
[[nodiscard]] bool RDQUAS(DataFile& file, int phase, int& m);
/// The ternary-extrapolation records of a phase, as many as minus the code that ended its term list.
[[nodiscard]] bool RDTERN(DataFile& file, int phase);
/// The species section of a HELZ aqueous phase.
[[nodiscard]] bool RDAQSPEC(DataFile& file, int phase, int& m);

/// Whether the reader reads every section that the model of the phase's code is evaluated from. It cannot
/// for an unknown code that begins with SUB, for SUBI, SUBS, SUBP and SUBK with a flag character, nor for
/// a code of the SUB, Q, GAYE or BDEF models on the gas phase, which has no sections.
[[nodiscard]] bool modelCodeIsReadable(int phase);

/// The unmarked constituent of the phase whose two species, numbered over sublattice 1 and then 2, are a
/// and b in either order; 0 when there is none.
[[nodiscard]] int PAIRIDX(int phase, int a, int b);

}  // namespace phasica
