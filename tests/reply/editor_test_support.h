#pragma once

// The online editor on a door set up in memory: a local caller Jane Roe in
// conference 1 (MAIN, its message file C:\BBS\MESSAGES), keys typed on the
// sysop's keyboard, the screen read back from the local screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "reply/message_editor.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark::editortest {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Conferences() = ConferenceState();
    DoorSession& s = Session();
    s.LocalMode = true;
    s.GraphicsMode = 2;
    s.FirstName = "Jane";
    s.LastName = "Roe";
    s.TimeLeft = "60";
    s.NodeId = "1";
    StartTimeLimit();
    Config().SysopFirstName = "Sam";
    Config().SysopLastName = "Spade";
    Config().SysopMsgName = "SAM SPADE";
    Config().SysopSecurity = 100;
    Config().ConferenceCount = 1;
    CurrentConferenceState& c = CurrentConf();
    c.CurrentConference = 1;
    c.Record.Name = "MAIN    ";
    c.Record.MsgFile = "C:\\BBS\\MESSAGES";
    c.Record.AliasFile = "NONE";
    c.Record.BaseType = "N";
    c.Record.PrivateAllowed = "Y";
    c.Record.ReadSecurity = 7;
  }
  void TearDown() override { Conferences() = ConferenceState(); }

  void Type(const std::string& text) { h.keyboard.Type(text); }
  void Line(const std::string& text) { Type(text + "\r"); }

  // Runs the editor on a new message (or a reply); what Save hands over is
  // kept in `saved`.  The door must not leave.
  void Edit(const ReplyContext* reply = nullptr, std::vector<std::string> lines = {}) {
    try {
      MessageEditor(
          1, [this](const EditedMessage& m) { saved = m; }, reply, std::move(lines));
    } catch (const DoorExit&) {
      ADD_FAILURE() << "the door left; the screen shows:\n" << h.screen.Text();
    }
    EXPECT_EQ(h.keyboard.pending(), 0u) << "keys left over";
  }

  // A new message to ALL, subject TEST, with `lines`, then the commands.
  void StartNew(const std::vector<std::string>& lines) {
    Line("");
    Line("test");
    for (const std::string& l : lines) Line(l);
    Line("");
  }

  std::string Screen() const { return h.screen.Text(); }
  bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }

  testing::DoorHarness h;
  std::optional<EditedMessage> saved;
};

}  // namespace lark::editortest
