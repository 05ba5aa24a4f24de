#pragma once

// Conferences on real files for the extraction run: message files, user
// files with the caller placed by the BBS's hashing rule, U.LKS records with
// the caller's network flags, assembled byte by byte.  The caller "JOHN
// SMITH" calls remotely on a fake line; packet files land in C:\DOOR.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "platform/fixed_record.h"
#include "platform/serial_line.h"
#include "platform/text.h"
#include "qwk/extraction_run.h"
#include "qwk/qwk_header.h"
#include "rbbs/conference_state.h"
#include "rbbs/msgdir_fixture.h"
#include "rbbs/rbbs_raw.h"
#include "rbbs/select_conference.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "support/active_conferences.h"
#include "support/door_harness.h"

namespace lark::testing {

constexpr const char* kExtractionCaller = "JOHN SMITH";
constexpr int kUserRecords = 10;

// A message of a conference: its header and text lines.
struct TestMessage {
  rawfile::Header header;
  std::vector<std::string> lines;
  int text_records = 1;
  // Further header records (one more addressee each): To and ActiveFlag.
  std::vector<std::pair<std::string, uint8_t>> more_to;

  std::string Bytes() const {
    rawfile::Header h = header;
    const int group = 1 + static_cast<int>(more_to.size());
    h.header_count = group;
    h.blocks = group + text_records;
    std::string bytes = h.Bytes();
    for (const auto& [to, flag] : more_to) {
      rawfile::Header other = h;
      other.to = to;
      other.active = flag;
      bytes += other.Bytes();
    }
    return bytes + rawfile::Text(lines, text_records);
  }
};

inline TestMessage Msg(int number, const std::string& from = "MARY JONES",
                       const std::string& to = "ALL", const std::string& subject = "HELLO") {
  TestMessage m;
  m.header.number = number;
  m.header.from = from;
  m.header.to = to;
  m.header.subject = subject;
  m.lines = {"Text of message " + std::to_string(number)};
  return m;
}

// Message numbers from..to, from MARY JONES to ALL.
inline std::vector<TestMessage> Msgs(int from, int to) {
  std::vector<TestMessage> list;
  for (int n = from; n <= to; ++n) list.push_back(Msg(n));
  return list;
}

inline std::string MessageFileBytes(const std::vector<TestMessage>& messages, int highest = -1) {
  std::string data;
  int top = 0;
  for (const TestMessage& m : messages) {
    data += m.Bytes();
    top = std::max(top, m.header.number);
  }
  rawfile::Checkpoint cp;
  cp.highest = highest >= 0 ? highest : top;
  cp.first_header = 2;
  cp.next_free = 2 + static_cast<int>(data.size() / 128);
  cp.last_record = cp.next_free - 1;
  return cp.Bytes() + data;
}

struct TestConference {
  std::string name = "MAIN";
  std::vector<TestMessage> messages;
  int highest = -1;  // the checkpoint's HighestMsgNumber; -1: the top message
  int last_read = 0;
  int security = 10;  // the caller's security in the conference's user file
  uint8_t net_flags = 2;
  std::string alias;  // the caller's alias here
  std::string base_type = "N";
  bool active = true;
};

// One 128-byte packet message as found in MESSAGES.DAT.
struct PacketMessage {
  QwkMessageHeader header;
  std::string text;   // the text blocks
  int64_t block = 0;  // number of the header block (the producer block is 1)
};

class ExtractionTest : public ::testing::Test {
 public:
  ExtractionTest() {
    Conferences() = ConferenceState();
    DoorSession& s = Session();
    s.NodeId = "1";
    s.LocalMode = false;
    s.FirstName = "John";
    s.LastName = "Smith";
    s.FullName = s.UserName = s.MessageName = PadRight(kExtractionCaller, 31);
    s.Security = 20;
    s.GraphicsMode = kGraphicsNone;
    s.TimeLeft = "60";
    StartTimeLimit();
    Door().line = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(h.line));
    Config().SysopSecurity = 100;
    Config().SysopMsgName = "SYSOP NAME";
    Config().SysopFirstName = "SYSOP";
    Config().SysopLastName = "NAME";
    Config().PacketId = "TESTBBS";
    Config().MaxMessages = 1000;
    Conferences().MainSecurity = 20;
  }
  ~ExtractionTest() override { Conferences() = ConferenceState(); }

  // Writes the conference's files under C:\BBS and adds it to the table.
  int AddConference(const TestConference& c) {
    const int n = Door().conferences.size() + 1;
    ConferenceRecord record;
    record.Name = c.name;
    record.UserFile = "C:\\BBS\\" + c.name + "U.DEF";
    record.MsgFile = "C:\\BBS\\" + c.name + "M.DEF";
    record.ReadSecurity = 1;
    record.PostSecurity = 1;
    record.JoinAllowed = "Y";
    record.AliasFile = "NONE";
    record.BaseType = c.base_type;
    if (!c.alias.empty()) {
      record.AliasFile = "C:\\BBS\\" + c.name + "A.DEF";
      h.WriteFile("BBS/" + c.name + "A.DEF",
                  std::string(kExtractionCaller) + "," + c.alias + "\r\n");
    }
    Door().conferences.push_back(record);
    Config().ConferenceCount = static_cast<int16_t>(Door().conferences.size());
    if (c.active) active.insert(n);

    h.WriteFile("BBS/" + c.name + "M.DEF", MessageFileBytes(c.messages, c.highest));
    rawfile::UserRecord caller;
    caller.name = kExtractionCaller;
    caller.security = c.security;
    caller.last_read = c.last_read;
    caller.filler = 'c';
    h.WriteFile("BBS/" + c.name + "U.DEF", UserFileWithCaller(caller));
    rawfile::DoorConfUser door;
    door.name = kExtractionCaller;
    door.last_read = c.last_read;
    door.net_flags = c.net_flags;
    h.WriteFile("BBS/" + c.name + "U.LKS", door.Bytes());
    return n;
  }

  // An echo area in C:\FIDO\<name> holding these files; the caller's
  // pointer is the key of message `read` (0: none).
  int AddEchoArea(const std::string& name, const std::map<int, msgdir::Message>& files,
                  int read = 0, bool netmail = false) {
    for (const auto& [n, m] : files)
      h.WriteFile("FIDO/" + name + "/" + std::to_string(n) + ".msg", m.Bytes());
    ConferenceRecord record;
    record.Name = name;
    record.MsgFile = "C:\\FIDO\\" + name;
    record.ReadSecurity = 1;
    record.PostSecurity = 1;
    record.BaseType = "F";
    record.AliasFile = "NONE";
    record.Origin = "The Echo Origin";
    record.NetmailArea = netmail ? "Y" : "N";
    Door().conferences.push_back(record);
    const int n = Door().conferences.size();
    Config().ConferenceCount = static_cast<int16_t>(n);
    active.insert(n);
    rawfile::DoorConfUser door;
    door.name = kExtractionCaller;
    door.last_read = read ? MessageKey(MsgHeader(files.at(read).Bytes())) : 0;
    h.WriteFile("FIDO/" + name + "/" + name + "U.LKS", door.Bytes());
    return n;
  }
  // A conference with these messages and every other setting at its default.
  int AddConference(const std::string& name, std::vector<TestMessage> messages) {
    TestConference c;
    c.name = name;
    c.messages = std::move(messages);
    return AddConference(c);
  }

  static int FirstProbe(const std::string& name, int records) {
    auto c = [&](size_t i) { return static_cast<int>(static_cast<uint8_t>(name[i])); };
    return (100 * c(0) + 10 * c((name.size() + 1) / 2 - 1) + c(name.size() - 1)) % records + 1;
  }

  // Ten records of other members with the caller where the BBS puts him.
  static std::string UserFileWithCaller(const rawfile::UserRecord& caller) {
    const int at = FirstProbe(kExtractionCaller, kUserRecords);
    std::string bytes;
    for (int n = 1; n <= kUserRecords; ++n) {
      rawfile::UserRecord other;
      other.name = "OTHER " + std::to_string(n);
      bytes += n == at ? caller.Bytes() : other.Bytes();
    }
    return bytes;
  }
  static int CallerRecord() { return FirstProbe(kExtractionCaller, kUserRecords); }

  ExtractionOutcome Run() { return ExtractionRun(caller); }

  // Runs a run that is expected to leave the door.
  bool RunLeaves() {
    try {
      ExtractionRun(caller);
    } catch (const DoorExit&) {
      return true;
    }
    return false;
  }

  std::vector<PacketMessage> PacketMessages() const {
    std::vector<PacketMessage> list;
    const std::string dat = h.ReadFile("DOOR/MESSAGES.DAT");
    size_t at = 128;
    while (at + 128 <= dat.size()) {
      PacketMessage m;
      m.header = QwkMessageHeader(dat.substr(at, 128));
      m.block = static_cast<int64_t>(at / 128) + 1;
      const int blocks = std::max(1, m.header.BlockCount());
      m.text = dat.substr(at + 128, static_cast<size_t>(blocks - 1) * 128);
      list.push_back(m);
      at += static_cast<size_t>(blocks) * 128;
    }
    return list;
  }

  // The message numbers in the packet, in order.
  std::vector<std::string> PacketNumbers() const {
    std::vector<std::string> numbers;
    for (const PacketMessage& m : PacketMessages()) numbers.push_back(m.header.MessageNumber());
    return numbers;
  }

  // The caller's record of a conference's user file as stored.
  std::string StoredUserRecord(const std::string& name) const {
    return h.ReadFile("BBS/" + name + "U.DEF")
        .substr(static_cast<size_t>(CallerRecord() - 1) * 128, 128);
  }

  const std::string& Sent() const { return h.line->output; }
  std::string Log() const { return h.Exists("DOOR/LKSP1.LOG") ? h.ReadFile("DOOR/LKSP1.LOG") : ""; }

  DoorHarness h;
  ExtractionCaller caller;
  ActiveConferences active;
};

}  // namespace lark::testing
