/*
 * Carries the shown message's author, subject and privacy over to the editor, and pairs its
 * conference number with the poster for that same conference.
 */
#include "reader/reply_to_message.h"

#include "platform/text.h"
#include "reader/message_posters.h"
#include "reply/message_editor.h"

namespace lark {

void ReplyToMessage(const ShownMessage& message, const MessageLines& lines) {
  ReplyContext context;
  context.To = TrimFieldRight(message.From);
  context.Subject = TrimFieldRight(message.Subject);
  context.Private = message.Status == '*';
  MessageEditor(message.ConfNumber, PosterFor(message.ConfNumber), &context, lines);
}

}  // namespace lark
