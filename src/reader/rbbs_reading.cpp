/*
 * Reads an RBBS-PC message file from a given message number on, following the offset each message
 * gives for the next. The checkpoint record and a search find the first message; the loop then
 * reads, filters, shows and steps forward until the data ends, the limit is reached or the caller
 * stops. The run's entries and HighestRead are left for the calling command to use afterwards.
 */
#include "reader/rbbs_reading.h"

#include <memory>
#include <string>

#include "platform/text.h"
#include "qwk/extraction_run.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_message_file.h"
#include "reader/rbbs_text_lines.h"
#include "reader/reply_to_message.h"
#include "reader/show_message.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/file_open.h"

namespace lark {

namespace {

// Keeps the last two digits with a leading zero: 7 gives "07" and 104 gives "04".
std::string TwoDigits(int v) {
  v %= 100;
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// "mm-dd-yy hh:mm" from the binary receipt stamp, or "NO".
std::string ReceivedText(const RbbsMessageHeader& header) {
  if (!header.IsReceived()) return "NO";
  const std::string date = header.ReceivedDate();
  const std::string time = header.ReceivedTime();
  auto at = [](const std::string& bytes, size_t i) {
    // A char may be signed; without the step through uint8_t a byte above 127 would turn negative
    // and spoil the digits.
    return static_cast<int>(static_cast<uint8_t>(bytes[i]));
  };
  return TwoDigits(at(date, 0)) + "-" + TwoDigits(at(date, 1)) + "-" + TwoDigits(at(date, 2)) +
         " " + TwoDigits(at(time, 0)) + ":" + TwoDigits(at(time, 1));
}

ShownMessage ShownFrom(int conference, const RbbsMessage& message) {
  const RbbsMessageHeader& h = message.header;
  ShownMessage shown;
  shown.To = TrimFieldRight(message.addressee);
  shown.From = TrimFieldRight(message.author);
  shown.Subject = TrimFieldRight(h.Subject());
  shown.Status = h.Status() == '*' ? '*' : ' ';
  shown.ConfNumber = conference;
  shown.MsgNumber = h.MsgNumber();
  shown.Sent = TrimFieldRight(h.Date()) + " " + Left(h.Time(), 5);
  shown.Received = ReceivedText(h);
  return shown;
}

int MessageLimit() { return LimitsFor(ExtractionCaller{}).system; }

// The file reopened after a reply: false when it cannot be.
bool Reopen(const std::string& path, std::unique_ptr<File>* file) {
  // Releases the old File before the new one is opened.
  file->reset();
  return OpenByMode(path, "I", file) == kOk;
}

}  // namespace

ReadingRange RbbsReadingRange(int conference) {
  return {GetLowestMsgNumber(conference), GetHighestMsgNumber(conference)};
}

void ReadRbbsConference(int conference, int32_t start, bool personal_only, ReadingRun* run) {
  // Taken once at the start, since the same path is needed to reopen the file after a reply.
  const std::string path = TrimFieldRight(CurrentConf().Record.MsgFile);
  const bool preformatted = CurrentBaseIsPreformatted();
  std::unique_ptr<File> file;
  if (OpenByMode(path, "I", &file) != kOk) return;
  RbbsCheckpoint checkpoint;
  if (ReadCheckpoint(*file, &checkpoint) != kOk) {
    PrintBlankLine();
    PrintLine("Error retrieving CheckPoint record.  Please Inform SysOp.");
    return;
  }
  // With 100 as the highest number, a start of 101 ends here, while 100 goes on to the search.
  if (start - 1 >= checkpoint.HighestMsgNumber()) {
    PrintLine("No new messages.");
    PrintBlankLine();
    return;
  }
  // Looks for a message after start - 1, so the message numbered `start` itself is included.
  const FindResult found = FindMessageAfter(*file, checkpoint, start - 1, CheckAbortKey);
  PrintBlankLine();
  if (found.outcome == FindOutcome::kDamaged) {
    PrintLine("\bError finding new msg.  Please notify sysop.");
    return;
  }
  if (found.outcome == FindOutcome::kNone) {
    PrintLine("\b No new messages.");
    PrintBlankLine();
    return;
  }
  int64_t offset = found.offset;
  for (;;) {
    CheckCarrier();
    RbbsMessage message;
    // A message that can't be read gives no usable next offset, so the reading ends; HighestRead
    // keeps the number of the last good header.
    if (ReadMessage(*file, offset, &message) != kOk || message.state == MessageState::kDamaged) {
      PrintText("\b \b");
      SetColor(Colour::kBrightRed);
      PrintLine("\bError reading msg header.");
      return;
    }
    const int32_t number = message.header.MsgNumber();
    // Set before the visibility test, so killed and hidden messages count as passed too.
    Conferences().HighestRead = static_cast<int16_t>(number);
    const bool shown = message.state == MessageState::kReadable &&
                       IsVisibleToCaller(message, SessionViewer()) &&
                       (!personal_only || message.personal);
    if (shown) {
      PrintBlankLine();
      const ShownMessage on_screen = ShownFrom(conference, message);
      const MessageLines lines = RbbsMessageLines(message.text);
      // Here the position recorded is the header's offset in the file, not the message number.
      run->shown.push_back({message.header_offset, message.personal});
      if (message.personal) ++run->personal_shown;
      const ShowOutcome outcome = ShowMessage(on_screen, lines);
      if (!outcome.go_on) return;
      if (outcome.reply) {
        // The file isn't held open while the reply is written. The message already read keeps its
        // next offset, from which the loop goes on after reopening.
        file.reset();
        ReplyToMessage(on_screen, outcome.reply_lines);
        if (!Reopen(path, &file)) return;
      }
      // Tested after showing, so with a limit of 50 the 50th message is still shown and then ends
      // the run.
      if (static_cast<int>(run->shown.size()) >= MessageLimit()) return;
    }
    if (preformatted && number >= checkpoint.HighestMsgNumber()) return;
    // The size is asked again on each pass, so a file that has grown since the last message is
    // measured as it is now.
    int64_t size = 0;
    if (file->Size(&size) != kOk) return;
    offset = message.next_offset;
    if (offset >= MessageDataEnd(size, checkpoint, preformatted)) return;
  }
}

}  // namespace lark
