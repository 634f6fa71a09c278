// The seeds of the fuzzers and every input that once made one fail, loaded through the same entry point
// as in the fuzzers: each must keep to what the library documents, and without delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

/// Seconds that one load may take at most: a load takes milliseconds, and an input that takes longer
/// has a count that drives the reader round a loop it should have left.
constexpr double longestLoad = 2;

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
        const auto start = std::chrono::steady_clock::now();
        const fuzz::Outcome outcome =
            fuzz::loadInput(form, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(outcome.problem, "");
        EXPECT_LT(took.count(), longestLoad);
        if (std::string_view{kind} == "/corpus") {
          EXPECT_EQ(outcome.error, 0);  // a seed is a good file
          ++seeds;
        }
      }
    }
  }
  EXPECT_GE(seeds, 3u * 29u);
}

}  // namespace
}  // namespace phasica::test
