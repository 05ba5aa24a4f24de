#pragma once

#include <string>
#include <string_view>

namespace lark {

// LogDir + "LKSP" + NodeId + ".LOG".
std::string LogFilePath();
// Appends one line to the node's log, opening and closing it for the line.
// A failed write shows "Error writing logfile!" locally and nothing else.
void WriteLog(std::string_view text);

// The troubleshooting log (only with /TS): opened for appending at start and
// kept open; closed around the sysop's shell and reopened after it.
void OpenTroubleshootLog(bool write_header);
void CloseTroubleshootLog();
void WriteTroubleshootLine(std::string_view text);

}  // namespace lark
