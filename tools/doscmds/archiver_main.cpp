/*
 * Carries out one DOS archiver command: it builds the view of the drives, translates the arguments
 * and runs the host tool. If either of the first two steps fails, it returns kUsageError and no
 * tool starts.
 */
#include "archiver_main.h"

#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "door_drives.h"
#include "dos_command_line.h"

namespace lark::doscmds {

int ArchiverMain(const char* name, Translator translate, int argc, char** argv) {
  std::string error;
  std::unique_ptr<Env> env = DoorFilesFromEnvironment(&error);
  if (!env) {
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return kUsageError;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  ToolCommand command;
  if (translate(args, env.get(), &command, &error) != 0) {
    // Translators put the command name in their messages themselves.
    std::fprintf(stderr, "%s\n", error.c_str());
    return kUsageError;
  }
  return RunTool(command, ChildStreams{-1, 2});
}

}  // namespace lark::doscmds
