// Crash mail cut off at any moment: the stored message, its packed copy in
// the node's packet and the flow file are written in turn, and every state a
// killed writer can leave must show only whole messages, keep a packet that
// the real tosser (crashmail) reads without setting anything aside, and take
// the next crash message.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fidonet/crashmail_node.h"
#include "fidonet/netmail_fixture.h"
#include "fidonet/netmail_options.h"
#include "fidonet/post_netmail.h"
#include "rbbs/msgdir_crash_checks.h"
#include "support/crash_replay.h"

namespace lark::fidotest {
namespace {

namespace fs = std::filesystem;

constexpr char kNetmailDir[] = "C:\\BBS\\NETM\\";
// The outbound name is net and node as four hex digits each: 234 is 00ea and 56 is 0038.
constexpr char kPacket[] = "C:\\OUT\\00ea0038.cut";
constexpr char kAttachList[] = "C:\\OUT\\00ea0038.clo";
constexpr char kRequestList[] = "C:\\OUT\\00ea0038.req";

// A path must be longer than the folder name, so the folder itself does not count; the length test
// also runs before substr. Case is ignored.
bool InFolder(std::string_view path, std::string_view dir) {
  return path.size() > dir.size() && EqualsIgnoreCase(path.substr(0, dir.size()), dir);
}
// The filter for the recorders: changes to the netmail folder and the outbound are replayed, while
// other files the door writes, such as its log, are left out.
bool Watched(std::string_view path) {
  return InFolder(path, kNetmailDir) || InFolder(path, "C:\\OUT\\");
}

class NetmailCrashTest : public NetmailTest {
 protected:
  // An earlier message is stored as 2.MSG so that the cut-off states can also show damage to mail
  // that was there before.
  void SetUp() override {
    NetmailTest::SetUp();
    AtSysopLevel();
    h.WriteFile("FILES/DEMO.ZIP", "the attached file");
    msgdir::Message earlier;
    earlier.subject = "Earlier";
    h.WriteFile("BBS/NETM/2.MSG", earlier.Bytes());
    h.WriteFile("OUT/.keep", "");
  }

  // A sysop's crash message to 1:234/56: with a file attached, a file
  // requested, or neither.
  NetmailOutcome PostCrash(const std::string& subject, char extra, int lines) {
    // Answers are queued in the order the door asks. The file request question comes only when no
    // file is attached, so 'A' must not script an answer to it.
    Answer("Send message [N]ormally or C)rash? ", "C\r");
    Answer("File attach Y/[N]? ", extra == 'A' ? "Y\r" : "\r");
    if (extra == 'A') {
      // The prompt offers the subject as the default name; 72 backspaces clear any subject used
      // here before the new name is typed.
      Answer("Path\\Filename to attach ([ENTER] accepts): ",
             std::string(72, '\b') + "C:\\FILES\\DEMO.ZIP\r");
    } else {
      Answer("File request Y/[N]? ", extra == 'R' ? "Y\r" : "\r");
      if (extra == 'R') {
        Answer("Name to request ([ENTER] accepts): ", std::string(72, '\b') + "FILES\r");
      }
    }
    Answer("Private message Y/N ([ENTER] = ", "\r");
    Answer("Search by I)D, or S)ysop name ([ENTER] = bypass the search)? ", "\r");
    Answer("Destination (Zone:Net/Node[.Point]), [ENTER] aborts -> ", "1:234/56\r");
    Answer("Post Message [Y]es, N)o, or M)odify? ", "Y\r");
    NetmailSource source;
    for (int i = 0; i < lines; ++i) source.text += subject + " line " + std::to_string(i) + "\r";
    return PostNetmail(2, Prepared(subject), source);
  }

  // The subjects crashmail tosses out of `packet`; nothing may be set aside.
  std::vector<std::string> Toss(const std::string& packet) {
    const std::string node = h.HostPath("NODE");
    // The node is rebuilt for every toss, so messages from an earlier packet cannot be counted
    // again.
    fs::remove_all(node);
    MakeCrashmailNode(node);
    h.WriteFile("NODE/in/00000001.pkt", packet);
    const CrashmailToss toss = TossWithCrashmail(node);
    EXPECT_EQ(toss.status, 0) << toss.output;
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(toss.set_aside.empty()) << toss.set_aside.front() << "\n"
                                        << toss.output << h.ReadFile("NODE/crashmail.log");
    std::vector<std::string> subjects;
    for (const StoredMsg& m : toss.tossed) subjects.push_back(m.subject);
    // Sorted, so callers can compare whole lists whatever order the messages were tossed in.
    std::sort(subjects.begin(), subjects.end());
    return subjects;
  }
};

// Two crash messages are posted through a recording environment, then their file changes are
// replayed up to each cut-off point. Every resulting state is checked as it stands, put on disk,
// given one more crash message, checked again and rolled back, so the states do not affect one
// another.
TEST_F(NetmailCrashTest, EveryCutOffStateKeepsAPacketTheTosserReadsAndTakesTheNextMessage) {
  if (!testing::HaveProgram("crashmail")) GTEST_FAIL() << "crashmail is needed";
  const testing::FileStates initial =
      testing::ReadFiles(h.env(), {{std::string(kNetmailDir) + "2.MSG", ""}}, {});
  const std::map<int, std::string> earlier = msgdir::MessageFiles(initial, kNetmailDir);
  testing::RecordingEnv recording(h.env(), Watched);
  // Both posts go into one recording, so cut-offs also fall while the second message is being
  // added to a packet that already holds the first.
  Door().platform.env = &recording;
  ASSERT_EQ(PostCrash("Attached", 'A', 20), NetmailOutcome::kPosted);
  ASSERT_EQ(PostCrash("Requested", 'R', 3), NetmailOutcome::kPosted);
  Door().platform.env = h.env();
  const std::vector<testing::FileChange> changes = recording.changes;

  const testing::FileStates final_state = testing::ReadFiles(h.env(), initial, changes);
  std::set<std::string> whole;
  for (const auto& [n, bytes] : msgdir::MessageFiles(final_state, kNetmailDir)) whole.insert(bytes);
  // The earlier message and the two new ones. Their finished bytes are the only contents a message
  // file may show in a cut-off state.
  ASSERT_EQ(whole.size(), 3u);
  // The uninterrupted result is tossed first as a baseline. The attach message appears under its
  // bare file name, not the path that was typed.
  ASSERT_EQ(Toss(final_state.at(kPacket)), (std::vector<std::string>{"DEMO.ZIP", "FILES"}));
  const std::string attach_line = final_state.at(kAttachList);
  const std::string request_line = final_state.at(kRequestList);
  EXPECT_EQ(request_line, "FILES\r\n");
  const MsgDirPlace place = MsgDirPlaceOf(2);

  // Kept outside the callback so that each state is compared with the one visited before it: the
  // number of packed messages may grow but never shrink.
  size_t packed_before = 0;
  testing::ForEveryCutOff(
      initial, changes, [&](const testing::FileStates& state, const std::string& where) {
        SCOPED_TRACE(where);
        msgdir::ExpectOnlyWholeMessages(state, kNetmailDir, whole, earlier);
        std::vector<std::string> packed;
        // Before the packet file exists nothing is packed, and the list stays empty.
        if (state.count(kPacket)) packed = Toss(state.at(kPacket));
        EXPECT_GE(packed.size(), packed_before) << "a packed message was lost";
        packed_before = packed.size();
        // A stored copy marked Sent is never without its packed copy.
        for (const auto& [n, bytes] : msgdir::MessageFiles(state, kNetmailDir)) {
          // Every new stored message is checked, whatever its attributes, so the packed copy has
          // to be readable no later than the stored one. BareFileName is needed because a stored
          // attach subject may carry the full path while the packet has only DEMO.ZIP.
          if (earlier.count(n)) continue;
          const std::string subject = ParseStoredMsg(bytes).subject;
          EXPECT_TRUE(std::count(packed.begin(), packed.end(), BareFileName(subject)) == 1)
              << subject << " stored but not packed";
        }
        for (const auto& [list, line] :
             {std::pair{kAttachList, attach_line}, std::pair{kRequestList, request_line}}) {
          // A list file may be missing or still empty, but once it has content it must be the
          // complete line; half a name would ask for the wrong file.
          if (state.count(list) && !state.at(list).empty()) {
            EXPECT_EQ(state.at(list), line);
          }
        }

        testing::PutFiles(h.env(), initial, changes, state);
        // The extra message gets its own recorder, whose changes are needed below to read the
        // result and to undo it.
        testing::RecordingEnv later(h.env(), Watched);
        Door().platform.env = &later;
        ASSERT_EQ(PostCrash("Later", 0, 2), NetmailOutcome::kPosted);
        Door().platform.env = h.env();
        const testing::FileStates after = testing::ReadFiles(h.env(), state, later.changes);
        // The new message must join what was already packed: a state holding only DEMO.ZIP must
        // give DEMO.ZIP and Later.
        std::vector<std::string> expected = packed;
        expected.push_back("Later");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Toss(after.at(kPacket)), expected);
        msgdir::ExpectIndexListsFolder(place);
        // Exactly one more file shows that the new message took a free number and did not
        // overwrite a stored one.
        EXPECT_EQ(msgdir::MessageFiles(after, kNetmailDir).size(),
                  msgdir::MessageFiles(state, kNetmailDir).size() + 1);
        testing::PutFiles(h.env(), state, later.changes, {});  // for the next state
      });
}

}  // namespace
}  // namespace lark::fidotest
