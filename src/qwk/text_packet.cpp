/*
 * Each message becomes one record, built in memory and appended to the mail file in a single call.
 * WriteTextMessage reads the text blocks first, lays out the heading lines in fixed columns, lets
 * AddTextLines split and filter the body, and closes with the tag line. The conference and caller
 * details come in through TextMailSettings, which SessionTextMailSettings fills without making the
 * conference current.
 */
#include "qwk/text_packet.h"

#include <algorithm>

#include "platform/text.h"
#include "qwk/qwk_text_filter.h"
#include "session/door_context.h"
#include "session/file_open.h"
#include "session/terminal_safe_text.h"

namespace lark {

namespace {

// With the 9 blanks that AddresseeLine adds this makes 31 columns, the width of the From field, so
// "Rcvd:" stands under "Sent:".
constexpr size_t kToWidth = 22;

// 5 gives "05" and 12 stays "12"; nothing is cut, so 100 would take three digits.
std::string TwoDigits(uint8_t value) {
  std::string digits = std::to_string(value);
  return digits.size() < 2 ? "0" + digits : digits;
}

// "mm-dd-yy hh:mm" of receipt, or "NO".
std::string ReceivedText(const RbbsMessageHeader& header) {
  if (!header.IsReceived()) return "NO";
  const std::string date = header.ReceivedDate();
  const std::string time = header.ReceivedTime();
  // The stored bytes are numbers, not digit characters: date bytes 7, 4, 95 give "07-04-95".
  auto at = [](const std::string& bytes, size_t i) { return static_cast<uint8_t>(bytes[i]); };
  return TwoDigits(at(date, 0)) + "-" + TwoDigits(at(date, 1)) + "-" + TwoDigits(at(date, 2)) +
         " " + TwoDigits(at(time, 0)) + ":" + TwoDigits(at(time, 1));
}

// "    To: " line: the addressee in 22 columns, " et al" one blank after the
// name of a message to several, then the receipt.
std::string AddresseeLine(const RbbsMessageHeader& header, int header_count, bool personal,
                          const TextMailSettings& settings) {
  std::string name = TerminalSafeText(header.To(), settings.graphics_mode);
  // Only a personal message has SYSOP replaced by the caller's name; in others the addressee stays
  // SYSOP.
  if (personal && UpperCase(name) == "SYSOP")
    name = UpperCase(settings.caller_first_name + " " + settings.caller_last_name);
  std::string field = PadRight(name, kToWidth) + std::string(9, ' ');
  if (header_count > 1) {
    // "JOHN DOE" has 8 characters, so "et al" goes in at index 9 and index 8 stays blank. The cap
    // of 22 puts it at 23 to 27 at the latest, inside the 31 columns, so the field keeps its
    // length.
    const size_t at = std::min(TrimRight(field).size(), kToWidth) + 1;
    field.replace(at, 5, "et al");
  }
  return "    To: " + field + "Rcvd: " + ReceivedText(header);
}

void AddLine(std::string* out, std::string_view line) {
  out->append(line);
  out->append(kCrLf);
}

// The text lines: SEEN-BY lines removed, control lines not written, the
// piece after the last separator without its padding.
void AddTextLines(std::string_view raw, int graphics_mode, std::string* out) {
  auto add = [&](std::string_view line) { AddLine(out, TerminalSafeText(line, graphics_mode)); };
  // The pieces below are views into this string, so it must outlive the loop.
  const std::string text = RemoveSeenByLines(raw);
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(kLineSeparator, start);
    std::string_view line = std::string_view(text).substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) {
      // The last piece carries the fill of the final block, hence the trimming. It is handled even
      // when empty, so a message without text still gets one line here.
      if (line.empty() || line.front() != 0x01) add(TrimFieldRight(line));
      return;
    }
    if (line.empty() || line.front() != 0x01) add(line);
    start = end + 1;
  }
}

}  // namespace

std::string TextMailFileName() { return Config().PacketId + ".RBX"; }

int OpenTextMailFile(std::unique_ptr<File>* file) {
  return OpenByMode(TextMailFileName(), "A", file);
}

TextMailSettings SessionTextMailSettings(int conference) {
  TextMailSettings settings;
  const ConferenceRecord record = Door().conferences.Get(conference);
  settings.conference_name = record.Name;
  settings.tag_line = ChooseTagLine(record.Origin, Config().DefaultTagLine);
  settings.caller_first_name = Session().FirstName;
  settings.caller_last_name = Session().LastName;
  settings.graphics_mode = Session().GraphicsMode;
  return settings;
}

int WriteTextMessage(File& out, const RbbsMessageHeader& header, int header_count, bool personal,
                     const QwkMessageSource& source, const TextMailSettings& settings) {
  std::string raw;
  // Without a file or blocks `raw` stays empty and the headings are still written. Reading comes
  // before any output, so a failed read leaves `out` untouched.
  if (source.file && source.text_blocks > 0) {
    int err = source.file->ReadAt(source.text_offset,
                                  static_cast<size_t>(source.text_blocks) * kQwkBlockSize, &raw);
    if (err != kOk) return err;
  }
  // Applied before PadRight, so that the column widths count the characters left after filtering.
  auto safe = [&](std::string_view stored) {
    return TerminalSafeText(stored, settings.graphics_mode);
  };
  std::string record;
  AddLine(&record, "Msg # :" + safe(std::string(1, header.Status())) +
                       PadRight(safe(header.MsgNumberText()), 4) + std::string(27, ' ') +
                       TrimRight(settings.conference_name) + " conference");
  AddLine(&record, "  From: " + PadRight(safe(header.From()), 31) +
                       "Sent: " + PadRight(safe(header.Date()), 8) + " " +
                       PadRight(safe(Left(header.Time(), 5)), 5));
  AddLine(&record, AddresseeLine(header, header_count, personal, settings));
  AddLine(&record, " Topic: " + PadRight(safe(header.Subject()), 25));
  AddLine(&record, "");
  AddTextLines(raw, settings.graphics_mode, &record);
  if (!settings.tag_line.empty()) AddLine(&record, CombinedTagLine(settings.tag_line));
  AddLine(&record, "");
  AddLine(&record, "");
  return out.Append(record);
}

}  // namespace lark
