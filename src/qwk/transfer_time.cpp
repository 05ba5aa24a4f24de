/*
 * Turns a size, a line speed and an efficiency percentage into minutes and seconds, in whole
 * numbers throughout.
 */
#include "qwk/transfer_time.h"

namespace lark {

namespace {

constexpr int32_t kAssumedBaud = 9600;
constexpr int kAssumedEfficiency = 87;
constexpr int32_t kBitsPerCharacter = 10;

}  // namespace

TransferTime EstimateTransferTime(int64_t size, int32_t connect_baud, int efficiency) {
  const int64_t rate = connect_baud == 0 ? kAssumedBaud : connect_baud;
  if (efficiency < 1) efficiency = kAssumedEfficiency;
  // 9600 baud at 87 percent gives 960 * 87 / 100 = 835 characters a second, so 100000 bytes take
  // 119 seconds, or 1:59.
  int64_t per_second = rate / kBitsPerCharacter * efficiency / 100;
  if (per_second < 1) per_second = 1;
  const int64_t seconds = size / per_second;
  TransferTime time;
  time.minutes = static_cast<int32_t>(seconds / 60);
  time.seconds = static_cast<int32_t>(seconds % 60);
  // An exact minute comes out as 1:01 and an empty file as 0:01.
  if (time.seconds == 0) time.seconds = 1;
  return time;
}

}  // namespace lark
