#include "support/host.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace phasica::test {
void startLibrary() {
  require(QXTQINI);
  require(QXTQCIO, "ERROR", 0);
}

TemporaryFile::TemporaryFile(std::string_view contents)
    : path_{std::filesystem::temp_directory_path() / "phasica-XXXXXX"} {
  close(mkstemp(path_.data()));
  std::ofstream{path_, std::ios::binary} << contents;
}

TemporaryFile::~TemporaryFile() { unlink(path_.c_str()); }

std::string contentsOf(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream{path, std::ios::binary}.rdbuf();
  return text.str();
}

}  // namespace phasica::test
