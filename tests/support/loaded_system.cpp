#include "support/loaded_system.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "support/host.h"
#include "support/transparent_file.h"

namespace phasica::test {
namespace {

std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

std::string number(double value) {
  char buffer[32];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

/// A query's answer: the error number, then what it handed out.
class Line {
 public:
  explicit Line(std::string_view what) : text_{what} {}
  Line& operator<<(std::string_view value) {
    text_ += ' ';
    text_ += value;
    return *this;
  }
  Line& operator<<(int32_t value) { return *this << std::string_view{std::to_string(value)}; }
  Line& operator<<(double value) { return *this << std::string_view{number(value)}; }
  std::string text() const { return text_; }

 private:
  std::string text_;
};

template <class Routine, class... Arguments>
std::string textQuery(Routine routine, const Arguments&... arguments) {
  std::string text(30, '?');
  const int32_t error = call(routine, arguments..., &text);
  return std::to_string(error) + " " + trimmed(text);
}

}  // namespace

std::string_view nameOf(DataForm form) {
  switch (form) {
    case DataForm::ascii: return "ASCII";
    case DataForm::unformatted: return "unformatted";
    case DataForm::transparent: break;
  }
  return "transparent";
}

int32_t loadDataFile(DataForm form, const std::string& path) {
  switch (form) {
    case DataForm::ascii:
      if (const int32_t error = call(QXTQOPNA, path, dataChannel)) return error;
      return call(QXTQRFIL);
    case DataForm::unformatted:
      if (const int32_t error = call(QXTQOPNB, path, dataChannel)) return error;
      return call(QXTQRBIN);
    case DataForm::transparent: break;
  }
  if (const int32_t error = call(QXTQOPNT, path, dataChannel)) return error;
  return call(QXTQRSVT);
}

std::string encoded(DataForm form, const DataRecords& records, const std::array<int32_t, 11>& sizes) {
  switch (form) {
    case DataForm::ascii: return asciiForm(records);
    case DataForm::unformatted: return unformattedForm(records);
    case DataForm::transparent: break;
  }
  TransparentHeader header;
  header.text1 = "a system of the tests";
  header.sizes = sizes;
  return transparentFile(header, transparentBody(records));
}

std::array<int32_t, 11> usedSizes() {
  std::array<int32_t, 11> sizes{};
  int32_t error = -1;
  QXTQUSED(sizes.data(), &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5], &sizes[6], &sizes[7],
           &sizes[8], &sizes[9], &sizes[10], &error);
  return sizes;
}

std::vector<std::string> systemAsQueried() {
  std::vector<std::string> lines;
  {
    Line sizes{"sizes"};
    for (const int32_t size : usedSizes()) sizes << size;
    lines.push_back(sizes.text());
  }
  int32_t components = 0;
  lines.push_back((Line{"components"} << call(QXTQNOSC, &components) << components).text());
  for (int32_t c = 1; c <= components; ++c) {
    std::array<double, 3> formula{};
    double mass = 0;
    const int32_t error = call(QXTQSTSC, c, formula.data(), &mass);
    lines.push_back((Line{"component"} << c << textQuery(QXTQGNSC, c) << error << formula[0] << formula[1]
                                       << formula[2] << mass)
                        .text());
  }
  int32_t phases = 0;
  lines.push_back((Line{"phases"} << call(QXTQNOP, &phases) << phases).text());
  for (int32_t p = 1; p <= phases; ++p) {
    int32_t count = 0;
    const int32_t countError = call(QXTQNOPC, p, &count);
    const std::string model = textQuery(QXTQMODL, p);
    lines.push_back(
        (Line{"phase"} << p << textQuery(QXTQGNP, p) << model << textQuery(QXTQGSP, p) << countError << count)
            .text());
    int32_t sublattices = 0;
    lines.push_back((Line{"sublattices"} << p << call(QXTQNOSL, p, &sublattices) << sublattices).text());
    for (int32_t s = 1; s <= sublattices; ++s) {
      int32_t species = 0;
      lines.push_back((Line{"sublattice"} << p << s << call(QXTQNOLC, p, s, &species) << species).text());
      for (int32_t i = 1; i <= species; ++i) {
        lines.push_back((Line{"species"} << p << s << i << textQuery(QXTQGNLC, p, s, i)).text());
      }
    }
    for (int32_t c = 1; c <= count; ++c) {
      std::array<double, 3> formula{};
      double mass = 0;
      const int32_t formulaError = call(QXTQSTPC, p, c, formula.data(), &mass);
      int32_t permitted = -1;
      const int32_t permittedError = call(QXTQPCIS, p, c, &permitted);
      double charge = 0;
      const int32_t chargeError = call(QXTQCHAR, p, c, &charge);
      lines.push_back((Line{"constituent"} << p << c << textQuery(QXTQGNPC, p, c) << textQuery(QXTQGSPC, p, c)
                                           << formulaError << formula[0] << formula[1] << formula[2] << mass
                                           << permittedError << permitted << chargeError << charge)
                          .text());
    }
  }
  return lines;
}

std::vector<std::string> repositoryDataFiles() {
  std::vector<std::string> files;
  for (const char* folder : {"data", "tests/data/files"}) {
    for (const auto& entry : std::filesystem::directory_iterator{repositoryFile(folder)}) {
      if (entry.path().extension() == ".dat") files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace phasica::test
