/*
 * Connects the hooks in the door context to the functions that do the work, so that code holding
 * only the hooks can reach them. The hooks are filled in two groups: the calls into session and
 * record code, and those tied to the sysop's terminal, which need objects supplied by the caller.
 */
#include "app/door_parts.h"

#include "fidonet/netmail_reply.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_renderer.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "reply/reply_routing.h"
#include "session/door_context.h"
#include "session/status_line.h"
#include "session/sysop_chat.h"
#include "session/sysop_shell.h"

namespace lark {

namespace {

// The caller's RBBS-PC record of the current conference, when one is loaded.
std::string CurrentRbbsUserRecord() {
  // A number below 1 means no conference is current, so the message base is not asked. That case
  // and a missing record both give an empty string.
  const int n = CurrentConf().CurrentConference;
  const RbbsUserRecord* record = n < 1 ? nullptr : CurrentBase().CallersUserRecord(n);
  return record == nullptr ? "" : record->record().bytes();
}

}  // namespace

void InstallConferenceAndProfileParts() {
  DoorHooks& door = Door().hooks;
  door.update_last_logon = [] { UpdateLastLogon(); };
  door.current_rbbs_user_record = [] { return CurrentRbbsUserRecord(); };
}

void InstallDoorParts() {
  InstallConferenceAndProfileParts();
  DoorHooks& hooks = Door().hooks;
  hooks.draw_status_line = [] { DrawStatusLine(); };
  hooks.sysop_chat = [] { SysopChat(); };
  hooks.sysop_shell = [] { SysopShell(); };
  RegisterNetmailReplyPoster(PostNetmailReply);
}

void InstallSysopConsole(int input_fd, int output_fd, TerminalKeyboard* keyboard,
                         TerminalRenderer* renderer, LocalScreen* screen) {
  DoorHooks& hooks = Door().hooks;
  hooks.sysop_terminal_input = input_fd;
  hooks.sysop_terminal_output = output_fd;
  // The lambdas keep plain pointers, so the keyboard, renderer and screen must outlive the last
  // use of these hooks.
  hooks.release_sysop_terminal = [keyboard] {
    if (keyboard != nullptr) keyboard->Release();
  };
  // The keyboard is taken back before painting. Invalidate precedes Render because the shell may
  // have overwritten what the renderer last drew; without a screen, painting waits for a later
  // Render.
  hooks.reclaim_sysop_terminal = [keyboard, renderer, screen] {
    if (keyboard != nullptr) keyboard->Reclaim();
    if (renderer == nullptr) return;
    renderer->Invalidate();
    if (screen != nullptr) renderer->Render(*screen);
  };
}

}  // namespace lark
