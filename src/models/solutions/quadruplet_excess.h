// The excess Gibbs energy of the quadruplet model (SUBG) from the terms of its phase.
#pragma once

namespace phasica {

/// Adds the excess G/RT of the SUBG phase's terms to XSGINT and its slopes by the quadruplets' mole
/// fractions to XSDX; PAIRFR holds the pairs' fractions and GEXWORK the mole fractions.
void SUBGEX(int phase);

}  // namespace phasica
