#include "rbbs/rbbs_pointers.h"

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/text.h"
#include "rbbs/callers_record_update.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/msgdir_index.h"
#include "rbbs/select_conference.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/status_line.h"

namespace lark {

namespace {

std::string Num(int64_t v) { return std::to_string(v); }

// These two helpers read the current conference, not a numbered one, so the conference being
// worked on must be selected before a label or an error text is built.
std::string UserFilePath() { return TrimFieldRight(CurrentConf().Record.UserFile); }
std::string ConferenceName() { return TrimFieldRight(CurrentConf().Record.Name); }

std::string TodayMmDdYy() { return ShortDateText(TheClock().Now()); }

// LastDate := today; a local call also restarts the daily counter on a new day.
void StampLastDate(RbbsUserRecord& record) {
  const std::string today = TodayMmDdYy();
  // LastDate is a 14-character field with the date in its first 8, so only those are compared; the
  // padding would otherwise make every day look new. The test has to come before SetLastDate,
  // which overwrites the old date.
  if (Left(record.LastDate(), 8) != today && Session().LocalMode) record.SetDailyCounter(0);
  record.SetLastDate(today);
}

void ReportOpenFailure(int err, std::string_view separator, const std::string& path) {
  PrintLine(" Error opening file, record not updated");
  WriteLog(std::string(kIndent) + "Error #" + Num(err) + " while updating last msg read in " +
           ConferenceName() + std::string(separator) + path);
}

// " Changing  old to  new" in grey after the conference's own label.
void ShowChange(const std::string& label, const std::string& old_text,
                const std::string& new_text) {
  SetColor(Colour::kBrightCyan);
  PrintText(label);
  SetColor(Colour::kGrey);
  PrintLine(" Changing " + old_text + " to " + new_text);
}

// Conference 7 named MAIN gives "    7 MAIN: ", the number being right-aligned in five columns.
std::string DownloadLabel(int conference) {
  return PadLeft(Num(conference), 5) + " " + ConferenceName() + ": ";
}

void Trace(const std::string& line) {
  if (Session().TroubleshootLog) WriteTroubleshootLine(line);
}

// Brings the U.LKS copy of an RBBS-PC pointer in line after a download.
void UpdateDoorCopyAfterDownload(int conference, int16_t old) {
  UpdateCallersDoorConfRecord(
      Conferences().Call(conference).ConfDoorRec, [&](DoorConfUserRecord& record) {
        // The date is stamped even when the pointer has not moved, because the callback returns
        // true either way.
        LocalDateTime now = TheClock().Now();
        record.SetDateStamp(now.year % 100, now.month, now.day);
        const int16_t pointer = ConfState(conference).UserRecord.LastMsgRead();
        // Without this test a download that raised nothing would put the present pointer into
        // PrevLastRead, and a later restore would have nothing to go back to. With old 120 and
        // pointer 150 the copy ends up with 120 as previous and 150 as last.
        if (record.LastRead() != pointer) {
          record.SetPrevLastRead(old);
          record.SetLastRead(pointer);
        }
        return true;
      });
}

// Returns false when the user file could not be opened.
bool UpdateRbbsPointerAfterDownload(int conference, int16_t* old) {
  const ConferenceCallState& call = Conferences().Call(conference);
  // The old pointer is handed out before the update runs, because the callback overwrites
  // CurrentLastRead and the U.LKS copy still needs the earlier value.
  CurrentConferenceState& current = ConfState(conference);
  *old = current.CurrentLastRead;
  const RecordUpdateResult result =
      UpdateCallersUserRecord(call.ConfUserRec, [&](RbbsUserRecord& record) {
        StampLastDate(record);
        // The pointer only goes up here. At 120 with a packet high of 150 it becomes 150 and the
        // mail flag is cleared; at 150 with a packet high of 140 only the date stamp changes.
        if (current.CurrentLastRead < call.ConfPacketHigh) {
          ShowChange(DownloadLabel(conference), PadLeft(Num(record.LastMsgRead()), 4),
                     PadLeft(Num(call.ConfPacketHigh), 4));
          record.SetLastMsgRead(call.ConfPacketHigh);
          record.SetMailWaiting(false);
          current.CurrentLastRead = call.ConfPacketHigh;
        }
        return true;
      });
  if (result.opened) return true;
  ReportOpenFailure(result.error, ", file:", UserFilePath());
  return false;
}

}  // namespace

void UpdatePointersAfterDownload() {
  CheckCarrier();
  PrintBlankLine();
  if ((CallerMoreFlags() & kMoreUpdateAfterDownload) == 0) return;
  ClearScreen();
  DrawStatusLine();
  SetColor(Colour::kBrightCyan);
  PrintBlankLine();
  PrintLine("Updating high message numbers in User File...");
  PrintBlankLine();
  for (int n = 1; n <= Config().ConferenceCount; ++n) {
    if (!IsConferenceActive(n) || Conferences().Call(n).ConfPacketHigh == 0) continue;
    SelectConference(n);
    if (Conferences().Call(n).ConfUserRec <= 0) continue;
    BaseOf(n).RaisePointerAfterDownload(n);
  }
}

void UpdatePointerAfterReading(int conference) {
  if (!IsConferenceActive(conference)) return;
  SelectConference(conference);
  BaseOf(conference).RaisePointerAfterReading(conference);
}

void RaiseRbbsPointerAfterDownload(int conference) {
  int16_t old = 0;
  // The user file goes first, since the copy takes its value from the user record; if that file
  // cannot be opened, the copy is left alone too.
  if (UpdateRbbsPointerAfterDownload(conference, &old) &&
      Conferences().Call(conference).ConfDoorRec > 0)
    UpdateDoorCopyAfterDownload(conference, old);
}

void RaiseRbbsPointerAfterReading(int conference) {
  ConferenceState& state = Conferences();
  CurrentConferenceState& current = state.current;
  const int16_t record_number = state.Call(conference).ConfUserRec;
  if (record_number <= 0) return;
  const RecordUpdateResult result =
      UpdateCallersUserRecord(record_number, [&](RbbsUserRecord& record) {
        StampLastDate(record);
        const int16_t highest = state.HighestRead;
        // The test is for difference, not size, so a HighestRead below the stored pointer moves it
        // down. Nothing changes when either the loaded pointer or the stored one already equals
        // it.
        if (current.CurrentLastRead != highest && highest != record.LastMsgRead()) {
          ShowChange("Last read: ", Num(record.LastMsgRead()), Num(highest));
          record.SetLastMsgRead(highest);
          record.SetMailWaiting(false);
          current.CurrentLastRead = highest;
        }
        return true;
      });
  if (!result.opened) ReportOpenFailure(result.error, " file ", UserFilePath());
}

bool SetMsgDirPointer(int conference, int16_t value) {
  CurrentConferenceState& current = ConfState(conference);
  const std::string path = current.DoorConfFilePath;
  // In a message-directory conference ConfUserRec is the caller's record number in the door's own
  // file, not in an RBBS-PC user file.
  const int16_t record_number = Conferences().Call(conference).ConfUserRec;
  Trace(Num(value) + " is CRC for " + Num(NumberForKey(conference, value)));
  Trace("Opening " + path);
  const RecordUpdateResult result =
      UpdateCallersDoorConfRecord(record_number, [&](DoorConfUserRecord& record) {
        // Must come before SetLastRead, or both fields would hold the new key and the previous
        // position would be lost.
        record.SetPrevLastRead(record.LastRead());
        record.SetLastRead(value);
        return true;
      });
  if (!result.opened) {
    Trace("ERR " + Num(result.error) + " opening " + path);
    return false;
  }
  Trace("Getting record from " + Num(record_number));
  if (result.read) {
    Trace("Name in record: " + result.name + " vs " +
          UpperCase(TrimFieldRight(Session().UserName)) +
          (IsCallersName(result.name) ? " - match" : " - no match"));
  }
  if (!result.written()) return false;
  // Reached only after a successful write. The stored value is a key, while CurrentLastRead holds
  // a message number, hence the conversion.
  current.CurrentLastRead = static_cast<int16_t>(NumberForKey(conference, value));
  return true;
}

bool SetRbbsPointer(int conference, int16_t value) {
  CurrentConferenceState& current = ConfState(conference);
  const ConferenceCallState& call = Conferences().Call(conference);
  if (UserFilePath().empty() || value < 0) return false;
  // Saved before CurrentLastRead is replaced, to become PrevLastRead in the copy. Setting 80 over
  // 100 stores 100 as previous and 80 as last.
  const int16_t old = current.CurrentLastRead;
  const bool done = UpdateCallersUserRecord(call.ConfUserRec, [&](RbbsUserRecord& record) {
                      record.SetLastMsgRead(value);
                      return true;
                    }).written();
  if (!done) return false;
  current.CurrentLastRead = value;
  // The user file alone decides success: a caller without a U.LKS record still gets true, and the
  // outcome of writing the copy below is not passed on.
  if (call.ConfDoorRec <= 0) return true;
  UpdateCallersDoorConfRecord(call.ConfDoorRec, [&](DoorConfUserRecord& record) {
    record.SetPrevLastRead(old);
    record.SetLastRead(value);
    return true;
  });
  return true;
}

bool SetPointer(int conference, int16_t value) {
  SelectConference(conference);
  const bool active = IsConferenceActive(conference);
  const int16_t user_record = Conferences().Call(conference).ConfUserRec;
  const std::string flag = active ? "-1" : "0";
  Trace("QUICKUPDATE CONF " + Num(conference) + " POINTER");
  Trace("  lastmsg " + Num(value));
  Trace("  bitflag " + flag);
  Trace("(back to quickupdate.  Flag:" + flag);
  Trace("  rbbsuser" + Num(user_record));
  if (!active || user_record <= 0) return false;
  return BaseOf(conference).SetPointer(conference, value);
}

void UpdateMsgDirPointer(int conference, int16_t key, bool from_reading) {
  ConferenceState& state = Conferences();
  if (state.Call(conference).ConfUserRec <= 0) return;
  RefreshMsgDirIndex(conference);
  AddMsgDirMember(conference);
  // Read again after AddMsgDirMember, so that a record number assigned by that call is the one
  // used.
  const int16_t record_number = state.Call(conference).ConfUserRec;
  int16_t now = 0;
  const RecordUpdateResult result =
      UpdateCallersDoorConfRecord(record_number, [&](DoorConfUserRecord& record) {
        if (key == record.LastRead()) return false;
        const int16_t old = static_cast<int16_t>(NumberForKey(conference, record.LastRead()));
        now = static_cast<int16_t>(NumberForKey(conference, key));
        // Keys have no useful order of their own, so both are turned into message numbers first.
        // Returning false declines the change: old 150 against new 140 stays as it is.
        if (old >= now) return false;
        ShowChange(from_reading ? "Last read: " : DownloadLabel(conference), PadLeft(Num(old), 4),
                   PadLeft(Num(now), 4));
        record.SetPrevLastRead(record.LastRead());
        record.SetLastRead(key);
        return true;
      });
  CurrentConferenceState& current = ConfState(conference);
  if (!result.opened) ReportOpenFailure(result.error, " file ", current.DoorConfFilePath);
  // Until the callback gets past its first test, now is still 0, so it may be taken over only when
  // the record was written.
  if (result.written()) current.CurrentLastRead = now;
}

void RestoreMsgDirPreviousPointer(int conference) {
  CurrentConferenceState& current = ConfState(conference);
  if (UpdateCallersDoorConfRecord(Conferences().Call(conference).ConfUserRec,
                                  [](DoorConfUserRecord& r) {
                                    // Swaps the two keys instead of discarding one, so a second
                                    // restore undoes the first.
                                    const int16_t previous = r.PrevLastRead();
                                    r.SetPrevLastRead(r.LastRead());
                                    r.SetLastRead(previous);
                                    return true;
                                  })
          .written()) {
    // Depends on the update having left the written record in current.DoorRecord, whose LastRead
    // is then the restored key.
    current.CurrentLastRead =
        static_cast<int16_t>(NumberForKey(conference, current.DoorRecord.LastRead()));
  }
}

void RestoreRbbsPreviousPointer(int conference) {
  CurrentConferenceState& current = ConfState(conference);
  const ConferenceCallState& call = Conferences().Call(conference);
  if (call.ConfUserRec < 1 || call.ConfDoorRec < 1) return;
  // The earlier pointer exists only in the U.LKS copy, which is why both record numbers are
  // required above. With 150 in the user file and 120 as previous, the user file gets 120 and the
  // copy gets 150 as previous and 120 as last.
  const int16_t previous = current.DoorRecord.PrevLastRead();
  int16_t pointer = 0;
  if (!UpdateCallersUserRecord(call.ConfUserRec, [&](RbbsUserRecord& r) {
         pointer = r.LastMsgRead();
         r.SetLastMsgRead(previous);
         return true;
       }).written()) {
    return;
  }
  // From here on the user file already holds the restored value, so the loaded pointer and the
  // copy may follow it.
  current.CurrentLastRead = previous;
  UpdateCallersDoorConfRecord(call.ConfDoorRec, [&](DoorConfUserRecord& r) {
    r.SetPrevLastRead(pointer);
    r.SetLastRead(previous);
    return true;
  });
}

void StampNewFilesDate(int conference) {
  SelectConference(conference);
  const int16_t record_number = Conferences().Call(conference).ConfUserRec;
  if (record_number < 1) return;
  const RecordUpdateResult result =
      UpdateCallersUserRecord(record_number, [](RbbsUserRecord& record) {
        LocalDateTime now = TheClock().Now();
        record.SetNewFilesDate(now.year % 100, now.month, now.day);
        return true;
      });
  if (result.opened) return;
  const std::string text = "     Error " + Num(result.error) + " updating user file ";
  PrintLine(text);
  WriteLog(text + " File: [" + UserFilePath() + "]");
}

}  // namespace lark
