#include "reply/message_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "reply/editor_buffer.h"

namespace lark::editortest {
namespace {

using Lines = std::vector<std::string>;

Lines Numbered(int count) {
  Lines lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST_F(EditorTest, EnterAtToAddressesAllAndSaveHandsOverTheLines) {
  Line("");
  Line("Greetings");
  Line("Hello there,");
  Line("bye");
  Line("");
  Line("s");
  Line("");
  Edit();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->Conference, 1);
  EXPECT_EQ(saved->To, "ALL");
  EXPECT_EQ(saved->Subject, "GREETINGS") << "an RBBS-PC conference upper-cases the subject";
  EXPECT_FALSE(saved->Private);
  EXPECT_EQ(saved->Lines, (Lines{"Hello there,", "bye"}));
  EXPECT_TRUE(Shows("Message to [ENTER] = ALL : ALL"));
  EXPECT_TRUE(Shows("Formatting PUBLIC message..."));
}

TEST_F(EditorTest, AnEmptySubjectAsksWhetherToAbort) {
  // Enter (or anything but N) gives up; N asks for To and Subject again.
  Line("bob");
  Line("");
  Line("");
  Edit();
  EXPECT_FALSE(saved.has_value());
  EXPECT_TRUE(Shows("Abort message ([Y]/N) :"));

  Line("bob");
  Line("");
  Line("n");
  Line("carol");
  Line("second try");
  Line("text");
  Line("");
  Line("S");
  Line("U");
  Edit();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->To, "CAROL");
  EXPECT_EQ(saved->Subject, "SECOND TRY");
  EXPECT_EQ(saved->Lines, Lines{"text"});
}

TEST_F(EditorTest, EntryStopsAtTheLineLimit) {
  // MaxLinesCode 0 gives 99 lines, 91 for a caller who is not a network
  // caller; 40 gives 8 lines, none for him.
  struct Case {
    int code;
    int network;
    int limit;
  };
  for (const Case c : {Case{0, 0, 91}, Case{0, 1, 99}, Case{42, 0, 2}, Case{42, 1, 10}}) {
    SCOPED_TRACE(c.code);
    saved.reset();
    h.screen.Clear();
    CurrentConf().Record.MaxLinesCode = static_cast<uint8_t>(c.code);
    Session().NetUserType = static_cast<int16_t>(c.network);
    Line("");
    Line("full");
    // Every line is typed; the ones past the limit go to the command prompt,
    // where they are no command, and the last one saves.
    for (const std::string& l : Numbered(c.limit)) Line(l);
    Line("S");
    Line("U");
    Edit();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Lines, Numbered(c.limit));
    EXPECT_EQ(Screen().find(std::to_string(c.limit + 1) + ": "), std::string::npos);
  }
  EXPECT_EQ(EditorLineLimit(40, false), 0);
  EXPECT_EQ(EditorLineLimit(131, true), 99);
  EXPECT_EQ(EditorLineLimit(132, true), 99);
  EXPECT_EQ(ConferenceLineLimit(32), 99);
}

TEST_F(EditorTest, WordWrapCarriesThePartWordToTheNextLine) {
  const std::string first = std::string(66, 'a') + " bbbbbb";  // 73 characters
  Line("");
  Line("wrap");
  Type(first + "cc");
  Line("");
  Line("");
  Line("S");
  Line("");
  Edit();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->Lines, (Lines{std::string(66, 'a'), "bbbbbbcc"}));
}

TEST_F(EditorTest, DeleteTakesItsNumbersFromTheLineOrAsks) {
  struct Case {
    const char* name;
    Lines keys;  // after the command prompt
    Lines left;
  };
  const Case cases[] = {
      {"D 3 5, Enter confirms", {"D 3 5", ""}, {"line 1", "line 2", "line 6"}},
      {"D 3, Enter at both questions",
       {"D 3", "", ""},
       {"line 1", "line 2", "line 4", "line 5", "line 6"}},
      {"D asks for both", {"d", "2", "4", "y"}, {"line 1", "line 5", "line 6"}},
      {"the answer on the line", {"D 1 5 Y"}, {"line 6"}},
      {"N keeps them", {"D 3 5", "n"}, Numbered(6)},
      {"L lists, then Y", {"D 2 3", "L", "Y"}, {"line 1", "line 4", "line 5", "line 6"}},
      {"from past the end", {"D 7"}, Numbered(6)},
      {"to below from", {"D 4 3"}, Numbered(6)},
      {"to past the end", {"D 4 7"}, Numbered(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saved.reset();
    StartNew(Numbered(6));
    for (const std::string& k : c.keys) Line(k);
    Line("S");
    Line("U");
    Edit();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Lines, c.left);
  }
  EXPECT_TRUE(Shows("Out of range."));
}

TEST_F(EditorTest, DeleteTextsAndNothingToDelete) {
  StartNew(Numbered(6));
  Line("D 3");
  Line("");
  Line("");
  Line("A");
  Line("");
  Edit();
  EXPECT_FALSE(saved.has_value());
  EXPECT_TRUE(Shows("Up to and including line # (3-6) [ENTER] = 3?"));
  EXPECT_TRUE(Shows("Delete lines 3-3 ([Y]es, N)o, L)ist)?"));
  EXPECT_TRUE(Shows("1 line(s) deleted."));

  // Enter on line 1 goes to the prompt with no line in use.
  const ReplyContext reply{"BOB", "RE", false};
  Line("");
  Line("D");
  Line("E");
  Line("I");
  Line("A");
  Line("Y");
  Edit(&reply);
  EXPECT_TRUE(Shows("Nothing to delete."));
  EXPECT_TRUE(Shows("Nothing to edit!"));
  EXPECT_TRUE(Shows("Cannot insert - no message text entered yet."));
}

TEST_F(EditorTest, EditReplacesTheFirstOccurrenceInOneLine) {
  struct Case {
    const char* name;
    Lines keys;
    std::string line4;
    std::string shown;  // on the screen afterwards
  };
  const std::string teh = "TEH cat and TEH dog";
  const Case cases[] = {
      {"E 4, old;new at the question",
       {"E 4", "TEH;THE"},
       "THE cat and TEH dog",
       " 4: THE cat and TEH dog"},
      {"old and new asked apart", {"E", "4", "cat", "lion"}, "TEH lion and TEH dog", "New string?"},
      {"on the command line (upper-cased)",
       {"e 4 teh;the"},
       "THE cat and TEH dog",
       "Line #4 reads:"},
      {"lower case given on the line is not found", {"E 4 dog;fox"}, teh, "\"DOG\" not found."},
      {"an empty new string deletes", {"E 4", "TEH ;"}, "cat and TEH dog", " 4: cat and TEH dog"},
      {"cut to 72",
       {"E 4", "cat", std::string(60, 'x')},
       ("TEH " + std::string(60, 'x') + " and TEH dog").substr(0, 72),
       "Line #4 reads:"},
      {"not found", {"E 4", "bird;fish"}, teh, "\"bird\" not found."},
      {"no such line", {"E 5"}, teh, "No such line number."},
      {"no line 0 either", {"E", "0"}, teh, "No such line number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saved.reset();
    h.screen.Clear();
    StartNew({"one", "two", "three", teh});
    for (const std::string& k : c.keys) Line(k);
    Line("S");
    Line("U");
    Edit();
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->Lines.size(), 4u);
    EXPECT_EQ(saved->Lines[3], c.line4);
    EXPECT_TRUE(Shows(c.shown)) << Screen();
  }
}

TEST_F(EditorTest, InsertPutsLinesBeforeTheOneNamed) {
  StartNew({"b", "c"});
  Line("I 1");
  Line("a1");
  Line("a2");
  Line("");
  Line("I");
  Line("4");
  Line("b2");
  Line("");
  Line("I 9");
  Line("S");
  Line("");
  Edit();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->Lines, (Lines{"a1", "a2", "b", "b2", "c"}));
  EXPECT_TRUE(Shows("No such line number."));
  EXPECT_TRUE(Shows("89 lines available."));
}

TEST_F(EditorTest, InsertNeedsRoomUnderTheLimit) {
  // MaxLinesCode 43: 11 lines, 3 for this caller.  Lines typed past the room
  // go to the command prompt, where they are no command.
  struct Case {
    Lines before;
    Lines typed;
    Lines after;
    const char* shown;
  } cases[] = {
      {{"a", "b", "c"},
       {},
       {"a", "b", "c"},
       "Out of room in message!  Delete lines, and try again."},
      {{"a", "b"}, {"x1", "x2"}, {"x1", "a", "b"}, "1 lines available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.size());
    saved.reset();
    h.screen.Clear();
    CurrentConf().Record.MaxLinesCode = 43;
    StartNew(c.before);
    Line("I 1");
    for (const std::string& l : c.typed) Line(l);
    Line("S");
    Line("");
    Edit();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Lines, c.after);
    EXPECT_TRUE(Shows(c.shown)) << Screen();
  }
}

TEST_F(EditorTest, ContinueOffersTheLastLineAgain) {
  StartNew({"hello"});
  Line("C");
  Line(" world");
  Line("more");
  Line("");
  Line("S");
  Line("");
  Edit();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->Lines, (Lines{"hello world", "more"}));
}

TEST_F(EditorTest, SaveChoosesPublicOrPrivate) {
  struct Case {
    const char* name;
    const char* allowed;
    bool reply_private;
    const char* answer;
    bool is_private;
    const char* prompt;
  };
  const Case cases[] = {
      {"default public", "Y", false, "", false, "Post as p[U]blic, p(R)ivate, or A)bort?"},
      {"R makes it private", "Y", false, "r", true, "Post as p[U]blic, p(R)ivate, or A)bort?"},
      {"a private original makes private the default", "Y", true, "", true,
       "Post as p(U)blic, p[R]ivate, or A)bort?"},
      {"U over a private original", "Y", true, " u", false,
       "Post as p(U)blic, p[R]ivate, or A)bort?"},
      {"R where private is not allowed", "N", true, "R", false, "Post as p[U]blic, or A)bort?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saved.reset();
    h.screen.Clear();
    CurrentConf().Record.PrivateAllowed = c.allowed;
    const ReplyContext reply{"Bob Smith", "Lunch", c.reply_private};
    Line("S");
    Line(c.answer);
    Edit(&reply, {"JS> quoted"});
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Private, c.is_private);
    EXPECT_EQ(saved->To, "BOB SMITH");
    EXPECT_EQ(saved->Subject, "LUNCH");
    EXPECT_EQ(saved->Lines, Lines{"JS> quoted"});
    EXPECT_TRUE(Shows(c.prompt)) << Screen();
  }
  EXPECT_TRUE(Shows("Conference allows public messages only."));
}

TEST_F(EditorTest, AbortAtSaveOrByCommandPostsNothing) {
  for (const Lines& keys : {Lines{"S", "a"}, Lines{"S", "Q"}, Lines{"A", ""}, Lines{"A", "y"}}) {
    SCOPED_TRACE(keys[0] + keys[1]);
    h.screen.Clear();
    StartNew({"text"});
    for (const std::string& k : keys) Line(k);
    Edit();
    EXPECT_FALSE(saved.has_value());
  }
  EXPECT_TRUE(Shows("Abort message.  Are you sure ([Y]/N)?"));
  // N keeps the message and lists it again.
  h.screen.Clear();
  StartNew({"kept"});
  Line("A");
  Line("N");
  Line("S");
  Line("");
  Edit();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->Lines, Lines{"kept"});
}

TEST_F(EditorTest, AReplyListsItsQuoteCutTo72AndGoesToThePrompt) {
  const ReplyContext reply{"Bob", "Hi", false};
  Line("L");
  Line("S");
  Line("");
  Edit(&reply, {std::string(80, 'q'), "", "JS> end"});
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->Lines, (Lines{std::string(72, 'q'), "", "JS> end"}));
  EXPECT_TRUE(Shows(" 3: JS> end"));
  EXPECT_TRUE(
      Shows("   [...._....1...._....2...._....3...._....4...._....5...._....6...._....7..]"));
}

TEST_F(EditorTest, ListAsksMoreAfterEachTwentyLines) {
  StartNew(Numbered(45));
  Line("L");
  Line("");   // after 20
  Line("n");  // after 40: the rest is not listed
  Line("S");
  Line("");
  Edit();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->Lines.size(), 45u);
}

TEST_F(EditorTest, LeavingTheDoorInTheEditorPostsNothing) {
  // The keys run out in the middle of a line: the idle limit ends the call,
  // or, with one minute left, the time limit first.
  for (const char* minutes : {"60", "1"}) {
    SCOPED_TRACE(minutes);
    h.screen.Clear();
    Session().TimeLeft = minutes;
    StartTimeLimit();
    Line("");
    Line("unfinished");
    Line("a whole line");
    Type("half a li");
    bool left = false;
    try {
      MessageEditor(1, [this](const EditedMessage& m) { saved = m; });
    } catch (const DoorExit&) {
      left = true;
    }
    EXPECT_TRUE(left);
    EXPECT_FALSE(saved.has_value());
    EXPECT_EQ(Shows("Time expired!"), std::string(minutes) == "1");
  }
}

TEST(EditorBufferTest, LinesInUseRunToTheLastNonEmptyOne) {
  EditorBuffer buffer({"a", "", "c"});
  EXPECT_EQ(buffer.InUse(), 3);
  buffer.Delete(3, 3);
  EXPECT_EQ(buffer.InUse(), 1);
  buffer.InsertBefore(1, std::vector<std::string>(99, "x"));
  EXPECT_EQ(buffer.InUse(), 99) << "lines pushed past 99 are lost";
  EXPECT_EQ(buffer.Line(99), "x");
  EXPECT_EQ(buffer.Line(100), "");
}

}  // namespace
}  // namespace lark::editortest
