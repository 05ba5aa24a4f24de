#pragma once

#include "reply/message_editor.h"

namespace lark {

// Save into the current conference when it is the netmail area (a
// message-directory conference with NetmailArea "Y"): `message` holds the
// edited lines, To, Subject and whether the caller chose private.  The
// netmail dialogue settles the destination and the kind of mail.
void PostNetmailMessage(const EditedMessage& message);

}  // namespace lark
