#pragma once

#include <cstdint>
#include <string>

#include "session/door_config.h"

// Why the caller cannot use a conference, traced back to its files, for the
// log line of a conference the extraction run passes over: each base's part
// of MessageBase::PassedOverReason.  `standing` is the caller's ConfUserRec
// there; `path` receives the DOS path of the file or folder concerned.
namespace lark {

std::string RbbsPassedOverReason(const ConferenceRecord& c, int16_t standing, std::string* path);
std::string MsgDirPassedOverReason(const ConferenceRecord& c, int16_t standing, std::string* path);

}  // namespace lark
