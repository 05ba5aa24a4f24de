/*
 * Runs the destination dialogue as a chain of steps. The questions return a Step, and
 * ChooseDestination repeats AskOnce for as long as it gets kAsk, so "search again" leads back to
 * the explanation from any depth. AskOnce branches to the sysop search, the lookup by address or
 * the address as typed. The address is stored before the caller has accepted it, so its content
 * counts only when ChooseDestination returns true.
 */
#include "fidonet/choose_destination.h"

#include <string>
#include <vector>

#include "fidonet/netmail_question.h"
#include "fidonet/nodelist.h"
#include "platform/text.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

constexpr int kAddressLength = 20;
constexpr int kChoiceLength = 3;
constexpr std::string_view kAddressPrompt =
    "Destination (Zone:Net/Node[.Point]), [ENTER] aborts -> ";

enum class Step { kAsk, kAbortQuestion, kDone, kAborted };

// Any key but S gives the word of the default choice, in step with the callers, which compare the
// answer only with 'S'.
std::string SearchOrAbort(char k) { return k == 'S' ? "Search" : "Abort!"; }
std::string SearchOrAccept(char k) { return k == 'S' ? "Search" : "Accept"; }
std::string SearchKind(char k) { return k == 'I' ? "ID" : k == 'S' ? "Sysop" : "Bypass"; }

// "S)earch again, or [A]bort message?"
Step AbortQuestion() {
  // Nothing is logged on S, because the dialogue goes on; only a real abort leaves a line in the
  // log.
  if (AskLetter("S)earch again, or [A]bort message? ", SearchOrAbort) == 'S') return Step::kAsk;
  SetColor(Colour::kWhite);
  PrintLine("*USER ABORT* - Netmail message not posted!");
  WriteLog(std::string(kIndent) + "User aborted posting of netmail message.");
  SetColor(Colour::kCyan);
  return Step::kAborted;
}

Step AcceptOrSearch() {
  return AskLetter("S)earch again, or [A]ccept? ", SearchOrAccept) == 'S' ? Step::kAsk
                                                                          : Step::kDone;
}

void Labelled(std::string_view label, std::string_view value) {
  SetColor(Colour::kYellow);
  PrintText(label);
  SetColor(Colour::kWhite);
  PrintLine(value);
}

void TwoBlankLines() {
  PrintBlankLine();
  PrintBlankLine();
}

// Numbers the records from 1, so SearchBySysop takes 1 off the caller's choice to get the index.
void ShowBatch(const std::vector<NodeRecord>& found) {
  PrintText("\b");
  PrintLine("Found " + std::to_string(found.size()) + " matching name(s).");
  TwoBlankLines();
  for (size_t i = 0; i < found.size(); ++i) {
    const NodeRecord& r = found[i];
    SetColor(Colour::kWhite);
    PrintText(PadLeft(std::to_string(i + 1), 2) + " - ");
    SetColor(Colour::kBrightGreen);
    // Dots fill the name to exactly 24 characters and a longer name is cut: one of 10 characters
    // gets 14 dots.
    PrintText(Left(r.SysopName() + std::string(24, '.'), 24) + ":  ");
    SetColor(Colour::kBrightCyan);
    PrintText(PadRight(ZoneNetNode({r.Zone(), r.Net(), r.Node(), 0}), 14) + " ");
    SetColor(Colour::kWhite);
    PrintLine(r.Phone());
  }
}

// Shows the taken record and asks whether to accept it.
Step TakeRecord(const NodeRecord& r, FidoAddress* address) {
  *address = {r.Zone(), r.Net(), r.Node(), 0};
  TwoBlankLines();
  Labelled("Address: ", ZoneNetNode(*address));
  Labelled("  Sysop: ", r.SysopName());
  Labelled("  Phone: ", r.Phone());
  PrintBlankLine();
  return AcceptOrSearch();
}

// The outer loop fetches one batch of matches, the inner one asks about it until the caller picks,
// pages on, relists or quits. A batch with a single match skips the list and goes straight to
// TakeRecord.
Step SearchBySysop(FidoAddress* address) {
  const std::string name = AskText("Partial Sysop name ([ENTER] aborts) -> ", 72);
  if (name.empty()) return AbortQuestion();
  // Where the next batch starts: 0 is the beginning of the nodelist, and a value above 0 after a
  // search means there may be more to show.
  int64_t resume = 0;
  for (;;) {
    TwoBlankLines();
    SetColor(Colour::kYellow);
    PrintText("Looking for " + UpperCase(name) + " :  ");
    SetColor(Colour::kWhite);
    const std::vector<NodeRecord> found =
        FindNodesBySysop(&Files(), Session().NodelistDataPath, name, &resume);
    if (found.empty()) {
      PrintText("\b");
      PrintLine("Not found!");
      TwoBlankLines();
      return AbortQuestion();
    }
    if (found.size() == 1) {
      PrintText("\b");
      return TakeRecord(found[0], address);
    }
    ShowBatch(found);
    const bool more = resume > 0;
    for (;;) {
      if (!more) {
        SetColor(Colour::kBrightRed);
        PrintLine("*END LIST*");
      }
      PrintBlankLine();
      SetColor(Colour::kGreen);
      PrintText("Enter destination (1 to " + std::to_string(found.size()) + "), R)elist, ");
      SetColor(Colour::kWhite);
      PrintText("[ENTER] ");
      const std::string answer =
          UpperCase(AskText(more ? "for more, or Q)uit? " : "to quit? ", kChoiceLength));
      // Enter pages on only while there is more; after the last batch it falls through to the quit
      // test below.
      if (answer.empty() && more) break;  // the next batch
      if (answer == "R") {
        // Relisting starts again from the first batch, not from the one on the screen.
        resume = 0;
        break;
      }
      if (answer.empty() || answer[0] == 'Q') {
        TwoBlankLines();
        return AbortQuestion();
      }
      // Text that is no plain number becomes 0, which the range test refuses. With 12 records,
      // "12" takes found[11], while "0", "13" and "X" ask again about the same batch.
      const int64_t choice = IsPlainNumber(answer) ? DecimalValue(answer) : 0;
      if (choice >= 1 && choice <= static_cast<int64_t>(found.size())) {
        return TakeRecord(found[choice - 1], address);
      }
      TwoBlankLines();
      SetColor(Colour::kBrightRed);
      PrintLine("Out of range - try again.");
    }
  }
}

// Looks the address up in the nodelist (steps for "I" and automatic).
Step HuntUp(bool* automatic, FidoAddress* address) {
  TwoBlankLines();
  SetColor(Colour::kYellow);
  // The lookup goes by zone, net and node alone, so the line ends in ".0" even for a point:
  // 1:234/5.6 shows as 1:234/5.0, and the note further down names point 6.
  PrintText("Hunting up " + ZoneNetNode(*address) + ".0...");
  NodeFound node;
  if (!FindNodeById(&Files(), Session().NodelistIndexPath, Session().NodelistDataPath,
                    address->zone, address->net, address->node, &node)) {
    PrintLine("*NOT* found!");
    *automatic = false;
    return AbortQuestion();
  }
  PrintLine("found!");
  if (address->point > 0) {
    PrintBlankLine();
    SetColor(Colour::kWhite);
    PrintText("*NOTE* - ");
    SetColor(Colour::kBrightMagenta);
    PrintLine("Message is addressed to a point (#" + std::to_string(address->point) +
              ") off of the following system:");
    PrintBlankLine();
  }
  Labelled("Sysop: ", node.sysop);
  Labelled("Phone: ", node.phone);
  PrintBlankLine();
  // An automatic address that was found needs no confirmation; a typed one does.
  return *automatic ? Step::kDone : AcceptOrSearch();
}

// One pass of the dialogue from the explanation on.
Step AskOnce(bool* automatic, FidoAddress* address) {
  SetColor(Colour::kYellow);
  PrintBlankLine();
  PrintLine("Larkspur now needs to know the Zone, Net, Node (and optional point) ID");
  PrintLine("of the recipient.");
  PrintBlankLine();
  PrintLine("You can search by either I.D. or Sysop name, or you can bypass the search");
  PrintLine("and enter the info directly (ID is the faster of the two searches).");
  PrintBlankLine();
  const char kind =
      AskLetter("Search by I)D, or S)ysop name ([ENTER] = bypass the search)? ", SearchKind);
  if (kind == 'S') return SearchBySysop(address);
  *address = ParseFidoAddress(AskText(kAddressPrompt, kAddressLength));
  if (kind == 'I') {
    // An empty or malformed entry parses to zeros and ends here. Node 0 is let through to the
    // lookup.
    if (address->zone < 1 || address->net < 1) return AbortQuestion();
    return HuntUp(automatic, address);
  }
  // Bypass: a typed address is taken as it stands.
  if (address->zone != 0 && address->net != 0) return Step::kDone;
  return AbortQuestion();
}

}  // namespace

// Leaves the address untouched when it returns false.
bool AutomaticAddress(std::string_view first_line, FidoAddress* address) {
  const std::string upper = UpperCase(first_line);
  const size_t to = upper.find("TO:");
  if (to == std::string::npos) return false;
  // The upper-case copy serves only to find "TO:"; the text is cut from the original line at the
  // same offset. "To: 1:234/5" gives zone 1, net 234, node 5.
  const FidoAddress a = ParseFidoAddress(Trim(std::string_view(first_line).substr(to + 3)));
  if (a.zone < 1 && a.net < 1) return false;
  *address = a;
  return true;
}

bool ChooseDestination(bool* automatic, FidoAddress* address) {
  // The automatic address gets a single lookup. If that fails and the caller wants to search
  // again, the loop carries on with the full dialogue.
  Step step = *automatic ? HuntUp(automatic, address) : AskOnce(automatic, address);
  while (step == Step::kAsk) step = AskOnce(automatic, address);
  return step == Step::kDone;
}

}  // namespace lark
