/*
 * Reads and writes the fixed 190-byte header of a stored message and converts between its
 * date-time text and the forms shown to callers. The header object keeps only the raw record, so
 * each getter decodes bytes and each setter overwrites a field in place. FidoDateTime builds the
 * text that SetDateTime stores, while MsgDate and MsgTime take such text apart by column, so the
 * three must agree on its layout.
 */
#include "fidonet/message/fido_message.h"

#include "platform/text.h"

namespace lark {

namespace {

constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
// Bytes of each name and of the subject that go into the message key.
constexpr size_t kKeyFieldBytes = 16;

// Two digits, a leading "0" before a single one.
std::string TwoDigits(int64_t v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

MsgHeader::MsgHeader() : record_(kMsgHeaderSize, std::string(kMsgHeaderSize, '\0')) {}

MsgHeader::MsgHeader(std::string_view bytes) : record_(kMsgHeaderSize, bytes) {}

// Without a NUL in the field, find gives npos and the whole width is used.
std::string MsgHeader::TextField(size_t offset, size_t width) const {
  std::string raw = record_.Raw(offset, width);
  return TrimRight(raw.substr(0, raw.find('\0')));
}

// The cut to width - 1 keeps room for the NUL, and the resize fills the rest of the field, so
// nothing of a longer earlier value stays behind the new text.
void MsgHeader::SetTextField(size_t offset, size_t width, std::string_view s) {
  std::string field = TrimRight(s).substr(0, width - 1);
  field.resize(width, '\0');
  record_.SetRaw(offset, field);
}

void MsgHeader::SetDateTime(std::string_view twenty_bytes) {
  std::string field(twenty_bytes.substr(0, kFidoDateTimeWidth));
  field.resize(kFidoDateTimeWidth, '\0');
  record_.SetRaw(kDateTimeAt, field);
}

// The names and subject are taken as stored, so bytes behind their NUL count towards the key;
// trimming them here would change the key of such a message. Only the date-time is trimmed.
int16_t MessageKey(const MsgHeader& header) {
  std::string date_time = header.DateTime();
  while (!date_time.empty() && (date_time.back() == ' ' || date_time.back() == '\0'))
    date_time.pop_back();
  return MessageKeyOfText(header.StoredFromUser().substr(0, kKeyFieldBytes) +
                          header.StoredToUser().substr(0, kKeyFieldBytes) +
                          header.StoredSubject().substr(0, kKeyFieldBytes) + date_time);
}

// Mid counts from 1. "03-09-1996" with "14:05:07" takes "Mar" from offset 6 of kMonths and gives
// "09 Mar 96  14:05:07", which is 19 characters; the NUL makes it 20.
std::string FidoDateTime(std::string_view date, std::string_view time) {
  const int64_t month = DecimalValue(Left(date, 2));
  std::string name = month >= 1 && month <= 12 ? std::string(kMonths.substr(3 * (month - 1), 3))
                                               : std::string(3, ' ');
  std::string text = Mid(date, 4, 2) + " " + name + " " + Right(date, 2) + "  " + std::string(time);
  text = PadRight(text, kFidoDateTimeWidth - 1);
  return text + '\0';
}

std::string FidoDateTime(const LocalDateTime& t) { return FidoDateTime(DateText(t), TimeText(t)); }

std::string MsgDate(std::string_view date_time, const LocalDateTime& today) {
  int64_t day = DecimalValue(Left(date_time, 2));
  const std::string month_name = Trim(Mid(date_time, 4, 3));
  int64_t month = 0;
  // The length test keeps a blank or cut-off name from being compared, so month stays 0 and
  // today's month is used below.
  for (int m = 1; m <= 12 && month_name.size() == 3; ++m)
    if (EqualsIgnoreCase(month_name, kMonths.substr(3 * (m - 1), 3))) month = m;
  int64_t year = DecimalValue(Mid(date_time, 7, 3));
  if (month == 0) month = today.month;
  if (day <= 0) day = today.day;
  if (year < 0) year = today.year % 100;
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year);
}

// "Hi \r\r" becomes "Hi\r", and a text of nothing but blanks and CRs becomes a single CR.
std::string EndMsgText(std::string_view text) {
  const size_t end = text.find_last_not_of(" \r");
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1)) +
         '\r';
}

// InStr counts from 1 and gives 0 when there is no colon, which the test for 8 also covers. In "09
// Mar 96  14:05:07" the first colon is at 14, so five characters from 12 give "14:05".
std::string MsgTime(std::string_view date_time) {
  const int64_t colon = InStr(date_time, ":");
  if (colon < 8) return "00:00";
  return Mid(date_time, colon - 2, 5);
}

}  // namespace lark
