#include "qwk/passed_over_conference.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "qwk/extraction_fixture.h"
#include "session/door_context.h"
#include "support/immutable_path.h"

namespace lark::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class PassedOverConferenceTest : public ExtractionTest {};

// A conference that cannot be scanned is left out as before, with nothing
// new on the caller's screen, but the log says which, why and where; the
// others still go into the packet.
TEST_F(PassedOverConferenceTest, EachConferenceLeftOutIsLoggedWithItsReasonAndHostPath) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string read_only;  // a file no one may change
    std::string logged;     // what follows "Conf 1 MAIN passed over: "
    std::string host;       // the path the line names
  } cases[] = {
      {"user file read-only", [] {}, "BBS/MAINU.DEF", "user file cannot be written (error 75)",
       "BBS/MAINU.DEF"},
      {"user file missing", [this] { std::filesystem::remove(h.HostPath("BBS/MAINU.DEF")); }, "",
       "user file missing", "BBS/MAINU.DEF"},
      {"message file missing", [this] { std::filesystem::remove(h.HostPath("BBS/MAINM.DEF")); }, "",
       "message file cannot be opened (error 53)", "BBS/MAINM.DEF"},
      {"message folder missing",
       [this] {
         Door().conferences.Edit(1, [](ConferenceRecord& c) {
           c.BaseType = "F";
           c.MsgFile = "C:\\FIDO\\GONE";
         });
       },
       "", "message folder missing", "FIDO/GONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Door().conferences = ConferenceTable();
    Conferences() = ConferenceState();
    active.clear();
    h.line->output.clear();
    if (h.Exists("DOOR/LKSP1.LOG")) std::filesystem::remove(h.HostPath("DOOR/LKSP1.LOG"));
    AddConference("MAIN", Msgs(1, 2));
    AddConference("CHAT", Msgs(1, 2));
    c.damage();
    std::unique_ptr<ImmutablePath> read_only;
    if (!c.read_only.empty()) {
      read_only = std::make_unique<ImmutablePath>(h.HostPath(c.read_only));
      if (!read_only->ok())
        GTEST_SKIP() << "needs a file system and rights to make files immutable";
    }
    Run();
    read_only.reset();

    EXPECT_THAT(Log(), HasSubstr("     Conf 1 MAIN passed over: " + c.logged + " (" +
                                 h.HostPath(c.host) + ")\r\n"));
    EXPECT_THAT(Log(), Not(HasSubstr("Conf 2 CHAT passed over")));
    EXPECT_THAT(PacketNumbers(), ElementsAre("1", "2"));
    EXPECT_EQ(PacketMessages()[0].header.ConferenceNumber(), 2);
  }
}

}  // namespace
}  // namespace lark::testing
