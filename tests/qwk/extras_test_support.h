#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_stamp.h"
#include "platform/fixed_record.h"
#include "platform/serial_line.h"
#include "qwk/packet_caller.h"
#include "rbbs/conference_state.h"
#include "session/config_text.h"
#include "session/door_config.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark::testing {

// A door on the test doubles for the packet extras: a configuration loaded
// from its text form, a remote caller "JOHN SMITH" whose line the test
// reads, and a stand-in for conference selection that hands out the
// standing the test set for each conference.  Packet files land in C:\DOOR.
class ExtrasTest : public ::testing::Test {
 protected:
  ExtrasTest() {
    Conferences() = ConferenceState();
    LoadConfig(TestConfigText());
    DoorSession& s = Session();
    s.NodeId = "1";
    s.FirstName = "John";
    s.LastName = "Smith";
    s.FullName = s.UserName = s.MessageName = "JOHN SMITH";
    s.Security = s.ConferenceSecurity = 5;
    s.GraphicsMode = kGraphicsNone;
    s.LocalMode = false;
    Door().line = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(h.line));
    caller.LastLogon = "261201";
    Conferences().MainSecurity = 5;
    Conferences().hooks.select_conference = [this](int n) { Select(n); };
    Conferences().hooks.is_conference_active = [this](int n) { return active[n]; };
  }
  ~ExtrasTest() override { Conferences() = ConferenceState(); }

  // Compiles a configuration text and takes it as the loaded configuration.
  static void LoadConfig(const std::string& text) {
    std::string bytes, error;
    if (CompileConfigText(text, "test.cfg.txt", &bytes, &error) != 0) throw std::runtime_error(error);
    Config() = DecodeDoorConfig(FixedRecord(kDoorConfigSize, bytes.substr(0, kDoorConfigSize)));
    Door().conferences.clear();
    for (size_t at = kDoorConfigSize; at + kConferenceRecordSize <= bytes.size();
         at += kConferenceRecordSize) {
      Door().conferences.push_back(
          DecodeConferenceRecord(FixedRecord(kConferenceRecordSize, bytes.substr(at, kConferenceRecordSize))));
    }
  }

  // What selection finds for conference n: the caller's record number (or
  // -1, -2), the NetFlags of the U.LKS record and the security there.
  struct Standing {
    int16_t rec = 0;
    uint8_t net_flags = 2;
    int16_t security = 5;
  };

  void Select(int n) {
    ++selections[n];
    CurrentConferenceState& c = CurrentConf();
    c = CurrentConferenceState();
    c.CurrentConference = n;
    if (n < 1 || static_cast<size_t>(n) > Door().conferences.size()) return;
    c.Record = Door().conferences[n - 1];
    auto found = standing.find(n);
    if (found == standing.end()) return;
    Conferences().Call(n).ConfUserRec = found->second.rec;
    c.DoorRecord.SetNetFlags(found->second.net_flags);
    Session().ConferenceSecurity = found->second.security;
  }

  // Sets a file's directory date.
  void Stamp(const std::string& relative, int year, int month, int day) {
    LocalDateTime t{year, month, day, 12, 0, 0};
    ASSERT_EQ(Files().SetFileStamp("C:\\" + relative, DosStampFromDateTime(t)), 0) << relative;
  }

  // What the caller was sent.
  const std::string& Sent() const { return h.line->output; }
  std::string Log() const { return h.ReadFile("DOOR/LKSP1.LOG"); }

  DoorHarness h;
  PacketCaller caller;
  std::map<int, Standing> standing;
  std::map<int, bool> active;
  std::map<int, int> selections;
};

}  // namespace lark::testing
