// The cell model of slags: GAYE.
#pragma once

namespace phasica {

/// Sets MURT of the unmarked constituents to ln of their activities, ideal mixing included. Where the
/// cells cannot be found, and for a mere trace, that is ln x.
void GAYECELL(int phase);

}  // namespace phasica
