/*
 * Takes keys from the sysop's keyboard and the caller's line, and ends the call when the time
 * limit, the idle limit or the carrier runs out. GetKey does this in short passes, checking the
 * limits between waits; InputLine and PressAnyKey are built on it, while the countdown and the
 * plain waits run loops of their own. The limits live in the session: StartTimeLimit has to set
 * the tick marks before UpdateTimeLeft, and so GetKey, can work with them.
 * FinishDespiteCarrierLoss raises a counter that CheckCarrier reads, which turns a lost carrier
 * from an exit into a default answer.
 */
#include "session/caller_input.h"

#include <algorithm>

#include "platform/hangup_signals.h"
#include "platform/input_wait.h"
#include "platform/text.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/leave_door.h"

namespace lark {

namespace {

// A hang-up signal, or a remote line without its carrier.
bool CarrierGone() {
  // The signal counts in local mode too; the carrier is looked at only for a remote call that has
  // a line.
  return HangupSignalled() ||
         (!Session().LocalMode && Door().line && !Door().line->CarrierPresent());
}

constexpr int kFirstIdleWarning = 90;
constexpr int kIdleWarningInterval = 30;
constexpr int kMaxIdleLimit = 360;
// Slightly more than the 1080 ticks (18 * 60) that UpdateTimeLeft counts as a minute, so a granted
// minute is not rounded away at once.
constexpr int32_t kTicksPerDeadlineMinute = 1092;
constexpr int32_t kTicksPerSecond = 18;
constexpr int64_t kMostMinutesLeft = 1439;

LocalKeyboard& Keyboard() { return *Door().platform.keyboard; }

// The caller's next byte, with the own driver's habit of discarding whatever
// waits behind it; the FOSSIL-style driver, and any driver on a line that
// keeps every key (telnet), keeps every byte.  `key` is the local key read in
// the same pass.
void ReadLineKey(std::string& key) {
  if (Session().LocalMode || !Door().line) return;
  SerialLine& line = *Door().line;
  if (line.IsFossil() || (line.transport() && line.transport()->KeepsEveryKey())) {
    // A local key goes first; the caller's byte then stays on the line for a later pass.
    if (key.empty() && line.CharWaiting()) key = std::string(1, line.ReadChar());
    return;
  }
  if (line.CharWaiting()) {
    // Here the caller's byte replaces a local key read in the same pass.
    key = std::string(1, line.ReadChar());
    if (line.CharWaiting()) line.PurgeInput();
  }
}

[[noreturn]] void TimeExpired() {
  PrintBlankLine();
  PrintBlankLine();
  EndCallTimeExpired();
}

// Called once for each change of the clock's second, so `idle` reaches the limit exactly and the
// equality test is enough. With a limit of 150 the warnings come at 90 and 120, announcing 60 and
// 30 seconds, and the door is left at 150.
void IdleTick(int idle) {
  DoorSession& s = Session();
  if (idle == s.IdleLimit) {
    PrintBlankLine();
    PrintBlankLine();
    SetColor(Colour::kWhite);
    std::string text = "Keyboard idle for " + std::to_string(s.IdleLimit) + " seconds.";
    PrintLine(text);
    WriteLog(std::string(kIndent) + text + "  Door exiting.");
    LeaveDoor(false);
  }
  if (idle >= kFirstIdleWarning && idle <= kMaxIdleLimit &&
      (idle - kFirstIdleWarning) % kIdleWarningInterval == 0) {
    if (s.LocalMode) {
      PrintLocal("\a");
    } else {
      SendToLine("\a");
    }
    PrintBlankLine();
    SetColor(Colour::kYellow);
    PrintLine("Are you still with us, " + s.FirstName + "?");
    SetColor(Colour::kWhite);
    PrintText("Automatic logoff in " + std::to_string(s.IdleLimit - idle) + " seconds...");
  }
}

void Backspace() { PrintText("\b \b"); }

// The keys that act on the line (Enter, BS, Esc) are handled before.
bool Keeps(TypedBytes keep, char c) {
  // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and
  // accented letters would be dropped as control bytes.
  return keep == TypedBytes::kAll || (static_cast<unsigned char>(c) >= 0x20 && c != kLineSeparator);
}

// The longest pass of a wait for a key: after it the seconds, the time limit
// and a device's carrier are looked at again.
constexpr int kLongestWaitMs = 50;

enum class Watched { kKeyboard, kKeyboardAndLine };

// One pass of a wait for a key: the screen is shown as it is, then the
// wait blocks until the sysop's keyboard (or the caller's line as well) has
// input, or the pass is over.
void WaitForInput(Watched watched) {
  PresentLocalScreen();
  InputWait wait(kLongestWaitMs);
  Keyboard().WatchInput(wait);
  if (watched == Watched::kKeyboardAndLine && !Session().LocalMode && Door().line) {
    // Without a transport to watch, a byte from the caller is noticed when the pass runs out.
    if (LineTransport* transport = Door().line->transport()) transport->WatchInput(wait);
  }
  TheClock().IdleUntilInput(wait);
}

}  // namespace

std::string NowText() { return TimeText(TheClock().Now()); }

int SettleIdleLimit() {
  DoorSession& s = Session();
  if (s.IdleLimit < kFirstIdleWarning) s.IdleLimit = kFirstIdleWarning;
  if (s.IdleLimit > kMaxIdleLimit) s.IdleLimit = kMaxIdleLimit;
  return s.IdleLimit;
}

std::string GetKey() {
  DoorSession& s = Session();
  SettleIdleLimit();
  int idle = 0;
  std::string last_second = NowText();
  s.Redisplay = false;
  PresentLocalScreen();
  for (;;) {
    if (UpdateTimeLeft() <= 0) TimeExpired();
    std::string key = Keyboard().ReadKey();
    // In a chat Esc counts as F10, and F10 goes back to the chat instead of opening a second one
    // inside it.
    if (s.ChatActive && key == std::string(1, kKeyEsc)) key = kKeyF10;
    if (key == kKeyF10) {
      if (s.ChatActive) return key;
      if (Door().hooks.sysop_chat) Door().hooks.sysop_chat();
      // Set after the hook has run, because a GetKey inside the hook would clear it again.
      s.Redisplay = true;
      return key;
    }
    if (key == kKeyF2) {
      if (Door().hooks.sysop_shell) Door().hooks.sysop_shell();
      s.Redisplay = true;
      return key;
    }
    s.Redisplay = false;
    if (CarrierGone()) {
      // Returns only while a post is being finished; otherwise the call ends here.
      CheckCarrier();
      return "\r";  // a post is being finished: the question takes its default
    }
    ReadLineKey(key);
    // The line feed of a CR LF pair is dropped, so that Enter is not followed by a second key.
    if (key == "\n") key.clear();
    if (key == "\x7f") key = "\b";
    if (!key.empty()) return key;
    std::string now = NowText();
    if (now != last_second) {
      last_second = now;
      IdleTick(++idle);
    }
    WaitForInput(Watched::kKeyboardAndLine);
  }
}

// The start text is echoed and counts towards max_length. F10 replaces the whole text with the
// key's own value, so callers must test for it before using the text.
InputLineResult InputLine(std::string_view start_text, int max_length, TypedBytes keep) {
  InputLineResult result{std::string(start_text), {}};
  std::string& text = result.text;
  if (!text.empty()) PrintText(text);
  for (;;) {
    std::string k = GetKey();
    if (k == kKeyF10) {
      text = k;
      break;
    }
    if (k == "\r") break;
    if (k == "\b" || k == kKeyLeft) {
      if (!text.empty()) {
        text.pop_back();
        Backspace();
      }
      continue;
    }
    if (k == std::string(1, kKeyEsc)) {
      for (size_t i = 0; i < text.size(); ++i) Backspace();
      text.clear();
      continue;
    }
    if (k.size() != 1 || !Keeps(keep, k[0])) continue;
    text += k;
    // The key that overflows is never echoed. With max_length 10, "hello worl" and then "d" gives
    // the text "hello" and the carry "world", and only the four letters shown are rubbed out. A
    // blank as the overflowing key just ends the line with an empty carry.
    if (static_cast<int>(text.size()) <= max_length) {
      PrintText(k);
      continue;
    }
    size_t blank = text.rfind(' ');
    if (blank != std::string::npos) {
      result.carry = text.substr(blank + 1);
      text.resize(blank);
      for (size_t i = 1; i < result.carry.size(); ++i) Backspace();
    } else {
      result.carry = k;
      text.pop_back();
    }
    break;
  }
  return result;
}

void CheckCarrier() {
  if (!CarrierGone() || Door().resources.finishing_posts > 0) return;
  KeepStatusRowFree();
  PrintLocalLine("Carrier lost!");
  WriteLog(std::string(kIndent) + "Carrier dropped at " + NowText());
  LeaveDoor(false);
}

void FinishDespiteCarrierLoss(const std::function<void()>& work) {
  // A counter rather than a flag, so that nested calls work; the destructor lowers it even when
  // `work` throws.
  struct Level {
    Level() { ++Door().resources.finishing_posts; }
    ~Level() { --Door().resources.finishing_posts; }
  };
  {
    Level level;
    work();
  }
  // Must come after the block: while the level is still held, CheckCarrier does nothing.
  CheckCarrier();
}

// Counts changes of the clock's text, so the first second may be a short one. After a key,
// `seconds` keeps what was left.
void WaitSeconds(int& seconds) {
  if (seconds <= 0) return;
  std::string last = NowText();
  while (seconds > 0) {
    std::string now = NowText();
    if (now != last) {
      --seconds;
      last = now;
    }
    if (!Keyboard().ReadKey().empty()) return;
    WaitForInput(Watched::kKeyboard);
  }
}

void WaitSeconds(int&& seconds) {
  // The named copy is an lvalue, which selects the overload above instead of calling this one
  // again.
  int remaining = seconds;
  WaitSeconds(remaining);
}

void FlushInput() {
  if (!Session().LocalMode && Door().line) Door().line->PurgeInput();
  Keyboard().Flush();
}

bool CheckAbortKey() {
  std::string key;
  if (LocalKeyboard* keyboard = Door().platform.keyboard) key = keyboard->ReadKey();
  if (key.empty() && !Session().LocalMode && Door().line) {
    SerialLine& line = *Door().line;
    if (line.CharWaiting()) {
      key = std::string(1, line.ReadChar());
      // Unlike ReadLineKey, this discards the waiting bytes on every kind of line.
      if (line.CharWaiting()) line.PurgeInput();
    }
  }
  return key.size() == 1 && (key[0] == 3 || key[0] == 24 || key[0] == kEsc);
}

bool SysopPressedEsc() {
  LocalKeyboard* keyboard = Door().platform.keyboard;
  return keyboard != nullptr && keyboard->ReadKey() == std::string(1, kEsc);
}

void PressAnyKey(Colour colour, std::string_view prompt) {
  do {
    PrintBlankLine();
    SetColor(colour);
    PrintText(prompt);
    GetKey();
    PrintBlankLine();
  } while (Session().Redisplay);
}

void StartTimeLimit() {
  DoorSession& s = Session();
  // Below a day, so that the deadline never wraps past the start (sysops
  // often have thousands of minutes); -1 and less all mean no time at all.
  const int32_t minutes =
      static_cast<int32_t>(std::clamp<int64_t>(DecimalValue(s.TimeLeft), -1, kMostMinutesLeft));
  s.TimeStartTicks = TheClock().TicksSinceMidnight();
  // The extra minute makes -1 put the deadline at the start, with nothing left, while 0 still
  // gives 1092 ticks, which UpdateTimeLeft reads as 1 minute.
  s.TimeDeadlineTicks = s.TimeStartTicks + (minutes + 1) * kTicksPerDeadlineMinute;
  if (s.TimeDeadlineTicks > kTicksPerDay) s.TimeDeadlineTicks -= kTicksPerDay;
}

int UpdateTimeLeft() {
  DoorSession& s = Session();
  int32_t now = TheClock().TicksSinceMidnight();
  int32_t remaining;
  // A deadline before the start lies past midnight. Until midnight the rest of today is added to
  // it; once the clock has wrapped, `now` is below the start and the plain difference holds again.
  if (s.TimeStartTicks <= s.TimeDeadlineTicks || now < s.TimeStartTicks) {
    remaining = s.TimeDeadlineTicks - now;
  } else {
    remaining = kTicksPerDay - now + s.TimeDeadlineTicks;
  }
  // Rounds down twice: 1079 ticks are 59 seconds and so 0 minutes, which GetKey takes as time
  // expired.
  int minutes = remaining / kTicksPerSecond / 60;
  if (minutes < 1) minutes = 0;
  s.TimeLeft = std::to_string(minutes);
  return minutes;
}

void EndCallTimeExpired() {
  PrintLine("Time expired!");
  WriteLog(std::string(kIndent) + "Time expired at " + NowText());
  LeaveDoor(false);
}

int CountdownToExit(int16_t& seconds) {
  DoorSession& s = Session();
  if (s.AutoMode) return 0;
  PrintBlankLine();
  SetColor(Colour::kWhite);
  // Keys typed during the transfer must not answer the countdown.
  FlushInput();
  const bool hangup_allowed = Config().HangupAllowed == "Y";
  std::string prompt;
  if (!hangup_allowed) {
    PrintLine("LARKSPUR AUTO-EXIT COUNTDOWN");
    SetColor(Colour::kBrightCyan);
    PrintText("Press <Spacebar> to stay in LARKSPUR, ");
    PrintLine("or E to exit to BBS immediately.");
    prompt = "Seconds 'til exit to BBS: ";
  } else {
    PrintLine("AUTO LOGOFF COUNTDOWN");
    SetColor(Colour::kBrightCyan);
    PrintLine("Press <Spacebar> to abort LogOff, or H to hang up immediately.");
    prompt = "Seconds 'til LogOff: ";
  }
  PrintText(prompt);
  SetColor(Colour::kWhite);
  // The trailing blank wipes the old last digit when the number gets shorter, as when "9 " is
  // written over "10 ".
  std::string shown = std::to_string(seconds) + " ";
  PrintText(shown);
  std::string last = NowText();
  while (seconds > 0) {
    std::string now = NowText();
    if (now != last) {
      last = now;
      --seconds;
      PrintText(std::string(shown.size(), '\b'));
      shown = std::to_string(seconds) + " ";
      PrintText(shown);
    }
    std::string key = Keyboard().ReadKey();
    if (key.empty()) ReadLineKey(key);
    key = UpperCase(key);
    if (key == "H" && hangup_allowed) seconds = 0;
    if (key == "E" && !hangup_allowed) seconds = 0;
    // Leaves `seconds` above zero, which tells the caller of this function to stay; H or E sets it
    // to zero instead.
    if (key == " " || key == "\r") break;
    WaitForInput(Watched::kKeyboardAndLine);
  }
  SetColor(Colour::kGrey);
  PrintBlankLine();
  return seconds;
}

}  // namespace lark
