#pragma once

#include "reader/shown_message.h"

namespace lark {

// Opens the editor to answer the shown message: to its author, with its
// subject, private by default when it was private, starting from `lines`.
void ReplyToMessage(const ShownMessage& message, const MessageLines& lines);

}  // namespace lark
