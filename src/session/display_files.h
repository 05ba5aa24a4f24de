#pragma once

#include <string>
#include <string_view>

namespace lark {

// The display file for the caller's graphics mode and node, e.g. ".MNU".
std::string ResolveDisplayFile(std::string_view ext);
// The graphics variant (R, C, G letter after the base name) of one file.
std::string ResolveGraphicsVariant(std::string_view path);

// Result of ShowTextFile.
inline constexpr int kShowAborted = -1;

// Shows a text file with display codes and a page prompt after every 23
// lines: 0 shown to the end, kShowAborted when the caller pressed Esc at a
// page prompt, 53 when the file is missing or cannot be opened.
[[nodiscard]] int ShowTextFile(std::string_view path);

// Shows the help file of an extension (".HL1"), or says that there is none.
void ShowHelpFile(std::string_view ext);

// Replaces the display codes (lead-in character + two letters) of one line.
std::string ExpandDisplayCodes(std::string_view line);

// Everything the caller's line has received and not yet read.
std::string ReadPendingInput();
// Asks the caller's terminal whether it speaks RIP (start-up only).
void RipProbe();

}  // namespace lark
