#pragma once

#include <string>
#include <string_view>

// The log line of an active conference that the extraction run leaves out
// of the packet: the conference, why, and the host path of the file or
// folder concerned, so that the sysop can find what to mend.
namespace lark {

// Logs why the conference just selected is passed over: the caller's
// standing there (after SelectConference) traced back to its files.
void LogPassedOverConference(int conference);

// Logs that the conference is passed over for `reason`, naming the host
// path of `dos_path` (none when empty).
void LogPassedOver(int conference, std::string_view reason, const std::string& dos_path);

}  // namespace lark
