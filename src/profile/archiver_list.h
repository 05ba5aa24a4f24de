#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace lark {

// One line of the sysop's archiver list (.ARL): "name,type,pack,unpack".
struct ArchiverEntry {
  std::string Name;           // shown in the archive preference dialog
  std::string Type;           // "ZIP", "ARJ", ...; the caller's stored choice
  std::string PackCommand;    // template that creates a packet
  std::string UnpackCommand;  // template that unpacks a reply packet
};

// Parses the archiver list text.  Lines beginning ";" are comments and empty
// lines are skipped; fields are separated by "," with leading blanks skipped
// (name and type also lose trailing blanks); missing fields are empty and
// fields after the fourth are ignored.  The list ends before the first entry
// whose name is empty.  Lines end at CR, LF or CR LF; Ctrl-Z ends the text.
std::vector<ArchiverEntry> ParseArchiverList(std::string_view text);

// The first entry whose type, upper-cased, equals the wanted type
// upper-cased; nullptr when none.
const ArchiverEntry* FindArchiverEntry(const std::vector<ArchiverEntry>& entries,
                                       std::string_view type);

// The values of the archiver macros.
struct ArchiverMacroValues {
  std::string File;   // [FILE]: the archive
  std::string Inc;    // [INC]: the files to put into it
  std::string Node;   // [NODE]: the node id
  std::string Reply;  // [REPLY]: the reply file inside a reply packet
};

// Replaces every "[FILE]", then "[INC]", "[NODE]" and "[REPLY]" (case
// sensitive).  Text inserted for one macro is not scanned again for it.
std::string ExpandArchiverMacros(std::string_view command, const ArchiverMacroValues& values);

// Reads the archiver list file; false when it is missing or unreadable.
bool ReadArchiverList(Env* env, std::string_view dos_path, std::vector<ArchiverEntry>* entries);

// Looks the wanted type up in the door's archiver list (the .ARL side file)
// and expands both templates with [FILE] = archive_name, [INC] = file_list,
// [NODE] = NodeId and [REPLY] = reply_file (empty: PacketId + ".MSG").  Not
// found, no file or an unreadable file: false, and the commands are left as
// they were.
bool FindArchiver(std::string_view type, std::string_view file_list, std::string_view archive_name,
                  std::string* pack_command, std::string* unpack_command,
                  std::string_view reply_file = {});

}  // namespace lark
