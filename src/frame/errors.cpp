// Composing the message of an error, writing it, and handing it out.
#include "frame/errors.h"

#include <charconv>
#include <cstddef>
#include <iterator>

#include "base/channels.h"
#include "frame/call.h"
#include "frame/messages/catalogue.h"
#include "frame/settings.h"

namespace phasica {
namespace {

constexpr std::size_t lineWidth = 77;

using Digits = Text<5>;

Digits digitsOf(int value) {
  char digits[5];
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value);
  return Digits{error == std::errc{} ? std::string_view{digits, end} : "*****"};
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

/// The catalogue of the chosen language, if the message has been translated.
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

/// A message about an index shows it even when it is 0; one about a channel or a count does not.
bool showsZero(PhasicaError error) {
  return error != PHASICA_CANNOT_CLOSE && error != PHASICA_CANNOT_WRITE &&
         error != PHASICA_TOO_FEW_COMPONENTS;
}

/// Fills ERRMSG with the text, broken at a blank if it is too long, and the name of the routine.
/// Returns the number of lines.
int layOut(std::string_view text, const Catalogue& catalogue) {
  const auto routine = Text<6>{APISTATE.RTNAME}.padTo(6);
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
    const Digits number = digitsOf(error);
    write(MessageLine{catalogue.label, number.size() < 4 ? ": " : ":", number});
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
  const int column = static_cast<int>(message.first.size()) + 2;
  return report(error, MSGINT(joined(message, " "), column, inserted));
}

MessageText MSGINT(std::string_view text, int column, int value) {
  const auto at = static_cast<std::size_t>(column);
  return MessageText{text.substr(0, at - 1)}
      .padTo(column - 1)
      .append(digitsOf(value))
      .append(text.substr(std::min(at, text.size())));
}

extern "C" void PHASICA_CALL QXTQERR(char* lines, int32_t lineLength, int32_t* ierr) {
  for (const int line : upTo(ERRMSG.size())) textOut(printedLine(line), lines, lineLength, line);
  *ierr = PHASICA_OK;
}

}  // namespace phasica
