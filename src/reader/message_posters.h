#pragma once

#include "reply/message_editor.h"

namespace lark {

// What Save does in a conference, by its kind of message base: an RBBS-PC
// message file, a message-directory echo area or the netmail area.
MessagePoster PosterFor(int conference);

}  // namespace lark
