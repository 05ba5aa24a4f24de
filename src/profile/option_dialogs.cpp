/*
 * Asks the caller for an archiver, a default protocol or message limits and stores the answers in
 * the loaded profile. Archiver and protocol first go to a chooser shared through another header,
 * and the protocol option falls back on the built-in question here. The limits are kept twice: the
 * record holds the caller's choice, with 0 for the system limit, while the profile state holds the
 * number in force. The packet limit is asked first because a new conference limit is capped by it.
 */
#include "profile/option_dialogs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text.h"
#include "profile/transfer_choice.h"
#include "rbbs/door_user_session.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr int kLineLength = 72;
constexpr std::string_view kBuiltInProtocols = "NXYZ";
// The record keeps the limits in 16 bits.
constexpr int64_t kLargestLimit = INT16_MAX;

// The size test comes first, so an empty answer or a key that arrives as several characters is
// refused before answer[0] is read.
bool IsBuiltInProtocol(const std::string& answer) {
  return answer.size() == 1 && kBuiltInProtocols.find(answer[0]) != std::string_view::npos;
}

// Returns N, X, Y or Z, or 0 when a redisplay is pending, which makes ChooseProtocolOption start
// over.
char AskBuiltInProtocol() {
  for (;;) {
    SetColor(Colour::kYellow);
    PrintText("Default protocol: N)one, X)modem, ");
    PrintText("Y)modem, Z)modem -> ");
    SetColor(Colour::kWhite);
    if (Session().TurboKeys) {
      std::string key;
      do {
        key = UpperCase(GetKey());
      } while (!IsBuiltInProtocol(key) && !Session().Redisplay);
      if (Session().Redisplay) return 0;
      PrintLine(key);
      return key[0];
    }
    std::string answer = UpperCase(InputLine("", kLineLength).text.substr(0, 1));
    PrintBlankLine();
    if (Session().Redisplay) return 0;
    if (IsBuiltInProtocol(answer)) return answer[0];
  }
}

// The number typed, made positive and kept within what the record holds;
// -1 for an empty answer (no change).
int64_t ReadLimit(std::string_view prompt) {
  PrintText(prompt);
  std::string typed = InputLine("", kLineLength).text;
  PrintBlankLine();
  if (typed.empty()) return -1;
  // Typing -50 gives 50 and 40000 gives 32767, so no typed number can be mistaken for the -1 that
  // means no change.
  return std::min<int64_t>(std::llabs(DecimalValue(typed)), kLargestLimit);
}

}  // namespace

void ChooseArchiverOption() {
  const std::string type = Trim(ChooseArchiver());
  if (!type.empty()) {
    Profile().record.SetArchiver(UpperCase(type));
    return;
  }
  SetColor(Colour::kBrightRed);
  PrintLine("Type of archiver is not available on " + Config().BbsName + ".");
  PressAnyKey(Colour::kWhite);
}

void ChooseProtocolOption() {
  char letter = 0;
  do {
    const ProtocolChoice choice = ChooseProtocol();
    // The file's letter counts only when the choice both changed and came from the file; otherwise
    // the built-in question decides.
    letter = choice.Changed && choice.FromFile ? choice.Letter : AskBuiltInProtocol();
  } while (Session().Redisplay || letter == 0);
  Profile().record.SetProtocol(letter);
}

void ChooseMessageLimits() {
  ProfileState& p = Profile();
  const int system_limit = Config().MaxMessages;
  PrintBlankLine();
  SetColor(Colour::kWhite);
  PrintLine("System limit on packet size is " + std::to_string(system_limit) + " messages.");
  SetColor(Colour::kYellow);
  PrintLine("Enter your choice for:");
  const int64_t packet =
      ReadLimit("  Max msgs in packet (0 = system limit, <Enter> for no change): ");
  if (packet > 0) {
    p.PacketLimit = static_cast<int>(packet);
    p.record.SetMaxPerPacket(static_cast<int16_t>(packet));
  } else if (packet == 0) {
    p.PacketLimit = system_limit;
    p.record.SetMaxPerPacket(0);
  }
  const int64_t conference =
      ReadLimit("  Max msgs per conference (0 = system limit, <Enter> for no change): ");
  if (conference < 0) return;
  // PacketLimit is the value just set, or the earlier one after Enter. With a packet limit of 200,
  // an answer of 500 is stored as 200.
  const int64_t capped = std::min<int64_t>(conference, p.PacketLimit);
  if (capped > 0) {
    p.ConferenceLimit = static_cast<int>(capped);
    p.record.SetMaxPerConference(static_cast<int16_t>(capped));
  } else {
    p.ConferenceLimit = p.PacketLimit;
    p.record.SetMaxPerConference(0);
  }
}

}  // namespace lark
