// The transparent data-file as a host reads it: a header checked field by field and by its checksum,
// then the system, which must be the one that the ASCII form of the same records gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/crc16.h"
#include "data/transparent_format.h"
#include "frame/settings.h"
#include "support/data_encoder.h"
#include "support/host.h"
#include "support/transparent_file.h"

namespace phasica::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr int32_t fileChannel = 10;
using Sizes = std::array<int32_t, 11>;

/// The four systems and the test files of every model code, relative to the repository.
std::vector<std::string> everySystem() {
  std::vector<std::string> paths{"data/fe-c.dat", "data/pb-sn.dat", "data/al-zn.dat", "data/c-h-o.dat"};
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator{repositoryFile("tests/data/files")}) {
    if (entry.path().extension() == ".dat")
      files.push_back("tests/data/files/" + entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  paths.insert(paths.end(), files.begin(), files.end());
  return paths;
}

Sizes usedSizes() {
  Sizes s{};
  require(QXTQUSED, s.data(), &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7], &s[8], &s[9], &s[10]);
  return s;
}

/// What a host sees of the loaded system: its phases, their constituents and formulas, and its sizes;
/// "none" when no system is loaded.
std::string digest() {
  int32_t phases = 0;
  if (call(QXTQNOP, &phases) != 0) return "none";
  std::ostringstream seen;
  for (int32_t p = 1; p <= phases; ++p) {
    std::string name(24, ' ');
    int32_t count = 0;
    require(QXTQGNP, p, &name);
    require(QXTQNOPC, p, &count);
    seen << name << ":";
    for (int32_t c = 1; c <= count; ++c) {
      std::string constituent(24, ' ');
      std::array<double, 3> formula{};
      double mass = 0;
      require(QXTQGNPC, p, c, &constituent);
      require(QXTQSTPC, p, c, formula.data(), &mass);
      seen << " " << constituent << formula[0] << "," << formula[1] << "," << formula[2] << "," << mass;
    }
    seen << "\n";
  }
  for (const int32_t size : usedSizes()) seen << size << " ";
  return seen.str();
}

int32_t readAscii(std::string_view path) {
  require(QXTQOPNA, repositoryFile(path), fileChannel);
  return call(QXTQRFIL);
}

/// Writes the bytes to a file, opens it on the data-file channel and reads it as a transparent file.
int32_t readTransparent(std::string_view contents) {
  const TemporaryFile file{contents};
  require(QXTQOPNT, file.path(), fileChannel);
  const int32_t error = call(QXTQRSVT);
  require(QXTQCLOS, fileChannel);
  return error;
}

/// The header fields that TQGTRH hands out, in fields of the given text lengths.
struct HandedOut {
  int32_t error;
  int32_t version;
  std::string text1, text2, text3;
  std::array<int32_t, 3> integers1, integers2;
  std::array<int32_t, 6> integers3;
};

HandedOut headerFields(std::size_t length1 = 40, std::size_t length2 = 80, std::size_t length3 = 80) {
  HandedOut out{.error = -1,
                .version = -99,
                .text1 = std::string(length1, '?'),
                .text2 = std::string(length2, '?'),
                .text3 = std::string(length3, '?'),
                .integers1 = {},
                .integers2 = {},
                .integers3 = {}};
  out.error = call(QXTQGTRH, &out.version, &out.text1, out.integers1.data(), out.integers2.data(),
                   out.integers3.data(), &out.text2, &out.text3);
  return out;
}

std::string padded(std::string_view text, std::size_t width) {
  std::string field{text.substr(0, std::min(text.size(), width))};
  field.resize(width, ' ');
  return field;
}

/// A system in its three forms, and what the host sees of it after its ASCII form was read.
struct System {
  std::string ascii;
  std::string seen;
  Sizes sizes;
  std::string body;  ///< of its transparent form
  std::string unformatted;

  explicit System(std::string_view path) {
    EXPECT_EQ(readAscii(path), 0) << path;
    seen = digest();
    sizes = usedSizes();
    ascii = contentsOf(repositoryFile(path));
    const DataRecords records = recordsOfAsciiFile(ascii);
    body = transparentBody(records);
    unformatted = unformattedForm(records);
  }

  TransparentHeader header() const {
    return {.version = 1,
            .text1 = "Fe-C, as assessed in 1985",
            .integers1 = {1, -2, 345},
            .integers2 = {0, 0, 9999},
            .integers3 = {-999, 1, 2, 3, 4, 5},
            .text2 = "Second \"text\": quotes, [brackets] and ~tildes~",
            .text3 = "Third text, of 80 characters at the most, cut beyond them: 0123456789012345678901234",
            .sizes = sizes};
  }
  std::string file() const { return transparentFile(header(), body); }
};

class TransparentFile : public testing::Test {
 protected:
  void SetUp() override { startLibrary(); }
  void TearDown() override { static_cast<void>(call(QXTQCLOS, fileChannel)); }
};

TEST(Crc16, GivesTheCheckValueOfItsKindPieceByPiece) {
  const std::string_view check = "123456789";
  std::uint16_t whole = transparent::crcStart;
  EXPECT_EQ(CRC16(whole, std::as_bytes(std::span{check})), 0x29B1);
  std::uint16_t pieces = 0xFFFF;
  CRC16(pieces, std::as_bytes(std::span{check.substr(0, 4)}));
  EXPECT_EQ(CRC16(pieces, std::as_bytes(std::span{check.substr(4)})), 0x29B1);
  EXPECT_EQ(checksumOf(check), 0x29B1) << "the tests' own, bitwise";
}

TEST_F(TransparentFile, LoadsTheSystemOfItsAsciiForm) {
  for (const std::string& path : everySystem()) {
    SCOPED_TRACE(path);
    const System system{path};
    ASSERT_EQ(readAscii("data/pb-sn.dat"), 0);  // another system, which the transparent one replaces
    APISTATE.DFKIND = DataFileKind::ascii;      // as a failed TQRFIL leaves it

    ASSERT_EQ(readTransparent(system.file()), 0);
    EXPECT_EQ(digest(), system.seen);
    EXPECT_EQ(APISTATE.DFKIND, DataFileKind::unformatted) << "what a following TQRBIN reads";
    const TemporaryFile unformatted{system.unformatted};
    require(QXTQOPNB, unformatted.path(), fileChannel);
    EXPECT_EQ(call(QXTQRBIN), 0);
    EXPECT_EQ(digest(), system.seen);
  }
}

TEST_F(TransparentFile, HandsOutItsHeaderCutOrPaddedToTheCallersTexts) {
  const System system{"data/fe-c.dat"};
  const TransparentHeader header = system.header();
  ASSERT_EQ(readTransparent(system.file()), 0);

  const HandedOut out = headerFields(10, 90, 30);
  EXPECT_EQ(out.error, 0);
  EXPECT_EQ(out.version, 1);
  EXPECT_EQ(out.text1, "Fe-C, as a");
  EXPECT_EQ(out.text2, padded(header.text2, 90));
  EXPECT_EQ(out.text3, header.text3.substr(0, 30));
  EXPECT_THAT(out.integers1, ElementsAre(1, -2, 345));
  EXPECT_THAT(out.integers2, ElementsAre(0, 0, 9999));
  EXPECT_THAT(out.integers3, ElementsAre(-999, 1, 2, 3, 4, 5));

  // The last 80 characters of a longer text are lost; TQINI leaves the header alone.
  startLibrary();
  EXPECT_EQ(headerFields().text3, header.text3.substr(0, 80));
}

TEST_F(TransparentFile, RestoresTheStoredBytesOfTheFormat) {
  // The version "   1" as the format's description gives its bytes, and "d", which is stored as 0x7F.
  const System system{"data/fe-c.dat"};
  std::string file = system.file();
  file.replace(header_offsets::version, 4, "\x3D\x3D\x3D\x4E");
  file.replace(header_offsets::text1, 3, "\x7F\x3D\x4E");
  seal(file);
  ASSERT_EQ(readTransparent(file), 0);
  const HandedOut out = headerFields();
  EXPECT_EQ(out.version, 1);
  EXPECT_EQ(out.text1.substr(0, 3), "d 1");
}

TEST_F(TransparentFile, ReadsIntegerFieldsWithoutTheirBlanks) {
  const struct {
    std::string_view stored;
    int32_t value;
  } cases[] = {{"   7", 7}, {"7   ", 7}, {" 1 2", 12}, {"    ", 0}, {"  -3", -3}, {" + 4", 4}, {"-  1", -1}};
  const System system{"data/fe-c.dat"};
  for (const auto& [stored, value] : cases) {
    SCOPED_TRACE(stored);
    std::string file = system.file();
    file.replace(header_offsets::integers3, 4, scrambled(stored));
    seal(file);
    ASSERT_EQ(readTransparent(file), 0);
    EXPECT_EQ(headerFields().integers3[0], value);
  }
}

TEST_F(TransparentFile, AcceptsFormatVersionsUpToOne) {
  const System system{"data/fe-c.dat"};
  for (const int32_t version : {1, 0, -1}) {
    TransparentHeader header = system.header();
    header.version = version;
    EXPECT_EQ(readTransparent(transparentFile(header, system.body)), 0) << version;
    EXPECT_EQ(headerFields().version, version);
  }
}

TEST_F(TransparentFile, AFaultyHeaderLeavesTheSystemLoadedBefore) {
  const System system{"data/fe-c.dat"};
  const std::string good = system.file();
  const auto changed = [&](std::size_t offset, std::string_view bytes, bool sealed) {
    std::string file = good;
    file.replace(offset, bytes.size(), bytes);
    if (sealed) seal(file);
    return file;
  };
  const auto flipped = [&](std::size_t offset) {
    std::string file = good;
    file[offset] = static_cast<char>(file[offset] ^ 0x20);
    return file;
  };
  const auto withSizes = [&](int position, int32_t value) {
    TransparentHeader header = system.header();
    header.sizes[static_cast<std::size_t>(position)] = value;
    return transparentFile(header, "not a body at all");  // it is not read
  };
  const struct {
    const char* what;
    std::string file;
    int32_t error;
  } cases[] = {
      {"an empty file", "", PHASICA_CHANNEL_NOT_OPEN},
      {"a file of two bytes", "SV", PHASICA_CHANNEL_NOT_OPEN},
      {"an ASCII data-file", system.ascii, PHASICA_NOT_TRANSPARENT},
      {"another magic", changed(3, "X", true), PHASICA_NOT_TRANSPARENT},
      {"version 2", changed(header_offsets::version, scrambled("   2"), true), PHASICA_UNKNOWN_FILE_VERSION},
      {"version 2, unsealed", changed(header_offsets::version, scrambled("   2"), false),
       PHASICA_UNKNOWN_FILE_VERSION},
      {"a version that is no integer", changed(header_offsets::version, scrambled("  1a"), true),
       PHASICA_BAD_CHECKSUM},
      {"a filler byte", flipped(header_offsets::filler + 100), PHASICA_BAD_CHECKSUM},
      {"the last filler byte", flipped(header_offsets::text1 - 1), PHASICA_BAD_CHECKSUM},
      {"a descriptive text", flipped(header_offsets::text1 + 5), PHASICA_BAD_CHECKSUM},
      {"the first reserved field", flipped(header_offsets::firstReserved), PHASICA_BAD_CHECKSUM},
      {"the last reserved field", flipped(header_offsets::lastReserved + 254), PHASICA_BAD_CHECKSUM},
      {"a size", flipped(header_offsets::sizes + 3), PHASICA_BAD_CHECKSUM},
      {"the low byte of the checksum", flipped(header_offsets::checksum), PHASICA_BAD_CHECKSUM},
      {"the high byte of the checksum", flipped(header_offsets::checksum + 1), PHASICA_BAD_CHECKSUM},
      {"a size that is no integer", changed(header_offsets::sizes + 4, scrambled("  x2"), true),
       PHASICA_BAD_CHECKSUM},
      {"an integer that is no integer", changed(header_offsets::integers3, scrambled("1-2 "), true),
       PHASICA_BAD_CHECKSUM},
      {"a header cut in its magic", good.substr(0, 3), PHASICA_CHANNEL_NOT_OPEN},
      {"a header cut in its filler", good.substr(0, 100), PHASICA_CHANNEL_NOT_OPEN},
      {"a header without its checksum", good.substr(0, header_offsets::checksum), PHASICA_CHANNEL_NOT_OPEN},
      {"a header cut in its checksum", good.substr(0, header_offsets::checksum + 1),
       PHASICA_CHANNEL_NOT_OPEN},
      {"four components", withSizes(1, 4), PHASICA_SYSTEM_TOO_BIG},
      {"31 constituents", withSizes(0, 31), PHASICA_SYSTEM_TOO_BIG},
      {"151 intervals", withSizes(9, 151), PHASICA_SYSTEM_TOO_BIG},
  };
  for (const auto& [what, file, error] : cases) {
    SCOPED_TRACE(what);
    ASSERT_EQ(readAscii("data/pb-sn.dat"), 0);
    const std::string before = digest();
    ASSERT_EQ(readTransparent(good), 0);
    ASSERT_EQ(readAscii("data/pb-sn.dat"), 0);

    EXPECT_EQ(readTransparent(file), error);
    EXPECT_THAT(errorMessage(), HasSubstr("TQRSVT"));
    EXPECT_EQ(digest(), before);
    EXPECT_EQ(headerFields().error, PHASICA_NO_TRANSPARENT_FILE);
  }
}

TEST_F(TransparentFile, ABodyOfOtherSizesIsLoadedAndReportedUnlessOnlyItsIntervalsDiffer) {
  const System system{"data/fe-c.dat"};
  for (int position = 0; position < 11; ++position) {
    SCOPED_TRACE(position + 1);
    TransparentHeader header = system.header();
    header.sizes[static_cast<std::size_t>(position)] -= 1;
    const bool intervals = position == 8 || position == 9;
    ASSERT_EQ(readAscii("data/pb-sn.dat"), 0);

    EXPECT_EQ(readTransparent(transparentFile(header, system.body)),
              intervals ? 0 : PHASICA_SIZE_DIFFERS_FROM_HEADER);
    EXPECT_EQ(digest(), system.seen);
    EXPECT_EQ(headerFields().error, intervals ? 0 : PHASICA_NO_TRANSPARENT_FILE);
  }
}

TEST_F(TransparentFile, AShortBodyLeavesNoSystemAndTheNextFileLoadsAsIfNothingHappened) {
  const System system{"data/fe-c.dat"};
  const std::size_t length = system.body.size();
  for (const std::size_t kept : {std::size_t{0}, std::size_t{1}, std::size_t{77}, std::size_t{78},
                                 std::size_t{200}, length / 2, length - 8, length - 1}) {
    SCOPED_TRACE(kept);
    ASSERT_EQ(readAscii("data/pb-sn.dat"), 0);

    EXPECT_EQ(readTransparent(transparentFile(system.header(), system.body.substr(0, kept))),
              PHASICA_READ_FAILED);
    EXPECT_THAT(errorMessage(), HasSubstr("TQRBIN"));
    EXPECT_EQ(digest(), "none");
    EXPECT_EQ(headerFields().error, PHASICA_NO_TRANSPARENT_FILE);

    ASSERT_EQ(readTransparent(system.file()), 0);
    EXPECT_EQ(digest(), system.seen);
  }
}

TEST_F(TransparentFile, IsReadOnlyFromAFileOpenedForBytes) {
  const System system{"data/fe-c.dat"};
  const TemporaryFile file{system.file()};
  require(QXTQCLOS, fileChannel);
  EXPECT_EQ(call(QXTQRSVT), PHASICA_CHANNEL_NOT_OPEN) << "nothing open";
  require(QXTQOPNA, file.path(), fileChannel);
  EXPECT_EQ(call(QXTQRSVT), PHASICA_CHANNEL_NOT_OPEN) << "open for lines";
  EXPECT_EQ(call(QXTQOPNT, std::string{file.path()} + ".missing", fileChannel), PHASICA_CANNOT_OPEN);
  EXPECT_THAT(errorMessage(), HasSubstr(".missing"));
}

TEST(TransparentCapabilities, AreTwoZerosInEveryState) {
  int32_t first = 7;
  int32_t second = 7;
  QXTQCFXS(&first, &second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace phasica::test
