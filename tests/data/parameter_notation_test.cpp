// The notation of excess parameters that TQLPAR hands out, one text per parameter. The fixtures are
// term lists written into the records of a small system, as the readers leave them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

/// The caller's index of the one mixture of oneMixture(), behind its empty gas slot.
constexpr int32_t mixture = 1;
constexpr int stored = 2;

/// A term of a fixture: its code (the member count of a magnetic term), its integers as read, and what
/// the reader derives from them.
struct Term {
  int code;
  std::vector<int> X;
  TermKind kind = TermKind::partial;
  Site first{};                ///< SUBM and SUBK: where the reader places the first member
  char letter = ' ';           ///< SUBG
  std::array<int, 2> third{};  ///< SUBG
  double alpha = 0;            ///< PIMZ and PICZ
  int slots = 1;
};

using Sublattices = std::vector<std::vector<std::string_view>>;

/// Loads one mixture of four constituents with the model, the sublattices and the terms.
void loadTerms(std::string_view model, const Sublattices& sublattices, const std::vector<Term>& terms,
               bool magnetic = false) {
  startLibrary();
  const std::vector<SmallConstituent> constituents{
      {"A", {1, 0, 0}}, {"B", {0, 1, 0}}, {"C", {0, 0, 1}}, {"D", {1, 1, 0}}};
  load(oneMixture({"LIQUID", model, constituents, sublattices}));
  int m = 1;
  for (const Term& term : terms) {
    TermShape* shape = nullptr;
    if (magnetic) {
      shape = &XSMAG[stored][m];
    } else {
      ExcessSlot& slot = XSTERMS[stored][m];
      slot.subg.XSQLET = term.letter;
      slot.subg.third = {term.third[0], term.third[1]};
      slot.XSEXTRA = term.alpha;
      shape = &slot;
    }
    shape->XSTYPE = term.code;
    shape->XSCOUNT = term.slots;
    shape->kind = term.kind;
    shape->member[1] = term.first;
    for (std::size_t j = 0; j < term.X.size(); ++j) shape->XSIDX[static_cast<int>(j) + 1] = term.X[j];
    m += term.slots;
  }
}

constexpr int32_t fullLength = 60;

struct Listing {
  int32_t error = -1;
  int32_t count = -1;
  std::vector<std::string> texts;
  std::vector<int32_t> lengths;
};

Listing list(std::string_view option, int32_t textLength = fullLength, int32_t phase = mixture) {
  constexpr int most = 199;
  std::string texts(static_cast<std::size_t>(most * textLength), '?');
  std::vector<int32_t> lengths(most, -1);
  Listing listing;
  int32_t error = 0;
  QXTQLPAR(&phase, option.data(), static_cast<int32_t>(option.size()), &listing.count, texts.data(),
           textLength, lengths.data(), &error);
  listing.error = error;
  for (int32_t k = 0; error == 0 && k < listing.count; ++k) {
    const std::string text =
        texts.substr(static_cast<std::size_t>(k) * textLength, static_cast<std::size_t>(textLength));
    listing.texts.push_back(text.substr(0, static_cast<std::size_t>(std::min(lengths[k], textLength))));
    listing.lengths.push_back(lengths[k]);
  }
  return listing;
}

const Sublattices twoSublattices{{"A", "B"}, {"C", "D"}};

struct Example {
  std::string_view model;
  Sublattices sublattices;
  std::vector<Term> terms;
  bool magnetic;
  std::string_view text;  ///< that of the last term
};

// The check values of the notation, one per family of model codes and term form. Two sublattices hold
// species 1 and 2, and 3 and 4.
TEST(ParameterNotation, EachFormOfTermHasItsText) {
  using enum TermKind;
  const Example examples[] = {
      {"RKMP", {}, {{2, {1, 2}}, {2, {1, 3}}, {2, {1, 2}}}, false, "   3: *2 (  1)-(  2)"},
      {"GAYE", {}, {{2, {1, 2, 3}}}, false, "   1: *2 (  1)^3-(  2) {2}"},
      {"WAGN", {}, {{5, {1}}}, false, "   1: *5 (  1)^[5]"},
      {"RKMP", {}, {{1, {2}}}, false, "   1: *1 (  2)"},
      {"RKMP", {}, {{2, {1, 2}}, {3, {1, 2, 3}}}, false, "   2: *3 (  1)-(  2)-(  3)"},
      {"HOCH", {}, {{2, {1, 2, 3}}}, false, "   1: *2 (  1)-(  2) {3}"},
      {"PIMZ",
       {},
       {{.code = 2, .X = {1, 2, 1}, .alpha = 2}},
       false,
       "   1: *2 (  1)-(  2) {1} alpha =  2.0000"},
      {"QUAS", {}, {{3, {3, 1, 2, 1, 0, 1}}}, false, "   1: *3 (  1)^[1]-(  2)^[1]-(  3)"},
      {"QGTS", {}, {{2, {1, 2, 1}}}, false, "   1: *2 (  1)-(  2)^[1]"},
      {"QUAS", {}, {{2, {1, 2, 1, 2}}}, false, "   1: *2 (  1)^[1]-(  2)^[2]"},
      {"SUBL", twoSublattices, {{3, {1, 2, 3}, binary}}, false, "   1: *2 (  1)-(  2) : (  3)"},
      {"SUBL", twoSublattices, {{4, {1, 2, 3, 4}, reciprocal}}, false, "   1: *R (  1)-(  2) : (  3)-(  4)"},
      {"SUBM",
       twoSublattices,
       {{.code = 2, .X = {1, 2, 0, 3}, .first = {1, 1}}},
       false,
       "   1: *1 (  1)^[2] : (  3)"},
      {"SUBM",
       twoSublattices,
       {{.code = 2, .X = {3, 2, 0, 1}, .first = {2, 1}}},
       false,
       "   1: *1 (  1) : (  3)^[2]"},
      {"SUBM",
       twoSublattices,
       {{.code = 3, .X = {1, 2, 2, 1, 0, 3}, .first = {1, 1}}},
       false,
       "   1: *2 (  1)^[2]-(  2)^[1] : (  3)"},
      {"SUBM",
       twoSublattices,
       {{4, {1, 2, 3, 4, 1, 1, 1, 1}}},
       false,
       "   1: *R (  1)^[1]-(  2)^[1] : (  3)^[1]-(  4)^[1]"},
      {"SUBG",
       twoSublattices,
       {{.code = 2, .X = {1, 2, 3, 3, 1}, .letter = 'G', .third = {1, 0}}},
       false,
       "   1: *1 (  1)^[1]-(  2) : (  3) (Guts)"},
      {"SUBG",
       twoSublattices,
       {{.code = 2, .X = {1, 2, 3, 3}, .letter = 'B'}},
       false,
       "   1: *1 (  1)-(  2) : (  3) (Bragg-Williams)"},
      {"SUBG",
       twoSublattices,
       {{.code = 2, .X = {1, 1, 3, 4, 1}, .letter = 'Q', .third = {4, 0}}},
       false,
       "   1: *1 (  1) : (  3)-(  4)^[1] (Quasichemical)"},
      {"SUBG",
       twoSublattices,
       {{.code = 2, .X = {1, 2, 3, 4}, .letter = 'R'}},
       false,
       "   1: *R (  1)-(  2) : (  3)-(  4) (Reciprocal)"},
      // A ternary quadruplet term, its third species on the first sublattice of three species.
      {"SUBG",
       {{"A", "B", "C"}, {"D"}},
       {{.code = 3, .X = {1, 2, 4, 4, 1, 1, 2}, .letter = 'G', .third = {3, 0}}},
       false,
       "   1: *2 (  1)^[1]-(  2)^[1]-(  3)^[2] : (  4) (Guts)"},
      {"RKMPM", {}, {{2, {1, 2}, binary}}, true, "   1: *2 (  1)-(  2)"},
      {"SUBLM", twoSublattices, {{2, {1, 3}}}, true, "   1: *1 (  1) : (  3)"},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.text);
    loadTerms(example.model, example.sublattices, example.terms, example.magnetic);
    const Listing listing = list(example.magnetic ? "M" : "G");
    ASSERT_EQ(listing.error, 0);
    ASSERT_EQ(listing.count, static_cast<int32_t>(example.terms.size()));
    EXPECT_EQ(listing.texts.back(), example.text);
    EXPECT_EQ(listing.lengths.back(), static_cast<int32_t>(example.text.size()));
  }
}

// A term spread over three slots is one parameter; the next one starts behind those slots.
TEST(ParameterNotation, AParameterOfSeveralSlotsHasOneText) {
  loadTerms("RKMP", {}, {{.code = 2, .X = {1, 2}, .slots = 3}, {3, {1, 2, 3}}, {4, {1, 2, 3, 4}}});
  const Listing listing = list("G");
  ASSERT_EQ(listing.error, 0);
  EXPECT_EQ(listing.texts, (std::vector<std::string>{"   1: *2 (  1)-(  2)", "   2: *3 (  1)-(  2)-(  3)",
                                                     "   3: *4 (  1)-(  2)-(  3)-(  4)"}));
}

// A list that ends in a negative code, which announces ternary records, lists the terms before it.
TEST(ParameterNotation, ANegativeCodeEndsTheList) {
  loadTerms("QKTO", {}, {{2, {1, 2, 1, 1}}, {-1, {}}});
  const Listing listing = list("G");
  ASSERT_EQ(listing.error, 0);
  EXPECT_EQ(listing.texts, std::vector<std::string>{"   1: *2 (  1)^[1]-(  2)^[1]"});
}

// Members need not follow the sublattices in order: each one's own sublattice decides its separator.
TEST(ParameterNotation, MembersOutOfOrderAreShownOnTheirSublattices) {
  loadTerms("SUBL", twoSublattices, {{3, {3, 1, 2}}, {3, {4, 3, 1}}});
  const Listing listing = list("G");
  ASSERT_EQ(listing.error, 0);
  EXPECT_EQ(listing.texts,
            (std::vector<std::string>{"   1: *3 (  3) : (  1)-(  2)", "   2: *3 (  4)-(  3) : (  1)"}));
}

// A term of SUBM or SUBK on one species of each sublattice, read from a data-file: the integer behind the
// mixing species is its exponent, and the first sublattice is written first whichever one mixes.
TEST(ParameterNotation, ATermOfOneSpeciesOnEachSublatticeShowsTheFirstSublatticeFirst) {
  const TemporaryFile data{
      " NaCl-MgCl2\n  3  2  0  2  0\n Na                       Mg                       Cl\n"
      "  22.98977  24.305  35.453\n  6  1  2  3  4  5  6\n  6  1  2  3  4  5  6\n LIQUID\n SUBM\n"
      " NaCl\n  7  1  1.0  0.0  1.0\n  -382960.0  98.3546\n  1073.8  50.5  0.0  0.0  0.0\n  1.0  1.0\n"
      " MgCl2\n  7  1  0.0  1.0  2.0\n  -598200.0  133.2677\n  987.0  78.9  0.0059  0.0  -860000.0\n"
      "  1.0  2.0\n  2  1\n Na                       Mg\n Cl\n  1.0  2.0\n  0  0\n  -1.0\n  0\n  1  2\n"
      "  1  1\n  2\n  1  2  0  3  -12000.0  0.0  0.0  0.0  0.0  0.0\n"
      "  2\n  3  1  0  1  -5000.0  0.0  0.0  0.0  0.0  0.0\n  0\n"};
  startLibrary();
  ASSERT_EQ(loadDataFile(DataForm::ascii, data.path()), 0);
  const Listing listing = list("G");
  ASSERT_EQ(listing.error, 0);
  EXPECT_EQ(listing.texts,
            (std::vector<std::string>{"   1: *1 (  1)^[2] : (  3)", "   2: *1 (  1) : (  3)^[1]"}));
}

// What does not fit its field is asterisks; a text cut by the caller's length keeps its full length.
TEST(ParameterNotation, NumbersThatDoNotFitAreAsterisksAndCutTextsKeepTheirLength) {
  loadTerms("QUAS", {}, {{2, {1000, 2, 10, -1}}});
  Listing listing = list("G");
  ASSERT_EQ(listing.error, 0);
  EXPECT_EQ(listing.texts.front(), "   1: *2 (***)^[*]-(  2)^[*]");
  listing = list("G", 10);
  ASSERT_EQ(listing.error, 0);
  EXPECT_EQ(listing.texts.front(), "   1: *2 (");
  EXPECT_EQ(listing.lengths.front(), 28);
}

TEST(ParameterNotation, APhaseWithoutSuchTermsHasNone) {
  loadTerms("RKMP", {}, {});
  Listing listing = list("G");
  EXPECT_EQ(listing.error, PHASICA_NO_EXCESS_DATA);
  EXPECT_EQ(listing.count, 0);
  listing = list("M");
  EXPECT_EQ(listing.error, PHASICA_NO_MAGNETIC_DATA);
  EXPECT_EQ(listing.count, 0);
  loadTerms("RKMPM", {}, {{2, {1, 2}}});
  listing = list("M");
  EXPECT_EQ(listing.error, PHASICA_NO_MAGNETIC_EXCESS_DATA);
  EXPECT_EQ(listing.count, 0);

  // The gas slot is empty, so the gas is no phase; a stoichiometric phase is none of these.
  startLibrary();
  load(oneMixture({"LIQUID", "RKMP", {{"A", {1, 0, 0}}}, {}}, {{"A(s)", {1, 0, 0}}}));
  listing = list("G", fullLength, 2);
  EXPECT_EQ(listing.error, PHASICA_BAD_PHASE_INDEX);
  EXPECT_EQ(listing.count, -1);
  EXPECT_EQ(list("X").error, PHASICA_UNKNOWN_OPTION);
}

}  // namespace
}  // namespace phasica::test
