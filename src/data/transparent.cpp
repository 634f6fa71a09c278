// Reading a transparent data-file: its header, checked field by field and by its CRC, then its system,
// which the body holds as an unformatted file would, as one stream of bytes.
#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "base/record_source.h"
#include "base/restore.h"
#include "data/crc16.h"
#include "data/reader.h"
#include "data/transparent_format.h"
#include "frame/call.h"
#include "records/system.h"

namespace phasica {
namespace {

using namespace transparent;

constexpr int headerSizes = 11;  ///< the sizes of a system, as TQSIZE counts them

/// The fields of a header that the library hands out or checks.
struct TransparentHeader {
  int32_t version = 0;
  std::array<char, 40> text1;
  std::array<int32_t, 3> integers1{};
  std::array<int32_t, 3> integers2{};
  std::array<int32_t, 6> integers3{};
  std::array<char, 80> text2;
  std::array<char, 80> text3;
  std::array<int32_t, headerSizes> sizes{};

  TransparentHeader() {
    text1.fill(' ');
    text2.fill(' ');
    text3.fill(' ');
  }
};

/// The header of the last transparent file read, for TQGTRH: valid only when all of that file was read
/// and agreed with its header. It outlives TQINI.
TransparentHeader lastHeader;
bool lastHeaderValid = false;

std::array<int32_t, headerSizes> asArray(const SystemSizes& sizes) {
  static_assert(headerSizes == 11);
  return sizes.inOrder();
}

/// The character that a stored byte stands for (see transparent_format.h).
char restored(char stored) {
  int code = static_cast<unsigned char>(stored);
  if (code == quoteStandIn) code = quote;
  code -= shift;
  if (code < firstPrintable) code += printableCodes;
  return static_cast<char>(code);
}

/// Restores scrambled characters in place.
void TFDECODE(std::span<char> text) { std::transform(text.begin(), text.end(), text.begin(), restored); }

/// Reads the next bytes of the header into the field, feeds them into the CRC register and restores
/// them. False when the file ends first.
[[nodiscard]] bool TFRDFLD(RecordSource& file, std::span<char> field, std::uint16_t& reg) {
  if (!file.record(field)) return false;
  CRC16(reg, std::as_bytes(field));
  TFDECODE(field);
  return true;
}

/// A restored integer field: decimal digits and a sign, among blanks, which do not count.
std::optional<int32_t> integerField(std::span<const char> field) {
  std::array<char, integerWidth> digits;
  const auto end = std::copy_if(field.begin(), field.end(), digits.begin(), [](char c) { return c != ' '; });
  return readInteger({digits.data(), static_cast<std::size_t>(end - digits.begin())});
}

/// The integers of a field, integerWidth characters each. False when one is no integer; it counts as 0.
template <std::size_t N>
[[nodiscard]] bool readIntegers(std::span<const char> field, std::array<int32_t, N>& values) {
  bool allRead = true;
  for (std::size_t i = 0; i < N; ++i) {
    const auto value = integerField(field.subspan(i * integerWidth, integerWidth));
    allRead = allRead && value.has_value();
    values[i] = value.value_or(0);
  }
  return allRead;
}

/// Keeps a restored field that the library uses. False for an integer field that holds no integer.
[[nodiscard]] bool keepField(FieldUse use, std::span<const char> field, TransparentHeader& header) {
  const auto copyTo = [&](auto& text) {
    std::copy(field.begin(), field.end(), text.begin());
    return true;
  };
  switch (use) {
    case FieldUse::version: {
      std::array<int32_t, 1> version{};
      const bool read = readIntegers(field, version);
      header.version = version[0];
      return read;
    }
    case FieldUse::text1: return copyTo(header.text1);
    case FieldUse::text2: return copyTo(header.text2);
    case FieldUse::text3: return copyTo(header.text3);
    case FieldUse::integers1: return readIntegers(field, header.integers1);
    case FieldUse::integers2: return readIntegers(field, header.integers2);
    case FieldUse::integers3: return readIntegers(field, header.integers3);
    case FieldUse::sizes: return readIntegers(field, header.sizes);
    default: return true;
  }
}

/// Reads and checks the header. A wrong magic and a version that is too high are reported at once;
/// any other damage, an integer field that holds no integer included, once the whole header has been
/// read and its checksum taken. A header that ends early is a file that cannot be read.
std::optional<PhasicaError> TFRDHDR(RecordSource& file, TransparentHeader& header) {
  std::uint16_t reg = crcStart;
  bool integersRead = true;
  std::array<char, longestField> buffer;
  for (const HeaderField& layout : headerLayout) {
    const std::span<char> field = std::span{buffer}.first(static_cast<std::size_t>(layout.bytes));
    switch (layout.use) {
      case FieldUse::magic:
      case FieldUse::filler:
      case FieldUse::reserved:
        if (!file.record(field)) return PHASICA_CHANNEL_NOT_OPEN;
        CRC16(reg, std::as_bytes(field));
        if (layout.use == FieldUse::magic && !std::ranges::equal(field, magic)) {
          return PHASICA_NOT_TRANSPARENT;
        }
        break;
      case FieldUse::checksum: {
        if (!file.record(field)) return PHASICA_CHANNEL_NOT_OPEN;
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(field[i]); };
        const bool matches = byte(0) == (reg & 0xFFU) && byte(1) == reg >> 8;
        if (!matches || !integersRead) return PHASICA_BAD_CHECKSUM;
        break;
      }
      default:
        if (!TFRDFLD(file, field, reg)) return PHASICA_CHANNEL_NOT_OPEN;
        integersRead = keepField(layout.use, field, header) && integersRead;
        if (layout.use == FieldUse::version && header.version > highestVersion) {
          return PHASICA_UNKNOWN_FILE_VERSION;
        }
    }
  }
  return std::nullopt;
}

/// Sizes 9 and 10, the temperature intervals, need not agree with the system.
bool sizesDiffer(const std::array<int32_t, headerSizes>& declared, const SystemSizes& used) {
  const std::array<int32_t, headerSizes> actual = asArray(used);
  for (std::size_t i = 0; i < headerSizes; ++i) {
    const bool intervalCount = i == 8 || i == 9;
    if (!intervalCount && declared[i] != actual[i]) return true;
  }
  return false;
}

/// Whether a size is beyond what this library can hold.
bool exceedsCapacity(const std::array<int32_t, headerSizes>& declared) {
  const std::array<int32_t, headerSizes> capacity = asArray(capacities);
  for (std::size_t i = 0; i < headerSizes; ++i) {
    if (declared[i] > capacity[i]) return true;
  }
  return false;
}

/// The body is read as TQRBIN reads, and its errors name that routine.
Status readBody() {
  const Restore routine{APISTATE.RTNAME};
  APISTATE.DFKIND = DataFileKind::transparent;
  return readUnformattedBody();
}

/// Reads the header, holds the sizes that it declares against the capacities, reads the body and holds
/// the system read against the header. What fails before the body leaves the loaded system as it was;
/// a system that differs from its header stays loaded, but its header is not handed out.
Status TQRSVT() {
  lastHeader = {};
  lastHeaderValid = false;
  RecordSource file{IOUNITS.file, RecordForm::stream};
  TransparentHeader header;
  if (const auto error = TFRDHDR(file, header)) return RAISEERR(*error);
  lastHeader = header;
  if (exceedsCapacity(header.sizes)) return RAISEERR(PHASICA_SYSTEM_TOO_BIG);
  if (failed(readBody())) return Status::failed;
  if (sizesDiffer(header.sizes, USEDDIMS)) return RAISEERR(PHASICA_SIZE_DIFFERS_FROM_HEADER);
  lastHeaderValid = true;
  return Status::ok;
}

template <std::size_t N>
void copyOut(const std::array<int32_t, N>& values, int32_t* out) {
  std::copy(values.begin(), values.end(), out);
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQOPNT(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr) {
  *ierr = apiCall("TQOPNT", Needs::start, [&] {
    const std::string_view name = textIn(file, fileLength);
    if (openChannel(*channel, trimRight(name), FileAccess::raw)) return Status::ok;
    return RAISEERR(PHASICA_CANNOT_OPEN, significant(name));
  });
}

PHASICA_API void PHASICA_CALL QXTQRSVT(int32_t* ierr) { *ierr = apiCall("TQRSVT", Needs::start, TQRSVT); }

PHASICA_API void PHASICA_CALL QXTQGTRH(int32_t* version, char* text1, int32_t text1Length, int32_t* integers1,
                                       int32_t* integers2, int32_t* integers3, char* text2,
                                       int32_t text2Length, char* text3, int32_t text3Length, int32_t* ierr) {
  *ierr = apiCall("TQGTRH", Needs::start, [&] {
    if (!lastHeaderValid) return RAISEERR(PHASICA_NO_TRANSPARENT_FILE);
    const auto view = [](const auto& text) { return std::string_view{text.data(), text.size()}; };
    *version = lastHeader.version;
    textOut(view(lastHeader.text1), text1, text1Length);
    copyOut(lastHeader.integers1, integers1);
    copyOut(lastHeader.integers2, integers2);
    copyOut(lastHeader.integers3, integers3);
    textOut(view(lastHeader.text2), text2, text2Length);
    textOut(view(lastHeader.text3), text3, text3Length);
    return Status::ok;
  });
}

/// A capability query that this library answers with two zeros, in every state.
PHASICA_API void PHASICA_CALL QXTQCFXS(int32_t* flag1, int32_t* flag2) {
  *flag1 = 0;
  *flag2 = 0;
}

}  // extern "C"
}  // namespace phasica
