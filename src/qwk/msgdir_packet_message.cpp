/*
 * Renders one loaded *.MSG message as packet bytes, either as a QWK header block with text blocks
 * or as a plain text record. Both forms put the netmail banner ahead of the message text and take
 * the addressee from shown_to, not from the header. Nothing is written here: the result is
 * returned as a string for the caller to place in the packet.
 */
#include "qwk/msgdir_packet_message.h"

#include <algorithm>

#include "platform/text.h"
#include "qwk/qwke.h"
#include "rbbs/rbbs_message_file.h"
#include "session/door_session.h"
#include "session/terminal_safe_text.h"

namespace lark {

namespace {

constexpr size_t kQwkNameWidth = 25;
constexpr char kSquare = static_cast<char>(0xFE);

std::string Sep() { return std::string(1, kLineSeparator); }

// Private messages give '*' unread and '+' read, others ' ' and '-'; a TimesRead of 0 means
// unread.
char StatusOf(const MsgHeader& header) {
  const bool read = header.TimesRead() > 0;
  if (header.Attribute() & kFidoPrivate) return read ? '+' : '*';
  return read ? '-' : ' ';
}

// One blank per NUL keeps the length, so padded columns stay aligned.
std::string NoNuls(std::string text) {
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

// The netmail banner lines, each through `add`.
template <typename Add>
void AddBanner(const MsgDirPacketMessage& message, Add add) {
  if (!message.netmail) return;
  const NetmailBannerLines banner = NetmailBanner(message.header);
  add(banner.banner);
  if (!banner.tags.empty()) add(banner.tags);
  add("");
}

}  // namespace

std::string QwkBlocksOf(const MsgDirPacketMessage& message, const MsgDirPacketSettings& settings,
                        const LocalDateTime& today) {
  const MsgHeader& m = message.header;
  QwkMessageHeader header;
  header.SetStatus(StatusOf(m));
  header.SetMessageNumber(std::to_string(message.number));
  header.SetDate(MsgDate(m.DateTime(), today));
  header.SetTime(MsgTime(m.DateTime()));
  header.SetTo(Left(message.shown_to, kQwkNameWidth));
  header.SetFrom(Left(m.FromUser(), kQwkNameWidth));
  header.SetSubject(Left(ShownFidoSubject(m.Subject()), kQwkNameWidth));
  header.SetPassword("^KILL^");
  header.SetReferenceNumber("");
  header.SetActiveFlag(kQwkActive);
  header.SetConferenceNumber(static_cast<uint16_t>(settings.conference));
  header.SetLogicalNumber(static_cast<uint16_t>(settings.logical_number));
  header.SetNetTag(message.text.eni_outbound ? '*' : ' ');

  std::string text;
  if (settings.long_field_lines) {
    text = LongFieldLines({TrimRight(message.shown_to), TrimRight(m.FromUser()),
                           TrimRight(ShownFidoSubject(m.Subject()))},
                          kLineSeparator);
  }
  AddBanner(message, [&](const std::string& line) { text += line + Sep(); });
  for (const std::string& line : message.text.lines) text += line + Sep();
  text = TrimRight(text);
  // The text has to end a line before a tag line is added; an empty message still gets one
  // separator and so at least one text block.
  if (text.empty() || text.back() != kLineSeparator) text += Sep();
  // Only an outbound message going to a network caller loses its tag line.
  const bool network_mark = message.text.eni_outbound && settings.network_caller;
  if (!settings.tag_line.empty() && !network_mark) {
    // If a line after the first already begins with ---, the tag is added as one line cut to 72
    // characters; otherwise a --- line is written ahead of it.
    if (text.find(Sep() + "---") != std::string::npos) {
      text += Left(std::string(" ") + kSquare + " " + kProductTag + " " + kDoorVersion + " " +
                       kSquare + " " + settings.tag_line,
                   72);
    } else {
      text += std::string("--- ") + kProductTag + "+ " + kDoorVersion + Sep() + " " + kSquare +
              " " + settings.tag_line;
    }
    header.SetNetTag('*');
  }
  // Rounds up and adds one for the header: 300 characters give 3 text blocks plus 1, so BlockCount
  // is 4 and the text is padded to 384.
  const size_t blocks = (text.size() + kQwkBlockSize - 1) / kQwkBlockSize + 1;
  text.resize((blocks - 1) * kQwkBlockSize, ' ');
  header.SetBlockCount(static_cast<int32_t>(blocks));
  return header.bytes() + text;
}

std::string TextRecordOf(const MsgDirPacketMessage& message, const MsgDirPacketSettings& settings) {
  const MsgHeader& m = message.header;
  const std::string number = std::to_string(message.number);
  std::string record;
  auto add = [&](std::string_view line) {
    record.append(line);
    record.append(kCrLf);
  };
  auto safe = [&](std::string_view stored) {
    return TerminalSafeText(stored, settings.graphics_mode);
  };
  // The number fills 32 columns ("42" gets 30 blanks), which puts the conference name above
  // "Sent:" in the next line; the min keeps the unsigned difference from wrapping.
  add("Msg # : " + number + std::string(32 - std::min<size_t>(32, number.size()), ' ') +
      TrimRight(settings.conference_name) + " conference");
  add(NoNuls("  From: " + PadRight(safe(m.record().Raw(0, 32)), 32) +
             "Sent: " + safe(m.DateTime())));
  add(TrimRight(NoNuls("    To: " + safe(Left(message.shown_to, 31)))));
  add(" Topic: " + safe(ShownFidoSubject(m.Subject())));
  add("");
  AddBanner(message, add);
  for (const std::string& line : message.text.lines) add(safe(line));
  add("");
  add("");
  return record;
}

}  // namespace lark
