#pragma once

// Conferences on real files under drive C for the selection and membership
// tests.  User files are assembled byte by byte with the BBS's placement
// rule worked out here, independently of the door's own search.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs_raw.h"
#include "session/door_context.h"
#include "support/active_conferences.h"
#include "support/door_harness.h"
#include "support/lock_watch.h"

namespace lark::conftest {

// The BBS's placement of a name in a user file of `records` records.
inline int FirstProbe(const std::string& name, int records) {
  auto c = [&](size_t i) { return static_cast<int>(static_cast<uint8_t>(name[i])); };
  return (100 * c(0) + 10 * c((name.size() + 1) / 2 - 1) + c(name.size() - 1)) % records + 1;
}
inline int ProbeStep(const std::string& name, int records) {
  return (10 * static_cast<int>(static_cast<uint8_t>(name[1])) + 7) % records;
}

// `records` records of other members, with `placed` put at their numbers.
inline std::string UserFile(int records,
                            const std::vector<std::pair<int, rawfile::UserRecord>>& placed,
                            bool others_blank = false) {
  std::vector<std::string> slots;
  for (int n = 1; n <= records; ++n) {
    rawfile::UserRecord other;
    other.name = others_blank ? "" : "OTHER " + std::to_string(n);
    slots.push_back(other.Bytes());
  }
  for (const auto& [number, record] : placed) slots[number - 1] = record.Bytes();
  std::string bytes;
  for (const std::string& s : slots) bytes += s;
  return bytes;
}

inline ConferenceRecord RbbsConference(const std::string& name, const std::string& user_file,
                                       int16_t read_security = 1, const std::string& join = "Y") {
  ConferenceRecord c;
  c.Name = name;
  c.UserFile = user_file;
  c.MsgFile = "C:\\BBS\\" + name + "M.DEF";
  c.ReadSecurity = read_security;
  c.PostSecurity = read_security;
  c.JoinAllowed = join;
  c.AliasFile = "NONE";
  c.BaseType = 'N';
  return c;
}

inline ConferenceRecord MsgDirConference(const std::string& name, const std::string& dir,
                                         int16_t read_security = 1) {
  ConferenceRecord c = RbbsConference(name, "", read_security, "Y");
  c.MsgFile = dir;
  c.BaseType = 'F';
  return c;
}

constexpr const char* kCaller = "JOHN SMITH";
constexpr int kRecords = 10;

class ConferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Conferences() = ConferenceState();
    // Every write to a user file or a U.LKS file is checked to be made under
    // its lock, as another node would find it taken.
    watch.Guard(".LKS", "LKFILES");
    watch.Guard("U.DEF", "USER");
    std::filesystem::create_directories(h.HostPath("BBS"));
    watch.Start("C:\\BBS\\MESSAGES");
    DoorSession& s = Session();
    s.NodeId = '1';
    s.LocalMode = true;
    s.FirstName = "John";
    s.LastName = "Smith";
    s.UserName = PadRight(kCaller, 31);
    s.MessageName = PadRight(kCaller, 31);
    s.Security = 20;
    Conferences().MainSecurity = 20;
  }
  void TearDown() override {
    watch.Stop();
    Conferences() = ConferenceState();
  }

  void SetConferences(const std::vector<ConferenceRecord>& conferences) {
    Door().conferences.Assign(conferences);
    Config().ConferenceCount = static_cast<int16_t>(conferences.size());
  }

  // The caller's record in a user file, with bytes the door must keep.
  static rawfile::UserRecord Caller(int security = 7, int last_read = 42) {
    rawfile::UserRecord r;
    r.name = kCaller;
    r.security = security;
    r.last_read = last_read;
    r.flags = 0x0201;  // mail waiting and another bit
    r.last_date = "11-30-26";
    r.filler = 'c';
    return r;
  }

  std::string Log() { return h.ReadFile("DOOR/LKSP1.LOG"); }

  testing::DoorHarness h;
  testing::LockWatch watch{h.env()};
  testing::ActiveConferences active;
};

}  // namespace lark::conftest
