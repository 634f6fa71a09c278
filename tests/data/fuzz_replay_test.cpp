// The seeds of the fuzzers and every input that once made one fail, run through the same entry point as
// in the fuzzers: each must keep to what the library documents. An input that once hung the library
// would hang this test again, which the time limit of the test run then reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../../fuzz/call_sequence.h"
#include "../../fuzz/load_input.h"
#include "support/host.h"

namespace phasica::test {
namespace {

struct FuzzedForm {
  fuzz::Form form;
  const char* folder;
};

constexpr FuzzedForm fuzzedForms[] = {
    {fuzz::Form::ascii, "fuzz/ascii"},
    {fuzz::Form::unformatted, "fuzz/unformatted"},
    {fuzz::Form::transparent, "fuzz/transparent"},
};

/// The files of a folder, without those whose names begin with a point.
std::vector<std::filesystem::path> inputsIn(const std::string& folder) {
  std::vector<std::filesystem::path> inputs;
  if (!std::filesystem::is_directory(folder)) return inputs;
  for (const auto& entry : std::filesystem::directory_iterator{folder}) {
    if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
      inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(FuzzReplay, KeptInputsLoadOrFailAsDocumented) {
  std::size_t seeds = 0;
  for (const auto& [form, folder] : fuzzedForms) {
    for (const char* kind : {"/corpus", "/crashes"}) {
      for (const auto& input : inputsIn(repositoryFile(std::string{folder} + kind))) {
        SCOPED_TRACE(input.string());
        const std::string bytes = contentsOf(input.string());
        const fuzz::Outcome outcome =
            fuzz::loadInput(form, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        EXPECT_EQ(outcome.problem, "");
        if (std::string_view{kind} == "/corpus") {
          EXPECT_EQ(outcome.error, 0);  // a seed is a good file
          ++seeds;
        }
      }
    }
  }
  EXPECT_GE(seeds, 3U * 29U);
}

TEST(FuzzReplay, ASearchOverAPairPhaseCostlyToEvaluateEndsOnItsBoundOfWork) {
  // Every evaluation of this file's pair phase of eight species runs its pair distribution close to the
  // solver's limit of passes. Counted as stages and passes alone, the search gave up with 701 after
  // seconds; counted with the work of those solves, it reaches its bound of work (702) in a fraction of it.
  const std::string bytes = contentsOf(
      repositoryFile("fuzz/unformatted/crashes/timeout-pair-distribution-of-every-evaluation-ends-in-702"));
  const fuzz::Outcome outcome = fuzz::loadInput(
      fuzz::Form::unformatted, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  EXPECT_EQ(outcome.problem, "");
  EXPECT_EQ(outcome.calculation, PHASICA_TOO_MANY_ASSEMBLAGES);
}

TEST(FuzzReplay, KeptCallSequencesKeepToTheHeader) {
  std::size_t seeds = 0;
  for (const char* kind : {"fuzz/api/corpus", "fuzz/api/crashes"}) {
    for (const auto& input : inputsIn(repositoryFile(kind))) {
      SCOPED_TRACE(input.string());
      const std::string bytes = contentsOf(input.string());
      EXPECT_EQ(fuzz::CallSequence({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}).run(), "");
      if (std::string_view{kind}.ends_with("corpus")) ++seeds;
    }
  }
  EXPECT_EQ(seeds, fuzz::sequence::dataFiles().size());  // one seed for each data-file
}

}  // namespace
}  // namespace phasica::test
