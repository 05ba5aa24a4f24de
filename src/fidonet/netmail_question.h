#pragma once

#include <string>
#include <string_view>

// The questions of the netmail dialogue: asked in Green after pending input
// is flushed, answered in BrightCyan.
namespace lark {

// The word echoed for a TurboKeys answer (the upper-cased key, 0 for Enter).
using EchoWord = std::string (*)(char key);

// With TurboKeys one key is read and its word echoed; otherwise a line of up
// to `length` characters, of which the first, upper-cased, counts.  0 for
// an empty answer.
char AskLetter(std::string_view prompt, EchoWord echo, int length = 72);

// A line of up to `length` characters with `offered` ready for editing,
// trimmed; a line end is printed after it.
std::string AskText(std::string_view prompt, int length, std::string_view offered = "");

}  // namespace lark
