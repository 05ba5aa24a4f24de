#pragma once

#include <string>
#include <vector>

// The text of the message being written: lines 1 to 99 of at most 72
// characters.  The lines in use run up to the last non-empty one.
namespace lark {

class EditorBuffer {
 public:
  EditorBuffer();
  // The quote or text to start from, each line cut to 72 characters.
  explicit EditorBuffer(const std::vector<std::string>& lines);

  // The number of the last non-empty line (0: none).
  int InUse() const;
  // Line k (1..99); empty outside.
  const std::string& Line(int k) const;
  // Sets line k (1..99), cut to 72 characters.
  void SetLine(int k, const std::string& text);
  // Removes lines from..to (1 <= from <= to <= 99); the following ones move up.
  void Delete(int from, int to);
  // Puts `lines` before line k; the lines from k on move down, and lines
  // pushed past 99 are lost (the caller keeps within the line limit).
  void InsertBefore(int k, const std::vector<std::string>& lines);
  // Lines 1..InUse().
  std::vector<std::string> Text() const;
  void Clear();

 private:
  std::vector<std::string> lines_;  // index 0 is line 1
};

}  // namespace lark
