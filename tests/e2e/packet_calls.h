#pragma once

// The two calls around an offline reader: the door sends the caller's packet
// with Zmodem, and later takes his reply packet back.
#include <gtest/gtest.h>

#include <string>

#include "e2e_board.h"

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
