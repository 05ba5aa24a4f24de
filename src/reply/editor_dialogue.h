#pragma once

#include <string>
#include <vector>

#include "reply/editor_buffer.h"
#include "reply/message_editor.h"

// The pieces of the editor's dialogue, shared by its files.
namespace lark {

struct EditorState {
  int conference = 0;
  std::string conference_name;
  std::string to;
  std::string subject;
  bool reply_private = false;  // private is the default at Save
  int limit = 0;               // the line limit
  EditorBuffer text;
};

// Reads an answer of up to `length` characters and ends its line: upper case,
// leading blanks removed.
std::string ReadEditorAnswer(int length);
// The first non-blank character of a short answer ("" for none), upper case.
std::string FirstAnswerChar(int length);

// "Area: ..., To:, Subject:" and the ruler.
void ShowEditorHeader(const EditorState& state);
void ShowRuler();
// " 3: text" in the colours of line entry.
void PrintNumberedLine(int number, const std::string& text);
// Lines first..last, numbered, with the More question after each 20; false
// when the caller stopped the listing.
bool ListEditorLines(const EditorState& state, int first, int last);
// List: the header again and every line in use.
void ListMessage(const EditorState& state);

// Line entry from line `first` up to `last`: the first prompt offers
// `offered` for further typing, every later line starts with the word-wrap
// carry.  Returns the lines typed up to the empty one that ended entry.
std::vector<std::string> EnterLines(int first, int last, const std::string& offered);

// The commands; `words` is the command line split at blanks, `line` the
// whole of it.
void DeleteLines(EditorState& state, const std::vector<std::string>& words);
void EditLine(EditorState& state, const std::vector<std::string>& words, const std::string& line);
void InsertLines(EditorState& state, const std::vector<std::string>& words);
// Save: public or private, then the poster (or "Message aborted.").
void SaveMessage(EditorState& state, const MessagePoster& post);
// Abort: true when the message is given up.
bool ConfirmAbort(const EditorState& state);

}  // namespace lark
