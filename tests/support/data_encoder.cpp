#include "support/data_encoder.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <stdexcept>

namespace phasica::test {
namespace {

// ---- Binary values

void appendLittleEndian(std::string& bytes, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

std::string padded(std::string_view text, std::size_t width) {
  std::string field{text.substr(0, std::min(text.size(), width))};
  field.resize(width, ' ');
  return field;
}

// ---- ASCII values

/// The shortest text that reads back as the same double, with a point or an exponent.
std::string realText(double value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text{buffer, written.ptr};
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string rightAligned(const std::string& text, int columns) {
  return std::string(static_cast<std::size_t>(std::max(0, columns - static_cast<int>(text.size()))), ' ') +
         text;
}

/// A real in a fixed column: exact when it fits, else rounded to the column.
std::string realInColumns(double value, int columns) {
  std::string text = realText(value);
  for (int digits = 15; static_cast<int>(text.size()) > columns && digits > 1; --digits) {
    char buffer[48];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    text.assign(buffer, written.ptr);
  }
  return rightAligned(text, columns);
}

std::string fieldText(const Field& field) {
  switch (field.kind) {
    case Field::Kind::integer:
      return field.columns == 0 ? std::to_string(field.integer)
                                : rightAligned(std::to_string(field.integer), field.columns);
    case Field::Kind::real:
      return field.columns == 0 ? realText(field.real) : realInColumns(field.real, field.columns);
    case Field::Kind::text: break;
  }
  if (field.columns == 0) return field.characters.substr(0, field.characters.find_last_not_of(' ') + 1);
  return padded(field.characters, static_cast<std::size_t>(field.columns));
}

bool onlyTexts(const DataRecord& record) {
  return !record.fields.empty() &&
         std::all_of(record.fields.begin(), record.fields.end(),
                     [](const Field& field) { return field.kind == Field::Kind::text; });
}

/// The values of a record on one line: free-format values behind two blanks each, fixed columns as
/// they are.
std::string valuesLine(const DataRecord& record) {
  std::string line;
  for (const Field& field : record.fields) {
    if (field.columns == 0) line += "  ";
    line += fieldText(field);
  }
  return line;
}

// ---- The walk over an ASCII file

/// A model code as the file gives it: four letters and the flag character.
class Code {
 public:
  explicit Code(std::string_view text) : text_{padded(text, 5)} {}
  /// The four letters and a blank flag.
  bool is(std::string_view letters) const { return text_.compare(0, 4, letters) == 0 && text_[4] == ' '; }
  /// The letters given, whatever follows them.
  bool begins(std::string_view letters) const { return text_.compare(0, letters.size(), letters) == 0; }
  bool magnetic() const { return text_[4] == 'M'; }
  bool aqueous() const { return text_[3] == 'Z'; }
  /// 1 for the sublattice codes whose site numbers are scaled, 2 for them with a flag, -1 for the other
  /// codes whose terms are read as sublattice terms, 0 for the rest.
  int sublatticeKind() const {
    if (begins("SUBE") || begins("SUBL") || begins("SUBO")) return text_[4] == ' ' ? 1 : 2;
    if (is("SUBP") || is("SUBS") || is("SUBI") || begins("RKMP")) return -1;
    return 0;
  }

 private:
  std::string text_;
};

constexpr std::string_view separators = " ,\t";

class Walk {
 public:
  explicit Walk(std::string_view contents) {
    for (std::size_t start = 0; start < contents.size();) {
      std::size_t end = contents.find('\n', start);
      if (end == std::string_view::npos) end = contents.size();
      std::string line{contents.substr(start, end - start)};
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(std::move(line));
      start = end + 1;
    }
  }

  DataRecords records() {
    header();
    const int first = counts_[0] > 0 ? 1 : 2;
    for (int phase = first; phase <= solutions_ + 1; ++phase) phaseGroup(phase);
    for (; next_ < lines_.size(); ++next_) {
      if (lines_[next_].find_first_not_of(" \t") != std::string::npos) fail("lines follow the last record");
    }
    return std::move(records_);
  }

 private:
  // -- Lines and free-format values

  [[noreturn]] void fail(std::string_view what) const {
    throw std::runtime_error("line " + std::to_string(next_) + ": " + std::string{what});
  }

  const std::string& takeLine() {
    if (next_ >= lines_.size()) fail("the file ends early");
    return lines_[next_++];
  }

  /// A record of free-format values, read across as many lines as it needs. The record is complete, and
  /// joins the others, when this goes out of scope.
  class Values {
   public:
    explicit Values(Walk& walk) : walk_{walk} {}
    ~Values() noexcept(false) { walk_.records_.push_back(std::move(record_)); }
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;

    int32_t integer() {
      const std::string_view text = word();
      int32_t value = 0;
      const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
      if (read.ec != std::errc{} || read.ptr != text.data() + text.size()) walk_.fail("not an integer");
      record_.fields.push_back(Field::of(value));
      return value;
    }

    double real() {
      std::string text{word()};
      std::replace(text.begin(), text.end(), 'D', 'E');
      std::replace(text.begin(), text.end(), 'd', 'E');
      // an exponent without its letter: 1.5-3
      const std::size_t sign = text.find_first_of("+-", 1);
      if (sign != std::string::npos && text[sign - 1] != 'E' && text[sign - 1] != 'e') text.insert(sign, "E");
      double value = 0;
      const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
      if (read.ec != std::errc{} || read.ptr != text.data() + text.size()) walk_.fail("not a real");
      record_.fields.push_back(Field::of(value));
      return value;
    }

    void reals(int count) {
      for (int i = 0; i < count; ++i) real();
    }
    void integers(int count) {
      for (int i = 0; i < count; ++i) integer();
    }
    /// The last integer read.
    int32_t lastInteger() const { return record_.fields.back().integer; }

    void text(int width) { record_.fields.push_back(Field::text(std::string{word()}, width)); }
    /// The values that follow are a record of their own in the binary forms, and stay on this line.
    void split() {
      walk_.records_.push_back(std::move(record_));
      record_ = DataRecord{{}, true};
    }

   private:
    std::string_view word() {
      for (;;) {
        const std::size_t first = rest_.find_first_not_of(separators);
        if (first != std::string_view::npos) {
          const std::size_t length = std::min(rest_.find_first_of(separators, first), rest_.size()) - first;
          const std::string_view found = rest_.substr(first, length);
          rest_ = rest_.substr(first + length);
          return found;
        }
        rest_ = walk_.takeLine();
      }
    }

    Walk& walk_;
    DataRecord record_;
    std::string_view rest_;
  };

  /// A name line, of which the binary forms keep the first `width` columns.
  void nameLine(int width) { records_.push_back({{Field::text(takeLine(), width)}}); }

  /// Texts of 25 columns, three to a line.
  void textFields(int count) {
    DataRecord record;
    for (int i = 0; i < count; i += 3) {
      const std::string& line = takeLine();
      for (int j = i; j < std::min(count, i + 3); ++j) {
        const std::size_t from = static_cast<std::size_t>(j - i) * 25;
        record.fields.push_back(Field::text(from < line.size() ? line.substr(from, 25) : "", 25));
      }
    }
    records_.push_back(std::move(record));
  }

  // -- Header

  void header() {
    nameLine(78);
    {
      Values dimensions{*this};
      components_ = dimensions.integer();
      solutions_ = dimensions.integer();
      const int count = std::min(std::abs(solutions_) + 1, 6);
      for (int i = 0; i < count; ++i) counts_.push_back(dimensions.integer());
    }
    if (components_ < 1 || components_ > 3 || solutions_ < 1 || solutions_ > 5)
      fail("dimensions out of range");
    textFields(components_);
    Values{*this}.reals(components_);
    gibbsTerms_ = termList();
    excessTerms_ = termList();
  }

  int termList() {
    Values terms{*this};
    const int count = terms.integer();
    terms.integers(count);
    return count;
  }

  // -- Phases and constituents

  void phaseGroup(int phase) {
    const bool solution = phase <= solutions_;
    Code code{"IDMX"};
    int inUse = counts_[static_cast<std::size_t>(phase - 1)];
    int quadrupletRecords = 0;
    if (solution) {
      nameLine(25);
      const std::string& line = takeLine();
      records_.push_back({{Field::text(line, 6)}});
      const std::size_t first = line.find_first_not_of(' ');
      code = Code{first == std::string::npos ? "" : std::string_view{line}.substr(first, 5)};
      if (code.is("SUBS")) {
        Values header{*this};
        header.integer();
        inUse = header.integer();
      } else if (code.begins("SUBO")) {
        nameLine(25);
      }
      if (code.begins("QUSL") || code.begins("SUBG")) {
        Values{*this}.real();
        if (code.begins("SUBG")) {
          Values sizes{*this};
          inUse = sizes.integer();
          quadrupletRecords = sizes.integer();
        }
      } else if (code.is("BDEF")) {
        Values{*this}.reals(3);
      }
      if (code.magnetic()) Values{*this}.reals(2);
    }
    int marked = 0;
    int lastUnmarked = 0;
    for (int constituent = 1; constituent <= inUse; ++constituent) {
      if (!constituentRecords(phase, code)) ++marked;
      if (code.is("QUAS")) {
        lastUnmarked = constituent - marked;
        const int n = lastUnmarked;
        if (constituent + n * (n - 1) / 2 == inUse) inUse = constituent;
      } else if (constituent == inUse) {
        lastUnmarked = code.is("SUBS") ? counts_[static_cast<std::size_t>(phase - 1)] : constituent - marked;
      }
    }
    if (solution) modelSections(phase, code, lastUnmarked, quadrupletRecords);
  }

  /// The records of one constituent; whether it is unmarked.
  bool constituentRecords(int phase, const Code& code) {
    const bool nameOnly = phase == 1 || code.aqueous() || phase == solutions_ + 1;
    const std::string line = takeLine();
    const char mark = line.size() > 25 ? line[25] : ' ';
    const char after = line.size() > 26 ? line[26] : ' ';
    const bool marked = std::string_view{"+-?"}.find(mark) != std::string_view::npos && after == ' ';
    if (nameOnly) {
      records_.push_back({{Field::text(line, 26)}});
    } else {
      records_.push_back({{Field::text(line.substr(0, std::min<std::size_t>(line.size(), 26)), 26, 26),
                           Field::of(nameLineValue(line, 26), 12), Field::of(nameLineValue(line, 38), 12)}});
    }
    int type = 0;
    int intervals = 0;
    {
      Values formula{*this};
      type = formula.integer();
      intervals = formula.integer();
      if (!marked && code.aqueous()) formula.real();
      formula.reals(components_);
    }
    if (type < 1 || intervals < 1) fail("a type code or interval count below 1");
    const int high = (type + 11) / 12;
    const int low = type - 12 * (high - 1);
    intervalRecords(low, intervals);
    if (phase == 1 && (code.begins("USG") || code.is("IDVT"))) Values{*this}.reals(4);
    if (phase < 2) return !marked;
    if (!marked && (code.begins("HT") || code.is("HELZ") || code.is("PIHZ") || code.is("PICZ"))) {
      Values{*this}.reals(7);
    }
    const int volumeClass = (low - 1) % 3 + 1;
    if (volumeClass == 2) Values{*this}.real();
    if (volumeClass == 3) Values{*this}.reals(11);
    if (high % 2 == 0) Values{*this}.reals(phase <= solutions_ && !marked ? 2 : 4);
    if (marked || code.begins("QUSL") || code.begins("SUBM") || code.is("SUBP") || code.is("SUBK")) {
      Values{*this}.reals(2);
    } else if (code.is("GAYE")) {
      Values cell{*this};
      cell.real();
      cell.integer();
      cell.real();
      cell.integer();
    } else if (code.begins("SUBG")) {
      Values{*this}.reals(5);
    } else if (code.begins("Q")) {
      double weight = 0;
      {
        Values first{*this};
        weight = first.real();
        first.integer();
      }
      if (code.begins("QGTS") || weight < 0) {
        Values second{*this};
        second.real();
        second.integer();
      }
      if (code.begins("QGTS")) Values{*this}.integers(2);
    }
    return !marked;
  }

  /// A real of a name line in its 12 columns; blank columns, or what is no number, read as 0.
  static double nameLineValue(const std::string& line, std::size_t from) {
    if (from >= line.size()) return 0;
    std::string text = line.substr(from, 12);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }

  void intervalRecords(int low, int intervals) {
    if (low <= 6) {
      for (int i = 0; i < intervals; ++i) {
        Values{*this}.reals(1 + std::max(gibbsTerms_, 0));
        if (low >= 4) extraTerms();
      }
      return;
    }
    Values{*this}.reals(2);  // H298, S298
    for (int k = 1; k <= intervals; ++k) {
      {
        Values interval{*this};
        interval.reals(5);
        if (k < intervals) {  // the enthalpy of the transition at its upper limit
          interval.split();
          interval.real();
        }
      }
      if (low >= 10) extraTerms();
    }
  }

  /// A count and that many pairs of a coefficient and an exponent, on the line of the count.
  void extraTerms() {
    Values terms{*this};
    terms.reals(2 * terms.integer());
  }

  // -- Model sections

  void modelSections(int phase, const Code& code, int lastUnmarked, int quadrupletRecords) {
    if (phase == 1 || code.begins("ID") || code.begins("HT")) return;
    if (code.aqueous() && lastUnmarked <= 2) return;
    const int kind = code.sublatticeKind();
    if (code.begins("QUSL") || code.begins("SUB")) sublattices(code, kind, lastUnmarked);
    if (code.begins("SUBG")) {
      for (int q = 0; q < quadrupletRecords; ++q) {
        Values record{*this};
        record.integers(4);
        record.reals(4);
      }
    }
    if (counts_[static_cast<std::size_t>(phase - 1)] <= 1) return;
    if (code.magnetic()) magneticTerms();
    int end = 0;
    if (kind != 0) {
      end = sublatticeTerms();
    } else if (code.begins("SUBM") || code.is("SUBK")) {
      end = equivalentFractionTerms();
    } else if (code.is("GAYE")) {
      end = cellTerms();
    } else if (code.begins("SUBG")) {
      end = quadrupletTerms();
    } else if (code.begins("Q")) {
      end = pairTerms(code);
    } else if (code.is("HELZ")) {
      end = aqueousSection();
    } else {
      end = polynomialTerms(code);
    }
    for (int r = 0; r < -end; ++r) ternaryRecord();
  }

  void sublattices(const Code& code, int kind, int lastUnmarked) {
    int count = 2;
    if (kind >= 1 || code.is("SUBS")) {
      count = Values{*this}.integer();
      if (count < 1 || count > 3) fail("sublattices out of range");
      Values{*this}.reals(count);
    }
    std::vector<int> species;
    {
      Values counts{*this};
      for (int k = 0; k < count; ++k) species.push_back(counts.integer());
    }
    if (!code.is("SUBS")) {
      for (int n : species) textFields(n);
    }
    if (code.begins("SUBO")) {
      for (int n : species) Values{*this}.integers(2 * n);
    } else if (code.begins("SUBE") || code.is("SUBS")) {
      for (int n : species) Values{*this}.integers(n);
    } else if (code.is("SUBI")) {
      Values{*this}.integer();
      Values{*this}.reals(species[0]);
      Values{*this}.reals(species[1]);
    } else if (kind == 0) {
      Values{*this}.reals(species[0]);
      Values{*this}.integers(species[0]);
      Values{*this}.reals(species[1]);
      Values{*this}.integers(species[1]);
    }
    if (!code.is("SUBS")) {
      for (int k = 0; k < count; ++k) Values{*this}.integers(lastUnmarked);
    }
  }

  void magneticTerms() {
    for (;;) {
      const int members = Values{*this}.integer();
      if (members == 0) return;
      int records = 0;
      {
        Values term{*this};
        term.integers(members + 1);
        records = term.lastInteger();
      }
      for (int r = 0; r < records; ++r) Values{*this}.reals(2);
    }
  }

  int sublatticeTerms() {
    for (;;) {
      const int code = Values{*this}.integer();
      if (code == 0) return 0;
      int records = 0;
      {
        Values term{*this};
        term.integers(code % 100 + 1);
        records = term.lastInteger();
      }
      for (int r = 0; r < records; ++r) Values{*this}.reals(code < 100 ? excessTerms_ : 2 * excessTerms_);
    }
  }

  /// A term record: integers, then one set of coefficients, or two for a code of 100 or more, and the
  /// term's own alpha when asked for.
  void termRecord(int code, int integers, bool alpha = false) {
    Values term{*this};
    term.integers(integers);
    term.reals(code >= 100 ? 2 * excessTerms_ : excessTerms_);
    if (alpha) {
      term.split();
      term.real();
    }
  }

  int equivalentFractionTerms() {
    for (;;) {
      const int code = Values{*this}.integer();
      if (code < 1) return code;
      termRecord(code, 2 * (code % 100));
    }
  }

  int cellTerms() {
    for (;;) {
      const int code = Values{*this}.integer();
      if (code == 0) return 0;
      termRecord(code, 3);
    }
  }

  int quadrupletTerms() {
    for (;;) {
      const int code = Values{*this}.integer();
      if (code < 1) return code;
      {
        Values species{*this};
        species.text(1);
        species.integers(8);
      }
      Values{*this}.reals(12);
      Values last{*this};
      last.integers(2);
      last.reals(excessTerms_);
    }
  }

  int pairTerms(const Code& phaseCode) {
    for (;;) {
      const int code = Values{*this}.integer();
      if (code < 1) return code;
      const int order = code % 100;
      termRecord(code, order == 1 ? 1 : phaseCode.begins("QGTS") ? 3 : 2 * order);
    }
  }

  int polynomialTerms(const Code& phaseCode) {
    for (;;) {
      const int code = Values{*this}.integer();
      if (code == 0) return 0;
      const int order = code % 100;
      int integers = order;
      if (phaseCode.begins("HOCH") || phaseCode.begins("PI")) {
        integers = 3;
      } else if (phaseCode.begins("US")) {
        if (order == 2) integers = 3;
      } else if (order > 4 || phaseCode.is("BDEF")) {
        integers = 1;
      }
      if (code > 200) {
        termRecord(0, 3);
        continue;
      }
      termRecord(code, integers, phaseCode.is("PIMZ") || phaseCode.is("PICZ"));
    }
  }

  int aqueousSection() {
    for (int list = 0; list < 3; ++list) {  // the first list, and the second in two groups
      const int count = Values{*this}.integer();
      if (count > 0) Values{*this}.integers(count);
    }
    const int complexes = Values{*this}.integer();
    for (int c = 0; c < complexes; ++c) {
      int basis = 0;
      {
        Values complex{*this};
        complex.integer();
        basis = complex.integer();
      }
      Values pairs{*this};
      for (int b = 0; b < basis; ++b) {
        pairs.integer();
        pairs.real();
      }
    }
    const int unused = Values{*this}.integer();
    if (unused > 0) {
      Values groups{*this};
      for (int g = 0; g < unused; ++g) {
        groups.integers(2);
        groups.reals(2);
      }
    }
    const int pairs = Values{*this}.integer();
    if (pairs > 0) {
      Values terms{*this};
      for (int m = 0; m < pairs; ++m) {
        terms.integers(2);
        terms.real();
      }
    }
    const int singles = Values{*this}.integer();
    for (int i = 0; i < singles; ++i) {
      int count = 0;
      {
        Values group{*this};
        count = group.integer();
        group.integers(count);
      }
      Values{*this}.reals(count);
    }
    const int doubles = Values{*this}.integer();
    for (int i = 0; i < doubles; ++i) {
      int count = 0;
      {
        Values group{*this};
        count = group.integer();
        group.integers(count + 1);
      }
      Values{*this}.reals(count + 1);
    }
    return Values{*this}.integer();
  }

  /// Three members, three groups of a method and two members, and a partner, in columns of 5.
  void ternaryRecord() {
    const std::string line = takeLine();
    auto column = [&](std::size_t group) {
      const std::size_t from = 5 * group;
      return from < line.size() ? line.substr(from, 5) : std::string{};
    };
    auto integer = [&](std::size_t group) {
      std::string text = column(group);
      text.erase(0, text.find_first_not_of(' '));
      int32_t value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      return Field::of(value, 5);
    };
    DataRecord record{{integer(0), integer(1), integer(2)}};
    for (std::size_t g = 0; g < 3; ++g) {
      record.fields.push_back(Field::text(column(3 + 3 * g), 5, 5));
      record.fields.push_back(integer(4 + 3 * g));
      record.fields.push_back(integer(5 + 3 * g));
    }
    record.fields.push_back(integer(12));
    records_.push_back(std::move(record));
  }

  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  DataRecords records_;
  int components_ = 0;
  int solutions_ = 0;
  std::vector<int> counts_;
  int gibbsTerms_ = 0;
  int excessTerms_ = 0;
};

}  // namespace

DataRecords recordsOfAsciiFile(std::string_view contents) { return Walk{contents}.records(); }

std::string recordBytes(const DataRecord& record) {
  std::string bytes;
  for (const Field& field : record.fields) {
    switch (field.kind) {
      case Field::Kind::integer: appendLittleEndian(bytes, static_cast<uint32_t>(field.integer), 4); break;
      case Field::Kind::real: appendLittleEndian(bytes, std::bit_cast<uint64_t>(field.real), 8); break;
      case Field::Kind::text: bytes += padded(field.characters, static_cast<std::size_t>(field.width)); break;
    }
  }
  return bytes;
}

std::string asciiForm(const DataRecords& records) {
  std::string file;
  for (const DataRecord& record : records) {
    if (onlyTexts(record)) {
      for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const Field& text = record.fields[i];
        file += padded(text.characters, static_cast<std::size_t>(text.width));
        if (i % 3 == 2 || i + 1 == record.fields.size()) file += '\n';
      }
      continue;
    }
    if (record.joinsPrevious && !file.empty()) file.pop_back();  // onto the line before
    file += valuesLine(record) + '\n';
  }
  return file;
}

std::string unformattedForm(const DataRecords& records) {
  std::string file;
  for (const DataRecord& record : records) {
    const std::string bytes = recordBytes(record);
    appendLittleEndian(file, static_cast<uint32_t>(bytes.size()), 4);
    file += bytes;
    appendLittleEndian(file, static_cast<uint32_t>(bytes.size()), 4);
  }
  return file;
}

std::string transparentBody(const DataRecords& records) {
  std::string body;
  for (std::size_t r = 0; r < records.size(); ++r) {
    if (r == 1) {  // the dimension record: NEL, then NSOL
      DataRecord dimensions = records[r];
      dimensions.fields.at(1).integer = -dimensions.fields.at(1).integer;
      body += recordBytes(dimensions);
    } else {
      body += recordBytes(records[r]);
    }
  }
  return body;
}

}  // namespace phasica::test
