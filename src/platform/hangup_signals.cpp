#include "platform/hangup_signals.h"

#include <signal.h>

namespace lark {

namespace {

volatile sig_atomic_t g_hangup_signalled = 0;

void NoteHangup(int) { g_hangup_signalled = 1; }

}  // namespace

void CatchHangupSignals() {
  struct sigaction action {};
  action.sa_handler = NoteHangup;
  sigemptyset(&action.sa_mask);
  // Interrupted reads, writes and waits carry on; the next carrier check
  // sees the flag.
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool HangupSignalled() { return g_hangup_signalled != 0; }

}  // namespace lark
