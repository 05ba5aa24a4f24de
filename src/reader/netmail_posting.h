#pragma once

#include "reply/message_editor.h"

namespace lark {

// Save into the current conference when it is the netmail area (a
// message-directory conference with NetmailArea "Y"): `message` holds the
// edited lines, To, Subject and whether the caller chose private.  Not
// available yet: tells the caller the message was not posted.
void PostNetmailMessage(const EditedMessage& message);

}  // namespace lark
