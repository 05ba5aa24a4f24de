#include "session/door_log.h"

#include <memory>
#include <string>

#include "platform/text.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/dos_join.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr char kLogWriteError[] = "Error writing logfile!";

// LogDir is a plain prefix.  A relative one (or none, before the
// configuration is loaded) is taken from the door's home directory, so the
// lines written after the door moves into its work directory land in the
// same log.
std::string LogPath(std::string_view prefix) {
  std::string dir = TrimRight(Config().LogDir);
  const std::string& home = Session().HomeDir;
  bool relative = dir.find(':') == std::string::npos && (dir.empty() || dir[0] != '\\');
  if (relative && !home.empty()) dir = DosJoin(home, dir);
  return dir + std::string(prefix) + Session().NodeId + ".LOG";
}

// Control bytes in caller names and texts would reach a sysop's terminal
// as escape sequences, or break a line in two: they are written in caret
// form (ESC as ^[, a line feed as ^J, DEL as ^?).
std::string VisibleText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

// Appends one line to an open log; a failed write is reported locally.
void AppendLine(File* log, std::string_view text) {
  std::string line = VisibleText(text);
  line += kCrLf;
  if (log->Append(line) != kOk) PrintLocalLine(kLogWriteError);
}

}  // namespace

std::string LogFilePath() { return LogPath(kProductTag); }

void WriteLog(std::string_view text) {
  std::unique_ptr<File> log;
  int error = OpenByMode(LogFilePath(), "A", &log);
  if (error != kOk) {
    PrintLocalLine(kLogWriteError);
    return;
  }
  AppendLine(log.get(), text);
}

void OpenTroubleshootLog(bool write_header) {
  std::unique_ptr<File>& log = Door().resources.troubleshoot_log;
  if (OpenByMode(LogPath("TSHT"), "A", &log) != kOk) {
    PrintLocalLine(kLogWriteError);
    return;
  }
  if (!write_header) return;
  LocalDateTime now = TheClock().Now();
  AppendLine(log.get(), std::string(79, '='));
  AppendLine(log.get(), "TSHT" + Session().NodeId + ".LOG   LARKSPR " + kDoorVersion + " - " +
                            DateText(now) + "  " + TimeText(now));
}

void CloseTroubleshootLog() { Door().resources.troubleshoot_log.reset(); }

void WriteTroubleshootLine(std::string_view text) {
  std::unique_ptr<File>& log = Door().resources.troubleshoot_log;
  if (!Session().TroubleshootLog || !log) return;
  AppendLine(log.get(), text);
}

}  // namespace lark
