#pragma once

#include <cstdint>

namespace lark {

struct TransferTime {
  int32_t minutes = 0;
  int32_t seconds = 0;  // 1..59: a whole number of minutes shows 1 second
};

// The time a file of `size` bytes takes at `connect_baud` bps (0: 9600) with
// the protocol's efficiency in percent (below 1: 87): ten bits a character,
// truncating integer arithmetic.
TransferTime EstimateTransferTime(int64_t size, int32_t connect_baud, int efficiency);

}  // namespace lark
