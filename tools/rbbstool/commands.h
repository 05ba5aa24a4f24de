#pragma once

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

}  // namespace lark::rbbstool
