#pragma once

#include <string>
#include <string_view>

namespace lark {

// The command text that stands for no command: it does nothing.
inline constexpr const char* kNoCommand = "VER";

// The built-in pack command for an archive type (ARC, ZIP, ARJ, LZH; any
// letter case): the command start, the archive, a blank and the file list.
// False for any other type.
bool BuiltInPackCommand(std::string_view type, std::string_view archive, std::string_view file_list,
                        std::string* command);

// The sysop's packing batch file in the door's home directory:
// HomeDir + "\RBBSQWK " + packet id + " " + type + " " + node id.
std::string RbbsQwkCommand(std::string_view home_dir, std::string_view packet_id,
                           std::string_view type, std::string_view node_id);

// The built-in command that unpacks the reply file from a reply packet of
// the type; "VER" for a type without one.
std::string BuiltInUnpackCommand(std::string_view type, std::string_view reply_packet,
                                 std::string_view reply_file);

// The built-in DSZ transfer of a protocol letter (X, Y or Z, any case).
struct BuiltInTransfer {
  std::string SendCommand;
  std::string ReceiveCommand;
  std::string ShownName;  // " via Zmodem"
};
// False for any other letter.  The port digit is the last character of the
// COM port name.
bool BuiltInProtocol(char letter, std::string_view com_port, long speed, std::string_view file,
                     BuiltInTransfer* transfer);

// The last character of the COM port name ("COM2" gives "2").
std::string PortDigit(std::string_view com_port);

}  // namespace lark
