#include "qwk/toreader_ext.h"

#include <memory>
#include <vector>

#include "platform/text.h"
#include "platform/text_file.h"
#include "rbbs/alias_lookup.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/select_conference.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"

namespace lark {

namespace {

// The caller's alias in his home conference, empty when none.
std::string HomeAlias() {
  const int home = Session().HomeConference;
  if (!Door().conferences.Holds(home)) return std::string();
  return AliasInConference(Door().conferences.Get(home));
}

// An AREA line's conference and what its flags say.
struct ToReaderArea {
  int conference;
  AreaFacts facts;
};

// The one selection pass: each active conference in turn is made current
// and, when the caller is a member there, its facts are taken.
std::vector<ToReaderArea> LearnActiveAreas(const PacketCaller& caller) {
  std::vector<ToReaderArea> areas;
  for (int n = 1; n <= Config().ConferenceCount; ++n) {
    if (!IsConferenceActive(n)) continue;
    SelectConference(n);
    if (Conferences().Call(n).ConfUserRec < 1) continue;
    areas.push_back({n, CurrentAreaFacts(caller)});
  }
  return areas;
}

// The file's lines from what the selection pass learned; nothing here
// selects a conference.
std::vector<std::string> ToReaderLines(const std::string& alias,
                                       const std::vector<ToReaderArea>& areas) {
  std::vector<std::string> lines;
  if (!alias.empty()) lines.push_back("ALIAS " + alias);
  for (const ToReaderArea& area : areas)
    lines.push_back("AREA " + std::to_string(area.conference) + " " + AreaFlags(area.facts));
  std::vector<std::string> bulletins;
  // The work folder is there; a listing that fails lists no bulletins.
  IgnoreError(Files().ListMatching("BLT-*.*", &bulletins));
  for (const std::string& name : bulletins) {
    const size_t dot = name.rfind('.');
    lines.push_back("BULL " + name + " Bulletin " + name.substr(dot + 1));
  }
  return lines;
}

}  // namespace

std::string AreaFlags(const AreaFacts& facts) {
  std::string flags;
  // Mail to ALL matters only when personal_only is set. Personal mail with ALL, own messages and
  // private mail allowed, in the netmail area, gives "gwXN".
  flags += !facts.personal_only ? 'a' : facts.all_is_personal ? 'g' : 'p';
  if (facts.own_included) flags += 'w';
  flags += facts.private_allowed ? 'X' : 'O';
  if (facts.read_only) flags += 'R';
  flags += facts.netmail ? 'N' : facts.echomail ? 'E' : 'L';
  return flags;
}

AreaFacts CurrentAreaFacts(const PacketCaller& caller) {
  const CurrentConferenceState& current = CurrentConf();
  const ConferenceRecord& record = current.Record;
  const uint8_t net_flags = current.DoorRecord.NetFlags();
  AreaFacts facts;
  facts.personal_only = PersonalOnlyByFlags(net_flags, caller.Option(kOptionPersonalOnly));
  facts.all_is_personal = (CallerMoreFlags() & kMoreAllIsPersonal) != 0;
  facts.own_included = OwnIncludedByFlags(net_flags, caller.Option(kOptionNoOwnMessages));
  facts.private_allowed = IsYes(record.PrivateAllowed);
  const int16_t security = Session().ConferenceSecurity;
  // Read-only needs a security below both limits: 5 against a PostSecurity of 10 and a
  // SysopSecurity of 100 is read-only, while 100 may post even where PostSecurity is 110.
  facts.read_only = security < record.PostSecurity && security < Config().SysopSecurity;
  const BaseKind kind = CurrentBase().Kind();
  facts.netmail = kind == BaseKind::kNetmailArea;
  facts.echomail = kind == BaseKind::kEchoArea;
  return facts;
}

int WriteToReaderExt(const PacketCaller& caller) {
  const std::string alias = HomeAlias();
  const std::vector<std::string> lines = ToReaderLines(alias, LearnActiveAreas(caller));
  std::unique_ptr<File> file;
  int error = OpenByMode(kToReaderFileName, "O", &file);
  for (const std::string& line : lines) {
    if (error != kOk) break;
    error = WriteTextLine(file.get(), line);
  }
  file.reset();
  if (error == kOk) return kOk;
  WriteLog(std::string(kIndent) + "Error " + std::to_string(error) + " creating " +
           kToReaderFileName);
  IgnoreError(Files().DeleteFile(kToReaderFileName));  // best effort; the error goes back
  return error;
}

}  // namespace lark
