#pragma once

#include "reply/message_editor.h"

namespace lark {

// Save into the current conference when it is a message-directory (*.MSG)
// echo area.  Not available yet: tells the caller the message was not posted.
void PostMsgDirMessage(const EditedMessage& message);

}  // namespace lark
