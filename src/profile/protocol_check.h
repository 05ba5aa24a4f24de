#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile/protocol_list.h"

namespace lark {

// What the protocol checks need to know about the caller and the line.
struct ProtocolCaller {
  int Security = 0;
  bool LocalMode = false;
  std::string Parity = "N";
  std::string DataBits = "8";
  std::string StopBits = "1";
  bool ReliableLink = false;
};

// The caller of the current call.
ProtocolCaller CurrentProtocolCaller();

// The entry that serves `letter` for this caller: the first entry before the
// end marker (letter "N") whose letter equals `letter` upper-cased, whose
// minimum security the caller reaches and whose kind does not begin with
// "I".  An entry cut short before its 11th item ends the search.  nullptr
// when none.
const ProtocolEntry* FindOfferedProtocol(const std::vector<ProtocolEntry>& entries, char letter,
                                         int security);

// Why the caller's line cannot use the entry, or "" when it can (always ""
// in local mode).
std::string ProtocolRefusal(const ProtocolEntry& entry, const ProtocolCaller& caller);

// TransferEfficiency from the entry's w.ff text: w * 100 plus the first two
// digits after the point (a missing second digit counts as 0); 0 gives 87.
int ParseTransferEfficiency(std::string_view text);

struct ProtocolCheck {
  bool Usable = false;
  std::string Reason;  // why not, when the entry exists but cannot be used
  bool NoResultCheck = false;
  // Set only when usable; otherwise the caller keeps its previous values.
  int TransferEfficiency = 0;
  std::string LogCheck;
};

ProtocolCheck CheckProtocol(const std::vector<ProtocolEntry>& entries, char letter,
                            const ProtocolCaller& caller);
// On the door's protocol file (the .PRO side file) and the current caller;
// without the file (or when it cannot be read) the letter is not usable and
// there is no reason.
ProtocolCheck CheckProtocol(char letter);

}  // namespace lark
