/*
 * Carries names and subjects too long for a QWK header as lines at the top of the text, and takes
 * such lines out of a reply again. Writing and parsing share the same keys, and both sides must be
 * given the same separator. The parser only reports what it found; the text itself is left
 * unchanged.
 */
#include "qwk/qwke.h"

#include "platform/text.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr std::string_view kToKey = "To:";
constexpr std::string_view kFromKey = "From:";
constexpr std::string_view kSubjectKey = "Subject:";

void AddLongLine(std::string* out, std::string_view key, const std::string& value, char separator) {
  // A value of exactly 25 characters still fits the header and gets no line.
  if (value.size() <= kQwkFieldWidth) return;
  out->append(key);
  out->push_back(' ');
  out->append(value);
  out->push_back(separator);
}

bool NamesOwn(const std::string& value, const std::vector<std::string>& own_names) {
  const std::string upper = UpperCase(value);
  for (const std::string& name : own_names) {
    if (!name.empty() && UpperCase(Trim(name)) == upper) return true;
  }
  return false;
}

}  // namespace

bool QwkeForThisCall() {
  return UpperCase(Trim(Config().QwkExtensions)) != "N" && Session().NetUserType == 0;
}

std::string LongFieldLines(const FullHeaderFields& fields, char separator) {
  std::string lines;
  AddLongLine(&lines, kToKey, fields.to, separator);
  AddLongLine(&lines, kFromKey, fields.from, separator);
  AddLongLine(&lines, kSubjectKey, fields.subject, separator);
  if (!lines.empty()) lines.push_back(separator);
  return lines;
}

ReplyHeadLines ParseReplyHeadLines(std::string_view text, const std::vector<std::string>& own_names,
                                   char separator) {
  ReplyHeadLines head;
  bool seen_to = false, seen_from = false, seen_subject = false;
  bool took_any = false;
  size_t at = 0;
  std::string kept;
  while (at < text.size()) {
    const size_t end = text.find(separator, at);
    if (end == std::string_view::npos) break;
    const std::string_view line = text.substr(at, end - at);
    std::string_view key;
    bool* seen = nullptr;
    std::string* field = nullptr;
    if (line.starts_with(kToKey)) {
      key = kToKey, seen = &seen_to, field = &head.taken.to;
    } else if (line.starts_with(kFromKey)) {
      key = kFromKey, seen = &seen_from, field = &head.taken.from;
    } else if (line.starts_with(kSubjectKey)) {
      key = kSubjectKey, seen = &seen_subject, field = &head.taken.subject;
    }
    // A line of another kind, or a second one of the same kind, ends the head and stays in the
    // text from here on.
    if (seen == nullptr || *seen) break;
    *seen = true;
    const std::string value = Trim(line.substr(key.size()));
    const bool take = !value.empty() && (field != &head.taken.from || NamesOwn(value, own_names));
    if (take) {
      *field = value;
      took_any = true;
    } else {
      kept.append(line);
      kept.push_back(separator);
    }
    at = end + 1;
  }
  // When no line was taken the length is 0, so lines collected in `kept` are not cut from the text
  // either.
  if (!took_any) return ReplyHeadLines();
  // With | as separator and BOB not an own name, "To:ANN|From:BOB||Hi" brings `at` to 16; the
  // empty line makes the length 17, and `kept` is "From:BOB|".
  if (at < text.size() && text[at] == separator) ++at;  // the empty line after them
  head.length = at;
  head.kept = std::move(kept);
  return head;
}

}  // namespace lark
