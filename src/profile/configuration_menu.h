#pragma once

// The configuration menu: the caller's packet, transfer and pointer options,
// and the way to the conference selection and pointer screens.  Every change
// acts on the loaded door user record; saving is the caller's business.
namespace lark {

// Shows the menu and handles choices until the caller quits ("Q") or enters
// an empty line.
void ConfigurationMenu();

// The main menu's "C": the menu, then the question whether to save.
void ConfigurationCommand();

}  // namespace lark
