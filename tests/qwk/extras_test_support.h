#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_stamp.h"
#include "platform/fixed_record.h"
#include "platform/serial_line.h"
#include "platform/text.h"
#include "qwk/packet_caller.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/rbbs_raw.h"
#include "session/config_text.h"
#include "session/door_config.h"
#include "session/door_context.h"
#include "support/active_conferences.h"
#include "support/door_harness.h"
#include "support/env_wrapper.h"

namespace lark::testing {

// A door on the test doubles for the packet extras: a configuration loaded
// from its text form, a remote caller "JOHN SMITH" whose line the test
// reads, and the caller's standing in each conference written into that
// conference's user files for the door's own selection to find.  Packet
// files land in C:\DOOR.
class ExtrasTest : public ::testing::Test {
 protected:
  ExtrasTest() : counter_(h.env(), this) {
    Conferences() = ConferenceState();
    LoadConfig(TestConfigText());
    DoorSession& s = Session();
    s.NodeId = '1';
    s.FirstName = "John";
    s.LastName = "Smith";
    s.FullName = s.UserName = s.MessageName = "JOHN SMITH";
    s.Security = s.ConferenceSecurity = 5;
    s.GraphicsMode = kGraphicsNone;
    s.LocalMode = false;
    Door().line = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(h.line));
    caller.LastLogon = "261201";
    Conferences().MainSecurity = 5;
    Door().platform.env = &counter_;
  }
  ~ExtrasTest() override {
    Door().platform.env = h.env();
    Conferences() = ConferenceState();
  }

  // Compiles a configuration text and takes it as the loaded configuration.
  static void LoadConfig(const std::string& text) {
    std::string bytes, error;
    if (CompileConfigText(text, "test.cfg.txt", &bytes, &error) != 0)
      throw std::runtime_error(error);
    Config() = DecodeDoorConfig(FixedRecord(kDoorConfigSize, bytes.substr(0, kDoorConfigSize)));
    Door().conferences.AssignStored(bytes.substr(kDoorConfigSize));
  }

  // The caller's standing in conference n: a member (rec > 0) whose record
  // in the user file carries `security` and whose U.LKS record carries
  // `net_flags`; not a member (-1: the user file holds only others); not
  // available (-2: the user file is missing).  A conference without a user
  // file in the configuration gets C:\BBS\U<n>.DEF.
  struct Standing {
    int16_t rec = 0;
    uint8_t net_flags = 2;
    int16_t security = 5;
  };

  void Stand(int n, const Standing& standing) {
    ConferenceRecord record = Door().conferences.Get(n);
    if (TrimFieldRight(record.UserFile).empty()) {
      record.UserFile = "C:\\BBS\\U" + std::to_string(n) + ".DEF";
      Door().conferences.Replace(n, record);
    }
    const std::string user_file = DriveRelative(record.UserFile);
    if (standing.rec == kNotAvailable) {
      std::filesystem::remove(h.HostPath(user_file));
      return;
    }
    std::vector<std::pair<int, rawfile::UserRecord>> placed;
    if (standing.rec > 0) {
      rawfile::UserRecord caller_record;
      caller_record.name = "JOHN SMITH";
      caller_record.security = standing.security;
      placed.emplace_back(conftest::FirstProbe("JOHN SMITH", conftest::kRecords), caller_record);
      rawfile::DoorConfUser door;
      door.name = "JOHN SMITH";
      door.net_flags = standing.net_flags;
      h.WriteFile(DriveRelative(DoorConfFileBesideUserFile(record)), door.Bytes());
    }
    h.WriteFile(user_file, conftest::UserFile(conftest::kRecords, placed));
  }
  // Sets a file's directory date.
  void Stamp(const std::string& relative, int year, int month, int day) {
    LocalDateTime t{year, month, day, 12, 0, 0};
    ASSERT_EQ(Files().SetFileStamp("C:\\" + relative, DosStampFromDateTime(t)), 0) << relative;
  }

  // What the caller was sent.
  const std::string& Sent() const { return h.line->output; }
  std::string Log() const { return h.ReadFile("DOOR/LKSP1.LOG"); }

  // Conference n's lookups of the caller so far.
  int Selections(int n) const {
    auto found = selections_.find(n);
    return found == selections_.end() ? 0 : found->second;
  }
  bool NoSelections() const { return selections_.empty(); }

  DoorHarness h;
  PacketCaller caller;
  ActiveConferences active;

 private:
  // "C:\BBS\U2.DEF" as "BBS/U2.DEF".
  static std::string DriveRelative(std::string path) {
    path = TrimFieldRight(path).substr(3);
    for (char& c : path) c = c == '\\' ? '/' : c;
    return path;
  }

  // Counts each open of a conference's user file by the selection (the one
  // open of an existing file for update).
  class SelectionCounter : public EnvWrapper {
   public:
    SelectionCounter(Env* target, ExtrasTest* test) : EnvWrapper(target), test_(test) {}
    DosStatus OpenFile(std::string_view path, OpenMode mode, std::unique_ptr<File>* file) override {
      const ConferenceTable& conferences = Door().conferences;
      for (int n = 1; mode == OpenMode::kUpdate && n <= conferences.size(); ++n) {
        if (!path.empty() && TrimFieldRight(conferences.Get(n).UserFile) == path)
          ++test_->selections_[n];
      }
      return EnvWrapper::OpenFile(path, mode, file);
    }

   private:
    ExtrasTest* test_;
  };

  std::map<int, int> selections_;
  SelectionCounter counter_;
};

}  // namespace lark::testing
