/*
 * Decides whether the caller can use a protocol letter on his present line. It works in two
 * stages: a search by letter, security and kind picks an entry, then the line is compared with
 * what that entry asks for. An entry that is found but refused carries a reason, while a letter
 * without an entry is unusable with no reason. The overload that takes just a letter reads the
 * protocol file on each call and fills in the current caller.
 */
#include "profile/protocol_check.h"

#include <cctype>

#include "platform/text.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr int kDefaultEfficiency = 87;
// Entries shorter than this cannot be judged: items 1 to 11 are needed.
constexpr int kItemsToCheck = 11;

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

bool DataFormatFails(const ProtocolEntry& entry, const ProtocolCaller& caller) {
  // Only an 8 in the entry makes a demand; an entry that says 7 accepts any data bits.
  return Contains(entry.DataFormat, '8') && caller.DataBits != entry.DataFormat;
}

bool ConnectionFails(const ProtocolEntry& entry, const ProtocolCaller& caller) {
  return Contains(entry.Connection, 'R') && !caller.ReliableLink;
}

}  // namespace

ProtocolCaller CurrentProtocolCaller() {
  const DoorSession& s = Session();
  // The values are matched by position, so a swap among the three strings would still compile.
  return ProtocolCaller{s.Security, s.LocalMode, s.Parity, s.DataBits, s.StopBits, s.ReliableLink};
}

const ProtocolEntry* FindOfferedProtocol(const std::vector<ProtocolEntry>& entries, char letter,
                                         int security) {
  char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const ProtocolEntry& entry : entries) {
    if (entry.ItemCount < kItemsToCheck) return nullptr;
    char entry_letter = ProtocolLetter(entry);
    if (entry_letter == 'N') return nullptr;
    bool never_offered = !entry.Kind.empty() && (entry.Kind[0] == 'I' || entry.Kind[0] == 'i');
    // An entry that fails on security or kind does not end the search, so a later one with the
    // same letter can still serve the caller.
    if (entry.MinSecurity <= security && !never_offered && entry_letter == wanted) return &entry;
  }
  return nullptr;
}

std::string ProtocolRefusal(const ProtocolEntry& entry, const ProtocolCaller& caller) {
  if (caller.LocalMode) return "";
  bool data_fails = DataFormatFails(entry, caller);
  bool connection_fails = ConnectionFails(entry, caller);
  if (!data_fails && !connection_fails) return "";
  // The connection text whenever the connection alone is at fault, and when
  // the entry asks for nothing but an error-correcting link.
  if (connection_fails && (!data_fails || entry.Connection == "R")) {
    return "This protocol requires an error-correcting connection!";
  }
  return "This protocol requires N,8,1, and you are calling at " + caller.Parity + "," +
         caller.DataBits + "," + caller.StopBits + "!";
}

int ParseTransferEfficiency(std::string_view text) {
  std::string value = Trim(text);
  size_t point = value.find('.');
  // Without a point, find gives npos and substr takes the whole text.
  int whole = static_cast<int>(DecimalValue(value.substr(0, point)));
  // The first two digits after the point; a missing one counts as 0.
  int hundredths = 0;
  bool digits = point != std::string::npos;
  for (size_t i = 1; i <= 2; ++i) {
    // Once digits is false it stays false. So "0.875" gives 87, "0.9" gives 90, and "0.x5" has no
    // hundredths and ends at the default.
    digits = digits && point + i < value.size() &&
             std::isdigit(static_cast<unsigned char>(value[point + i]));
    hundredths = hundredths * 10 + (digits ? value[point + i] - '0' : 0);
  }
  int efficiency = whole * 100 + hundredths;
  return efficiency == 0 ? kDefaultEfficiency : efficiency;
}

ProtocolCheck CheckProtocol(const std::vector<ProtocolEntry>& entries, char letter,
                            const ProtocolCaller& caller) {
  ProtocolCheck check;
  const ProtocolEntry* entry = FindOfferedProtocol(entries, letter, caller.Security);
  if (entry == nullptr) return check;
  // Set before the line is judged, so a refused entry reports it too.
  check.NoResultCheck = Contains(entry->Flags, 'F');
  check.Reason = ProtocolRefusal(*entry, caller);
  check.Usable = check.Reason.empty();
  if (check.Usable) {
    check.TransferEfficiency = ParseTransferEfficiency(entry->Efficiency);
    check.LogCheck = entry->LogCheck;
  }
  return check;
}

ProtocolCheck CheckProtocol(char letter) {
  std::vector<ProtocolEntry> entries;
  if (!ReadProtocolFile(&Files(), Session().ProFilePath, &entries)) return ProtocolCheck{};
  return CheckProtocol(entries, letter, CurrentProtocolCaller());
}

}  // namespace lark
