// A data-file in each of its three forms, loaded through the exported routines, and the loaded system as
// the exported queries show it: what a host can tell of two loads when it compares them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/data_encoder.h"

namespace phasica::test {

enum class DataForm { ascii, unformatted, transparent };

inline constexpr DataForm allDataForms[] = {DataForm::ascii, DataForm::unformatted, DataForm::transparent};

std::string_view nameOf(DataForm form);

/// The data-file channel of the tests.
inline constexpr int32_t dataChannel = 10;

/// Opens the file in its form on the data-file channel and reads it: the error number of the read (or
/// of the opening, when that fails).
int32_t loadDataFile(DataForm form, const std::string& path);

/// The bytes of a file in the form. A transparent file gets a header that gives these sizes of the
/// system.
std::string encoded(DataForm form, const DataRecords& records, const std::array<int32_t, 11>& sizes = {});

/// What TQUSED hands out.
std::array<int32_t, 11> usedSizes();

/// Every name, model code, count, status, formula, mass, charge and size that the queries give, one
/// line each, with the error number of every query that fails.
std::vector<std::string> systemAsQueried();

/// Every data-file of the repository, sorted: the real systems and the small files of the tests.
std::vector<std::string> repositoryDataFiles();

}  // namespace phasica::test
