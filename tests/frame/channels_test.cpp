// Channels as a host uses them. Expected messages are the documented English texts.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/host.h"

namespace phasica::test {
namespace {

constexpr int32_t channel = 30;

constexpr std::size_t lineWidth = 78;  ///< a blank and a message line

/// Line 1, 2 or 3 of the last message, without its trailing blanks.
std::string messageLine(std::size_t line) {
  std::string lines(3 * lineWidth, ' ');
  int32_t error = 0;
  QXTQERR(lines.data(), lineWidth, &error);
  const std::string text = lines.substr(lineWidth * (line - 1), lineWidth);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

/// A line of a message as the error channel receives it: a blank and the line of 77 characters.
std::string printed(std::string_view line) {
  return std::string{line}.append(lineWidth - line.size(), ' ') + "\n";
}

int32_t setting(std::string_view option) {
  int32_t value = -99;
  require(QXTQGIO, option, &value);
  return value;
}

class Channels : public testing::Test {
 protected:
  void SetUp() override { startLibrary(); }
  void TearDown() override { require(QXTQCLOS, channel); }
};

TEST_F(Channels, ChannelsAndLanguageAreChosenWithinTheirRanges) {
  const struct {
    const char* option;
    int32_t value;
    int32_t error;
  } cases[] = {
      {"FILE", 10, 0},    {"FILE", 20, 0},  {"FILE", 11, 105}, {"ERROR", 19, 105},
      {"LIST", 15, 105},  {"ERROR", 0, 0},  {"LIST", -1, 0},   {"LANGUAGE", 5, 0},
      {"LANGUAGE", 1, 0}, {"lang", 0, 106}, {"LANG", 6, 106},  {"L", 3, PHASICA_UNKNOWN_OPTION},
  };
  for (const auto& [option, value, error] : cases) {
    SCOPED_TRACE(testing::Message() << option << " " << value);
    const bool knownOption = error != PHASICA_UNKNOWN_OPTION;
    const int32_t before = knownOption ? setting(option) : 0;
    EXPECT_EQ(call(QXTQCIO, option, value), error);
    if (knownOption) {
      EXPECT_EQ(setting(option), error == 0 ? value : before);
    }
  }
  startLibrary();
  EXPECT_EQ(call(QXTQCIO, "LIST", 15), 105);
  EXPECT_EQ(messageLine(1), " The entered unit number (= 15) is not permitted (expected value: <=10 or");
  EXPECT_EQ(messageLine(2), " >=20)");
  EXPECT_EQ(messageLine(3), " The error appeared after a call of \"TQCIO \"");
}

TEST_F(Channels, ErrorsGoToStandardOutputUnlessTheChannelIsSilenced) {
  require(QXTQCIO, "ERROR", 6);
  testing::internal::CaptureStdout();
  EXPECT_EQ(call(QXTQCIO, "LIST", 15), 105);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " Error number: 105\n" +
                printed(" The entered unit number (= 15) is not permitted (expected value: <=10 or") +
                printed(" >=20)") + printed(" The error appeared after a call of \"TQCIO \"") + "  \n");

  require(QXTQCIO, "ERROR", 0);
  EXPECT_EQ(setting("ERROR"), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(call(QXTQCIO, "LANGUAGE", 7), 106);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(messageLine(1), " The entered language index (= 7) is out of range");
}

TEST_F(Channels, ALineIsABlankAndTheTextUpToItsLastNonBlank) {
  const TemporaryFile file{"an older line\n"};
  require(QXTQOPEN, file.path(), channel);
  require(QXTQCIO, "LIST", channel);
  const std::string text = std::string(80, 'x') + std::string(120, ' ');
  require(QXTQWSTR, "LIST", text);
  require(QXTQWSTR, "l", "   ");
  require(QXTQWSTR, "LIST", "");
  require(QXTQWSTR, "LIST", " indented  ");
  const std::string lines = " " + std::string(80, 'x') + "\n  \n  \n  indented\n";
  EXPECT_EQ(contentsOf(file.path()), lines);

  require(QXTQCIO, "ERROR", channel);
  require(QXTQWSTR, "ERROR", "to the errors");
  EXPECT_EQ(contentsOf(file.path()), lines + " to the errors\n");
}

TEST_F(Channels, NothingIsWrittenOnAChannelOfZeroOrLess) {
  for (const int32_t list : {0, -1}) {
    require(QXTQCIO, "LIST", list);
    testing::internal::CaptureStdout();
    EXPECT_EQ(call(QXTQWSTR, "LIST", "lost"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  EXPECT_EQ(call(QXTQWSTR, "ERROR", "lost"), 0);  // the tests silence errors
  EXPECT_EQ(call(QXTQWSTR, "ERRORS", "lost"), PHASICA_UNKNOWN_OPTION);
}

TEST_F(Channels, StandardOutputNeedsNoOpeningButOtherChannelsDo) {
  testing::internal::CaptureStdout();
  require(QXTQWSTR, "LIST", "to the host");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " to the host\n");

  require(QXTQCIO, "LIST", channel);
  EXPECT_EQ(call(QXTQWSTR, "LIST", "nowhere"), 109);
  EXPECT_EQ(messageLine(1), " The character string could not be written to unit 30");
}

TEST_F(Channels, OnlyAnOutputFileMayBeMissing) {
  const TemporaryFile unique;
  const std::string missing = unique.path() + ".missing";
  EXPECT_EQ(call(QXTQOPNA, missing + "   ", channel), 107);
  EXPECT_EQ(messageLine(1), " The file \"" + missing + "\" cannot be opened");
  EXPECT_EQ(call(QXTQOPNB, missing, channel), 107);
  EXPECT_FALSE(std::filesystem::exists(missing));

  require(QXTQOPEN, missing, channel);
  EXPECT_TRUE(std::filesystem::exists(missing));
  require(QXTQCLOS, channel);
  require(QXTQOPNA, missing, channel);
  require(QXTQOPNB, missing, channel);
  std::filesystem::remove(missing);

  EXPECT_EQ(call(QXTQOPEN, "    ", channel), 107);
  EXPECT_EQ(call(QXTQOPEN, std::filesystem::temp_directory_path().string(), channel), 107);
}

TEST_F(Channels, AnotherOpeningClosesTheFileOfTheChannel) {
  const TemporaryFile first{"kept\n"};
  const TemporaryFile second;
  require(QXTQOPEN, first.path(), channel);
  require(QXTQOPEN, second.path(), channel);
  require(QXTQCIO, "LIST", channel);
  require(QXTQWSTR, "LIST", "second");
  EXPECT_EQ(contentsOf(first.path()), "kept\n");
  EXPECT_EQ(contentsOf(second.path()), " second\n");

  require(QXTQCLOS, channel);
  require(QXTQCLOS, channel);  // closing a closed channel is no error
  EXPECT_EQ(call(QXTQWSTR, "LIST", "after the close"), 109);
  EXPECT_EQ(contentsOf(second.path()), " second\n");
}

TEST(Capacities, AreReportedInTheirOrder) {
  startLibrary();
  std::array<int32_t, 11> sizes{};
  int32_t error = -1;
  QXTQSIZE(sizes.data(), &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5], &sizes[6], &sizes[7],
           &sizes[8], &sizes[9], &sizes[10], &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(sizes, (std::array<int32_t, 11>{30, 3, 5, 199, 99, 3, 12, 15, 12, 150, 30}));
}

}  // namespace
}  // namespace phasica::test
