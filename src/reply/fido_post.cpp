/*
 * Turns a message for an echo area into the next numbered file of the conference's message
 * directory. A reply from a packet and a message entered online each have their own way to a
 * header and a text, and both are meant for PostFidoMessage, which selects the conference, checks
 * privacy, writes the file under a lock and indexes it. The header builders read the current
 * conference, so it has to be selected before they run. Session().EchoTagsLogged outlives a single
 * post and keeps a tag from being logged twice.
 */
#include "reply/fido_post.h"

#include <algorithm>
#include <memory>

#include "platform/text.h"
#include "qwk/qwk_text_filter.h"
#include "rbbs/conference_state.h"
#include "rbbs/msgdir_files.h"
#include "rbbs/msgdir_index.h"
#include "rbbs/select_conference.h"
#include "reply/reply_checks.h"
#include "reply/reply_filters.h"
#include "reply/reply_posting.h"
#include "reply/reply_report.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

std::string N(int64_t v) { return std::to_string(v); }

// "--- LKSP+ <version>" and " * Origin: <origin> (zone:net/node.point)".
std::string TearAndOrigin(const ConferenceRecord& c) {
  const std::string origin = ChooseTagLine(c.Origin, Config().DefaultTagLine);
  // No CR leads the tear line: the text builders end the last line with one, so the tear line
  // starts on a line of its own. Zone 1, net 200, node 5 and point 0 give "(1:200/5.0)"; a point
  // of 0 is written too.
  return std::string("--- ") + kProductTag + "+ " + kDoorVersion + "\r * Origin: " + origin + " (" +
         N(c.NetZone) + ":" + N(c.NetNet) + "/" + N(c.NetNode) + "." + N(c.NetPoint) + ")\r";
}

// A blank setting and the word NONE in upper or lower case both count as not given, so " none "
// turns the log off just as an empty value does.
bool IsSet(std::string_view setting) {
  const std::string value = Trim(setting);
  return !value.empty() && !EqualsIgnoreCase(value, "NONE");
}

// The area's tag goes into the echo toss log once per call.
void TellEchoTossLog(const ConferenceRecord& c) {
  const std::string log = Trim(Config().EchoTossLog);
  const std::string tag = TrimRight(c.EchoTag);
  std::vector<std::string>& logged = Session().EchoTagsLogged;
  if (!IsSet(log) || tag.empty() || std::find(logged.begin(), logged.end(), tag) != logged.end())
    return;
  std::unique_ptr<File> file;
  const int err = OpenByMode(log, "A", &file);
  if (err == kOk && file->Append(tag + "\r\n") == kOk) {
    // The tag is remembered only once the append has succeeded, so after a failure the next post
    // to the area tries again.
    logged.push_back(tag);
    return;
  }
  WriteLog(std::string(kIndent) + "Error " + N(err) + " writing echo toss log " + log);
}

void ReportPostFailure(int err, const std::string& path) {
  const std::string what = "Error " + N(err) + " posting FIDO msg " + path;
  WriteLog(std::string(kIndent) + what);
  NotePostFailure(what);
  SetColor(Colour::kWhite);
  PrintLine(std::string(kIndent) + "Error " + N(err) + " - unable to post message!");
}

// Net and node of the conference's own address; a point with a fake net
// addresses itself as node NetPoint of the fake net.
void SetOwnAddress(const ConferenceRecord& c, bool point_addressing, MsgHeader* h) {
  // With net 200, node 5, point 7 and fake net 30000, point addressing gives 30000/7 and point 0.
  // Without a fake net it gives 200/5 and point 7; without point addressing it gives 200/5 and
  // point 0. Origin and destination get the same address.
  const bool fake = point_addressing && c.NetFakeNet > 0 && c.NetPoint > 0;
  const int16_t net = fake ? c.NetFakeNet : c.NetNet;
  const int16_t node = fake ? c.NetPoint : c.NetNode;
  const int16_t point = fake || !point_addressing ? 0 : c.NetPoint;
  h->SetOrigNet(net);
  h->SetDestNet(net);
  h->SetOrigNode(node);
  h->SetDestNode(node);
  h->SetOrigPoint(point);
  h->SetDestPoint(point);
}

}  // namespace

MsgHeader FidoReplyHeader(const QwkMessageHeader& reply, const FullHeaderFields& names) {
  const ConferenceRecord& c = CurrentConf().Record;
  MsgHeader h;
  h.SetFromUser(names.from);
  h.SetToUser(names.to);
  h.SetSubject(names.subject);
  const std::string date = reply.Date();
  h.SetDateTime(IsYes(Config().UseCurrentDate)
                    ? FidoDateTime(TheClock().Now())
                    : FidoDateTime(Left(date, 6) + "19" + Right(date, 2), reply.Time() + ":00"));
  const bool is_private = reply.Status() == '*' || reply.Status() == '+';
  h.SetAttribute(kFidoLocal | (is_private ? kFidoPrivate : 0));
  SetOwnAddress(c, true, &h);
  h.SetOrigZone(c.NetZone);
  return h;
}

MsgHeader FidoOnlineHeader(std::string_view to, std::string_view subject, bool is_private) {
  const CurrentConferenceState& current = CurrentConf();
  MsgHeader h;
  h.SetFromUser(current.Alias.empty() ? Session().FirstName + " " + Session().LastName
                                      : current.Alias);
  h.SetToUser(to);
  h.SetSubject(subject);
  h.SetDateTime(FidoDateTime(TheClock().Now()));
  h.SetAttribute(kFidoLocal | (is_private ? kFidoPrivate : 0));
  SetOwnAddress(current.Record, false, &h);
  return h;
}

int FidoReplyText(ReplyReader& reader, const ReplyEntry& entry, const QwkMessageHeader& reply,
                  const ReplyHeadLines& head, std::string* text) {
  std::string raw;
  if (int err = reader.ReadText(entry, 0, entry.text_blocks, &raw); err != 0) return err;
  // The head is exchanged before the tear line is looked for, because `keep` is an offset into the
  // text as the filter is fed it.
  raw.replace(0, std::min(head.length, raw.size()), head.kept);
  const bool tagged = reply.NetTag() == '*';
  // A network node's own tear line, the last one, stays as it is.
  const size_t keep = tagged && Session().NetUserType != 0 ? LastTearLine(raw) : std::string::npos;
  ReplyTextFilter filter(CurrentConferenceFilterSettings(keep));
  std::string body = filter.Feed(raw) + filter.Finish();
  // The packet's line separator becomes the CR that *.MSG text uses. The kludge literal below is
  // in two pieces because in one piece the E after \x01 would be read as another hex digit.
  std::replace(body.begin(), body.end(), kLineSeparator, '\r');
  // The padding and the last line's own break go; one CR ends the text.
  *text = (tagged ? "\x01"
                    "ENI: OL\r"
                  : "") +
          EndMsgText(body);
  return 0;
}

// Unlike a reply's text, these lines pass through no filter here and get no kludge: "Hi" and "Bye"
// become "Hi\rBye\r", and no lines give an empty text.
std::string FidoOnlineText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

FidoPostOutcome PostFidoMessage(int conference, MsgHeader header, std::string_view text) {
  // The private check and the record read below go by the current conference, so the selection
  // comes first. The header is a copy, so what the check and the proper-casing change stays out of
  // the caller's header.
  SelectConference(conference);
  if (!CheckPrivateAllowed(&header)) return FidoPostOutcome::kKilled;
  const ConferenceRecord& c = CurrentConf().Record;
  header.SetFromUser(ProperCase(header.FromUser()));
  header.SetToUser(ProperCase(header.ToUser()));

  const MsgDirPlace place = MsgDirPlaceOf(c);
  // One hold of the lock from choosing the number to indexing the file.
  ScopedLock lock("LKFILES");
  // A first choice that also gives a failure report its path if Create fails. Publish receives
  // pointers to both number and path, so read them again after it.
  int number = NextMsgFileNumber(place);
  std::string path = MsgFilePath(place.dir, number);
  std::vector<std::string> not_plain;
  NewMsgFile file;
  int err = file.Create(place.dir);
  if (err == kOk) {
    // Header, text, optional tear and origin lines and the closing NUL go out in one write, and
    // Publish runs only if that write succeeded. A message cut short by an error is therefore not
    // published.
    std::string bytes = header.record().bytes() + std::string(text);
    if (IsYes(c.AddOrigin)) bytes += TearAndOrigin(c);
    bytes += '\0';
    err = file.file()->WriteAt(0, bytes);  // the file was made empty just now
    if (err == kOk) err = file.Publish(&number, &path, &not_plain);
  }
  for (const std::string& passed : not_plain) LogNotPlainFile(passed);
  if (err == kFileAlreadyExists) return FidoPostOutcome::kFull;
  if (err != kOk) {
    // The lock goes before the caller is told, so that slow output does not hold up others waiting
    // for LKFILES.
    lock.Release();
    ReportPostFailure(err, path);
    return FidoPostOutcome::kFailed;
  }
  IndexNewMsgFile(place, number, MessageKey(header));
  lock.Release();
  PrintLine(" Message #" + N(number) + " posted.");
  TellEchoTossLog(c);
  return FidoPostOutcome::kPosted;
}

void ShowFidoReplySummary(const MsgHeader& header) {
  ShowSummary(ReplySummaryLine(CurrentConf().Record.Name, Left(header.ToUser(), 25),
                               Left(header.Subject(), 25),
                               (header.Attribute() & kFidoPrivate) != 0));
}

FidoPostOutcome PostFidoReply(ReplyReader& reader, const ReplyEntry& entry,
                              const QwkMessageHeader& reply, const FullHeaderFields& names,
                              const ReplyHeadLines& head) {
  const MsgHeader header = FidoReplyHeader(reply, names);
  ShowFidoReplySummary(header);
  std::string text;
  // The summary is already on the screen when the text is read, so a read error appears beneath
  // the message it belongs to. Nothing has been created in the directory by then.
  if (int err = FidoReplyText(reader, entry, reply, head, &text); err != 0) {
    ReportReplyReadError(err);
    return FidoPostOutcome::kFailed;
  }
  const FidoPostOutcome outcome = PostFidoMessage(CurrentConf().CurrentConference, header, text);
  if (outcome == FidoPostOutcome::kFull) ReportFullBase();
  return outcome;
}

}  // namespace lark
