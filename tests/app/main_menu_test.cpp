/*
 * Drives the main menu in a door whose keyboard, screen, line and clock the test controls. Keys
 * are queued first; then either the prompt alone runs and returns what was typed, or the menu loop
 * runs until an action leaves the door. Screen, log, line and files are examined afterwards. The
 * loop comes back to the prompt after a command that does not leave, so outside the one-command
 * modes its key scripts end with a command that does. Settings sit in the call's shared context,
 * which the tests change directly before a run.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/menu_commands.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "session/caller_output.h"
#include "session/display_files.h"
#include "session/door_context.h"
#include "session/locks.h"
#include "session/session_test_support.h"
#include "session/sysop_test_support.h"
#include "support/env_wrapper.h"

namespace lark::testing {
namespace {

constexpr char kAllLetters[] = "CDEGHIPQRUWX?";

// The fixture edits the door's own command table through a reference, so a letter added or erased
// here counts both for MainLoop(commands) and for a whole call through RunCall.
class MainMenuTest : public ::testing::Test {
 protected:
  // The door's commands that need no message base only, so that the letter
  // lists below stay short.  Whole calls here go from the greeting straight
  // to the menu: the new caller's set-up screens are left out.
  MainMenuTest() {
    call.door.SkipNewCallerScreens();
    for (auto it = commands.begin(); it != commands.end();) {
      // erase returns the next entry, so the loop steps forward by itself only past a letter that
      // stays; C, D, E, P, R and U go.
      it = std::string("GHIQWX?").find(it->first) == std::string::npos ? commands.erase(it) : ++it;
    }
  }

  // Every letter gets an action that counts its runs (Q still leaves).
  void RegisterEveryLetter() {
    for (const char* p = kAllLetters; *p != '\0'; ++p) {
      char letter = *p;
      // The letter is captured by value, because the loop variable is gone by the time the action
      // runs.
      commands[letter] = [this, letter] {
        ++runs[letter];
        // Without this the loop would go on prompting after Q and RunUntilExit would not get its
        // exit status 0.
        if (letter == 'Q') EndCall(0);
      };
    }
  }

  // The prompt's text on the sysop's screen.
  std::string PromptRow() {
    // Searched from the bottom up, so that the newest prompt is found while older ones are still
    // on the screen.
    for (int row = LocalScreen::kRows; row >= 1; --row) {
      std::string text = call.door.screen.RowText(row);
      if (text.find("Your choice") != std::string::npos) return text;
    }
    return "";
  }

  // Must stay declared before `commands`, which is bound to a part of it during construction.
  MemoryCall call;
  MenuCommands& commands = call.door.steps.commands;
  // Reading a letter that never ran creates it with 0, so a refused command can be compared
  // without a check first.
  std::map<char, int> runs;
};

TEST_F(MainMenuTest, TheLettersFollowHangupMessagingAndSysopLevel) {
  struct Case {
    const char* hangup;
    const char* messaging;
    int security;
    const char* letters;
  };
  const Case cases[] = {
      {"Y", "Y", 10, "C,D,E,G,H,I,P,Q,R,U,W,X,?"}, {"Y", "Y", 9, "C,D,E,G,H,P,Q,R,U,W,X,?"},
      {"Y", "N", 10, "C,D,E,G,H,I,Q,U,W,X,?"},     {"Y", "N", 9, "C,D,E,G,H,Q,U,W,X,?"},
      {"N", "Y", 10, "C,D,E,H,I,P,Q,R,U,W,X,?"},   {"N", "Y", 9, "C,D,E,H,P,Q,R,U,W,X,?"},
      {"N", "N", 10, "C,D,E,H,I,Q,U,W,X,?"},       {"N", "N", 9, "C,D,E,H,Q,U,W,X,?"},
      {"", "", 10, "C,D,E,H,I,Q,U,W,X,?"},         {"y", " ", 9, "C,D,E,H,Q,U,W,X,?"},
  };
  // The fixture erased six letters; without their actions the full lists above could not appear.
  RegisterEveryLetter();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hangup) + "/" + c.messaging + "/" + std::to_string(c.security));
    Config().HangupAllowed = c.hangup;
    Config().OnlineMessaging = c.messaging;
    Session().Security = static_cast<int16_t>(c.security);
    call.keys.Type("Q\r");
    EXPECT_EQ(MainMenuPrompt(commands), "Q");
    // Compares the whole row, so an extra letter, a changed order or a missing echo of the answer
    // fails too.
    EXPECT_EQ(PromptRow(), std::string("Your choice, John <") + c.letters + "> -> Q");
  }
}

TEST_F(MainMenuTest, OnlyLettersWithAnActionAreOffered) {
  Session().Security = 10;
  EXPECT_EQ(MenuLetters(commands), "GHIQWX?");
  Config().HangupAllowed = "N";
  Session().Security = 9;
  EXPECT_EQ(MenuLetters(commands), "HQWX?");
  // An action that does nothing still counts as one: being in the table is what gets D offered,
  // and it takes its place before H.
  commands['D'] = [] {};
  EXPECT_EQ(MenuLetters(commands), "DHQWX?");
}

// Being offered and being accepted are two separate checks. OnlineMessaging "N" refuses R, while
// "" or " " only leaves P and R out of the list and still runs them. Case does not matter, but a
// leading blank does, and an empty line is refused like an unknown letter.
TEST_F(MainMenuTest, RefusedAndUnknownCommandsAreNotRecognized) {
  struct Case {
    const char* hangup;
    const char* messaging;
    int security;
    const char* typed;
    char letter;  // the action that must (not) run
    bool accepted;
  };
  const Case cases[] = {
      {"N", "Y", 10, "G", 'G', false},  {"Y", "Y", 10, "g", 'G', true},
      {"Y", "N", 10, "R", 'R', false},  {"Y", "N", 10, "p", 'P', false},
      {"Y", "", 10, "R", 'R', true},  // not offered, but not refused either
      {"Y", " ", 10, "P", 'P', true},   {"Y", "Y", 9, "I", 'I', false},
      {"Y", "Y", 10, "I", 'I', true},   {"Y", "Y", 10, "c ", 'C', true},
      {"Y", "Y", 10, " c", 'C', false},  // the first character is a blank
      {"Y", "Y", 10, "Z", 'Z', false},  {"Y", "Y", 10, "", 'Z', false},
  };
  RegisterEveryLetter();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.hangup + "/" + c.messaging);
    // The rows share one call, so counts and screen are emptied each time; a refusal message left
    // from an earlier row would fail the next accepted one.
    runs.clear();
    call.door.line->output.clear();
    call.door.screen.Clear();
    Config().HangupAllowed = c.hangup;
    Config().OnlineMessaging = c.messaging;
    Session().Security = static_cast<int16_t>(c.security);
    call.keys.Type(std::string(c.typed) + "\r");
    call.keys.Pause(60);  // the two-second pause after a refusal
    call.keys.Type("Q\r");
    EXPECT_EQ(RunUntilExit([this] { MainLoop(commands); }), 0);
    EXPECT_EQ(runs[c.letter], c.accepted ? 1 : 0);
    // Q running once shows that the loop returned to the prompt after the command, whether it was
    // accepted or refused.
    EXPECT_EQ(runs['Q'], 1);
    EXPECT_EQ(call.door.screen.Text().find("Command not recognized.") != std::string::npos,
              !c.accepted);
  }
}

TEST_F(MainMenuTest, OnlyTheFirstCharacterTypedCounts) {
  int d_runs = 0;
  commands['D'] = [&] { ++d_runs; };
  call.keys.Type("dx\r");
  // The z has to be used up with its line: left for the next prompt it would make "zQ", which is
  // refused, and Q would not run.
  call.keys.Type("dxyz");  // past three characters the line ends by itself
  call.keys.Type("Q\r");
  EXPECT_EQ(RunUntilExit([this] { MainLoop(commands); }), 0);
  EXPECT_EQ(d_runs, 2);
  EXPECT_EQ(call.door.screen.Text().find("Command not recognized."), std::string::npos);
}

// With TurboKeys no Enter is typed. The prompt returns the key as typed, "d", although the screen
// shows "D", so the loop has to match it to its letter regardless of case.
TEST_F(MainMenuTest, TurboKeysTakeOneKeyAndShowItUpperCased) {
  int d_runs = 0;
  commands['D'] = [&] { ++d_runs; };
  Session().TurboKeys = true;
  call.keys.Type("d");
  EXPECT_EQ(MainMenuPrompt(commands), "d");
  EXPECT_EQ(PromptRow(), "Your choice, John <D,G,H,Q,W,X,?> -> D");
  // Two commands, not one answer of two characters. D is counted once in all, since the prompt
  // called alone above returned its key without running the action.
  call.keys.Type("dq");
  EXPECT_EQ(RunUntilExit([this] { MainLoop(commands); }), 0);
  EXPECT_EQ(d_runs, 1);
}

TEST_F(MainMenuTest, QuitSaysGoodbyeAndReturnsToTheBoard) {
  DoorHarness& door = call.door;
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText("COM1", "2400 BAUD,N,8,1", "JOHN", "SMITH", 0));
  call.keys.Type(" ");  // the new caller's pause
  call.keys.Type("Q\r");
  EXPECT_EQ(door.RunCall("1"), 0);
  const std::string& sent = door.line->output;
  size_t prompt = sent.find("Your choice, John <G,H,Q,W,X,?> -> Q");
  ASSERT_NE(prompt, std::string::npos) << sent;
  // Each search starts where the previous text was found, which checks the order: prompt, thanks,
  // then the return to the board.
  size_t thanks = sent.find("\r\nThank you for using Larkspur!\r\n", prompt);
  ASSERT_NE(thanks, std::string::npos) << sent;
  EXPECT_NE(sent.find("\r\nReturning to Test Board...\r\n", thanks), std::string::npos);
  EXPECT_TRUE(door.line->dtr_changes.empty());  // no hang-up
}

TEST_F(MainMenuTest, GoodbyeWithHangUpDropsTheLine) {
  DoorHarness& door = call.door;
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText("COM1", "2400 BAUD,N,8,1", "JOHN", "SMITH", 0));
  // The blank answers the new caller's pause; G is then the menu command.
  call.keys.Type(" G\r");
  EXPECT_EQ(door.RunCall("1"), 0);
  EXPECT_NE(door.line->output.find("\r\nLogging off Test Board...\r\n"), std::string::npos);
  // The whole history is compared: the signal is dropped once and then raised again, with no
  // further change.
  EXPECT_EQ(door.line->dtr_changes, (std::vector<bool>{false, true}));
}

TEST_F(MainMenuTest, RipModeResetsTheWindowsBeforeEveryPromptAndCommand) {
  Session().GraphicsMode = kGraphicsRip;
  commands['D'] = [] { PrintLine("D RAN"); };
  call.keys.Type("D\rQ\r");
  EXPECT_EQ(RunUntilExit([this] { MainLoop(commands); }), 0);
  const LocalScreen& screen = call.door.screen;
  std::string text = screen.Text();
  EXPECT_EQ(CountOf(text, "!|*"), 4) << text;  // two prompts, two commands
  // rfind with position 0 tests the start of the text: the first reset comes before anything else
  // is shown.
  EXPECT_EQ(text.rfind("!|*\n\n", 0), 0u) << text;
  EXPECT_NE(text.find(" min(s) left\nYour choice"), std::string::npos) << text;
  // One stretch covers both resets around D: one after the answer and before the command's output,
  // the next before the following prompt.
  EXPECT_NE(text.find("-> D\n!|*\nD RAN\n!|*\n\n"), std::string::npos) << text;
}

TEST_F(MainMenuTest, TheMenuFileIsShownUnlessInExpertMode) {
  call.door.WriteFile("DOOR/LKSP.MNU", "THE MAIN MENU\r\n");
  // The prompt only returns the Q and runs no action, so the test can go on without leaving the
  // door.
  call.keys.Type("Q\r");
  MainMenuPrompt(commands);
  EXPECT_NE(call.door.screen.Text().find("THE MAIN MENU"), std::string::npos);
  // The menu file's text from the first prompt would otherwise still be found after the second.
  call.door.screen.Clear();
  Session().ExpertMode = true;
  call.keys.Type("Q\r");
  MainMenuPrompt(commands);
  EXPECT_EQ(call.door.screen.Text().find("THE MAIN MENU"), std::string::npos);
}

TEST_F(MainMenuTest, TimeRunOutAtThePromptLeavesTheDoor) {
  // 62 minutes take the clock from 14:00:00 to the 15:02:00 in the log, past the caller's time. No
  // key is queued: the door must leave before it prompts.
  call.door.clock.Advance(62 * 60 * 1000);
  EXPECT_EQ(RunUntilExit([this] { MainMenuPrompt(commands); }), 0);
  std::string text = call.door.screen.Text();
  EXPECT_NE(text.find("\nTime expired!\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Your choice"), std::string::npos);
  EXPECT_NE(call.Log().find("     Time expired at 15:02:00\r\n"), std::string::npos) << call.Log();
}

// Reports, for every write to the door user file, whether the "LKUSER" lock
// (byte 2 of LKFLAGS under NetworkType 6) was held by the door then.
class UserFileWatch : public EnvWrapper {
 public:
  // Owns none of the three pointers; they must outlive the watch and the files opened through it.
  UserFileWatch(Env* target, File* other_flags, std::vector<bool>* held)
      : EnvWrapper(target), other_flags_(other_flags), held_(held) {}
  DosStatus OpenFile(std::string_view path, OpenMode mode, std::unique_ptr<File>* file) override {
    int error = EnvWrapper::OpenFile(path, mode, file);
    // Only a successful open of the user file is wrapped, in whatever case its path is written;
    // other files pass through unchanged.
    if (error == kOk && UpperCase(std::string(path)).find("LUSR.LKS") != std::string::npos) {
      *file = std::make_unique<Watched>(std::move(*file), this);
    }
    return error;
  }

 private:
  struct Watched : FileWrapper {
    Watched(std::unique_ptr<File> target, UserFileWatch* watch)
        : FileWrapper(std::move(target)), watch(watch) {}
    DosStatus WriteAt(int64_t offset, std::string_view data) override {
      // The lock is tried through the other open file: getting it means the door did not hold it
      // at this moment, just before the write.
      const bool free = watch->other_flags_->TryLock(2, 1);
      // Given back at once, so that the probe does not keep the door from taking the lock itself.
      if (free) watch->other_flags_->Unlock(2, 1);
      watch->held_->push_back(!free);
      return FileWrapper::WriteAt(offset, data);
    }
    UserFileWatch* watch;
  };
  File* other_flags_;
  std::vector<bool>* held_;
};

TEST_F(MainMenuTest, ExpertToggleRewritesTheRecordUnderTheUserLock) {
  // Another open file description cannot take "LKUSER" while the door holds
  // it.
  Session().NetworkType = 6;
  OpenFlagsFile(kDoorFlagsTag);
  std::unique_ptr<File> other;
  ASSERT_EQ(call.door.env()->OpenFile("C:\\DOOR\\LKFLAGS", OpenMode::kBinary, &other), kOk);
  std::vector<bool> held_while_writing;
  UserFileWatch watch(call.door.env(), other.get(), &held_while_writing);
  Door().platform.env = &watch;

  // The caller's record is the first one after a 16-byte head.
  constexpr int64_t kPosition = 16;
  const std::string before = std::string(kPosition, '\0') + Profile().record.record().bytes();
  call.door.WriteFile("DOOR/LUSR.LKS", before);
  Session().DoorUserFilePath = "C:\\DOOR\\LUSR.LKS";
  Profile().record_number = 1;
  Profile().record_position = kPosition;
  // Two different values, so that ExitCountdown shows which mode it was taken from: 4 in expert
  // mode, 10 otherwise.
  Session().CountdownNormal = 10;
  Session().CountdownExpert = 4;
  const uint8_t flags = Profile().record.MoreFlags();
  commands['Q'] = [] { EndCall(0); };  // no goodbye steps

  call.keys.Type("X\r");
  call.keys.Type("Q\r");
  EXPECT_EQ(RunUntilExit([this] { MainLoop(commands); }), 0);
  EXPECT_TRUE(Session().ExpertMode);
  EXPECT_EQ(Session().ExitCountdown, 4);
  std::string stored = call.door.ReadFile("DOOR/LUSR.LKS");
  ASSERT_EQ(stored.size(), before.size());
  // Byte 50 of the file, 16 for the head and 34 into the record. The exclusive or expects just the
  // expert bit to have changed.
  EXPECT_EQ(static_cast<uint8_t>(stored[kPosition + 34]), flags ^ kMoreExpertMode);  // MoreFlags

  call.keys.Type("x\rQ\r");
  EXPECT_EQ(RunUntilExit([this] { MainLoop(commands); }), 0);
  EXPECT_FALSE(Session().ExpertMode);
  EXPECT_EQ(Session().ExitCountdown, 10);
  // The second toggle flips the same bit back, so the whole file must match the start; a change to
  // any other byte would show here.
  EXPECT_EQ(call.door.ReadFile("DOOR/LUSR.LKS"), before);
  // Exactly two writes, one per toggle, each made while the lock was held.
  EXPECT_EQ(held_while_writing, (std::vector<bool>{true, true}));
  EXPECT_TRUE(other->TryLock(2, 1));  // released after each write
  // The watch is a local of this test, so the door must stop pointing to it before the fixture is
  // taken down.
  Door().platform.env = call.door.env();
}

TEST_F(MainMenuTest, AMissingHelpFileIsReportedAndLogged) {
  call.keys.Type("H\r");
  call.keys.Pause(60);
  call.keys.Type("Q\r");
  EXPECT_EQ(RunUntilExit([this] { MainLoop(commands); }), 0);
  std::string text = call.door.screen.Text();
  EXPECT_NE(text.find("\nSorry, help appears to be unavailable at the moment.\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("End of file."), std::string::npos);
  EXPECT_NE(call.Log().find("     Help file C:\\DOOR\\LKSP.HL1 not found!\r\n"), std::string::npos)
      << call.Log();
}

TEST_F(MainMenuTest, TheHelpFileEndsWithAPromptRepeatedAfterTheSysopsChat) {
  call.door.WriteFile("DOOR/LKSP.HL1", "HOW TO USE THE DOOR\r\n");
  // F10 interrupts the end-of-file prompt, Esc ends the chat, and the blank answers the prompt
  // when it is shown again, hence the count of 2.
  call.keys.Press(kKeyF10);  // the chat, ended at once by the sysop's Esc
  call.keys.Type("\x1b");
  call.keys.Type(" ");
  ShowHelpFile(".HL1");
  std::string text = call.door.screen.Text();
  EXPECT_NE(text.find("HOW TO USE THE DOOR"), std::string::npos);
  EXPECT_EQ(CountOf(text, "End of file.  Press any key to continue..."), 2) << text;
  // Nothing is left over: the chat did not swallow the blank and the prompt did not take the Esc
  // as its key.
  EXPECT_EQ(call.keys.pending(), 0u);
  EXPECT_EQ(call.Log().find("not found"), std::string::npos);
}

TEST(MainLoopModes, OneCommandModesRunTheirCommandOnce) {
  struct Case {
    const char* label;
    // Points to the DoorSession flag that the row switches on.
    bool DoorSession::*mode;
    char letter;
  };
  const Case cases[] = {
      {"auto", &DoorSession::AutoMode, 'E'},
      {"export", &DoorSession::ExportMode, 'E'},
      {"import", &DoorSession::ImportMode, 'U'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new call for each row, so that one row's mode is not still on in the next.
    MemoryCall one;
    std::map<char, int> ran;
    MenuCommands commands;
    commands['E'] = [&] { ++ran['E']; };
    commands['U'] = [&] { ++ran['U']; };
    Session().*c.mode = true;
    // A flow that comes back does not start again: the door leaves.
    EXPECT_EQ(RunUntilExit([&commands] { MainLoop(commands); }), 0);
    EXPECT_EQ(ran[c.letter], 1);
    // Together with the check above, this proves that the other command did not run.
    EXPECT_EQ(ran['E'] + ran['U'], 1);
    EXPECT_EQ(one.door.screen.Text().find("Your choice"), std::string::npos);
  }
}

}  // namespace
}  // namespace lark::testing
