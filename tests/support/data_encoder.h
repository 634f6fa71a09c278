// The records of a data-file as typed values, and the three forms that the library reads them in. The
// library writes only the ASCII form; the tests write the unformatted and the transparent forms from the
// same records, to load one system in all three forms.
//
// The records of a file are found by walking its ASCII form as the format lays it out: which record
// follows depends on the counts, type codes and model codes read before. The walk knows the layout of
// every record, not what its values mean; it is written apart from the reader, so that the two agree
// only where the format does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace phasica::test {

/// One value of a record.
struct Field {
  enum class Kind { integer, real, text };

  static Field of(int32_t value, int columns = 0) { return {Kind::integer, value, 0, {}, 0, columns}; }
  static Field of(double value, int columns = 0) { return {Kind::real, 0, value, {}, 0, columns}; }
  static Field text(std::string value, int width, int columns = 0) {
    return {Kind::text, 0, 0, std::move(value), width, columns};
  }

  Kind kind;
  int32_t integer;
  double real;
  std::string characters;  ///< a text, cut or padded with blanks to its width in the binary forms
  int width;
  /// In the ASCII form: 0 for a free-format value, else the width of the fixed column it stands in.
  int columns;
};

/// One record of the binary forms. In the ASCII form a record of texts alone is a line of text fields,
/// three to a line, and any other record is one line of values.
struct DataRecord {
  std::vector<Field> fields;
  /// In the ASCII form the values go on the line of the record before: a transition enthalpy of the
  /// heat-capacity form, the per-term alpha of some Pitzer models.
  bool joinsPrevious = false;
};

using DataRecords = std::vector<DataRecord>;

/// The records of an ASCII data-file. Throws std::runtime_error, naming the line, at a file that the
/// walk cannot follow.
DataRecords recordsOfAsciiFile(std::string_view contents);

/// The three forms, as the bytes of a file.
std::string asciiForm(const DataRecords& records);
std::string unformattedForm(const DataRecords& records);
/// The records back to back after the header of a transparent file, the solution-phase count of the
/// dimension record negated as the body of such a file stores it.
std::string transparentBody(const DataRecords& records);

/// The values of one record in the binary forms, without framing.
std::string recordBytes(const DataRecord& record);

}  // namespace phasica::test
