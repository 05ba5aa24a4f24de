/*
 * Puts the door's identity and the control commands into DOOR.ID as seven text lines, and leaves
 * the door when the file cannot be opened or written.
 */
#include "qwk/door_id.h"

#include <memory>
#include <string>

#include "platform/text_file.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/leave_door.h"

namespace lark {

void WriteDoorId() {
  const std::string name = kControlName;
  const std::string lines[] = {
      "DOOR = " + name,      std::string("VERSION = ") + kDoorVersion,
      "SYSTEM = RBBS-PC",    "CONTROLNAME = " + name,
      "CONTROLTYPE = ADD",   "CONTROLTYPE = DROP",
      "CONTROLTYPE = RESET",
  };
  std::unique_ptr<File> file;
  int error = OpenByMode("DOOR.ID", "O", &file);
  for (const std::string& line : lines) {
    // The first error is kept and ends the loop, so a failed open never reaches WriteTextLine.
    if (error != kOk) break;
    error = WriteTextLine(file.get(), line);
  }
  // Released before the result is looked at, so the file is not held while LeaveDoor runs.
  file.reset();
  if (error == kOk) return;
  WriteLog("Error creating DOOR.ID - disk full?");
  SetColor(Colour::kBrightRed);
  PrintLine("Disk error - program aborted.");
  LeaveDoor(false);
}

}  // namespace lark
