// One excess term on (possibly weighted) mole fractions, with the extrapolation of a binary term into
// a multicomponent phase: a third constituent is left out of the binary's variable (Kohler), added
// symmetrically (Muggianu) or lumped with one member (Toop), as a ternary record or the groups say.
#pragma once

namespace phasica {

/// Where a ternary record of the phase names the binary of a triple.
struct TernaryMatch {
  int record;    ///< the record; the number of records when none matched
  int position;  ///< 0: no record holds the triple; 1 to 3: the binary's position; 4: no binary matches
};

/// The record of the phase whose constituents are {i, j, k}, and the position of the binary {i, j}.
TernaryMatch TERNLOOK(int phase, int i, int j, int k);

/// Who evaluates a term, and so its form.
enum class TermUse {
  weighted = 1,           ///< QKTO, on weighted and normalised fractions
  equivalentBinary = 2,   ///< the terms of SUBM and SUBK on one sublattice
  equivalentProduct = 3,  ///< QUSL (a term of four members is a product of powers)
  pairs = 4,              ///< the quasichemical pair models
};

/// Term m of the phase, members in TRMMEM, fractions in GEXWORK, groups in XSGRP, binary members'
/// fractions in XSEFF; scans the constituents up to `last` as third constituents. Adds to XSGINT and
/// XSDX (the product term and the pair use set them).
void XSTERM(int phase, int m, int last, int members, TermUse use);

}  // namespace phasica
