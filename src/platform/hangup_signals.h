#pragma once

namespace lark {

// SIGHUP (the caller's terminal line hung up) and SIGTERM (the BBS shutting
// down) must not kill the door in the middle of posting a packet: once
// caught they are only remembered, and the door treats them as a lost
// carrier where it checks the carrier.
void CatchHangupSignals();

// Whether SIGHUP or SIGTERM arrived since CatchHangupSignals.
bool HangupSignalled();

}  // namespace lark
