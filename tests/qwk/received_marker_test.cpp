/*
 * Checks that marking a message as received stamps the date and time into its header on disk, and
 * that a failed stamp leaves the file alone and puts a line in the log. The fixture lays out a
 * user file and a message file for one conference, then runs the marker at the header's byte
 * offset. For the failure the door's Env is swapped for a wrapper whose message file refuses
 * writes, and swapped back before the results are read.
 */
#include "qwk/received_marker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dos_error.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/rbbs_raw.h"
#include "session/door_context.h"
#include "support/door_harness.h"
#include "support/env_wrapper.h"

namespace lark::testing {
namespace {

// Must match the path the marker opens, character for character, or the wrapper below lets the
// file through unchanged. The harness calls the same file BBS/MAINM.DEF.
constexpr char kMessageFile[] = "C:\\BBS\\MAINM.DEF";

// The message file takes no writes: the disk is full.
class FullDisk : public EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  // The file is wrapped only after a successful open, and the wrapper takes over ownership of the
  // real one. Other paths get their file as it is.
  DosStatus OpenFile(std::string_view path, OpenMode mode, std::unique_ptr<File>* file) override {
    const int err = EnvWrapper::OpenFile(path, mode, file);
    if (err == kOk && path == kMessageFile) *file = std::make_unique<Refusing>(std::move(*file));
    return err;
  }

 private:
  class Refusing : public FileWrapper {
   public:
    using FileWrapper::FileWrapper;
    DosStatus WriteAt(int64_t, std::string_view) override { return kDiskFull; }
  };
};

// The caller is a member of MAIN, whose message file holds one message.
class ReceivedMarkerTest : public conftest::ConferenceTest {
 protected:
  void SetUp() override {
    ConferenceTest::SetUp();
    SetConferences({conftest::RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF")});
    h.WriteFile("BBS/MAINU.DEF",
                conftest::UserFile(
                    conftest::kRecords,
                    {{conftest::FirstProbe(conftest::kCaller, conftest::kRecords), Caller()}}));
    // In records of 128 bytes the checkpoint is record 1 and the message fills 2 and 3, so the
    // next free one is 4 and the header starts at offset 128.
    rawfile::Checkpoint checkpoint;
    checkpoint.highest = 1;
    checkpoint.next_free = 4;
    checkpoint.last_record = 3;
    h.WriteFile("BBS/MAINM.DEF", checkpoint.Bytes() + rawfile::Message(1, 2));
  }

  void MarkTheMessage() {
    ReceivedMarker marker(LocalDateTime{2026, 12, 25, 1, 2, 3}, false);
    marker.Mark(1, 128);
  }
  // A log that was never created reads as empty, so a test can expect silence without checking for
  // the file first.
  std::string Log() const { return h.Exists("DOOR/LKSP1.LOG") ? h.ReadFile("DOOR/LKSP1.LOG") : ""; }
};

// The stamp is raw bytes, not digits: month 12, day 25 and the year within its century, 26, are 0c
// 19 1a.
TEST_F(ReceivedMarkerTest, TheHeaderGetsTheStamp) {
  MarkTheMessage();
  const RbbsMessageHeader header(h.ReadFile("BBS/MAINM.DEF").substr(128, 128));
  EXPECT_EQ(header.ReceivedDate(), std::string("\x0c\x19\x1a", 3));
  EXPECT_EQ(header.ReceivedTime(), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(Log(), "");
}

// A stamp that cannot be written is reported, not passed over in silence.
TEST_F(ReceivedMarkerTest, AFailedWriteIsLogged) {
  const std::string before = h.ReadFile("BBS/MAINM.DEF");
  FullDisk full(h.env());
  Door().platform.env = &full;
  MarkTheMessage();
  // The wrapper is a local of this test, so the door must stop pointing at it before it goes out
  // of scope.
  Door().platform.env = h.env();
  EXPECT_EQ(h.ReadFile("BBS/MAINM.DEF"), before);
  // The location counts from 1, so offset 128 is reported as 129.
  EXPECT_EQ(Log(),
            "     Error 61 writing msg header in MAIN file C:\\BBS\\MAINM.DEF at location 129\r\n");
}

}  // namespace
}  // namespace lark::testing
