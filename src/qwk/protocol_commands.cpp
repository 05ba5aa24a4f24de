/*
 * Turns the protocol entry serving a letter into commands with the current call's values filled
 * in. The overload taking a file reads the protocol list and collects the values, then hands both
 * to the one that picks the entry and expands it. Failures raise no error: the commands simply
 * keep their "VER" defaults.
 */
#include "qwk/protocol_commands.h"

#include "profile/macro_text.h"
#include "profile/protocol_check.h"
#include "qwk/transfer_commands.h"
#include "session/door_context.h"

namespace lark {

ProtocolMacroValues CurrentProtocolMacros(char letter, std::string_view file) {
  const DoorSession& s = Session();
  // Values are matched to the struct's fields by position, and all are strings, so a changed order
  // would still compile but fill the wrong macros.
  return ProtocolMacroValues{std::string(file),
                             std::to_string(s.DorinfoBaud),
                             std::to_string(s.ConnectBaud),
                             s.Parity,
                             s.ComPort,
                             s.NodeId,
                             std::string(1, letter)};
}

std::string ExpandProtocolMacros(std::string_view command, const ProtocolMacroValues& values) {
  // Each replacement works on the result of the one before, so inserted text is still scanned for
  // later macros: file A[NODE].QWK on node 2 becomes A2.QWK.
  std::string out = ReplaceMacro(command, "[FILE]", values.File);
  out = ReplaceMacro(out, "[BAUD]", values.Baud);
  out = ReplaceMacro(out, "[CBAUD]", values.ConnectBaud);
  out = ReplaceMacro(out, "[PARITY]", values.Parity);
  out = ReplaceMacro(out, "[PORT#]", PortDigit(values.Port));
  out = ReplaceMacro(out, "[PORT]", values.Port);
  out = ReplaceMacro(out, "[NODE]", values.Node);
  return ReplaceMacro(out, "[PROTO]", values.Letter);
}

std::string ExpandProtocolMacros(std::string_view command, char letter, std::string_view file) {
  return ExpandProtocolMacros(command, CurrentProtocolMacros(letter, file));
}

ProtocolCommands BuildProtocolCommands(const std::vector<ProtocolEntry>& entries, char letter,
                                       int security, const ProtocolMacroValues& values) {
  ProtocolCommands commands;
  const ProtocolEntry* entry = FindOfferedProtocol(entries, letter, security);
  if (entry == nullptr) return commands;
  commands.Name = ProtocolShownName(*entry);
  // Name is already set, so a short entry is still shown by name, whereas a letter with no entry
  // leaves Name empty.
  if (entry->ItemCount < kProtocolItems) return commands;
  commands.SendCommand = ExpandProtocolMacros(entry->SendCommand, values);
  commands.ReceiveCommand = ExpandProtocolMacros(entry->ReceiveCommand, values);
  return commands;
}

ProtocolCommands BuildProtocolCommands(char letter, std::string_view file) {
  std::vector<ProtocolEntry> entries;
  if (!ReadProtocolFile(&Files(), Session().ProFilePath, &entries)) return ProtocolCommands{};
  return BuildProtocolCommands(entries, letter, Session().Security,
                               CurrentProtocolMacros(letter, file));
}

}  // namespace lark
