// Reading a message-directory (*.MSG) area online: which files are
// messages, and whose private mail the caller sees (by the rule the packet
// scan follows too).
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include <string>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "rbbs/msgdir_fixture.h"
#include "rbbs/select_conference.h"
#include "reader/msgdir_reading.h"
#include "reader/read_messages_command.h"
#include "reader_fixture.h"
#include "session/door_context.h"

namespace lark::readertest {
namespace {

struct Case {
  const char* what;
  int security;  // the caller's; the sysop's is 100
  bool netmail;  // the netmail area, whose 1.MSG is a message
  std::vector<int> shown;
  const char* range;  // of the start question
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class MsgDirReadingTest : public ReaderTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    ConnectRemoteCaller();
    ConferenceRecord area = profiletest::MsgDirConference("ECHO", "C:\\BBS\\ECHO");
    area.NetmailArea = GetParam().netmail ? "Y" : "N";
    SetConferences({area});
    rawfile::DoorConfUser member;
    member.name = kCaller;
    h.WriteFile("BBS/ECHO/ECHOU.LKS", member.Bytes());
    Put(1, "ALL", false);
    Put(2, "BOB BROWN", true);
    Put(3, "JOHN SMITH @ 1:2/3", true);  // a netmail addressee with his address
    Put(4, "JOHN SMITHSON", true);       // another caller whose name starts with his
    Put(5, "ALL", false);
    Session().Security = static_cast<int16_t>(GetParam().security);
  }
  void Put(int n, const std::string& to, bool is_private) {
    msgdir::Message m;
    m.to = to;
    m.subject = "NUMBER " + std::to_string(n);
    m.attribute = is_private ? kFidoPrivate : 0;
    h.WriteFile("BBS/ECHO/" + std::to_string(n) + ".MSG", m.Bytes());
  }
};

TEST_P(MsgDirReadingTest, ShowsTheMessagesTheCallerMayRead) {
  const Case& c = GetParam();
  Keys({"n", "1", ""});  // no descriptions, conference 1, since last on
  keys.Pause(1);
  for (size_t i = 0; i < c.shown.size(); ++i) Keys({""});
  Keys({"n", "q"});
  Run(ReadMessagesCommand);
  std::vector<int> shown;
  for (int n = 1; n <= 5; ++n) {
    if (Saw("NUMBER " + std::to_string(n))) shown.push_back(n);
  }
  EXPECT_EQ(shown, c.shown);
  EXPECT_TRUE(Saw(c.range)) << Sent();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MsgDirReadingTest,
    ::testing::Values(Case{"a caller", 20, false, {3, 5}, "(2 - 5)? "},
                      Case{"one below the sysop", 99, false, {3, 5}, "(2 - 5)? "},
                      Case{"the sysop", 100, false, {2, 3, 4, 5}, "(2 - 5)? "},
                      Case{"a caller in the netmail area", 20, true, {1, 3, 5}, "(1 - 5)? "}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

// One private 2.MSG at a time, read from the start of the area.
class MsgDirPrivateReadingTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    ConnectRemoteCaller();
    SetConferences({conftest::MsgDirConference("ECHO", "C:\\BBS\\ECHO", 5)});
    h.WriteFile("BBS/ECHO/1.MSG", msgdir::Message().Bytes());  // the tosser's high-water mark
  }
  // The number of messages shown when 2.MSG is `m`, at security `security`;
  // the caller answers No when one is.
  size_t ShownCount(const msgdir::Message& m, int security, bool answer) {
    h.WriteFile("BBS/ECHO/2.MSG", m.Bytes());
    Session().Security = static_cast<int16_t>(security);
    Session().ConferenceSecurity = static_cast<int16_t>(security);
    SelectConference(1);
    if (answer) Keys({"n"});
    ReadingRun run;
    Run([&] { ReadMsgDirConference(1, 2, false, &run); });
    return run.shown.size();
  }
};

struct PrivateCase {
  const char* name;
  const char* from;
  const char* to;
  bool sysop;
  bool shown;
};

TEST_F(MsgDirPrivateReadingTest, APrivateMessageIsShownToItsAuthorItsAddresseeAndTheSysop) {
  const PrivateCase cases[] = {
      {"to someone else", "Ann Author", "Bob Other", false, false},
      {"to someone else, read by the sysop", "Ann Author", "Bob Other", true, true},
      {"to the caller", "Ann Author", "John Smith", false, true},
      {"to the caller at a node", "Ann Author", "John Smith @ 1:2/3", false, true},
      {"written by the caller", "John Smith", "Bob Other", false, true},
      {"written by someone of a longer name", "John Smithson", "Bob Other", false, false},
  };
  for (const PrivateCase& c : cases) {
    SCOPED_TRACE(c.name);
    msgdir::Message m;
    m.attribute = kFidoPrivate;
    m.from = c.from;
    m.to = c.to;
    const int security = c.sysop ? Config().SysopSecurity : Config().SysopSecurity - 1;
    EXPECT_EQ(ShownCount(m, security, c.shown), c.shown ? 1u : 0u);
  }
}

}  // namespace
}  // namespace lark::readertest
