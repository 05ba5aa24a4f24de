#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lark {

// Variable naming the caller's line to a child when the line is a serial
// device (the child opens it itself); on a stream line the child's standard
// input and output are the line.
inline constexpr const char* kChildLineVariable = "LARKSPUR_LINE";

// Result of RunChild when no child could be started.
inline constexpr int kChildNotStarted = -1;

// Runs an external program through "/bin/sh -c" in the host directory of the
// current DOS directory and waits for it.  Before: every lock is released,
// the flags files and the troubleshooting log are closed and the status line
// is cleared.  After: the status line is drawn and the flags files and the
// troubleshooting log are open again; files the caller of RunChild had open
// are its own to reopen.
//
// A non-interactive child reads and writes the caller's line (through the
// door's relay when the line is a pseudo-terminal or a telnet line, see
// platform/terminal_relay.h; a relayed line that takes none of the child's
// output for the idle limit is lost), or is told its device name; its PATH starts
// with the compatibility commands' directory, and `environment`
// ("NAME=value") is added for it.  An interactive one (an
// empty command: the sysop's shell, $SHELL or else /bin/sh) runs on the
// sysop's terminal instead.
//
// Above 0, max_file_bytes bounds every file the child writes (an unpacker
// fed a hostile archive is stopped there).
//
// Returns the child's exit status (128 + signal number when a signal ended
// it), or kChildNotStarted.
[[nodiscard]] int RunChild(std::string_view command, bool interactive,
                           const std::vector<std::string>& environment = {},
                           int64_t max_file_bytes = 0);

}  // namespace lark
