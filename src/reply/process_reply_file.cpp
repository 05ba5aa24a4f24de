/*
 * Takes the uploaded reply file, refuses it when it is missing or a repeat, and hands the rest to
 * the message loop. The stamp and size in the caller's profile record decide what is a repeat, and
 * they are saved before the file is opened for reading.
 */
#include "reply/process_reply_file.h"

#include <memory>
#include <string>

#include "platform/plain_file.h"
#include "rbbs/door_user_session.h"
#include "reply/reply_file_stamp.h"
#include "reply/reply_packet_names.h"
#include "reply/reply_routing.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

void NoReplyFile() {
  PrintLine("No reply file found.");
  WriteLog(std::string(kIndent) + "Reply file not found in uploaded packet.");
  WaitSeconds(3);
}

// Writes the record's 80-byte head at the caller's place under "LKUSER"; a
// caller without a place yet gets one (and the whole record) instead.
void StoreReplyStamp() {
  ProfileState& p = Profile();
  if (p.record_number == 0) {
    SaveDoorUser(false);
    return;
  }
  ScopedLock lock("LKUSER");
  std::unique_ptr<File> file;
  int error = OpenByMode(Session().DoorUserFilePath, "B", &file);
  // Only the head is written, at the record's known position, so whatever follows it in the file
  // stays as it was.
  if (error == kOk) error = file->WriteAt(p.record_position, p.record.record().bytes());
  // The file is closed while LKUSER is still held, so the next holder does not meet this open
  // handle.
  file.reset();
  lock.Release();
  // A failed save is logged and the run goes on; the replies are still posted.
  if (error != kOk) {
    WriteLog(std::string(kIndent) + "Error #" + std::to_string(error) +
             " while saving the reply file stamp");
  }
}

}  // namespace

ReplyFileResult ProcessReplyFile() {
  const std::string reply = ReplyFileName();
  PrintBlankLine();
  ReplyFileResult result;
  FileInfo info;
  if (!IsPlainFile(&Files(), reply) || Files().GetFileInfo(reply, &info) != kOk) {
    NoReplyFile();
    return result;
  }
  const int32_t stamp = RepFileStamp(info.stamp);
  const int32_t size = static_cast<int32_t>(info.size);
  DoorUserRecord& record = Profile().record;
  // Both values must match: a file of the same size with a new stamp is taken as a new one.
  if (stamp == record.LastRepStamp() && size == record.LastRepSize()) {
    const std::string text = "Duplicate size/date/time as your previous REP.  Not posted!";
    PrintLine(text);
    WriteLog(std::string(kIndent) + text);
    WaitSeconds(3);
    result.repeated = true;
    return result;
  }
  // The record in memory changes along with the file, so a second call in the same session refuses
  // this packet even if the save failed.
  record.SetLastRepStamp(stamp);
  record.SetLastRepSize(size);
  StoreReplyStamp();

  std::unique_ptr<File> file;
  int64_t length = 0;
  if (OpenByMode(reply, "B", &file) != kOk || file->Size(&length) != kOk || length == 0) {
    file.reset();
    NoReplyFile();
    return result;
  }
  // The message loop starts after the packet block (it carries the packet
  // id and is not read).
  PrintLine("Extracting uploaded messages..");
  // The loop's failure count becomes not_posted, which stays 0 on the earlier exits because no
  // reply was tried there.
  result.not_posted = ProcessReplyMessages(*file).failed;
  file.reset();
  WaitSeconds(1);
  return result;
}

}  // namespace lark
