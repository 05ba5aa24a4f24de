#pragma once

// The two calls around an offline reader: the door sends the caller's packet
// with Zmodem, and later takes his reply packet back.
#include <gtest/gtest.h>

#include <string>

#include "e2e_board.h"
#include "reply/reply_test_support.h"

namespace lark::e2e {

// A call that packs the caller's mail with ZIP and sends it; rz puts it
// into the board's CALLER directory as TESTBBS.QWK.
inline void DownloadPacket(const Board& board) {
  board.dir.Write("LARK/LKSP.ARL", "ZIP,ZIP,PKZIP -a [FILE] [INC],PKUNZIP -O [FILE] [REPLY]\r\n");
  board.dir.MakeDir("CALLER");
  DoorCall call(board, "/A");
  ASSERT_TRUE(call.WaitFor("Ready to send TESTBBS.QWK"));
  ASSERT_TRUE(call.WaitFor("via Zmodem...\r\n"));
  EXPECT_EQ(call.RunOnLine("rz -y", board.dir.Sub("CALLER")), 0);
  EXPECT_EQ(call.Finish(), 0) << call.output();
  ASSERT_TRUE(board.dir.Exists("CALLER/TESTBBS.QWK"));
}

// Zips `replies` replies to MAIN, subjects "REPLY 1" on, into the caller's
// CALLER/TESTBBS.REP; the first one gets `first_status` ('*': private).
inline void ZipReplyPacket(const Board& board, int replies, char first_status = ' ') {
  std::string reply_file = replytest::PacketBlock();
  for (int n = 1; n <= replies; ++n) {
    replytest::ReplyBlock reply;
    reply.subject = "REPLY " + std::to_string(n);
    if (n == 1) reply.status = first_status;
    reply_file += reply.Bytes(replytest::Joined({"Reply number " + std::to_string(n) + "."}));
  }
  board.dir.Write("CALLER/TESTBBS.MSG", reply_file);
  int status = 0;
  const std::string out =
      Capture("cd " + board.Host("CALLER") +
                  " && rm -f TESTBBS.REP && zip -q -j TESTBBS.REP TESTBBS.MSG 2>&1",
              &status);
  ASSERT_EQ(status, 0) << out;
}

// A call that takes testbbs.rep from `dir` with sz and shows `posted`.
inline void UploadReplies(const Board& board, const std::string& dir, const std::string& posted) {
  DoorCall call(board, "/I");
  ASSERT_TRUE(call.WaitFor("Ready to receive TESTBBS.REP"));
  ASSERT_TRUE(call.WaitFor("via Zmodem...\r\n"));
  EXPECT_EQ(call.RunOnLine("sz testbbs.rep", dir), 0);
  EXPECT_TRUE(call.WaitFor(posted));
  EXPECT_EQ(call.Finish(), 0) << call.output();
}

}  // namespace lark::e2e
