/*
 * Maps the header of an RBBS-PC message to the header block of a QWK packet message. FillQwkHeader
 * copies or converts each field, while QwkFullFields gives addressee, author and subject uncut;
 * both use the same helpers, so the two forms agree up to the cut. SessionHeaderFill supplies the
 * caller's names for callers that do not pass a fill of their own.
 */
#include "qwk/qwk_header.h"

#include "platform/text.h"
#include "session/door_context.h"

namespace lark {

namespace {

// The addressee: upper-cased, the caller's own name for his personal mail
// to SYSOP, and " et al" after the name of a message to several.
std::string QwkAddressee(const RbbsMessageHeader& source, const QwkHeaderFill& fill) {
  // Upper-casing comes before " et al" is added, so the suffix stays in lower case. The name swap
  // also comes first, so personal mail to SYSOP with several header records reads "JOHN DOE et al"
  // for a caller John Doe.
  std::string to = UpperCase(source.To());
  if (fill.personal && TrimRight(to) == "SYSOP") {
    to = UpperCase(fill.caller_first_name + " " + fill.caller_last_name);
  }
  if (fill.header_count > 1) {
    to = TrimRight(to) + " et al";
  }
  return to;
}

// Upper-cased, without a leading reply mark "(R)" or "RE:".
std::string QwkSubject(const RbbsMessageHeader& source) {
  std::string subject = UpperCase(source.Subject());
  // One mark is removed and the blank after it stays: "Re: Disk" becomes " DISK", and "(R)Re:
  // Disk" becomes "RE: DISK".
  if (subject.compare(0, 3, "(R)") == 0 || subject.compare(0, 3, "RE:") == 0) subject.erase(0, 3);
  return subject;
}

}  // namespace

char QwkStatusOf(const RbbsMessageHeader& source) {
  const bool received = source.IsReceived();
  // The password mark is tested first, so a message that also has status '*' shows '!' or '^' and
  // not '*' or '+'.
  if (!source.Password().empty() && source.Password()[0] == '!') return received ? '^' : '!';
  if (source.Status() == '*') return received ? '+' : '*';
  return received ? '-' : ' ';
}

FullHeaderFields QwkFullFields(const RbbsMessageHeader& source, const QwkHeaderFill& fill) {
  FullHeaderFields fields;
  fields.to = TrimRight(QwkAddressee(source, fill));
  fields.from = TrimRight(UpperCase(source.From()));
  fields.subject = TrimRight(QwkSubject(source));
  return fields;
}

QwkMessageHeader FillQwkHeader(const RbbsMessageHeader& source, const QwkHeaderFill& fill) {
  QwkMessageHeader header;
  header.SetStatus(QwkStatusOf(source));
  header.SetMessageNumber(source.MsgNumberText());
  header.SetDate(source.Date());
  // The time field holds five characters, so the rest of the source time is left out.
  header.SetTime(Left(source.Time(), 5));
  header.SetTo(QwkAddressee(source, fill));
  header.SetFrom(UpperCase(source.From()));
  header.SetSubject(QwkSubject(source));
  header.SetPassword(source.Password());
  header.SetReferenceNumber("");
  header.SetBlockCount(0);
  header.SetActiveFlag(kQwkActive);
  // The field is 16 bits wide and the cast keeps the low bits: 70000 would be stored as 4464. The
  // logical number is cut in the same way.
  header.SetConferenceNumber(static_cast<uint16_t>(fill.conference));
  header.SetLogicalNumber(static_cast<uint16_t>(fill.logical_number));
  header.SetNetTag(' ');
  return header;
}

QwkHeaderFill SessionHeaderFill(int conference, int header_count, bool personal,
                                int logical_number) {
  QwkHeaderFill fill;
  fill.conference = conference;
  fill.header_count = header_count;
  fill.personal = personal;
  fill.logical_number = logical_number;
  fill.caller_first_name = Session().FirstName;
  fill.caller_last_name = Session().LastName;
  return fill;
}

QwkMessageHeader FillQwkHeader(const RbbsMessageHeader& source, int conference, int header_count,
                               bool personal, int logical_number) {
  return FillQwkHeader(source,
                       SessionHeaderFill(conference, header_count, personal, logical_number));
}

}  // namespace lark
