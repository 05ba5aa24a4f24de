#pragma once

#include <string>
#include <string_view>

namespace lark {

// DoorFilesDir + "LKSP" + NodeId + ext when that file exists, else
// DoorFilesDir + "LKSP" + ext.
std::string SideFilePath(std::string_view ext);

// Reads the .TIM file into the session's countdowns and idle limit (all three
// defaults when the file is missing or the idle limit is below 90).
void LoadTimingFile(std::string_view path);
// Reads the .SWP file into the session's shell settings; swapping is disabled
// when the file is missing or incomplete.
void LoadSwapFile(std::string_view path);

}  // namespace lark
