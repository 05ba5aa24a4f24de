/*
 * Saves nothing: the edited message is ignored and the caller gets a bright red notice.
 */
#include "reader/msgdir_posting.h"

#include "session/caller_output.h"

namespace lark {

void PostMsgDirMessage(const EditedMessage&) {
  PrintBlankLine();
  SetColor(Colour::kBrightRed);
  PrintLine("Message-directory conferences cannot be written to online yet.  Message not posted.");
}

}  // namespace lark
