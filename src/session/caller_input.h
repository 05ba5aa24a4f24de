#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "session/caller_output.h"

namespace lark {

inline constexpr char kKeyEsc = 27;
inline constexpr char kKeyBs = 8;
inline constexpr char kKeyCr = 13;

// Waits for one key from the local keyboard or the caller's line, enforcing
// the time limit, the idle limit and the carrier, and serving the sysop's F10
// and F2.  Never returns an empty text; may end the call instead.
std::string GetKey();
// Forces IdleLimit into the range GetKey keeps (90..360 seconds) and returns
// it.
int SettleIdleLimit();

struct InputLineResult {
  std::string text;
  std::string carry;  // the part of a word that did not fit
};
// Which typed bytes InputLine keeps.
enum class TypedBytes {
  kAll,
  // Text that goes into a message: no control byte and not the byte that
  // ends the lines of RBBS-PC and QWK text, so that nothing typed makes a
  // kludge line or splits a line.
  kMessageText,
};
// Line editor with echo, BS/Left/Esc editing and word wrap past max_length.
InputLineResult InputLine(std::string_view text, int max_length,
                          TypedBytes keep = TypedBytes::kAll);

// Ends the call when the carrier is gone (not in local mode).
void CheckCarrier();
// Runs `work`, the posting of what the caller has already handed over (a
// received reply packet, a saved message), to its end even when the carrier
// drops meanwhile, so that nothing is left half posted: inside it a lost
// carrier ends nothing, and a wait for a key gets Enter at once (each
// question's default: the caller can no longer answer).  Once the outermost
// `work` is done, a lost carrier ends the call as CheckCarrier does.
void FinishDespiteCarrierLoss(const std::function<void()>& work);
// Waits n seconds by the clock; a local key ends the wait.  n is counted
// down in place.
void WaitSeconds(int& seconds);
void WaitSeconds(int&& seconds);
void FlushInput();

// True when the caller or the sysop has pressed Ctrl-C, Ctrl-X or Esc.
// Takes at most one waiting key without waiting, from the local keyboard or
// else from the caller's line (whatever else waits on the line is
// discarded); any other key is dropped.
bool CheckAbortKey();
// True when the sysop has pressed Esc on the local keyboard (takes at most
// one waiting key, without waiting).
bool SysopPressedEsc();

// The pause after a screen: a blank line, the prompt in its colour, one key,
// a blank line; shown again while a sysop key asks for the screen to be
// redrawn.
void PressAnyKey(Colour colour, std::string_view prompt = "Press any key to continue...");

// The clock's time of day, "HH:MM:SS".
std::string NowText();

void StartTimeLimit();
// Recomputes Session().TimeLeft and returns the minutes left.
int UpdateTimeLeft();
// Tells the caller the time is up, logs it and leaves the door.
[[noreturn]] void EndCallTimeExpired();

// The visible countdown before leaving after a transfer, counting `seconds`
// down in place; returns it (0 = leave now).
int CountdownToExit(int16_t& seconds);

}  // namespace lark
