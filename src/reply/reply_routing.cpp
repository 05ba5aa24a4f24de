#include "reply/reply_routing.h"

#include "platform/text.h"
#include "qwk/qwke.h"
#include "qwk/read_ahead_file.h"
#include "rbbs/alias_lookup.h"
#include "rbbs/conference_state.h"
#include "rbbs/message_base.h"
#include "rbbs/select_conference.h"
#include "reply/active_count_cache.h"
#include "reply/control_messages.h"
#include "reply/fido_post.h"
#include "reply/rbbs_post_header.h"
#include "reply/reply_checks.h"
#include "reply/reply_posting.h"
#include "reply/reply_reader.h"
#include "reply/reply_report.h"
#include "reply/reply_split.h"
#include "reply/undelivered_notice.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

// The replies are read front to back a few blocks at a time, so the file is
// read ahead in pieces that hold a few hundred of them.
constexpr size_t kReplyReadWindow = 64 * 1024;

NetmailReplyPoster& NetmailPoster() { return Door().parts.Get<NetmailReplyPoster>(); }

// What stays between the replies of one file.
struct LoopState {
  bool selected = false;  // a reply's conference has been selected
  int64_t previous = 0;   // PreviousConference
  ActiveCounts counts;    // each conference's, for the whole run
  int line_limit = 0;
  bool network_caller = false;
  bool qwke = false;  // replies may open with long header lines
};

void SelectReplyConference(LoopState& state, int64_t conference) {
  if (state.selected && conference == state.previous) return;
  state.selected = true;
  state.previous = conference;
  SelectConference(IsKnownConference(conference) ? static_cast<int>(conference) : 0);
  LookupAlias();
  state.line_limit = LineLimitOf(CurrentConf().Record.MaxLinesCode, state.network_caller);
}

ReplyStanding StandingOf(const FullHeaderFields& names, int64_t conference, bool network_caller) {
  const CurrentConferenceState& current = CurrentConf();
  ReplyStanding s;
  s.network_caller = network_caller;
  s.in_range = IsKnownConference(conference);
  s.conf_user_rec = s.in_range ? Conferences().Call(static_cast<int>(conference)).ConfUserRec : 0;
  s.caller_security = Session().Security;
  s.conference_security = Session().ConferenceSecurity;
  s.post_security = current.Record.PostSecurity;
  s.sysop_security = Config().SysopSecurity;
  s.from = names.from;
  s.caller_name = CallerName();
  s.alias = current.Alias;
  s.base = CurrentBase().Kind();
  s.netmail_posting = static_cast<bool>(NetmailPoster());
  return s;
}

// The head lines of a reply's text, read from its first chunk: a From line
// counts only for the caller's name and his alias here.
ReplyHeadLines ReadHeadLines(ReplyReader& reader, const ReplyEntry& entry) {
  std::string chunk;
  if (reader.ReadText(entry, 0, kReplyChunkBlocks, &chunk) != 0) return ReplyHeadLines();
  return ParseReplyHeadLines(chunk, {CallerName(), CurrentConf().Alias}, kLineSeparator);
}

// The reply's names: the header's fields, or the head lines taken in their
// place.  Upper-cased for an RBBS-PC conference, the caller's alias in place
// of his name; the header gets them too (cut to its fields), for the notice
// about an undeliverable reply.
FullHeaderFields PrepareNames(QwkMessageHeader* header, const FullHeaderFields& taken) {
  FullHeaderFields names{taken.to.empty() ? header->To() : taken.to,
                         taken.from.empty() ? header->From() : taken.from,
                         taken.subject.empty() ? header->Subject() : taken.subject};
  if (CurrentBase().UpperCaseNames()) {
    for (std::string* name : {&names.to, &names.from, &names.subject}) *name = UpperCase(*name);
  }
  const std::string& alias = CurrentConf().Alias;
  if (!alias.empty() && names.from == CallerName()) names.from = alias;
  header->SetTo(names.to);
  header->SetFrom(names.from);
  header->SetSubject(names.subject);
  return names;
}

// Names in the log a reply (or the notice for one) that an error kept out of
// its base, and the error its report gave.
void LogNotPosted(const std::string& what) {
  std::string why = TakePostFailure();
  if (why.empty()) why = "see above";  // a report that left no note
  WriteLog(std::string(kIndent) + what + " not posted: " + why);
}

// `what` names the reply or notice for the log.
void Count(ReplyPostOutcome outcome, const std::string& what, int* posted,
           ReplyRunSummary* summary) {
  switch (outcome) {
    case ReplyPostOutcome::kPosted: ++*posted; break;
    case ReplyPostOutcome::kFull: ++summary->full; break;
    case ReplyPostOutcome::kFailed:
      ++summary->failed;
      LogNotPosted(what);
      break;
    case ReplyPostOutcome::kAborted: ++summary->killed; break;
  }
}

// Posts a deliverable reply into the current conference's base.
ReplyPostOutcome PostIntoBase(ReplyReader& reader, const ReplyEntry& entry,
                              const QwkMessageHeader& reply, const FullHeaderFields& names,
                              const ReplyHeadLines& head, LoopState& state) {
  const BaseKind kind = CurrentBase().Kind();
  if (kind == BaseKind::kEchoArea) {
    switch (PostFidoReply(reader, entry, reply, names, head)) {
      case FidoPostOutcome::kPosted: return ReplyPostOutcome::kPosted;
      case FidoPostOutcome::kKilled: return ReplyPostOutcome::kAborted;
      case FidoPostOutcome::kFull: return ReplyPostOutcome::kFull;
      case FidoPostOutcome::kFailed: break;
    }
    return ReplyPostOutcome::kFailed;
  }
  RbbsMessageHeader header = ReplyPostHeader(reply, names);
  if (!CheckPrivateAllowed(&header)) return ReplyPostOutcome::kAborted;
  if (kind == BaseKind::kNetmailArea)
    return NetmailPoster()(reader, entry, reply, names, head, header.Status() == '*');
  ReplyPostContext context{state.counts.Of(entry.conference), state.line_limit,
                           state.network_caller, &head};
  return PostReply(reader, entry, reply, header, context);
}

// "n (" + its summary line + ")": the reply's place in the file and what it
// was meant to be.
std::string ReplyName(int ordinal, const ReplyEntry& entry, const FullHeaderFields& names) {
  return std::to_string(ordinal) + " (" +
         ReplySummaryLine(CurrentConf().Record.Name, Left(names.to, 25), Left(names.subject, 25),
                          IsPrivateReply(entry.header)) +
         ")";
}

}  // namespace

void RegisterNetmailReplyPoster(NetmailReplyPoster poster) { NetmailPoster() = std::move(poster); }

ReplyRunSummary ProcessReplyMessages(File& reply_file) {
  ReplyRunSummary summary;
  ReadAheadFile read_ahead(&reply_file, kReplyReadWindow);
  ReplyReader reader(read_ahead);
  if (reader.Open() != 0) return summary;
  LoopState state;
  state.network_caller = Session().NetUserType != 0;
  state.qwke = QwkeForThisCall();

  int notices_tried = 0;
  int notices_withheld = 0;
  int ordinal = 0;
  ReplyEntry entry;
  while (reader.Next(&entry)) {
    ++ordinal;
    TakePostFailure();  // a note of an earlier post belongs to no reply here
    SelectReplyConference(state, entry.conference);
    if (entry.blocks == 0) {
      ++summary.skipped;
      continue;
    }
    // A QWK network node may post only where its NetFlags allow.
    if (state.network_caller && (!IsKnownConference(entry.conference) ||
                                 !(CurrentConf().DoorRecord.NetFlags() & kNetNodeMayUse))) {
      ++summary.skipped;
      reader.Skip(entry);
      continue;
    }
    const ReplyHeadLines head = state.qwke ? ReadHeadLines(reader, entry) : ReplyHeadLines();
    if (IsControlMessage(entry.header, head.taken)) {
      HandleControlMessage(reader, entry, head);
      ++summary.control;
      state.selected = false;  // the handler selects conferences of its own
      reader.Skip(entry);
      continue;
    }

    QwkMessageHeader reply = entry.header;
    const FullHeaderFields names = PrepareNames(&reply, head.taken);
    const UndeliveredReason reason =
        ReasonFor(StandingOf(names, entry.conference, state.network_caller));
    const std::string name = ReplyName(ordinal, entry, names);
    PrintBlankLine();
    if (reason != UndeliveredReason::kNone && notices_tried >= kMostNoticesPerUpload - 1) {
      ++notices_withheld;
    } else if (reason != UndeliveredReason::kNone) {
      ++notices_tried;
      const std::string text = NoticeText(
          reply, Session().FirstName, CurrentConf().Record.Name,
          ReasonText(reason, names.from, reply.record().Raw(1, 7), CurrentConf().Record.Name));
      SelectConference(Session().HomeConference);
      state.selected = false;  // the next reply selects its conference again
      ActiveCountCache home_cache;
      Count(PostUndeliveredNotice(reader, entry, text, &home_cache, state.network_caller),
            "The notice returning reply " + name, &summary.notices, &summary);
    } else {
      Count(PostIntoBase(reader, entry, reply, names, head, state), "Reply " + name,
            &summary.posted, &summary);
    }
    reader.Skip(entry);
  }
  if (notices_withheld > 0) {
    SelectConference(Session().HomeConference);
    ActiveCountCache home_cache;
    TakePostFailure();
    Count(PostNoticeText(WithheldNoticesText(Session().FirstName, notices_withheld), &home_cache,
                         state.network_caller),
          "The notice of " + std::to_string(notices_withheld) + " further undelivered replies",
          &summary.notices, &summary);
  }
  return summary;
}

}  // namespace lark
