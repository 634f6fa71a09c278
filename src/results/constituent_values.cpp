// The fraction of one constituent on its sublattice, and the molar properties of one constituent on its
// own, read by the caller after (or between) calculations.
#include <cmath>
#include <cstdint>

#include "base/restore.h"
#include "frame/call.h"
#include "frame/keywords.h"
#include "frame/lookup.h"
#include "models/property_driver.h"
#include "models/temperature_terms.h"
#include "phasica.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// A sublattice model keeps site fractions; any other mixture has one sublattice, its constituents.
double fractionOnSublattice(int phase, int sublattice, int species) {
  if (MODELCD[phase].hasSublattices()) return SITEFR[phase][sublattice][species];
  return XFRAC[PHRANGE[phase].offset() + species];
}

/// The upper limit, K, of the interval of the constituent's data that holds T; the last beyond them all.
double intervalLimit(int constituent) { return intervalAt(constituent, CECTRL.T).TINTERV; }

/// A property over RT of the constituent alone at the T and P of CECTRL. The evaluation works on
/// records that the last calculation's results are read from; they are put back, so that asking
/// changes no result.
Status propertyAlone(int constituent, Property property, double& value) {
  const Restore saved{PROPVEC, TPREF, GRT, MURT, MAGPROP, TPTERMS, CECTRL.RT};
  TPREF = {.T = CECTRL.T, .P = CECTRL.P};
  if (!PROPDRV(PropertyMode::all, constituent, constituent, PhaseEvaluation::standardStates)) {
    // No value at this temperature and pressure (an aqueous solvent where water has no density, a fluid
    // without a volume), as at 0 K.
    return RAISEERR(PHASICA_BAD_TEMPERATURE);
  }
  // A value that overflows, at a temperature far beyond the data or with data changed so, is none.
  if (!std::isfinite(PROPVEC[constituent][property])) return RAISEERR(PHASICA_BAD_TEMPERATURE);
  value = PROPVEC[constituent][property];
  return Status::ok;
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQGTLC(const int32_t* phase, const int32_t* sublattice,
                                       const int32_t* constituent, double* value, int32_t* ierr) {
  *ierr = apiCall("TQGTLC", Needs::data, [&] {
    return ifFound(CHKSUBLAT(*phase, *sublattice, *constituent),
                   [&](int p) { *value = fractionOnSublattice(p, *sublattice, *constituent); });
  });
}

PHASICA_API void PHASICA_CALL QXTQGDPC(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, double* value, int32_t* ierr) {
  *ierr = apiCall("TQGDPC", Needs::data, [&] {
    const auto datum = PARSEOPT(keywords::pureDatum, textIn(option, optionLength));
    if (!datum) return Status::failed;
    const auto at = CHKPHCON(*phase, *constituent);
    if (!at) return Status::failed;
    if (*datum == PureDatum::T) {
      *value = intervalLimit(at->constituent);
      return Status::ok;
    }
    return propertyAlone(at->constituent, static_cast<Property>(static_cast<int>(*datum) - 1), *value);
  });
}

}  // extern "C"

}  // namespace phasica
