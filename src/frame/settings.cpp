// Starting the library, and what it can say about itself.
#include "frame/settings.h"

#include <array>
#include <cstddef>

#include "frame/call.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "records/system.h"

namespace phasica {

void APIRESET(Reset extent) {
  clear(CECTRL.target);
  if (extent == Reset::target) return;
  clear(IOUNITS, MAPRANGE, UNITCODE, CECTRL.fixedVolume, CECTRL.RT);
  CECTRL.P = 1;
  CECTRL.T = 1000;
  TGLIM = defaultTargetLimits;
  static_cast<void>(UNITSET());  // cannot fail in mol
}

namespace {

constexpr int32_t versionNumber = 555;

/// The eleven outputs of TQSIZE and TQUSED.
void handOut(const SystemSizes& sizes, const std::array<int32_t*, 11>& outputs) {
  const std::array values = sizes.inOrder();
  for (std::size_t i = 0; i < values.size(); ++i) *outputs[i] = values[i];
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQINI(int32_t* ierr) {
  *ierr = apiCall("TQINI", Needs::nothing, [] {
    APIRESET(Reset::everything);
    APISTATE.DFKIND = DataFileKind::unformatted;  // what TQRBIN reads unless TQRSVT calls it
    APISTATE.APISTAT = LibraryState::started;
  });
}

PHASICA_API void PHASICA_CALL QXTQCPRT(int32_t* ierr) {
  *ierr = apiCall("TQCPRT", Needs::start, [] {
    ERRMSG = {MessageLine{"This program contains the Phasica library, version " PHASICA_VERSION "."},
              MessageLine{"The rights to Phasica rest with its authors."},
              MessageLine{"Its documentation comes with its source code."}};
    APISTATE.LASTERR = -1;
  });
}

PHASICA_API void PHASICA_CALL QXTQVERS(int32_t* version, int32_t* ierr) {
  *ierr = apiCall("TQVERS", Needs::start, [&] { *version = versionNumber; });
}

PHASICA_API void PHASICA_CALL QXTQSIZE(int32_t* constituents, int32_t* components, int32_t* mixtures,
                                       int32_t* excessTerms, int32_t* magneticTerms, int32_t* sublattices,
                                       int32_t* speciesPerSublattice, int32_t* cells,
                                       int32_t* intervalsPerConstituent, int32_t* intervals,
                                       int32_t* extendedVolumes, int32_t* ierr) {
  *ierr = apiCall("TQSIZE", Needs::start, [&] {
    handOut(capacities, {constituents, components, mixtures, excessTerms, magneticTerms, sublattices,
                         speciesPerSublattice, cells, intervalsPerConstituent, intervals, extendedVolumes});
  });
}

PHASICA_API void PHASICA_CALL QXTQUSED(int32_t* constituents, int32_t* components, int32_t* mixtures,
                                       int32_t* excessTerms, int32_t* magneticTerms, int32_t* sublattices,
                                       int32_t* speciesPerSublattice, int32_t* cells,
                                       int32_t* intervalsPerConstituent, int32_t* intervals,
                                       int32_t* extendedVolumes, int32_t* ierr) {
  // Messages know this routine as TQDIMS.
  *ierr = apiCall("TQDIMS", Needs::start, [&] {
    handOut(USEDDIMS, {constituents, components, mixtures, excessTerms, magneticTerms, sublattices,
                       speciesPerSublattice, cells, intervalsPerConstituent, intervals, extendedVolumes});
  });
}

}  // extern "C"
}  // namespace phasica
