#pragma once

#include <string>
#include <string_view>

namespace lark {

// The six-character speed text of an RBBS-PC node record's two-character
// speed code; an unknown code shows the stored characters right-aligned.
std::string NodeSpeedText(std::string_view stored_code);

// Shows one line per node of the node records in the message file at
// msg_file_path (nothing when it cannot be opened or has no nodes), then
// waits for a key.
void ShowNodesOnline(std::string_view msg_file_path);

// The "W" command: the nodes of conference 1's message file.
void WhoIsOnline();

}  // namespace lark
