#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile/protocol_list.h"

namespace lark {

// The values of the protocol macros.
struct ProtocolMacroValues {
  std::string File;         // [FILE]
  std::string Baud;         // [BAUD]: DorinfoBaud
  std::string ConnectBaud;  // [CBAUD]
  std::string Parity;       // [PARITY]
  std::string Port;         // [PORT]: ComPort; [PORT#] is its last character
  std::string Node;         // [NODE]
  std::string Letter;       // [PROTO]
};

// The values for the current call, with the file and the letter given.
ProtocolMacroValues CurrentProtocolMacros(char letter, std::string_view file);

// Replaces every "[FILE]", then "[BAUD]", "[CBAUD]", "[PARITY]", "[PORT#]",
// "[PORT]", "[NODE]" and "[PROTO]" (case sensitive).  Text inserted for one
// macro is not scanned again for it.
std::string ExpandProtocolMacros(std::string_view command, const ProtocolMacroValues& values);
// With the current call's values.
std::string ExpandProtocolMacros(std::string_view command, char letter, std::string_view file);

struct ProtocolCommands {
  std::string SendCommand = "VER";
  std::string ReceiveCommand = "VER";
  std::string Name;  // as shown (CR, LF made blanks); empty when not found
};

// The commands of the entry that serves the letter for a caller of this
// security (the same entry the protocol check judged), expanded.  An entry
// without both commands (a file that ends early) gives "VER" for both.
ProtocolCommands BuildProtocolCommands(const std::vector<ProtocolEntry>& entries, char letter,
                                       int security, const ProtocolMacroValues& values);
// On the door's protocol file and the current call.
ProtocolCommands BuildProtocolCommands(char letter, std::string_view file);

}  // namespace lark
