#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_record.h"
#include "qwk/qwke.h"
#include "rbbs/rbbs_message_file.h"

namespace lark {

// MESSAGES.DAT (and a reply file) is a run of 128-byte blocks.
inline constexpr size_t kQwkBlockSize = 128;
inline constexpr uint8_t kQwkActive = 0xE1;

// The header block of a message in MESSAGES.DAT and in reply files.  Text
// fields are blank padded; the accessors read them with trailing blanks and
// NULs removed.
class QwkMessageHeader {
 public:
  QwkMessageHeader() : record_(kQwkBlockSize) {}
  explicit QwkMessageHeader(std::string_view bytes) : record_(kQwkBlockSize, bytes) {}

  const FixedRecord& record() const { return record_; }
  FixedRecord& record() { return record_; }
  const std::string& bytes() const { return record_.bytes(); }

  char Status() const { return static_cast<char>(record_.Byte(0)); }
  void SetStatus(char c) { record_.SetByte(0, static_cast<uint8_t>(c)); }
  std::string MessageNumber() const { return record_.Text(1, 7); }
  void SetMessageNumber(std::string_view s) { record_.SetText(1, 7, s); }
  std::string Date() const { return record_.Text(8, 8); }
  void SetDate(std::string_view s) { record_.SetText(8, 8, s); }
  std::string Time() const { return record_.Text(16, 5); }
  void SetTime(std::string_view s) { record_.SetText(16, 5, s); }
  std::string To() const { return record_.Text(21, 25); }
  void SetTo(std::string_view s) { record_.SetText(21, 25, s); }
  std::string From() const { return record_.Text(46, 25); }
  void SetFrom(std::string_view s) { record_.SetText(46, 25, s); }
  std::string Subject() const { return record_.Text(71, 25); }
  void SetSubject(std::string_view s) { record_.SetText(71, 25, s); }
  std::string Password() const { return record_.Text(96, 12); }
  void SetPassword(std::string_view s) { record_.SetText(96, 12, s); }
  std::string ReferenceNumber() const { return record_.Text(108, 8); }
  void SetReferenceNumber(std::string_view s) { record_.SetText(108, 8, s); }
  // Blocks of the message, its header block included.
  int32_t BlockCount() const { return record_.TextNumber(116, 6); }
  void SetBlockCount(int32_t v) { record_.SetTextNumber(116, 6, v); }
  uint8_t ActiveFlag() const { return record_.Byte(122); }
  void SetActiveFlag(uint8_t v) { record_.SetByte(122, v); }
  uint16_t ConferenceNumber() const { return record_.UInt16(123); }
  void SetConferenceNumber(uint16_t v) { record_.SetUInt16(123, v); }
  uint16_t LogicalNumber() const { return record_.UInt16(125); }
  void SetLogicalNumber(uint16_t v) { record_.SetUInt16(125, v); }
  // "*" when the text carries a network tag line, else a blank.
  char NetTag() const { return static_cast<char>(record_.Byte(127)); }
  void SetNetTag(char c) { record_.SetByte(127, static_cast<uint8_t>(c)); }

 private:
  FixedRecord record_;
};

// What the header of a packet message takes beyond the RBBS-PC header.
struct QwkHeaderFill {
  int conference = 0;             // the door's conference number (from 1)
  int header_count = 1;           // header records of the message, one per addressee
  bool personal = false;          // addressed to the caller
  int logical_number = 0;         // running number of the message in this packet
  std::string caller_first_name;  // a personal message to SYSOP is shown to
  std::string caller_last_name;   // the caller under his own name
};

// Builds the packet header of an RBBS-PC message (the header the reader
// chose for the caller).  BlockCount is left at 0 and NetTag blank: the
// writer sets both once the text is converted.
QwkMessageHeader FillQwkHeader(const RbbsMessageHeader& source, const QwkHeaderFill& fill);

// The addressee, author and subject as the header shows them, before the
// header's 25 characters cut them.
FullHeaderFields QwkFullFields(const RbbsMessageHeader& source, const QwkHeaderFill& fill);

// The fill with the caller's names from the session.
QwkHeaderFill SessionHeaderFill(int conference, int header_count, bool personal,
                                int logical_number);

// The same with the caller's names from the session.
QwkMessageHeader FillQwkHeader(const RbbsMessageHeader& source, int conference, int header_count,
                               bool personal, int logical_number);

// The status character of the packet header: private, password-restricted
// and received messages each have their own.
char QwkStatusOf(const RbbsMessageHeader& source);

}  // namespace lark
