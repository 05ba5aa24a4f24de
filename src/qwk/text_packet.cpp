/*
 * Writes messages as readable text into one mail file, each as a block of heading lines, the text
 * and an optional tag line. The settings are gathered per conference and passed in with each
 * message. A message is read whole and laid out in memory before anything is written, and the
 * stored separators become CR LF line ends on the way.
 */
#include "qwk/text_packet.h"

#include <algorithm>

#include "platform/text.h"
#include "qwk/qwk_text_filter.h"
#include "session/door_context.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr size_t kToWidth = 22;

std::string TwoDigits(uint8_t value) {
  std::string digits = std::to_string(value);
  return digits.size() < 2 ? "0" + digits : digits;
}

// "mm-dd-yy hh:mm" of receipt, or "NO".
std::string ReceivedText(const RbbsMessageHeader& header) {
  if (!header.IsReceived()) return "NO";
  const std::string date = header.ReceivedDate();
  const std::string time = header.ReceivedTime();
  // The date and time are binary bytes, not digits, so a byte of 5 prints as "05"; the unsigned
  // cast keeps bytes above 127 from turning negative.
  auto at = [](const std::string& bytes, size_t i) { return static_cast<uint8_t>(bytes[i]); };
  return TwoDigits(at(date, 0)) + "-" + TwoDigits(at(date, 1)) + "-" + TwoDigits(at(date, 2)) +
         " " + TwoDigits(at(time, 0)) + ":" + TwoDigits(at(time, 1));
}

// "    To: " line: the addressee in 22 columns, " et al" one blank after the
// name of a message to several, then the receipt.
std::string AddresseeLine(const RbbsMessageHeader& header, int header_count, bool personal,
                          const TextMailSettings& settings) {
  std::string name = header.To();
  if (personal && UpperCase(name) == "SYSOP")
    name = UpperCase(settings.caller_first_name + " " + settings.caller_last_name);
  std::string field = PadRight(name, kToWidth) + std::string(9, ' ');
  if (header_count > 1) {
    // The five characters replace five blanks, so the receipt keeps its column. "ALL" gives
    // position 4 and "ALL et al"; a name of 22 characters gives 23, which the nine extra blanks
    // leave room for.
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
void AddTextLines(std::string_view raw, std::string* out) {
  const std::string text = RemoveSeenByLines(raw);
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(kLineSeparator, start);
    std::string_view line = std::string_view(text).substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    // This last piece is written even when nothing remains of it, so an empty text, or one that
    // ends with a separator, still gives an empty line.
    if (end == std::string::npos) {
      if (line.empty() || line.front() != 0x01) AddLine(out, TrimFieldRight(line));
      return;
    }
    if (line.empty() || line.front() != 0x01) AddLine(out, line);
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
  // "NONE" comes back as an empty string, which WriteTextMessage takes as no tag line.
  settings.tag_line = ChooseTagLine(record.Origin, Config().DefaultTagLine);
  settings.caller_first_name = Session().FirstName;
  settings.caller_last_name = Session().LastName;
  return settings;
}

int WriteTextMessage(File& out, const RbbsMessageHeader& header, int header_count, bool personal,
                     const QwkMessageSource& source, const TextMailSettings& settings) {
  std::string raw;
  // Without a file or text blocks the message is still written, with its headings and an empty
  // text.
  if (source.file && source.text_blocks > 0) {
    int err = source.file->ReadAt(source.text_offset,
                                  static_cast<size_t>(source.text_blocks) * kQwkBlockSize, &raw);
    // Nothing has been appended yet, so a failed read leaves the mail file as it was.
    if (err != kOk) return err;
  }
  std::string record;
  AddLine(&record, std::string("Msg # :") + header.Status() + PadRight(header.MsgNumberText(), 4) +
                       std::string(27, ' ') + TrimRight(settings.conference_name) + " conference");
  // The author's 31 columns equal the 22 plus 9 of the addressee line, which puts "Sent:" and
  // "Rcvd:" under each other.
  AddLine(&record, "  From: " + PadRight(header.From(), 31) + "Sent: " +
                       PadRight(header.Date(), 8) + " " + PadRight(Left(header.Time(), 5), 5));
  AddLine(&record, AddresseeLine(header, header_count, personal, settings));
  AddLine(&record, " Topic: " + PadRight(header.Subject(), 25));
  AddLine(&record, "");
  AddTextLines(raw, &record);
  if (!settings.tag_line.empty()) AddLine(&record, CombinedTagLine(settings.tag_line));
  AddLine(&record, "");
  AddLine(&record, "");
  // One append for the whole message, so its parts are not written by separate calls.
  return out.Append(record);
}

}  // namespace lark
