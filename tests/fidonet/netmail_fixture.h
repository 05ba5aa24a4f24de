#pragma once

// A board for the netmail dialogue: conference 1 MAIN (an RBBS-PC base) and
// 2 NETM, the netmail area (C:\BBS\NETM), at 1:100/2; the outbound list
// (zone 1 in C:\OUT, zone 2 in C:\OUT2), a small nodelist, and the caller
// John Smith on a remote line answering each prompt as it comes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "fidonet/nodelist_bytes.h"
#include "fidonet/packet_reader.h"
#include "fidonet/stored_msg_reader.h"
#include "platform/text.h"
#include "profile/scripted_caller.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/conference_state.h"
#include "rbbs/msgdir_fixture.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "session/session_test_support.h"
#include "support/door_harness.h"
#include "support/test_caller.h"

namespace lark::fidotest {

// The sample nodelist: 1:234/56 (Bob Node) with its host, 2:345/6.
inline NodelistFiles SampleNodelist() {
  return Build({
      {'Z', 1, {{"Zone Coord", 1, 1, 0, "1-555-0100"}}},
      {'N', 234, {{"Host Two", 1, 234, 0, "1-555-2340"}, {"Bob Node", 1, 234, 56, "1-555-2356"}}},
      {'Z', 2, {{"Zone Two", 2, 2, 0, "2-555-0200"}}},
      {'N', 345, {{"Ann Zwei", 2, 345, 6, "2-555-3456"}}},
  });
}

class NetmailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FreshConferenceAndProfileParts();
    testing::SignInTestCaller();
    DoorSession& s = Session();
    s.FullName = PadRight("JOHN SMITH", 31);
    s.ConferenceSecurity = 20;
    s.HomeDir = "C:\\DOOR";
    s.ObFilePath = "C:\\DOOR\\LKSP.OB";
    s.AkaFilePath = "C:\\DOOR\\LKSP.AKA";
    s.NodelistIndexPath = "C:\\DOOR\\LKSPNODE.DIX";
    s.NodelistDataPath = "C:\\DOOR\\LKSPNODE.DAT";
    Config().DefaultTagLine = "The default tag";
    StartTimeLimit();
    Door().platform.open_line = [this](std::string_view, std::unique_ptr<LineTransport>* t) {
      *t = std::make_unique<profiletest::ScriptedCallerTransport>(script);
      return 0;
    };
    ASSERT_EQ(OpenOwnDriver(std::make_unique<profiletest::ScriptedCallerTransport>(script),
                            "COM1:2400,N,8,1,rb1024,XON", &Door().line),
              0);

    ConferenceRecord netm = conftest::MsgDirConference("NETM", "C:\\BBS\\NETM", 5);
    netm.NetmailArea = "Y";
    netm.NetZone = 1, netm.NetNet = 100, netm.NetNode = 2, netm.NetPoint = 0;
    netm.AddOrigin = "Y";
    netm.Origin = "Test Board";
    netm.PrivateAllowed = "Y";
    Door().conferences.Assign({conftest::RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF", 5), netm});
    Config().ConferenceCount = 2;
    h.WriteFile("BBS/NETM/KEEP", "");
    h.WriteFile("DOOR/LKSP.OB", "1,C:\\OUT\r\n2,C:\\OUT2\\\r\n");
    const NodelistFiles nodelist = SampleNodelist();
    h.WriteFile("DOOR/LKSPNODE.DIX", nodelist.index);
    h.WriteFile("DOOR/LKSPNODE.DAT", nodelist.data);
    h.clock.Set({2026, 12, 25, 1, 2, 3});
  }

  void TearDown() override { Conferences() = ConferenceState(); }

  void AtSysopLevel() { Session().ConferenceSecurity = 100; }

  // The prepared header of a message from John Smith to Bob Node.
  static MsgHeader Prepared(const std::string& subject = "Hello Bob", bool is_private = false) {
    MsgHeader h;
    h.SetFromUser("John Smith");
    h.SetToUser("Bob Node");
    h.SetSubject(subject);
    h.SetDateTime(FidoDateTime(LocalDateTime{2026, 12, 24, 9, 15, 0}));
    h.SetAttribute(is_private ? kFidoPrivate : 0);
    return h;
  }

  void Answer(const std::string& prompt, const std::string& keys) { script->Answer(prompt, keys); }
  std::string Shown() const { return testing::WithoutEscapes(script->output); }
  // The log of node 1.
  std::string Log() const { return h.Exists("DOOR/LKSP1.LOG") ? h.ReadFile("DOOR/LKSP1.LOG") : ""; }
  std::string Msg(int n) const { return h.ReadFile("BBS/NETM/" + std::to_string(n) + ".MSG"); }
  // Makes the netmail area's index name 4096.MSG as its last message: the
  // highest the door reads.  Returns that file's bytes.
  std::string Msg4096() const {
    const std::string last = Prepared().record().bytes() + "Last\r" + '\0';
    h.WriteFile("BBS/NETM/4096.MSG", last);
    h.WriteFile("BBS/NETM/NETMU.NDX", msgdir::IndexEntry(4096, last));
    return last;
  }

  testing::DoorHarness h;
  std::shared_ptr<profiletest::CallerScript> script = std::make_shared<profiletest::CallerScript>();
};

}  // namespace lark::fidotest
