// rbbstool: creates and inspects the BBS's message and user files for the
// sysop, the demo and the tests.
#include <cstring>
#include <iostream>
#include <map>

#include "../tool_usage.h"
#include "commands.h"

namespace {

const char kUsage[] =
    "usage: rbbstool COMMAND FILE [arguments] [options]\n"
    "FILE is a host path (drive C is taken as \"/\").\n"
    "\n"
    "  create-msgs FILE [--highest N] [--max-active N] [--nodes N]\n"
    "              [--node NAME,SPEEDCODE,CITY,Y|N ...] [--size RECORDS]\n"
    "      a new message file; --size makes it preformatted to RECORDS records\n"
    "  post FILE [--from NAME] [--to NAME[,NAME...]] [--subject TEXT] [--private]\n"
    "            [--password TEXT] [--date mm-dd-yy] [--time hh:mm] [--security N]\n"
    "            [--text FILE|-]\n"
    "      appends a message (text from FILE or standard input) and prints its number\n"
    "  list FILE                    the checkpoint and one line per message\n"
    "  show FILE NUMBER             one message with its text\n"
    "  kill FILE NUMBER             marks every header of a message killed\n"
    "  create-users FILE RECORDS    a user file of RECORDS empty records\n"
    "  add-user FILE NAME [--security N] [--last-read N] [--flags N]\n"
    "      places a member by the BBS's name hash and prints the record number\n"
    "  show-user FILE NAME          one member's record\n"
    "  create-msgdir DIR            a new *.MSG directory (a message-directory conference)\n"
    "  add-msg DIR [--from NAME] [--to NAME] [--subject TEXT] [--private]\n"
    "              [--date mm-dd-yy] [--time hh:mm] [--text FILE|-] [--lower]\n"
    "      writes the directory's next n.MSG (named in the case of the files there;\n"
    "      --lower for the first file of an empty one) and prints its number\n"
    "  list-msgdir DIR              one line per message file with its key as stored\n"
    "\n"
    "A damaged or wrong-sized file is refused and left unchanged.\n"
    "Exit status: 0 done, 1 refused (the reason on standard error), 2 a command\n"
    "line it cannot use.  rbbstool --help, rbbstool --version.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace lark::rbbstool;
  if (int status = lark::tools::AnswerHelpOrVersion(argc, argv, "rbbstool", kUsage); status >= 0)
    return status;
  if (argc < 2) return lark::tools::UsageError(kUsage);
  const std::map<std::string, int (*)(const Arguments&)> commands = {
      {"create-msgs", CreateMessageFile},
      {"post", PostMessage},
      {"list", ListMessages},
      {"show", ShowMessage},
      {"kill", KillMessage},
      {"create-users", CreateUserFile},
      {"add-user", AddUser},
      {"show-user", ShowUser},
      {"create-msgdir", CreateMsgDirectory},
      {"add-msg", AddMsgDirMessage},
      {"list-msgdir", ListMsgDirectory},
  };
  auto command = commands.find(argv[1]);
  if (command == commands.end()) {
    std::cerr << "rbbstool: unknown command " << argv[1] << "\n";
    return lark::tools::UsageError(kUsage);
  }
  Arguments args;
  std::string error;
  if (!ParseArguments(argc, argv, 2, {"private", "lower"}, &args, &error)) {
    std::cerr << "rbbstool: " << error << "\n";
    return lark::tools::kExitUsage;
  }
  return command->second(args);
}
