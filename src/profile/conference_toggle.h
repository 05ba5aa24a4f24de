#pragma once

// Turning conferences on and off from the conference selection screen.
// Every change acts on the caller's in-memory active conferences; joins and
// alias lines reach the disk at once.
namespace lark {

// Toggles conference n: looks it up, joins it when the caller is not a
// member, gives an RBBS-PC conference the caller's U.LKS record, lets the
// caller pick an alias when it is being turned on and has an alias file.
// Nothing happens for a number outside 1..ConferenceCount, an unavailable
// conference or a failed join.  Returns whether the flag was flipped.
bool ToggleConference(int conference);

// "T": "A" makes every conference in which the caller has a door conference
// record active, "I" makes every conference inactive.
void SetAllPreJoined(bool active);

// Unless the sysop lets callers drop it: the home conference is joined,
// given its U.LKS record and made active again.
void KeepHomeConferenceOn();

}  // namespace lark
