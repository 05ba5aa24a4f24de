#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lark {

// Registers the action of a main-menu command letter (any case).  Only
// registered letters are offered and accepted; the flows register theirs at
// start-up.
void RegisterCommand(char letter, std::function<void()> action);

// The letters the prompt offers, in menu order: the ones the caller may use
// and that have an action.
std::string MenuLetters();

// Reads commands and hands each to its action until the call ends (every way
// out goes through LeaveDoor).  Auto and export mode run "E", import mode
// "U", once.
[[noreturn]] void MainLoop();

// Shows the menu (unless in expert mode), the minutes left and the prompt,
// and reads one command.
std::string MainMenuPrompt();

// Shows the help file of an extension (".HL1"), or says that there is none.
void ShowHelpFile(std::string_view ext);

// "X": expert mode on or off, stored in the caller's door user record.
void ToggleExpertMode();

}  // namespace lark
