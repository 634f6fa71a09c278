// The fuzzer of ASCII data-files, read by TQRFIL. An input that breaks what load_input.h checks stops the
// run.
#include <cstdio>
#include <cstdlib>

#include "load_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const phasica::fuzz::Outcome outcome = phasica::fuzz::loadInput(phasica::fuzz::Form::ascii, {data, size});
  if (!outcome.problem.empty()) {
    std::fprintf(stderr, "%s\n", outcome.problem.c_str());
    std::abort();
  }
  return 0;
}
