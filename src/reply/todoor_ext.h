#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// TODOOR.EXT, the area changes an offline reader sends back in the reply
// packet when the mail packet carried TOREADER.EXT: "AREA <conference>
// <flags>" drops a conference (flag D) or takes it (a, p or g: all mail,
// personal mail, personal and ALL; w: the caller's own messages too), and
// "RESET <conference> [count]" sets its last-read pointer to the start or
// that many messages before the end.  They act as the ADD, DROP and RESET
// control messages do.
namespace lark {

inline constexpr const char* kToDoorFileName = "TODOOR.EXT";

struct ToDoorChange {
  enum class Kind { kArea, kReset };
  Kind kind = Kind::kArea;
  int64_t conference = 0;
  std::string flags;   // AREA: as written (case counts)
  int64_t count = -1;  // RESET: messages to leave unread, -1 for none given
};

// The changes of the file's text, in order.  Lines with another identifier,
// without a plain conference number, AREA lines without flags and RESET
// lines whose count is no plain number are passed over.
std::vector<ToDoorChange> ParseToDoorExt(std::string_view text);

// Reads TODOOR.EXT from the work directory, when there is one, and carries
// out its changes, each with its summary and result line on screen and in
// the log.  A damaged file is read as far as it makes sense.
void ApplyToDoorExt();

}  // namespace lark
