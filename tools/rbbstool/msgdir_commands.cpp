// Message-directory commands: create a *.MSG directory, add a message, list
// the messages with their keys.
#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "commands.h"
#include "fidonet/message/fido_message.h"
#include "platform/screen.h"
#include "platform/system_clock.h"
#include "platform/text.h"
#include "rbbs/msgdir_files.h"
#include "session/door_context.h"
#include "tool_files.h"

namespace lark::rbbstool {

namespace {

// The door's message-directory code works on the door's context: give it
// the tool's files and clock.
void UseToolContext(bool lower_case) {
  static LocalScreen screen;
  static SystemClock clock;
  Platform platform;
  platform.env = &ToolEnv();
  platform.clock = &clock;
  platform.screen = &screen;
  ResetDoorContext(platform);
  Config().MsgFileCase = lower_case ? std::string(1, 'L') : std::string();
}

// Gives the DOS path with a backslash at its end, so that a file pattern can be added directly:
// /srv/mail and /srv/mail/ both give C:\srv\mail\. The drive prefix means that the path is not
// empty when back() is called.
std::string DirOf(const std::string& host_dir) {
  std::string dir = DosPathOf(host_dir);
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

// The file numbers of the directory's message files, in order.
std::vector<int> MessageNumbers(const std::string& dir) {
  std::vector<std::string> names;
  std::vector<int> numbers;
  // A folder that cannot be listed holds none here; the commands check the
  // folder itself.
  IgnoreError(ToolEnv().ListMatching(dir + "*.MSG", &names));
  for (const std::string& name : names) {
    // The stem ends at the first dot: 12.MSG gives 12, while A1.MSG is passed over because its
    // stem is not a number.
    const std::string stem = name.substr(0, name.find('.'));
    if (IsPlainNumber(stem)) numbers.push_back(static_cast<int>(DecimalValue(stem)));
  }
  // Sorted as numbers, so 2 comes before 10. AddMsgDirMessage takes the last element as the
  // highest.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The text as *.MSG lines: each ended by CR.
bool ReadMsgText(const Arguments& args, std::string* text, std::string* error) {
  std::string lines;
  // Read into a local string first, so *text changes only when the whole text could be read.
  if (!ReadText(args, &lines, error)) return false;
  for (char& c : lines)
    if (c == kLineSeparator) c = '\r';
  *text = lines;
  return true;
}

}  // namespace

int CreateMsgDirectory(const Arguments& args) {
  if (args.positional.size() != 1) return Fail("wrong number of arguments (see rbbstool --help)");
  std::error_code ec;
  // Missing parent folders are made too, and a directory that already exists is not an error.
  std::filesystem::create_directories(args.positional[0], ec);
  if (ec) return Fail(args.positional[0] + ": " + ec.message());
  return 0;
}

int AddMsgDirMessage(const Arguments& args) {
  if (args.positional.size() != 1) return Fail("wrong number of arguments (see rbbstool --help)");
  UseToolContext(args.Has("lower"));
  const std::string dir = DirOf(args.positional[0]);
  if (!ToolEnv().DirectoryExists(dir)) return Fail(args.positional[0] + ": no such directory");
  std::string text, error;
  if (!ReadMsgText(args, &text, &error)) return Fail(error);
  MsgHeader header;
  header.SetFromUser(args.Get("from", "Sysop"));
  header.SetToUser(args.Get("to", "All"));
  header.SetSubject(args.Get("subject", ""));
  const LocalDateTime now = TheClock().Now();
  const std::string date = args.Get("date", ShortDateText(now));
  const std::string time = args.Get("time", TimeText(now).substr(0, 5));
  header.SetDateTime(FidoDateTime(date, time + ":00"));
  header.SetAttribute(static_cast<uint16_t>(kFidoLocal | (args.Has("private") ? kFidoPrivate : 0)));
  const std::vector<int> numbers = MessageNumbers(dir);
  int number = numbers.empty() ? kFirstNewMsgFileNumber : numbers.back() + 1;
  std::string path = MsgFilePath(dir, number);
  std::vector<std::string> not_plain;
  NewMsgFile file;
  int err = file.Create(dir);
  if (err != kOk) return Fail(path + ": cannot create (error " + std::to_string(err) + ")");
  if (file.file()->Append(header.record().bytes() + text + '\0') != kOk)
    return Fail(path + ": cannot write");
  err = file.Publish(&number, &path, &not_plain);
  for (const std::string& passed : not_plain)
    std::cerr << passed << ": not a plain file, passed over\n";
  if (err == kFileAlreadyExists)
    return Fail(args.positional[0] + ": full (no free number up to " +
                std::to_string(kMaxMsgFileNumber) + ")");
  if (err != kOk) return Fail(path + ": cannot create (error " + std::to_string(err) + ")");
  std::cout << number << "\n";
  return 0;
}

int ListMsgDirectory(const Arguments& args) {
  if (args.positional.size() != 1) return Fail("wrong number of arguments (see rbbstool --help)");
  UseToolContext(false);
  const std::string dir = DirOf(args.positional[0]);
  if (!ToolEnv().DirectoryExists(dir)) return Fail(args.positional[0] + ": no such directory");
  std::cout
      << "   N  Key   From                 To                   Date                 Subject\n";
  for (int n : MessageNumbers(dir)) {
    MsgHeader header;
    int64_t length = 0;
    // A file no longer than its header lacks even the zero byte after the text. It is listed as
    // damaged and the listing goes on.
    if (ReadMsgHeader(dir, n, &header, &length) != kOk ||
        length <= static_cast<int64_t>(kMsgHeaderSize)) {
      std::cout << std::setw(4) << n << "  (damaged)\n";
      continue;
    }
    // The key as stored: its high byte first.
    const uint16_t key = static_cast<uint16_t>(MessageKey(header));
    // A stream of its own keeps the hex base and the zero fill from sticking to std::cout, where
    // the message numbers are printed.
    std::ostringstream stored;
    // The low eight bits are printed first, then the upper eight, with two digits each: 0x0A05
    // comes out as 050A.
    stored << std::hex << std::uppercase << std::setfill('0') << std::setw(2) << (key & 0xFF)
           << std::setw(2) << (key >> 8);
    std::cout << std::setw(4) << n << "  " << stored.str() << "  "
              << PadRight(header.FromUser(), 20) << " " << PadRight(header.ToUser(), 20) << " "
              << PadRight(TrimFieldRight(header.DateTime()), 20) << " " << header.Subject()
              << ((header.Attribute() & kFidoPrivate) ? " (private)" : "") << "\n";
  }
  return 0;
}

}  // namespace lark::rbbstool
