// A data-file cut off anywhere is refused with one of the documented errors of its form, or, when only
// what follows its last record was cut, loads; and the load of a good file afterwards gives what it gives
// after a fresh start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/data_encoder.h"
#include "support/host.h"
#include "support/loaded_system.h"

namespace phasica::test {
namespace {

/// The error numbers that a read of the form documents for a file that it cannot load.
std::vector<int32_t> documentedErrors(DataForm form) {
  if (form == DataForm::transparent) return {102, 103, 155, 156, 160, 161, 162, 204};
  return {102, 103, 204};
}

/// How often the good file is loaded again between the truncations: a prime, so that the checks meet
/// every kind of record in the course of the files.
constexpr std::size_t checkEvery = 37;

TEST(Truncation, EveryCutEndsInADocumentedErrorAndLeavesNothingBehind) {
  startLibrary();
  const TemporaryFile whole;
  const TemporaryFile cut;
  for (const std::string& file : repositoryDataFiles()) {
    SCOPED_TRACE(file);
    ASSERT_EQ(loadDataFile(DataForm::ascii, file), 0);
    const std::array<int32_t, 11> sizes = usedSizes();
    const DataRecords records = recordsOfAsciiFile(contentsOf(file));
    for (const DataForm form : allDataForms) {
      SCOPED_TRACE(nameOf(form));
      const std::string bytes = form == DataForm::ascii ? contentsOf(file) : encoded(form, records, sizes);
      std::ofstream{whole.path(), std::ios::binary} << bytes;
      startLibrary();
      ASSERT_EQ(loadDataFile(form, whole.path()), 0);
      const std::vector<std::string> fresh = systemAsQueried();
      const std::vector<int32_t> documented = documentedErrors(form);
      int faults = 0;
      std::ofstream{cut.path(), std::ios::binary} << bytes;
      for (std::size_t length = bytes.size(); length-- > 0 && faults < 5;) {
        std::filesystem::resize_file(cut.path(), length);
        const int32_t error = loadDataFile(form, cut.path());
        if (error != 0 && std::find(documented.begin(), documented.end(), error) == documented.end()) {
          ADD_FAILURE() << "cut after " << length << " of " << bytes.size() << " bytes: error " << error;
          ++faults;
        }
        if (length % checkEvery == 0) {
          ASSERT_EQ(loadDataFile(form, whole.path()), 0) << "after a cut after " << length << " bytes";
          if (systemAsQueried() != fresh) {
            ADD_FAILURE() << "the good file loads otherwise after a cut after " << length << " bytes";
            ++faults;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace phasica::test
