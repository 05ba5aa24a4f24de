/*
 * Runs one call of the door from process start to exit status. The arguments are classified first,
 * so help, version and unusable command lines are answered before drives, screen or keyboard
 * exist. For a call, DoorMain builds the environment, console, renderer and keyboard as locals,
 * lends them to the door context through raw pointers, and hands control to RunCall. The context
 * is reset before those locals go away, and only then is a startup failure printed.
 */
#include "app/door_main.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/door_parts.h"
#include "app/startup.h"
#include "platform/hangup_signals.h"
#include "platform/host_line_opener.h"
#include "platform/posix_env.h"
#include "platform/system_clock.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_renderer.h"
#include "session/command_line.h"
#include "session/door_context.h"
#include "session/door_info_file.h"
#include "session/door_log.h"

namespace lark {

namespace {

// An unset variable and an empty one both come back as "". The copy into a string is needed
// because getenv wants a terminated name, which a string_view does not promise.
std::string HostSetting(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

// Where the sysop's screen is shown: the door's own terminal in a local
// call, the terminal LARKSPUR_CONSOLE names in a remote one, or nowhere.
struct Console {
  // -1 means there is none; DoorMain then makes no renderer for the output, or uses NoKeyboard for
  // the input.
  int input_fd = -1;
  int output_fd = -1;
  // True only for a descriptor opened by OpenConsole; the standard streams are never marked as
  // owned.
  bool owns_fd = false;
};

// A named console wins even in a local call. If it cannot be opened, both descriptors stay -1 and
// the call goes on without a console, with no fallback to the standard streams.
Console OpenConsole(bool local_call) {
  Console console;
  std::string path = HostSetting("LARKSPUR_CONSOLE");
  if (!path.empty()) {
    // O_NOCTTY keeps this terminal from becoming the process's controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of programs the door executes.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "larkspur: cannot open LARKSPUR_CONSOLE %s\n", path.c_str());
      return console;
    }
    console.input_fd = console.output_fd = fd;
    console.owns_fd = true;
  } else if (local_call) {
    // Keys are read only from a real terminal, so redirected input gives no keyboard, while the
    // screen is still drawn to standard output.
    console.input_fd = isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
    console.output_fd = STDOUT_FILENO;
  }
  return console;
}

constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: larkspur [NODE] [/A | /I | /O] [/TS] [/W PATH] [/V CONFERENCE] [/CBAUD SPEED]\n"
    "       larkspur --help | --version\n"
    "Runs one call of the LARKSPUR offline-mail door in the door's home folder.\n"
    "  NODE      the node whose door information file (DORINFO<node>.DEF or\n"
    "            DINF<node>.DEF) names the caller; none: a local call by the sysop\n"
    "  /A        auto mode: make the packet, send it, leave\n"
    "  /I        import mode: receive and post a reply packet\n"
    "  /O        export mode: like /A, for packet exchange\n"
    "  /TS       also write the troubleshooting log TSHT<node>.LOG\n"
    "  /W PATH   make the node work directory under PATH\n"
    "  /V CONF   the home conference\n"
    "  /CBAUD N  the speed used for transfer time estimates\n"
    "Settings: LARKSPUR_DRIVES, LARKSPUR_COM<n>, LARKSPUR_CONSOLE,\n"
    "LARKSPUR_CONSOLE_CHARSET, LARKSPUR_DOSCMDS (see larkspur(1)).\n"
    "Exit status: 0 the call ended (the caller left, time ran out, the line was\n"
    "lost, the time lock), 1 the call could not start (the reason on standard\n"
    "error and in the log), 2 a command line the door cannot use.\n";

enum class CommandLineUse { kCall, kHelp, kVersion, kUnusable };

// The door's own switches start with "/"; a word starting with "-" is one
// of the host's options or a mistake, never a node.
CommandLineUse ClassifyArguments(int argc, char** argv) {
  // The first deciding word from the left wins: "--version --help" prints the version, and "2 -x
  // --help" is unusable. Values are not told apart from switches, so "/W -dir" is unusable too.
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help" || word == "-h" || word == "/?") return CommandLineUse::kHelp;
    if (word == "--version") return CommandLineUse::kVersion;
    if (!word.empty() && word[0] == '-') return CommandLineUse::kUnusable;
  }
  return CommandLineUse::kCall;
}

// Answers --help, --version and an unusable command line without touching
// a file; -1 when the command line is a call.
int AnswerWithoutCall(int argc, char** argv) {
  switch (ClassifyArguments(argc, argv)) {
    case CommandLineUse::kHelp: std::fputs(kUsage, stdout); return 0;
    case CommandLineUse::kVersion: std::printf("larkspur %s\n", kDoorVersion); return 0;
    case CommandLineUse::kUnusable: std::fputs(kUsage, stderr); return kExitUsage;
    case CommandLineUse::kCall: break;
  }
  return -1;
}

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int DoorMain(int argc, char** argv) {
  // Zero is a finished answer (help or version), so the test is for a status of 0 or more; only -1
  // goes on to a call.
  if (int status = AnswerWithoutCall(argc, argv); status >= 0) return status;
  const std::string command_line = JoinArguments(argc, argv);

  DriveMap drives;
  std::string message;
  if (ParseDriveMap(HostSetting("LARKSPUR_DRIVES"), &drives, &message) != 0) {
    std::fprintf(stderr, "larkspur: LARKSPUR_DRIVES: %s\n", message.c_str());
    return 1;
  }
  int error = 0;
  std::unique_ptr<Env> env = NewPosixEnv(drives, "", &error);
  if (!env) {
    std::fprintf(stderr, "larkspur: the working directory is on no drive (error %d)\n", error);
    return 1;
  }

  SystemClock clock;
  LocalScreen screen;
  const bool cp437 = HostSetting("LARKSPUR_CONSOLE_CHARSET") == "cp437";
  const std::string node_id = ParseCommandLine(command_line).node_id;
  // The environment must exist by now, because a given node's door information is looked up
  // through it. With no node the call is local and the lookup is skipped.
  Console console = OpenConsole(node_id.empty() || DoorInfoNamesLocalLine(env.get(), node_id));
  std::unique_ptr<TerminalRenderer> renderer;
  if (console.output_fd >= 0) {
    renderer = std::make_unique<TerminalRenderer>(console.output_fd, cp437);
    screen.SetRenderer(renderer.get());
  }
  std::unique_ptr<LocalKeyboard> keyboard;
  TerminalKeyboard* terminal_keyboard = nullptr;
  if (console.input_fd >= 0) {
    auto terminal = std::make_unique<TerminalKeyboard>(console.input_fd, !cp437, console.owns_fd);
    // Kept before the move, since InstallSysopConsole needs the concrete type and `keyboard` holds
    // only the base; it stays null without console input.
    terminal_keyboard = terminal.get();
    keyboard = std::move(terminal);
  } else {
    keyboard = std::make_unique<NoKeyboard>();
  }

  Platform platform;
  platform.env = env.get();
  platform.clock = &clock;
  platform.screen = &screen;
  platform.keyboard = keyboard.get();
  platform.open_line =
      MakeHostLineOpener(HostSetting, [](std::string_view note) { WriteTroubleshootLine(note); });
  ResetDoorContext(platform);
  InstallDoorParts();
  InstallSysopConsole(console.input_fd, console.output_fd, terminal_keyboard, renderer.get(),
                      &screen);

  CatchHangupSignals();
  int status = 0;
  try {
    RunCall(command_line);
  } catch (const DoorExit& exit) {
    status = exit.status;
  }
  // Copied while this call's session is still in place, ahead of the reset below.
  const std::string failure = Session().StartupFailure;
  screen.Present();
  // An empty Platform replaces the pointers to this function's locals before they are destroyed on
  // return.
  ResetDoorContext(Platform());
  screen.SetRenderer(nullptr);
  // Leave the host terminal's cursor on a fresh line below the drawn screen.
  // A failed write changes nothing for the call that has ended.
  if (renderer) {
    [[maybe_unused]] ssize_t written = write(console.output_fd, "\n", 1);
  }
  // After the screen, so that a door run from a terminal shows it last.
  if (!failure.empty()) std::fprintf(stderr, "larkspur: %s\n", failure.c_str());
  return status;
}

}  // namespace lark
