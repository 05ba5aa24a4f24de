// The callers' records cut off in the middle of an update: the door user
// file (LUSR.LKS) when a setup and the date of the call are saved, and a
// message folder's U.LKS when the caller joins and his pointer moves.  In
// every state a killed writer can leave each record is as it was or as it
// was written, and the next call finds the caller's record.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/text.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/msgdir_fixture.h"
#include "rbbs/rbbs_pointers.h"
#include "rbbs/rbbs_raw.h"
#include "rbbs/select_conference.h"
#include "session/door_context.h"
#include "support/crash_replay.h"
#include "support/door_harness.h"
#include "support/test_caller.h"

namespace lark {
namespace {

// Every record of `state` (after a header of `header` bytes), and the
// header, is the same bytes as in one of the versions the file had.
void ExpectEachRecordOldOrNew(const std::string& state, const std::vector<std::string>& versions,
                              size_t header, size_t record) {
  const auto slot = [](const std::string& file, size_t at, size_t length) {
    return at < file.size() ? file.substr(at, length) : std::string();
  };
  const auto known = [&](size_t at, size_t length) {
    for (const std::string& version : versions)
      if (slot(state, at, length) == slot(version, at, length)) return true;
    return false;
  };
  EXPECT_TRUE(known(0, header)) << "the header";
  for (size_t at = header; at < state.size(); at += record)
    EXPECT_TRUE(known(at, record))
        << "record " << (at - header) / record + 1 << " is neither old nor new";
}

class RecordUpdateCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FreshConferenceAndProfileParts();
    testing::SignInTestCaller();
    Session().LocalMode = true;
    h.clock.Set({2026, 12, 25, 1, 2, 3});
  }
  void TearDown() override { testing::FreshConferenceAndProfileParts(); }

  testing::DoorHarness h;
};

constexpr char kDoorUsers[] = "C:\\DOOR\\LUSR.LKS";
constexpr size_t kDoorUserRecord = 80 + 128;

// A door user record of one flag block from the published layout.
std::string DoorUser(const std::string& name, uint8_t options, uint8_t flags) {
  std::string r(kDoorUserRecord, '\0');
  rawfile::Put(r, 0, 31, name);
  r[31] = 'Q';
  r[32] = 'Z';
  r[33] = static_cast<char>(options);
  rawfile::Put(r, 35, 3, "ZIP");
  rawfile::Put(r, 38, 6, "261101");
  r[80] = static_cast<char>(flags);
  return r;
}

TEST_F(RecordUpdateCrashTest, ADoorUserRecordIsOldOrNewAfterEveryCutOff) {
  Config().ConferenceCount = 8;
  std::string header(16, '\0');
  rawfile::PutInt16(header, 0, 1);
  rawfile::PutInt16(header, 2, 400);
  h.WriteFile("DOOR/LUSR.LKS", header + DoorUser("ANN LEE", 0x01, 0x01) +
                                   DoorUser("JOHN SMITH", 0x00, 0x01) +
                                   DoorUser("BOB KAY", 0x02, 0x03));
  const testing::FileStates initial = testing::ReadFiles(h.env(), {{kDoorUsers, ""}}, {});
  LoadDoorUser();
  ASSERT_EQ(Profile().record_number, 2);

  testing::RecordingEnv recording(h.env(), [](std::string_view p) { return p == kDoorUsers; });
  Door().platform.env = &recording;
  Profile().record.SetOptionFlags(0x81);
  SetConferenceActive(Profile().ActiveFlags, 1, false);
  SetConferenceActive(Profile().ActiveFlags, 7, true);
  SaveDoorUser(false);
  const std::string saved = h.ReadFile("DOOR/LUSR.LKS");
  UpdateLastLogon();
  Door().platform.env = h.env();
  const std::vector<testing::FileChange> changes = recording.changes;
  const std::string before = initial.at(kDoorUsers);
  const std::string after = h.ReadFile("DOOR/LUSR.LKS");
  ASSERT_EQ(after.substr(16 + kDoorUserRecord, 34),
            DoorUser("JOHN SMITH", 0x81, 0x40).substr(0, 34));
  ASSERT_EQ(after[16 + kDoorUserRecord + 80], '\x40');

  testing::ForEveryCutOff(
      initial, changes,
      [&](const testing::FileStates& state, const std::string& where) {
        SCOPED_TRACE(where);
        // The save and the date go into the caller's record one after the
        // other: each state between them is one of the three versions.
        ExpectEachRecordOldOrNew(state.at(kDoorUsers), {before, saved, after}, 16, kDoorUserRecord);
        testing::PutFiles(h.env(), initial, changes, state);
        Profile() = ProfileState();
        LoadDoorUser();
        EXPECT_TRUE(Session().ExistingUser);
        EXPECT_EQ(Profile().record_number, 2);
        const bool saved = Profile().record.OptionFlags() == 0x81;
        EXPECT_EQ(IsConferenceActive(Profile().ActiveFlags, 7), saved) << "head and flags agree";
      },
      kDoorUserRecord);
}

constexpr char kEchoLinks[] = "C:\\BBS\\ECHO\\ECHOU.LKS";

TEST_F(RecordUpdateCrashTest, AConferenceRecordIsOldOrNewAfterEveryCutOff) {
  Door().conferences.Assign({conftest::MsgDirConference("ECHO", "C:\\BBS\\ECHO", 5)});
  Config().ConferenceCount = 1;
  std::string index;
  std::map<int, int16_t> keys;
  for (int n = 1; n <= 4; ++n) {
    msgdir::Message m;
    m.subject = "Message " + std::to_string(n);
    h.WriteFile("BBS/ECHO/" + std::to_string(n) + ".MSG", m.Bytes());
    index += msgdir::IndexEntry(n, m.Bytes());
    keys[n] = MessageKey(MsgHeader(m.Bytes().substr(0, kMsgHeaderSize)));
  }
  h.WriteFile("BBS/ECHO/ECHOU.NDX", index);
  rawfile::DoorConfUser ann, bob;
  ann.name = "ANN LEE";
  bob.name = "BOB KAY";
  h.WriteFile("BBS/ECHO/ECHOU.LKS", ann.Bytes() + bob.Bytes());
  const testing::FileStates initial = testing::ReadFiles(h.env(), {{kEchoLinks, ""}}, {});

  testing::RecordingEnv recording(h.env(), [](std::string_view p) { return p == kEchoLinks; });
  Door().platform.env = &recording;
  SelectConference(1);
  AddMsgDirMember(1);  // the caller joins: his record is appended
  ASSERT_EQ(Conferences().Call(1).ConfUserRec, 3);
  const std::string joined = h.ReadFile("BBS/ECHO/ECHOU.LKS");
  UpdateMsgDirPointer(1, keys[4], false);  // and reads up to 4
  Door().platform.env = h.env();
  const std::vector<testing::FileChange> changes = recording.changes;
  const std::string before = initial.at(kEchoLinks);
  const std::string after = h.ReadFile("BBS/ECHO/ECHOU.LKS");
  ASSERT_NE(after, joined);

  testing::ForEveryCutOff(
      initial, changes,
      [&](const testing::FileStates& state, const std::string& where) {
        SCOPED_TRACE(where);
        const std::string& links = state.at(kEchoLinks);
        ExpectEachRecordOldOrNew(links, {before, joined, after}, 0, 48);
        testing::PutFiles(h.env(), initial, changes, state);
        testing::FreshConferenceAndProfileParts();
        SelectConference(1);
        const int expected = links == after ? 4 : links == joined ? 0 : -1;
        EXPECT_EQ(CurrentConf().CurrentLastRead, expected);
      },
      48);
}

}  // namespace
}  // namespace lark
