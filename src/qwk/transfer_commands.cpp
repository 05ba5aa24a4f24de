/*
 * Builds DOS command lines by joining text; nothing is run here. The archive commands come from
 * two tables searched by type, the DSZ ones from a switch on the letter. An unknown pack type or
 * protocol letter gives false and leaves the output as it was, while an unknown unpack type gives
 * kNoCommand.
 */
#include "qwk/transfer_commands.h"

#include <cctype>

#include "platform/text.h"
#include "session/dos_join.h"

namespace lark {

namespace {

// `start` ends in a blank, so the archive name is appended straight after it.
struct TypeCommand {
  const char* type;
  const char* start;
};

constexpr TypeCommand kPackCommands[] = {
    {"ARC", "PKARC -oct a "}, {"ZIP", "PKZIP -m "}, {"ARJ", "ARJ a "}, {"LZH", "LHA a -m "}};

constexpr TypeCommand kUnpackCommands[] = {
    {"ARC", "PKXARC -r "}, {"ARJ", "ARJ e -y "}, {"LZH", "LHA e -c -m "}, {"ZIP", "PKUNZIP -O "}};

template <size_t N>
const char* CommandStart(const TypeCommand (&table)[N], std::string_view type) {
  // Letter case and trailing blanks do not matter: "zip " finds ZIP.
  std::string wanted = UpperCase(TrimRight(type));
  for (const TypeCommand& entry : table) {
    if (wanted == entry.type) return entry.start;
  }
  return nullptr;
}

}  // namespace

// Type "zip" with MAIL.QWK and FILES.LST gives "PKZIP -m MAIL.QWK FILES.LST".
bool BuiltInPackCommand(std::string_view type, std::string_view archive, std::string_view file_list,
                        std::string* command) {
  const char* start = CommandStart(kPackCommands, type);
  if (start == nullptr) return false;
  *command = std::string(start) + std::string(archive) + " " + std::string(file_list);
  return true;
}

std::string RbbsQwkCommand(std::string_view home_dir, std::string_view packet_id,
                           std::string_view type, std::string_view node_id) {
  return DosJoin(home_dir, "RBBSQWK") + " " + std::string(packet_id) + " " + std::string(type) +
         " " + std::string(node_id);
}

std::string BuiltInUnpackCommand(std::string_view type, std::string_view reply_packet,
                                 std::string_view reply_file) {
  const char* start = CommandStart(kUnpackCommands, type);
  if (start == nullptr) return kNoCommand;
  return std::string(start) + std::string(reply_packet) + " " + std::string(reply_file);
}

std::string PortDigit(std::string_view com_port) {
  // The empty name is tested first because size() - 1 would wrap round and substr would throw.
  return com_port.empty() ? std::string() : std::string(com_port.substr(com_port.size() - 1));
}

bool BuiltInProtocol(char letter, std::string_view com_port, long speed, std::string_view file,
                     BuiltInTransfer* transfer) {
  // COM2 at 19200 gives "port 2 speed 19200"; the Z send command for A.QWK then becomes "DSZ
  // handshake slow port 2 speed 19200 sz A.QWK".
  std::string line = "port " + PortDigit(com_port) + " speed " + std::to_string(speed);
  std::string name(file);
  // The cast matters: toupper is undefined for a negative char.
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'X':
      *transfer = {"DSZ " + line + " sx " + name, "DSZ " + line + " rx " + name, " via Xmodem"};
      return true;
    case 'Y':
      *transfer = {"DSZ " + line + " sx -k " + name, "DSZ " + line + " rx -k " + name,
                   " via Ymodem (1K-Xmodem)"};
      return true;
    case 'Z':
      *transfer = {"DSZ handshake slow " + line + " sz " + name,
                   "DSZ handshake slow " + line + " rz " + name, " via Zmodem"};
      return true;
    default: return false;
  }
}

}  // namespace lark
