/*
 * Changes the caller's active conference flags and sees to it that the records behind them exist.
 * Both ToggleConference and KeepHomeConferenceOn first ensure membership, then the door record,
 * and set the flag last, so a failed join leaves the flag as it was. A conference's ConfUserRec
 * has to be looked up by SelectConference before it is tested. SetAllPreJoined joins nothing.
 */
#include "profile/conference_toggle.h"

#include <string>

#include "platform/text.h"
#include "profile/alias_choice.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/select_conference.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

void Trace(const std::string& line) {
  if (Session().TroubleshootLog) WriteTroubleshootLine(line);
}

ConferenceCallState& CallOf(int conference) { return Conferences().Call(conference); }

bool HasAliasFile() {
  // Reads the current conference, so the wanted one must be selected first. A blank field and
  // "NONE" in any letter case both mean no alias file.
  const std::string path = UpperCase(Trim(TrimFieldRight(CurrentConf().Record.AliasFile)));
  return !path.empty() && path != "NONE";
}

// Joins when the caller is not a member; true when a member afterwards.
bool EnsureMember(int conference) {
  if (CallOf(conference).ConfUserRec == kNotMember) {
    Trace("Attempting to join conf " + std::to_string(conference));
    JoinConference(conference);
    // The outcome of the join is read back from the call state, where a member has a value of 1 or
    // more.
    if (CallOf(conference).ConfUserRec < 1) {
      Trace("Join attempt unsuccessful");
      return false;
    }
  }
  return CallOf(conference).ConfUserRec > 0;
}

// The conference current, with the caller's U.LKS record.
void EnsureDoorRecord(int conference) {
  SelectConference(conference);
  if (CallOf(conference).ConfDoorRec == 0) AddDoorConfUser(conference);
}

}  // namespace

bool ToggleConference(int conference) {
  if (conference < 1 || conference > Config().ConferenceCount) return false;
  if (CallOf(conference).ConfUserRec == kNotLookedUp) SelectConference(conference);
  if (CallOf(conference).ConfUserRec == kNotAvailable) return false;
  if (!EnsureMember(conference)) return false;
  EnsureDoorRecord(conference);
  ConferenceBitmap& flags = Profile().ActiveFlags;
  const bool turning_on = !IsConferenceActive(flags, conference);
  // EnsureDoorRecord has just made this conference current, which HasAliasFile relies on.
  if (turning_on && HasAliasFile()) ChooseAlias(conference);
  SetConferenceActive(flags, conference, turning_on);
  return true;
}

void SetAllPreJoined(bool active) {
  ConferenceBitmap& flags = Profile().ActiveFlags;
  for (int n = 1; n <= Config().ConferenceCount; ++n) {
    if (!active) {
      SetConferenceActive(flags, n, false);
      continue;
    }
    if (CallOf(n).ConfUserRec == kNotLookedUp) SelectConference(n);
    // A conference without a door record keeps the flag it had.
    if (CallOf(n).ConfDoorRec != 0) SetConferenceActive(flags, n, true);
  }
}

void KeepHomeConferenceOn() {
  if (Config().HomeConfOptional == "Y") return;
  const int home = Session().HomeConference;
  ConferenceBitmap& flags = Profile().ActiveFlags;
  // Done before the test of the flag, so the home conference becomes current even when it is
  // already active.
  SelectConference(home);
  if (IsConferenceActive(flags, home)) return;
  if (CallOf(home).ConfUserRec == kNotAvailable || !EnsureMember(home)) return;
  EnsureDoorRecord(home);
  SetConferenceActive(flags, home, true);
}

}  // namespace lark
