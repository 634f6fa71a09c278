// What a host can ask about the loaded system: counts, names, indices, formulas and charges.
#include "frame/call.h"
#include "frame/lookup.h"
#include "frame/units.h"
#include "records/constituent_data.h"

namespace phasica {
namespace {

/// Hands out an index counted from `first`; 0 when the name was not found.
Status indexOut(std::optional<int> found, int first, int32_t* index) {
  *index = found ? *found - first + 1 : 0;
  return found ? Status::ok : Status::failed;
}

void formulaOut(int name, double* formula, double* mass) {
  std::copy_n(STOICHD[name].begin(), NEL, formula);
  *mass = AMTFAC[name];
}

/// Outside aqueous phases an ion holds its phase's own electron, the component "e(phase)".
double chargeOf(PhaseConstituent at) {
  if (!isMixture(at.phase)) return 0;
  if (MODELCD[at.phase].aqueous()) return CHARGE[at.constituent];
  const Text<maxNameLength + 3> electron{"e(", PHNAME[at.phase].name(), ")"};
  const int component =
      firstOf(components(), [&](int c) { return SPNAME[nameOfComponent(c)].name() == electron.view(); });
  return component > 0 ? 0 - STOICHD[at.constituent][component] : 0;
}

}  // namespace

extern "C" {

// ---- System components

PHASICA_API void PHASICA_CALL QXTQNOSC(int32_t* count, int32_t* ierr) {
  *ierr = apiCall("TQNOSC", Needs::data, [&] { *count = NEL; });
}

PHASICA_API void PHASICA_CALL QXTQINSC(const char* name, int32_t nameLength, int32_t* component,
                                       int32_t* ierr) {
  *ierr = apiCall("TQINSC", Needs::data, [&] {
    const Range names{nameOfComponent(1), nameOfComponent(NEL)};
    return indexOut(FINDNAME(textIn(name, nameLength), names), names.first, component);
  });
}

PHASICA_API void PHASICA_CALL QXTQGNSC(const int32_t* component, char* name, int32_t nameLength,
                                       int32_t* ierr) {
  *ierr = apiCall("TQGNSC", Needs::data, [&] {
    return ifFound(CHKSYSCOM(*component), [&](int n) { textOut(SPNAME[n].name(), name, nameLength); });
  });
}

PHASICA_API void PHASICA_CALL QXTQCNSC(const int32_t* component, const char* name, int32_t nameLength,
                                       int32_t* ierr) {
  *ierr = apiCall("TQCNSC", Needs::data, [&] {
    return ifFound(CHKSYSCOM(*component), [&](int n) { SPNAME[n] = Name{textIn(name, nameLength)}; });
  });
}

PHASICA_API void PHASICA_CALL QXTQSTSC(const int32_t* component, double* formula, double* mass,
                                       int32_t* ierr) {
  *ierr = apiCall("TQSTSC", Needs::data, [&] {
    return ifFound(CHKSYSCOM(*component), [&](int n) { formulaOut(n, formula, mass); });
  });
}

// ---- Phases

PHASICA_API void PHASICA_CALL QXTQNOP(int32_t* count, int32_t* ierr) {
  *ierr = apiCall("TQNOP", Needs::data, [&] { *count = phases().size(); });
}

PHASICA_API void PHASICA_CALL QXTQINP(const char* name, int32_t nameLength, int32_t* phase, int32_t* ierr) {
  *ierr = apiCall("TQINP", Needs::data,
                  [&] { return indexOut(findPhase(textIn(name, nameLength)), SYSDIM.firstPhase, phase); });
}

PHASICA_API void PHASICA_CALL QXTQGNP(const int32_t* phase, char* name, int32_t nameLength, int32_t* ierr) {
  *ierr = apiCall("TQGNP", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase), [&](auto at) { textOut(PHNAME[at.phase].name(), name, nameLength); });
  });
}

PHASICA_API void PHASICA_CALL QXTQMODL(const int32_t* phase, char* model, int32_t modelLength,
                                       int32_t* ierr) {
  *ierr = apiCall("TQMODL", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase), [&](auto at) {
      const ModelCode code = isMixture(at.phase) ? MODELCD[at.phase] : ModelCode{"PURE"};
      textOut(code.text(), model, modelLength);
    });
  });
}

// ---- Constituents of a phase

PHASICA_API void PHASICA_CALL QXTQNOPC(const int32_t* phase, int32_t* count, int32_t* ierr) {
  *ierr = apiCall("TQNOPC", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase), [&](auto at) { *count = constituentsOf(at.phase).size(); });
  });
}

PHASICA_API void PHASICA_CALL QXTQINPC(const char* name, int32_t nameLength, const int32_t* phase,
                                       int32_t* constituent, int32_t* ierr) {
  *ierr = apiCall("TQINPC", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase), [&](auto at) {
      const Range names = constituentsOf(at.phase);
      return indexOut(FINDNAME(textIn(name, nameLength), names), names.first, constituent);
    });
  });
}

PHASICA_API void PHASICA_CALL QXTQGNPC(const int32_t* phase, const int32_t* constituent, char* name,
                                       int32_t nameLength, int32_t* ierr) {
  *ierr = apiCall("TQGNPC", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase, *constituent),
                   [&](auto at) { textOut(SPNAME[at.constituent].name(), name, nameLength); });
  });
}

PHASICA_API void PHASICA_CALL QXTQPCIS(const int32_t* phase, const int32_t* constituent, int32_t* permitted,
                                       int32_t* ierr) {
  *ierr = apiCall("TQPCIS", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase, *constituent),
                   [&](auto at) { *permitted = SPNOINPUT[at.constituent] ? 0 : 1; });
  });
}

PHASICA_API void PHASICA_CALL QXTQSTPC(const int32_t* phase, const int32_t* constituent, double* formula,
                                       double* mass, int32_t* ierr) {
  *ierr = apiCall("TQSTPC", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase, *constituent),
                   [&](auto at) { formulaOut(at.constituent, formula, mass); });
  });
}

PHASICA_API void PHASICA_CALL QXTQCHAR(const int32_t* phase, const int32_t* constituent, double* charge,
                                       int32_t* ierr) {
  *ierr = apiCall("TQCHAR", Needs::data, [&] {
    return ifFound(CHKPHCON(*phase, *constituent), [&](auto at) { *charge = chargeOf(at); });
  });
}

// ---- Sublattices

PHASICA_API void PHASICA_CALL QXTQNOSL(const int32_t* phase, int32_t* count, int32_t* ierr) {
  *ierr = apiCall("TQNOSL", Needs::data,
                  [&] { return ifFound(CHKSUBLAT(*phase), [&](int p) { *count = shownSublattices(p); }); });
}

PHASICA_API void PHASICA_CALL QXTQNOLC(const int32_t* phase, const int32_t* sublattice, int32_t* count,
                                       int32_t* ierr) {
  *ierr = apiCall("TQNOLC", Needs::data, [&] {
    return ifFound(CHKSUBLAT(*phase, *sublattice), [&](int p) { *count = shownSpecies(p, *sublattice); });
  });
}

PHASICA_API void PHASICA_CALL QXTQINLC(const char* name, int32_t nameLength, const int32_t* phase,
                                       const int32_t* sublattice, int32_t* species, int32_t* ierr) {
  *ierr = apiCall("TQINLC", Needs::data, [&] {
    return ifFound(CHKSUBLAT(*phase, *sublattice), [&](int p) {
      return indexOut(FINDSLNAME(textIn(name, nameLength), p, *sublattice), 1, species);
    });
  });
}

PHASICA_API void PHASICA_CALL QXTQGNLC(const int32_t* phase, const int32_t* sublattice,
                                       const int32_t* species, char* name, int32_t nameLength,
                                       int32_t* ierr) {
  *ierr = apiCall("TQGNLC", Needs::data, [&] {
    return ifFound(CHKSUBLAT(*phase, *sublattice, *species),
                   [&](int p) { textOut(speciesName(p, *sublattice, *species).name(), name, nameLength); });
  });
}

}  // extern "C"
}  // namespace phasica
