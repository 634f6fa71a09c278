// TQSTXP: an extensive property of the material that one stream brings in, at the stream's own
// temperature and pressure. A query: whatever the evaluation works in is put back, so that the
// results of the last calculation and the start of the next stay as they were.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "equilibrium/conditions.h"
#include "equilibrium/results.h"
#include "frame/call.h"
#include "frame/keywords.h"
#include "frame/units.h"
#include "models/property_driver.h"
#include "phasica.h"
#include "records/bonds.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// What an evaluation of the models writes besides its properties.
struct EvaluationState {
  PerName<double> XFRAC, SPAMT, GRT, MURT;
  PerName<Properties> PROPVEC;
  PerGroup<double> PHAMT;
  PerMixture<Properties> PHMOLAR;
  PerGroup<WorkingStatus> PHWST;
  PerMixture<PerSpecies<double>> SITEFR, SITEEQF;
  PerMixture<Array<double, maxExcessSlots>> XSVAL;
  PerMixture<MagneticPair> MAGRES;
  PerMixture<AqueousState> AQPHASE;
  PerMixture<IonicScale> PHWORK;
  PerMixture<Array<double, 3>> BDEFW;
  PerConstituent<double> NLBOUND, PVWORK;
  BondFractions BONDWK;
  double DHSLOPE;
  ReferenceState TPREF;
  int CURSTREAM;
};

EvaluationState& saved() {
  static EvaluationState state;
  return state;
}

void save() {
  EvaluationState& s = saved();
  s.XFRAC = XFRAC, s.SPAMT = SPAMT, s.GRT = GRT, s.MURT = MURT, s.PROPVEC = PROPVEC, s.PHAMT = PHAMT;
  s.PHMOLAR = PHMOLAR, s.PHWST = PHWST, s.SITEFR = SITEFR, s.SITEEQF = SITEEQF, s.XSVAL = XSVAL;
  s.MAGRES = MAGRES, s.AQPHASE = AQPHASE, s.PHWORK = PHWORK, s.BDEFW = BDEFW, s.NLBOUND = NLBOUND;
  s.PVWORK = PVWORK, s.BONDWK = BONDWK, s.DHSLOPE = DHSLOPE, s.TPREF = TPREF, s.CURSTREAM = CURSTREAM;
}

void restore() {
  const EvaluationState& s = saved();
  XFRAC = s.XFRAC, SPAMT = s.SPAMT, GRT = s.GRT, MURT = s.MURT, PROPVEC = s.PROPVEC, PHAMT = s.PHAMT;
  PHMOLAR = s.PHMOLAR, PHWST = s.PHWST, SITEFR = s.SITEFR, SITEEQF = s.SITEEQF, XSVAL = s.XSVAL;
  MAGRES = s.MAGRES, AQPHASE = s.AQPHASE, PHWORK = s.PHWORK, BDEFW = s.BDEFW, NLBOUND = s.NLBOUND;
  PVWORK = s.PVWORK, BONDWK = s.BONDWK, DHSLOPE = s.DHSLOPE, TPREF = s.TPREF, CURSTREAM = s.CURSTREAM;
}

Status streamProperty(std::string_view streamText, std::string_view optionText, double* value) {
  const int current = CURSTREAM;
  const auto stream = FINDSTREAM(streamText);
  CURSTREAM = current;
  if (!stream) return Status::failed;
  const auto property = PARSEOPT(keywords::property, optionText);
  if (!property) return Status::failed;
  if (INCOND.empty()) {
    *value = 0;
    return Status::ok;
  }
  if (failed(usableStream(*stream))) return Status::failed;
  save();
  // The mixtures of the stream are evaluated as entered phases.
  for (const int p : mixturePhases()) PHWST[p] = WorkingStatus::entered;
  const Properties sum = streamProperties(*stream, StreamAmount::stored);
  restore();
  // A value that overflows, at a temperature far beyond the data, is none.
  if (!std::isfinite(sum[*property])) return RAISEERR(PHASICA_BAD_TEMPERATURE);
  *value = sum[*property] * UFACTOR(*property, Direction::toCaller);
  return Status::ok;
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQSTXP(const char* stream, int32_t streamLength, const char* option,
                                       int32_t optionLength, double* value, int32_t* ierr) {
  *ierr = apiCall("TQSTXP", Needs::data, [&] {
    return streamProperty(textIn(stream, streamLength), textIn(option, optionLength), value);
  });
}

}  // extern "C"
}  // namespace phasica
