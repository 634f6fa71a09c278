// The unformatted fixtures were written by gfortran from unformatted_records.f90, whose values the
// expectations repeat; the subrecord fixture splits the same records into pieces of 16 bytes.
#include "base/record_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "base/channels.h"
#include "support/host.h"

namespace phasica::test {
namespace {

constexpr int channel = 22;

class RecordSources : public testing::Test {
  void TearDown() override { EXPECT_TRUE(closeChannel(channel)); }
};

std::string textOf(std::span<const char> field) { return {field.begin(), field.end()}; }

const std::string fe3o4 = "Fe3O4(s)" + std::string(16, ' ');

TEST_F(RecordSources, GfortranRecordsReadWholeInPartOrNotAtAll) {
  for (const char* fixture :
       {"tests/base/unformatted_records.bin", "tests/base/unformatted_subrecords.bin"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(openChannel(channel, repositoryFile(fixture), FileAccess::unformatted));
    RecordSource source{channel, RecordForm::unformatted};

    int32_t n = 0;
    double x = 0;
    std::array<char, 24> name{};
    EXPECT_TRUE(source.record(n, x, std::span{name}));
    EXPECT_EQ(n, 42);
    EXPECT_EQ(x, -273.15);
    EXPECT_EQ(textOf(name), fe3o4);

    int32_t first = 0;
    EXPECT_TRUE(source.record(first));  // the other two counts are passed over
    EXPECT_EQ(first, 3);
    EXPECT_TRUE(source.record());  // the empty record

    std::array<double, 3> reals{};
    int32_t last = 0;
    EXPECT_TRUE(source.record(reals[0], reals[1], reals[2], last));
    EXPECT_EQ(reals[0], 0.1);
    EXPECT_EQ(reals[1], 1e300);
    EXPECT_TRUE(reals[2] == 0 && std::signbit(reals[2]));
    EXPECT_EQ(last, 5);
    EXPECT_FALSE(source.record());  // the end of the file

    ASSERT_TRUE(openChannel(channel, repositoryFile(fixture), FileAccess::unformatted));
    int32_t beyond = -1;
    EXPECT_FALSE(source.record(n, x, std::span{name}, beyond));
    EXPECT_EQ(beyond, -1);
  }
}

TEST_F(RecordSources, AStreamHasNoFraming) {
  ASSERT_TRUE(openChannel(channel, repositoryFile("tests/base/unformatted_records.bin"), FileAccess::raw));
  RecordSource source{channel, RecordForm::stream};
  int32_t marker = 0;
  int32_t n = 0;
  double x = 0;
  std::array<char, 24> name{};
  EXPECT_TRUE(source.record(marker, n));
  EXPECT_TRUE(source.record(x, std::span{name}, marker));
  EXPECT_EQ(n, 42);
  EXPECT_EQ(x, -273.15);
  EXPECT_EQ(textOf(name), fe3o4);
  EXPECT_EQ(marker, 4 + 8 + 24);
}

TEST_F(RecordSources, ATextThatStandsForALineHoldsNoControlCharacter) {
  for (const char* text : {"Fe3O4\n(s)", "Fe3O4\r(s)", "Fe3O4\t(s)", "Fe3O4\x1a(s)", "Fe3O4\x7f(s)"}) {
    SCOPED_TRACE(text);
    const TemporaryFile file{text};
    std::array<char, 9> name{};
    ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::raw));
    EXPECT_TRUE((RecordSource{channel, RecordForm::stream}.record(std::span{name})));
    EXPECT_EQ(textOf(name), text);
    ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::raw));
    EXPECT_FALSE(
        (RecordSource{channel, RecordForm::stream, RecordSource::Texts::lines}.record(std::span{name})));
  }
}

/// Record markers and bytes as a file holds them.
std::string framed(std::initializer_list<std::pair<int32_t, int>> markersAndBytes) {
  std::string file;
  for (const auto& [marker, bytes] : markersAndBytes) {
    const auto value = static_cast<uint32_t>(marker);
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<char>(value >> shift & 0xff));
    file.append(static_cast<std::size_t>(bytes), 'x');
  }
  return file;
}

TEST_F(RecordSources, BrokenFramingFailsTheRecord) {
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"trailing marker differs", framed({{4, 4}, {5, 0}})},
      {"no trailing marker", framed({{4, 4}})},
      {"shorter than its marker", framed({{8, 4}})},
      {"continued without a sequel", framed({{-4, 4}, {4, 0}})},
      {"sequel not marked as one", framed({{-4, 4}, {4, 0}, {4, 4}, {4, 0}})},
      {"the smallest marker", framed({{INT32_MIN, 0}})},
  };
  for (const auto& [what, contents] : cases) {
    SCOPED_TRACE(what);
    const TemporaryFile file{contents};
    ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::unformatted));
    RecordSource source{channel, RecordForm::unformatted};
    EXPECT_FALSE(source.record());
  }
}

TEST_F(RecordSources, FreeFormatValuesRunOverLinesAndTheRestOfTheLastIsIgnored) {
  const TemporaryFile file{
      "  2, 3\n\n\t-1.5D2,+4 are ignored\n"
      "Title line of the file\n"
      "7 .25e1 Fe3O4(s),x\r\n"
      "8\n"};
  ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::text));
  RecordSource source{channel, RecordForm::freeFormat};
  int32_t a = 0, b = 0, c = 0;
  double x = 0;
  EXPECT_TRUE(source.record(a, b, x, c));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(x, -150);
  EXPECT_EQ(c, 4);

  std::array<char, 10> title{};
  EXPECT_TRUE(source.line(title));
  EXPECT_EQ(textOf(title), "Title line");

  std::array<char, 12> name{};
  EXPECT_TRUE(source.record(a, x, std::span{name}));
  EXPECT_EQ(a, 7);
  EXPECT_EQ(x, 2.5);
  EXPECT_EQ(textOf(name), "Fe3O4(s)    ");

  std::array<char, 4> shortLine{};
  EXPECT_TRUE(source.line(shortLine));
  EXPECT_EQ(textOf(shortLine), "8   ");
  EXPECT_FALSE(source.line(shortLine));
}

TEST_F(RecordSources, AFreeFormatValueOfTheWrongKindFailsTheRecord) {
  const struct {
    const char* text;
    bool integer;
  } cases[] = {
      {"1.5", true}, {"2147483648", true}, {"-2147483649", true}, {"1e3", true},  {"+-1", true},
      {"", true},    {"x", false},         {"1.5.2", false},      {"--1", false}, {"1e999", false},
  };
  for (const auto& [text, integer] : cases) {
    SCOPED_TRACE(text);
    const TemporaryFile file{std::string{text} + "\n"};
    ASSERT_TRUE(openChannel(channel, file.path(), FileAccess::text));
    RecordSource source{channel, RecordForm::freeFormat};
    int32_t n = 9;
    double x = 9;
    EXPECT_FALSE(integer ? source.record(n) : source.record(x));
    EXPECT_EQ(n, 9);
    EXPECT_EQ(x, 9);
  }
}

TEST_F(RecordSources, EachFormNeedsAChannelOpenedForIt) {
  const std::string binary = repositoryFile("tests/base/unformatted_records.bin");
  const TemporaryFile text{"1\n"};
  const struct {
    std::string file;
    FileAccess access;
    RecordForm form;
  } cases[] = {
      {text.path(), FileAccess::unformatted, RecordForm::freeFormat},
      {binary, FileAccess::text, RecordForm::unformatted},
      {binary, FileAccess::unformatted, RecordForm::stream},
  };
  for (const auto& [file, access, form] : cases) {
    ASSERT_TRUE(openChannel(channel, file, access));
    RecordSource source{channel, form};
    int32_t n = 0;
    std::array<char, 1> field{};
    EXPECT_FALSE(source.record(n));
    EXPECT_FALSE(source.line(field));
  }
  ASSERT_TRUE(closeChannel(channel));
  RecordSource unopened{channel, RecordForm::freeFormat};
  EXPECT_FALSE(unopened.record());
}

}  // namespace
}  // namespace phasica::test
