#pragma once

namespace lark {

class LocalScreen;
class TerminalKeyboard;
class TerminalRenderer;

// Fills every upcall of the door's floors (see docs/architecture.md): the
// sysop's chat and shell, the status line, the conference and profile parts,
// the configuration menu's transfer lists and the netmail reply poster.
// Called right after the door context is reset.
void InstallDoorParts();

// The conference and profile part of it: what the conference floor asks of
// the caller's door user record, the message-directory lookups, the
// last-logon stamp and the display codes' user record.
void InstallConferenceAndProfileParts();

// Tells the session core where the sysop's terminal is, so that the sysop's
// shell runs on it: the descriptors it reads and writes, the keyboard that
// gives the terminal up and takes it back, and the renderer that repaints
// the screen after.  Any of them may be absent.
void InstallSysopConsole(int input_fd, int output_fd, TerminalKeyboard* keyboard,
                         TerminalRenderer* renderer, LocalScreen* screen);

}  // namespace lark
