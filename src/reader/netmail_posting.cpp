#include "reader/netmail_posting.h"

#include "session/caller_output.h"

namespace lark {

void PostNetmailMessage(const EditedMessage&) {
  PrintBlankLine();
  SetColor(Colour::kBrightRed);
  PrintLine("Netmail cannot be written online yet.  Message not posted.");
}

}  // namespace lark
