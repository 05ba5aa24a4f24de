#pragma once

#include <string>

namespace lark {

// Answers of the multi-node environment queries, from the host's SystemInfo.
// On this host file sharing is present and neither a Novell shell nor
// DESQview answers.

// The Novell network shell answered its installation check.
bool DetectNovell();
// The file-sharing module answered its installation check.
bool DetectShare();
// Empty when DESQview did not answer, else its version ("2.05").
std::string DetectDesqview();
// major*100 + minor; above 1000 means OS/2.
int DosVersionNumber();
bool UnderOs2();

}  // namespace lark
