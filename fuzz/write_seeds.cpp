// Writes the seeds of the fuzzers: every data-file of the repository (data/ and tests/data/files/) in
// each of the three forms, into fuzz/FORM/corpus, and for each a sequence of calls over it into
// fuzz/api/corpus. Run from the root of the repository:
//   build-fuzz/write_seeds
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "call_sequence.h"
#include "phasica.h"
#include "support/data_encoder.h"
#include "support/transparent_file.h"

namespace {

namespace fs = std::filesystem;
using namespace phasica::test;

std::string contentsOf(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream{path, std::ios::binary}.rdbuf();
  return text.str();
}

void write(const fs::path& path, const std::string& bytes) { std::ofstream{path, std::ios::binary} << bytes; }

/// The sizes of the system in the ASCII file, which a transparent header repeats.
bool sizesOf(const fs::path& file, std::array<int32_t, 11>& sizes) {
  const std::string name = file.string();
  const int32_t channel = 10;
  int32_t error = 0;
  QXTQOPNA(name.data(), static_cast<int32_t>(name.size()), &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (error != 0) return false;
  QXTQUSED(&sizes[0], &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5], &sizes[6], &sizes[7], &sizes[8],
           &sizes[9], &sizes[10], &error);
  return error == 0;
}

}  // namespace

int main() {
  int32_t error = 0;
  QXTQINI(&error);
  for (const char* folder : {"data", "tests/data/files"}) {
    for (const auto& entry : fs::directory_iterator{folder}) {
      if (entry.path().extension() != ".dat") continue;
      const std::string stem = entry.path().stem().string();
      std::array<int32_t, 11> sizes{};
      if (!sizesOf(entry.path(), sizes)) {
        std::fprintf(stderr, "%s does not load\n", entry.path().c_str());
        return 1;
      }
      const std::string ascii = contentsOf(entry.path());
      const DataRecords records = recordsOfAsciiFile(ascii);
      TransparentHeader header;
      header.text1 = stem;
      header.sizes = sizes;
      write(fs::path{"fuzz/ascii/corpus"} / (stem + ".dat"), ascii);
      write(fs::path{"fuzz/unformatted/corpus"} / (stem + ".bin"), unformattedForm(records));
      write(fs::path{"fuzz/transparent/corpus"} / (stem + ".svt"),
            transparentFile(header, transparentBody(records)));
    }
  }
  const auto& files = phasica::fuzz::sequence::dataFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::vector<uint8_t> calls = phasica::fuzz::sequence::seed(i);
    write(fs::path{"fuzz/api/corpus"} / files[i].stem(), {calls.begin(), calls.end()});
  }
  return 0;
}
