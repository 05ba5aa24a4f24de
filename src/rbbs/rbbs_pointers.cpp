#include "rbbs/rbbs_pointers.h"

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/rbbs_user_file.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

std::string Num(int64_t v) { return std::to_string(v); }

std::string UserFilePath() { return TrimFieldRight(CurrentConf().Record.UserFile); }
std::string ConferenceName() { return TrimFieldRight(CurrentConf().Record.Name); }

std::string TodayMmDdYy() { return ShortDateText(TheClock().Now()); }

// LastDate := today; a local call also restarts the daily counter on a new day.
void StampLastDate(RbbsUserRecord& record) {
  const std::string today = TodayMmDdYy();
  if (Left(record.LastDate(), 8) != today && Session().LocalMode) record.SetDailyCounter(0);
  record.SetLastDate(today);
}

void ReportOpenFailure(int err, std::string_view separator, const std::string& path) {
  PrintLine(" Error opening file, record not updated");
  WriteLog(std::string(kIndent) + "Error #" + Num(err) + " while updating last msg read in " +
           ConferenceName() + std::string(separator) + path);
}

// " Changing  old to  new" in grey after the conference's own label.
void ShowChange(const std::string& label, const std::string& old_text, const std::string& new_text) {
  SetColor(Colour::kBrightCyan);
  PrintText(label);
  SetColor(Colour::kGrey);
  PrintLine(" Changing " + old_text + " to " + new_text);
}

std::string DownloadLabel(int conference) {
  return PadLeft(Num(conference), 5) + " " + ConferenceName() + ": ";
}

bool SameName(std::string_view a, std::string_view b) {
  return UpperCase(TrimFieldRight(a)) == UpperCase(TrimFieldRight(b));
}

void Trace(const std::string& line) {
  if (Session().TroubleshootLog) WriteTroubleshootLine(line);
}

// Brings the U.LKS copy of an RBBS-PC pointer in line after a download.
void UpdateDoorCopyAfterDownload(int conference, int16_t old) {
  std::unique_ptr<File> file;
  if (OpenByMode(CurrentConf().DoorConfFilePath, "B", &file) != kOk) return;
  LockResource("LKFILES");
  DoorConfUserRecord record;
  if (ReadDoorConfUserRecord(*file, Conferences().Call(conference).ConfDoorRec, &record) == kOk) {
    LocalDateTime now = TheClock().Now();
    record.SetDateStamp(now.year % 100, now.month, now.day);
    const int16_t pointer = CurrentConf().UserRecord.LastMsgRead();
    if (record.LastRead() != pointer) {
      record.SetPrevLastRead(old);
      record.SetLastRead(pointer);
    }
    if (WriteDoorConfUserRecord(*file, Conferences().Call(conference).ConfDoorRec, record) == kOk)
      CurrentConf().DoorRecord = record;
  }
  UnlockResource("LKFILES");
}

// Returns false when the user file could not be opened.
bool UpdateRbbsPointerAfterDownload(int conference, int16_t* old) {
  ConferenceCallState& call = Conferences().Call(conference);
  CurrentConferenceState& current = CurrentConf();
  std::unique_ptr<File> file;
  int err = OpenByMode(UserFilePath(), "B", &file);
  if (err != kOk) {
    ReportOpenFailure(err, ", file:", UserFilePath());
    return false;
  }
  LockResource("USER");
  // Read afresh under the lock so that changes other nodes made since the
  // selection survive; the loaded copy stands in if the read fails.
  RbbsUserRecord record = current.UserRecord;
  ReadUserRecord(*file, call.ConfUserRec, &record);
  StampLastDate(record);
  *old = current.CurrentLastRead;
  if (current.CurrentLastRead < call.ConfPacketHigh) {
    ShowChange(DownloadLabel(conference), PadLeft(Num(record.LastMsgRead()), 4),
               PadLeft(Num(call.ConfPacketHigh), 4));
    record.SetLastMsgRead(call.ConfPacketHigh);
    record.SetMailWaiting(false);
    current.CurrentLastRead = call.ConfPacketHigh;
  }
  if (WriteUserRecord(*file, call.ConfUserRec, record) == kOk) current.UserRecord = record;
  UnlockResource("USER");
  return true;
}

}  // namespace

void UpdatePointersAfterDownload() {
  CheckCarrier();
  PrintBlankLine();
  if ((CallerMoreFlags() & kMoreUpdateAfterDownload) == 0) return;
  ClearScreen();
  if (Door().hooks.draw_status_line) Door().hooks.draw_status_line();
  SetColor(Colour::kBrightCyan);
  PrintBlankLine();
  PrintLine("Updating high message numbers in User File...");
  PrintBlankLine();
  for (int n = 1; n <= Config().ConferenceCount; ++n) {
    if (!IsConferenceActiveViaHook(n) || Conferences().Call(n).ConfPacketHigh == 0) continue;
    SelectConferenceViaHook(n);
    const ConferenceCallState& call = Conferences().Call(n);
    if (call.ConfUserRec <= 0) continue;
    if (CurrentConf().IsMsgDir) {
      UpdateMsgDirPointer(n, call.ConfPacketHigh, false);
      continue;
    }
    int16_t old = 0;
    if (UpdateRbbsPointerAfterDownload(n, &old) && call.ConfDoorRec > 0)
      UpdateDoorCopyAfterDownload(n, old);
  }
}

void UpdatePointerAfterReading(int conference) {
  if (!IsConferenceActiveViaHook(conference)) return;
  SelectConferenceViaHook(conference);
  ConferenceState& state = Conferences();
  CurrentConferenceState& current = state.current;
  const int16_t record_number = state.Call(conference).ConfUserRec;
  if (current.IsMsgDir) {
    UpdateMsgDirPointer(conference, state.HighestRead, true);
    return;
  }
  if (record_number <= 0) return;
  LockResource("USER");
  std::unique_ptr<File> file;
  int err = OpenByMode(UserFilePath(), "B", &file);
  if (err != kOk) {
    ReportOpenFailure(err, " file ", UserFilePath());
  } else {
    RbbsUserRecord record;
    if (ReadUserRecord(*file, record_number, &record) == kOk) {
      StampLastDate(record);
      const int16_t highest = state.HighestRead;
      if (current.CurrentLastRead != highest && highest != record.LastMsgRead()) {
        ShowChange("Last read: ", Num(record.LastMsgRead()), Num(highest));
        record.SetLastMsgRead(highest);
        record.SetMailWaiting(false);
        current.CurrentLastRead = highest;
      }
      if (WriteUserRecord(*file, record_number, record) == kOk) current.UserRecord = record;
    }
    file.reset();
  }
  UnlockResource("USER");
}

namespace {

bool SetMsgDirPointer(int conference, int16_t value) {
  ConferenceState& state = Conferences();
  auto& number_for_key = state.msg_dir.number_for_key;
  const std::string path = state.current.DoorConfFilePath;
  const int16_t record_number = state.Call(conference).ConfUserRec;
  Trace(Num(value) + " is CRC for " + Num(number_for_key ? number_for_key(conference, value) : 0));
  if (!number_for_key) return false;
  bool done = false;
  LockResource("LKFILES");
  std::unique_ptr<File> file;
  Trace("Opening " + path);
  int err = OpenByMode(path, "B", &file);
  if (err != kOk) {
    Trace("ERR " + Num(err) + " opening " + path);
  } else {
    Trace("Getting record from " + Num(record_number));
    DoorConfUserRecord record;
    if (ReadDoorConfUserRecord(*file, record_number, &record) == kOk) {
      const bool match = SameName(record.Name(), Session().UserName);
      Trace("Name in record: " + record.Name() + " vs " + UpperCase(TrimFieldRight(Session().UserName)) +
            (match ? " - match" : " - no match"));
      if (match) {
        record.SetPrevLastRead(record.LastRead());
        record.SetLastRead(value);
        if (WriteDoorConfUserRecord(*file, record_number, record) == kOk) {
          done = true;
          state.current.DoorRecord = record;
          state.current.CurrentLastRead = number_for_key(conference, value);
        }
      }
    }
  }
  file.reset();
  UnlockResource("LKFILES");
  return done;
}

bool SetRbbsPointer(int conference, int16_t value) {
  ConferenceState& state = Conferences();
  CurrentConferenceState& current = state.current;
  const ConferenceCallState& call = state.Call(conference);
  if (UserFilePath().empty() || value < 0) return false;
  bool done = false;
  int16_t old = current.CurrentLastRead;
  LockResource("USER");
  std::unique_ptr<File> file;
  if (OpenByMode(UserFilePath(), "B", &file) == kOk) {
    RbbsUserRecord record;
    if (ReadUserRecord(*file, call.ConfUserRec, &record) == kOk &&
        SameName(record.Name(), Session().UserName)) {
      record.SetLastMsgRead(value);
      if (WriteUserRecord(*file, call.ConfUserRec, record) == kOk) {
        done = true;
        current.UserRecord = record;
        current.CurrentLastRead = value;
      }
    }
    file.reset();
  }
  UnlockResource("USER");
  if (!done || call.ConfDoorRec <= 0) return done;
  if (OpenByMode(current.DoorConfFilePath, "B", &file) == kOk) {
    LockResource("LKFILES");
    DoorConfUserRecord record;
    if (ReadDoorConfUserRecord(*file, call.ConfDoorRec, &record) == kOk) {
      record.SetPrevLastRead(old);
      record.SetLastRead(value);
      if (WriteDoorConfUserRecord(*file, call.ConfDoorRec, record) == kOk) current.DoorRecord = record;
    }
    UnlockResource("LKFILES");
  }
  return done;
}

}  // namespace

bool SetPointer(int conference, int16_t value) {
  SelectConferenceViaHook(conference);
  const bool active = IsConferenceActiveViaHook(conference);
  const int16_t user_record = Conferences().Call(conference).ConfUserRec;
  const std::string flag = active ? "-1" : "0";
  Trace("QUICKUPDATE CONF " + Num(conference) + " POINTER");
  Trace("  lastmsg " + Num(value));
  Trace("  bitflag " + flag);
  Trace("(back to quickupdate.  Flag:" + flag);
  Trace("  rbbsuser" + Num(user_record));
  if (!active || user_record <= 0) return false;
  return CurrentConf().IsMsgDir ? SetMsgDirPointer(conference, value)
                                : SetRbbsPointer(conference, value);
}

void UpdateMsgDirPointer(int conference, int16_t key, bool from_reading) {
  ConferenceState& state = Conferences();
  if (state.Call(conference).ConfUserRec <= 0) return;
  MsgDirHooks& lookups = state.msg_dir;
  if (!lookups.refresh_and_join || !lookups.number_for_key) return;
  lookups.refresh_and_join(conference);
  const int16_t record_number = state.Call(conference).ConfUserRec;
  const std::string path = state.current.DoorConfFilePath;
  std::unique_ptr<File> file;
  int err = OpenByMode(path, "B", &file);
  if (err != kOk) {
    ReportOpenFailure(err, " file ", path);
    return;
  }
  LockResource("LKFILES");
  DoorConfUserRecord record;
  if (ReadDoorConfUserRecord(*file, record_number, &record) == kOk && key != record.LastRead()) {
    const int16_t old = lookups.number_for_key(conference, record.LastRead());
    const int16_t now = lookups.number_for_key(conference, key);
    if (old < now) {
      ShowChange(from_reading ? "Last read: " : DownloadLabel(conference), PadLeft(Num(old), 4),
                 PadLeft(Num(now), 4));
      record.SetPrevLastRead(record.LastRead());
      record.SetLastRead(key);
      if (WriteDoorConfUserRecord(*file, record_number, record) == kOk) {
        state.current.DoorRecord = record;
        state.current.CurrentLastRead = now;
      }
    }
  }
  UnlockResource("LKFILES");
}

void StampNewFilesDate(int conference) {
  SelectConferenceViaHook(conference);
  LockResource("USER");
  std::unique_ptr<File> file;
  int err = OpenByMode(UserFilePath(), "B", &file);
  if (err != kOk) {
    UnlockResource("USER");
    const std::string text = "     Error " + Num(err) + " updating user file ";
    PrintLine(text);
    WriteLog(text + " File: [" + UserFilePath() + "]");
    return;
  }
  const int16_t record_number = Conferences().Call(conference).ConfUserRec;
  RbbsUserRecord record;
  if (record_number > 0 && ReadUserRecord(*file, record_number, &record) == kOk) {
    LocalDateTime now = TheClock().Now();
    record.SetNewFilesDate(now.year % 100, now.month, now.day);
    if (WriteUserRecord(*file, record_number, record) == kOk) CurrentConf().UserRecord = record;
  }
  file.reset();
  UnlockResource("USER");
}

}  // namespace lark
