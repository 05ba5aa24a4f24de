#pragma once

#include <string>
#include <vector>

#include "platform/env.h"

namespace lark::doscmds {

// A real archiver's command: the program and its arguments, and the host
// directory to run it in (empty: the current one).
struct ToolCommand {
  std::vector<std::string> argv;
  std::string directory;
};

// Each translator turns the arguments of one DOS archiver command (after the
// command name) into the command of the real tool.  It returns 0, or
// kUsageError with the reason in `error` for an option it does not know or a
// command line it cannot carry out; it never guesses.  DOS paths are
// resolved through `env`.
using Translator = int (*)(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                           std::string* error);

// PKZIP [-a|-m|-u|-f] [-ex|-e0] archive files...        -> zip -j
int TranslatePkzip(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                   std::string* error);
// PKUNZIP [-o] [-d] archive [outdir\] [members...]       -> unzip -C
int TranslatePkunzip(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                     std::string* error);
// ARJ a|m|u|f|e|x [-y] [-e] [-jm] archive [outdir\] files... -> arj
int TranslateArj(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                 std::string* error);
// LHA a|m|u|e|x [-m] [-c] archive [outdir\] files...     -> jlha
int TranslateLha(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                 std::string* error);
// PKARC [-oct] a|m|u|f archive files...                   -> arc
int TranslatePkarc(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                   std::string* error);
// PKXARC [-r] archive [outdir\] [members...]              -> arc x
int TranslatePkxarc(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                    std::string* error);

}  // namespace lark::doscmds
