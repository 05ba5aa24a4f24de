/*
 * Checks the index that lists a message folder's n.MSG files as pairs of number and key. Each test
 * writes message files through the harness, calls the index functions with the fixture's place,
 * and compares the index or the answers with what lies in the folder. The tests cover building,
 * extending and rebuilding, then lookups in both directions, then FIFOs among the files. The last
 * test swaps in an environment that probes the lock whenever the index is about to change.
 */
#include "rbbs/msgdir_index.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "msgdir_fixture.h"
#include "session/door_context.h"
#include "session/locks.h"
#include "support/door_harness.h"
#include "support/env_wrapper.h"
#include "support/fifo_watchdog.h"

namespace lark {
namespace {

using msgdir::Message;

class MsgDirIndexTest : public ::testing::Test {
 protected:
  // The .keep file makes the folder exist without any message in it, so a test starts from an
  // empty area rather than a missing one.
  MsgDirIndexTest() {
    place.dir = "C:\\ECHO\\";
    place.index_path = "C:\\ECHO\\ECHOU.NDX";
    h.WriteFile("ECHO/.keep", "");
  }
  // n.msg with a subject naming it, so every file has its own key.
  void Put(int n, const std::string& subject = "") {
    Message m;
    m.subject = subject.empty() ? "Message " + std::to_string(n) : subject;
    h.WriteFile("ECHO/" + std::to_string(n) + ".msg", m.Bytes());
  }
  // Reads the file as it stands now, so a key needed after a file is replaced must be taken
  // beforehand.
  int16_t KeyOf(int n) {
    return MessageKey(MsgHeader(h.ReadFile("ECHO/" + std::to_string(n) + ".msg")));
  }
  std::vector<int> Numbers() {
    std::vector<int> out;
    for (const MsgDirEntry& e : ReadMsgDirIndex(place)) out.push_back(e.number);
    return out;
  }

  testing::DoorHarness h;
  MsgDirPlace place;
};

TEST_F(MsgDirIndexTest, BuildListsTheFilesUntilTheTenthMissingNumber) {
  // The missing numbers are 3, 4 and 6 to 13; 13 is the tenth, so the build stops there and 16.msg
  // is not listed.
  for (int n : {1, 2, 5, 16}) Put(n);
  BuildMsgDirIndex(place);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 5}));
  const std::string index = h.ReadFile("ECHO/ECHOU.NDX");
  // Three entries of 4 bytes each; the entry for 5.msg starts at offset 8.
  ASSERT_EQ(index.size(), 12u);
  // Number little-endian, then the CRC high byte first.
  const uint16_t crc = static_cast<uint16_t>(KeyOf(5));
  EXPECT_EQ(index.substr(8, 2), std::string("\x05\x00", 2));
  EXPECT_EQ(static_cast<uint8_t>(index[10]), crc & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(index[11]), crc >> 8);
  EXPECT_EQ(HighestMsgFileNumber(place), 5);
}

TEST_F(MsgDirIndexTest, RefreshAppendsNewFilesAndRebuildsAfterRenumbering) {
  for (int n = 1; n <= 4; ++n) Put(n);
  BuildMsgDirIndex(place);
  // Taken while 4.msg still holds this message, because the renumbering below puts another one
  // under that number.
  const int16_t pointer = KeyOf(4);
  Put(5);
  Put(6);
  // No build is called after 5 and 6 appear: asking for the highest number brings the index up to
  // date by itself.
  EXPECT_EQ(HighestMsgFileNumber(place), 6);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  // Another program purges 2 and 3 and renumbers: 4 becomes 2.
  const std::string four = h.ReadFile("ECHO/4.msg"), five = h.ReadFile("ECHO/5.msg"),
                    six = h.ReadFile("ECHO/6.msg");
  // Leaves 1.msg alone in the folder. The index still ends with 6, which no longer has a file, so
  // appending could not put it right.
  for (int n = 2; n <= 6; ++n)
    std::remove(h.HostPath("ECHO/" + std::to_string(n) + ".msg").c_str());
  h.WriteFile("ECHO/2.msg", four);
  h.WriteFile("ECHO/3.msg", five);
  h.WriteFile("ECHO/4.msg", six);
  EXPECT_EQ(HighestMsgFileNumber(place), 4);
  // The key follows the message, not the number: the pointer set on message 4 now finds it as 2.
  EXPECT_EQ(NumberForKey(place, pointer), 2);
  EXPECT_EQ(KeyForNumber(place, 2), pointer);
}

TEST_F(MsgDirIndexTest, AOneEntryIndexIsRebuiltEveryTime) {
  Put(1);
  Put(2);
  // The entry has number 1 and a zero key. The build must replace it with entries made from the
  // two files.
  std::string one(4, '\0');
  one[0] = 1;
  h.WriteFile("ECHO/ECHOU.NDX", one);  // a stale one-entry index
  BuildMsgDirIndex(place);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
}

TEST_F(MsgDirIndexTest, KeysAndNumbers) {
  // Put differs only in the subject, so files 2 and 3 get identical headers and therefore equal
  // keys, while 1 gets its own.
  for (int n : {1, 2, 3}) Put(n, n == 1 ? "Other" : "Same subject");
  BuildMsgDirIndex(place);
  EXPECT_EQ(KeyOf(2), KeyOf(3));
  EXPECT_EQ(NumberForKey(place, KeyOf(2)), 3);  // the later of two equal keys
  // Zero means no key and no number: it finds nothing here, and it is also the answer for an
  // unknown key or an unlisted number.
  EXPECT_EQ(NumberForKey(place, 0), 0);
  EXPECT_EQ(NumberForKey(place, static_cast<int16_t>(KeyOf(1) + 1)), 0);
  EXPECT_EQ(KeyForNumber(place, 1), KeyOf(1));
  EXPECT_EQ(KeyForNumber(place, 9), 0);
}

TEST_F(MsgDirIndexTest, LowestSkipsTheEchoAreasHighWaterMark) {
  for (int n : {1, 3, 4}) Put(n);
  // The same three files give 3 or 1 depending on the netmail flag alone, since 1.MSG counts as a
  // message in a netmail folder.
  EXPECT_EQ(LowestMsgFileNumber(place), 3);
  place.netmail = true;
  EXPECT_EQ(LowestMsgFileNumber(place), 1);

  // An echo area whose tosser keeps no 1.MSG starts at its first file.
  std::remove(h.HostPath("ECHO/1.msg").c_str());
  place.netmail = false;
  EXPECT_EQ(LowestMsgFileNumber(place), 3);
}

TEST_F(MsgDirIndexTest, NoMessagesLeavesNoIndex) {
  // With no entries to write, the build leaves no file at all instead of an empty one, and both
  // ends of the range read as 0.
  BuildMsgDirIndex(place);
  EXPECT_FALSE(h.Exists("ECHO/ECHOU.NDX"));
  EXPECT_EQ(HighestMsgFileNumber(place), 0);
  EXPECT_EQ(LowestMsgFileNumber(place), 0);

  MsgDirPlace missing{"C:\\NOWHERE\\", "C:\\NOWHERE\\XU.NDX", false};
  EXPECT_EQ(HighestMsgFileNumber(missing), 0);
}

TEST_F(MsgDirIndexTest, APointerNumberInAGapTakesTheNearestLowerMessageWithinTen) {
  for (int n : {1, 2, 3, 5, 6}) Put(n);
  ConferenceRecord echo;
  echo.Name = "ECHO";
  // The conference record gives the folder without a trailing backslash, unlike the fixture's
  // place. BaseType F makes it a message directory.
  echo.MsgFile = "C:\\ECHO";
  echo.BaseType = "F";
  Door().conferences.Assign({echo});
  EXPECT_EQ(KeyAtOrBelow(1, 5), KeyOf(5));
  EXPECT_EQ(KeyAtOrBelow(1, 4), KeyOf(3));
  EXPECT_EQ(KeyAtOrBelow(1, 16), KeyOf(6));  // 16 - 10 = 6
  // Ten below 17 is 7, and no file lies from 7 to 17, so 6 is just out of reach.
  EXPECT_EQ(KeyAtOrBelow(1, 17), 0);
  EXPECT_EQ(KeyAtOrBelow(1, 0), 0);
}

// A FIFO among the message files, wherever the index work meets it, is
// passed over as unreadable at once.
TEST_F(MsgDirIndexTest, AFifoAmongTheFilesIsPassedOverWithoutWaiting) {
  struct Case {
    const char* where;
    std::vector<int> files;  // before the index is built
    int fifo;                // made after it is built
    std::vector<int> indexed;
  };
  // The first FIFO must not be appended, the second makes the index shrink to 1 and 2, and the
  // third must not keep the rebuild from reaching 4.
  const std::vector<Case> cases = {
      {"after the last entry", {1, 2, 3}, 4, {1, 2, 3}},
      {"in place of the last entry", {1, 2, 3}, 3, {1, 2}},
      {"in a rebuild", {}, 3, {1, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Clears the previous case's FIFO and index, which would otherwise carry over into this one.
    std::filesystem::remove_all(h.HostPath("ECHO"));
    h.WriteFile("ECHO/.keep", "");
    for (int n : c.files) Put(n);
    if (!c.files.empty()) BuildMsgDirIndex(place);
    const std::string fifo = h.HostPath("ECHO/" + std::to_string(c.fifo) + ".msg");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    if (c.files.empty()) {
      Put(1), Put(2), Put(4);
    }
    int highest = -1;
    // Opening a FIFO for reading can block until a writer appears, so the call runs under a
    // watchdog. The starting value -1 cannot pass for a real answer.
    EXPECT_TRUE(testing::ReturnsDespiteFifo([&] { highest = HighestMsgFileNumber(place); }, fifo));
    EXPECT_EQ(Numbers(), c.indexed);
    EXPECT_EQ(highest, c.indexed.back());
  }
}

// Whether another node finds LKFILES held each time the index is emptied,
// removed or replaced.
class IndexChangeWatch : public testing::EnvWrapper {
 public:
  IndexChangeWatch(Env* target, std::string index) : EnvWrapper(target), index_(index) {}
  DosStatus OpenFile(std::string_view p, OpenMode mode, std::unique_ptr<File>* file) override {
    // Only an open for output empties the file, so opens in other modes are passed on without a
    // probe.
    if (mode == OpenMode::kOutput) Watch(p);
    return EnvWrapper::OpenFile(p, mode, file);
  }
  DosStatus OpenPlainFile(std::string_view p, OpenMode mode, std::unique_ptr<File>* file) override {
    if (mode == OpenMode::kOutput) Watch(p);
    return EnvWrapper::OpenPlainFile(p, mode, file);
  }
  DosStatus DeleteFile(std::string_view p) override {
    Watch(p);
    return EnvWrapper::DeleteFile(p);
  }
  DosStatus RenameFile(std::string_view from, std::string_view to) override {
    // The target is the name that matters: renaming a finished file onto the index replaces it.
    Watch(to);
    return EnvWrapper::RenameFile(from, to);
  }
  std::vector<bool> held;

 private:
  // Runs before the call is forwarded, so an attempt is recorded even if it then fails. Paths are
  // compared exactly, so the index must be spelled as in the place.
  void Watch(std::string_view p) {
    if (p != index_) return;
    std::unique_ptr<File> probe;
    // Calls the base class directly to bypass the override. The separate handle stands for another
    // node: if it can take the byte, nobody held the lock.
    ASSERT_EQ(EnvWrapper::OpenFile("C:\\DOOR\\LKFLAGS", OpenMode::kBinary, &probe), kOk);
    const bool free = probe->TryLock(0, 1);  // the byte of LKFILES
    if (free) probe->Unlock(0, 1);
    held.push_back(!free);
  }
  std::string index_;
};

TEST_F(MsgDirIndexTest, TheIndexIsEmptiedOrReplacedOnlyUnderTheLock) {
  h.WriteFile("DOOR/.keep", "");
  // Must be set before the flags file is opened, so that the lock lies in the same LKFLAGS the
  // watch probes.
  Session().HomeDir = "C:\\DOOR";
  OpenFlagsFile(kDoorFlagsTag);
  for (int n : {1, 2, 3}) Put(n);
  IndexChangeWatch watch(h.env(), place.index_path);
  Door().platform.env = &watch;
  BuildMsgDirIndex(place);
  Put(3, "Renumbered");  // the last entry no longer matches: rebuilt
  RefreshMsgDirIndex(place);
  // The watch is a local object, so the harness environment has to be back in place before it goes
  // out of scope.
  Door().platform.env = h.env();
  CloseFlagsFiles();
  // Each build removes the old index and renames the new one into place;
  // the refresh first removes the index it found out of date.
  EXPECT_EQ(watch.held, (std::vector<bool>{true, true, true, true, true}));
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace lark
