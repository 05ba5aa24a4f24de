#pragma once

#include "reply/message_editor.h"

namespace lark {

// Save into the current conference when it is a message-directory (*.MSG)
// echo area: the message becomes the area's next n.MSG.
void PostMsgDirMessage(const EditedMessage& message);

}  // namespace lark
