// The option words of the exported routines. A word selects the first keyword of a table that it
// abbreviates, in either case: `PARSEOPT(keywords::quantity, textIn(option, length))`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "frame/errors.h"
#include "frame/units.h"
#include "records/properties.h"
#include "records/system.h"

namespace phasica {

/// The text up to the first blank behind its first character.
constexpr std::string_view firstWord(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && text[length] != ' ') ++length;
  return {text.data(), std::min(length, text.size())};
}

constexpr char upperCase(char c) { return 'a' <= c && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// Whether the word, which is not empty, is the keyword or its beginning, in either case.
constexpr bool MATCHKEY(std::string_view word, std::string_view keyword) {
  if (upperCase(word[0]) != upperCase(keyword[0]) || word.size() > keyword.size()) return false;
  for (std::size_t i = 1; i < word.size(); ++i) {
    if (upperCase(word[i]) != upperCase(keyword[i])) return false;
  }
  return true;
}

/// Whether the word is a single one of these capital letters.
constexpr bool isLetterOf(std::string_view word, std::string_view letters) {
  return word.size() == 1 && anyOf(letters, [&](char letter) { return letter == upperCase(word[0]); });
}

template <class Meaning, std::size_t N>
struct KeywordTable {
  struct Entry {
    std::string_view keyword;
    Meaning meaning;
  };
  Entry entries[N];
  /// Whether a word is refused because several keywords begin with it.
  bool (*ambiguous)(std::string_view word) = [](std::string_view) { return false; };
};

/// What the first word of an option means; nothing after error 201. The option is not empty.
template <class Meaning, std::size_t N>
[[nodiscard]] std::optional<Meaning> PARSEOPT(const KeywordTable<Meaning, N>& table,
                                              std::string_view option) {
  const std::string_view word = firstWord(option);
  if (table.ambiguous(word)) return refuse(PHASICA_UNKNOWN_OPTION, word.substr(0, 1));
  for (const auto& [keyword, meaning] : table.entries) {
    if (MATCHKEY(word, keyword)) return meaning;
  }
  return refuse(PHASICA_UNKNOWN_OPTION, word);
}

// ---- What the keywords mean

enum class IoSetting { file, error, list, language };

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

/// What a calculation varies to reach its target.
enum class TargetOption { P, V, T, IA, MU, IA0, MU0, none };

/// What a phase mapping varies. F asks for its first point, N for the next one.
enum class MappingOption { PF, VF, TF, IAF, MUF, IA0, MU0, PN, VN, TN, IAN, MUN };

/// A datum of a pure constituent: a Property, or the upper temperature limit of its data.
enum class PureDatum { Cp, H, S, G, V, T };

enum class LimitOption { PLOW, PHIGH, VLOW, VHIGH, TLOW, THIGH };

/// A kind of thermodynamic data of a constituent.
enum class DataOption { H, S, CP, TT, HT, V, GC, M, CH };

enum class ExcessKind { gibbsEnergy, magnetic };

namespace keywords {

/// TQCIO, TQGIO
inline constexpr KeywordTable<IoSetting, 4> ioSetting{
    {{"FILE", IoSetting::file},
     {"ERROR", IoSetting::error},
     {"LIST", IoSetting::list},
     {"LANGUAGE", IoSetting::language}},
    [](std::string_view word) { return isLetterOf(word, "L"); }};

/// TQWSTR
inline constexpr KeywordTable<IoSetting, 2> outputChannel{
    {{"ERROR", IoSetting::error}, {"LIST", IoSetting::list}}};

/// TQCSU, TQGSU
inline constexpr KeywordTable<UnitCategory, 5> unitCategory{{{"PRESSURE", UnitCategory::pressure},
                                                             {"VOLUME", UnitCategory::volume},
                                                             {"TEMPERATURE", UnitCategory::temperature},
                                                             {"ENERGY", UnitCategory::energy},
                                                             {"AMOUNT", UnitCategory::amount}}};

/// TQCSP, TQCSPC
inline constexpr KeywordTable<EntryStatus, 3> status{
    {{"ENTERED", EntryStatus::entered},
     {"DORMANT", EntryStatus::dormant},
     {"ELIMINATED", EntryStatus::eliminated}},
    [](std::string_view word) { return isLetterOf(word, "E"); }};

/// TQSETC, TQSTEC, TQGETR. A keyword stands before the longer ones that begin with it.
inline constexpr KeywordTable<Quantity, 25> quantity{
    {{"T", Quantity::T},    {"P", Quantity::P},   {"A", Quantity::A},     {"IA", Quantity::IA},
     {"MU", Quantity::MU},  {"AC", Quantity::AC}, {"X", Quantity::X},     {"XP", Quantity::XP},
     {"CP", Quantity::CP},  {"H", Quantity::H},   {"S", Quantity::S},     {"G", Quantity::G},
     {"V", Quantity::V},    {"VT", Quantity::VT}, {"CPM", Quantity::CPM}, {"HM", Quantity::HM},
     {"SM", Quantity::SM},  {"GM", Quantity::GM}, {"VM", Quantity::VM},   {"AP", Quantity::AP},
     {"EH", Quantity::EH},  {"PH", Quantity::PH}, {"AT", Quantity::AT},   {"XT", Quantity::XT},
     {"XPT", Quantity::XPT}},
    [](std::string_view word) { return isLetterOf(word, "C"); }};

/// TQCE, TQCEL, TQCEN, TQCENL
inline constexpr KeywordTable<TargetOption, 8> target{
    {{" ", TargetOption::none},
     {"P", TargetOption::P},
     {"V", TargetOption::V},
     {"T", TargetOption::T},
     {"IA", TargetOption::IA},
     {"MU", TargetOption::MU},
     {"IA0", TargetOption::IA0},
     {"MU0", TargetOption::MU0}},
    [](std::string_view word) { return isLetterOf(word, "IM"); }};

/// TQMAP, TQMAPL
inline constexpr KeywordTable<MappingOption, 12> mapping{{{"PF", MappingOption::PF},
                                                          {"VF", MappingOption::VF},
                                                          {"TF", MappingOption::TF},
                                                          {"IAF", MappingOption::IAF},
                                                          {"MUF", MappingOption::MUF},
                                                          {"IA0", MappingOption::IA0},
                                                          {"MU0", MappingOption::MU0},
                                                          {"PN", MappingOption::PN},
                                                          {"VN", MappingOption::VN},
                                                          {"TN", MappingOption::TN},
                                                          {"IAN", MappingOption::IAN},
                                                          {"MUN", MappingOption::MUN}},
                                                         [](std::string_view word) {
                                                           if (word.size() != 2)
                                                             return isLetterOf(word, "PVTIM");
                                                           return isLetterOf(word.substr(0, 1), "IM") ||
                                                                  isLetterOf(word.substr(1), "AU");
                                                         }};

/// TQGDPC
inline constexpr KeywordTable<PureDatum, 6> pureDatum{{{"CP", PureDatum::Cp},
                                                       {"H", PureDatum::H},
                                                       {"S", PureDatum::S},
                                                       {"G", PureDatum::G},
                                                       {"V", PureDatum::V},
                                                       {"T", PureDatum::T}}};

/// TQSTXP
inline constexpr KeywordTable<Property, 5> property{
    {{"CP", Property::Cp}, {"H", Property::H}, {"S", Property::S}, {"G", Property::G}, {"V", Property::V}}};

/// TQCLIM
inline constexpr KeywordTable<LimitOption, 6> limit{
    {{"PLOW", LimitOption::PLOW},
     {"PHIGH", LimitOption::PHIGH},
     {"VLOW", LimitOption::VLOW},
     {"VHIGH", LimitOption::VHIGH},
     {"TLOW", LimitOption::TLOW},
     {"THIGH", LimitOption::THIGH}},
    [](std::string_view word) { return isLetterOf(word, "PVT"); }};

/// TQGDAT
inline constexpr KeywordTable<DataOption, 9> data{
    {{"H", DataOption::H},
     {"S", DataOption::S},
     {"CP", DataOption::CP},
     {"TT", DataOption::TT},
     {"HT", DataOption::HT},
     {"V", DataOption::V},
     {"GC", DataOption::GC},
     {"M", DataOption::M},
     {"CH", DataOption::CH}},
    [](std::string_view word) { return isLetterOf(word, "C"); }};

/// TQLPAR, TQGPAR
inline constexpr KeywordTable<ExcessKind, 2> excessKind{
    {{"G", ExcessKind::gibbsEnergy}, {"M", ExcessKind::magnetic}}};

}  // namespace keywords
}  // namespace phasica
