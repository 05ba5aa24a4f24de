/*
 * Binds the main menu's letters to the flows they start. Most entries only forward to one flow;
 * the helpers here cover commands that need a conference selected first, a second flow afterwards,
 * or session state and the stored record changed together. The main loop looks a command up in the
 * returned map and runs it.
 */
#include "app/menu_commands.h"

#include "profile/configuration_menu.h"
#include "qwk/mail_packet_command.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/select_conference.h"
#include "reader/post_message_command.h"
#include "reader/read_messages_command.h"
#include "reply/unpack_reply.h"
#include "reply/upload_flow.h"
#include "session/display_files.h"
#include "session/door_context.h"
#include "session/leave_door.h"
#include "session/locks.h"
#include "session/sysop_information.h"
#include "session/who_is_online.h"

namespace lark {

namespace {

// "I": the screen shows conference 1's figures, which it makes current.
void ShowSysopInformation() {
  // The selection must come first, since CurrentLastRead is read from the current conference.
  // Nothing here switches back afterwards.
  SelectConference(1);
  const MainBaseFigures figures{GetHighestMsgNumber(1), CurrentConf().CurrentLastRead};
  SysopInformation(Session().OsVersionText, figures);
}

// "D" and "E": the packet, then the upload of a reply packet that came back
// with it (or auto mode's upload).
void MailPacketThenReplies(bool exit_after_download) {
  // Any other ending of the download returns straight to the menu loop.
  if (MailPacketCommand(exit_after_download) == DownloadEnd::kUploadReply) UnpackReplyPacket(true);
}

}  // namespace

void ToggleExpertMode() {
  DoorSession& s = Session();
  s.ExpertMode = !s.ExpertMode;
  FlipExpertFlag();
  // Chosen after the flip, so the countdown matches the new mode.
  s.ExitCountdown = s.ExpertMode ? s.CountdownExpert : s.CountdownNormal;
  // Held until the function returns, so it covers the rewrite of the record.
  ScopedLock lock("LKUSER");
  RewriteDoorUserHead();
}

MenuCommands DoorMenuCommands() {
  // Keys are upper-case because MainLoop upper-cases a command before the lookup. A new letter
  // must also be in the string MenuLetters builds, or the prompt will not show it.
  return {
      {'C', [] { ConfigurationCommand(); }},
      {'D', [] { MailPacketThenReplies(false); }},
      {'E', [] { MailPacketThenReplies(true); }},
      {'G', [] { LeaveDoor(true); }},
      {'H', [] { ShowHelpFile(".HL1"); }},
      {'?', [] { ShowHelpFile(".HL1"); }},
      {'I', [] { ShowSysopInformation(); }},
      {'P', [] { PostMessageCommand(); }},
      {'Q', [] { LeaveDoor(false); }},
      {'R', [] { ReadMessagesCommand(); }},
      {'U', [] { ReceiveReplyPacket(); }},
      {'W', [] { WhoIsOnline(); }},
      {'X', [] { ToggleExpertMode(); }},
  };
}

}  // namespace lark
