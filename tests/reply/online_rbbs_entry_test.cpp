/*
 * Runs the message editor on scripted caller input and checks what saving does to a conference's
 * message file. A test first adjusts the conference record or `checkpoint`, then calls WriteBase
 * to lay down the file and WriteAndSave to run the editor, and reads the result back as messages
 * or raw bytes.
 */
#include "reply/online_rbbs_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "post_test_support.h"
#include "rbbs/rbbs_raw.h"

namespace lark::editortest {
namespace {

using rawfile::Checkpoint;
using rawfile::Message;

// The editor saving into MAIN's message file, which holds messages 9 and 10.
class OnlineEntryTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Record 1 is the checkpoint, the messages of 2 and 3 records fill records 2 to 6, and so 7 is
    // the next free one.
    checkpoint.highest = 10;
    checkpoint.next_free = 7;
    checkpoint.last_record = 6;
  }
  void WriteBase() {
    h.WriteFile("BBS/MESSAGES", checkpoint.Bytes() + Message(9, 2) + Message(10, 3));
  }
  std::string Base() const { return h.ReadFile("BBS/MESSAGES"); }
  void WriteAndSave(const std::vector<std::string>& lines) {
    // All input is queued before the editor runs, so its order must match the prompts: addressee,
    // subject, text, then the empty line that ends the text. An empty entry in `lines` would end
    // it early.
    Line("bob smith");
    Line("the plan");
    for (const std::string& l : lines) Line(l);
    Line("");
    Line("S");
    Line("R");
    h.keyboard.Pause(60);  // the pause after looking for the addressee
    MessageEditor(1, PostEditedRbbsMessage);
  }
  Checkpoint checkpoint;
};

TEST_F(OnlineEntryTest, SavedLinesArePostedThroughTheConferenceFilters) {
  // With this set, \xFE is stored as '*' and \x9B as a blank, while the \xE3 line ends stay.
  CurrentConf().Record.SevenBitText = "Y";
  WriteBase();
  WriteAndSave({"Hello \xFE Bob \x9B,", "--- see you"});
  std::string problem;
  const std::vector<postcheck::StoredMessage> stored =
      postcheck::WalkByCheckpoint(Base(), &problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(stored.size(), 3u);
  const postcheck::StoredMessage& posted = stored.back();
  EXPECT_EQ(posted.number, 11);
  EXPECT_EQ(posted.header[0], '*');
  EXPECT_EQ(posted.header.substr(5, 31), postcheck::Field("JANE ROE", 31));
  EXPECT_EQ(posted.header.substr(36, 22), postcheck::Field("BOB SMITH", 22));
  EXPECT_EQ(posted.header.substr(75, 25), postcheck::Field("THE PLAN", 25));
  // Folded to seven bits, the tear line neutralised.
  EXPECT_EQ(postcheck::Unpadded(posted.text), "Hello * Bob  ,\xE3... see you\xE3");
  EXPECT_TRUE(Shows("Formatting PRIVATE message...done."));
  EXPECT_TRUE(Shows("Message #11 posted."));
}

TEST_F(OnlineEntryTest, AFullBaseEndsTheEditorAndPostsNothing) {
  // The two messages already stored reach this limit, so a third is refused.
  checkpoint.max_active = 2;
  WriteBase();
  const std::string before = Base();
  WriteAndSave({"lost text"});
  // Comparing the whole file covers the checkpoint too: a refused post must not advance its
  // counters.
  EXPECT_EQ(Base(), before);
  EXPECT_TRUE(Shows("     Message base is full!"));
  EXPECT_TRUE(Shows("Unable to post message:  Please notify SysOp!"));
  EXPECT_NE(h.ReadFile("DOOR/LKSP1.LOG")
                .find("     *** MAIN message base FULL.  Online message not posted."),
            std::string::npos);
}

}  // namespace
}  // namespace lark::editortest
