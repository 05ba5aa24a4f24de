#pragma once

#include <cstdint>
#include <string>

#include "platform/env.h"
#include "qwk/packet_caller.h"

namespace lark {

// One file directory to list, as the new-files scan resolved its list entry.
struct FmsDirectoryScan {
  std::string path;
  std::string title;
  // The conference whose membership and RBBS-PC user record (new-files
  // date) count: the entry's own for "S" entries, conference 1 otherwise.
  int conference = 1;
  int16_t level = 0;         // the caller's level that is compared
  int16_t min_security = 0;  // the level the directory needs
};

// The largest number of new-file entries listed, from the configuration.
int MaxNewFileEntries();

// Lists the entries of one RBBS-PC file directory (fixed-length lines,
// newest last) that are not older than the caller's new-files date (or last
// logon) as a section of NEWFILES.DAT, newest first.  Returns the number of
// entries listed.  May make another conference current.
int ScanFmsDirectory(const FmsDirectoryScan& scan, const PacketCaller& caller);

}  // namespace lark
