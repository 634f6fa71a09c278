// The option words of the exported routines. The first word of an option selects, in a table of
// keywords, the first one that it begins, in either case: `PARSEOPT(keywords::quantity, option)`.
// A keyword's position in its table is the number by which the routines that use the table know it;
// a position may hold no keyword, and the enumerations below carry these numbers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "frame/errors.h"
#include "frame/units.h"
#include "records/properties.h"
#include "records/system.h"

namespace phasica {

/// The text up to the first blank behind its first character: a leading blank belongs to the word.
/// Not empty unless the text is.
constexpr std::string_view firstWord(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && text[length] != ' ') ++length;
  return {text.data(), std::min(length, text.size())};
}

constexpr char upperCase(char c) { return 'a' <= c && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// Whether the word, which is not empty, is the keyword or its beginning, in either case. A word longer
/// than the keyword never matches it.
constexpr bool MATCHKEY(std::string_view word, std::string_view keyword) {
  if (word.size() > keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (upperCase(word[i]) != upperCase(keyword[i])) return false;
  }
  return true;
}

/// Whether the word is a single one of these capital letters.
constexpr bool isLetterOf(std::string_view word, std::string_view letters) {
  return word.size() == 1 && anyOf(letters, [&](char letter) { return letter == upperCase(word[0]); });
}

/// A keyword of a table and what it selects.
template <class Meaning>
struct Keyword {
  int position;           ///< in its table, counting the positions that hold no keyword
  std::string_view word;  ///< a digit or a blank stands for itself
  Meaning meaning;
  int shortestWord = 1;  ///< a shorter word passes this keyword by
};

/// Refuses no word.
constexpr bool refusesNothing(std::string_view) { return false; }

template <class Meaning, std::size_t N>
struct KeywordTable {
  std::array<Keyword<Meaning>, N> keywords;  ///< in the order in which they are tried
  /// Whether a word is refused, whatever it would match, because several keywords begin with it.
  bool (*refuses)(std::string_view word) = refusesNothing;
};

/// The keyword that the option's first word selects; nothing after error 201, which shows the first
/// character of a refused word, or the whole word that matched nothing.
template <class Meaning, std::size_t N>
[[nodiscard]] const Keyword<Meaning>* findKeyword(const KeywordTable<Meaning, N>& table,
                                                  std::string_view option) {
  const std::string_view word = firstWord(option.empty() ? " " : option);
  if (table.refuses(word)) {
    static_cast<void>(RAISEERR(PHASICA_UNKNOWN_OPTION, word.substr(0, 1)));
    return nullptr;
  }
  // Most keywords differ from the word in its first letter: that test comes first.
  const char first = upperCase(word[0]);
  for (const Keyword<Meaning>& keyword : table.keywords) {
    if (keyword.word[0] != first) continue;
    if (static_cast<int>(word.size()) >= keyword.shortestWord && MATCHKEY(word, keyword.word))
      return &keyword;
  }
  static_cast<void>(RAISEERR(PHASICA_UNKNOWN_OPTION, word));
  return nullptr;
}

/// What the option's first word selects; nothing after error 201.
template <class Meaning, std::size_t N>
[[nodiscard]] std::optional<Meaning> PARSEOPT(const KeywordTable<Meaning, N>& table,
                                              std::string_view option) {
  const Keyword<Meaning>* keyword = findKeyword(table, option);
  if (keyword == nullptr) return std::nullopt;
  return keyword->meaning;
}

/// Whether the words of a table are written in capitals (findKeyword compares their first letters as
/// they are), its positions ascend, and, if its meanings are numbered, are their numbers.
template <class Meaning, std::size_t N>
consteval bool wellFormed(const KeywordTable<Meaning, N>& table, bool meaningsAreNumbers) {
  int last = 0;
  for (const Keyword<Meaning>& keyword : table.keywords) {
    if (keyword.word.empty() || !std::ranges::all_of(keyword.word, [](char c) { return upperCase(c) == c; }))
      return false;
    if (keyword.position <= last) return false;
    if (meaningsAreNumbers && static_cast<int>(keyword.meaning) != keyword.position) return false;
    last = keyword.position;
  }
  return true;
}

// ---- What the keywords mean, numbered by their positions

enum class IoSetting { file = 1, error, list, language };

/// A condition or a result. The enumerators are the keywords; include/phasica.h explains them.
enum class Quantity {
  P = 1,
  VT,
  T,
  A,
  IA,
  MU,
  AC,
  CP,
  H,
  S,
  G,
  V,
  CPM,
  HM,
  SM,
  GM,
  VM,
  X,
  XP,
  AP,
  EH,
  PH,
  AT,
  XT,
  XPT
};

/// What a calculation varies to reach its target; `none` is the blank word.
enum class TargetOption { P = 1, V = 2, T = 3, IA = 5, MU = 6, IA0 = 8, MU0 = 9, none = 10 };

/// What a phase mapping varies. F asks for its first point, N for the next one.
enum class MappingOption {
  PF = 1,
  VF = 2,
  TF = 3,
  IAF = 5,
  MUF = 6,
  IA0 = 8,
  MU0 = 9,
  PN = 11,
  VN = 12,
  TN = 13,
  IAN = 14,
  MUN = 15
};

/// A datum of a pure constituent: a Property, or the upper temperature limit of its data.
enum class PureDatum { Cp = 1, H, S, G, V, T };

enum class LimitOption { PLOW = 1, PHIGH, VLOW, VHIGH, TLOW, THIGH };

/// A kind of thermodynamic data of a constituent.
enum class DataOption { H = 1, S, CP, TT, HT, V, GC, M, CH };

enum class ExcessKind { gibbsEnergy = 1, magnetic };

namespace keywords {

/// TQCIO, TQGIO. L would be LIST or LANGUAGE.
inline constexpr KeywordTable<IoSetting, 4> ioSetting{
    {{{1, "FILE", IoSetting::file},
      {2, "ERROR", IoSetting::error},
      {3, "LIST", IoSetting::list},
      {4, "LANGUAGE", IoSetting::language}}},
    [](std::string_view word) { return isLetterOf(word, "L"); }};

/// TQWSTR
inline constexpr KeywordTable<IoSetting, 2> outputChannel{
    {{{1, "ERROR", IoSetting::error}, {2, "LIST", IoSetting::list}}}};

/// TQCSU, TQGSU
inline constexpr KeywordTable<UnitCategory, 5> unitCategory{{{{1, "PRESSURE", UnitCategory::pressure},
                                                              {2, "VOLUME", UnitCategory::volume},
                                                              {3, "TEMPERATURE", UnitCategory::temperature},
                                                              {4, "ENERGY", UnitCategory::energy},
                                                              {5, "AMOUNT", UnitCategory::amount}}}};

/// TQCSP, TQCSPC. E would be ENTERED or ELIMINATED.
inline constexpr KeywordTable<EntryStatus, 3> status{
    {{{1, "ENTERED", EntryStatus::entered},
      {2, "DORMANT", EntryStatus::dormant},
      {3, "ELIMINATED", EntryStatus::eliminated}}},
    [](std::string_view word) { return isLetterOf(word, "E"); }};

/// TQSETC, TQSTEC, TQGETR. C would be CP or CPM; the letter V is the volume V, not VT.
inline constexpr KeywordTable<Quantity, 25> quantity{
    {{{1, "P", Quantity::P},      {2, "VT", Quantity::VT, 2}, {3, "T", Quantity::T},
      {4, "A", Quantity::A},      {5, "IA", Quantity::IA},    {6, "MU", Quantity::MU},
      {7, "AC", Quantity::AC},    {8, "CP", Quantity::CP},    {9, "H", Quantity::H},
      {10, "S", Quantity::S},     {11, "G", Quantity::G},     {12, "V", Quantity::V},
      {13, "CPM", Quantity::CPM}, {14, "HM", Quantity::HM},   {15, "SM", Quantity::SM},
      {16, "GM", Quantity::GM},   {17, "VM", Quantity::VM},   {18, "X", Quantity::X},
      {19, "XP", Quantity::XP},   {20, "AP", Quantity::AP},   {21, "EH", Quantity::EH},
      {22, "PH", Quantity::PH},   {23, "AT", Quantity::AT},   {24, "XT", Quantity::XT},
      {25, "XPT", Quantity::XPT}}},
    [](std::string_view word) { return isLetterOf(word, "C"); }};

/// TQCE, TQCEL, TQCEN, TQCENL. I and M would be IA or IA0, MU or MU0.
inline constexpr KeywordTable<TargetOption, 8> target{
    {{{1, "P", TargetOption::P},
      {2, "V", TargetOption::V},
      {3, "T", TargetOption::T},
      {5, "IA", TargetOption::IA},
      {6, "MU", TargetOption::MU},
      {8, "IA0", TargetOption::IA0},
      {9, "MU0", TargetOption::MU0},
      {10, " ", TargetOption::none}}},
    [](std::string_view word) { return isLetterOf(word, "IM"); }};

/// Whether a word would begin a first-point and a next-point keyword of a mapping alike.
constexpr bool beginsSeveralMappings(std::string_view word) {
  if (word.size() != 2) return isLetterOf(word, "PVTIM");
  return isLetterOf(word.substr(0, 1), "IM") || isLetterOf(word.substr(1), "AU");
}

/// TQMAP, TQMAPL
inline constexpr KeywordTable<MappingOption, 12> mapping{{{{1, "PF", MappingOption::PF},
                                                           {2, "VF", MappingOption::VF},
                                                           {3, "TF", MappingOption::TF},
                                                           {5, "IAF", MappingOption::IAF},
                                                           {6, "MUF", MappingOption::MUF},
                                                           {8, "IA0", MappingOption::IA0},
                                                           {9, "MU0", MappingOption::MU0},
                                                           {11, "PN", MappingOption::PN},
                                                           {12, "VN", MappingOption::VN},
                                                           {13, "TN", MappingOption::TN},
                                                           {14, "IAN", MappingOption::IAN},
                                                           {15, "MUN", MappingOption::MUN}}},
                                                         beginsSeveralMappings};

/// TQGDPC
inline constexpr KeywordTable<PureDatum, 6> pureDatum{{{{1, "CP", PureDatum::Cp},
                                                        {2, "H", PureDatum::H},
                                                        {3, "S", PureDatum::S},
                                                        {4, "G", PureDatum::G},
                                                        {5, "V", PureDatum::V},
                                                        {6, "T", PureDatum::T}}}};

/// TQSTXP
inline constexpr KeywordTable<Property, 5> property{{{{1, "CP", Property::Cp},
                                                      {2, "H", Property::H},
                                                      {3, "S", Property::S},
                                                      {4, "G", Property::G},
                                                      {5, "V", Property::V}}}};

/// TQCLIM. P, V and T would be the lower or the upper limit.
inline constexpr KeywordTable<LimitOption, 6> limit{
    {{{1, "PLOW", LimitOption::PLOW},
      {2, "PHIGH", LimitOption::PHIGH},
      {3, "VLOW", LimitOption::VLOW},
      {4, "VHIGH", LimitOption::VHIGH},
      {5, "TLOW", LimitOption::TLOW},
      {6, "THIGH", LimitOption::THIGH}}},
    [](std::string_view word) { return isLetterOf(word, "PVT"); }};

/// TQGDAT. C would be CP or CH.
inline constexpr KeywordTable<DataOption, 9> data{
    {{{1, "H", DataOption::H},
      {2, "S", DataOption::S},
      {3, "CP", DataOption::CP},
      {4, "TT", DataOption::TT},
      {5, "HT", DataOption::HT},
      {6, "V", DataOption::V},
      {7, "GC", DataOption::GC},
      {8, "M", DataOption::M},
      {9, "CH", DataOption::CH}}},
    [](std::string_view word) { return isLetterOf(word, "C"); }};

/// TQLPAR, TQGPAR
inline constexpr KeywordTable<ExcessKind, 2> excessKind{
    {{{1, "G", ExcessKind::gibbsEnergy}, {2, "M", ExcessKind::magnetic}}}};

static_assert(wellFormed(ioSetting, true) && wellFormed(outputChannel, false) &&
              wellFormed(unitCategory, false) && wellFormed(status, false) && wellFormed(quantity, true) &&
              wellFormed(target, true) && wellFormed(mapping, true) && wellFormed(pureDatum, true) &&
              wellFormed(property, false) && wellFormed(limit, true) && wellFormed(data, true) &&
              wellFormed(excessKind, true));

}  // namespace keywords
}  // namespace phasica
