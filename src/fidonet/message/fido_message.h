#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/fixed_record.h"
#include "platform/message_key.h"

// The stored-message header of a message-directory (*.MSG) file and the date
// forms that go with it.  Every n.MSG starts with this 190-byte record; the
// text follows, lines ended by CR, closed by one NUL.
namespace lark {

inline constexpr size_t kMsgHeaderSize = 190;
// Field widths.  The names and the subject are NUL-terminated, so the
// longest text they hold is one byte shorter than the field.
inline constexpr size_t kFidoNameWidth = 36;
inline constexpr size_t kFidoSubjectWidth = 72;
inline constexpr size_t kFidoDateTimeWidth = 20;
inline constexpr size_t kFidoNameMaxText = kFidoNameWidth - 1;
inline constexpr size_t kFidoSubjectMaxText = kFidoSubjectWidth - 1;

// Attribute bits the door reads or writes.
inline constexpr uint16_t kFidoPrivate = 0x0001;
inline constexpr uint16_t kFidoCrash = 0x0002;
inline constexpr uint16_t kFidoSent = 0x0008;
inline constexpr uint16_t kFidoFileAttach = 0x0010;
inline constexpr uint16_t kFidoLocal = 0x0100;
inline constexpr uint16_t kFidoFileRequest = 0x0800;

// The 190-byte header.  Integers are 16-bit little-endian; text fields are
// NUL padded (a new header is all NUL bytes).
class MsgHeader {
 public:
  MsgHeader();
  explicit MsgHeader(std::string_view bytes);

  const FixedRecord& record() const { return record_; }
  FixedRecord& record() { return record_; }

  // Text fields, read up to the first NUL with trailing blanks removed;
  // written with trailing blanks removed, cut to leave a terminating NUL.
  std::string FromUser() const { return TextField(kFromUserAt, kFidoNameWidth); }
  void SetFromUser(std::string_view s) { SetTextField(kFromUserAt, kFidoNameWidth, s); }
  std::string ToUser() const { return TextField(kToUserAt, kFidoNameWidth); }
  void SetToUser(std::string_view s) { SetTextField(kToUserAt, kFidoNameWidth, s); }
  std::string Subject() const { return TextField(kSubjectAt, kFidoSubjectWidth); }
  void SetSubject(std::string_view s) { SetTextField(kSubjectAt, kFidoSubjectWidth, s); }
  // The same three fields as stored: NUL padding, and whatever another
  // program left after the NUL, included.
  std::string StoredFromUser() const { return record_.Raw(kFromUserAt, kFidoNameWidth); }
  std::string StoredToUser() const { return record_.Raw(kToUserAt, kFidoNameWidth); }
  std::string StoredSubject() const { return record_.Raw(kSubjectAt, kFidoSubjectWidth); }
  // The 20 stored bytes of the date and time, untrimmed.
  std::string DateTime() const { return record_.Raw(kDateTimeAt, kFidoDateTimeWidth); }
  void SetDateTime(std::string_view twenty_bytes);

  int16_t TimesRead() const { return record_.Int16(164); }
  void SetTimesRead(int16_t v) { record_.SetInt16(164, v); }
  int16_t DestNode() const { return record_.Int16(166); }
  void SetDestNode(int16_t v) { record_.SetInt16(166, v); }
  int16_t OrigNode() const { return record_.Int16(168); }
  void SetOrigNode(int16_t v) { record_.SetInt16(168, v); }
  int16_t Cost() const { return record_.Int16(170); }
  void SetCost(int16_t v) { record_.SetInt16(170, v); }
  int16_t OrigNet() const { return record_.Int16(172); }
  void SetOrigNet(int16_t v) { record_.SetInt16(172, v); }
  int16_t DestNet() const { return record_.Int16(174); }
  void SetDestNet(int16_t v) { record_.SetInt16(174, v); }
  int16_t DestZone() const { return record_.Int16(176); }
  void SetDestZone(int16_t v) { record_.SetInt16(176, v); }
  int16_t OrigZone() const { return record_.Int16(178); }
  void SetOrigZone(int16_t v) { record_.SetInt16(178, v); }
  int16_t DestPoint() const { return record_.Int16(180); }
  void SetDestPoint(int16_t v) { record_.SetInt16(180, v); }
  int16_t OrigPoint() const { return record_.Int16(182); }
  void SetOrigPoint(int16_t v) { record_.SetInt16(182, v); }
  int16_t ReplyTo() const { return record_.Int16(184); }
  void SetReplyTo(int16_t v) { record_.SetInt16(184, v); }
  uint16_t Attribute() const { return record_.UInt16(186); }
  void SetAttribute(uint16_t v) { record_.SetUInt16(186, v); }
  int16_t NextReply() const { return record_.Int16(188); }
  void SetNextReply(int16_t v) { record_.SetInt16(188, v); }

 private:
  static constexpr size_t kFromUserAt = 0;
  static constexpr size_t kToUserAt = 36;
  static constexpr size_t kSubjectAt = 72;
  static constexpr size_t kDateTimeAt = 144;

  std::string TextField(size_t offset, size_t width) const;
  void SetTextField(size_t offset, size_t width, std::string_view s);

  FixedRecord record_;
};

// The message key of a header (MessageKeyOfText): the key text is the first
// 16 bytes of the from, to and subject fields as stored and the date-time
// without trailing blanks and NULs.
int16_t MessageKey(const MsgHeader& header);

// The 20-byte date form "dd Mmm yy  hh:mm:ss" + NUL from a date "mm-dd-yyyy"
// and a time "hh:mm:ss".  An unknown month leaves three blanks in its place.
std::string FidoDateTime(std::string_view date, std::string_view time);
std::string FidoDateTime(const LocalDateTime& t);
// The last line of a message's text as it is stored: trailing blanks and
// line ends removed, one CR added, so the tear line follows the text
// directly.
std::string EndMsgText(std::string_view text);

// "mm-dd-yy" of a stored date-time; a day, month or year it does not give is
// taken from `today`.
std::string MsgDate(std::string_view date_time, const LocalDateTime& today);
// "hh:mm" of a stored date-time, "00:00" when it holds no time.
std::string MsgTime(std::string_view date_time);

}  // namespace lark
