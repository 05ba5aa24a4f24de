#include "app/door_parts.h"

#include "fidonet/netmail_reply.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_renderer.h"
#include "profile/configuration_hooks.h"
#include "profile/install.h"
#include "qwk/transfer_choice.h"
#include "reply/reply_routing.h"
#include "session/door_context.h"
#include "session/status_line.h"
#include "session/sysop_chat.h"
#include "session/sysop_shell.h"

namespace lark {

namespace {

// The configuration menu's archiver and protocol options take the transfer
// code's lists.
void InstallTransferChoices() {
  ConfigurationHooks& hooks = ConfigurationMenuHooks();
  hooks.choose_archiver = [] { return ChooseArchiver(); };
  hooks.choose_protocol = [] {
    const ProtocolChoice choice = ChooseProtocol();
    return choice.Changed && choice.FromFile ? choice.Letter : '\0';
  };
}

}  // namespace

void InstallDoorParts() {
  InstallConferenceAndProfileParts();
  DoorHooks& hooks = Door().hooks;
  hooks.draw_status_line = [] { DrawStatusLine(); };
  hooks.sysop_chat = [] { SysopChat(); };
  hooks.sysop_shell = [] { SysopShell(); };
  RegisterNetmailReplyPoster(PostNetmailReply);
  InstallTransferChoices();
}

void InstallSysopConsole(int input_fd, int output_fd, TerminalKeyboard* keyboard,
                         TerminalRenderer* renderer, LocalScreen* screen) {
  DoorHooks& hooks = Door().hooks;
  hooks.sysop_terminal_input = input_fd;
  hooks.sysop_terminal_output = output_fd;
  hooks.release_sysop_terminal = [keyboard] {
    if (keyboard != nullptr) keyboard->Release();
  };
  hooks.reclaim_sysop_terminal = [keyboard, renderer, screen] {
    if (keyboard != nullptr) keyboard->Reclaim();
    if (renderer == nullptr) return;
    renderer->Invalidate();
    if (screen != nullptr) renderer->Render(*screen);
  };
}

}  // namespace lark
