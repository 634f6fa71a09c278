// Entered, dormant or eliminated. Only constituents have a status; that of a phase follows from theirs.
#include "frame/call.h"
#include "frame/keywords.h"
#include "frame/lookup.h"
#include "records/conditions.h"

namespace phasica {
namespace {

std::string_view statusWord(EntryStatus status) {
  if (status == EntryStatus::entered) return "ENTERED";
  return status == EntryStatus::dormant ? "DORMANT" : "ELIMINATED";
}

void setStatus(int constituent, EntryStatus status) {
  const std::string_view alphabet = SPFLAG[constituent] ? " !#" : "+-?";
  SPMARK[constituent] = alphabet[static_cast<std::size_t>(status)];
  if (SPCHAR[constituent] == status) return;
  SPCHAR[constituent] = status;
  PREVCALC = false;
}

void setPhaseStatus(int phase, EntryStatus status) {
  if (!isMixture(phase)) return setStatus(compoundOfPhase(phase), status);
  for (const int s : PHRANGE[phase].all()) {
    const bool defect = MODELCD[phase].is("BDEF") && s == PHRANGE[phase].first + 2;
    if (!defect) setStatus(s, status);
  }
}

/// In these models the constituents generate further species, which would be left without them.
bool changesOnlyAsAWhole(ModelCode code) {
  return code.is("BDEF") || code.startsWith("SUBG") || code.is("SUBS") || code.is("QUAS");
}

Status setConstituentStatus(PhaseConstituent at, EntryStatus status) {
  if (isMixture(at.phase) && changesOnlyAsAWhole(MODELCD[at.phase])) {
    return RAISEERR(PHASICA_STATUS_FIXED, SPNAME51(at.constituent).spaced());
  }
  setStatus(at.constituent, status);
  for (const int copy : GAPCOPY[at.phase]) {
    const int twin = counterpart(at.constituent, copy);
    if (PHRANGE[copy].inUse().contains(twin)) setStatus(twin, status);
  }
  return Status::ok;
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQGSP(const int32_t* phase, char* status, int32_t statusLength,
                                      int32_t* ierr) {
  *ierr = apiCall("TQGSP", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase),
                   [&](auto at) { textOut(statusWord(phaseStatus(at.phase)), status, statusLength); });
  });
}

PHASICA_API void PHASICA_CALL QXTQGSPC(const int32_t* phase, const int32_t* constituent, char* status,
                                       int32_t statusLength, int32_t* ierr) {
  *ierr = apiCall("TQGSPC", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase, *constituent),
                   [&](auto at) { textOut(statusWord(SPCHAR[at.constituent]), status, statusLength); });
  });
}

PHASICA_API void PHASICA_CALL QXTQCSP(const int32_t* phase, const char* status, int32_t statusLength,
                                      int32_t* ierr) {
  *ierr = apiCall("TQCSP", Needs::data, [&] {
    const auto at = CHKPHCON(*phase);
    if (!at) return Status::failed;
    return ifFound(PARSEOPT(keywords::status, textIn(status, statusLength)),
                   [&](EntryStatus wanted) { setPhaseStatus(at->phase, wanted); });
  });
}

PHASICA_API void PHASICA_CALL QXTQCSPC(const int32_t* phase, const int32_t* constituent, const char* status,
                                       int32_t statusLength, int32_t* ierr) {
  *ierr = apiCall("TQCSPC", Needs::data, [&] {
    const auto at = CHKPHCON(*phase, *constituent);
    if (!at) return Status::failed;
    return ifFound(PARSEOPT(keywords::status, textIn(status, statusLength)),
                   [&](EntryStatus wanted) { return setConstituentStatus(*at, wanted); });
  });
}

}  // extern "C"
}  // namespace phasica
