#include "qwk/received_marker.h"

#include <string_view>

#include "platform/fixed_record.h"
#include "platform/text.h"
#include "qwk/mark_received.h"
#include "rbbs/conference_state.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/select_conference.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

// The stored-message header at the start of every *.MSG file.
constexpr size_t kMsgFileHeaderSize = 190;
constexpr size_t kTimesReadOffset = 164;

std::string Indented(std::string_view text) { return std::string(kIndent) + std::string(text); }

}  // namespace

ReceivedMarker::ReceivedMarker(const LocalDateTime& stamp, bool headed)
    : date_(ReceivedDateBytes(stamp)), time_(ReceivedTimeBytes(stamp)), headed_(headed) {}

ReceivedMarker::~ReceivedMarker() { CloseConference(); }

void ReceivedMarker::Mark(int conference, int64_t where) {
  SelectConference(conference);
  const CurrentConferenceState& current = CurrentConf();
  const bool changed = conference != conference_;
  if (changed) {
    CloseConference();
    conference_ = conference;
    name_ = TrimFieldRight(current.Record.Name);
    path_ = TrimFieldRight(current.Record.MsgFile);
  }
  if (!CurrentBase().StampsReceived()) {
    if (changed) Heading(conference);
    CountRead(where);
    return;
  }
  if (changed) OpenConference(conference);
  if (file_) StampHeader(where);
}

void ReceivedMarker::Heading(int conference) const {
  if (!headed_) return;
  PrintBlankLine();
  SetColor(Colour::kBrightCyan);
  PrintText(PadLeft(std::to_string(conference), 5) + " " + name_ + ": ");
  SetColor(Colour::kGrey);
}

void ReceivedMarker::OpenConference(int conference) {
  Heading(conference);
  lock_ = std::make_unique<ScopedLock>("MESSAGE");
  // Opening "B" would create a message file that has gone; the BBS owns
  // those, so a missing one is reported instead.
  int error = Files().FileExists(path_) ? OpenByMode(path_, "B", &file_) : kFileNotFound;
  if (error == kOk) return;
  file_.reset();
  PrintText("Error opening " + name_ + " message file.  ");
  PrintLine("Please Inform SysOp.");
  CloseConference();
  conference_ = conference;  // the other messages here fail alike
  WriteLog(Indented("Error " + std::to_string(error) + " opening " + name_ + " file " + path_ +
                    " to mark msg as received."));
}

void ReceivedMarker::StampHeader(int64_t offset) {
  RbbsMessageHeader header;
  int error = ReadMessageHeader(*file_, offset, &header);
  const std::string where =
      " in " + name_ + " file " + path_ + " at location " + std::to_string(offset + 1);
  if (error == kOk && !header.IsValidHeader()) {
    // The BBS has changed the file since the packet was made: this is no
    // longer the message's header, and stamping it would damage the file.
    PrintBlankLine();
    PrintLine("Error reading message header.");
    WriteLog(Indented("No msg header" + where + " any more; not marked as received."));
    return;
  }
  if (error != kOk) {
    PrintBlankLine();
    PrintLine("Error reading message header.");
    WriteLog(Indented("Error " + std::to_string(error) + " reading msg header" + where));
    return;
  }
  PrintText(' ' + std::to_string(header.MsgNumber()));
  header.SetReceivedDate(date_);
  header.SetReceivedTime(time_);
  error = WriteMessageHeader(*file_, offset, header);
  if (error != kOk)
    WriteLog(Indented("Error " + std::to_string(error) + " writing msg header" + where));
}

// A *.MSG message: `number` is its file number.
void ReceivedMarker::CountRead(int64_t number) {
  PrintText(' ' + std::to_string(number));
  std::string dir = UpperCase(path_);
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  const std::string path = dir + std::to_string(number) + ".MSG";
  std::unique_ptr<File> file;
  // Only the message file itself: never a file a link there leads to.
  if (Files().OpenPlainFile(path, OpenMode::kUpdate, &file) != kOk) return;
  std::string bytes;
  if (file->ReadAt(0, kMsgFileHeaderSize, &bytes) != kOk || bytes.size() < kMsgFileHeaderSize)
    return;
  FixedRecord header(kMsgFileHeaderSize, bytes);
  header.SetInt16(kTimesReadOffset, static_cast<int16_t>(header.Int16(kTimesReadOffset) + 1));
  // The times-read counter is a courtesy to the *.MSG readers; the message
  // itself is untouched when it cannot be counted.
  IgnoreError(file->WriteAt(0, header.bytes()));
}

void ReceivedMarker::CloseConference() {
  file_.reset();
  lock_.reset();
  conference_ = 0;
}

}  // namespace lark
