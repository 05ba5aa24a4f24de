/*
 * Translates between the fixed byte records of the configuration file and the typed DoorConfig and
 * ConferenceRecord. Each record has one binding table, built on first use, that pairs a byte range
 * with a member; Decode and Encode walk that table, and the public layouts are copied from it. A
 * new field therefore needs a struct member and a table row, and nothing else in this code. Only
 * conference records are encoded here; the head is only decoded.
 */
#include "session/door_config.h"

#include <string>
#include <type_traits>
#include <variant>

namespace lark {
namespace {

// A field of a stored record together with the member of the typed record it
// decodes into.  One table per record gives both the public layout and the
// decoding, so the two cannot drift apart.
template <typename Record>
struct FieldBinding {
  // `kind` is published but does not steer the conversion, which follows the member's type alone.
  // The two have to be kept in agreement by hand; MaxMessages is listed as kInt16 but held
  // unsigned.
  FieldLayout layout;
  std::variant<std::string Record::*, int16_t Record::*, uint16_t Record::*, uint8_t Record::*>
      member;
};

constexpr FieldKind kText = FieldKind::kText;
constexpr FieldKind kInt16 = FieldKind::kInt16;
constexpr FieldKind kByte = FieldKind::kByte;

using DC = DoorConfig;
const std::vector<FieldBinding<DoorConfig>>& DoorConfigBindings() {
  // Offsets are absolute, and where fields adjoin, each offset is the previous one plus its width:
  // 0 + 35 = 35, then 35 + 31 = 66. Bytes 218-219, 221-259, 400-439 and 500-637 have no row, so
  // decoding passes over them. The last row ends at 639 + 1 = 640, the size of the head.
  static const std::vector<FieldBinding<DoorConfig>> bindings = {
      {{"BbsName", 0, 35, kText}, &DC::BbsName},
      {{"SysopMsgName", 35, 31, kText}, &DC::SysopMsgName},
      {{"SysopFirstName", 66, 15, kText}, &DC::SysopFirstName},
      {{"SysopLastName", 81, 15, kText}, &DC::SysopLastName},
      {{"SysopSecurity", 96, 2, kInt16}, &DC::SysopSecurity},
      {{"LocalSecurity", 98, 2, kInt16}, &DC::LocalSecurity},
      {{"LocalGraphics", 100, 2, kInt16}, &DC::LocalGraphics},
      {{"DefaultTagLine", 102, 61, kText}, &DC::DefaultTagLine},
      {{"ConferenceCount", 163, 2, kInt16}, &DC::ConferenceCount},
      {{"PacketId", 165, 8, kText}, &DC::PacketId},
      {{"DefaultArchiver", 173, 3, kText}, &DC::DefaultArchiver},
      {{"NewsFile", 176, 40, kText}, &DC::NewsFile},
      {{"NetworkKind", 216, 1, kText}, &DC::NetworkKind},
      {{"CommMethod", 217, 1, kText}, &DC::CommMethod},
      {{"RipDetect", 220, 1, kText}, &DC::RipDetect},
      {{"LogDir", 260, 40, kText}, &DC::LogDir},
      {{"DoorFilesDir", 300, 40, kText}, &DC::DoorFilesDir},
      {{"XferEnvVar", 340, 15, kText}, &DC::XferEnvVar},
      {{"UseCurrentDate", 355, 1, kText}, &DC::UseCurrentDate},
      {{"BbsCity", 356, 31, kText}, &DC::BbsCity},
      {{"BbsPhone", 387, 12, kText}, &DC::BbsPhone},
      {{"CodeLeadIn", 399, 1, kText}, &DC::CodeLeadIn},
      {{"EchoTossLog", 440, 40, kText}, &DC::EchoTossLog},
      {{"TimeLockStart", 480, 5, kText}, &DC::TimeLockStart},
      {{"TimeLockEnd", 485, 5, kText}, &DC::TimeLockEnd},
      {{"HangupAllowed", 490, 1, kText}, &DC::HangupAllowed},
      {{"ShowUnavailable", 491, 1, kText}, &DC::ShowUnavailable},
      // Kept raw: two blanks (0x2020) is a stored value of its own.
      {{"MaxMessages", 492, 2, kInt16}, &DC::MaxMessages},
      {{"HomeConfOptional", 494, 1, kText}, &DC::HomeConfOptional},
      {{"OnlineMessaging", 495, 1, kText}, &DC::OnlineMessaging},
      {{"NewFilesFormat", 496, 1, kText}, &DC::NewFilesFormat},
      {{"MaxNewFiles", 497, 2, kInt16}, &DC::MaxNewFiles},
      {{"AllowRestorePrevious", 499, 1, kText}, &DC::AllowRestorePrevious},
      {{"QwkExtensions", 638, 1, kText}, &DC::QwkExtensions},
      {{"MsgFileCase", 639, 1, kText}, &DC::MsgFileCase},
  };
  return bindings;
}

using CR = ConferenceRecord;
const std::vector<FieldBinding<ConferenceRecord>>& ConferenceBindings() {
  // The last field ends at 296 + 60 = 356, which leaves bytes 356-367 of the 368-byte record
  // without a field. Moving or widening a field shifts the meaning of files already stored.
  static const std::vector<FieldBinding<ConferenceRecord>> bindings = {
      {{"Name", 0, 7, kText}, &CR::Name},
      {{"MaxLinesCode", 7, 1, kByte}, &CR::MaxLinesCode},
      {{"NetPoint", 8, 2, kInt16}, &CR::NetPoint},
      {{"NetFakeNet", 10, 2, kInt16}, &CR::NetFakeNet},
      {{"UserFile", 12, 60, kText}, &CR::UserFile},
      {{"MsgFile", 72, 60, kText}, &CR::MsgFile},
      {{"StripAnsi", 132, 1, kText}, &CR::StripAnsi},
      {{"SevenBitText", 133, 1, kText}, &CR::SevenBitText},
      {{"ReadSecurity", 134, 2, kInt16}, &CR::ReadSecurity},
      {{"PostSecurity", 136, 2, kInt16}, &CR::PostSecurity},
      {{"Origin", 138, 61, kText}, &CR::Origin},
      {{"FixTearLines", 199, 1, kText}, &CR::FixTearLines},
      {{"BaseType", 200, 1, kText}, &CR::BaseType},
      {{"JoinAllowed", 201, 1, kText}, &CR::JoinAllowed},
      {{"AliasFile", 202, 60, kText}, &CR::AliasFile},
      {{"NetZone", 262, 2, kInt16}, &CR::NetZone},
      {{"NetNet", 264, 2, kInt16}, &CR::NetNet},
      {{"NetNode", 266, 2, kInt16}, &CR::NetNode},
      {{"NetmailArea", 268, 1, kText}, &CR::NetmailArea},
      {{"AddOrigin", 269, 1, kText}, &CR::AddOrigin},
      {{"EchoTag", 270, 25, kText}, &CR::EchoTag},
      {{"PrivateAllowed", 295, 1, kText}, &CR::PrivateAllowed},
      {{"Description", 296, 60, kText}, &CR::Description},
  };
  return bindings;
}

template <typename Record>
std::vector<FieldLayout> LayoutsOf(const std::vector<FieldBinding<Record>>& bindings) {
  // Keeps the table order, which is the file order promised for the layouts. The copied names
  // point to string literals and so stay valid.
  std::vector<FieldLayout> layouts;
  for (const auto& binding : bindings) layouts.push_back(binding.layout);
  return layouts;
}

template <typename Record>
Record Decode(const std::vector<FieldBinding<Record>>& bindings, const FixedRecord& record) {
  // A member without a table row keeps the default from its struct; bound members are all
  // overwritten below.
  Record out;
  for (const auto& binding : bindings) {
    const FieldLayout& f = binding.layout;
    // The lambda is compiled once for each of the four member types. `if constexpr` drops the
    // branches that do not fit, since a number could not be assigned from text or the reverse.
    std::visit(
        [&](auto member) {
          using Value = std::remove_reference_t<decltype(out.*member)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            // Only text uses the width from the table; the numeric accessors take just an offset,
            // so a width of 2 or 1 there has to match the accessor.
            out.*member = record.Text(f.offset, f.width);
          } else if constexpr (std::is_same_v<Value, int16_t>) {
            out.*member = record.Int16(f.offset);
          } else if constexpr (std::is_same_v<Value, uint16_t>) {
            // MaxMessages comes this way: two blanks read as 0x2020, which is 8224, and a stored
            // 0xFFFF as 65535 instead of -1.
            out.*member = record.UInt16(f.offset);
          } else {
            out.*member = record.Byte(f.offset);
          }
        },
        binding.member);
  }
  return out;
}

// The reverse of Decode. It writes only bytes that a row covers, so the caller must supply a
// record of full size whose other bytes are already set.
template <typename Record>
void Encode(const std::vector<FieldBinding<Record>>& bindings, const Record& in,
            FixedRecord* record) {
  for (const auto& binding : bindings) {
    const FieldLayout& f = binding.layout;
    std::visit(
        [&](auto member) {
          using Value = std::remove_cv_t<std::remove_reference_t<decltype(in.*member)>>;
          // `in` is const, so the member's type arrives as const too. Without the remove_cv above,
          // no comparison would match and even text would fall through to SetByte.
          if constexpr (std::is_same_v<Value, std::string>) {
            record->SetText(f.offset, f.width, in.*member);
          } else if constexpr (std::is_same_v<Value, int16_t>) {
            record->SetInt16(f.offset, in.*member);
          } else if constexpr (std::is_same_v<Value, uint16_t>) {
            record->SetUInt16(f.offset, in.*member);
          } else {
            record->SetByte(f.offset, in.*member);
          }
        },
        binding.member);
  }
}

}  // namespace

const std::vector<FieldLayout>& DoorConfigLayout() {
  // Derived once from the bindings; the returned reference stays valid for later callers.
  static const std::vector<FieldLayout> layout = LayoutsOf(DoorConfigBindings());
  return layout;
}

const std::vector<FieldLayout>& ConferenceRecordLayout() {
  static const std::vector<FieldLayout> layout = LayoutsOf(ConferenceBindings());
  return layout;
}

DoorConfig DecodeDoorConfig(const FixedRecord& record) {
  // The table reaches up to byte 639, so the record should be kDoorConfigSize bytes long.
  return Decode(DoorConfigBindings(), record);
}

ConferenceRecord DecodeConferenceRecord(const FixedRecord& record) {
  return Decode(ConferenceBindings(), record);
}

FixedRecord EncodeConferenceRecord(const ConferenceRecord& conference) {
  // Starts from a fresh record, so whatever a stored one held in bytes 356-367 does not survive
  // decoding and encoding again.
  FixedRecord record(kConferenceRecordSize);
  Encode(ConferenceBindings(), conference, &record);
  return record;
}

bool PacketIdIsPlainName(std::string_view packet_id, std::string* reason) {
  // A single dot is accepted, so "MY.BBS" passes while "A:B" and "A..B" are refused. An empty id
  // passes as well. `reason` is written only on refusal and must then point to a string.
  if (packet_id.find_first_of("\\/:") == std::string_view::npos &&
      packet_id.find("..") == std::string_view::npos) {
    return true;
  }
  *reason =
      "PacketId \"" + std::string(packet_id) + "\" names a path; it must be a plain file name";
  return false;
}

}  // namespace lark
