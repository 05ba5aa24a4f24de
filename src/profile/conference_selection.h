#pragma once

// The conference selection screen: the caller's active conferences chosen
// page by page, by number, by a search or all at once.
namespace lark {

// Runs the screen until the caller quits or pages past the last conference.
void ConferenceSelectionScreen();

}  // namespace lark
