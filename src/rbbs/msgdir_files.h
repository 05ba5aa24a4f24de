#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "platform/env.h"
#include "session/door_config.h"

// The files of a message-directory conference: one n.MSG per message.
namespace lark {

// Message numbers run from 1 to this: reading, scanning and the index stop
// here, so no message is posted past it.
inline constexpr int kMaxMsgFileNumber = 4096;
// A tosser keeps its high-water mark in 1.MSG (and takes a 1.MSG it finds
// for one, netmail folders too): new messages start at 2.
inline constexpr int kFirstNewMsgFileNumber = 2;

// The conference's directory: MsgFile upper-cased, ending in "\".
std::string MsgDirectoryOf(const ConferenceRecord& conference);
// dir + n + ".MSG".  Reading matches names in any case.
std::string MsgFilePath(std::string_view dir, int number);

// Reads the header of n.MSG: 0, or the DOS error of the open (53 missing,
// 75 for a name that is not a plain file).  `length` (may be null) receives
// the file's length.
int ReadMsgHeader(std::string_view dir, int number, MsgHeader* header, int64_t* length = nullptr);

// A new message file.  It is written under a temporary name that no reader
// or tosser takes for a message, and only once it is whole does it get its
// number, by a rename that never replaces another file: nobody ever finds an
// n.MSG that is still being written.  A file that is not published is
// removed when this goes.
class NewMsgFile {
 public:
  NewMsgFile() = default;
  NewMsgFile(const NewMsgFile&) = delete;
  NewMsgFile& operator=(const NewMsgFile&) = delete;
  ~NewMsgFile();

  // Creates the temporary file in `dir`, exclusively: a name already there
  // (another writer's, a leftover of a writer cut off, a link) is passed
  // over.  67 when every temporary name is taken.
  int Create(std::string_view dir);
  File* file() const { return file_.get(); }
  // Closes the file and names it n.MSG for the first free n from `number`
  // on (at least kFirstNewMsgFileNumber), in the case of the directory's
  // existing message files (learned once per directory in a call); in an
  // empty directory DoorConfig.MsgFileCase decides.  A number whose name is
  // taken (a tosser's new file, a link) is passed over; `not_plain` receives
  // the paths passed over that were no plain file.  `number` receives the
  // number used, `path` the DOS path.  58 when every number up to
  // kMaxMsgFileNumber is taken: the folder is full, and the temporary file
  // is removed.
  int Publish(int* number, std::string* path, std::vector<std::string>* not_plain);

 private:
  std::string dir_;
  std::string temp_;  // empty once published or removed
  std::unique_ptr<File> file_;
};

// Whether 1.MSG of a directory is a message: a tosser keeps its high-water
// mark there in an echo area, a netmail folder's 1.MSG is a message.
enum class FirstMsgFile { kMessage, kHighWaterMark };

// The message numbers a walk through a directory looks at, from `first` (at
// least 1) to kMaxMsgFileNumber.  The tenth number without a file, counted
// over the whole walk, ends it:
//   for (int n = walk.Next(); n != 0; n = walk.Next())
//     if (no file n) walk.Miss();
class MsgDirWalk {
 public:
  MsgDirWalk(int first, FirstMsgFile first_file);
  // The next number, or 0 when the walk is over.
  int Next();
  // The number Next gave has no file.
  void Miss() { ++misses_; }

 private:
  static constexpr int kMissesEndWalk = 10;
  int next_;
  int misses_ = 0;
};

// Logs a name in a message or outbound folder that is passed over because
// it is not a plain file (a symbolic link, a FIFO, a device, a folder).
void LogNotPlainFile(std::string_view path);

}  // namespace lark
