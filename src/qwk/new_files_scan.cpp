#include "qwk/new_files_scan.h"

#include <string>

#include "platform/text.h"
#include "qwk/fms_directory_scan.h"
#include "qwk/fms_list.h"
#include "rbbs/conference_state.h"
#include "rbbs/select_conference.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/side_files.h"

namespace lark {

namespace {

constexpr const char* kNewFilesName = "NEWFILES.DAT";

// The directory scan an entry asks for, with the level and the conference
// its kind names.
FmsDirectoryScan ScanFor(const FmsListEntry& entry) {
  FmsDirectoryScan scan;
  scan.path = entry.path;
  scan.title = entry.title;
  scan.min_security = entry.min_security;
  switch (entry.level_kind) {
    case 'S':
      scan.conference = entry.conference;
      scan.level = Session().ConferenceSecurity;
      break;
    case 'M': scan.level = Conferences().MainSecurity; break;
    default: scan.level = Session().Security; break;
  }
  return scan;
}

}  // namespace

bool ScanNewFiles(const PacketCaller& caller) {
  // An old list that could not be removed is at worst sent again.
  if (Files().FileExists(kNewFilesName)) IgnoreError(Files().DeleteFile(kNewFilesName));
  SetColor(Colour::kYellow);
  PrintText("Checking recent uploads... ");

  int found = 0;
  const std::string list = SideFilePath(".FMS");
  if (Files().FileExists(list)) {
    for (const FmsListEntry& entry : ReadFmsList(list, Config().ConferenceCount)) {
      if (found >= MaxNewFileEntries()) break;
      if (EqualsIgnoreCase(entry.path, "NONE")) continue;
      SelectConference(entry.conference);
      FmsDirectoryScan scan = ScanFor(entry);
      if (Files().FileExists(scan.path)) {
        found += ScanFmsDirectory(scan, caller);
        if (caller.mark_new_files_sent) caller.mark_new_files_sent(scan.conference);
      }
      SelectConference(entry.conference);
    }
  }
  PrintLine(std::to_string(found) + " new file(s) found.");
  if (found == 0 && Files().FileExists(kNewFilesName))
    IgnoreError(Files().DeleteFile(kNewFilesName));  // an empty list is at worst sent
  return Files().FileExists(kNewFilesName);
}

}  // namespace lark
