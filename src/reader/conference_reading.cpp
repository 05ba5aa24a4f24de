/*
 * Chooses, by the current conference's kind of message base, the functions that give its number
 * range and read it. The conference must be selected first; the returned reference stays valid
 * because both tables are static.
 */
#include "reader/conference_reading.h"

#include "rbbs/message_base.h"
#include "reader/msgdir_reading.h"
#include "reader/rbbs_reading.h"

namespace lark {

const ConferenceReading& CurrentConferenceReading() {
  static const ConferenceReading message_file{RbbsReadingRange, ReadRbbsConference, true};
  static const ConferenceReading msg_dir{MsgDirReadingRange, ReadMsgDirConference, false};
  switch (CurrentBase().Kind()) {
    case BaseKind::kMessageFile: return message_file;
    case BaseKind::kEchoArea:
    case BaseKind::kNetmailArea: return msg_dir;
  }
  return message_file;
}

}  // namespace lark
