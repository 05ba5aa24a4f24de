/*
 * Puts one question to the caller and returns a single letter or a trimmed line. Both functions
 * start with Prompt, which discards typed-ahead input so that an earlier key cannot answer the new
 * question.
 */
#include "fidonet/netmail_question.h"

#include "platform/text.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

void Prompt(std::string_view prompt) {
  SetColor(Colour::kGreen);
  PrintText(prompt);
  SetColor(Colour::kBrightCyan);
  FlushInput();
}

}  // namespace

char AskLetter(std::string_view prompt, EchoWord echo, int length) {
  Prompt(prompt);
  if (Session().TurboKeys) {
    const std::string key = GetKey();
    // Enter, or a key string of any other length than one, counts as no answer. The echo function
    // is still called then, so it must accept 0.
    const char letter = key.size() == 1 && key[0] != kKeyCr ? UpperChar(key[0]) : 0;
    PrintLine(echo(letter));
    return letter;
  }
  const std::string line = InputLine("", length).text;
  PrintBlankLine();
  return line.empty() ? 0 : UpperChar(line[0]);
}

std::string AskText(std::string_view prompt, int length, std::string_view offered) {
  Prompt(prompt);
  const std::string line = InputLine(offered, length).text;
  PrintBlankLine();
  return Trim(line);
}

}  // namespace lark
