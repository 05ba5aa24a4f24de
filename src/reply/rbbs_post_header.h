#pragma once

#include <string>
#include <string_view>

#include "qwk/qwk_header.h"
#include "qwk/qwke.h"
#include "rbbs/rbbs_message_file.h"

// The header values of a message the door posts into a message file: a
// reply from a reply packet, the notice about an undeliverable reply, and a
// message entered online.  MsgNumber and BlockCount are left for the
// posting to fill in.
namespace lark {

// The door's name as the author of its notices.
inline constexpr std::string_view kNoticeAuthor = "LARKSPUR";
inline constexpr std::string_view kNoticeSubject = "UNDELIVERED MESSAGE";

// SysopFirstName + " " + SysopLastName, upper case.
std::string SysopFullName();
// The caller's FirstName + " " + LastName, upper case.
std::string CallerName();
// Today as mm-dd-yy and the time as hh:mm:ss, from the door's clock.
std::string CurrentPostDate();
std::string CurrentPostTime();

// A reply, its From, To and Subject already prepared by the reply run
// (upper case, alias applied): as the reply's header holds them, or the
// full names, which the message file's fields cut to their widths.
RbbsMessageHeader ReplyPostHeader(const QwkMessageHeader& reply);
RbbsMessageHeader ReplyPostHeader(const QwkMessageHeader& reply, const FullHeaderFields& names);
// The notice to the caller about one of his replies.
RbbsMessageHeader NoticePostHeader();
// A message entered online.
RbbsMessageHeader OnlinePostHeader(std::string_view to, std::string_view subject, bool is_private);

}  // namespace lark
