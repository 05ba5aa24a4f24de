// libFuzzer target: any bytes as the text of a reply, whose head lines
// ("To:", "From:", "Subject:") the door reads.  The first byte picks the
// line separator.  What is taken is a whole line's trimmed value, a From
// only when it names the caller, and the long fields the door writes into
// its packets read back the same.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/text.h"
#include "qwk/qwke.h"

namespace lark::fuzz {
namespace {

const std::vector<std::string> kOwnNames = {"JOHN SMITH", "THE WIZARD"};

void CheckTaken(const std::string& value, char separator) {
  Require(value.find(separator) == std::string::npos, "a taken value runs past its line");
  Require(value == Trim(value), "a taken value keeps its blanks");
}

void RunOne(const std::string& bytes) {
  if (bytes.empty()) return;
  const char separator = (bytes[0] & 1) ? '\xE3' : '\r';
  const std::string text = bytes.substr(1);
  const ReplyHeadLines head = ParseReplyHeadLines(text, kOwnNames, separator);
  Require(head.length <= text.size(), "the head runs past the text");
  Require(head.length == 0 || text[head.length - 1] == separator, "the head ends inside a line");
  Require(head.kept.size() <= head.length, "more kept than was read");
  const FullHeaderFields& f = head.taken;
  for (const std::string* value : {&f.to, &f.from, &f.subject}) CheckTaken(*value, separator);
  if (!f.from.empty()) {
    bool own = false;
    for (const std::string& name : kOwnNames) own = own || UpperCase(f.from) == name;
    Require(own, "a From line naming someone else was taken");
  }

  // The packet's lines for the long fields are read back whole.
  const std::string lines = LongFieldLines(f, separator);
  const ReplyHeadLines back = ParseReplyHeadLines(lines + "Body" + separator, kOwnNames, separator);
  auto long_only = [](const std::string& v) { return v.size() > kQwkFieldWidth ? v : ""; };
  Require(back.taken.to == long_only(f.to) && back.taken.subject == long_only(f.subject) &&
              back.taken.from == long_only(f.from),
          "the long field lines do not read back");
  Require(back.length == lines.size(), "the long field lines are not read as one head");
}

}  // namespace
}  // namespace lark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lark::fuzz::RunOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
