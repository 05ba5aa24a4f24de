/*
 * Connects the conference and profile code to the rest of the door through hooks. The install step
 * resets the state and fills the hook tables; SelectFirstConference works on that state afterwards
 * and settles the main security.
 */
#include "profile/install.h"

#include "profile/configuration_hooks.h"
#include "profile/door_user_session.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_state.h"
#include "rbbs/msgdir_index.h"
#include "rbbs/select_conference.h"
#include "session/door_context.h"

namespace lark {

namespace {

// The caller's RBBS-PC record of the current conference, when one is loaded.
std::string CurrentRbbsUserRecord() {
  const CurrentConferenceState& current = CurrentConf();
  const int n = current.CurrentConference;
  // An empty string stands for no loaded record: no current conference, IsMsgDir set, or a
  // ConfUserRec below 1.
  if (n < 1 || current.IsMsgDir || Conferences().Call(n).ConfUserRec < 1) return "";
  return current.UserRecord.record().bytes();
}

}  // namespace

void SelectFirstConference() {
  // A caller missing from conference 1's user file keeps the security the
  // BBS gave him.
  Conferences().MainSecurity = Session().Security;
  SelectConference(1);
  Conferences().MainSecurity = Session().ConferenceSecurity;
}

void InstallConferenceAndProfileParts() {
  // The resets come first so that the hooks are set on the fresh state.
  ResetConferenceState();
  ResetProfileState();
  ResetConfigurationMenuHooks();

  ConferenceHooks& conference = Conferences().hooks;
  // Profile() is called inside the lambda at each use, so no reference to an old state is kept.
  conference.is_conference_active = [](int n) { return IsConferenceActive(Profile().ActiveFlags, n); };
  conference.more_flags = [] { return Profile().record.MoreFlags(); };
  conference.deactivate_conference = [](int n) { DeactivateIfActive(n); };

  MsgDirHooks& msg_dir = Conferences().msg_dir;
  msg_dir.refresh_and_join = [](int n) {
    RefreshMsgDirIndex(n);
    AddMsgDirMember(n);
  };
  msg_dir.number_for_key = [](int n, int16_t key) { return static_cast<int16_t>(NumberForKey(n, key)); };
  msg_dir.highest_key = [](int n) { return KeyForNumber(n, HighestMsgFileNumber(n)); };

  DoorHooks& door = Door().hooks;
  door.update_last_logon = [] { UpdateLastLogon(); };
  door.current_rbbs_user_record = [] { return CurrentRbbsUserRecord(); };
}

}  // namespace lark
