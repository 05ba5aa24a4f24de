/*
 * Decides whether a message may be posted in a conference and words the refusal. ReasonFor works
 * only on the values in its ReplyStanding and yields one reason, which ReasonText turns into text.
 * The private checks instead read the current conference and session, and may change the header
 * and ask the caller, so they must run before the header is written.
 */
#include "reply/reply_checks.h"

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_session.h"

namespace lark {

bool IsKnownConference(int64_t conference) {
  return conference >= 1 && conference <= Config().ConferenceCount;
}

// The first reason found stands, as the later tests run only while it is kNone. The name and
// membership tests are skipped for a network caller, but an unusable conference and closed netmail
// refuse his replies too.
UndeliveredReason ReasonFor(const ReplyStanding& s) {
  UndeliveredReason reason = UndeliveredReason::kNone;
  const bool unusable = !s.in_range || s.conf_user_rec == kNotAvailable;
  if (!s.network_caller) {
    const std::string from = UpperCase(TrimFieldRight(s.from));
    // Only the reply's name is put in upper case here, so caller_name and alias must arrive in
    // upper case to match.
    if (from != s.caller_name) {
      // Another name passes with sysop security or when it equals a non-empty alias. Either way
      // the rest of this chain is skipped, and only the two tests after it still apply.
      if (s.caller_security < s.sysop_security && (s.alias.empty() || from != s.alias)) {
        reason = UndeliveredReason::kWrongName;
      }
    } else if (unusable) {
      reason = UndeliveredReason::kNoConference;
    } else if (s.conf_user_rec > 0) {
      // Either level is enough. With post_security 10 and sysop_security 100, a conference
      // security of 5 is refused and 10 passes.
      if (s.conference_security < s.post_security && s.conference_security < s.sysop_security) {
        reason = UndeliveredReason::kSecurity;
      }
    } else if (s.conference_security < s.sysop_security) {
      // No positive user record means not a member; sysop security in the conference makes up for
      // that.
      reason = UndeliveredReason::kNotMember;
    }
  }
  // Whoever wrote it, a conference that cannot be used takes no reply.
  if (reason == UndeliveredReason::kNone && unusable) reason = UndeliveredReason::kNoConference;
  if (reason == UndeliveredReason::kNone && s.base == BaseKind::kNetmailArea &&
      !s.netmail_posting) {
    reason = UndeliveredReason::kNetmail;
  }
  return reason;
}

// The texts come in two forms: wrong name, security and netmail continue a sentence with
// "because", while the other two stand alone. Whoever shows them must allow for both.
std::string ReasonText(UndeliveredReason reason, std::string_view from,
                       std::string_view conference_field, std::string_view conference_name) {
  const std::string name = UpperCase(TrimFieldRight(conference_name));
  switch (reason) {
    case UndeliveredReason::kNone: return "";
    case UndeliveredReason::kWrongName:
      return "because your name on this board/conference is not \"" + TrimFieldRight(from) + "\". ";
    case UndeliveredReason::kSecurity:
      return "because your security level does not permit you to post in this conference. ";
    case UndeliveredReason::kNotMember:
      return "You must join the " + name + " conference before you may post in it.";
    case UndeliveredReason::kNoConference:
      return "Conference " + Trim(conference_field) +
             " is not available.  Most likely cause is uploading a REP packet" + kLineSeparator +
             "derived from a QWK packet which had a different list of conference numbers." +
             kLineSeparator + kLineSeparator + "Things to check:" + kLineSeparator +
             " - are you replying to a QWK from another mail door?" + kLineSeparator +
             " - did sysop renumber conferences in LARKSPR configuration?";
    case UndeliveredReason::kNetmail:
      return "because netmail cannot be sent from a reply packet on this board yet. ";
  }
  return "";
}

namespace {

// Whether a private message may stay private here without asking.
bool PrivateAllowedHere() {
  return IsYes(CurrentConf().Record.PrivateAllowed) ||
         Session().ConferenceSecurity >= Config().SysopSecurity;
}

// The message has been made public; the caller decides whether it is posted.
bool AskToPostPublic() {
  SetColor(Colour::kYellow);
  PrintLine("Private messages are NOT ALLOWED in this conference!");
  SetColor(Colour::kGreen);
  PrintText("Post this msg as p(U)blic, or K)ill it ([ENTER] kills)? ");
  SetColor(Colour::kBrightCyan);
  // Drops keys typed ahead, so that they do not answer a question the caller has not yet seen.
  FlushInput();
  std::string answer;
  if (Session().TurboKeys) {
    answer = UpperCase(GetKey());
    PrintLine(answer == "U" ? "Public" : "Kill");
  } else {
    // Only the first character counts, so "unsure" posts as public; an empty line stays empty and
    // kills the message.
    answer = UpperCase(InputLine("", 72).text.substr(0, 1));
    PrintBlankLine();
  }
  if (answer == "U") {
    PrintLine("Above message converted to PUBLIC.");
    return true;
  }
  PrintLine("Above message *NOT* posted!");
  return false;
}

}  // namespace

// The header is made public before the caller is asked, so it stays changed when false is
// returned; the message must then be dropped.
bool CheckPrivateAllowed(RbbsMessageHeader* header) {
  if (header->Status() != '*' || PrivateAllowedHere()) return true;
  header->SetStatus(' ');
  header->SetPassword("^KILL^");  // the password of a public post
  return AskToPostPublic();
}

bool CheckPrivateAllowed(MsgHeader* header) {
  if (!(header->Attribute() & kFidoPrivate) || PrivateAllowedHere()) return true;
  // Clears only the private bit; the other attributes stay as they were.
  header->SetAttribute(header->Attribute() & ~kFidoPrivate);
  return AskToPostPublic();
}

}  // namespace lark
