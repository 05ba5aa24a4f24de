/*
 * Builds the headers of posted messages from the configuration, the session and the clock. Each of
 * the three kinds starts from BasePostHeader, which sets the shared fields, and then adds its
 * names, subject and time. The current conference must already be selected, because its
 * ReadSecurity and, for online messages, its alias are read here.
 */
#include "reply/rbbs_post_header.h"

#include "platform/clock.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "reply/reply_reader.h"
#include "session/door_context.h"

namespace lark {

namespace {

// The name, or "SYSOP" when it is the sysop's full name.
std::string SysopAsSysop(std::string_view name) {
  // Both sides are upper case, so the comparison ignores case; a name that does not match is still
  // returned in upper case.
  std::string upper = UpperCase(TrimFieldRight(name));
  return upper == SysopFullName() ? std::string("SYSOP") : upper;
}

// What every posted header shares; Status decides the password.
RbbsMessageHeader BasePostHeader(bool is_private) {
  RbbsMessageHeader header;
  header.SetStatus(is_private ? '*' : ' ');
  header.SetHeaderCount(1);
  // CheckPrivateAllowed must change this together with Status when it makes a message public.
  header.SetPassword(is_private ? "^READ^" : "^KILL^");
  header.SetActiveFlag(kMsgActive);
  header.SetSecurity(CurrentConf().Record.ReadSecurity);
  header.SetReceivedDate(std::string(3, '\0'));
  header.SetReceivedTime(std::string(3, '\0'));
  return header;
}

void StampNow(RbbsMessageHeader* header) {
  header->SetTime(CurrentPostTime());
  header->SetDate(CurrentPostDate());
}

}  // namespace

std::string SysopFullName() {
  return UpperCase(Trim(Config().SysopFirstName) + " " + Trim(Config().SysopLastName));
}

std::string CallerName() {
  return UpperCase(Trim(Session().FirstName) + " " + Trim(Session().LastName));
}

std::string CurrentPostDate() {
  const std::string date = DateText(TheClock().Now());  // mm-dd-yyyy
  // Drops the century: "03-07-2024" gives "03-07-" and "24", so "03-07-24".
  return Left(date, 6) + Right(date, 2);
}

std::string CurrentPostTime() { return TimeText(TheClock().Now()); }

RbbsMessageHeader ReplyPostHeader(const QwkMessageHeader& reply) {
  return ReplyPostHeader(reply, FullHeaderFields{reply.To(), reply.From(), reply.Subject()});
}

RbbsMessageHeader ReplyPostHeader(const QwkMessageHeader& reply, const FullHeaderFields& names) {
  RbbsMessageHeader header = BasePostHeader(IsPrivateReply(reply));
  header.SetFrom(SysopAsSysop(names.from));
  header.SetTo(SysopAsSysop(names.to));
  header.SetSubject(UpperCase(names.subject));
  if (IsYes(Config().UseCurrentDate)) {
    StampNow(&header);
  } else {
    // The reply's time has no seconds, so ":00" brings it to the hh:mm:ss form that StampNow
    // writes.
    header.SetTime(reply.Time() + ":00");
    header.SetDate(reply.Date());
  }
  return header;
}

RbbsMessageHeader NoticePostHeader() {
  RbbsMessageHeader header = BasePostHeader(true);
  header.SetFrom(kNoticeAuthor);
  header.SetTo(CallerName());
  header.SetSubject(kNoticeSubject);
  StampNow(&header);
  return header;
}

RbbsMessageHeader OnlinePostHeader(std::string_view to, std::string_view subject, bool is_private) {
  RbbsMessageHeader header = BasePostHeader(is_private);
  const std::string alias = TrimFieldRight(CurrentConf().Alias);
  // An alias goes in as it stands, without the upper case or the "SYSOP" replacement a caller's
  // name gets.
  header.SetFrom(alias.empty() ? SysopAsSysop(CallerName()) : alias);
  header.SetTo(SysopAsSysop(to));
  header.SetSubject(UpperCase(subject));
  StampNow(&header);
  return header;
}

}  // namespace lark
