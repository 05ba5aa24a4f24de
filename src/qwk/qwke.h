#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The extended QWK conventions that newer offline readers take: header
// fields longer than the 25 characters of a QWK header travel as "To:",
// "From:" and "Subject:" lines at the top of the message text, in packets
// and in reply packets alike.  Nothing in MESSAGES.DAT's layout changes.
namespace lark {

// Whether this call's packets and reply packets use the conventions: the
// sysop has not turned them off (QwkExtensions "N") and the caller is no
// QWK network node (whose replies carry other people's names).
bool QwkeForThisCall();

// The width of a name or subject in a QWK header.
inline constexpr size_t kQwkFieldWidth = 25;

// The full values of a message's addressee, author and subject.
struct FullHeaderFields {
  std::string to;
  std::string from;
  std::string subject;
};

// The lines for the fields longer than a QWK header holds, in the order To,
// From, Subject, each ended by `separator`, then one empty line; empty when
// every field fits.
std::string LongFieldLines(const FullHeaderFields& fields, char separator);

// What the lines at the top of a reply's text say.  A From line is taken
// only when it names one of `own_names` (compared upper-cased): the caller
// may not post under another name.  Lines not taken (a From naming someone
// else, an empty value, a second line of a kind) stay in the text.
struct ReplyHeadLines {
  FullHeaderFields taken;  // empty where no line was taken
  // The first `length` bytes of the text are the head lines and the empty
  // line after them; `kept` (the lines not taken) stands in their place.
  size_t length = 0;
  std::string kept;
};

// Reads the head lines of a reply's text.  Only whole lines count: a line
// without its separator in `text` ends the head and stays text.
ReplyHeadLines ParseReplyHeadLines(std::string_view text, const std::vector<std::string>& own_names,
                                   char separator);

}  // namespace lark
