#pragma once

namespace lark {

class LocalScreen;
class TerminalKeyboard;
class TerminalRenderer;

// Registers the door's parts with the session core: the status line, the
// sysop's chat and shell and the conference and profile parts.  Called right
// after the door context is reset.
void InstallDoorParts();

// Tells the session core where the sysop's terminal is, so that the sysop's
// shell runs on it: the descriptors it reads and writes, the keyboard that
// gives the terminal up and takes it back, and the renderer that repaints
// the screen after.  Any of them may be absent.
void InstallSysopConsole(int input_fd, int output_fd, TerminalKeyboard* keyboard,
                         TerminalRenderer* renderer, LocalScreen* screen);

}  // namespace lark
