/*
 * Shows one message page by page and finds out what the caller wants next. ShowMessage filters the
 * stored lines once, prints the header and hands ShowText the number of rows already used, so that
 * the first pause comes at the right place. Answers travel as a single upper-case letter, and an
 * empty one means the default. The quote question comes last and only for a reply.
 */
#include "reader/show_message.h"

#include <string>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/message_base.h"
#include "reader/reply_quote.h"
#include "reply/message_editor.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/terminal_safe_text.h"

namespace lark {

namespace {

constexpr int kHeaderRows = 5;
constexpr int kRowsBeforeMore = 22;
// The widths line up the right-hand column: 7 + 1 + 32 characters put the conference name at
// column 41, and 8 + 31 and a blank put "Sent:" there too.
constexpr size_t kNumberColumn = 32;
constexpr size_t kNameWidth = 31;

// What of the stored text may reach this caller's terminal.
std::string Safe(std::string_view stored) {
  return TerminalSafeText(stored, Session().GraphicsMode);
}

void ShowHeader(const ShownMessage& m) {
  const bool stamped = CurrentBase().StampsReceived();
  SetColor(Colour::kBrightGreen);
  PrintLine("Msg # :" + std::string(1, m.Status) +
            PadRight(std::to_string(m.MsgNumber), kNumberColumn) +
            TrimFieldRight(CurrentConf().Record.Name) + " conference");
  SetColor(Colour::kYellow);
  PrintLine("  From: " + PadRight(Safe(m.From), kNameWidth) + " Sent: " + Safe(m.Sent));
  SetColor(Colour::kBrightMagenta);
  PrintLine("    To: " + PadRight(Safe(m.To), kNameWidth) +
            (stamped ? " Recd: " + m.Received : ""));
  SetColor(Colour::kBrightCyan);
  PrintLine(" Topic: " + Safe(m.Subject));
  PrintBlankLine();
}

// A question at the line counter or after the text: its first letter.
std::string AskReading(const std::string& question) {
  SetColor(Colour::kBrightCyan);
  PrintText(question);
  FlushInput();
  SetColor(Colour::kWhite);
  const std::string answer = Session().TurboKeys ? GetKey() : InputLine("", 12).text;
  EraseLine();
  return UpperCase(TrimLeft(answer).substr(0, 1));
}

// The text, paused each screen; "N" or "R" at the More question stop it.
std::string ShowText(const MessageLines& lines, int counter) {
  size_t last = lines.size();
  while (last > 0 && Trim(lines[last - 1]).empty()) --last;
  SetColor(Colour::kGreen);
  for (size_t i = 0; i < last; ++i) {
    PrintLine(TrimRight(lines[i]));
    // With 5 header rows the counter reaches 22 after 17 lines, so the question comes after the
    // 18th; later pages start from 0 and hold 23. The last line never pauses, because the Next
    // question follows it at once.
    if (++counter <= kRowsBeforeMore || i + 1 == last) continue;
    counter = 0;
    const std::string answer = AskReading("More ([Y]es, N)o, R)eply)? ");
    if (answer == "N" || answer == "R") return answer;
    SetColor(Colour::kGreen);
  }
  return "";
}

bool WantsQuote() {
  SetColor(Colour::kCyan);
  PrintText("Quote this message (Y)es, [N]o)? ");
  SetColor(Colour::kGreen);
  const std::string answer = Session().TurboKeys ? GetKey() : InputLine("", 3).text;
  PrintBlankLine();
  // Enter means No here, unlike the reading questions, where it means Yes.
  return UpperCase(answer.substr(0, 1)) == "Y";
}

}  // namespace

ShowOutcome ShowMessage(const ShownMessage& message, const MessageLines& stored_lines,
                        const std::vector<std::string>& address_lines) {
  // Shown and quoted alike: a reply quotes what the caller saw.
  MessageLines lines;
  for (const std::string& line : stored_lines) lines.push_back(Safe(line));
  EraseLine();
  PrintBlankLine();
  ShowHeader(message);
  int counter = kHeaderRows;
  if (!address_lines.empty()) {
    for (const std::string& line : address_lines) PrintLine(line);
    PrintBlankLine();
    counter += static_cast<int>(address_lines.size());
  }
  ShowOutcome outcome;
  outcome.reply = ShowText(lines, counter) == "R";
  if (!outcome.reply) {
    PrintBlankLine();
    const std::string answer = AskReading("Next message ([Y]es, N)o, R)eply)? ");
    // An "N" at the More question only ends the text; the caller still gets here, and this answer
    // alone decides whether reading goes on.
    outcome.go_on = answer != "N";
    outcome.reply = answer == "R";
  }
  if (!outcome.reply) return outcome;
  const bool quote = WantsQuote();
  const CurrentConferenceState& current = CurrentConf();
  // The author's name is filtered with kGraphicsNone whatever the caller's mode, as the initials
  // become part of the reply's text.
  outcome.reply_lines =
      ReplyLines(lines, TerminalSafeText(message.From, kGraphicsNone), quote,
                 ConferenceHasGatewayFile(), ConferenceLineLimit(current.Record.MaxLinesCode));
  return outcome;
}

}  // namespace lark
