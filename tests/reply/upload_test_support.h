#pragma once

// The reply-run board with a reply packet in the work directory (C:\DOOR):
// PacketId TESTBBS, default archiver ZIP, the caller's door user record
// stored in LUSR.LKS.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/dos_commands_dir.h"
#include "rbbs/door_user_record.h"
#include "rbbs/door_user_session.h"
#include "reply_run_fixture.h"
#include "session/door_context.h"
#include "zip_builder.h"

namespace lark::replytest {

class UploadTest : public ReplyRunTest {
 protected:
  void SetUp() override {
    ReplyRunTest::SetUp();
    Config().PacketId = "TESTBBS";
    Config().DefaultArchiver = "ZIP";
    // An existing caller: the whole record is in the file.
    SaveDoorUser(false);
  }

  // A reply file with one public reply to ALL in MAIN.
  static std::string OneReply(const std::string& subject = "HELLO",
                              const std::string& text = Joined({"First line", "Second line"})) {
    ReplyBlock r;
    r.subject = subject;
    return PacketBlock() + r.Bytes(text);
  }

  // The zip packet holding a reply file.
  static std::string ZipPacket(const std::string& reply_file) {
    return ZipBuilder().File("TESTBBS.MSG", reply_file).Bytes();
  }

  void PutPacket(const std::string& bytes) const { h.WriteFile("DOOR/TESTBBS.REP", bytes); }

  // The caller's record as LUSR.LKS holds it.
  DoorUserRecord StoredRecord() const {
    const std::string file = h.ReadFile("DOOR/LUSR.LKS");
    return DoorUserRecord(file.substr(static_cast<size_t>(Profile().record_position), 80));
  }

  std::string Log() const { return h.Exists("DOOR/LKSP1.LOG") ? h.ReadFile("DOOR/LKSP1.LOG") : ""; }

  size_t Posted() const { return Messages("BBS/MAINM.DEF").size(); }

  // The compatibility commands that the built-in unpack command lines run,
  // and the archiver behind PKUNZIP.
  static bool HaveUnzip() {
    struct stat st {};
    return stat((DosCommandsDirectory() + "/PKUNZIP").c_str(), &st) == 0 &&
           std::system("command -v unzip >/dev/null 2>&1") == 0;
  }
};

#define SKIP_WITHOUT_UNZIP() \
  if (!HaveUnzip())          \
  GTEST_SKIP() << "needs unzip (package unzip) and the doscmds build target (PKUNZIP)"

}  // namespace lark::replytest
