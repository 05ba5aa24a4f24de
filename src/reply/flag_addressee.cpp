/*
 * Tells the addressee of a new post that mail is waiting. FlagAddresseeMail turns the To field
 * into a user name through AddresseeLookupName, then has SetMailWaiting find that user in the
 * conference's user file and set the flag under the USER lock. All of it works on the current
 * conference, whose user record buffer the search borrows and gives back. The result is shown to
 * the caller and does not affect the post.
 */
#include "reply/flag_addressee.h"

#include <memory>

#include "platform/text.h"
#include "rbbs/alias_file.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_user_file.h"
#include "reply/rbbs_post_header.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

// Names are compared in upper case without trailing blanks.
std::string Key(std::string_view name) { return UpperCase(TrimFieldRight(name)); }

// The user name that the conference's alias file pairs with `alias`, or
// empty.
std::string UserForAlias(const std::string& alias) {
  const std::string path = TrimFieldRight(CurrentConf().Record.AliasFile);
  if (path.empty() || EqualsIgnoreCase(Trim(path), "NONE")) return {};
  std::vector<AliasPair> pairs;
  if (!ReadAliasPairs(path, &pairs)) {
    WriteLog(std::string(kIndent) + "Can't open alias file " + path);
    return {};
  }
  for (const AliasPair& pair : pairs) {
    // The comparison is exact, so the alias must come in as a Key; the first matching pair wins.
    if (pair.alias == alias) return pair.name;
  }
  return {};
}

// Sets the flag of `name` in the user file; false when not a member.
bool SetMailWaiting(const std::string& name) {
  CurrentConferenceState& conf = CurrentConf();
  const std::string path = TrimFieldRight(conf.Record.UserFile);
  std::unique_ptr<File> file;
  if (path.empty() || OpenExistingForUpdate(path, &file) != kOk) {
    WriteLog(std::string(kIndent) + "Can't open user file " + path);
    return false;
  }
  // The search reads into the caller's record buffer.
  const RbbsUserRecord callers_record = conf.UserRecord;
  bool found = false;
  {
    // Search and write share one lock, because the whole record is written back and a change made
    // in between would be lost.
    ScopedLock lock("USER");
    const int64_t offset = FindUserRecord(conf.CurrentConference, *file, name);
    found = offset >= 0;
    // A member whose flag is already set counts as found, and nothing is written.
    if (found && !conf.UserRecord.MailWaiting()) {
      conf.UserRecord.SetMailWaiting(true);
      // The flag only tells the BBS that mail waits: the reply is posted whether
      // or not it can be set.
      IgnoreError(file->WriteAt(offset, conf.UserRecord.record().bytes()));
    }
  }
  // Restored whether or not the search succeeded; otherwise the last record read would stand in
  // for the caller's own.
  conf.UserRecord = callers_record;
  return found;
}

}  // namespace

std::string AddresseeLookupName(std::string_view to, AddresseeVariant variant) {
  const bool reply = variant == AddresseeVariant::kReply;
  const std::string sysop_msg_name =
      reply ? UpperCase(Config().SysopMsgName) : Config().SysopMsgName;
  std::string name(to);
  if (Key(name) == "SYSOP") {
    name = sysop_msg_name;
  } else if (reply) {
    const int64_t at = InStr(name, "@");
    // InStr counts from 1 and gives 0 for no match: "JOHN@SITE" has its mark at 5 and becomes
    // "JOHN", while "@SITE" stays whole.
    if (at > 1) name = Left(name, at - 1);
  }
  if (Key(name) == SysopFullName()) name = sysop_msg_name;
  // The alias is looked up by the To field as given, not by the shortened name, and a match
  // overrides the steps above.
  const std::string user = UserForAlias(Key(to));
  return user.empty() ? name : user;
}

void FlagAddresseeMail(std::string_view to, AddresseeVariant variant) {
  const bool reply = variant == AddresseeVariant::kReply;
  SetColor(Colour::kGreen);
  PrintText(reply ? "      Looking for addressee ... " : "Looking for addressee...  ");
  const std::string name = AddresseeLookupName(to, variant);
  // A message to ALL has no single addressee, so the user file is not opened.
  if (Key(name) == "ALL") {
    PrintLine(reply ? " Message posted" : "Done.");
  } else if (SetMailWaiting(name)) {
    PrintLine("User's RBBS mail waiting flag set.");
  } else {
    PrintLine("Not a local member of this conference.");
  }
  if (!reply) WaitSeconds(2);
}

}  // namespace lark
