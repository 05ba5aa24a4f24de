#include "qwk/passed_over_conference.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "qwk/extraction_fixture.h"
#include "session/door_context.h"
#include "support/env_wrapper.h"

namespace lark::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// An Env on which one file opens for reading only, as a read-only user file
// does for any caller but root.
class ReadOnlyFile : public EnvWrapper {
 public:
  ReadOnlyFile(Env* target, std::string path) : EnvWrapper(target), path_(std::move(path)) {}
  [[nodiscard]] int OpenFile(std::string_view p, OpenMode mode,
                             std::unique_ptr<File>* file) override {
    if (mode != OpenMode::kInput && EqualsIgnoreCase(p, path_)) return kPathFileAccess;
    return EnvWrapper::OpenFile(p, mode, file);
  }

 private:
  std::string path_;
};

class PassedOverConferenceTest : public ExtractionTest {};

// A conference that cannot be scanned is left out as before, with nothing
// new on the caller's screen, but the log says which, why and where; the
// others still go into the packet.
TEST_F(PassedOverConferenceTest, EachConferenceLeftOutIsLoggedWithItsReasonAndHostPath) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string read_only;  // a file that opens for reading only
    std::string logged;     // what follows "Conf 1 MAIN passed over: "
    std::string host;       // the path the line names
  } cases[] = {
      {"user file read-only", [] {}, "C:\\BBS\\MAINU.DEF", "user file cannot be written (error 75)",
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
    ReadOnlyFile read_only(h.env(), c.read_only);
    Door().platform.env = &read_only;
    Run();
    Door().platform.env = h.env();

    EXPECT_THAT(Log(), HasSubstr("     Conf 1 MAIN passed over: " + c.logged + " (" +
                                 h.HostPath(c.host) + ")\r\n"));
    EXPECT_THAT(Log(), Not(HasSubstr("Conf 2 CHAT passed over")));
    EXPECT_THAT(PacketNumbers(), ElementsAre("1", "2"));
    EXPECT_EQ(PacketMessages()[0].header.ConferenceNumber(), 2);
  }
}

}  // namespace
}  // namespace lark::testing
