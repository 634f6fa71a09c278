// Composing the message of an error, writing it, and handing it out.
#include "frame/errors.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "base/channels.h"
#include "frame/call.h"
#include "frame/messages/catalogue.h"
#include "frame/settings.h"

namespace phasica {
namespace {

constexpr std::size_t lineWidth = 77;
constexpr int routineNameWidth = 6;
constexpr int numberLabelWidth = 4;  ///< the error number after the label, right-aligned

constexpr int widestNumber = 5;  ///< characters; a wider number shows as asterisks
using Digits = Text<widestNumber>;

/// The number in as few characters as hold it, or `width` asterisks if that is too few.
Digits digitsOf(int value, int width = widestNumber) {
  char digits[widestNumber];
  const auto [end, error] = std::to_chars(digits, digits + width, value);
  if (error != std::errc{}) return Digits{std::string_view{"*****"}.substr(0, width)};
  return Digits{std::string_view{digits, static_cast<std::size_t>(end - digits)}};
}

/// The number right-aligned in `width` characters.
Digits rightAligned(int value, int width) {
  const Digits digits = digitsOf(value, width);
  return Digits{}.padTo(width - digits.size()).append(digits);
}

const Catalogue& catalogueOf(Language language) {
  switch (language) {
    case Language::german: return germanCatalogue;
    case Language::french: return frenchCatalogue;
    case Language::swedish: return swedishCatalogue;
    case Language::finnish: return finnishCatalogue;
    case Language::english: break;
  }
  return englishCatalogue;
}

/// The catalogue of the chosen language, if the message has been translated; the messages above 999
/// are English only.
const Catalogue& catalogueFor(PhasicaError error) {
  const Catalogue& chosen = catalogueOf(IOUNITS.language);
  return chosen.find(error) != nullptr ? chosen : englishCatalogue;
}

Message messageOf(PhasicaError error) {
  const Message* message = catalogueFor(error).find(error);
  return message != nullptr ? *message : Message{error, "", ""};
}

MessageText joined(const Message& message, std::string_view inserted) {
  return MessageText{message.first, inserted, message.second.empty() ? " " : message.second};
}

/// The messages about a channel, a language or an index show the number even when it is 0; the others
/// show none then.
bool showsZero(PhasicaError error) {
  return error == PHASICA_CHANNEL_RESERVED || error == PHASICA_UNKNOWN_LANGUAGE || error / 100 == 4 ||
         error == PHASICA_BAD_INTERVAL_INDEX ||
         (PHASICA_BAD_FIRST_INDEX <= error && error <= PHASICA_BAD_FOURTH_INDEX);
}

/// Fills ERRMSG with the text, broken at the last blank in its first 78 characters if it is longer
/// than a line, and the name of the routine. Returns the number of lines of the message on the channel.
int layOut(std::string_view text, const Catalogue& catalogue) {
  const auto routine = Text<routineNameWidth>{APISTATE.RTNAME}.padTo(routineNameWidth);
  const MessageLine origin{catalogue.beforeRoutine, "\"", routine, "\"", catalogue.afterRoutine};
  if (text.size() <= lineWidth) {
    ERRMSG = {MessageLine{text}, origin, MessageLine{}};
    return 2;
  }
  const std::size_t blank = text.rfind(' ', lineWidth);
  const std::size_t rest = blank == std::string_view::npos ? lineWidth : blank + 1;
  ERRMSG = {MessageLine{text.substr(0, rest)}, MessageLine{text.substr(rest)}, origin};
  return 3;
}

/// A line of ERRMSG as it is written and handed out: behind one blank, padded to its full width.
Text<lineWidth + 1> printedLine(int line) {
  return Text<lineWidth + 1>{" ", ERRMSG[line]}.padTo(lineWidth + 1);
}

Status report(PhasicaError error, std::string_view text) {
  APISTATE.LASTERR = error;
  const Catalogue& catalogue = catalogueFor(error);
  const int lines = layOut(text, catalogue);
  if (IOUNITS.error > 0) {
    // If the channel cannot be written there is nowhere to say so; the number and TQERR remain.
    const auto write = [](std::string_view line) { static_cast<void>(writeLine(IOUNITS.error, line)); };
    write(MessageLine{catalogue.label, ":", rightAligned(error, numberLabelWidth)});
    for (const int line : upTo(lines)) write(printedLine(line));
    write("  ");
  }
  return Status::failed;
}

}  // namespace

Status RAISEERR(PhasicaError error, std::string_view inserted) {
  return report(error, joined(messageOf(error), inserted));
}

Status RAISEERR(PhasicaError error, int inserted) {
  if (inserted == 0 && !showsZero(error)) return RAISEERR(error);
  const Message message = messageOf(error);
  // The blank that stands for the name, then the number over the second part's leading blank.
  const int column = static_cast<int>(message.first.size()) + 2;
  return report(error, MSGINT(joined(message, " "), column, inserted));
}

MessageText MSGINT(std::string_view text, int column, int value) {
  const auto at = static_cast<std::size_t>(std::max(column, 1));
  return MessageText{text.substr(0, at - 1)}
      .padTo(static_cast<int>(at) - 1)
      .append(digitsOf(value))
      .append(text.substr(std::min(at, text.size())));
}

bool MSGINT(std::string_view text, int column, int value, int channel) {
  return writeLine(channel, Text<messageWidth + 1>{" ", trimRight(MSGINT(text, column, value))});
}

extern "C" PHASICA_API void PHASICA_CALL QXTQERR(char* lines, int32_t lineLength, int32_t* ierr) {
  for (const int line : upTo(ERRMSG.size())) {
    const auto text = printedLine(line);
    textOut(APISTATE.LASTERR == 0 ? std::string_view{} : text.view(), lines, lineLength, line);
  }
  *ierr = PHASICA_OK;
}

}  // namespace phasica
