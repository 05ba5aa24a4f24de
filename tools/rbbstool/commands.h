#pragma once

#include <string>

#include "tool_options.h"

namespace lark::rbbstool {

// Each command returns the program's exit status and prints its own errors.
int CreateMessageFile(const Arguments& args);
int PostMessage(const Arguments& args);
int ListMessages(const Arguments& args);
int ShowMessage(const Arguments& args);
int KillMessage(const Arguments& args);
int CreateUserFile(const Arguments& args);
int AddUser(const Arguments& args);
int ShowUser(const Arguments& args);
int CreateMsgDirectory(const Arguments& args);
int AddMsgDirMessage(const Arguments& args);
int ListMsgDirectory(const Arguments& args);

// The message text of --text FILE (or "-", standard input), each line ended
// by the line separator byte.  False with a message.
bool ReadText(const Arguments& args, std::string* text, std::string* error);

}  // namespace lark::rbbstool
