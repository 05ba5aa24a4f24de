#pragma once

#include "app/main_menu.h"

namespace lark {

// The door's main-menu commands, each calling its flow.
MenuCommands DoorMenuCommands();

// "X": expert mode on or off, stored in the caller's door user record.
void ToggleExpertMode();

}  // namespace lark
