/*
 * Recognises replies meant for the door and carries out the setting change they ask for.
 * HandleControlMessage lays the long header lines over a copy of the header, lets
 * ParseControlMessage reduce both message forms to one ControlRequest, and passes that to
 * CarryOutControlRequest. That one selects the conference, runs the matching helper and prints and
 * logs the text the helper returns. Helpers report failure through this text alone, so the outcome
 * is always one result line.
 */
#include "reply/control_messages.h"

#include <algorithm>

#include "platform/text.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_pointers.h"
#include "rbbs/select_conference.h"
#include "reply/reply_checks.h"
#include "reply/reply_report.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/door_session.h"

namespace lark {

namespace {

// The value of the leading digits, 0 when there are none.
int64_t LeadingDigits(std::string_view text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Digits past this bound are dropped, which keeps the value far from overflow yet still larger
    // than any 32-bit message number. "12AB" gives 12.
    if (value < (int64_t{1} << 40)) value = value * 10 + (c - '0');
  }
  return value;
}

bool NamesTheDoor(std::string_view to) {
  const std::string name = UpperCase(TrimFieldRight(to));
  return name == kDoorControlName || name == kQmailControlName;
}

// Joins the conference first if the caller has no user record there, then marks it active and adds
// the door's own record. The user is saved only when all of this worked.
std::string AddConference(int64_t conference) {
  const std::string refused = "Unable to add conference.  Please check with sysop.";
  if (!IsKnownConference(conference)) return refused;
  const int n = static_cast<int>(conference);
  ProfileState& profile = Profile();
  if (IsConferenceActive(profile.ActiveFlags, n)) return "Conference already active!";
  if (Conferences().Call(n).ConfUserRec < 1) JoinConference(n);
  SelectConference(n);
  ConferenceCallState& call = Conferences().Call(n);
  // Looked up again after the join and the selection, since the join may not have produced a
  // record.
  if (call.ConfUserRec < 1) return refused;
  SetConferenceActive(profile.ActiveFlags, n, true);
  AddDoorConfUser(n);
  if (call.ConfDoorRec == 0) {
    // Without its U.LKS record the conference cannot be scanned.
    SetConferenceActive(profile.ActiveFlags, n, false);
    return refused;
  }
  SaveDoorUser(false);
  return "Conference added";
}

// An unknown conference gets the same answer, but nothing is changed or saved.
std::string DropConference(int64_t conference) {
  if (IsKnownConference(conference)) {
    SetConferenceActive(Profile().ActiveFlags, static_cast<int>(conference), false);
    SaveDoorUser(false);
  }
  return "Conference dropped";
}

std::string ResetPointer(int64_t conference, std::string_view argument,
                         const std::string& summary) {
  if (!IsKnownConference(conference) ||
      !IsConferenceActive(Profile().ActiveFlags, static_cast<int>(conference))) {
    return "Pointer not reset - conference not active in LARKSPUR.";
  }
  const std::string unable = "Unable to update message pointer.  Check with sysop.";
  const int n = static_cast<int>(conference);
  SelectConference(n);
  const MessageBase& base = BaseOf(n);
  const int64_t highest = base.HighestNumber(n);
  if (highest < 0) return unable;
  const int64_t target = ResetTarget(argument, highest, base.PointerNumber(n));
  // Checked before the number is narrowed to 32 bits. Repeating the summary tells the caller that
  // the pointer stayed where it was.
  if (target < 0 || target > highest) return summary;
  // The base turns the message number into the pointer it keeps, so the target must not be stored
  // directly.
  if (!SetPointer(n, base.PointerFor(n, static_cast<int32_t>(target)))) return unable;
  return "Message pointer updated to " + std::to_string(target);
}

}  // namespace

bool IsControlMessage(const QwkMessageHeader& header, const FullHeaderFields& taken) {
  return NamesTheDoor(header.To()) || NamesTheDoor(taken.to);
}

ControlRequest ParseControlMessage(const QwkMessageHeader& header, int64_t reply_conference,
                                   std::string_view first_block) {
  ControlRequest control;
  const std::string subject = UpperCase(TrimFieldRight(header.record().Raw(71, 25)));
  // In this form the whole Subject is the request, so "ADD 5" is not taken as ADD with a
  // conference; the conference is the one the reply was written in.
  if (ReplyAddressee(header) != kQmailControlName) {
    control.conference = reply_conference;
    control.request = subject;
    return control;
  }
  if (subject != "CONFIG") {
    control.ignored = true;
    return control;
  }
  std::string line = UpperCase(TrimFieldRight(first_block));
  line = TrimFieldRight(line.substr(0, line.find(kLineSeparator)));
  // A first line without a blank leaves "CONFIG" as the request, which CarryOutControlRequest
  // answers as unknown.
  control.request = subject;
  const size_t space = line.find(' ');
  if (space == std::string::npos) return control;
  const std::string rest = line.substr(space + 1);
  const size_t second = rest.find(' ');
  // For "RESET 12 L-50" the rest is "12 L-50": the conference becomes 12 and the request "RESET
  // L-50", the same shape as the Subject form.
  control.conference = DecimalValue(rest.substr(0, second));
  control.request = line.substr(0, space);
  if (second != std::string::npos && second + 1 < rest.size()) {
    control.request += ' ' + rest.substr(second + 1);
  }
  return control;
}

bool IsResetRequest(std::string_view request, std::string* argument) {
  if (request == "RESET") {
    argument->clear();
    return true;
  }
  // The blank is part of the test, so a longer word such as "RESETS" is no RESET.
  if (request.rfind("RESET ", 0) != 0) return false;
  *argument = TrimLeft(request.substr(6));
  return true;
}

// Expects an upper-case argument. With highest 500 and current 120, "-20" gives 100 and "+900"
// stops at 500, while "L-600" gives -100 and "900" stays 900; ResetPointer turns both of these
// down.
int64_t ResetTarget(std::string_view argument, int64_t highest, int64_t current) {
  if (argument.empty()) return 0;
  if (argument[0] == 'L') {
    if (argument.size() > 1 && argument[1] == '-')
      return highest - LeadingDigits(argument.substr(2));
    return highest;
  }
  if (argument[0] == '-') return std::max<int64_t>(0, current - LeadingDigits(argument.substr(1)));
  if (argument[0] == '+') return std::min(highest, current + LeadingDigits(argument.substr(1)));
  return LeadingDigits(argument);
}

void HandleControlMessage(ReplyReader& reader, const ReplyEntry& entry,
                          const ReplyHeadLines& head) {
  QwkMessageHeader header = entry.header;
  if (NamesTheDoor(head.taken.to)) header.SetTo(head.taken.to);
  if (!head.taken.subject.empty()) header.SetSubject(head.taken.subject);
  // The first block of the text as it stands without the lines taken.
  std::string text;
  // Rounds the head up to whole blocks and adds one, so a full block remains once the head is
  // gone: length 0 reads one block, length 1 reads two.
  const int64_t blocks =
      static_cast<int64_t>((head.length + 2 * kQwkBlockSize - 1) / kQwkBlockSize);
  IgnoreError(reader.ReadText(entry, 0, blocks, &text));  // unread text asks for nothing
  // The minimum covers a text shorter than the head, as after a failed read.
  text.replace(0, std::min(head.length, text.size()), head.kept);
  const ControlRequest control = ParseControlMessage(
      header, entry.conference, std::string_view(text).substr(0, kQwkBlockSize));
  if (control.ignored) return;

  const FixedRecord& fields = header.record();
  // Built before the request is carried out, because that may select another conference and change
  // the name shown here.
  const std::string summary = ReplySummaryLine(CurrentConf().Record.Name, fields.Raw(21, 25),
                                               fields.Raw(71, 25), IsPrivateReply(entry.header));
  SetColor(Colour::kBrightCyan);
  PrintBlankLine();
  ShowSummary(summary);

  CarryOutControlRequest(control, summary);
}

void CarryOutControlRequest(const ControlRequest& control, const std::string& summary) {
  const bool known = IsKnownConference(control.conference);
  // An unknown number selects conference 0, but the helpers still get the number as asked and give
  // their own refusal.
  SelectConference(known ? static_cast<int>(control.conference) : 0);
  std::string argument;
  std::string result;
  if (control.request == "ADD") {
    result = AddConference(control.conference);
  } else if (control.request == "DROP") {
    result = DropConference(control.conference);
  } else if (IsResetRequest(control.request, &argument)) {
    result = ResetPointer(control.conference, argument, summary);
  } else {
    result = "Unknown request.";
  }
  SetColor(Colour::kGreen);
  PrintLine(std::string(kIndent) + result);
  WriteLog(std::string(kIndent) + result);
}

}  // namespace lark
