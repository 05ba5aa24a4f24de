#include "rbbs/door_user_session.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/leave_door.h"
#include "session/locks.h"
#include "session/status_line.h"

namespace lark {

namespace {

const std::string kIndentText(kIndent);
constexpr const char* kLock = "LKUSER";

int ConferenceCount() { return Config().ConferenceCount; }

std::string TodayYyMmDd() { return YymmddText(TheClock().Now()); }

ConferenceBitmap EmptyBitmap() {
  return ConferenceBitmap(static_cast<size_t>(std::max(ConferenceCount(), 0) + 7) / 8, 0);
}

int SystemLimit() { return Config().MaxMessages; }

// Finds the caller's record in the open file, or claims a new one (writing
// the header first into an empty file).  Sets the record's place; *head
// gets the stored head when the caller was found.
int PlaceCaller(File& file, bool* found, DoorUserRecord* head, DoorUserFileLayout* layout) {
  ProfileState& p = Profile();
  *found = false;
  int64_t length = 0;
  int err = file.Size(&length);
  if (err != kOk) return err;
  if (length == 0) {
    err = CreateDoorUserFile(file, FlagBlocksFor(ConferenceCount()));
    if (err != kOk) return err;
    p.record_number = 1;
    p.record_position = static_cast<int64_t>(kDoorUserHeaderSize);
    return ReadDoorUserLayout(file, layout);
  }
  err = ReadDoorUserLayout(file, layout);
  if (err != kOk) return err;
  int number = FindDoorUser(file, *layout, Session().UserName, head);
  if (number > 0) {
    *found = true;
  } else {
    err = ReserveDoorUserRecord(file, *layout, &number);
    if (err != kOk) return err;
  }
  p.record_number = number;
  p.record_position = DoorUserRecordPosition(layout->flag_blocks, number);
  return kOk;
}

// The call state that follows from a found record.
void TakeStoredRecord(File& file, const DoorUserRecord& head, const DoorUserFileLayout& layout) {
  DoorSession& s = Session();
  ProfileState& p = Profile();
  s.ExistingUser = true;
  p.record = head;
  DoorUserRecord& r = p.record;
  p.AllIsPersonal = (r.MoreFlags() & kMoreAllIsPersonal) != 0;
  s.ExpertMode = (r.MoreFlags() & kMoreExpertMode) != 0;
  s.TurboKeys = (r.OptionFlags() & kOptionTurboKeys) != 0;
  if (DecimalValue(r.LastLogon()) < 1) r.SetLastLogon(TodayYyMmDd());
  s.NetUserType = (r.NetUserType() == 1 || r.NetUserType() == 2) ? r.NetUserType() : 0;
  s.NetNodeId = UpperCase(TrimFieldRight(r.NetNodeId()));
  DrawStatusLine();
  r.SetMaxPerPacket(r.MaxPerPacket());
  r.SetMaxPerConference(r.MaxPerConference());
  p.PacketLimit = r.MaxPerPacket() > 0 ? r.MaxPerPacket() : SystemLimit();
  p.ConferenceLimit = r.MaxPerConference() > 0 ? r.MaxPerConference() : SystemLimit();
  // Flag blocks that cannot be read leave every conference inactive.
  IgnoreError(ReadActiveFlags(file, p.record_position, layout.flag_blocks, ConferenceCount(),
                              &p.ActiveFlags));
}

// The question before a save; false when the caller answered "N".
bool CallerWantsSave() {
  DoorSession& s = Session();
  std::string answer;
  do {
    SetColor(Colour::kCyan);
    PrintText("Save this setup for future sessions ([Y],N)? ");
    SetColor(Colour::kWhite);
    if (s.TurboKeys) {
      answer = UpperCase(GetKey());
      PrintLine(answer.size() == 1 && static_cast<uint8_t>(answer[0]) >= ' ' ? answer : "");
    } else {
      std::string line = InputLine("", 72).text;
      answer = line.empty() ? "Y" : UpperCase(line.substr(0, 1));
      PrintBlankLine();
    }
    PrintBlankLine();
  } while (s.Redisplay);
  return answer != "N";
}

[[noreturn]] void SaveFailed(int err, ScopedLock* lock) {
  PrintLine("Error opening LARKSPR.USR file.  Please notify sysop.");
  WriteLog(kIndentText + "Error #" + std::to_string(err) + " while opening LARKSPR.USR");
  lock->Release();
  LeaveDoor(false);
}

}  // namespace

ProfileState& Profile() { return Door().parts.Get<ProfileState>(); }

void LoadDoorUser() {
  DoorSession& s = Session();
  ProfileState& p = Profile();
  s.ExistingUser = false;
  p.record = DoorUserRecord::New();
  p.record_number = 0;
  p.record_position = 0;
  p.ActiveFlags = EmptyBitmap();
  p.NewFilesSent = EmptyBitmap();
  p.AllIsPersonal = false;
  p.PacketLimit = p.ConferenceLimit = SystemLimit();

  ScopedLock lock(kLock);
  std::unique_ptr<File> file;
  int err = OpenByMode(s.DoorUserFilePath, "B", &file);
  bool found = false;
  DoorUserRecord head;
  DoorUserFileLayout layout;
  if (err == kOk) err = PlaceCaller(*file, &found, &head, &layout);
  if (err != kOk) {
    // The caller goes on as a new caller without a place in the file.
    p.record_number = 0;
    p.record_position = 0;
    PrintLine("Error opening LARKSPR.USR file.  Notify sysop.");
    WriteLog(kIndentText + "Error opening LARKSPR.USR file.  Notify sysop.");
  } else if (found) {
    TakeStoredRecord(*file, head, layout);
  }
}

void SaveDoorUser(bool ask) {
  if (ask && !CallerWantsSave()) return;
  ProfileState& p = Profile();
  ScopedLock lock(kLock);
  std::unique_ptr<File> file;
  int err = OpenByMode(Session().DoorUserFilePath, "B", &file);
  if (err != kOk) SaveFailed(err, &lock);
  DoorUserFileLayout layout;
  if (p.record_number == 0) {
    // No place was found at start-up: find or claim one now rather than
    // write over the header.
    bool found = false;
    DoorUserRecord stored;
    err = PlaceCaller(*file, &found, &stored, &layout);
  } else {
    err = ReadDoorUserLayout(*file, &layout);
  }
  if (err != kOk) SaveFailed(err, &lock);

  p.record.SetName(UpperCase(TrimFieldRight(Session().UserName)));
  // The head and its flag blocks in one write: a save cut off leaves the
  // record as it was or as it was saved, never a new head with old flags.
  const std::string blocks =
      FlagBlockBytes([&](int n) { return IsConferenceActive(p.ActiveFlags, n); }, ConferenceCount(),
                     layout.flag_blocks);
  err = file->WriteAt(p.record_position, p.record.record().bytes() + blocks);
  file.reset();
  lock.Release();
  if (err != kOk) {
    WriteLog(kIndentText + "Error #" + std::to_string(err) + " while saving LARKSPR.USR");
  } else if (ask) {
    WriteLog(kIndentText + "<Saved configuration>");
  }
}

void UpdateLastLogon() {
  ProfileState& p = Profile();
  if (p.record_number == 0) return;
  UnlockResource(kLock);
  ScopedLock lock(kLock);
  std::unique_ptr<File> file;
  if (OpenByMode(Session().DoorUserFilePath, "B", &file) != kOk) {
    WriteLog("     Error opening LARKSPR.USR to update last logon date!");
    return;
  }
  p.record.SetLastLogon(TodayYyMmDd());
  // Only the date changes in the stored head; a head never stored (a new
  // caller who left before saving) is left alone.
  std::string bytes;
  if (file->ReadAt(p.record_position, kDoorUserHeadSize, &bytes) == kOk &&
      bytes.size() == kDoorUserHeadSize) {
    DoorUserRecord stored(bytes);
    stored.SetLastLogon(p.record.LastLogon());
    // The call is ending: a date that cannot be stored waits for the next call.
    IgnoreError(file->WriteAt(p.record_position, stored.record().bytes()));
  }
}

void FlipExpertFlag() {
  DoorUserRecord& r = Profile().record;
  r.SetMoreFlags(r.MoreFlags() ^ kMoreExpertMode);
}

void RewriteDoorUserHead() {
  const ProfileState& p = Profile();
  if (p.record_number == 0) return;
  std::unique_ptr<File> file;
  // Errors of the open and the write are ignored: the mode changes in
  // memory in any case.
  if (OpenByMode(Session().DoorUserFilePath, "B", &file) != kOk) return;
  IgnoreError(file->WriteAt(p.record_position, p.record.record().bytes()));
}

bool IsConferenceActive(const ConferenceBitmap& bitmap, int conference) {
  if (conference < 1 || conference > ConferenceCount()) return false;
  if (Conferences().Call(conference).ConfUserRec < 0) return false;
  const size_t byte = static_cast<size_t>(conference - 1) / 8;
  return byte < bitmap.size() && (bitmap[byte] & (1u << ((conference - 1) % 8))) != 0;
}

void SetConferenceActive(ConferenceBitmap& bitmap, int conference, bool on) {
  if (conference < 1 || conference > ConferenceCount()) return;
  const size_t byte = static_cast<size_t>(conference - 1) / 8;
  if (bitmap.size() <= byte) bitmap.resize(static_cast<size_t>(ConferenceCount() + 7) / 8, 0);
  const uint8_t bit = static_cast<uint8_t>(1u << ((conference - 1) % 8));
  bitmap[byte] = on ? (bitmap[byte] | bit) : (bitmap[byte] & ~bit);
  if (Session().TroubleshootLog && &bitmap == &Profile().ActiveFlags) {
    WriteTroubleshootLine(">> SETTING Conf " + std::to_string(conference) + " active flag to " +
                          (on ? "1" : "0"));
  }
}

void DeactivateIfActive(int conference) {
  ConferenceBitmap& flags = Profile().ActiveFlags;
  const size_t byte = static_cast<size_t>(conference - 1) / 8;
  if (conference < 1 || byte >= flags.size()) return;
  if ((flags[byte] & (1u << ((conference - 1) % 8))) != 0)
    SetConferenceActive(flags, conference, false);
}

}  // namespace lark
