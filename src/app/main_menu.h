#pragma once

#include <functional>
#include <map>
#include <string>

namespace lark {

// The main menu's commands by upper-case letter.  A letter without an action
// is neither offered nor accepted.
using MenuCommands = std::map<char, std::function<void()>>;

// The letters the prompt offers, in menu order: the ones the caller may use
// and that have an action.
std::string MenuLetters(const MenuCommands& commands);

// Reads commands and hands each to its action until the call ends (every way
// out goes through LeaveDoor).  Auto and export mode run "E", import mode
// "U", once.
[[noreturn]] void MainLoop(const MenuCommands& commands);

// Shows the menu (unless in expert mode), the minutes left and the prompt,
// and reads one command.
std::string MainMenuPrompt(const MenuCommands& commands);

}  // namespace lark
