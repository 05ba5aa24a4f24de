#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "rbbs/rbbs_message_file.h"
#include "reply/active_count_cache.h"
#include "session/locks.h"

// Posting a reply (or a notice) into the current conference's message file,
// in steps: begin, append text, finish; a split reply continues with the
// next part while the file stays open and "MESSAGE" stays held.  Each part
// becomes a message of its own with the next number.  The text of a part is
// gathered in memory and reaches the file only when the part is finished,
// in the order told in rbbs_message_commit.h.
namespace lark {

enum class PostResult {
  kPosted,  // the step succeeded (for a finish: the message is in the file)
  kFull,    // the base has no room; nothing was written
  kFailed,  // the file could not be used; reported, nothing reachable written
};

// One posting in progress.
struct RbbsPost {
  std::unique_ptr<ScopedLock> lock;  // "MESSAGE" while held; released after the file closes
  std::unique_ptr<File> file;
  std::string path;           // the message file
  bool preformatted = false;  // BaseType "Y"
  RbbsCheckpoint checkpoint;  // as read after the lock was taken, then as written
  ActiveCountCache* cache = nullptr;
  RbbsMessageHeader header;    // of the part being written
  int32_t header_record = 0;   // where that header goes
  int part = 0;                // 1 for the first part
  std::string text;            // of the part, so far
  bool text_overflow = false;  // more text than a message can hold

  // Byte position of the current part's header in the file.
  int64_t HeaderOffset() const { return RecordOffset(header_record); }
};

// Takes "MESSAGE", opens the current conference's MsgFile and reads the
// checkpoint.  The header gets MsgNumber HighestMsgNumber + 1 and the
// estimated BlockCount as a blank and the number (4 characters): a reply
// passes its QWK block count, a notice (length of its text / 128) + the
// reply's QWK block count.  Replies and notices alike meet the full test
// (a notice must not fill a base either): the message count reaches
// MaxActiveMessages, or in a preformatted file NextFreeRecord +
// estimated_blocks passes LastRecord.  Any post is full when its number
// would not fit its field.  kFull leaves the lock and the
// file for the caller to report and then CloseRbbsPost; kFailed has been
// reported, and the lock released.
PostResult BeginRbbsPost(RbbsPost* post, ActiveCountCache* cache, const RbbsMessageHeader& header,
                         int estimated_blocks);

// BlockCount as a blank and the number in the 4-character field: the form
// written before a reply's real size is known, and an online message's.
void SetBlankLedBlockCount(RbbsMessageHeader* header, int64_t blocks);
// Pads the text with blanks to whole 128-byte records.
void PadToWholeRecords(std::string* text);

// Appends text to the part (no padding).
void WriteRbbsText(RbbsPost* post, std::string_view text);

// Ends the part: the last text without trailing blanks and NULs and ending
// with 0xE3, the "SEEN-BY: " line for a network caller, blank padding to
// whole records; the real BlockCount; the first part of a split reply gets
// "(1)" after the first 22 characters of its Subject.  Writes the message
// and the checkpoint.  Without more parts, "MESSAGE" is released (the file
// stays open until CloseRbbsPost).  A part that would not fit its
// BlockCount field or the usable records of a preformatted file is kFull,
// with nothing written.
PostResult FinishRbbsPost(RbbsPost* post, std::string_view last_text, bool network_caller,
                          bool more_parts);

// Starts the next part of a split reply after the one just finished, with
// the next number.  No full test is made, except that the number must fit.
PostResult BeginRbbsContinuation(RbbsPost* post, const RbbsMessageHeader& header);

// Closes the file and releases "MESSAGE" when still held.  Safe to call in
// every state, more than once.
void CloseRbbsPost(RbbsPost* post);

// Opens the current conference's message file read-write and reads a
// checkpoint that gives a place to post; a missing file is not created.
// *length is the file's length when it was opened.  Reports a failure
// (shown and logged) and returns its error.
int OpenBaseForPosting(const std::string& path, std::unique_ptr<File>* file,
                       RbbsCheckpoint* checkpoint, int64_t* length);
// Shows and logs that a message could not be written to the message file.
void ReportPostFailure(const std::string& path, int error);

}  // namespace lark
