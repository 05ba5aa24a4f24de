#pragma once

namespace lark {

// Loads the door's configuration file, the door information file and the
// side files, creates the node work directory, opens the caller's line and
// settles the network type.  Every failure ends the call.
void LoadConfiguration();

}  // namespace lark
