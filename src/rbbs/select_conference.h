#pragma once

// Making one conference current: its definition, the caller's standing in it
// (member, may join, not available), the caller's security and last-read
// pointer there, and the caller's records in its user files.
namespace lark {

// Fills the current-conference state and the conference's call state.  Does
// nothing when the conference is already current; a number outside
// 1..ConferenceCount leaves the reset state (" ---", no files).
void SelectConference(int conference);

// The display name for lists: 8 characters, blank padded.
inline constexpr int kConfDisplayNameWidth = 8;

}  // namespace lark
