#include "base/channels.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "support/host.h"

namespace phasica::test {
namespace {

constexpr int channel = 21;

class Channels : public testing::Test {
  void TearDown() override { EXPECT_TRUE(closeChannel(channel)); }
};

TEST_F(Channels, LinesComeWholeWhateverTheirEnd) {
  const std::string longLine(5000, 'x');
  const TemporaryFile file{"one\r\n\n" + longLine + "\nlast"};
  ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::text));
  std::vector<std::string> lines;
  for (std::string line; readLine(channel, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", longLine, "last"}));
}

TEST_F(Channels, TheFirstWriteDropsWhatWasNotRead) {
  const TemporaryFile file{"old 1\nold 2\n"};
  ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::textOrNew));
  EXPECT_EQ(contentsOf(file.path()), "old 1\nold 2\n");
  EXPECT_TRUE(writeLine(channel, "a") && writeLine(channel, "b"));
  EXPECT_EQ(contentsOf(file.path()), "a\nb\n");

  ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::textOrNew));
  std::string line;
  EXPECT_TRUE(readLine(channel, line) && writeLine(channel, "c"));
  EXPECT_EQ(contentsOf(file.path()), "a\nc\n");
}

TEST_F(Channels, BytesAreReadExactlyAndNeverOverwritten) {
  const TemporaryFile file{"a\r\nbc"};
  ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::raw));
  EXPECT_FALSE(writeLine(channel, "text"));
  std::array<std::byte, 3> bytes{};
  EXPECT_TRUE(readBytes(channel, bytes));
  EXPECT_EQ(bytes[1], std::byte{'\r'});
  EXPECT_FALSE(readBytes(channel, bytes));
}

TEST_F(Channels, OnlyASuccessfulOpenOrACloseEndsAnOpening) {
  const TemporaryFile file;
  ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::text));
  const Opening first = openingOf(channel);
  EXPECT_FALSE(openChannel(channel, file.path() + ".missing", FileAccess::text));
  EXPECT_FALSE(openChannel(channel, std::filesystem::temp_directory_path().string(), FileAccess::text));
  EXPECT_FALSE(openChannel(channel, "", FileAccess::textOrNew));
  EXPECT_EQ(openingOf(channel), first);

  ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::text));
  EXPECT_NE(openingOf(channel), first);
  ASSERT_TRUE(closeChannel(channel));
  EXPECT_EQ(openingOf(channel), Opening::none);
  std::string line;
  EXPECT_FALSE(readLine(channel, line));
  EXPECT_FALSE(writeLine(channel, "lost"));
}

TEST_F(Channels, AFullDeviceFailsTheWrite) {
  ASSERT_TRUE(openChannel(channel, "/dev/full", FileAccess::textOrNew));
  EXPECT_FALSE(writeLine(channel, "lost"));
}

}  // namespace
}  // namespace phasica::test
