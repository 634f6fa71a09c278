// Which model codes the reader can give a phase: a code whose model would be evaluated from sections that
// the reader does not read for it would leave the model working on nothing.
#include "data/sections.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The sublattice codes, each of which has its own form of the sections. The flag character M is read
/// with the first five; SUBI, SUBS, SUBP and SUBK have none.
bool isSublatticeCode(ModelCode code) {
  for (const char* letters : {"SUBL", "SUBE", "SUBO", "SUBM", "SUBG"}) {
    if (code.startsWith(letters)) return true;
  }
  return code.is("SUBI") || code.is("SUBS") || code.is("SUBP") || code.is("SUBK");
}

}  // namespace

bool modelCodeIsReadable(int phase) {
  const ModelCode code = MODELCD[phase];
  if (phase == gasPhase) {
    // The gas phase has no sections, and these models are made of theirs.
    return !code.startsWith("SUB") && !code.startsWith("Q") && !code.is("GAYE") && !code.is("BDEF");
  }
  return !code.startsWith("SUB") || isSublatticeCode(code);
}

}  // namespace phasica
