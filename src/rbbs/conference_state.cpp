/*
 * Gives access to the call's conference state in the door context: the current conference and a
 * list that grows as numbers are asked for.
 */
#include "rbbs/conference_state.h"

#include <cassert>

#include "platform/text.h"
#include "session/door_context.h"

namespace lark {

ConferenceCallState& ConferenceState::Call(int conference) {
  // Negative numbers share entry 0; asking first for conference 5 makes entries 0 to 5.
  size_t index = conference < 0 ? 0 : static_cast<size_t>(conference);
  if (calls_.size() <= index) calls_.resize(index + 1);
  return calls_[index];
}

ConferenceState& Conferences() { return Door().parts.Get<ConferenceState>(); }

void ForgetCurrentConference() { Conferences().current.CurrentConference = 0; }

CurrentConferenceState& ConfState([[maybe_unused]] int conference) {
  assert(CurrentConf().CurrentConference == conference);
  return CurrentConf();
}

bool CurrentBaseIsPreformatted() { return IsYes(CurrentConf().Record.BaseType); }

}  // namespace lark
