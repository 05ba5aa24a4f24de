#pragma once

namespace lark {

struct ReplyFileResult {
  // The file was refused as the previous one again: nothing else of the
  // packet is to be taken.
  bool repeated = false;
  // Replies (and notices) that an error kept out of their base: the packet
  // still holds them.
  int not_posted = 0;
};

// Takes the reply file (PacketId + ".MSG") in the work directory: refuses a
// missing one, one that is not a plain file, and one with the size, date
// and time of the caller's previous reply file; otherwise stores its stamp
// and size in the caller's door user record at once (before any reply is
// read, so that an interrupted run is not posted again) and hands its
// replies to the message loop.
ReplyFileResult ProcessReplyFile();

}  // namespace lark
