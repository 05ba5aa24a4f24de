#pragma once

#include <vector>

namespace lark {

// For QWK network nodes of kind 1: which conferences the node takes mail
// from (active, and network access granted in the caller's U.LKS record).
// Element k is conference k; element 0 stays false.  Makes each active
// conference current in turn.
std::vector<bool> NetworkConferences();

// Appends the flag blocks of 128 bytes to MESSAGES.DAT (conferences
// 128-255 first when there are that many, then 0-127) and writes
// NETFLAGS.DAT (one byte per conference from 1, and a closing 0x00).
// Returns 0 or the DOS error (shown and logged).
int WriteNetFlags();

}  // namespace lark
