// User-file commands: create, add by the hashed placement, show.
#include <iostream>

#include "commands.h"
#include "platform/text.h"
#include "rbbs/conference_membership.h"
#include "rbbs/rbbs_user_file.h"
#include "tool_files.h"

namespace lark::rbbstool {

namespace {

bool OpenUserFile(const std::string& path, bool writable, std::unique_ptr<File>* file, int* records,
                  std::string* error) {
  if (!OpenExisting(path, writable, file, error)) return false;
  // The check also sets the record count, and it runs before any caller writes.
  if (CheckUserFile(**file, records, error)) return true;
  *error = path + ": " + *error + "; nothing changed";
  return false;
}

}  // namespace

int CreateUserFile(const Arguments& args) {
  long records = 0;
  // The count of arguments is tested first, so positional[1] is read only when it exists.
  if (args.positional.size() != 2 || !ParseNumber(args.positional[1], 1, 32767, &records))
    return Fail("usage: rbbstool create-users FILE RECORDS (1 to 32767)");
  std::unique_ptr<File> file;
  std::string error;
  if (!CreateFile(args.positional[0], &file, &error)) return Fail(error);
  // Writes the whole file as blanks in one go: 100 records give 12800 bytes. The product is taken
  // in size_t.
  if (file->WriteAt(0, std::string(static_cast<size_t>(records) * kRbbsUserRecordSize, ' ')) != kOk)
    return Fail(args.positional[0] + ": write failed");
  return 0;
}

int AddUser(const Arguments& args) {
  if (args.positional.size() != 2) return Fail("usage: rbbstool add-user FILE NAME [options]");
  long security = 5, last_read = 0, flags = 0;
  if (!ParseNumber(args.Get("security", "5"), -32768, 32767, &security) ||
      !ParseNumber(args.Get("last-read", "0"), -32768, 32767, &last_read) ||
      !ParseNumber(args.Get("flags", "0"), 0, 65535, &flags))
    return Fail("bad number for --security, --last-read or --flags");
  // Trimmed before its length is tested, so "  al " counts as two characters and is refused.
  const std::string name = UpperCase(Trim(args.positional[1]));
  if (name.size() < 3 || name.size() > 31) return Fail("a name needs 3 to 31 characters");

  std::unique_ptr<File> file;
  int records = 0;
  std::string error;
  if (!OpenUserFile(args.positional[0], true, &file, &records, &error)) return Fail(error);
  RbbsUserRecord record;
  // Looked up before a slot is chosen, so that a name already present does not get a second
  // record. The record filled here is scratch and is read anew from the slot below.
  if (SearchUserFile(*file, name, &record).outcome == UserSearchOutcome::kFound)
    return Fail(name + " is already in the file; nothing changed");

  // The slot the BBS itself would give a new member; its other bytes stay.
  const FreeSlot slot = FindFreeUserSlot(*file, name);
  // The slot's present bytes are loaded so that the four setters below change only their own
  // fields and the rest is written back as it was. The outcome is tested first because the record
  // number is used only for a slot that was found.
  if (slot.outcome != FreeSlotOutcome::kFound ||
      ReadUserRecord(*file, slot.record_number, &record) != kOk)
    return Fail("no free record for " + name + " along its hash probes; nothing changed");
  record.SetName(name);
  // The options were held to the 16-bit ranges when they were parsed, so these casts lose nothing.
  record.SetSecurity(static_cast<int16_t>(security));
  record.SetLastMsgRead(static_cast<int16_t>(last_read));
  record.SetFlags(static_cast<uint16_t>(flags));
  // Goes back to the slot it was read from, so the file keeps its length.
  if (WriteUserRecord(*file, slot.record_number, record) != kOk)
    return Fail(args.positional[0] + ": write failed");
  std::cout << slot.record_number << "\n";
  return 0;
}

int ShowUser(const Arguments& args) {
  if (args.positional.size() != 2) return Fail("usage: rbbstool show-user FILE NAME");
  std::unique_ptr<File> file;
  int records = 0;
  std::string error;
  if (!OpenUserFile(args.positional[0], false, &file, &records, &error)) return Fail(error);
  RbbsUserRecord r;
  UserSearchResult found = SearchUserFile(*file, args.positional[1], &r);
  if (found.outcome != UserSearchOutcome::kFound) return Fail("not found: " + args.positional[1]);
  // The date is three raw bytes, not digits. Going through uint8_t keeps a byte of 200 from
  // printing as -56 where char is signed, and the cast to int makes it print as a number instead
  // of a character.
  std::string date = r.NewFilesDate();
  std::cout << "Record:       " << found.record_number << "\n"
            << "Name:         " << r.Name() << "\n"
            << "Security:     " << r.Security() << "\n"
            << "LastMsgRead:  " << r.LastMsgRead() << "\n"
            << "Flags:        " << r.Flags() << (r.MailWaiting() ? " (mail waiting)" : "") << "\n"
            << "LastDate:     " << TrimFieldRight(r.LastDate()) << "\n"
            << "NewFilesDate: " << static_cast<int>(static_cast<uint8_t>(date[0])) << "-"
            << static_cast<int>(static_cast<uint8_t>(date[1])) << "-"
            << static_cast<int>(static_cast<uint8_t>(date[2])) << " (year-month-day)\n";
  return 0;
}

}  // namespace lark::rbbstool
