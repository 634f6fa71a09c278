// The fuzzer of the interface: each input picks a data-file of the repository and drives a sequence of
// calls of the exported routines over it (call_sequence.h). An input that breaks what it checks stops the
// run.
#include <cstdio>
#include <cstdlib>

#include "call_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = phasica::fuzz::CallSequence{{data, size}}.run();
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
