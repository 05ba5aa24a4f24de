#pragma once

#include <vector>

#include "qwk/packet_caller.h"

namespace lark {

// Whether a conference goes into the conference list of CONTROL.DAT: with
// the caller's "only active conferences" option, the active ones; otherwise
// those the caller is a member of or may join.  Unused slots ("{EMPTY}")
// never.  May make the conference current to learn the caller's standing.
bool ListedInControlDat(const PacketCaller& caller, int conference);

// Writes CONTROL.DAT into the work directory: the board, the sysop, the
// packet name, the time, the caller and the conferences listed (each as its
// number followed by a blank, then its name).  Line 11 holds the number of
// listed conferences - 1.  Returns 0 or the DOS error of creating or writing
// the file (which is then shown and logged).
int WriteControlDat(const PacketCaller& caller);

}  // namespace lark
