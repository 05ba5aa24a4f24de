#pragma once

// A board with real files for the reply runs: conference 1 MAIN and 2 TECH
// (RBBS-PC message and user files, the caller a member of both), 3 FILES
// (a *.MSG conference the caller belongs to), 4 an empty slot, and 5 NETM
// (the netmail area).  The caller JOHN SMITH calls in remote mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"
#include "post_test_support.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/rbbs_raw.h"
#include "reply/reply_routing.h"
#include "reply_test_support.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "session/session_test_support.h"
#include "support/door_harness.h"
#include "support/lock_watch.h"
#include "support/test_caller.h"

namespace lark::replytest {

constexpr int kUserRecords = 10;

class ReplyRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FreshConferenceAndProfileParts();
    testing::SignInTestCaller();
    Config().SysopFirstName = "Jane";
    Config().SysopLastName = "Doe";
    Config().SysopMsgName = "JANE DOE";
    StartTimeLimit();
    ASSERT_EQ(OpenOwnDriver(std::make_unique<FakeTransport>(h.line), "COM1:2400,N,8,1,rb1024,XON",
                            &Door().line),
              0);

    std::vector<ConferenceRecord> conferences = {
        conftest::RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF", 5),
        conftest::RbbsConference("TECH", "C:\\BBS\\TECHU.DEF", 5),
        conftest::MsgDirConference("FILES", "C:\\BBS\\FILES", 5),
        conftest::RbbsConference("{EMPTY}", "", 5),
        conftest::MsgDirConference("NETM", "C:\\BBS\\NETM", 5),
    };
    conferences[0].PrivateAllowed = "Y";
    conferences[1].PrivateAllowed = "Y";
    conferences[4].NetmailArea = "Y";
    Door().conferences.Assign(conferences);
    Config().ConferenceCount = static_cast<int16_t>(conferences.size());
    Conferences().MainSecurity = 20;

    h.WriteFile("BBS/MAINM.DEF", EmptyBase());
    h.WriteFile("BBS/TECHM.DEF", EmptyBase());
    h.WriteFile("BBS/MAINU.DEF", UserFileWithCaller());
    h.WriteFile("BBS/TECHU.DEF", UserFileWithCaller());
    rawfile::DoorConfUser member;
    member.name = "JOHN SMITH";
    h.WriteFile("BBS/FILES/FILESU.LKS", member.Bytes());
    h.WriteFile("BBS/NETM/NETMU.LKS", member.Bytes());
    // Every write to a user file, a U.LKS file or the door user file is
    // checked to be made under its lock, as another node would find it taken.
    watch.Guard("LUSR.LKS", "LKUSER");
    watch.Guard(".LKS", "LKFILES");
    watch.Guard("U.DEF", "USER");
    watch.Start("C:\\BBS\\MAINM.DEF");
    LoadDoorUser();
  }

  void TearDown() override {
    watch.Stop();
    Conferences() = ConferenceState();
    Profile() = ProfileState();
  }

  static std::string EmptyBase() { return rawfile::Checkpoint().Bytes(); }

  static std::string UserFileWithCaller(int last_read = 0) {
    rawfile::UserRecord caller;
    caller.name = "JOHN SMITH";
    caller.security = 20;
    caller.last_read = last_read;
    return conftest::UserFile(kUserRecords,
                              {{conftest::FirstProbe("JOHN SMITH", kUserRecords), caller}});
  }

  // A TECH message file whose highest message is `highest`.
  void TechHighest(int highest) {
    rawfile::Checkpoint c;
    c.highest = highest;
    c.next_free = 4;
    c.last_record = 3;
    h.WriteFile("BBS/TECHM.DEF", c.Bytes() + rawfile::Message(highest, 2));
  }

  // The caller's record in a user file.
  std::string CallerRecord(const std::string& user_file) const {
    std::string bytes = h.ReadFile(user_file);
    size_t at = static_cast<size_t>(conftest::FirstProbe("JOHN SMITH", kUserRecords) - 1) * 128;
    return bytes.substr(at, 128);
  }

  // Processes a reply file made of the packet block and `replies`.
  ReplyRunSummary Run(const std::string& replies) {
    h.WriteFile("DOOR/TESTBBS.MSG", PacketBlock() + replies);
    std::unique_ptr<File> file;
    EXPECT_EQ(Files().OpenFile("TESTBBS.MSG", OpenMode::kBinary, &file), 0);
    return ProcessReplyMessages(*file);
  }

  // The messages of a base, checked as a reader of the BBS's layout would.
  std::vector<postcheck::StoredMessage> Messages(const std::string& base) const {
    std::string problem;
    auto messages = postcheck::WalkByCheckpoint(h.ReadFile(base), &problem);
    EXPECT_EQ(problem, "") << base;
    return messages;
  }

  static std::string Field(const std::string& header, size_t offset, size_t width) {
    return TrimFieldRight(header.substr(offset, width));
  }
  static std::string Subject(const postcheck::StoredMessage& m) { return m.header.substr(75, 25); }
  static std::string Text(const postcheck::StoredMessage& m) { return postcheck::Unpadded(m.text); }

  std::string Shown() const { return testing::WithoutEscapes(h.line->output); }

  testing::DoorHarness h;
  testing::LockWatch watch{h.env()};
};

}  // namespace lark::replytest
