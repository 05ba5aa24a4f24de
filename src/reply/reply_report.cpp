/*
 * Builds the one-line summary of a reply and sends it, like the notice of a full base, to both the
 * caller's screen and the log. The reports name the current conference, so the right one must be
 * selected before they are made. The failure note is a single slot among the door's parts: a new
 * note replaces the old one.
 */
#include "reply/reply_report.h"

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/door_session.h"

namespace lark {

namespace {

struct PostFailureNote {
  std::string why;
};

PostFailureNote& Note() { return Door().parts.Get<PostFailureNote>(); }

}  // namespace

std::string ReplySummaryLine(std::string_view conference_name, std::string_view to,
                             std::string_view subject, bool is_private) {
  std::string name = TrimFieldRight(conference_name);
  // Pads but never cuts: a name of 10 or more characters stays whole and is followed directly by
  // "To:".
  if (name.size() < 10) name.resize(10, ' ');
  std::string line =
      TrimRight("Conf: " + name + "To: " + std::string(to) + "  Re: " + std::string(subject));
  if (is_private) line += " (PVT)";
  return line;
}

void ShowSummary(const std::string& line) {
  SetColor(Colour::kBrightCyan);
  PrintLine(line);
  WriteLog(std::string(kIndent) + line);
}

void ShowPostedSummary(const RbbsMessageHeader& header) {
  ShowSummary(ReplySummaryLine(CurrentConf().Record.Name, header.record().Raw(36, 22),
                               header.record().Raw(75, 25), header.Status() == '*'));
}

void ReportFullBase() {
  const std::string name = TrimFieldRight(CurrentConf().Record.Name);
  SetColor(Colour::kYellow);
  PrintText(std::string(kIndent) + name + " message base is full!" + "  Message not posted!");
  SetColor(Colour::kBrightRed);
  PrintLine("  PLEASE notify Sysop!");
  WriteLog(std::string(kIndent) + "*** " + name + " full!  Above msg not posted ***");
}

void NotePostFailure(std::string why) { Note().why = std::move(why); }

std::string TakePostFailure() {
  std::string why;
  // The swap empties the slot, so an old reason cannot be named beside a later reply.
  why.swap(Note().why);
  return why;
}

}  // namespace lark
