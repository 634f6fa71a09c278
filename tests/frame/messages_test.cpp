// How an error reads on the error channel and through TQERR, in each of the five languages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/errors.h"
#include "frame/settings.h"
#include "support/host.h"

namespace phasica::test {
namespace {

constexpr int32_t errorChannel = 21;
constexpr int lineWidth = 78;  ///< of a line on the channel and of a whole line from TQERR

/// What the error channel receives for one error: the line with the number, each line of the message
/// behind a blank and padded to the full width, and a line of two blanks.
std::string onChannel(const std::string& numberLine, const std::vector<std::string>& lines) {
  std::string text = numberLine + "\n";
  for (const std::string& line : lines) text += (" " + line).append(lineWidth - 1 - line.size(), ' ') + "\n";
  return text + "  \n";
}

/// The three elements that TQERR hands out, each of `length` characters.
std::vector<std::string> handedOut(int32_t length = lineWidth) {
  const auto size = static_cast<std::size_t>(length);
  std::string lines(3 * size, '?');
  int32_t error = -1;
  QXTQERR(lines.data(), length, &error);
  EXPECT_EQ(error, 0);
  return {lines.substr(0, size), lines.substr(size, size), lines.substr(2 * size, size)};
}

/// A library whose error channel writes to a file of the test's own.
class Messages : public testing::Test {
 protected:
  void SetUp() override {
    startLibrary();
    bindChannel();
    require(QXTQCIO, "ERROR", errorChannel);
  }
  void TearDown() override { EXPECT_EQ(call(QXTQCLOS, errorChannel), 0); }

  /// What the error channel has received since the last look.
  std::string written() {
    std::string text = contentsOf(file_.path());
    bindChannel();
    return text;
  }

  static void choose(Language language) { require(QXTQCIO, "LANGUAGE", static_cast<int32_t>(language)); }

 private:
  void bindChannel() {
    require(QXTQOPEN, std::string_view{file_.path()}, errorChannel);
    std::filesystem::resize_file(file_.path(), 0);
  }

  TemporaryFile file_;
};

/// Raises an error inside the library as the routine of that name would.
std::function<int32_t()> raisedBy(const char* routine, PhasicaError error, int number) {
  return [=] {
    APISTATE.RTNAME = routine;
    static_cast<void>(RAISEERR(error, number));
    return APISTATE.LASTERR;
  };
}

std::function<int32_t()> raisedBy(const char* routine, PhasicaError error, const std::string& name) {
  return [=] {
    APISTATE.RTNAME = routine;
    static_cast<void>(RAISEERR(error, name));
    return APISTATE.LASTERR;
  };
}

std::function<int32_t()> changingIo(const std::string& option, int32_t value) {
  return [=] { return call(QXTQCIO, std::string_view{option}, value); };
}

struct MessageCase {
  Language language;
  std::function<int32_t()> raise;
  int32_t error;
  std::string numberLine;
  std::vector<std::string> lines;
};

const std::string aStreamName = [] {
  std::string name;
  for (int i = 0; i < 15; ++i) name += "ABCDEFGHIJ";
  return name;
}();

// clang-format off
const std::vector<MessageCase> kMessages = {
    // A number, and a word, in each language.
    {Language::english, changingIo("LANGUAGE", 7), 106, " Error number: 106",
     {"The entered language index (= 7) is out of range",
      R"(The error appeared after a call of "TQCIO ")"}},
    {Language::german, changingIo("LANGUAGE", 7), 106, " Fehler Nummer: 106",
     {"Die eingegebene Indexnummer der Sprache (= 7) ist ausserhalb des erlaubten",
      "Intervalls",
      R"(Der Fehler ist nach einem Aufruf von "TQCIO " aufgetreten)"}},
    {Language::french, changingIo("LANGUAGE", 7), 106, " Erreur numero: 106",
     {"L'index de la langue de travail (= 7) est hors bornes",
      R"(L'erreur est apparue apres un appel de la sous-routine "TQCIO ")"}},
    {Language::swedish, changingIo("LANGUAGE", 7), 106, " Fel nummer: 106",
     {"Det inmatade indexnumret foer ett sprak (= 7) aer utanfoer det tillatna",
      "intervallet",
      R"(Felet upptraedde sedan "TQCIO " anropats)"}},
    {Language::finnish, changingIo("LANGUAGE", 7), 106, " Virhe numero: 106",
     {"Annettu kieli-indeksi (= 7) ei ole sallituissa rajoissa",
      R"(Virhe tapahtui seuraavan aliohjelmakutsun jalkeen "TQCIO ")"}},
    {Language::english, changingIo("ZZ", 1), 201, " Error number: 201",
     {"The entered option <ZZ> cannot be interpreted",
      R"(The error appeared after a call of "TQCIO ")"}},
    {Language::german, changingIo("ZZ", 1), 201, " Fehler Nummer: 201",
     {"Die eingegebene Option <ZZ> kann nicht interpretiert werden",
      R"(Der Fehler ist nach einem Aufruf von "TQCIO " aufgetreten)"}},
    {Language::french, changingIo("ZZ", 1), 201, " Erreur numero: 201",
     {"L'option entree <ZZ> ne peut etre interpretee",
      R"(L'erreur est apparue apres un appel de la sous-routine "TQCIO ")"}},
    {Language::swedish, changingIo("ZZ", 1), 201, " Fel nummer: 201",
     {"Den inmatade optionen <ZZ> kan ej interpreteras",
      R"(Felet upptraedde sedan "TQCIO " anropats)"}},
    {Language::finnish, changingIo("ZZ", 1), 201, " Virhe numero: 201",
     {"Tuntematon optio <ZZ> annettu",
      R"(Virhe tapahtui seuraavan aliohjelmakutsun jalkeen "TQCIO ")"}},
    {Language::german, changingIo("ERROR", 15), 105, " Fehler Nummer: 105",
     {"Die eingegebene Unitnummer (= 15) ist nicht erlaubt (erwarteter Wert: <=10",
      "oder >=20)",
      R"(Der Fehler ist nach einem Aufruf von "TQCIO " aufgetreten)"}},
    {Language::french, [] { return call(QXTQOPNA, "/nonexistent/x.dat", errorChannel); }, 107,
     " Erreur numero: 107",
     {R"(Le fichier "/nonexistent/x.dat" ne peut etre ouvert)",
      R"(L'erreur est apparue apres un appel de la sous-routine "TQOPNA")"}},

    // The messages about data access are English only; their four digits follow the colon directly.
    {Language::german, raisedBy("TQGDAT", PHASICA_BAD_INTERVAL_INDEX, 0), 1003, " Error number:1003",
     {"The entered index number for a Cp equation (= 0) is out of range",
      R"(The error appeared after a call of "TQGDAT")"}},
    {Language::german, raisedBy("TQLPAR", PHASICA_NO_MAGNETIC_DATA, 0), 1006, " Error number:1006",
     {"No magnetic data have been entered for the requested phase",
      R"(The error appeared after a call of "TQLPAR")"}},
    {Language::german, raisedBy("TQCDAT", PHASICA_BAD_FIRST_INDEX, 0), 1021, " Error number:1021",
     {"The first entered index number (= 0) is out of range",
      R"(The error appeared after a call of "TQCDAT")"}},
    {Language::german, raisedBy("TQGPAR", PHASICA_BAD_THIRD_INDEX, 12), 1023, " Error number:1023",
     {"The third entered index number (= 12) is out of range",
      R"(The error appeared after a call of "TQGPAR")"}},
    {Language::german, raisedBy("TQCDAT", PHASICA_NO_EQUATION_OF_STATE, 0), 1025, " Error number:1025",
     {"No equation-of-state terms have been entered for the requested phase",
      R"(The error appeared after a call of "TQCDAT")"}},

    // Numbers: an index shows 0, a channel or a count does not; the widest take five characters.
    {Language::english, raisedBy("TQGNP", PHASICA_BAD_PHASE_INDEX, 0), 402, " Error number: 402",
     {"The entered phase index (= 0) is out of range",
      R"(The error appeared after a call of "TQGNP ")"}},
    {Language::english, raisedBy("TQGNP", PHASICA_BAD_PHASE_INDEX, -1234), 402, " Error number: 402",
     {"The entered phase index (= -1234) is out of range",
      R"(The error appeared after a call of "TQGNP ")"}},
    {Language::english, raisedBy("TQGNP", PHASICA_BAD_PHASE_INDEX, 123456), 402, " Error number: 402",
     {"The entered phase index (= *****) is out of range",
      R"(The error appeared after a call of "TQGNP ")"}},
    {Language::swedish, raisedBy("TQGNP", PHASICA_BAD_PHASE_INDEX, -12345), 402, " Fel nummer: 402",
     {"Det inmatade indexnumret for en fas (= *****) aer utanfoer det tillatna",
      "intervallet",
      R"(Felet upptraedde sedan "TQGNP " anropats)"}},
    {Language::english, raisedBy("TQCLOS", PHASICA_CANNOT_CLOSE, 0), 108, " Error number: 108",
     {"The file associated with unit   cannot be closed",
      R"(The error appeared after a call of "TQCLOS")"}},
    {Language::finnish, raisedBy("TQCLOS", PHASICA_CANNOT_CLOSE, 11), 108, " Virhe numero: 108",
     {"Numerotunnusta 11 vastaavaa tiedostoa ei voi sulkea",
      R"(Virhe tapahtui seuraavan aliohjelmakutsun jalkeen "TQCLOS")"}},
    {Language::english, raisedBy("TQWSTR", PHASICA_CANNOT_WRITE, 21), 109, " Error number: 109",
     {"The character string could not be written to unit 21",
      R"(The error appeared after a call of "TQWSTR")"}},
    {Language::french, raisedBy("TQCSC", PHASICA_TOO_FEW_COMPONENTS, 0), 307, " Erreur numero: 307",
     {"Les noms des   composants du systeme doivent etre entres",
      R"(L'erreur est apparue apres un appel de la sous-routine "TQCSC ")"}},

    // Breaking a long message: at the last blank in the first 78 characters; the rest of the work text
    // of 156 characters goes to the second line as far as it holds.
    {Language::english, changingIo(std::string(34, 'Z'), 1), 201, " Error number: 201",
     {"The entered option <ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ> cannot be interpreted",
      R"(The error appeared after a call of "TQCIO ")"}},
    {Language::english, changingIo(std::string(35, 'Z'), 1), 201, " Error number: 201",
     {"The entered option <ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ> cannot be",
      "interpreted",
      R"(The error appeared after a call of "TQCIO ")"}},
    {Language::german, raisedBy("TQBOND", PHASICA_NO_PAIR_FRACTIONS, " LIQUID"), 607, " Fehler Nummer: 607",
     {"Die Molenbrueche der Paare/Quadruplets sind nicht berechnet worden fuer",
      "LIQUID",
      R"(Der Fehler ist nach einem Aufruf von "TQBOND" aufgetreten)"}},
    {Language::german, raisedBy("TQBOND", PHASICA_NO_PAIR_FRACTIONS, "LIQUID"), 607, " Fehler Nummer: 607",
     {"Die Molenbrueche der Paare/Quadruplets sind nicht berechnet worden fuerLIQUID",
      "",
      R"(Der Fehler ist nach einem Aufruf von "TQBOND" aufgetreten)"}},
    {Language::english, raisedBy("TQSTCA", PHASICA_UNKNOWN_STREAM, aStreamName), 202, " Error number: 202",
     {"The entered stream identifier",
      "<" + aStreamName.substr(0, 76),
      R"(The error appeared after a call of "TQSTCA")"}},
};
// clang-format on

TEST_F(Messages, ReadAsComposedInTheChosenLanguage) {
  for (const MessageCase& message : kMessages) {
    SCOPED_TRACE(message.lines.front());
    choose(message.language);
    EXPECT_EQ(message.raise(), message.error);
    EXPECT_EQ(written(), onChannel(message.numberLine, message.lines));

    std::vector<std::string> fromTqerr;
    for (const std::string& line : message.lines) fromTqerr.push_back(" " + line);
    if (fromTqerr.size() == 2) fromTqerr.emplace_back();
    for (std::string& line : fromTqerr) line.resize(lineWidth, ' ');
    EXPECT_EQ(handedOut(), fromTqerr);
  }
}

TEST_F(Messages, ATwoDigitChannelBreaksTheFirstLineAtItsLastBlank) {
  EXPECT_EQ(call(QXTQCIO, "ERROR", 15), 105);
  const std::string padded = std::string(lineWidth, ' ');
  const auto line = [&](std::string_view text) { return std::string{text} + padded.substr(text.size()); };
  EXPECT_EQ(written(), " Error number: 105\n" +
                           line(" The entered unit number (= 15) is not permitted (expected value: <=10 or") +
                           "\n" + line(" >=20)") + "\n" +
                           line(R"( The error appeared after a call of "TQCIO ")") + "\n  \n");
}

TEST_F(Messages, AnEnglishOnlyMessageLeavesTheChosenLanguageForTheNext) {
  choose(Language::german);
  EXPECT_EQ(raisedBy("TQGPAR", PHASICA_BAD_THIRD_INDEX, 3)(), 1023);
  EXPECT_THAT(written(), testing::StartsWith(" Error number:1023\n The third entered index number (= 3)"));
  int32_t language = 0;
  require(QXTQGIO, "LANGUAGE", &language);
  EXPECT_EQ(language, 2);
  EXPECT_EQ(call(QXTQCIO, "LANGUAGE", 0), 106);
  EXPECT_THAT(written(),
              testing::StartsWith(" Fehler Nummer: 106\n Die eingegebene Indexnummer der Sprache (= 0)"));
}

TEST_F(Messages, ASilencedChannelStillRecordsTheError) {
  for (const int32_t silent : {0, -3}) {
    require(QXTQCIO, "ERROR", silent);
    EXPECT_EQ(call(QXTQCIO, "LANGUAGE", 6), 106);
    EXPECT_EQ(APISTATE.LASTERR, 106);
    EXPECT_EQ(written(), "");
    EXPECT_THAT(handedOut()[0], testing::StartsWith(" The entered language index (= 6) is out of range "));
  }
}

TEST_F(Messages, TqerrCutsOrPadsEachLineToTheCallersLength) {
  EXPECT_EQ(call(QXTQCIO, "LANGUAGE", 8), 106);
  EXPECT_EQ(handedOut(40),
            (std::vector<std::string>{" The entered language index (= 8) is out",
                                      R"( The error appeared after a call of "TQC)", std::string(40, ' ')}));
  EXPECT_EQ(handedOut(90)[1], R"( The error appeared after a call of "TQCIO ")" + std::string(46, ' '));

  for (const int32_t nothing : {0, -1}) {
    std::string untouched = "unchanged";
    int32_t error = -1;
    QXTQERR(untouched.data(), nothing, &error);
    EXPECT_EQ(untouched, "unchanged");
    EXPECT_EQ(error, 0);
  }
}

TEST_F(Messages, ANoteWithACountGoesOnOneLineBehindABlank) {
  struct Note {
    std::string text;
    int column;
    int count;
    std::string line;
  };
  const Note notes[] = {
      {"  constituents marked with '!' are dormant", 1, 12, " 12 constituents marked with '!' are dormant"},
      {"  constituents marked with '!' are dormant", 1, 3, " 3 constituents marked with '!' are dormant"},
      {"Data on   constituents marked with 'T' are extrapolated outside their valid", 9, 25,
       " Data on 25 constituents marked with 'T' are extrapolated outside their valid"},
  };
  for (const Note& note : notes) {
    EXPECT_TRUE(MSGINT(note.text, note.column, note.count, errorChannel));
    EXPECT_EQ(written(), note.line + "\n");
  }
  EXPECT_FALSE(MSGINT("a note", 1, 1, 0));
}

}  // namespace
}  // namespace phasica::test
