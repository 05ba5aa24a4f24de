/*
 * Adds the extra files to a packet: new-file list, news and bulletins first, then the control
 * files once the packet is taken. News and bulletins go in only when their file date is not before
 * the caller's last call, and both are copied through CopyTextFile, which expands display codes.
 * The caller's options, packet format and kind of network node decide which steps run.
 */
#include "qwk/packet_extras.h"

#include <memory>
#include <string>

#include "platform/text.h"
#include "platform/text_file.h"
#include "qwk/control_dat.h"
#include "qwk/door_id.h"
#include "qwk/netflags_dat.h"
#include "qwk/new_files_scan.h"
#include "qwk/packet_dates.h"
#include "qwk/qwke.h"
#include "qwk/toreader_ext.h"
#include "session/caller_output.h"
#include "session/display_files.h"
#include "session/door_context.h"
#include "session/file_open.h"
#include "session/side_files.h"

namespace lark {

namespace {

// Changed at or after the caller's last call.
bool UpdatedSinceLastCall(const std::string& path, const PacketCaller& caller) {
  std::string date = FileDateText(path);
  // Dates have no time of day, so a file changed on the day of the last call counts as updated. A
  // missing file has an empty date and does not.
  return !date.empty() && !DateBefore(date, caller.LastLogon);
}

}  // namespace

bool CopyTextFile(std::string_view source, std::string_view destination) {
  if (source.empty() || !Files().FileExists(source)) return false;
  std::unique_ptr<File> in;
  if (OpenByMode(source, "I", &in) != kOk) return false;
  std::unique_ptr<File> out;
  if (OpenByMode(destination, "O", &out) != kOk) return false;
  TextFileReader reader(in.get());
  std::string line;
  int error = kOk;
  while (error == kOk && reader.ReadLine(&line))
    error = WriteTextLine(out.get(), ExpandDisplayCodes(line));
  // ReadLine also returns false on a read error, so the reader is asked whether the loop ended at
  // the end of the file.
  if (error == kOk) error = reader.error();
  if (error == kOk) return true;
  // A half-copied file would go into the packet as if it were whole.
  out.reset();
  IgnoreError(Files().DeleteFile(destination));  // best effort; the caller reports the failure
  return false;
}

bool CopyNews(const PacketCaller& caller) {
  SetColor(Colour::kYellow);
  std::string news = TrimRight(Config().NewsFile);
  // Resolved before the date check, so the date tested belongs to the very file that is copied.
  if (!news.empty()) news = ResolveGraphicsVariant(news);
  if (!news.empty() && UpdatedSinceLastCall(news, caller)) {
    PrintLine("System News has been updated.");
    return CopyTextFile(news, "NEWS");
  }
  PrintLine("System News has not been updated.");
  return false;
}

int CollectBulletins(const PacketCaller& caller) {
  const std::string list = SideFilePath(".BUL");
  std::unique_ptr<File> file;
  if (!Files().FileExists(list) || OpenByMode(list, "I", &file) != kOk) return 0;
  const bool turned_off = caller.Option(PacketCaller::kNoBulletins);
  TextFileReader reader(file.get());
  std::string line;
  int copied = 0;
  for (int number = 1; reader.ReadLine(&line); ++number) {
    std::string path = line;
    if (Left(path, 2) == "**") {
      // Drops the two asterisks, leaving the path from the third character on.
      path = Mid(path, 3);
    } else if (turned_off) {
      continue;
    }
    path = Trim(path);
    if (path.empty()) continue;
    path = ResolveGraphicsVariant(path);
    if (!UpdatedSinceLastCall(path, caller)) continue;
    if (CopyTextFile(path, "BLT-1." + std::to_string(number))) ++copied;
  }
  SetColor(Colour::kYellow);
  if (copied > 0) {
    PrintLine(std::to_string(copied) + " Bulletin" + (copied > 1 ? "s have" : " has") +
              " been updated.");
  } else if (!turned_off) {
    // A caller who turned bulletins off gets no message unless a "**" bulletin was copied.
    PrintLine("No Bulletins have been updated.");
  }
  return copied;
}

PacketExtras BuildPacketExtras(const PacketCaller& caller) {
  PacketExtras extras;
  // All fields keep their defaults here, so the result reads as nothing added.
  if (!caller.GetsExtras()) return extras;
  if (!caller.Option(PacketCaller::kNoNewFileLists)) extras.new_files = ScanNewFiles(caller);
  extras.news = CopyNews(caller);
  extras.bulletins = CollectBulletins(caller);
  PrintBlankLine();
  return extras;
}

void WritePacketControlFiles(const PacketCaller& caller) {
  if (!caller.QwkForm()) return;
  if (caller.GetsExtras()) {
    CopyTextFile(ResolveDisplayFile(".HEL"), "PRELOG");
    CopyTextFile(ResolveDisplayFile(".BYE"), "EPILOG");
  }
  WriteDoorId();
  if (QwkeForThisCall()) WriteToReaderExt(caller);
  switch (Session().NetUserType) {
    case 0: WriteControlDat(caller); break;
    case 1:
      // Written whatever the packet format, while CONTROL.DAT needs format "Q". The result can be
      // dropped because WriteNetFlags shows and logs its own errors.
      WriteNetFlags();
      if (caller.PacketFormat == "Q") WriteControlDat(caller);
      break;
    default:
      if (caller.PacketFormat == "Q") WriteControlDat(caller);
      break;
  }
}

}  // namespace lark
