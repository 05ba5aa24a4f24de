#pragma once

namespace lark {

class LocalScreen;
class TerminalKeyboard;
class TerminalRenderer;

// Fills every upcall of the door's floors (see docs/architecture.md): the
// sysop's chat and shell, the status line, the door user record's and the
// display codes' parts and the netmail reply poster.
// Called right after the door context is reset.
void InstallDoorParts();

// The record part of it: the last-logon stamp of the caller's door user
// record and the display codes' RBBS-PC user record.
void InstallConferenceAndProfileParts();

// Tells the session core where the sysop's terminal is, so that the sysop's
// shell runs on it: the descriptors it reads and writes, the keyboard that
// gives the terminal up and takes it back, and the renderer that repaints
// the screen after.  Any of them may be absent.
void InstallSysopConsole(int input_fd, int output_fd, TerminalKeyboard* keyboard,
                         TerminalRenderer* renderer, LocalScreen* screen);

}  // namespace lark
