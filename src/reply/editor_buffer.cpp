/*
 * Holds the text as a vector that is brought back to kEditorMaxLines strings after each change, so
 * line k is at index k - 1 and unused lines are empty strings. Text is cut to the line width on
 * its way in, whichever method stores it.
 */
#include "reply/editor_buffer.h"

#include "reply/message_editor.h"

namespace lark {

namespace {

std::string Cut(const std::string& text) { return text.substr(0, kEditorLineWidth); }

}  // namespace

EditorBuffer::EditorBuffer() : lines_(kEditorMaxLines) {}

EditorBuffer::EditorBuffer(const std::vector<std::string>& lines) : EditorBuffer() {
  for (size_t i = 0; i < lines.size() && i < lines_.size(); ++i) lines_[i] = Cut(lines[i]);
}

// Empty lines between used ones count, and so does a line holding only blanks.
int EditorBuffer::InUse() const {
  for (int k = kEditorMaxLines; k >= 1; --k) {
    if (!lines_[k - 1].empty()) return k;
  }
  return 0;
}

const std::string& EditorBuffer::Line(int k) const {
  static const std::string kNone;
  return k >= 1 && k <= kEditorMaxLines ? lines_[k - 1] : kNone;
}

void EditorBuffer::SetLine(int k, const std::string& text) {
  if (k >= 1 && k <= kEditorMaxLines) lines_[k - 1] = Cut(text);
}

void EditorBuffer::Delete(int from, int to) {
  // Delete(3, 5) erases indexes 2 to 4, and the resize adds three empty lines at the end. The
  // range is not checked here, so callers must do it.
  lines_.erase(lines_.begin() + (from - 1), lines_.begin() + to);
  lines_.resize(kEditorMaxLines);
}

void EditorBuffer::InsertBefore(int k, const std::vector<std::string>& lines) {
  std::vector<std::string> cut;
  for (const std::string& line : lines) cut.push_back(Cut(line));
  lines_.insert(lines_.begin() + (k - 1), cut.begin(), cut.end());
  lines_.resize(kEditorMaxLines);
}

std::vector<std::string> EditorBuffer::Text() const {
  return {lines_.begin(), lines_.begin() + InUse()};
}

void EditorBuffer::Clear() { lines_.assign(kEditorMaxLines, std::string()); }

}  // namespace lark
