// Echo messages posted into a message folder and cut off at any moment:
// every state the killed writer can leave shows only whole messages, keeps
// the earlier ones, and takes the next post with an index that lists the
// folder as it stands.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/msgdir_crash_checks.h"
#include "rbbs/msgdir_fixture.h"
#include "rbbs/select_conference.h"
#include "reply/fido_post.h"
#include "session/door_context.h"
#include "support/crash_replay.h"
#include "support/door_harness.h"
#include "support/test_caller.h"

namespace lark {
namespace {

constexpr char kDir[] = "C:\\BBS\\ECHO\\";

// The folder prefix is 12 characters long and a path must be longer, so the folder itself does not
// match, only names in it. Letter case is ignored, as in DOS paths.
bool InEchoFolder(std::string_view path) {
  return path.size() > 12 && EqualsIgnoreCase(path.substr(0, 12), kDir);
}

std::string Lines(const std::string& tag, int count) {
  std::vector<std::string> lines;
  // The tag and the line number make each line distinct, so messages posted under different
  // subjects cannot have the same bytes and be taken for each other.
  for (int i = 0; i < count; ++i) lines.push_back(tag + " line " + std::to_string(i) + " of it");
  return FidoOnlineText(lines);
}

class FidoPostCrashTest : public ::testing::Test {
 protected:
  // The area starts out consistent: messages 1 to 3 exist and the index has an entry for each,
  // made from the very bytes written. The posts under test therefore get the numbers 4 and 5.
  void SetUp() override {
    testing::FreshConferenceAndProfileParts();
    testing::SignInTestCaller();
    Door().conferences.Assign({conftest::MsgDirConference("ECHO", "C:\\BBS\\ECHO", 5)});
    Config().ConferenceCount = 1;
    Config().EchoTossLog = "NONE";
    msgdir::Message mark;  // the tosser's high-water mark
    mark.text = "";
    h.WriteFile("BBS/ECHO/1.MSG", mark.Bytes());
    std::string index = msgdir::IndexEntry(1, mark.Bytes());
    for (int n = 2; n <= 3; ++n) {
      msgdir::Message m;
      m.subject = "Earlier " + std::to_string(n);
      h.WriteFile("BBS/ECHO/" + std::to_string(n) + ".MSG", m.Bytes());
      index += msgdir::IndexEntry(n, m.Bytes());
    }
    h.WriteFile("BBS/ECHO/ECHOU.NDX", index);
    rawfile::DoorConfUser member;
    member.name = "JOHN SMITH";
    h.WriteFile("BBS/ECHO/ECHOU.LKS", member.Bytes());
  }
  void TearDown() override { Conferences() = ConferenceState(); }

  FidoPostOutcome Post(const std::string& subject, int lines) {
    // The conference is selected for each post because the cut-off loop wipes the conference state
    // before it posts again.
    SelectConference(1);
    return PostFidoMessage(1, FidoOnlineHeader("All", subject, false), Lines(subject, lines));
  }

  testing::DoorHarness h;
};

// Two posts are recorded change by change; each point where they could stop is then rebuilt on
// disk from the initial files, and a third post is made on top of it.
TEST_F(FidoPostCrashTest, EveryCutOffStateShowsWholeMessagesAndTakesTheNextPost) {
  const testing::FileStates initial = testing::ReadFiles(h.env(),
                                                         {{std::string(kDir) + "1.MSG", ""},
                                                          {std::string(kDir) + "2.MSG", ""},
                                                          {std::string(kDir) + "3.MSG", ""},
                                                          {std::string(kDir) + "ECHOU.NDX", ""},
                                                          {std::string(kDir) + "ECHOU.LKS", ""}},
                                                         {});
  const std::map<int, std::string> earlier = msgdir::MessageFiles(initial, kDir);
  // The recorder is in place only while the two posts run and sees only the echo folder. The first
  // post is longer, 12 lines against 1, and the harness's own environment is put back before the
  // files are read.
  testing::RecordingEnv recording(h.env(), InEchoFolder);
  Door().platform.env = &recording;
  ASSERT_EQ(Post("First", 12), FidoPostOutcome::kPosted);
  ASSERT_EQ(Post("Second", 1), FidoPostOutcome::kPosted);
  Door().platform.env = h.env();
  const std::vector<testing::FileChange> changes = recording.changes;

  const testing::FileStates final_state = testing::ReadFiles(h.env(), initial, changes);
  const std::map<int, std::string> posted = msgdir::MessageFiles(final_state, kDir);
  ASSERT_EQ(posted.size(), 5u);
  // The bytes of the five finished files are the only contents a message file may show in a
  // cut-off state; a half-written one would match none of them.
  std::set<std::string> whole;
  for (const auto& [n, bytes] : posted) whole.insert(bytes);
  const MsgDirPlace place = MsgDirPlaceOf(1);
  msgdir::ExpectIndexListsFolder(place);

  const testing::FileStates last = testing::ForEveryCutOff(
      initial, changes, [&](const testing::FileStates& state, const std::string& where) {
        SCOPED_TRACE(where);
        msgdir::ExpectOnlyWholeMessages(state, kDir, whole, earlier);
        testing::PutFiles(h.env(), initial, changes, state);
        // Dropping the selected conference and its state makes the next post start as a new door
        // would, with only the files on disk to go by.
        ForgetCurrentConference();
        Conferences() = ConferenceState();
        // The later post is recorded too, so that the files it touched can be read for the
        // comparison and then put back.
        testing::RecordingEnv later(h.env(), InEchoFolder);
        Door().platform.env = &later;
        ASSERT_EQ(Post("Later", 2), FidoPostOutcome::kPosted);
        Door().platform.env = h.env();
        msgdir::ExpectIndexListsFolder(place);
        const testing::FileStates after = testing::ReadFiles(h.env(), state, later.changes);
        // Messages present at the cut-off must keep their number and bytes, and the count below
        // allows just one new file, so the later post can neither overwrite one nor leave a second
        // behind.
        for (const auto& [n, bytes] : msgdir::MessageFiles(state, kDir))
          EXPECT_EQ(msgdir::MessageFiles(after, kDir)[n], bytes) << n << ".MSG after the next post";
        EXPECT_EQ(msgdir::MessageFiles(after, kDir).size(),
                  msgdir::MessageFiles(state, kDir).size() + 1);
        testing::PutFiles(h.env(), state, later.changes, {});  // for the next state
      });
  // The state after the last change must equal what the two undisturbed posts left, which shows
  // that the replay itself is complete.
  EXPECT_EQ(msgdir::MessageFiles(last, kDir), posted);
}

}  // namespace
}  // namespace lark
