/*
 * Carries out the editor's commands that change lines already entered. Each one collects its words
 * from the command line or from a question, checks the numbers against the lines in use, and
 * touches the buffer only after the last check. An answer may hold several words, and DeleteLines
 * uses them up one by one before it asks again.
 */
#include <string>
#include <vector>

#include "platform/text.h"
#include "profile/input_words.h"
#include "reply/editor_dialogue.h"
#include "session/caller_input.h"
#include "session/caller_output.h"

// Delete, Edit and Insert: each takes its numbers from the command line or
// asks for the ones missing, and changes nothing on a number out of range.
namespace lark {

namespace {

// Returns nothing, so a command can refuse and leave in one return statement.
void Refuse(const std::string& text) {
  SetColor(Colour::kBrightRed);
  PrintLine(text);
}

// The answer to a question for numbers, split at blanks.
std::vector<std::string> AskWords(const std::string& question, int length) {
  SetColor(Colour::kCyan);
  PrintText(question);
  return SplitAtBlanks(ReadEditorAnswer(length));
}

// Nine characters at most, so that the largest number, 999999999, still fits an int.
int NumberOf(const std::string& word) { return static_cast<int>(DecimalValue(word.substr(0, 9))); }

// Words after the first `skip` of the command line.
std::vector<std::string> After(const std::vector<std::string>& words, size_t skip) {
  return words.size() > skip ? std::vector<std::string>(words.begin() + skip, words.end())
                             : std::vector<std::string>();
}

// "Delete lines 3-5 ([Y]es, N)o, L)ist)?" until the answer is not "L";
// true to delete.
bool ConfirmDelete(const EditorState& state, int from, int to) {
  for (;;) {
    PrintBlankLine();
    SetColor(Colour::kCyan);
    PrintText("Delete lines " + std::to_string(from) + "-" + std::to_string(to) +
              " ([Y]es, N)o, L)ist)? ");
    const std::string answer = FirstAnswerChar(3);
    if (answer == "N") return false;
    // Enter counts as Yes; only "L" comes round to the question again.
    if (answer != "L") return true;
    ListEditorLines(state, from, to);
  }
}

}  // namespace

// Words "D 3 5 Y" give from 3, to 5 and the answer "Y", so no question is asked and three lines
// go. With "D 3 5" the answer is missing and ConfirmDelete asks for it.
void DeleteLines(EditorState& state, const std::vector<std::string>& words) {
  const int n = state.text.InUse();
  if (n == 0) return Refuse("Nothing to delete.");
  std::vector<std::string> given = After(words, 1);
  if (given.empty()) given = AskWords("Delete from line # (1-" + std::to_string(n) + ")? ", 20);
  const int from = given.empty() ? 0 : NumberOf(given[0]);
  if (from < 1 || from > n) return Refuse("Out of range.");
  // Drops the number just used, so the next one is again the first word.
  given = After(given, 1);
  if (given.empty()) {
    PrintBlankLine();
    given = AskWords("Up to and including line # (" + std::to_string(from) + "-" +
                         std::to_string(n) + ") [ENTER] = " + std::to_string(from) + "? ",
                     20);
  }
  // Enter alone deletes the single line `from`.
  const int to = given.empty() ? from : NumberOf(given[0]);
  if (to < from || to > n) return Refuse("Out of range.");
  given = After(given, 1);
  const std::string answer = given.empty() ? "" : given[0].substr(0, 1);
  if (answer == "N") return;
  if (answer == "L") ListEditorLines(state, from, to);
  if ((answer.empty() || answer == "L") && !ConfirmDelete(state, from, to)) return;
  state.text.Delete(from, to);
  PrintBlankLine();
  SetColor(Colour::kBrightRed);
  PrintLine(std::to_string(to - from + 1) + " line(s) deleted.");
}

void EditLine(EditorState& state, const std::vector<std::string>& words, const std::string& line) {
  const int n = state.text.InUse();
  if (n == 0) return Refuse("Nothing to edit!");
  std::vector<std::string> given = After(words, 1);
  if (given.empty()) given = AskWords("Line number to edit? ", 20);
  const int k = given.empty() ? 0 : NumberOf(given[0]);
  if (k < 1 || k > n) return Refuse("No such line number.");

  // What follows the number on the command line is "old;new".
  std::string strings;
  if (words.size() > 2) {
    // The strings are cut from the whole line, because the split words would lose the blanks
    // inside them. The search starts past the length of the command word to find the number
    // itself; `words` must come from this same `line`.
    const size_t number_at = line.find(words[1], words[0].size());
    strings = TrimLeft(line.substr(number_at + words[1].size()));
  }
  if (strings.empty()) {
    PrintBlankLine();
    SetColor(Colour::kWhite);
    PrintLine("Line #" + std::to_string(k) + " reads:");
    PrintNumberedLine(k, state.text.Line(k));
    PrintBlankLine();
    SetColor(Colour::kCyan);
    PrintLine("Search and replace.  Enter oldstring;newstring, or specify individually.");
    PrintText("Old string? ");
    SetColor(Colour::kGreen);
    strings = InputLine("", 60, TypedBytes::kMessageText).text;
    PrintBlankLine();
  }
  // Only the first ";" divides: "a;b;c" replaces "a" with "b;c". Without one, everything is the
  // old string and the new one is asked for.
  const size_t split = strings.find(';');
  const std::string old_text = strings.substr(0, split);
  std::string current = state.text.Line(k);
  // Finds the first occurrence only. An empty old string matches at 0, so ";Dear " puts "Dear " in
  // front of the line.
  const size_t at = current.find(old_text);
  if (at == std::string::npos) {
    PrintBlankLine();
    return Refuse("\"" + old_text + "\" not found.");
  }
  std::string new_text;
  if (split != std::string::npos) {
    new_text = strings.substr(split + 1);
  } else {
    PrintBlankLine();
    SetColor(Colour::kCyan);
    PrintText("New string? ");
    SetColor(Colour::kGreen);
    new_text = InputLine("", 60, TypedBytes::kMessageText).text;
    PrintBlankLine();
  }
  current.replace(at, old_text.size(), new_text);
  state.text.SetLine(k, current);
  PrintBlankLine();
  SetColor(Colour::kWhite);
  PrintLine("Line #" + std::to_string(k) + " reads:");
  // Read back from the buffer, so the caller sees the line as SetLine cut it.
  PrintNumberedLine(k, state.text.Line(k));
}

void InsertLines(EditorState& state, const std::vector<std::string>& words) {
  const int n = state.text.InUse();
  if (n == 0) return Refuse("Cannot insert - no message text entered yet.");
  std::vector<std::string> given = After(words, 1);
  if (given.empty()) {
    PrintBlankLine();
    given = AskWords("Insert before which line number (1 to " + std::to_string(n) + ")? ", 3);
  }
  const int k = given.empty() ? 0 : NumberOf(given[0]);
  if (k < 1 || k > n) return Refuse("No such line number.");
  const int room = state.limit - n;
  if (room <= 0) return Refuse("Out of room in message!  Delete lines, and try again.");
  SetColor(Colour::kWhite);
  PrintBlankLine();
  PrintBlankLine();
  PrintLine(std::to_string(room) + " lines available.");
  ShowRuler();
  // Entry finishes before the buffer changes, so the old lines keep their numbers until then; an
  // empty first line inserts nothing.
  state.text.InsertBefore(k, EnterLines(k, k + room - 1, ""));
}

}  // namespace lark
