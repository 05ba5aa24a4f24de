#pragma once

#include <cstdint>
#include <string>

// Compressing the packet files of the work directory into the packet archive
// with the caller's archiver.
namespace lark {

struct PacketPack {
  std::string Type;      // the archive type: the caller's archiver
  std::string Archive;   // PacketId + ".QWK", or + "." + type in the text form
  std::string FileList;  // what goes into it ([INC])
  std::string Command;   // the pack command, as shown and logged
  // The command came from the archiver list (.ARL); otherwise it is the
  // built-in command (text form) or the sysop's RBBSQWK batch file (QWK
  // form).
  bool FromArchiverList = false;
};

// The files to pack, from the packet files present.  QWK form: "*.DAT" and
// " DOOR.ID" (and " TOREADER.EXT" when written), then for a caller who is no network node or takes
// QWK packets " *.NDX", " ???LOG", " NEWS" and " BLT-*.*"; text form: the text mail file, " *.DAT",
// " NEWS" and " BLT-*.*".  Each only when present.
std::string PacketFileList(bool qwk_form, bool qwk_packets);

// The archive type (a blank archiver in the caller's record becomes the
// configuration's DefaultArchiver first), the archive name, the file list and
// the pack command.
PacketPack PlanPacketPack(bool qwk_form, bool qwk_packets);

// The host command line that runs the sysop's RBBSQWK.BAT in the door's
// home directory (a shell script on this host) with the packet id, the type
// and the node id.
std::string RbbsQwkHostCommand(const std::string& type);

// Says "Compressing mail packet ...", runs the pack command (and, after an
// archiver list command in the QWK form, RBBSQWK.BAT when the sysop has
// one) and opens the archive.  Returns 0 with the archive's size, or the
// error of opening it after showing "Unable to pack ..." and logging why
// (the caller has then pressed a key, except in auto mode).
int PackPacket(const PacketPack& pack, bool qwk_form, int64_t* size);

}  // namespace lark
