#pragma once

#include <functional>
#include <string>
#include <vector>

// The online line editor: a numbered message of up to 99 lines of 72
// characters, entered with word wrap and changed with the commands Abort,
// Continue, Delete, Edit, Insert, List and Save.  It is kind-neutral: what
// Save does with the message is the poster handed in, chosen for the
// conference's kind of message base by the caller.
namespace lark {

inline constexpr int kEditorMaxLines = 99;
inline constexpr int kEditorLineWidth = 72;

// What the online reader hands over to answer a message.
struct ReplyContext {
  std::string To;        // the author answered, trailing blanks removed
  std::string Subject;   // trailing blanks removed
  bool Private = false;  // the message answered was private
};

// A message as the caller saved it.
struct EditedMessage {
  int Conference = 0;
  std::string To;
  std::string Subject;
  bool Private = false;
  std::vector<std::string> Lines;  // the lines in use, in order
};

// Posts a saved message, printing its progress ("done." first) and its
// failures.  Runs right after "Formatting ... message..." with the
// conference current.
using MessagePoster = std::function<void(const EditedMessage& message)>;

// Writes a message in `conference` and hands it to `post` at Save.  A new
// message asks for To and Subject; a reply (reply not null) takes them from
// the context and starts from `lines` (the quote, possibly empty).  Every
// way out clears the lines; leaving the door while the editor waits posts
// nothing.
void MessageEditor(int conference, const MessagePoster& post, const ReplyContext* reply = nullptr,
                   std::vector<std::string> lines = {});

// The editor's line limit for the conference's MaxLinesCode: code - 32 when
// that is 1..99, otherwise 99; eight lines fewer for a caller who is not a
// network caller (may be 0 or less: no room).
int EditorLineLimit(unsigned char max_lines_code, bool network_caller);
// The lines a conference takes: the same without the eight lines.
int ConferenceLineLimit(unsigned char max_lines_code);

}  // namespace lark
