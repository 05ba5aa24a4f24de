#pragma once

namespace lark {

// The main menu's "P": a conference the caller may post in, then the
// editor, whose Save posts by the conference's kind.
void PostMessageCommand();

// The expert's conference question: a number, or "L" for the list.  0 when
// no valid conference was given.
int AskConferenceNumber();

}  // namespace lark
