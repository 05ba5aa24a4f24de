#pragma once

namespace lark {

// The door's program: builds the host platform, runs one call and returns the
// process exit status.
int DoorMain(int argc, char** argv);

}  // namespace lark
