// Message-file commands: create, post, list, show, kill.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "commands.h"
#include "platform/text.h"
#include "session/door_session.h"
#include "tool_files.h"

namespace lark::rbbstool {

namespace {

// Held as int64_t so that products with record counts and sums with file offsets are worked out in
// 64 bits.
constexpr int64_t kRecord = kRbbsRecordSize;

bool NeedPositional(const Arguments& args, size_t count, std::string* error) {
  if (args.positional.size() == count) return true;
  *error = "wrong number of arguments (see rbbstool --help)";
  return false;
}

// Opens and checks a message file; false with the reason.
bool OpenMessageFile(const std::string& path, bool writable, std::unique_ptr<File>* file,
                     MessageFileFacts* facts, std::string* error) {
  if (!OpenExisting(path, writable, file, error)) return false;
  // The check comes before any caller writes, which is why the message below can say that nothing
  // changed.
  if (CheckMessageFile(**file, facts, error)) return true;
  *error = path + ": " + *error + "; nothing changed";
  return false;
}

// Builds one node record at fixed offsets. "Ann Lee,5,Oslo,y" puts ANN LEE at 0, 5 at 43, A at 56
// and Oslo at 92; only the name and the active letter are put in upper case.
std::string NodeRecord(const std::string& node_text) {
  // NAME,SPEEDCODE,CITY,ACTIVE(Y/N)
  std::vector<std::string> parts;
  std::stringstream in(node_text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  parts.resize(4);
  FixedRecord r(kRbbsRecordSize);
  r.SetText(0, 31, UpperCase(parts[0]));
  r.SetText(43, 2, parts[1]);
  r.SetText(56, 1, UpperCase(parts[3]) == "Y" ? "A" : "I");
  r.SetText(92, 24, parts[2]);
  return r.bytes();
}

// The result must fit in 15 characters and the terminator. The formats used here, %H:%M and
// %m-%d-%y, give 5 and 8 characters of local time.
std::string Today(const char* format) {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, format, std::localtime(&now));
  return text;
}

// The first header of message `number`, or -1.
int64_t FindMessage(File& file, const MessageFileFacts& facts, long number) {
  int64_t found = -1;
  // The walk is bounded by data_end, so free records after the data are not searched. The facts
  // must therefore come from a file that passed CheckMessageFile.
  WalkMessageHeaders(file, RecordOffset(facts.checkpoint.FirstHeaderRecord()), facts.data_end,
                     [&](const HeaderWalkStep& s) {
                       if (s.valid && s.header->MsgNumber() == number) found = s.offset;
                       // Going on only while nothing is found makes the first of two equal numbers
                       // win.
                       return found < 0;
                     });
  return found;
}

// Header records of the message at `offset`, as a reader accepts the group.
std::vector<RbbsMessageHeader> HeaderGroup(File& file, int64_t offset) {
  std::vector<RbbsMessageHeader> group(1);
  // An unreadable header shows as an empty one, without further records.
  IgnoreError(ReadMessageHeader(file, offset, &group[0]));
  // A stored count of 0 still counts as one header, because group[0] is part of the result in any
  // case.
  int k = std::max<int>(1, group[0].HeaderCount());
  // BlockCount covers headers and text together, so it also limits the headers. With HeaderCount 3
  // and BlockCount 5, the records 1 and 2 after the first are read here, and 3 and 4 are text.
  for (int j = 1; j < k && j < group[0].BlockCount(); ++j) {
    RbbsMessageHeader h;
    // One record that cannot be read or does not belong drops the whole group to its first header.
    // The callers then take the records after that header as text.
    if (ReadMessageHeader(file, offset + j * kRecord, &h) != kOk || !h.ContinuesGroupOf(group[0]))
      return {group[0]};
    group.push_back(h);
  }
  return group;
}

}  // namespace

// Appends to *text without clearing it. "Hi\r\nBye" adds Hi and Bye, each followed by the
// separator; a last line without a newline gets one too, and empty input adds nothing.
bool ReadText(const Arguments& args, std::string* text, std::string* error) {
  std::string source = args.Get("text", "-");
  std::string raw;
  if (source == "-") {
    // Stream buffer iterators take the bytes as they are; formatted input would skip blanks and
    // line ends.
    raw.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
      *error = source + ": cannot read the message text";
      return false;
    }
    raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Each line ends with the line separator byte.
  std::stringstream lines(raw);
  for (std::string line; std::getline(lines, line);) {
    // Lines from CR LF files lose the CR here, so both kinds of line end give the same message
    // text. A blank line stays as a lone separator.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    *text += line + kLineSeparator;
  }
  return true;
}

int CreateMessageFile(const Arguments& args) {
  std::string error;
  if (!NeedPositional(args, 1, &error)) return Fail(error);
  long highest = 0, max_active = 500, size = 0, nodes = 0;
  if (!ParseNumber(args.Get("highest", "0"), 0, 9999, &highest) ||
      !ParseNumber(args.Get("max-active", "500"), 0, 9999999, &max_active) ||
      !ParseNumber(args.Get("size", "0"), 0, 9999999, &size) ||
      !ParseNumber(args.Get("nodes", "0"), 0, 99, &nodes))
    return Fail("bad number for --highest, --max-active, --size or --nodes");
  std::vector<std::string> node_specs = args.All("node");
  // The larger of --nodes and the number of --node options wins. With --nodes 4 and two --node
  // options there are four records, the last two blank.
  nodes = std::max<long>(nodes, static_cast<long>(node_specs.size()));
  if (nodes > 99) return Fail("at most 99 node records");
  // Records count from 1: the checkpoint is record 1 and the nodes follow it, so with 3 nodes the
  // first header is record 5. CheckMessageFile refuses a smaller value.
  const long first = 2 + nodes;
  // Size 0 means that no space is set aside. Otherwise at least one record must remain for
  // messages, so 3 nodes need a size of 5 or more.
  if (size != 0 && size < first)
    return Fail("--size must leave room after the checkpoint and node records");

  RbbsCheckpoint cp;
  cp.SetHighestMsgNumber(highest);
  cp.SetFirstHeaderRecord(first);
  // Next free equal to first header is how a file without messages looks.
  cp.SetNextFreeRecord(first);
  // Without --size the file ends with its last node record. With it, this is the end of the space
  // set aside, which PostMessage takes as its limit.
  cp.SetLastRecord(size != 0 ? size : first - 1);
  cp.SetMaxActiveMessages(max_active);
  cp.SetNodeCount(nodes);
  std::string bytes = cp.record().bytes();
  for (long n = 0; n < nodes; ++n)
    bytes += n < static_cast<long>(node_specs.size()) ? NodeRecord(node_specs[n])
                                                      : std::string(kRecord, ' ');
  // This can only lengthen the data, since size is at least first. The blank records after the
  // next free one make CheckMessageFile report the file as preformatted.
  if (size != 0) bytes.resize(static_cast<size_t>(size) * kRecord, ' ');

  std::unique_ptr<File> file;
  // Opening empties an existing file, so it waits until the options have been checked.
  if (!CreateFile(args.positional[0], &file, &error)) return Fail(error);
  if (file->WriteAt(0, bytes) != kOk) return Fail(args.positional[0] + ": write failed");
  return 0;
}

int PostMessage(const Arguments& args) {
  std::string error;
  if (!NeedPositional(args, 1, &error)) return Fail(error);
  std::vector<std::string> to;
  std::stringstream names(args.Get("to", "ALL"));
  // Blank names are dropped and the others trimmed: "bob,, ann" gives BOB and ANN.
  for (std::string name; std::getline(names, name, ',');)
    if (!Trim(name).empty()) to.push_back(UpperCase(Trim(name)));
  // The number of names is stored as the header count, a uint8_t, so 255 is the most it can hold.
  if (to.empty() || to.size() > 255) return Fail("--to needs 1 to 255 names");
  long security = 0;
  if (!ParseNumber(args.Get("security", "0"), -32768, 32767, &security))
    return Fail("bad --security");

  std::unique_ptr<File> file;
  MessageFileFacts facts;
  // Checked before the text is read, so a bad file is reported without waiting for standard input.
  if (!OpenMessageFile(args.positional[0], true, &file, &facts, &error)) return Fail(error);
  std::string text;
  if (!ReadText(args, &text, &error)) return Fail(error);

  const int64_t k = static_cast<int64_t>(to.size());
  // Rounds up to whole records: 300 bytes give (300 + 127) / 128 = 3, and an empty text gives 0.
  const int64_t text_records = (static_cast<int64_t>(text.size()) + kRecord - 1) / kRecord;
  // Each addressee has a header record of its own, so two names and 300 bytes of text take 2 + 3 =
  // 5 blocks.
  const int64_t blocks = k + text_records;
  RbbsCheckpoint cp = facts.checkpoint;
  // Counts on from the highest number ever given, so a killed message does not free its number.
  // After 9999 this gives 10000, which is refused below and which LocateMessage would not accept
  // either.
  const int32_t number = cp.HighestMsgNumber() + 1;
  if (number > 9999) return Fail("the file holds message 9999 already; nothing changed");
  if (blocks > 9999) return Fail("message text too long; nothing changed");
  const int64_t first_record = cp.NextFreeRecord();
  // A preformatted file may be filled but not extended. With last record 100, four blocks from
  // record 97 end exactly at 100 and fit; five do not.
  if (facts.preformatted && first_record + blocks - 1 > cp.LastRecord())
    return Fail("no room left in the preformatted file; nothing changed");

  RbbsMessageHeader h;
  h.SetStatus(args.Has("private") ? '*' : ' ');
  h.SetMsgNumber(number);
  h.SetFrom(UpperCase(args.Get("from", "SYSOP")));
  h.SetTime(args.Get("time", Today("%H:%M")));
  h.SetHeaderCount(static_cast<uint8_t>(k));
  h.SetDate(args.Get("date", Today("%m-%d-%y")));
  h.SetSubject(args.Get("subject", ""));
  h.SetPassword(args.Get("password", ""));
  h.SetActiveFlag(kMsgActive);
  h.SetBlockCount(static_cast<int32_t>(blocks));
  h.SetSecurity(static_cast<int16_t>(security));
  h.SetReceivedDate(std::string(3, '\0'));
  h.SetReceivedTime(std::string(3, '\0'));
  std::string bytes;
  for (const std::string& name : to) {
    // The headers of a group differ in this field alone; number, counts and the rest are shared.
    h.SetTo(name);
    bytes += h.record().bytes();
  }
  // Blank padding keeps the file a whole number of records, which CheckMessageFile demands, and
  // ShowMessage trims it off again.
  text.resize(static_cast<size_t>(text_records * kRecord), ' ');
  bytes += text;

  cp.SetHighestMsgNumber(number);
  cp.SetNextFreeRecord(static_cast<int32_t>(first_record + blocks));
  // A growing file ends with its data: five blocks from record 3 make 8 the next free record and 7
  // the last. In a preformatted file the last record stays where it was.
  if (!facts.preformatted) cp.SetLastRecord(static_cast<int32_t>(first_record + blocks - 1));
  // The message goes first and the checkpoint after it. If the first write fails, the old
  // checkpoint still ends the data before the new records.
  if (file->WriteAt(RecordOffset(first_record), bytes) != kOk || WriteCheckpoint(*file, cp) != kOk)
    return Fail(args.positional[0] + ": write failed");
  std::cout << number << "\n";
  return 0;
}

int ListMessages(const Arguments& args) {
  std::string error;
  if (!NeedPositional(args, 1, &error)) return Fail(error);
  std::unique_ptr<File> file;
  MessageFileFacts facts;
  if (!OpenMessageFile(args.positional[0], false, &file, &facts, &error)) return Fail(error);
  const RbbsCheckpoint& cp = facts.checkpoint;
  std::cout << "Highest " << cp.HighestMsgNumber() << "  First header " << cp.FirstHeaderRecord()
            << "  Next free " << cp.NextFreeRecord() << "  Last record " << cp.LastRecord()
            << "  Max active " << cp.MaxActiveMessages() << "  Nodes " << cp.NodeCount()
            << (facts.preformatted ? "  preformatted" : "") << "\n";
  WalkMessageHeaders(
      *file, RecordOffset(cp.FirstHeaderRecord()), facts.data_end, [&](const HeaderWalkStep& s) {
        const RbbsMessageHeader& h = *s.header;
        std::vector<RbbsMessageHeader> group = HeaderGroup(*file, s.offset);
        std::string to;
        bool active = false;
        for (const RbbsMessageHeader& g : group) {
          if (!to.empty()) to += ',';
          to += g.To();
          active = active || g.IsActive();
        }
        std::cout << h.MsgNumber() << (active ? "" : " killed")
                  << (h.Status() == '*' ? " private" : "")
                  << (h.Password().empty() ? "" : " password") << "  " << h.Date() << " "
                  << h.Time() << "  " << h.From() << " -> " << to << "  \"" << h.Subject()
                  << "\"  blocks " << h.BlockCount() << "  security " << h.Security() << "\n";
        return true;
      });
  return 0;
}

// The message that FILE NUMBER names: its file, header offset and group.
struct NamedMessage {
  // Owns the open file. ShowMessage and KillMessage borrow a plain pointer from it, so this object
  // must outlive their use.
  std::unique_ptr<File> file;
  int64_t offset = -1;
  // Element j lies j records after offset; KillMessage writes the headers back by that rule.
  std::vector<RbbsMessageHeader> group;
};

// Checks the arguments before it opens the file. On success the group has at least one element, so
// callers may use group[0] freely.
bool LocateMessage(const Arguments& args, bool writable, NamedMessage* message,
                   std::string* error) {
  long number = 0;
  if (!NeedPositional(args, 2, error)) return false;
  if (!ParseNumber(args.positional[1], 1, 9999, &number)) {
    *error = "bad message number";
    return false;
  }
  MessageFileFacts facts;
  if (!OpenMessageFile(args.positional[0], writable, &message->file, &facts, error)) return false;
  message->offset = FindMessage(*message->file, facts, number);
  if (message->offset < 0) {
    *error = "no message " + std::to_string(number);
    return false;
  }
  message->group = HeaderGroup(*message->file, message->offset);
  return true;
}

int ShowMessage(const Arguments& args) {
  std::string error;
  NamedMessage message;
  if (!LocateMessage(args, false, &message, &error)) return Fail(error);
  const std::vector<RbbsMessageHeader>& group = message.group;
  const int64_t offset = message.offset;
  File* file = message.file.get();
  const RbbsMessageHeader& h = group[0];
  std::cout << "Number:   " << h.MsgNumber() << "\n"
            << "From:     " << h.From() << "\n";
  for (const RbbsMessageHeader& g : group)
    std::cout << "To:       " << g.To() << (g.IsActive() ? "" : " (killed)") << "\n";
  std::cout << "Subject:  " << h.Subject() << "\n"
            << "Date:     " << h.Date() << " " << h.Time() << "\n"
            << "Status:   " << (h.Status() == '*' ? "private" : "public") << "\n"
            << "Password: " << (h.Password().empty() ? "none" : "set") << "\n"
            << "Security: " << h.Security() << "\n"
            << "Blocks:   " << h.BlockCount() << "\n\n";
  std::string text;
  // The text starts after the headers. With two headers and 5 blocks, three records are read from
  // 2 records past offset.
  if (file->ReadAt(
          offset + static_cast<int64_t>(group.size()) * kRecord,
          static_cast<size_t>((h.BlockCount() - static_cast<int64_t>(group.size())) * kRecord),
          &text) != kOk) {
    text.clear();  // a text that cannot be read shows as none
  }
  for (char c : TrimFieldRight(text)) std::cout << (c == kLineSeparator ? '\n' : c);
  return 0;
}

// Killing changes the headers in place. The text and the checkpoint stay, so neither the space nor
// the number is given back.
int KillMessage(const Arguments& args) {
  std::string error;
  NamedMessage message;
  if (!LocateMessage(args, true, &message, &error)) return Fail(error);
  std::vector<RbbsMessageHeader>& group = message.group;
  const int64_t offset = message.offset;
  File* file = message.file.get();
  for (size_t j = 0; j < group.size(); ++j) {
    group[j].SetActiveFlag(kMsgKilled);
    // Stops at the first failed write; headers written before it stay killed.
    if (WriteMessageHeader(*file, offset + static_cast<int64_t>(j) * kRecord, group[j]) != kOk)
      return Fail(args.positional[0] + ": write failed");
  }
  return 0;
}

}  // namespace lark::rbbstool
