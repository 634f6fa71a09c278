// The host's side of the channels: opening and closing files, and choosing channels and language.
#include <string>

#include "base/channels.h"
#include "frame/call.h"
#include "frame/keywords.h"

namespace phasica {
namespace {

constexpr Range reservedChannels{11, 19};

/// Opens the file named by the text up to its last non-blank character; a blank text names none.
int32_t openFile(const char* routine, std::string_view paddedName, int channel, FileAccess access) {
  return apiCall(routine, Needs::start, [&] {
    if (openChannel(channel, trimRight(paddedName), access)) return Status::ok;
    return RAISEERR(PHASICA_CANNOT_OPEN, significant(paddedName));
  });
}

int& channelOf(IoSetting setting) {
  if (setting == IoSetting::file) return IOUNITS.file;
  return setting == IoSetting::error ? IOUNITS.error : IOUNITS.list;
}

Status chooseLanguage(int language) {
  if (!upTo(static_cast<int>(Language::finnish)).contains(language)) {
    return RAISEERR(PHASICA_UNKNOWN_LANGUAGE, language);
  }
  IOUNITS.language = static_cast<Language>(language);
  return Status::ok;
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQOPEN(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr) {
  *ierr = openFile("TQOPEN", textIn(file, fileLength), *channel, FileAccess::textOrNew);
}

PHASICA_API void PHASICA_CALL QXTQOPNA(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr) {
  *ierr = openFile("TQOPNA", textIn(file, fileLength), *channel, FileAccess::text);
}

PHASICA_API void PHASICA_CALL QXTQOPNB(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr) {
  *ierr = openFile("TQOPNB", textIn(file, fileLength), *channel, FileAccess::unformatted);
}

PHASICA_API void PHASICA_CALL QXTQCLOS(const int32_t* channel, int32_t* ierr) {
  *ierr = apiCall("TQCLOS", Needs::start, [&] {
    return closeChannel(*channel) ? Status::ok : RAISEERR(PHASICA_CANNOT_CLOSE, *channel);
  });
}

PHASICA_API void PHASICA_CALL QXTQWSTR(const char* option, int32_t optionLength, const char* text,
                                       int32_t textLength, int32_t* ierr) {
  *ierr = apiCall("TQWSTR", Needs::start, [&] {
    const auto setting = PARSEOPT(keywords::outputChannel, textIn(option, optionLength));
    if (!setting) return Status::failed;
    const int channel = channelOf(*setting);
    if (channel <= 0) return Status::ok;
    const std::string line = std::string{" "}.append(significant(textIn(text, textLength)));
    return writeLine(channel, line) ? Status::ok : RAISEERR(PHASICA_CANNOT_WRITE, channel);
  });
}

PHASICA_API void PHASICA_CALL QXTQGIO(const char* option, int32_t optionLength, int32_t* value,
                                      int32_t* ierr) {
  *ierr = apiCall("TQGIO", Needs::start, [&] {
    const auto setting = PARSEOPT(keywords::ioSetting, textIn(option, optionLength));
    if (!setting) return Status::failed;
    *value = setting == IoSetting::language ? static_cast<int>(IOUNITS.language) : channelOf(*setting);
    return Status::ok;
  });
}

PHASICA_API void PHASICA_CALL QXTQCIO(const char* option, int32_t optionLength, const int32_t* value,
                                      int32_t* ierr) {
  *ierr = apiCall("TQCIO", Needs::start, [&] {
    const auto setting = PARSEOPT(keywords::ioSetting, textIn(option, optionLength));
    if (!setting) return Status::failed;
    if (setting == IoSetting::language) return chooseLanguage(*value);
    if (reservedChannels.contains(*value)) return RAISEERR(PHASICA_CHANNEL_RESERVED, *value);
    channelOf(*setting) = *value;
    return Status::ok;
  });
}

}  // extern "C"
}  // namespace phasica
