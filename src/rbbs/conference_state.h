#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "rbbs/door_conf_user_record.h"
#include "rbbs/rbbs_user_record.h"
#include "session/door_config.h"

namespace lark {

// What the door knows of the caller in one conference for the whole call.
struct ConferenceCallState {
  // 0 not looked up; > 0 the caller's record in the conference's user file
  // (U.LKS for a message-directory conference); -1 not a member; -2 not
  // available.
  int16_t ConfUserRec = 0;
  // The caller's record in the conference's U.LKS file, 0 none.
  int16_t ConfDoorRec = 0;
  // The number (or message key) of the last message put into this call's
  // packet, 0 none.
  int16_t ConfPacketHigh = 0;
};

// The one conference that is current.
struct CurrentConferenceState {
  int CurrentConference = 0;
  ConferenceRecord Record;  // its kind of base: MessageBaseFor(Record)
  std::string ConfDisplayName;
  int16_t CurrentLastRead = -1;   // -1 when not a member
  RbbsUserRecord UserRecord;      // the caller's record, when found
  DoorConfUserRecord DoorRecord;  // the caller's U.LKS record, when found
  std::string DoorConfFilePath;   // the conference's U.LKS file
  std::string Alias;              // the caller's alias here, or empty
};

struct ConferenceState {
  CurrentConferenceState current;
  int16_t MainSecurity = 0;
  // The last message header the online reader read (a key in a
  // message-directory conference).
  int16_t HighestRead = 0;

  // Per-conference state, grown on demand; conference numbers from 1.
  ConferenceCallState& Call(int conference);

 private:
  std::deque<ConferenceCallState> calls_;  // growing keeps references valid
};

// The call's conference state (in the door context).
ConferenceState& Conferences();
inline CurrentConferenceState& CurrentConf() { return Conferences().current; }
// The state of `conference`, which the caller has made current
// (SelectConference): reading it never changes the current conference.
CurrentConferenceState& ConfState(int conference);
// Whether the current conference's message file is preformatted.
bool CurrentBaseIsPreformatted();
// Forgets which conference is current, so that the next SelectConference
// loads its conference afresh (the per-conference state stays).
void ForgetCurrentConference();

inline constexpr uint8_t kMoreUpdateAfterDownload = 0x01;
inline constexpr uint8_t kMoreAllIsPersonal = 0x02;
inline constexpr uint8_t kMoreExpertMode = 0x04;
inline constexpr uint8_t kMoreUpdateAfterReading = 0x08;

// ConfUserRec values below 1.
inline constexpr int16_t kNotLookedUp = 0;
inline constexpr int16_t kNotMember = -1;
inline constexpr int16_t kNotAvailable = -2;

}  // namespace lark
