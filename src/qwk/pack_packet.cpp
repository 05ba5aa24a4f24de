/*
 * Plans the packing of the work directory and carries it out. PlanPacketPack settles type, archive
 * name, file list and command from the caller's record and the configuration; PackPacket runs the
 * result and judges it by opening the archive. FromArchiverList links the two, deciding which
 * command is run and whether the sysop's batch file follows. The packet files must be in place
 * before planning, since the list is made from what is present at that moment.
 */
#include "qwk/pack_packet.h"

#include <memory>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "profile/archiver_list.h"
#include "qwk/text_packet.h"
#include "qwk/toreader_ext.h"
#include "qwk/transfer_commands.h"
#include "rbbs/door_user_session.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/dos_join.h"
#include "session/run_child.h"
#include "session/status_line.h"

namespace lark {

namespace {

constexpr const char* kRbbsQwkBatch = "RBBSQWK.BAT";

// A listing that fails counts as no match, so the pattern is left out of the list.
bool AnyMatching(std::string_view pattern) {
  std::vector<std::string> names;
  return Files().ListMatching(pattern, &names) == kOk && !names.empty();
}

// Appends " " + pattern (the first item without the blank) when files match.
void AddWhenPresent(std::string* list, std::string_view pattern, bool first = false) {
  if (!AnyMatching(pattern)) return;
  if (!first) *list += " ";
  *list += pattern;
}

std::string Indented(std::string_view text) { return std::string(kIndent) + std::string(text); }

// A single-quoted shell word.
std::string ShellWord(std::string_view text) {
  std::string word = "'";
  // A quote cannot be escaped inside single quotes, so the word is closed, an escaped quote added
  // and the word reopened: it's becomes 'it'\''s'.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string RbbsQwkBatchPath() { return DosJoin(Session().HomeDir, kRbbsQwkBatch); }

// The command that is run for the pack command: the RBBSQWK line runs the
// batch file through the shell, every other line as it is.
std::string RunnableCommand(const PacketPack& pack, bool qwk_form) {
  // Only the command actually run is replaced; pack.Command keeps its DOS form, which the failure
  // report shows.
  if (qwk_form && !pack.FromArchiverList) return RbbsQwkHostCommand(pack.Type);
  return pack.Command;
}

// Error kFileNotFound is taken to mean the command made no archive, and the likely causes are
// logged; any other error is logged by number. Auto mode returns before the prompt and so does not
// wait for a key.
void ReportPackFailure(const PacketPack& pack, int error) {
  const std::string text = "Unable to pack " + pack.Archive + " using: " + pack.Command;
  PrintBlankLine();
  SetColor(Colour::kBrightRed);
  PrintLine(text);
  WriteLog(Indented(text));
  if (error == kFileNotFound) {
    WriteLog(Indented(pack.Archive + " not created.  Possible causes:"));
    WriteLog(Indented("- archive utility not in dos path"));
    WriteLog(Indented("- not enough memory for archive utility"));
    WriteLog(Indented("- not enough disk space to pack archive"));
  } else {
    WriteLog(Indented("Error " + std::to_string(error) + " opening " + pack.Archive + "."));
  }
  if (Session().AutoMode) return;
  do {
    PrintBlankLine();
    SetColor(Colour::kWhite);
    PrintText("Press any key to continue...");
    // Redisplay is looked at after the key, so the prompt appears at least once and again for as
    // long as the flag is set.
    GetKey();
  } while (Session().Redisplay);
  PrintBlankLine();
}

}  // namespace

std::string PacketFileList(bool qwk_form, bool qwk_packets) {
  std::string list;
  if (qwk_form) {
    // This item goes in without a leading blank and each later one brings its own, giving for
    // example "*.DAT DOOR.ID"; it has to stay first.
    AddWhenPresent(&list, "*.DAT", true);
    if (Files().FileExists("DOOR.ID")) list += " DOOR.ID";
    if (Files().FileExists(kToReaderFileName)) list += std::string(" ") + kToReaderFileName;
    if (qwk_packets) {
      for (const char* pattern : {"*.NDX", "???LOG", "NEWS", "BLT-*.*"})
        AddWhenPresent(&list, pattern);
    }
    return list;
  }
  list = TextMailFileName();
  for (const char* pattern : {"*.DAT", "NEWS", "BLT-*.*"}) AddWhenPresent(&list, pattern);
  return list;
}

PacketPack PlanPacketPack(bool qwk_form, bool qwk_packets) {
  DoorUserRecord& record = Profile().record;
  // The default is stored in the profile record itself, so later readers of the record see it too.
  // This must come before Type is taken from the record.
  if (Trim(record.Archiver()).empty()) record.SetArchiver(Trim(Config().DefaultArchiver));
  PacketPack pack;
  pack.Type = UpperCase(Trim(record.Archiver()));
  // With packet id LARK and archiver zip, the QWK form gives LARK.QWK and the text form LARK.ZIP.
  pack.Archive = Config().PacketId + (qwk_form ? ".QWK" : "." + pack.Type);
  pack.FileList = PacketFileList(qwk_form, qwk_packets);
  std::string unpack;
  // The list and the archive name are passed in here, so both must be set first. The unpack
  // command is also handed back but not needed for packing.
  pack.FromArchiverList =
      FindArchiver(pack.Type, pack.FileList, pack.Archive, &pack.Command, &unpack);
  if (pack.FromArchiverList) return pack;
  // Without an archiver list entry the QWK form relies on the batch file, while the text form
  // tries the built-in commands.
  if (qwk_form) {
    pack.Command =
        RbbsQwkCommand(Session().HomeDir, Config().PacketId, pack.Type, Session().NodeId);
  } else if (!BuiltInPackCommand(pack.Type, pack.Archive, pack.FileList, &pack.Command)) {
    // No way to make this type: the archive will be missing.
    pack.Command = kNoCommand;
  }
  return pack;
}

std::string RbbsQwkHostCommand(const std::string& type) {
  std::string host_path;
  // When the path cannot be translated, the DOS path is used in the command instead.
  if (Files().HostPath(RbbsQwkBatchPath(), &host_path) != kOk) host_path = RbbsQwkBatchPath();
  // The door's command lines are DOS lines whose backslashes RunChild keeps
  // for the shell; a host path holds none.
  return "sh " + ShellWord(host_path) + " " + Config().PacketId + " " + type + " " +
         Session().NodeId;
}

int PackPacket(const PacketPack& pack, bool qwk_form, int64_t* size) {
  ClearScreen();
  DrawStatusLine();
  SetColor(Colour::kWhite);
  PrintLine("Compressing mail packet (" + pack.Type + " format).  Please be patient...");
  SetColor(Colour::kGrey);
  // Whether the packet was made is told by the packet itself, checked below.
  IgnoreError(RunChild(RunnableCommand(pack, qwk_form), false));
  // Without a list entry the batch file has already been run as the pack command, so the
  // FromArchiverList test keeps it from running twice.
  if (qwk_form && pack.FromArchiverList && Files().FileExists(RbbsQwkBatchPath()))
    IgnoreError(RunChild(RbbsQwkHostCommand(pack.Type), false));

  std::unique_ptr<File> archive;
  // The size is valid for the caller only when kOk is returned; failing to open and failing to
  // measure are reported the same way.
  int error = Files().OpenFile(pack.Archive, OpenMode::kInput, &archive);
  if (error == kOk) error = archive->Size(size);
  if (error != kOk) {
    ReportPackFailure(pack, error);
    return error;
  }
  archive.reset();
  PrintBlankLine();
  PrintBlankLine();
  return kOk;
}

}  // namespace lark
