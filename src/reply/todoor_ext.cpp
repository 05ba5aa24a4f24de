/*
 * Carries out the conference changes a caller's offline reader left in a file of text lines. The
 * text is first parsed into a list of changes, which are then applied in file order. Adding,
 * dropping and resetting go through the same handler as control messages to the door, while the
 * extraction choices are written straight to the caller's door record. Applying a change selects
 * its conference, and the earlier selection is not restored here.
 */
#include "reply/todoor_ext.h"

#include <memory>

#include "platform/text.h"
#include "profile/pointer_answers.h"
#include "rbbs/callers_record_update.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_record.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/select_conference.h"
#include "reply/control_messages.h"
#include "reply/reply_checks.h"
#include "reply/reply_report.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"

namespace lark {

namespace {

// Far more than any reader writes; the rest of a bigger file is not read.
constexpr size_t kMostRead = 64 * 1024;

std::vector<std::string> WordsOf(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    // Blanks at the end of a line leave end equal to at, so they add no empty word.
    if (end > at) words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// "AREA 12 pw" gives conference 12 with flags "pw"; "RESET 12 50" gives a count of 50. The keyword
// may be in either case, but the flags keep theirs because their case matters later. On false,
// `change` may be partly filled and must be dropped.
bool ParseLine(std::string_view line, ToDoorChange* change) {
  const std::vector<std::string> words = WordsOf(line);
  if (words.size() < 2 || !IsPlainNumber(words[1])) return false;
  const std::string what = UpperCase(words[0]);
  change->conference = DecimalValue(words[1]);
  if (what == "AREA" && words.size() >= 3) {
    change->kind = ToDoorChange::Kind::kArea;
    change->flags = words[2];
    return true;
  }
  if (what != "RESET") return false;
  change->kind = ToDoorChange::Kind::kReset;
  if (words.size() >= 3) {
    if (!IsPlainNumber(words[2])) return false;
    change->count = DecimalValue(words[2]);
  }
  return true;
}

bool HasAny(std::string_view flags, std::string_view wanted) {
  return flags.find_first_of(wanted) != std::string_view::npos;
}

// Shows the request as the summary line of a control message to the door
// and carries it out.
void Request(int64_t conference, const std::string& request) {
  // An unknown number selects conference 0 for the summary line, while the request below still
  // carries the number as given.
  SelectConference(IsKnownConference(conference) ? static_cast<int>(conference) : 0);
  const std::string summary =
      ReplySummaryLine(CurrentConf().Record.Name, kDoorControlName, request, false);
  SetColor(Colour::kBrightCyan);
  PrintBlankLine();
  ShowSummary(summary);
  ControlRequest control;
  control.conference = conference;
  control.request = request;
  CarryOutControlRequest(control, summary);
}

// The mail and own-message choices of an AREA line for a conference the
// caller takes; only a change of what is extracted is stored and shown.
void SetChoices(int conference, std::string_view flags) {
  SelectConference(conference);
  const uint8_t options = Profile().record.OptionFlags();
  const bool personal_default = (options & kOptionPersonalOnly) != 0;
  const bool no_own_default = (options & kOptionNoOwnMessages) != 0;
  const bool personal = HasAny(flags, "pg");
  // Works one way only: "w" turns the caller's own messages on, but a line without it leaves that
  // choice as it is.
  const bool own = HasAny(flags, "w");
  const int record = BaseOf(conference).DoorRecordNumber(conference);
  if (record < 1) return;
  const RecordUpdateResult update = UpdateCallersDoorConfRecord(record, [&](DoorConfUserRecord& r) {
    uint8_t net_flags = r.NetFlags();
    // Compares what the flags amount to together with the profile's default, so a record whose
    // default already gives the wanted result keeps its flags.
    if (PersonalOnlyByFlags(net_flags, personal_default) != personal)
      net_flags = ChooseMailExtraction(net_flags, personal ? 'P' : 'A');
    if (own && !OwnIncludedByFlags(net_flags, no_own_default))
      net_flags = ChooseOwnMessages(net_flags, 'S');
    if (net_flags == r.NetFlags()) return false;
    r.SetNetFlags(net_flags);
    return true;
  });
  if (!update.written()) return;
  const std::string result =
      "Extraction choices of " + TrimFieldRight(CurrentConf().Record.Name) + " updated";
  SetColor(Colour::kGreen);
  PrintLine(std::string(kIndent) + result);
  WriteLog(std::string(kIndent) + result);
}

void ApplyArea(const ToDoorChange& change) {
  // Upper-case "D" is tested first and wins over the other flags, so "Da" drops the conference.
  if (HasAny(change.flags, "D")) {
    Request(change.conference, "DROP");
    return;
  }
  // A line with none of these letters, such as one with "w" alone, changes nothing.
  if (!HasAny(change.flags, "apg")) return;
  if (!IsKnownConference(change.conference)) {
    // The choices are not set for an unknown number, since it cannot serve as a conference index.
    Request(change.conference, "ADD");
    return;
  }
  const int n = static_cast<int>(change.conference);
  if (!IsConferenceActive(Profile().ActiveFlags, n)) Request(change.conference, "ADD");
  // Asked again because the ADD request may not have made the conference active; the choices are
  // set only if it is active now.
  if (IsConferenceActive(Profile().ActiveFlags, n)) SetChoices(n, change.flags);
}

}  // namespace

std::vector<ToDoorChange> ParseToDoorExt(std::string_view text) {
  std::vector<ToDoorChange> changes;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    ToDoorChange change;
    // The empty piece between CR and LF has no words, so it is rejected here like a malformed
    // line.
    if (ParseLine(text.substr(at, end - at), &change)) changes.push_back(change);
    at = end + 1;
  }
  return changes;
}

void ApplyToDoorExt() {
  if (!Files().FileExists(kToDoorFileName)) return;
  std::unique_ptr<File> file;
  std::string text;
  int error = OpenByMode(kToDoorFileName, "I", &file);
  // The one byte beyond the limit tells a bigger file from one that just fits. A bigger one is
  // then cut back to its last line end within the limit; if there is none, npos + 1 is 0 and the
  // whole text is dropped.
  if (error == kOk) error = file->ReadAt(0, kMostRead + 1, &text);
  file.reset();
  if (error != kOk) {
    WriteLog(std::string(kIndent) + "Error " + std::to_string(error) + " reading " +
             kToDoorFileName);
    return;
  }
  // A line cut by the limit could name another conference.
  if (text.size() > kMostRead) text.erase(text.find_last_of("\r\n", kMostRead - 1) + 1);
  for (const ToDoorChange& change : ParseToDoorExt(text)) {
    if (change.kind == ToDoorChange::Kind::kArea) {
      ApplyArea(change);
    } else {
      // A negative count stands for a line that gave none and sends a plain RESET; a count of 50
      // sends "RESET L-50", and 0 sends "RESET L-0".
      Request(change.conference,
              change.count < 0 ? std::string("RESET") : "RESET L-" + std::to_string(change.count));
    }
  }
}

}  // namespace lark
