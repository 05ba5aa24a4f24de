#pragma once

namespace lark {

// Takes the reply file (PacketId + ".MSG") in the work directory: refuses a
// missing one, one that is not a plain file, and one with the size, date
// and time of the caller's previous reply file; otherwise stores its stamp
// and size in the caller's door user record at once (before any reply is
// read, so that an interrupted run is not posted again) and hands its
// replies to the message loop.  False when it refused the file as the
// previous one again (then nothing else of the packet is to be taken).
bool ProcessReplyFile();

}  // namespace lark
