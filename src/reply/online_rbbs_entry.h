#pragma once

#include "reply/message_editor.h"

namespace lark {

// Save into the current conference's RBBS-PC message file: the online
// header, the private check, then the one-step post with the conference's
// text filters.  A refused private message or a full base posts nothing.
void PostEditedRbbsMessage(const EditedMessage& message);

}  // namespace lark
