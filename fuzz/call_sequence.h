// What the fuzzer of the interface and the replay of its inputs in `make test` run on each input: a
// data-file of the repository, chosen by the first byte, then a sequence of calls of the exported routines
// decoded from the rest, with indices, lengths, options and values that are as often hostile as sound.
// After each call it checks that the error is 0 or one that the routine documents, and after each
// calculation that succeeded, the results (results_check.h). Texts go in and out through buffers of
// exactly the length given, on the heap, so that the sanitizer sees a step beyond one. A budget of calls
// bounds the time of an input.
#pragma once

#include <algorithm>
#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "phasica.h"
#include "results_check.h"

namespace phasica::fuzz {

namespace sequence {

inline constexpr int callBudget = 60;        ///< calls of one input, the steps of a mapping included
inline constexpr int32_t dataChannel = 10;   ///< that of the option FILE after TQINI
inline constexpr int32_t outputChannel = 6;  ///< standard output, on which a file of ours is kept open

/// The data-files of the repository, in a fixed order.
inline const std::vector<std::filesystem::path>& dataFiles() {
  static const std::vector<std::filesystem::path> files = [] {
    std::vector<std::filesystem::path> found;
    for (const char* folder : {"data", "tests/data/files"}) {
      std::vector<std::filesystem::path> here;
      for (const auto& entry :
           std::filesystem::directory_iterator{std::string{PHASICA_SOURCE_DIR} + "/" + folder}) {
        if (entry.path().extension() == ".dat") here.push_back(entry.path());
      }
      std::sort(here.begin(), here.end());
      found.insert(found.end(), here.begin(), here.end());
    }
    return found;
  }();
  return files;
}

/// A text handed in: exactly `length` characters on the heap, the word cut or padded with blanks.
struct TextIn {
  Exact<char> chars;
  int32_t length;
  TextIn(std::string_view word, int32_t given)
      : chars{static_cast<std::size_t>(std::max(given, 0))}, length{given} {
    for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = i < word.size() ? word[i] : ' ';
  }
  /// The word that the library sees: up to the first blank, in capitals.
  std::string word() const {
    std::string seen;
    for (std::size_t i = 0; i < chars.size() && chars[i] != ' '; ++i)
      seen += static_cast<char>(std::toupper(static_cast<unsigned char>(chars[i])));
    return seen;
  }
};

/// The bytes of the input, read from the front; 0 once they are used up.
class Input {
 public:
  explicit Input(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool done() const { return next_ >= bytes_.size(); }
  uint8_t byte() { return done() ? 0 : bytes_[next_++]; }
  template <class Value>
  Value raw() {
    static_assert(sizeof(Value) == 4 || sizeof(Value) == 8);
    uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(Value); ++i) bits |= uint64_t{byte()} << (8 * i);
    if constexpr (sizeof(Value) == 4) {
      return std::bit_cast<Value>(static_cast<uint32_t>(bits));
    } else {
      return std::bit_cast<Value>(bits);
    }
  }

  /// An index of a range 1 ... count: as a rule one in it, else one just outside or far off.
  int32_t index(int32_t count) {
    const uint8_t b = byte();
    if (b < 160) return 1 + b % std::max(count, 1);
    switch (b % 12) {
      case 0: return INT_MIN;
      case 1: return -1000;
      case 2: return -2;
      case 3: return -1;
      case 4: return 0;
      case 5: return count;
      case 6: return count + 1;
      case 7: return count + 2;
      case 8: return 34;
      case 9: return INT_MAX;
      case 10: return 31;
      default: return raw<int32_t>();
    }
  }

  double real() {
    static constexpr double table[] = {0,       -0.0, 1,      -1,     0.5,  2,     10,     298.15,
                                       500,     1000, 1500,   3000,   6000, 1e-10, 1e-75,  1e-300,
                                       5e-324,  1e10, 1e300,  -1e300, 1e-3, 0.1,   373.15, 273.15,
                                       -273.15, 1e5,  101325, 0.01,   4e-5, 7000,  1e7,    1e-50};
    const uint8_t b = byte();
    if (b < 128) return table[b % std::size(table)];
    if (b < 200) return 0.25 * (b - 128);
    switch (b % 5) {
      case 0: return std::numeric_limits<double>::infinity();
      case 1: return -std::numeric_limits<double>::infinity();
      case 2: return std::numeric_limits<double>::quiet_NaN();
      case 3: return std::numeric_limits<double>::max();
      default: return raw<double>();
    }
  }

  /// A word handed in: one of `words`, a start of one, in small letters, with a tail, or garbage; with
  /// its own length, none, a negative one, a short one, or one padded with blanks.
  TextIn text(std::initializer_list<std::string_view> words) {
    std::string word{words.begin()[byte() % words.size()]};
    switch (byte() % 8) {
      case 4: word.resize(1 + byte() % std::max<std::size_t>(word.size(), 1)); break;
      case 5:
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        break;
      case 6: {
        word.clear();
        for (int n = byte() % 9; n > 0; --n) word += static_cast<char>(byte());
        break;
      }
      case 7: word += " trailing"; break;
      default: break;
    }
    const auto size = static_cast<int32_t>(word.size());
    switch (byte() % 10) {
      case 6: return {word, 0};
      case 7: return {word, byte() % 2 == 0 ? -1 : INT_MIN};
      case 8: return {word, size / 2};
      case 9: return {word, size + 1 + byte() % 30};
      default: return {word, size};
    }
  }

  /// The length of a text handed out.
  int32_t outLength() {
    static constexpr int32_t lengths[] = {24, 24, 80, 156, 1, 5, 25, 0, -1, 3};
    return lengths[byte() % std::size(lengths)];
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t next_ = 0;
};

/// A text handed out, of exactly `length` characters.
struct TextOut {
  Exact<char> chars;
  int32_t length;
  explicit TextOut(int32_t given, std::size_t copies = 1)
      : chars{copies * static_cast<std::size_t>(std::max(given, 0))}, length{given} {}
};

/// The phase-, option- and stream-words of the routines.
inline const std::initializer_list<std::string_view> conditionWords = {
    "IA", "MU",  "AC", "P",  "VT", "T",  "A", "CP", "H",  "S",  "G",  "V",   "AT", "XT", "XPT",
    "C",  "CPM", "HM", "SM", "GM", "VM", "X", "XP", "AP", "EH", "PH", "VAL", "I",  "M",  "ia"};
inline const std::initializer_list<std::string_view> calculationWords = {
    " ", " ", " ", "IA0", "MU0", "P", "V", "T", "IA", "MU", "I", "M", "VAL", "", "XX"};
inline const std::initializer_list<std::string_view> mappingWords = {
    "TF", "PF", "VF", "IAF", "MUF", "IA0", "MU0", "TN", "PN", "VN", "IAN", "MUN", "T", "F", "N"};
inline const std::initializer_list<std::string_view> resultWords = {
    "A",  "IA", "MU", "AC", "P",  "VT", "T",  "CP", "H",   "S", "G", "V", "CPM", "HM", "SM", "GM",
    "VM", "X",  "XP", "AP", "EH", "PH", "AT", "XT", "XPT", "C", "M", "E", "VAL", "",   "a"};
inline const std::initializer_list<std::string_view> statusWords = {"ENTERED", "DORMANT", "ELIMINATED", "E",
                                                                    "D",       "EL",      "X"};
inline const std::initializer_list<std::string_view> propertyWords = {"CP", "H", "S", "G",
                                                                      "V",  "T", "C", "X"};
inline const std::initializer_list<std::string_view> dataWords = {"H",  "S", "CP", "TT", "HT", "V",
                                                                  "GC", "M", "CH", "C",  "G",  "X"};
inline const std::initializer_list<std::string_view> limitWords = {"PLOW",  "PHIGH", "VLOW", "VHIGH", "TLOW",
                                                                   "THIGH", "P",     "V",    "T",     "L"};
inline const std::initializer_list<std::string_view> channelWords = {"FILE", "ERROR", "LIST", "LANGUAGE",
                                                                     "L",    "F",     "X"};
inline const std::initializer_list<std::string_view> quantityWords = {
    "PRESSURE", "VOLUME", "TEMPERATURE", "ENERGY", "AMOUNT", "P", "X"};
inline const std::initializer_list<std::string_view> unitWords = {
    "bar", "atm", "Pa", "kPa", "psi", "torr", "dm3", "cm3",  "m3", "l",     "ft3",   "in3", "K",
    "C",   "F",   "J",  "cal", "Btu", "kWh",  "mol", "gram", "kg", "tonne", "pound", "P",   "x"};
inline const std::initializer_list<std::string_view> streamWords = {
    "feed", "air", "feed ", " feed", "FEED", "", "000000000000000000000000"};

/// The options of TQGETR in the order in which a start of a word chooses among them.
inline const std::initializer_list<std::string_view> resultOptions = {
    "P",  "VT", "T",  "A",  "IA", "MU", "AC", "CP", "H",  "S",  "G",  "V",  "CPM",
    "HM", "SM", "GM", "VM", "X",  "XP", "AP", "EH", "PH", "AT", "XT", "XPT"};

/// The option that a word chooses: the one it names whole, else the first that begins with it.
inline std::string resolved(const std::string& word, std::initializer_list<std::string_view> options) {
  if (word.empty()) return word;
  for (const std::string_view option : options) {
    if (option == word) return word;
  }
  for (const std::string_view option : options) {
    if (option.starts_with(word)) return std::string{option};
  }
  return word;
}

/// The seed of the data-file `file` of dataFiles(): a mole of each system component at 1000 K, the
/// equilibrium with its listing, its amounts, the next one from it, a mapping over T, the settings and
/// the system written. The bytes follow the decoding of CallSequence: an operation, then its arguments.
inline std::vector<uint8_t> seed(std::size_t file) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(file)};
  const auto add = [&](std::initializer_list<uint8_t> more) { bytes.insert(bytes.end(), more); };
  add({2, 5, 0, 0, 0, 9});                                        // TQSTEC T, 1000
  for (uint8_t j = 0; j < 3; ++j) add({0, 0, 0, 0, 0, 0, j, 2});  // TQSETC IA of component j + 1, 1
  add({6, 0, 0, 0, 0, 0, 0, 0, 2});                               // TQCEL
  add({9, 0, 0, 0, 0, 1});                                        // TQGETR A of every constituent of phase 1
  add({7, 0, 0, 0, 0, 0, 0, 0, 1});                               // TQCEN
  add({8, 0, 0, 0, 0, 0, 8, 10, 1});  // TQMAP TF from 500 K to 1500 K, and on to its end
  add({19});                          // TQSHOW
  add({18, 3, 1});                    // TQWASC
  return bytes;
}

}  // namespace sequence

/// Drives one input through the library; `problem` of the outcome is empty when the library kept to what
/// it documents.
class CallSequence {
 public:
  explicit CallSequence(std::span<const uint8_t> bytes) : in_(bytes) {}

  std::string run() {
    int32_t error = 0;
    QXTQINI(&error);
    openOutput();
    const auto& files = sequence::dataFiles();
    readFile(files[in_.byte() % files.size()], 0);
    while (!in_.done() && problem_.empty() && calls_ < sequence::callBudget) step();
    for (const int32_t channel : channels) QXTQCLOS(&channel, &error);
    QXTQCLOS(&sequence::outputChannel, &error);
    return problem_;
  }

 private:
  using Words = std::initializer_list<std::string_view>;
  using Errors = std::initializer_list<int32_t>;

  /// The channels that the calls may use: the library's own, standard output, that of data-files, others.
  static constexpr int32_t channels[] = {10, 21, 7, 0, -1, 11, 19, 20, 1000, INT_MIN, 5};

  static void openOutput() {
    const std::string path = scratchFile("output.txt");
    int32_t error = 0;
    QXTQOPEN(path.data(), static_cast<int32_t>(path.size()), &sequence::outputChannel, &error);
  }

  /// Copies a data-file of the repository into the scratch folder, so that no call can change it, and
  /// reads it in one of the three forms (2: its transparent seed, 1: its unformatted seed, when present).
  void readFile(const std::filesystem::path& file, int form) {
    std::filesystem::path source = file;
    if (form == 1)
      source = std::string{PHASICA_SOURCE_DIR} + "/fuzz/unformatted/corpus/" + file.stem().string() + ".bin";
    if (form == 2)
      source = std::string{PHASICA_SOURCE_DIR} + "/fuzz/transparent/corpus/" + file.stem().string() + ".svt";
    if (!std::filesystem::exists(source)) source = file, form = 0;
    const std::string copy = scratchFile("system" + std::to_string(form));
    std::error_code ignored;
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing, ignored);
    int32_t error = 0;
    const auto length = static_cast<int32_t>(copy.size());
    if (form == 0) QXTQOPNA(copy.data(), length, &sequence::dataChannel, &error);
    if (form == 1) QXTQOPNB(copy.data(), length, &sequence::dataChannel, &error);
    if (form == 2) QXTQOPNT(copy.data(), length, &sequence::dataChannel, &error);
    expect("TQOPNA", error, {107});
    if (error != 0) return;
    if (form == 0) QXTQRFIL(&error);
    if (form == 1) QXTQRBIN(&error);
    if (form == 2) QXTQRSVT(&error);
    expect("a read", error, {102, 103, 204, 155, 156, 160, 161, 162});
    openConditions_ = false;
    streams_ = false;
    countSystem();
  }

  void countSystem() {
    int32_t error = 0;
    phases_ = 0;
    components_ = 0;
    QXTQNOP(&phases_, &error);
    QXTQNOSC(&components_, &error);
  }

  static int32_t constituentsOf(int32_t phase) {
    int32_t count = 0;
    int32_t error = 0;
    QXTQNOPC(&phase, &count, &error);
    return error == 0 ? count : 0;
  }

  /// Fails the input unless `error` is 0, 104 (no system: a read may have failed), 1099, or documented.
  void expect(const char* routine, int32_t error, Errors documented = {}) {
    if (error == 0 || error == 104 || error == 1099) return;
    for (const int32_t number : documented) {
      if (error == number) return;
    }
    if (problem_.empty())
      problem_ = std::string{routine} + " gave the undocumented error " + std::to_string(error) + ":" +
                 lastMessage();
  }
  void expectSuccessFinite(const char* routine, int32_t error, std::span<const double> values) {
    if (error != 0 || !problem_.empty()) return;
    if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
      problem_ = std::string{routine} + " succeeded with a value that is not finite";
  }

  /// A phase and one of its constituents, each as a rule in range.
  std::pair<int32_t, int32_t> phaseAndConstituent() {
    const int32_t phase = in_.index(phases_);
    return {phase, in_.index(phase >= 1 && phase <= phases_ ? constituentsOf(phase) : 3)};
  }

  /// A name that the system knows, a start of one, one too long, or garbage.
  std::string name() {
    sequence::TextOut found{24};
    int32_t error = 0;
    const int32_t phase = in_.index(phases_);
    int32_t one = in_.index(4);
    switch (in_.byte() % 6) {
      case 0: QXTQGNP(&phase, found.chars.data(), found.length, &error); break;
      case 1: QXTQGNPC(&phase, &one, found.chars.data(), found.length, &error); break;
      case 2: QXTQGNSC(&one, found.chars.data(), found.length, &error); break;
      case 3: return std::string(25, 'A');
      case 4: return {static_cast<char>(in_.byte()), static_cast<char>(in_.byte())};
      default: return "GAS";
    }
    std::string text{found.chars.data(), found.chars.size()};
    text.erase(text.find_last_not_of(' ') + 1);
    if (in_.byte() % 3 == 0) text.resize(std::min<std::size_t>(text.size(), 1 + in_.byte() % 4));
    return text;
  }
  sequence::TextIn nameIn() {
    const std::string text = name();
    const auto size = static_cast<int32_t>(text.size());
    switch (in_.byte() % 8) {
      case 5: return {text, 0};
      case 6: return {text, -5};
      case 7: return {text, size + 40};
      default: return {text, size};
    }
  }

  /// A data-file path for the readers, or a file that cannot be opened.
  std::string pathIn() {
    switch (in_.byte() % 5) {
      case 0: return scratchFile("system0");
      case 1: return scratchFile("written.dat");
      case 2: return "/nonexistent/phasica/file.dat";
      case 3: return std::filesystem::temp_directory_path().string();
      default: return "";
    }
  }

  void step() {
    ++calls_;
    switch (in_.byte() % 30) {
      case 0: setCondition(); break;
      case 1: removeConditions(); break;
      case 2: globalCondition(); break;
      case 3: streamConditions(); break;
      case 4: streamProperty(); break;
      case 5: limit(); break;
      case 6:
      case 7: calculate(); break;
      case 8: map(); break;
      case 9:
      case 10: results(); break;
      case 11: fractionsAndPairs(); break;
      case 12: standardProperty(); break;
      case 13: statuses(); break;
      case 14: systemComponents(); break;
      case 15: readData(); break;
      case 16: changeData(); break;
      case 17: parameterTexts(); break;
      case 18: write(); break;
      case 19: show(); break;
      case 20: channelsAndLanguage(); break;
      case 21: units(); break;
      case 22: names(); break;
      case 23: sublattices(); break;
      case 24: constituentQueries(); break;
      case 25: libraryQueries(); break;
      case 26: files(); break;
      case 27: readAnother(); break;
      case 28: lines(); break;
      default: restart(); break;
    }
  }

  void setCondition() {
    const sequence::TextIn option = in_.text(sequence::conditionWords);
    int32_t phase = in_.index(phases_);
    if (in_.byte() % 3 == 0) phase = 0;
    const int32_t constituent =
        in_.index(phase >= 1 && phase <= phases_ ? constituentsOf(phase) : components_);
    const double value = in_.real();
    int32_t numcon = -7;
    int32_t error = 0;
    QXTQSETC(option.chars.data(), option.length, &phase, &constituent, &value, &numcon, &error);
    expect("TQSETC", error, {201, 203, 401, 402, 403, 405, 501, 502, 504, 509, 510, 514});
    if (error != 0) return;
    numcons_.push_back(numcon);
    if (numcon != 34 && option.word() != "IA") openConditions_ = true;
  }

  void removeConditions() {
    int32_t numcon = 0;
    switch (in_.byte() % 6) {
      case 0: numcon = numcons_.empty() ? 1 : numcons_[in_.byte() % numcons_.size()]; break;
      case 1: numcon = 0; break;
      case 2: numcon = -2; break;
      case 3: numcon = 34; break;
      case 4: numcon = in_.index(40); break;
      default: numcon = -1; break;
    }
    int32_t error = 0;
    QXTQREMC(&numcon, &error);
    expect("TQREMC", error, {404});
    if (error == 0 && numcon <= 0) openConditions_ = false;
  }

  void globalCondition() {
    const sequence::TextIn option = in_.text(sequence::conditionWords);
    const int32_t phase = in_.index(phases_);
    const double value = in_.real();
    int32_t error = 0;
    QXTQSTEC(option.chars.data(), option.length, &phase, &value, &error);
    expect("TQSTEC", error, {201, 402, 504, 509, 510});
  }

  void streamConditions() {
    const sequence::TextIn stream = in_.text(sequence::streamWords);
    int32_t error = 0;
    if (in_.byte() % 2 == 0) {
      const double values[2] = {in_.real(), in_.real()};
      QXTQSTTP(stream.chars.data(), stream.length, values, &error);
      expect("TQSTTP", error, {405, 509, 510});
    } else if (in_.byte() % 4 != 0) {
      const auto [phase, constituent] = phaseAndConstituent();
      const double value = in_.real();
      QXTQSTCA(stream.chars.data(), stream.length, &phase, &constituent, &value, &error);
      expect("TQSTCA", error, {202, 402, 403, 405, 501, 503, 509, 510, 514});
      if (error == 0) streams_ = true;
    } else {
      QXTQSTRM(stream.chars.data(), stream.length, &error);
      expect("TQSTRM", error, {202});
    }
  }

  void streamProperty() {
    const sequence::TextIn stream = in_.text(sequence::streamWords);
    const sequence::TextIn option = in_.text(sequence::propertyWords);
    Exact<double> value{1};
    int32_t error = 0;
    QXTQSTXP(stream.chars.data(), stream.length, option.chars.data(), option.length, value.data(), &error);
    expect("TQSTXP", error, {201, 202, 509, 510});
    expectSuccessFinite("TQSTXP", error, {value.data(), 1});
  }

  void limit() {
    const sequence::TextIn option = in_.text(sequence::limitWords);
    const double value = in_.real();
    int32_t error = 0;
    QXTQCLIM(option.chars.data(), option.length, &value, &error);
    expect("TQCLIM", error, {201, 505});
  }

  void calculate() {
    const sequence::TextIn option = in_.text(sequence::calculationWords);
    const auto [phase, constituent] = phaseAndConstituent();
    Exact<double> values{2};
    values[0] = in_.real();
    values[1] = in_.real();
    const uint8_t kind = in_.byte() % 4;
    int32_t error = 0;
    static constexpr const char* routines[] = {"TQCE", "TQCEN", "TQCEL", "TQCENL"};
    const char* routine = routines[kind];
    switch (kind) {
      case 0: QXTQCE(option.chars.data(), option.length, &phase, &constituent, values.data(), &error); break;
      case 1: QXTQCEN(option.chars.data(), option.length, &phase, &constituent, values.data(), &error); break;
      case 2: QXTQCEL(option.chars.data(), option.length, &phase, &constituent, values.data(), &error); break;
      default:
        QXTQCENL(option.chars.data(), option.length, &phase, &constituent, values.data(), &error);
        break;
    }
    if (error != 0 && !calculationError(error) && !(kind >= 2 && error == 102) && error != 104) {
      problem_ = std::string{routine} + " gave the undocumented error " + std::to_string(error) + ":" +
                 lastMessage();
      return;
    }
    const std::string word = option.word();
    if (error != 0 || word == "IA0" || word == "MU0") {
      if (word == "MU0" && error == 0) openConditions_ = true;
      return;
    }
    const bool plain = word.empty();
    problem_ = resultProblem(plain && !openConditions_ && !streams_);
    if (!problem_.empty()) problem_ = std::string{routine} + " " + word + ": " + problem_;
  }

  void map() {
    const sequence::TextIn option = in_.text(sequence::mappingWords);
    const auto [phase, constituent] = phaseAndConstituent();
    Exact<double> values{2};
    values[0] = in_.real();
    values[1] = in_.real();
    const bool listed = in_.byte() % 4 == 0;
    int32_t state = -3;
    int32_t error = 0;
    if (listed) {
      QXTQMAPL(option.chars.data(), option.length, &phase, &constituent, values.data(), &state, &error);
    } else {
      QXTQMAP(option.chars.data(), option.length, &phase, &constituent, values.data(), &state, &error);
    }
    std::string next = option.word();
    if (!next.empty() && next.back() == 'F') next.back() = 'N';
    while (problem_.empty()) {
      if (error != 0 && !calculationError(error) && !(listed && error == 102) && error != 104) {
        problem_ = "TQMAP gave the undocumented error " + std::to_string(error);
        return;
      }
      if (error != 0) return;
      if (next != "IA0" && next != "MU0") {
        problem_ = resultProblem(false);
        if (!problem_.empty()) problem_ = "TQMAP " + option.word() + ": " + problem_;
      }
      if (state < 0 || state > 3) problem_ = "TQMAP gave imapst " + std::to_string(state);
      if (state == 0 || next.empty() || next.back() != 'N' || ++calls_ >= sequence::callBudget) return;
      const sequence::TextIn again{next, static_cast<int32_t>(next.size())};
      QXTQMAP(again.chars.data(), again.length, &phase, &constituent, values.data(), &state, &error);
    }
  }

  void results() {
    const sequence::TextIn option = in_.text(sequence::resultWords);
    int32_t phase = in_.index(phases_);
    int32_t constituent = 0;
    switch (in_.byte() % 4) {
      case 0:
        phase = in_.byte() % 2 == 0 ? 0 : -1;
        constituent = in_.index(components_);
        break;
      case 1: constituent = -1; break;
      case 2: constituent = 0; break;
      default: constituent = in_.index(phase >= 1 && phase <= phases_ ? constituentsOf(phase) : components_);
    }
    // As many values as the option and the index form select, by the header's rule.
    const std::string quantity = sequence::resolved(option.word(), sequence::resultOptions);
    std::size_t count = 1;
    if (quantity == "P" || quantity == "VT" || quantity == "T" || quantity == "EH" || quantity == "PH") {
      count = 1;
    } else if (quantity == "X") {
      count = constituent > 0 ? 1 : static_cast<std::size_t>(components_);
    } else if (quantity == "XP" || quantity == "AP") {
      count = constituent < 0 ? static_cast<std::size_t>(components_) : 1;
    } else if (constituent < 0) {
      count =
          static_cast<std::size_t>(phase > 0 ? (phase <= phases_ ? constituentsOf(phase) : 0) : components_);
    } else if (phase < 0 && constituent == 0) {
      count = static_cast<std::size_t>(phases_);
    }
    Exact<double> values{count};
    int32_t error = 0;
    QXTQGETR(option.chars.data(), option.length, &phase, &constituent, values.data(), &error);
    expect("TQGETR", error, {201, 401, 402, 403, 601, 602, 603, 604, 605, 606, 608, 609});
    expectSuccessFinite("TQGETR", error, {values.data(), count});
  }

  void fractionsAndPairs() {
    Exact<double> value{1};
    int32_t error = 0;
    const int32_t phase = in_.index(phases_);
    if (in_.byte() % 2 == 0) {
      const int32_t sublattice = in_.index(2);
      const int32_t species = in_.index(6);
      QXTQGTLC(&phase, &sublattice, &species, value.data(), &error);
      expect("TQGTLC", error, {402, 406, 407});
    } else {
      const int32_t i[4] = {in_.index(5), in_.index(5), in_.index(5), in_.index(5)};
      QXTQBOND(&phase, &i[0], &i[1], &i[2], &i[3], value.data(), &error);
      expect("TQBOND", error, {402, 403, 406, 407, 607});
    }
    expectSuccessFinite("TQGTLC or TQBOND", error, {value.data(), 1});
  }

  void standardProperty() {
    const sequence::TextIn option = in_.text(sequence::propertyWords);
    const auto [phase, constituent] = phaseAndConstituent();
    Exact<double> value{1};
    int32_t error = 0;
    QXTQGDPC(option.chars.data(), option.length, &phase, &constituent, value.data(), &error);
    expect("TQGDPC", error, {201, 402, 403, 510});
    expectSuccessFinite("TQGDPC", error, {value.data(), 1});
  }

  void statuses() {
    const auto [phase, constituent] = phaseAndConstituent();
    int32_t error = 0;
    switch (in_.byte() % 4) {
      case 0: {
        const sequence::TextIn status = in_.text(sequence::statusWords);
        QXTQCSP(&phase, status.chars.data(), status.length, &error);
        expect("TQCSP", error, {201, 402});
        break;
      }
      case 1: {
        const sequence::TextIn status = in_.text(sequence::statusWords);
        QXTQCSPC(&phase, &constituent, status.chars.data(), status.length, &error);
        expect("TQCSPC", error, {201, 309, 402, 403});
        break;
      }
      case 2: {
        sequence::TextOut status{in_.outLength()};
        QXTQGSP(&phase, status.chars.data(), status.length, &error);
        expect("TQGSP", error, {402});
        break;
      }
      default: {
        sequence::TextOut status{in_.outLength()};
        QXTQGSPC(&phase, &constituent, status.chars.data(), status.length, &error);
        expect("TQGSPC", error, {402, 403});
      }
    }
  }

  void systemComponents() {
    int32_t error = 0;
    const int32_t length = in_.byte() % 2 == 0 ? 24 : in_.outLength();
    const auto width = static_cast<std::size_t>(std::max(length, 0));
    Exact<char> names{static_cast<std::size_t>(std::max(components_, 0)) * width};
    for (std::size_t j = 0; j < names.size() / std::max<std::size_t>(width, 1); ++j) {
      const std::string one = in_.byte() % 8 == 0 ? std::string(1, '\0') : name();
      for (std::size_t i = 0; i < width; ++i) names[j * width + i] = i < one.size() ? one[i] : ' ';
    }
    QXTQCSC(names.data(), length, &error);
    expect("TQCSC", error, {203, 204, 301, 302, 303, 304, 305, 306, 307, 308});
  }

  void readData() {
    const auto [phase, constituent] = phaseAndConstituent();
    int32_t error = 0;
    switch (in_.byte() % 3) {
      case 0: {
        const sequence::TextIn option = in_.text(sequence::dataWords);
        const int32_t interval = in_.index(3);
        int32_t count = -1;
        Exact<double> values{16};
        QXTQGDAT(&phase, &constituent, option.chars.data(), option.length, &interval, &count, values.data(),
                 &error);
        expect("TQGDAT", error, {201, 402, 403, 1003, 1004, 1005, 1006, 1007});
        if (error == 0 && (count < 0 || count > 16))
          problem_ = "TQGDAT gave a count of " + std::to_string(count);
        break;
      }
      default: {
        const sequence::TextIn option = in_.text({"G", "M", "X", "GM"});
        const int32_t parameter = in_.index(8);
        int32_t slots = -1;
        int32_t count = -1;
        Exact<double> values{std::size_t{12} * 18};
        QXTQGPAR(&phase, option.chars.data(), option.length, &parameter, &slots, &count, values.data(),
                 &error);
        expect("TQGPAR", error, {201, 402, 1006, 1008, 1009, 1023});
        if (error == 0 && (slots < 1 || slots > 12 || count < 1 || count > 18))
          problem_ = "TQGPAR gave " + std::to_string(slots) + " slots of " + std::to_string(count);
      }
    }
  }

  void changeData() {
    const int32_t kind = in_.index(18);
    const int32_t i2 = in_.byte() % 2 == 0 ? static_cast<int32_t>(in_.byte() % 4) : in_.index(4);
    const int32_t i3 = in_.index(7);
    int32_t phase = in_.index(phases_);
    const int32_t i4 = in_.index(phase >= 1 && phase <= phases_ ? std::max(constituentsOf(phase), 4) : 4);
    const double value = in_.real();
    int32_t error = 0;
    QXTQCDAT(&kind, &i2, &i3, &i4, &phase, &value, &error);
    expect("TQCDAT", error, {201, 204, 402, 403, 1004, 1005, 1006, 1008, 1009, 1021, 1022, 1023, 1024, 1025});
  }

  void parameterTexts() {
    const sequence::TextIn option = in_.text({"G", "M", "X"});
    const int32_t phase = in_.index(phases_);
    const int32_t length = in_.outLength();
    int32_t count = -1;
    sequence::TextOut texts{length, 199};
    Exact<int32_t> lengths{199};
    int32_t error = 0;
    QXTQLPAR(&phase, option.chars.data(), option.length, &count, texts.chars.data(), length, lengths.data(),
             &error);
    expect("TQLPAR", error, {201, 402, 1006, 1008, 1009});
    if (error == 0 && (count < 0 || count > 199))
      problem_ = "TQLPAR gave a count of " + std::to_string(count);
  }

  void write() {
    std::string path;
    switch (in_.byte() % 4) {
      case 0: path = scratchFile("system0"); break;  // the file that the read may still hold
      case 1: path = "/nonexistent/phasica/written.dat"; break;
      case 2: path = ""; break;
      default: path = scratchFile("written.dat");
    }
    const sequence::TextIn file{path, in_.byte() % 8 == 0 ? -1 : static_cast<int32_t>(path.size())};
    int32_t error = 0;
    QXTQWASC(file.chars.data(), file.length, &error);
    expect("TQWASC", error, {107, 108, 109});
  }

  void show() {
    int32_t error = 0;
    QXTQSHOW(&error);
    expect("TQSHOW", error, {102});
  }

  void channelsAndLanguage() {
    const sequence::TextIn option = in_.text(sequence::channelWords);
    int32_t error = 0;
    if (in_.byte() % 3 == 0) {
      int32_t value = -7;
      QXTQGIO(option.chars.data(), option.length, &value, &error);
      expect("TQGIO", error, {201});
      return;
    }
    const int32_t value = in_.byte() % 2 == 0 ? channels[in_.byte() % std::size(channels)] : in_.index(5);
    QXTQCIO(option.chars.data(), option.length, &value, &error);
    expect("TQCIO", error, {105, 106, 201});
  }

  void units() {
    const sequence::TextIn quantity = in_.text(sequence::quantityWords);
    int32_t error = 0;
    if (in_.byte() % 3 == 0) {
      sequence::TextOut unit{in_.outLength()};
      QXTQGSU(quantity.chars.data(), quantity.length, unit.chars.data(), unit.length, &error);
      expect("TQGSU", error, {201});
      return;
    }
    const sequence::TextIn unit = in_.text(sequence::unitWords);
    QXTQCSU(quantity.chars.data(), quantity.length, unit.chars.data(), unit.length, &error);
    expect("TQCSU", error, {201, 204});
  }

  void names() {
    int32_t error = 0;
    int32_t index = -7;
    const auto [phase, constituent] = phaseAndConstituent();
    const int32_t component = in_.index(components_);
    sequence::TextOut out{in_.outLength()};
    switch (in_.byte() % 7) {
      case 0: {
        const sequence::TextIn text = nameIn();
        QXTQINP(text.chars.data(), text.length, &index, &error);
        expect("TQINP", error, {301, 302, 303});
        break;
      }
      case 1: {
        const sequence::TextIn text = nameIn();
        QXTQINPC(text.chars.data(), text.length, &phase, &index, &error);
        expect("TQINPC", error, {301, 302, 304, 402});
        break;
      }
      case 2: {
        const sequence::TextIn text = nameIn();
        QXTQINSC(text.chars.data(), text.length, &index, &error);
        expect("TQINSC", error, {301, 302, 305});
        break;
      }
      case 3:
        QXTQGNP(&phase, out.chars.data(), out.length, &error);
        expect("TQGNP", error, {402});
        return;
      case 4:
        QXTQGNPC(&phase, &constituent, out.chars.data(), out.length, &error);
        expect("TQGNPC", error, {402, 403});
        return;
      case 5:
        QXTQGNSC(&component, out.chars.data(), out.length, &error);
        expect("TQGNSC", error, {401});
        return;
      default: {
        const sequence::TextIn text = nameIn();
        QXTQCNSC(&component, text.chars.data(), text.length, &error);
        expect("TQCNSC", error, {401});
        return;
      }
    }
    // The index of a name that was looked up and not found becomes 0.
    const bool notFound = error == 301 || error == 302 || error == 303 || error == 304 || error == 305;
    if (notFound && index != 0) problem_ = "a failed look-up left the index at " + std::to_string(index);
  }

  void sublattices() {
    int32_t error = 0;
    const int32_t phase = in_.index(phases_);
    const int32_t sublattice = in_.index(2);
    const int32_t species = in_.index(6);
    switch (in_.byte() % 4) {
      case 0: {
        int32_t count = -1;
        QXTQNOSL(&phase, &count, &error);
        expect("TQNOSL", error, {402, 406, 407});
        break;
      }
      case 1: {
        int32_t count = -1;
        QXTQNOLC(&phase, &sublattice, &count, &error);
        expect("TQNOLC", error, {402, 406, 407});
        break;
      }
      case 2: {
        sequence::TextOut out{in_.outLength()};
        QXTQGNLC(&phase, &sublattice, &species, out.chars.data(), out.length, &error);
        expect("TQGNLC", error, {402, 406, 407});
        break;
      }
      default: {
        const sequence::TextIn text = nameIn();
        int32_t index = -7;
        QXTQINLC(text.chars.data(), text.length, &phase, &sublattice, &index, &error);
        expect("TQINLC", error, {301, 302, 311, 402, 406, 407});
        if (error == 311 && index != 0)
          problem_ = "a failed look-up left the index at " + std::to_string(index);
      }
    }
  }

  void constituentQueries() {
    int32_t error = 0;
    const auto [phase, constituent] = phaseAndConstituent();
    const auto width = static_cast<std::size_t>(std::max(components_, 0));
    switch (in_.byte() % 7) {
      case 0: {
        int32_t count = -1;
        QXTQNOPC(&phase, &count, &error);
        expect("TQNOPC", error, {402});
        break;
      }
      case 1: {
        sequence::TextOut model{in_.outLength()};
        QXTQMODL(&phase, model.chars.data(), model.length, &error);
        expect("TQMODL", error, {402});
        break;
      }
      case 2: {
        Exact<double> formula{width};
        double mass = 0;
        QXTQSTPC(&phase, &constituent, formula.data(), &mass, &error);
        expect("TQSTPC", error, {402, 403});
        break;
      }
      case 3: {
        Exact<double> formula{width};
        double mass = 0;
        const int32_t component = in_.index(components_);
        QXTQSTSC(&component, formula.data(), &mass, &error);
        expect("TQSTSC", error, {401});
        break;
      }
      case 4: {
        int32_t permitted = -1;
        QXTQPCIS(&phase, &constituent, &permitted, &error);
        expect("TQPCIS", error, {402, 403});
        break;
      }
      case 5: {
        double charge = 0;
        QXTQCHAR(&phase, &constituent, &charge, &error);
        expect("TQCHAR", error, {402, 403});
        break;
      }
      default: {
        int32_t count = -1;
        QXTQNOP(&count, &error);
        expect("TQNOP", error);
        QXTQNOSC(&count, &error);
        expect("TQNOSC", error);
      }
    }
  }

  void libraryQueries() {
    int32_t error = 0;
    int32_t v[11] = {};
    switch (in_.byte() % 7) {
      case 0:
        QXTQSIZE(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &error);
        break;
      case 1:
        QXTQUSED(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &error);
        break;
      case 2:
        QXTQVERS(&v[0], &error);
        if (error == 0 && v[0] != 555) problem_ = "TQVERS gave " + std::to_string(v[0]);
        break;
      case 3: QXTQCPRT(&error); break;
      case 4: {
        sequence::TextOut lines{in_.outLength(), 3};
        QXTQERR(lines.chars.data(), lines.length, &error);
        break;
      }
      case 5:
        v[0] = v[1] = -1;
        QXTQCFXS(&v[0], &v[1]);
        if (v[0] != 0 || v[1] != 0) problem_ = "TQCFXS gave flags that are not 0";
        break;
      default: {
        sequence::TextOut text1{in_.outLength()};
        sequence::TextOut text2{in_.outLength()};
        sequence::TextOut text3{in_.outLength()};
        Exact<int32_t> integers1{3};
        Exact<int32_t> integers2{3};
        Exact<int32_t> integers3{6};
        QXTQGTRH(&v[0], text1.chars.data(), text1.length, integers1.data(), integers2.data(),
                 integers3.data(), text2.chars.data(), text2.length, text3.chars.data(), text3.length,
                 &error);
        expect("TQGTRH", error, {150});
        return;
      }
    }
    if (error != 0 && problem_.empty()) problem_ = "a query of the library gave " + std::to_string(error);
  }

  void files() {
    int32_t error = 0;
    const int32_t channel = channels[in_.byte() % std::size(channels)];
    const std::string path = pathIn();
    const sequence::TextIn file{path, in_.byte() % 8 == 0 ? 0 : static_cast<int32_t>(path.size())};
    switch (in_.byte() % 5) {
      case 0: {
        // Only a file of the scratch folder is opened for writing.
        const std::string target = scratchFile(in_.byte() % 2 == 0 ? "list.txt" : "system0");
        const sequence::TextIn out{target, static_cast<int32_t>(target.size())};
        QXTQOPEN(out.chars.data(), out.length, &channel, &error);
        expect("TQOPEN", error, {107});
        break;
      }
      case 1:
        QXTQOPNA(file.chars.data(), file.length, &channel, &error);
        expect("TQOPNA", error, {107});
        break;
      case 2:
        QXTQOPNB(file.chars.data(), file.length, &channel, &error);
        expect("TQOPNB", error, {107});
        break;
      case 3:
        QXTQOPNT(file.chars.data(), file.length, &channel, &error);
        expect("TQOPNT", error, {107});
        break;
      default: QXTQCLOS(&channel, &error); expect("TQCLOS", error, {108});
    }
  }

  void readAnother() {
    const auto& all = sequence::dataFiles();
    const uint8_t choice = in_.byte();
    const int form = in_.byte() % 4;
    if (form < 3) {
      readFile(all[choice % all.size()], form);
      return;
    }
    // Whatever the channel of FILE now holds, in a form chosen anew.
    int32_t error = 0;
    switch (choice % 3) {
      case 0: QXTQRFIL(&error); break;
      case 1: QXTQRBIN(&error); break;
      default: QXTQRSVT(&error);
    }
    expect("a read", error, {102, 103, 155, 156, 160, 161, 162, 204});
    openConditions_ = streams_ = false;
    countSystem();
  }

  void lines() {
    const sequence::TextIn option = in_.text({"ERROR", "LIST", "E", "L", "X"});
    const sequence::TextIn text = in_.text({"a line", "", "                                        x"});
    int32_t error = 0;
    QXTQWSTR(option.chars.data(), option.length, text.chars.data(), text.length, &error);
    expect("TQWSTR", error, {109, 201});
  }

  void restart() {
    if (in_.byte() % 4 != 0) return;
    int32_t error = 0;
    QXTQINI(&error);
    if (error != 0) problem_ = "TQINI gave " + std::to_string(error);
    countSystem();
    openConditions_ = streams_ = false;
  }

  sequence::Input in_;
  std::string problem_;
  int calls_ = 0;
  int32_t phases_ = 0;
  int32_t components_ = 0;
  bool openConditions_ = false;  ///< a potential or activity is set, or a condition varied by MU0
  bool streams_ = false;         ///< a stream holds an incoming amount
  std::vector<int32_t> numcons_;
};

}  // namespace phasica::fuzz
