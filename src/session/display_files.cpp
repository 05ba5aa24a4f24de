/*
 * Finds the display file that fits the caller's graphics mode and node, and shows it page by page.
 * ShowHelpFile passes the name from ResolveDisplayFile to ShowTextFile, which expands the codes of
 * each line, tracks the leading colour and stops at page prompts. RipProbe can raise the session's
 * GraphicsMode, which both name resolvers read, so names resolved before it may differ from later
 * ones.
 */
#include "session/display_files.h"

#include <memory>
#include <vector>

#include "platform/text.h"
#include "platform/text_file.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"

namespace lark {

// Tries every variant with the node before those without it. For mode 2, node "3" and ".MNU" the
// endings are C3.MNU, G3.MNU, 3.MNU, C.MNU, G.MNU and .MNU.
std::string ResolveDisplayFile(std::string_view ext) {
  const std::string base = Config().DoorFilesDir + kProductTag;
  const std::string& node = Session().NodeId;
  const int mode = Session().GraphicsMode;
  std::vector<std::string> candidates;
  for (const std::string& suffix : {node, std::string()}) {
    if (mode > 2) candidates.push_back(base + "R" + suffix + std::string(ext));
    if (mode > 1) candidates.push_back(base + "C" + suffix + std::string(ext));
    if (mode > 0) candidates.push_back(base + "G" + suffix + std::string(ext));
    candidates.push_back(base + suffix + std::string(ext));
  }
  for (const std::string& name : candidates) {
    if (Files().FileExists(name)) return name;
  }
  // The plain name is returned even though it does not exist, so callers must cope with a missing
  // file.
  return candidates.back();
}

std::string ResolveGraphicsVariant(std::string_view path) {
  size_t dot = path.find('.');
  std::string base(path.substr(0, dot));
  std::string ext = dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
  const int mode = Session().GraphicsMode;
  std::string letters = mode >= 3 ? "RCG" : mode == 2 ? "CG" : mode == 1 ? "G" : "";
  // In mode 2 NEWS.TXT is tried as NEWSC.TXT, then NEWSG.TXT; failing both, NEWS.TXT comes back
  // unchecked.
  for (char letter : letters) {
    std::string candidate = base + letter + ext;
    if (Files().FileExists(candidate)) return candidate;
  }
  return base + ext;
}

namespace {

// Splits a leading colour sequence (ESC "[" ... "m" before any "C") off a
// display-file line.
std::string TakeLeadingColour(std::string& line) {
  if (line.rfind("\x1b[", 0) != 0) return {};
  int64_t m = InStr(line, "m");
  int64_t c = InStr(line, "C");
  // InStr counts from 1 and gives 0 for no match. A "C" before the "m" marks a cursor move: in ESC
  // "[5CHome" C is at 4 and m at 7, so nothing is split off.
  if (c == 0) c = 100;
  if (m <= 0 || m >= c) return {};
  std::string colour = Left(line, m);
  line = Mid(line, m + 1);
  return colour;
}

// The page prompt after every 23 lines; true when the caller pressed Esc.
bool PagePromptAborted(const std::string& last_colour) {
  SetColor(Colour::kYellow);
  PrintText("Press any Key to continue, or [Esc] to quit...");
  std::string key;
  do {
    CheckCarrier();
    key = GetKey();
  } while (key.empty());
  bool aborted = key == std::string(1, kKeyEsc);
  if (!aborted) EraseLine();
  // The prompt changed the colour to yellow; this puts back the page's last leading colour, if it
  // had one.
  PrintText(last_colour);
  return aborted;
}

}  // namespace

int ShowTextFile(std::string_view path) {
  if (!Files().FileExists(path)) return kFileNotFound;
  std::unique_ptr<File> file;
  if (OpenByMode(path, "I", &file) != kOk) return kFileNotFound;
  TextFileReader reader(file.get());
  std::string line;
  std::string last_colour;
  int lines = 0;
  while (reader.ReadLine(&line)) {
    // Expansion comes before TakeLeadingColour so that a colour code at the start of the line is
    // remembered as well.
    line = ExpandDisplayCodes(line);
    CheckCarrier();
    std::string colour = TakeLeadingColour(line);
    if (!colour.empty()) {
      PrintText(colour);
      last_colour = colour;
    }
    PrintLine(line);
    // True on the 23rd line. A file of exactly 23 lines therefore still prompts, and Esc there
    // returns kShowAborted.
    if (++lines > 22) {
      lines = 0;
      if (PagePromptAborted(last_colour)) {
        PrintBlankLine();
        return kShowAborted;
      }
    }
  }
  return kOk;
}

std::string ReadPendingInput() {
  if (Session().LocalMode || !Door().line) return {};
  SerialLine& line = *Door().line;
  if (line.IsFossil()) return line.ReadAll();
  return line.CharWaiting() ? line.ReadAll() : std::string();
}

void RipProbe() {
  if (Config().RipDetect != "Y" || Session().GraphicsMode <= 1 || Session().LocalMode) return;
  // Drops earlier input so that only what arrives after the query is searched for the reply.
  FlushInput();
  PrintText("\x1b[!\b");
  WaitSeconds(2);
  for (int i = 0; i < 5; ++i) PrintText("\b \b");
  if (ReadPendingInput().find("RIPSCRIP") != std::string::npos) {
    Session().GraphicsMode = kGraphicsRip;
  }
  // Removes what is left of the reply, which would otherwise be taken for keystrokes.
  FlushInput();
}

void ShowHelpFile(std::string_view ext) {
  std::string path = ResolveDisplayFile(ext);
  ClearScreen();
  if (ShowTextFile(path) == kFileNotFound) {
    PrintBlankLine();
    PrintLine("Sorry, help appears to be unavailable at the moment.");
    WriteLog(std::string(kIndent) + "Help file " + path + " not found!");
    WaitSeconds(2);
    return;
  }
  PressAnyKey(Colour::kYellow, "End of file.  Press any key to continue...");
}

}  // namespace lark
