#include "qwk/mark_received.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/fixed_record.h"
#include "platform/text.h"
#include "qwk/extraction_run.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_message_file.h"
#include "session/caller_input.h"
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

std::string ThreeBytes(int a, int b, int c) {
  return {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
}

void ConferenceHeading(int conference, const std::string& name) {
  PrintBlankLine();
  SetColor(Colour::kBrightCyan);
  PrintText(PadLeft(std::to_string(conference), 5) + " " + name + ": ");
  SetColor(Colour::kGrey);
}

// Walks the personal messages of the packet, keeping one RBBS-PC message
// file open (and "MESSAGE" held) while the conference stays the same.
class ReceivedMarker {
 public:
  // Every message of the packet gets the same received stamp.
  explicit ReceivedMarker(const LocalDateTime& stamp)
      : date_(ReceivedDateBytes(stamp)), time_(ReceivedTimeBytes(stamp)) {}
  ~ReceivedMarker() { CloseConference(); }

  void Mark(const PacketEntry& entry) {
    const int conference = entry.Conference();
    SelectConferenceViaHook(conference);
    const CurrentConferenceState& current = CurrentConf();
    const bool changed = conference != conference_;
    if (changed) {
      CloseConference();
      conference_ = conference;
      name_ = TrimFieldRight(current.Record.Name);
      path_ = TrimFieldRight(current.Record.MsgFile);
    }
    if (current.IsMsgDir) {
      if (changed) ConferenceHeading(conference, name_);
      CountRead(entry.header_offset);
      return;
    }
    if (changed) OpenConference(conference);
    if (file_) StampHeader(entry.header_offset);
  }

 private:
  void OpenConference(int conference) {
    ConferenceHeading(conference, name_);
    LockResource("MESSAGE");
    locked_ = true;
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

  void StampHeader(int64_t offset) {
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
    PrintText(" " + std::to_string(header.MsgNumber()));
    header.SetReceivedDate(date_);
    header.SetReceivedTime(time_);
    WriteMessageHeader(*file_, offset, header);
  }

  // A *.MSG message: the entry holds its file number.
  void CountRead(int64_t number) {
    PrintText(" " + std::to_string(number));
    std::string dir = UpperCase(path_);
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    const std::string path = dir + std::to_string(number) + ".MSG";
    if (!Files().FileExists(path)) return;
    std::unique_ptr<File> file;
    if (OpenByMode(path, "B", &file) != kOk) return;
    std::string bytes;
    if (file->ReadAt(0, kMsgFileHeaderSize, &bytes) != kOk || bytes.size() < kMsgFileHeaderSize)
      return;
    FixedRecord header(kMsgFileHeaderSize, bytes);
    header.SetInt16(kTimesReadOffset, static_cast<int16_t>(header.Int16(kTimesReadOffset) + 1));
    file->WriteAt(0, header.bytes());
  }

  void CloseConference() {
    file_.reset();
    if (locked_) UnlockResource("MESSAGE");
    locked_ = false;
    conference_ = 0;
  }

  const std::string date_;
  const std::string time_;
  int conference_ = 0;
  std::string name_;
  std::string path_;
  std::unique_ptr<File> file_;
  bool locked_ = false;
};

}  // namespace

std::string ReceivedDateBytes(const LocalDateTime& now) {
  return ThreeBytes(now.month, now.day, now.year % 100);
}

std::string ReceivedTimeBytes(const LocalDateTime& now) {
  return ThreeBytes(now.hour, now.minute, now.second);
}

void MarkReceived() {
  PrintBlankLine();
  SetColor(Colour::kBrightCyan);
  PrintText("Marking any messages to you as `RECEIVED' ...");
  const ExtractionState& state = Extraction();
  {
    ReceivedMarker marker(TheClock().Now());
    const int last = std::min(state.TotalExtracted, state.List.size());
    for (int n = 1; n <= last; ++n) {
      const PacketEntry& entry = state.List.at(n);
      if (entry.Personal()) marker.Mark(entry);
    }
  }
  PrintBlankLine();
  CheckCarrier();
}

}  // namespace lark
