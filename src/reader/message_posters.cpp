/*
 * Selects a conference and returns the function that saves an edited message in its kind of
 * message base.
 */
#include "reader/message_posters.h"

#include "fidonet/msgdir_posting.h"
#include "rbbs/conference_state.h"
#include "rbbs/message_base.h"
#include "rbbs/select_conference.h"
#include "reader/netmail_posting.h"
#include "reply/online_rbbs_entry.h"

namespace lark {

MessagePoster PosterFor(int conference) {
  // Must come first: CurrentBase() answers for the selected conference, which stays current after
  // the return.
  SelectConference(conference);
  switch (CurrentBase().Kind()) {
    case BaseKind::kMessageFile: return PostEditedRbbsMessage;
    case BaseKind::kEchoArea: return PostMsgDirMessage;
    case BaseKind::kNetmailArea: return PostNetmailMessage;
  }
  return PostEditedRbbsMessage;
}

}  // namespace lark
