#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fixed_record.h"

namespace lark {

inline constexpr size_t kDoorConfigSize = 640;
inline constexpr size_t kConferenceRecordSize = 368;

// How a field of a fixed record is stored.
enum class FieldKind {
  kText,   // blank-padded text
  kInt16,  // 16-bit little-endian signed integer
  kByte,   // one binary byte (shown as its value)
};

struct FieldLayout {
  const char* name;
  size_t offset;
  size_t width;
  FieldKind kind;
};

// Field tables of the configuration file, in file order.  The door's typed
// records below and the configuration program both use them.
const std::vector<FieldLayout>& DoorConfigLayout();
const std::vector<FieldLayout>& ConferenceRecordLayout();

// The 640-byte head of the configuration file, as stored (text fields with
// trailing blanks removed).  LoadConfiguration normalises some fields in
// memory; the file is never written by the door.
struct DoorConfig {
  std::string BbsName;
  std::string SysopMsgName;
  std::string SysopFirstName;
  std::string SysopLastName;
  int16_t SysopSecurity = 0;
  int16_t LocalSecurity = 0;
  int16_t LocalGraphics = 0;
  std::string DefaultTagLine;
  int16_t ConferenceCount = 0;
  std::string PacketId;
  std::string DefaultArchiver;
  std::string NewsFile;
  std::string NetworkKind;
  std::string CommMethod;
  std::string RipDetect;
  std::string LogDir;
  std::string DoorFilesDir;
  std::string XferEnvVar;
  std::string UseCurrentDate;
  std::string BbsCity;
  std::string BbsPhone;
  std::string CodeLeadIn;
  std::string EchoTossLog;
  std::string TimeLockStart;
  std::string TimeLockEnd;
  std::string HangupAllowed;
  std::string ShowUnavailable;
  uint16_t MaxMessages = 0;  // raw; 0x2020 (two blanks) is a stored value too
  std::string HomeConfOptional;
  std::string OnlineMessaging;
  std::string NewFilesFormat;
  int16_t MaxNewFiles = 0;
  std::string AllowRestorePrevious;
  // Name case of a new n.MSG in a *.MSG directory that holds none yet:
  // "L" lower case, anything else upper case.
  std::string MsgFileCase;
  // "N": plain QWK packets only; anything else (a blank in older files)
  // adds the extended fields and area lists that newer readers take.
  std::string QwkExtensions;
};

// One conference definition (368 bytes), as stored.
struct ConferenceRecord {
  std::string Name;
  uint8_t MaxLinesCode = 0;
  int16_t NetPoint = 0;
  int16_t NetFakeNet = 0;
  std::string UserFile;
  std::string MsgFile;
  std::string StripAnsi;
  std::string SevenBitText;
  int16_t ReadSecurity = 0;
  int16_t PostSecurity = 0;
  std::string Origin;
  std::string FixTearLines;
  std::string BaseType;
  std::string JoinAllowed;
  std::string AliasFile;
  int16_t NetZone = 0;
  int16_t NetNet = 0;
  int16_t NetNode = 0;
  std::string NetmailArea;
  std::string AddOrigin;
  std::string EchoTag;
  std::string PrivateAllowed;
  std::string Description;
};

DoorConfig DecodeDoorConfig(const FixedRecord& record);

// The packet files are PacketId plus an extension in the work directory, so
// a PacketId naming a path (a separator, a drive colon or "..") would put
// them elsewhere.  False, with the reason, for such a value.
bool PacketIdIsPlainName(std::string_view packet_id, std::string* reason);
ConferenceRecord DecodeConferenceRecord(const FixedRecord& record);
// The stored form of a conference definition: text cut or blank-padded to
// its field, the bytes no field covers blank.
FixedRecord EncodeConferenceRecord(const ConferenceRecord& conference);

}  // namespace lark
