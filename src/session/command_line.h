#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lark {

// What the door's command line says: an optional node identifier and the
// switches /A, /I, /O, /TS, /W path, /V number, /CBAUD speed.
struct CommandLine {
  bool auto_mode = false;
  bool import_mode = false;
  bool export_mode = false;
  bool troubleshoot_log = false;
  bool work_path_given = false;
  std::string work_path;
  std::string work_drive;  // the part of work_path before ":", if any
  int16_t home_conference = 1;
  int32_t connect_baud = 0;
  std::string node_id;  // empty: local mode
};

// Upper-cases the line, cuts the switches out in their fixed order and reads
// the node identifier from what is left.
CommandLine ParseCommandLine(std::string_view raw);

}  // namespace lark
