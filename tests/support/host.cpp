#include "support/host.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace phasica::test {
namespace {

int32_t readDataFile(const std::string& path) {
  constexpr int32_t channel = 10;
  startLibrary();
  require(QXTQOPNA, path, channel);
  const int32_t error = call(QXTQRFIL);
  require(QXTQCLOS, channel);
  return error;
}

}  // namespace

void startLibrary() {
  require(QXTQINI);
  require(QXTQCIO, "ERROR", 0);
}

void load(std::string_view path) { ASSERT_EQ(readDataFile(repositoryFile(path)), 0) << path; }

int32_t loadText(std::string_view contents) { return readDataFile(TemporaryFile{contents}.path()); }

int32_t phaseIndex(std::string_view name) {
  int32_t index = 0;
  require(QXTQINP, name, &index);
  return index;
}

int32_t constituentIndex(int32_t phase, std::string_view name) {
  int32_t index = 0;
  require(QXTQINPC, name, phase, &index);
  return index;
}

int32_t componentIndex(std::string_view name) {
  int32_t index = 0;
  require(QXTQINSC, name, &index);
  return index;
}

std::string phaseName(int32_t phase) {
  std::string name(24, ' ');
  require(QXTQGNP, phase, &name);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

int32_t set(std::string_view option, int32_t phase, int32_t constituent, double value) {
  int32_t condition = 0;
  require(QXTQSETC, option, phase, constituent, value, &condition);
  return condition;
}

void setState(double T, double P, const std::vector<double>& componentAmounts) {
  set("T", T);
  set("P", P);
  int32_t component = 0;
  for (const double amount : componentAmounts) set("IA", 0, ++component, amount);
}

double result(std::string_view option, int32_t phase, int32_t constituent) {
  double value = 0;
  require(QXTQGETR, option, phase, constituent, &value);
  return value;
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
