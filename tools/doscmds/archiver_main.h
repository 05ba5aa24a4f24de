#pragma once

#include "archiver_translation.h"

namespace lark::doscmds {

// The whole of a DOS archiver command: translates its arguments and runs the
// real tool with no input and its output on stderr (the sysop's side, never
// the caller's line).  Returns the exit status.
int ArchiverMain(const char* name, Translator translate, int argc, char** argv);

}  // namespace lark::doscmds
