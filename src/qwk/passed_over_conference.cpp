/*
 * Composes the log line for a conference left out of the packet. LogPassedOverConference finds the
 * reason and path, and LogPassedOver formats them.
 */
#include "qwk/passed_over_conference.h"

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/message_base.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

void LogPassedOver(int conference, std::string_view reason, const std::string& dos_path) {
  const ConferenceTable& table = Door().conferences;
  std::string line = std::string(kIndent) + "Conf " + std::to_string(conference);
  // The name needs a definition, and a conference without one is logged here too: "Conf 7 passed
  // over: no definition".
  if (table.Holds(conference)) line += " " + TrimFieldRight(table.Get(conference).Name);
  line += " passed over: " + std::string(reason);
  std::string host;
  if (!dos_path.empty())
    line += " (" + (Files().HostPath(dos_path, &host) == kOk ? host : dos_path) + ")";
  WriteLog(line);
}

void LogPassedOverConference(int conference) {
  if (!Door().conferences.Holds(conference)) {
    LogPassedOver(conference, "no definition", "");
    return;
  }
  const ConferenceRecord c = Door().conferences.Get(conference);
  const int16_t standing = Conferences().Call(conference).ConfUserRec;
  std::string path;
  // Only a negative standing is traced by the message base, which may fill in path; otherwise path
  // stays empty and the line names no file.
  const std::string reason = standing >= 0 ? "no message file set"
                                           : MessageBaseFor(c).PassedOverReason(c, standing, &path);
  LogPassedOver(conference, reason, path);
}

}  // namespace lark
