#pragma once

#include <cstdint>

#include "rbbs/door_user_file.h"
#include "rbbs/door_user_record.h"

// The caller's door user record for the call: loaded once at start-up,
// changed in memory by the options screens, stored by SaveDoorUser (whole
// head and bitmap) and UpdateLastLogon (date only).
namespace lark {

struct ProfileState {
  DoorUserRecord record = DoorUserRecord::New();
  int record_number = 0;        // 0: no place in the file
  int64_t record_position = 0;  // byte position of the record
  ConferenceBitmap ActiveFlags;
  // Conferences whose new-file listing went into this call's packet; never
  // stored.
  ConferenceBitmap NewFilesSent;
  bool AllIsPersonal = false;
  int PacketLimit = 0;
  int ConferenceLimit = 0;
};

// The call's profile state (in the door context).
ProfileState& Profile();

// Finds the caller's record, or claims a new caller's place in the file
// (creating the file when it does not exist); sets ExistingUser,
// ExpertMode, TurboKeys, NetUserType and NetNodeId.
void LoadDoorUser();

// Stores the caller's record; with `ask`, first asks whether to.  When the
// file cannot be opened the caller is returned to the BBS.
void SaveDoorUser(bool ask);

// Stamps today's date into the stored record (leaving the door).
void UpdateLastLogon();

// "X": flips the expert bit of MoreFlags, and writes the record's head back
// at its place (the main menu holds "LKUSER" around the write; errors are
// ignored).
void FlipExpertFlag();
void RewriteDoorUserHead();

// Whether conference n is set in the bitmap (ActiveFlags or NewFilesSent):
// no outside 1..ConferenceCount and for a conference the caller is not a
// member of or cannot use.
bool IsConferenceActive(const ConferenceBitmap& bitmap, int conference);
// Whether conference n is among the caller's active conferences.
inline bool IsConferenceActive(int conference) {
  return IsConferenceActive(Profile().ActiveFlags, conference);
}
// The caller's MoreFlags byte.
inline uint8_t CallerMoreFlags() { return Profile().record.MoreFlags(); }
// Sets or clears conference n's bit; nothing outside 1..ConferenceCount.
void SetConferenceActive(ConferenceBitmap& bitmap, int conference, bool on);
// Clears the active flag of a conference whose stored bit is set.
void DeactivateIfActive(int conference);

}  // namespace lark
