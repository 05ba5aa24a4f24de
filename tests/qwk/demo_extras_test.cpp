// The demo BBS's new-file directories, news, bulletins and display files
// (scripts/demo-bbs) go through the packet extras as the demo runs them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "extras_test_support.h"
#include "qwk/new_files_scan.h"
#include "qwk/packet_extras.h"
#include "session/session_test_support.h"

namespace lark::testing {
namespace {

// Found from this source file's own path, two directories up from tests/qwk.
const std::filesystem::path kDemo =
    std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "scripts" / "demo-bbs";

// Each test works on its own copy of the demo tree, placed at the root of the harness's drive C,
// so the originals are never changed.
class DemoExtrasTest : public ExtrasTest {
 protected:
  DemoExtrasTest() {
    std::filesystem::copy(kDemo, h.root(), std::filesystem::copy_options::recursive);
    // The demo dates its new entries on the day it runs (here 12-23-26).
    for (const char* dir : {"RBBS/FILES/UPLOADS.DIR", "RBBS/FILES/UTILS.DIR"}) {
      std::string text = h.ReadFile(dir);
      // Each pass replaces the first placeholder left, and the loop ends when none is found. The
      // date has the same 8 characters as the placeholder, so the columns after it do not move.
      for (size_t at; (at = text.find("MM-DD-YY")) != std::string::npos;)
        text.replace(at, 8, "12-23-26");
      h.WriteFile(dir, text);
    }
    Config().DoorFilesDir = "C:\\LARK\\";
    Config().NewsFile = "C:\\RBBS\\NEWS.TXT";
    Config().CodeLeadIn = "{";
    std::filesystem::create_directories(h.HostPath("RBBS"));
    Door().conferences.Edit(1, [](ConferenceRecord& r) { r.UserFile = "C:\\RBBS\\USERS"; });
    h.WriteFile("RBBS/USERS", std::string(128, ' '));
    // The caller counts as a member of conference 1, both in the stored standing and when it is
    // selected.
    Conferences().Call(1).ConfUserRec = 1;
    Stand(1, {1});
    // The day before the date put into the directories, in year, month, day order, so those
    // entries are newer than his last call.
    caller.LastLogon = "261222";
  }
};

TEST_F(DemoExtrasTest, NewFilesOfBothDirectories) {
  // Stops at once if the demo tree is not where the path above expects it.
  ASSERT_TRUE(std::filesystem::exists(kDemo / "LARK" / "LKSP.FMS"));
  EXPECT_TRUE(ScanNewFiles(caller));
  std::string listed = h.ReadFile("DOOR/NEWFILES.DAT");
  for (const char* shown :
       {"New uploads - games, terminals, mail", "CHESS.ZIP", "STARTREK.ZIP", "| 27 missions",
        "Utilities and archivers", "LHA213.EXE", "ARJ241.EXE", "| Self-extracting"}) {
    EXPECT_NE(listed.find(shown), std::string::npos) << shown << "\n" << listed;
  }
  for (const char* hidden : {"NODELIST.ZIP", "TETRIS.ZIP", "PKZ204G.EXE"}) {
    EXPECT_EQ(listed.find(hidden), std::string::npos) << hidden << "\n" << listed;
  }
  // The total covers both directories: CHESS and STARTREK from one, LHA213 and ARJ241 from the
  // other. Description lines such as "| 27 missions" are kept but not counted.
  EXPECT_NE(Sent().find("4 new file(s) found."), std::string::npos) << Sent();
}

TEST_F(DemoExtrasTest, NewsBulletinsAndDisplayFiles) {
  // The news and bulletins are built first and checked before the control files are written. The
  // bulletin count of 2 matches the files BLT-1.1 and BLT-1.2.
  PacketExtras extras = BuildPacketExtras(caller);
  EXPECT_TRUE(extras.news);
  EXPECT_EQ(extras.bulletins, 2);
  EXPECT_NE(h.ReadFile("DOOR/NEWS").find("Test Board - System News"), std::string::npos);
  EXPECT_NE(h.ReadFile("DOOR/BLT-1.1").find("Rules of Test Board"), std::string::npos);
  EXPECT_TRUE(h.Exists("DOOR/BLT-1.2"));
  WritePacketControlFiles(caller);
  // PRELOG is compared whole, so a wrong name, date or line end fails the test. EPILOG is only
  // searched for its greeting.
  EXPECT_EQ(h.ReadFile("DOOR/PRELOG"),
            "Welcome to the Test Board mail packet, John!\r\n"
            "Packet made on 12-23-2026 at 14:00:00 for John Smith.\r\n"
            "Your sysop is Jane Doe.\r\n");
  EXPECT_NE(h.ReadFile("DOOR/EPILOG").find("Thanks for calling Test Board, John."),
            std::string::npos);
  EXPECT_TRUE(h.Exists("DOOR/CONTROL.DAT"));
}

}  // namespace
}  // namespace lark::testing
